/*
 * Lets the user choose a work date and a school in one modal step. Execute builds the dialog, has
 * LoadValues fill it from the current user and runs it. The OK button and the three date shortcuts
 * all end in btnOkClick, which checks the date before it changes anything on the user. An
 * exception raised there is kept in failure and rethrown by Execute once the modal loop has ended.
 */
#include "shell/workdate/work_date_dialog.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/workdate/work_date_rules.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds one entry to Qt's cursor stack and removes it when the scope ends, also when loading
// raises. A copy would remove a second entry, so copying is off.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take the Enter key from btnOk.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFArbejdsdato::TFArbejdsdato(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName("FArbejdsdato");
    setWindowTitle("Indstil arbejdsdato");
    // Opens centred on the main window each time.
    RememberLayout = false;

    deArbejdsDato = new shell::DateEdit(this);
    deArbejdsDato->setObjectName("deArbejdsDato");
    cbSkoler = new QComboBox(this);
    cbSkoler->setObjectName("cbSkoler");
    cbSkoler->setMinimumWidth(280);
    btnDagensDato = button(this, "btnDagensDato", "&Dags dato");
    btnSkoleArStart = button(this, "btnSkoleArStart", "&Næste skoleårs start");
    btnSidsteSkolearsSlut = button(this, "btnSidsteSkolearsSlut", "&Sidste skoleårs slut");
    btnOk = button(this, "btnOk", "&OK");
    btnOk->setDefault(true);
    btnAnnuller = button(this, "btnAnnuller", "&Annullér");

    auto *fields = new QFormLayout;
    fields->addRow("Arbejdsdato:", deArbejdsDato);
    fields->addRow("Skole:", cbSkoler);
    auto *shortcuts = new QHBoxLayout;
    shortcuts->addWidget(btnDagensDato);
    shortcuts->addWidget(btnSkoleArStart);
    shortcuts->addWidget(btnSidsteSkolearsSlut);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(btnOk);
    closing->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(shortcuts);
    layout->addSpacing(6);
    layout->addLayout(closing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnDagensDato, &QPushButton::clicked, this,
            [this] { SetDateAndAccept(QDate::currentDate()); });
    // This shortcut and the next count from the date now in the edit, not from today or the user's
    // stored date. With 10 March 2024 showing, they give 1 August 2024 and 31 July 2023.
    connect(btnSkoleArStart, &QPushButton::clicked, this,
            [this] { SetDateAndAccept(NextSchoolYearStart(deArbejdsDato->value())); });
    connect(btnSidsteSkolearsSlut, &QPushButton::clicked, this,
            [this] { SetDateAndAccept(LastSchoolYearEnd(deArbejdsDato->value())); });
    connect(btnOk, &QPushButton::clicked, this, &TFArbejdsdato::btnOkClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

TFArbejdsdato::~TFArbejdsdato() = default;

bool TFArbejdsdato::Execute(QWidget *Owner)
{
    TFArbejdsdato dialog(Owner);
    dialog.LoadValues();
    const bool ok = shell::runModal(dialog) == QDialog::Accepted;
    // By now the modal loop has ended, so the exception reaches the caller without passing through
    // Qt's event handling.
    if (dialog.failure)
        std::rethrow_exception(dialog.failure);
    return ok;
}

void TFArbejdsdato::LoadValues()
{
    WaitCursor wait;
    TBruger &user = Bruger();
    deArbejdsDato->setValue(user.Arbejdsdato);

    TDM &dm = DM();
    // SetCurrentSchool takes the school's name and code from this look-up; the list below comes
    // from its own query.
    if (!dm.dsluSkole.active())
        dm.dsluSkole.open();
    cbSkoler->clear();
    struct School
    {
        QString text;
        int id;
    };
    QList<School> schools;
    // Without schools there is no IN list, and so nothing to ask for.
    if (!user.SkoleIds.isEmpty()) {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    "SELECT S.ID, SKOLEKODE, SKOLENAVN FROM TSKOLE S WHERE " +
                        TDBHelper::BuildInClause(QStringLiteral("S.ID"), user.SkoleIds) +
                        " ORDER BY S.SKOLENAVN");
        for (q.execQuery(); !q.eof(); q.next())
            schools.append({q.fieldByName("SKOLEKODE").asString() + QStringLiteral(" - ") +
                                q.fieldByName("SKOLENAVN").asString(),
                            q.fieldByName("ID").asInteger()});
    }
    // The list shows in text order, school code first.
    std::stable_sort(schools.begin(), schools.end(), [](const School &a, const School &b) {
        // The comparison is on text, not numbers, so code 1000 comes before code 205. Being
        // stable, the sort keeps the query's order by name only between entries that compare
        // equal.
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    const int current = user.GetAktuelSkoleId();
    // Stays -1 when the current school is not in the list. The box then shows no choice, and
    // btnOkClick leaves the school alone.
    int selected = -1;
    for (const School &s : schools) {
        // The count before the item is added is the index the item will get.
        if (s.id == current && selected < 0)
            selected = cbSkoler->count();
        cbSkoler->addItem(s.text, s.id);
    }
    // Needed even for -1, because a combo box selects its first item by itself when one is added
    // to an empty list.
    cbSkoler->setCurrentIndex(selected);
}

void TFArbejdsdato::SetDateAndAccept(const QDate &Date)
{
    // The date goes through the edit so that btnOkClick checks it like a typed one. If it is
    // refused, the dialog stays open with that date showing.
    deArbejdsDato->setValue(Date);
    btnOkClick();
}

void TFArbejdsdato::btnOkClick()
{
    // Enter triggers the default button without moving the focus, so the date edit is made to give
    // it up before its value is read.
    btnOk->setFocus();
    try {
        const QDate date = deArbejdsDato->value();
        if (!date.isValid() || !Bruger().IsValidWorkDate(date)) {
            Dialogs().error(InvalidWorkDateText(Bruger().GetMinimumWorkDate()),
                            QStringLiteral("Ugyldig arbejdsdato"));
            return;
        }
        // The school is switched before the date is stored, because SetWorkDate finds or makes the
        // school year for whichever school is current.
        if (cbSkoler->currentIndex() >= 0) {
            const int schoolId = cbSkoler->currentData().toInt();
            if (schoolId != Bruger().GetAktuelSkoleId())
                SetCurrentSchool(schoolId);
        }
        SetWorkDate(date);
    } catch (...) {
        // Handed to the caller of Execute: nothing may be thrown through the window's events.
        failure = std::current_exception();
        // Ends the modal loop with a result other than Accepted; Execute looks at failure before
        // it returns that result.
        reject();
        return;
    }
    accept();
}
