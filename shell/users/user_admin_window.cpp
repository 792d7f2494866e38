/*
 * Lists the users of the signed-in user's unit and lets them be created, opened and deleted; level
 * 0 also gets a page with the unit's support contact. LoadUsers fills the rows list and the grid
 * in the same order, so a grid row number is also an index into rows, and the button handlers find
 * their user that way. After a change the list is read again from the service instead of being
 * patched. The support page is loaded once at construction and compared with that loaded copy when
 * the Luk button is pressed.
 */
#include "shell/users/user_admin_window.h"

#include "core/user/bruger.h"
#include "core/users/commands.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/users/user_properties_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// Both pages are built whatever the user's level, and the support page is hidden afterwards, so
// the field pointers are set for everyone.
TfrmBrugerAdministration::TfrmBrugerAdministration(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmBrugerAdministration"));
    setWindowTitle(QStringLiteral("ZOP Brugeradministration"));
    pcMain = new QTabWidget(this);

    auto *usersPage = new QWidget;
    usersPage->setObjectName(QStringLiteral("tsBrugere"));
    // The four columns must match the captions below and the column numbers LoadUsers writes to.
    grdBrugere = new QTableWidget(0, 4, usersPage);
    grdBrugere->setObjectName(QStringLiteral("grdBrugere"));
    grdBrugere->setHorizontalHeaderLabels({QStringLiteral("Brugernavn"), QStringLiteral("Aktiv"),
                                           QStringLiteral("Niveau"),
                                           QStringLiteral("Dage til passwordskift")});
    grdBrugere->horizontalHeader()->setStretchLastSection(true);
    // The grid is wide enough for its captions, so that none is cut off.
    int captions = grdBrugere->verticalHeader()->sizeHint().width() + 4;
    for (int c = 0; c < grdBrugere->columnCount(); ++c)
        captions += grdBrugere->horizontalHeader()->sectionSizeHint(c);
    grdBrugere->setMinimumWidth(captions);
    // Whole rows, one at a time: selectedRow looks at the first selected range only.
    grdBrugere->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBrugere->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBrugere->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOpret = new QPushButton(QStringLiteral("Opret &ny bruger"), usersPage);
    btnOpret->setObjectName(QStringLiteral("btnOpret"));
    btnEgenskaber = new QPushButton(QStringLiteral("&Egenskaber"), usersPage);
    btnEgenskaber->setObjectName(QStringLiteral("btnEgenskaber"));
    btnSlet = new QPushButton(QStringLiteral("Slet bruger"), usersPage);
    btnSlet->setObjectName(QStringLiteral("btnSlet"));
    cbSkjulSpaerrede = new QCheckBox(QStringLiteral("Skjul spærrede brugere"), usersPage);
    cbSkjulSpaerrede->setObjectName(QStringLiteral("cbSkjulSpaerrede"));
    auto *side = new QVBoxLayout;
    side->addWidget(btnOpret);
    side->addWidget(btnEgenskaber);
    side->addWidget(btnSlet);
    side->addWidget(cbSkjulSpaerrede);
    side->addStretch();
    auto *usersLayout = new QHBoxLayout(usersPage);
    usersLayout->addWidget(grdBrugere, 1);
    usersLayout->addLayout(side);
    pcMain->addTab(usersPage, QStringLiteral("Brugere"));

    auto *supportPage = new QWidget;
    supportPage->setObjectName(QStringLiteral("tsBrugersupport"));
    // The 50-character limit covers the five single-line fields; the remarks field has none.
    const auto edit = [supportPage](const char *name) {
        auto *e = new QLineEdit(supportPage);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(50);
        return e;
    };
    edAfdeling = edit("edAfdeling");
    edKontaktperson = edit("edKontaktperson");
    edTelefon = edit("edTelefon");
    edAltTelefon = edit("edAltTelefon");
    edEmail = edit("edEmail");
    mmBemaerkninger = new QPlainTextEdit(supportPage);
    mmBemaerkninger->setObjectName(QStringLiteral("mmBemaerkninger"));
    auto *form = new QFormLayout(supportPage);
    form->addRow(QStringLiteral("&Afdeling"), edAfdeling);
    form->addRow(QStringLiteral("&Kontaktperson"), edKontaktperson);
    form->addRow(QStringLiteral("&Telefon"), edTelefon);
    form->addRow(QStringLiteral("A&lternativ telefon"), edAltTelefon);
    form->addRow(QStringLiteral("&E-mail-adresse"), edEmail);
    form->addRow(QStringLiteral("&Bemærkninger\n(evt. telefontider)"), mmBemaerkninger);
    pcMain->addTab(supportPage, QStringLiteral("Brugersupport"));

    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);
    layout->addLayout(bottom);

    connect(btnOpret, &QPushButton::clicked, this, &TfrmBrugerAdministration::btnOpretClick);
    connect(btnEgenskaber, &QPushButton::clicked, this,
            &TfrmBrugerAdministration::btnEgenskaberClick);
    connect(grdBrugere, &QTableWidget::cellDoubleClicked, this, [this] {
        // A double click reaches this lambda even while the button is disabled, so the button's
        // state is checked to keep both routes equal.
        if (btnEgenskaber->isEnabled())
            btnEgenskaberClick();
    });
    connect(btnSlet, &QPushButton::clicked, this, &TfrmBrugerAdministration::btnSletClick);
    connect(btnLuk, &QPushButton::clicked, this, &TfrmBrugerAdministration::btnLukClick);
    connect(cbSkjulSpaerrede, &QCheckBox::toggled, this, &TfrmBrugerAdministration::LoadUsers);
    connect(grdBrugere, &QTableWidget::itemSelectionChanged, this,
            &TfrmBrugerAdministration::SelectionChanged);

    // Needs the check box and the buttons to exist, since it reads the first and sets the state of
    // btnEgenskaber.
    LoadUsers();
    // Levels 0 to 3 may create users; level 4 and up may not.
    btnOpret->setEnabled(Bruger().Niveau < 4);
    const bool admin = Bruger().Niveau == 0;
    // Hiding keeps the page's index, so it remains tab 1. It is made visible before loadSupport,
    // which may switch to it.
    pcMain->setTabVisible(1, admin);
    if (admin)
        loadSupport();
}

TfrmBrugerAdministration::~TfrmBrugerAdministration() = default;

// Keeps the loaded record in support as the baseline that btnLukClick compares the fields with.
void TfrmBrugerAdministration::loadSupport()
{
    support = TBrugerService::LoadSupport(Bruger().UnitId);
    edAfdeling->setText(support.Afdeling);
    edKontaktperson->setText(support.Att);
    edTelefon->setText(support.Tlf);
    edAltTelefon->setText(support.TlfAlt);
    edEmail->setText(support.Email);
    mmBemaerkninger->setPlainText(support.Kommentar);
    // Opens the window on the support page when there is no record yet or the contact person is
    // blank. The cursor goes to the contact field only when a record exists.
    if (support.Id == 0 || support.Att.isEmpty()) {
        pcMain->setCurrentIndex(1);
        if (support.Id != 0)
            edKontaktperson->setFocus();
    }
}

// Rebuilds the list and restores the selection by user id, not by row number, because rows shift.
// If the selected user stands in row 3 and a user above is gone, the same user is selected again
// in row 2.
void TfrmBrugerAdministration::LoadUsers()
{
    // Must be read before rows is cleared, since the id is looked up there.
    const int keep = SelectedUserId();
    rows.clear();
    for (const TBrugerListeRaekke &r : TBrugerService::UnitUsers(Bruger().UnitId)) {
        if (!cbSkjulSpaerrede->isChecked() || r.Aktiv)
            rows.append(r);
    }
    // By now rows is complete. It has to be, because selectRow below emits itemSelectionChanged,
    // and SelectionChanged then reads rows.
    grdBrugere->setRowCount(0);
    const QDateTime now = QDateTime::currentDateTime();
    for (const TBrugerListeRaekke &r : rows) {
        const int row = grdBrugere->rowCount();
        grdBrugere->insertRow(row);
        const auto days = users::DaysToPasswordChange(r.StartDato, now);
        grdBrugere->setItem(row, 0, new QTableWidgetItem(r.Navn));
        grdBrugere->setItem(
            row, 1,
            new QTableWidgetItem(r.Aktiv ? QStringLiteral("Aktiv") : QStringLiteral("Spærret")));
        grdBrugere->setItem(row, 2, new QTableWidgetItem(r.NiveauNavn));
        // Without a day count the cell stays blank rather than showing 0.
        grdBrugere->setItem(row, 3,
                            new QTableWidgetItem(days ? QString::number(*days) : QString()));
        if (r.Id == keep)
            grdBrugere->selectRow(row);
    }
    // Covers the first load and a kept user who has been deleted or filtered out. An empty list is
    // left with no selection.
    if (grdBrugere->currentRow() < 0 && !rows.isEmpty())
        grdBrugere->selectRow(0);
    // Names and levels are shown whole.
    grdBrugere->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    // Called directly as well, because with an empty list no selectRow has run and the button must
    // still be disabled.
    SelectionChanged();
}

// The pointer leads into rows, so it is valid only until the next LoadUsers. It is null when
// nothing is selected or the grid row has no counterpart in rows.
const TBrugerListeRaekke *TfrmBrugerAdministration::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = grdBrugere->selectedRanges();
    if (ranges.isEmpty())
        return nullptr;
    const int row = ranges.first().topRow();
    return row >= 0 && row < rows.size() ? &rows.at(row) : nullptr;
}

// Returns 0 for no selection.
int TfrmBrugerAdministration::SelectedUserId() const
{
    const TBrugerListeRaekke *r = selectedRow();
    return r ? r->Id : 0;
}

void TfrmBrugerAdministration::SelectionChanged()
{
    const TBrugerListeRaekke *r = selectedRow();
    btnEgenskaber->setEnabled(r && users::MayOpenProperties(Bruger().Niveau, r->Niveau));
}

// Reloads however the window ended, unlike btnEgenskaberClick, which reloads only after Accepted.
// The inner block destroys the window before the list is read again.
void TfrmBrugerAdministration::btnOpretClick()
{
    {
        TfrmOpretNyBruger window(this);
        // A window that could not be prepared is not shown at all.
        if (window.Prepared())
            shell::runModal(window);
    }
    LoadUsers();
}

void TfrmBrugerAdministration::btnEgenskaberClick()
{
    const TBrugerListeRaekke *r = selectedRow();
    // The database refuses it too; the button only follows the same rule.
    if (!r || !users::MayOpenProperties(Bruger().Niveau, r->Niveau))
        return;
    // The reload comes last, as it makes r invalid.
    TfrmRedigerBruger window(this, r->Id);
    if (shell::runModal(window) == QDialog::Accepted)
        LoadUsers();
}

void TfrmBrugerAdministration::btnSletClick()
{
    const TBrugerListeRaekke *r = selectedRow();
    if (!r)
        return;
    // An empty text means the deletion is allowed. SelectionChanged does not touch the delete
    // button, so a refusal on level is told here, before the question is asked.
    const QString problem = users::DeleteProblem(Bruger().Niveau, r->Niveau);
    if (!problem.isEmpty()) {
        Dialogs().warning(problem, QStringLiteral("Slet bruger"));
        return;
    }
    if (!Dialogs().askYesNo(QStringLiteral("Du er ved at slette ") + r->NiveauNavn + u' ' +
                                r->Navn +
                                QStringLiteral("\rDenne handling kan ikke fortrydes.\r\r"
                                               "Ønsker du at slette brugeren?"),
                            QStringLiteral("Slet bruger")))
        return;
    // The outcome is not examined: the reload below shows what the service returns, whether the
    // deletion went through or was cancelled. The id must be taken from r before that reload.
    RunCommand(new TSletZopBrugerCommand(LogRepository, Bruger().BrugerId, r->Id),
               QStringLiteral("Der er sket en fejl under sletning. Operationen er annulleret."));
    LoadUsers();
}

void TfrmBrugerAdministration::btnLukClick()
{
    // For other levels loadSupport never ran, so the fields hold nothing worth comparing or
    // saving.
    if (Bruger().Niveau == 0) {
        // Starts from a copy of the loaded record, so the Id and anything without a field on the
        // page go back unchanged.
        TKommunalSupport changed = support;
        changed.Afdeling = edAfdeling->text();
        changed.Att = edKontaktperson->text();
        changed.Tlf = edTelefon->text();
        changed.TlfAlt = edAltTelefon->text();
        changed.Email = edEmail->text();
        changed.Kommentar = mmBemaerkninger->toPlainText();
        // A record with Id 0 is saved even if nothing was typed. Otherwise one difference is
        // enough: if only the phone number was edited, Tlf differs and the whole record is saved.
        const bool dirty = changed.Id == 0 || changed.Afdeling != support.Afdeling ||
                           changed.Att != support.Att || changed.Tlf != support.Tlf ||
                           changed.TlfAlt != support.TlfAlt || changed.Email != support.Email ||
                           changed.Kommentar != support.Kommentar;
        if (dirty) {
            TBrugerService::SaveSupport(changed);
            // Moves the baseline along, so a second pass would not save the same text again.
            support = changed;
        }
    }
    accept();
}

void ShowBrugerAdministration(QWidget *Owner)
{
    // Lives on the stack, which is enough because runModal returns only when the window is done.
    TfrmBrugerAdministration window(Owner);
    shell::runModal(window);
}
