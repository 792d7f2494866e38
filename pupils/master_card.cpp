/*
 * Shows and edits one pupil's record on two pages, the master card and the CPR register data. Each
 * page owns a dataset and copies values by hand: Load opens it, ShowRecord fills the boxes, and
 * the first change by the user puts the dataset in edit mode and emits StateChanged. The loading
 * flag keeps ShowRecord's own filling from counting as an edit. Phone numbers are the exception:
 * they reach the card's dataset only in ValidateAndStorePhones, which must therefore run before
 * the card is posted. The CPR page posts and commits its own changes.
 */
#include "pupils/master_card.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/printdata/pupil_print_data.h"
#include "pupils/alias_dialog.h"
#include "pupils/pupil_rules.h"
#include "shell/dialog_service.h"
#include "shell/validator.h"
#include "util/cpr_number.h"
#include "util/phone_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Dynamic property that setHidden puts on a box and eventFilter reads, so that a box shown for a
// moment is still known as hidden.
const char *const hiddenProperty = "zopHidden";
const int maxKommentar = 500;
// The order must match phoneBox and storedPhones: home, mobile, work.
const char *const phoneFields[3] = {"TLF_HJEM", "TLF_MOBIL", "TLF_ARB"};

// Gives an empty text when the dataset is closed or has no row. ShowRecord can therefore also be
// used to blank the page.
QString textOf(const db::DataSet &ds, const char *field)
{
    return ds.active() && !ds.isEmpty() ? ds.fieldByName(QLatin1String(field)).asString()
                                        : QString();
}

QVariant valueOf(const db::DataSet &ds, const char *field)
{
    return ds.active() && !ds.isEmpty() ? ds.fieldByName(QLatin1String(field)).variant()
                                        : QVariant();
}

// A box the user empties is stored as NULL, not as an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Only a line edit is locked; another kind of widget just changes colour. The colours come from
// the application palette and not from the box, so calling it with false restores the normal look.
void setReadOnlyLook(QWidget *box, bool readOnly)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->setReadOnly(readOnly);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, readOnly ? QApplication::palette().color(QPalette::Window)
                                              : QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
}

} // namespace

QString DanishShortDate(const QDate &Date)
{
    if (!Date.isValid())
        return QString();
    // Some short month names come with a full stop and some without, so one is removed here and
    // the format adds it again. Both 5 March and 5 May 2024 get a single stop: "5. mar. 2024" and
    // "5. maj. 2024". An invalid date gives an empty text.
    QString month =
        QLocale(QLocale::Danish, QLocale::Denmark).monthName(Date.month(), QLocale::ShortFormat);
    if (month.endsWith(u'.'))
        month.chop(1);
    return QStringLiteral("%1. %2. %3").arg(Date.day()).arg(month).arg(Date.year());
}

// ---------------------------------------------------------------------------------------------
// Stamkort

QString TStamkortPage::SelectSQL()
{
    return QStringLiteral(
        "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.FORNAVN_ALIAS, P.EFTERNAVN_ALIAS, P.CPRNR, "
        "P.KALDENAVN, P.ADRESSE1, P.ADRESSE2, P.POSTNR, P.EMAIL, P.CPR_AUTOUPDATE, "
        "P.TPR_ABO_AKTIVT, P.NVNADRBESKHAENSTART, P.KOMMENTAR, P.TLFNRBESK, P.TLF_HJEM, "
        "P.TLF_MOBIL, P.TLF_ARB FROM SP_PERSON_STAMDATA_HENT(:ID, :PRIVATSKOLE) P");
}

QString TStamkortPage::UpdateSQL()
{
    // TPR_ABO_AKTIVT and NVNADRBESKHAENSTART are selected but not written back: on this page they
    // only steer what is locked and hidden. A new editable field has to be added to both
    // statements.
    return QStringLiteral(
        "UPDATE TPERSON SET CPRNR = :CPRNR, FORNAVN = :FORNAVN, EFTERNAVN = :EFTERNAVN, "
        "FORNAVN_ALIAS = :FORNAVN_ALIAS, EFTERNAVN_ALIAS = :EFTERNAVN_ALIAS, "
        "KALDENAVN = :KALDENAVN, ADRESSE1 = :ADRESSE1, ADRESSE2 = :ADRESSE2, POSTNR = :POSTNR, "
        "EMAIL = :EMAIL, CPR_AUTOUPDATE = :CPR_AUTOUPDATE, KOMMENTAR = :KOMMENTAR, "
        "TLFNRBESK = :TLFNRBESK, TLF_HJEM = :TLF_HJEM, TLF_MOBIL = :TLF_MOBIL, "
        "TLF_ARB = :TLF_ARB WHERE ID = :ID");
}

// dsStamdata is a reference to the object data owns, so data has to be initialised before it. The
// closing ShowRecord runs with the dataset still closed and leaves an empty card with its buttons
// off.
TStamkortPage::TStamkortPage(QWidget *Parent, db::Database &Database, db::Transaction &Read,
                             db::Transaction &Write)
    : QWidget(Parent)
    , data(std::make_unique<db::DataSet>(&Database, &Read, &Write))
    , dsStamdata(*data)
{
    setObjectName(QStringLiteral("pStamkort"));
    dsStamdata.setObjectName(QStringLiteral("dsStamdata"));
    dsStamdata.setSelectSQL(SelectSQL());
    dsStamdata.setUpdateSQL(UpdateSQL());

    auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    dbmedCPRNR = edit("dbmedCPRNR", 11);
    // Locked until a record is shown; ApplyRecordRules then decides.
    dbmedCPRNR->setReadOnly(true);
    dbedFORNAVN = edit("dbedFORNAVN", 50);
    dbedEFTERNAVN = edit("dbedEFTERNAVN", 50);
    dbedKALDENAVN = edit("dbedKALDENAVN", 50);
    dbedADRESSE1 = edit("dbedADRESSE1", 50);
    dbedADRESSE2 = edit("dbedADRESSE2", 50);
    dbedPOSTNR = edit("dbedPOSTNR", 4);
    dbedPOSTNR->setValidator(new QIntValidator(0, 9999, dbedPOSTNR));
    dbedBYNAVN = edit("dbedBYNAVN", 50);
    // The town is looked up from the postal code by showTown and is not typed.
    setReadOnlyLook(dbedBYNAVN, true);
    edtStamTlfHjem = edit("edtStamTlfHjem", 30);
    edtStamTlfMobil = edit("edtStamTlfMobil", 30);
    edtStamTlfArb = edit("edtStamTlfArb", 30);
    dbedEMAIL = edit("dbedEMAIL", 255);
    dbmKOMMENTAR = new QPlainTextEdit(this);
    dbmKOMMENTAR->setObjectName(QStringLiteral("dbmKOMMENTAR"));
    dbmKOMMENTAR->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblTPROpdateres = new QLabel(QStringLiteral("Opdateres fra CPR"), this);
    lblTPROpdateres->setObjectName(QStringLiteral("lblTPROpdateres"));
    lblStamkortCPR_UPDATE = new QLabel(this);
    lblStamkortCPR_UPDATE->setObjectName(QStringLiteral("lblStamkortCPR_UPDATE"));
    btnNavnAlias = new QLabel(QStringLiteral("Alias"), this);
    btnNavnAlias->setObjectName(QStringLiteral("btnNavnAlias"));
    QFont underlined = btnNavnAlias->font();
    underlined.setUnderline(true);
    btnNavnAlias->setFont(underlined);
    btnNavnAlias->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter makes it work as a link.
    btnNavnAlias->installEventFilter(this);
    btnNavnAlias->hide();
    btnStamkortGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnStamkortGem->setObjectName(QStringLiteral("btnStamkortGem"));
    btnStamkortAnnuller = new QPushButton(QStringLiteral("&Fortryd"), this);
    btnStamkortAnnuller->setObjectName(QStringLiteral("btnStamkortAnnuller"));
    btnStamkortGem->setEnabled(false);
    btnStamkortAnnuller->setEnabled(false);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // Adds a captioned row. A single box spans both columns, while a pair gets one column each.
    auto line = [&](const char *caption, QWidget *a, QWidget *b = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        if (b) {
            grid->addWidget(a, row, 1);
            grid->addWidget(b, row, 2);
        } else {
            grid->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    auto *cprRow = new QHBoxLayout;
    cprRow->addWidget(dbmedCPRNR);
    cprRow->addWidget(btnNavnAlias);
    cprRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("CPR-nr.:"), this), row, 0);
    grid->addLayout(cprRow, row++, 1, 1, 2);
    line("Fornavn(e):", dbedFORNAVN);
    line("Efternavn:", dbedEFTERNAVN);
    line("Kaldenavn:", dbedKALDENAVN);
    line("Adresse:", dbedADRESSE1);
    grid->addWidget(dbedADRESSE2, row++, 1, 1, 2);
    line("Postnr./by:", dbedPOSTNR, dbedBYNAVN);
    line("Telefon hjem:", edtStamTlfHjem);
    line("Telefon mobil:", edtStamTlfMobil);
    line("Telefon arbejde:", edtStamTlfArb);
    line("Email:", dbedEMAIL);
    grid->addWidget(new QLabel(QStringLiteral("Bemærkning:"), this), row, 0, Qt::AlignTop);
    grid->addWidget(dbmKOMMENTAR, row++, 1, 1, 2);
    grid->addWidget(lblTPROpdateres, row, 0);
    grid->addWidget(lblStamkortCPR_UPDATE, row++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStamkortGem);
    buttons->addWidget(btnStamkortAnnuller);
    grid->addLayout(buttons, row++, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    // Boxes whose text goes to the field as it stands. CPR number, postal code and phones need
    // converting and are connected on their own below. textEdited fires for typing but not for
    // setText, so filling the card does not start an edit.
    const std::pair<QLineEdit *, const char *> bound[] = {
        {dbedFORNAVN, "FORNAVN"},   {dbedEFTERNAVN, "EFTERNAVN"}, {dbedKALDENAVN, "KALDENAVN"},
        {dbedADRESSE1, "ADRESSE1"}, {dbedADRESSE2, "ADRESSE2"},   {dbedEMAIL, "EMAIL"},
    };
    for (const auto &[box, field] : bound) {
        const QString name = QLatin1String(field);
        connect(box, &QLineEdit::textEdited, this,
                [this, name](const QString &text) { fieldEdited(name, textOrNull(text)); });
    }
    // Only the digits are stored, so a hyphen typed in the box does not reach CPRNR.
    connect(dbmedCPRNR, &QLineEdit::textEdited, this, [this](const QString &text) {
        fieldEdited(QStringLiteral("CPRNR"), textOrNull(TPersonNummerHelper::DigitsOnly(text)));
    });
    // textChanged, unlike textEdited, also fires when the code fills the box, so the colour
    // follows a newly loaded number too.
    connect(dbmedCPRNR, &QLineEdit::textChanged, this, &TStamkortPage::showCprColour);
    // The field takes a number: "8000" is stored as 8000, while an empty box stores NULL. The town
    // is looked up again at each change.
    connect(dbedPOSTNR, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const int postnr = text.toInt(&ok);
        fieldEdited(QStringLiteral("POSTNR"), ok ? QVariant(postnr) : QVariant());
        showTown();
    });
    connect(dbmKOMMENTAR, &QPlainTextEdit::textChanged, this, [this] {
        // A memo has no length of its own: what is typed beyond the remark's size is not taken.
        const QString text = dbmKOMMENTAR->toPlainText();
        // setPlainText fires this handler again with the shortened text, and that second call
        // stores it; hence the return. For 501 characters the first call cuts to 500 and the
        // second writes them. The cursor has to be moved because setPlainText puts it back at the
        // start.
        if (text.size() > maxKommentar) {
            dbmKOMMENTAR->setPlainText(text.left(maxKommentar));
            dbmKOMMENTAR->moveCursor(QTextCursor::End);
            return;
        }
        if (!loading)
            fieldEdited(QStringLiteral("KOMMENTAR"), textOrNull(text));
    });
    for (int i = 0; i < 3; ++i) {
        connect(phoneBox(i), &QLineEdit::textEdited, this, [this, i] { phoneEdited(i); });
        phoneBox(i)->installEventFilter(this);
    }
    // Typing in the address also reruns the record rules. The box has focus then, and
    // AddressHidden takes focus into account.
    for (QLineEdit *box : {dbedADRESSE1, dbedADRESSE2, dbedPOSTNR}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (!loading)
                ApplyRecordRules();
        });
    }
    ShowRecord();
}

TStamkortPage::~TStamkortPage() = default;

// Any index other than 0 and 1 gives the work number, so callers must stay within 0 to 2.
QLineEdit *TStamkortPage::phoneBox(int Index) const
{
    return Index == 0 ? edtStamTlfHjem : Index == 1 ? edtStamTlfMobil : edtStamTlfArb;
}

void TStamkortPage::SetCprCaption(bool EgenDatabase)
{
    lblTPROpdateres->setText(EgenDatabase ? QStringLiteral("CPR-status:")
                                          : QStringLiteral("Opdateres fra CPR"));
    lblTPROpdateres->setToolTip(EgenDatabase ? QStringLiteral("CPR-abonnementstatus pr. dags dato")
                                             : QString());
}

// Switches the card to another pupil. egenDatabase is kept because ApplyRecordRules needs it each
// time it runs, long after the load.
void TStamkortPage::Load(int PersonId, bool PrivatSkole)
{
    dsStamdata.close();
    egenDatabase = PrivatSkole;
    dsStamdata.setParam(QStringLiteral("ID"), PersonId);
    dsStamdata.setParam(QStringLiteral("PRIVATSKOLE"), PrivatSkole ? 1 : 0);
    try {
        dsStamdata.open();
    } catch (...) {
        // The boxes are redrawn before the error goes on, so that the previous pupil's details do
        // not stay on screen.
        ShowRecord();
        throw;
    }
    ShowRecord();
}

void TStamkortPage::Close()
{
    dsStamdata.close();
    ShowRecord();
}

// The dataset's state is the one source for whether an edit is open; the Save and Undo buttons are
// derived from it.
bool TStamkortPage::Editing() const
{
    return dsStamdata.state() == db::DataSet::State::Edit ||
           dsStamdata.state() == db::DataSet::State::Insert;
}

// 0 when no pupil is loaded.
int TStamkortPage::PersonId() const
{
    return valueOf(dsStamdata, "ID").toInt();
}

QString TStamkortPage::HomePhoneText() const
{
    return edtStamTlfHjem->text();
}

// Can be called freely: it does nothing without a record or when an edit is already open.
// StateChanged is thus sent once when the edit begins and not for each keystroke.
void TStamkortPage::BeginEdit()
{
    if (!dsStamdata.active() || dsStamdata.isEmpty() || Editing())
        return;
    dsStamdata.edit();
    btnStamkortGem->setEnabled(true);
    btnStamkortAnnuller->setEnabled(true);
    Q_EMIT StateChanged();
}

// Common path for the boxes bound to a field. The dataset must be in edit mode before a value is
// set, so BeginEdit comes first.
void TStamkortPage::fieldEdited(const QString &Field, const QVariant &Value)
{
    if (loading || !dsStamdata.active() || dsStamdata.isEmpty())
        return;
    BeginEdit();
    dsStamdata.setFieldValue(Field, Value);
}

// Opens an edit only when the number differs from the stored one by more than its formatting. It
// does not write the number; ValidateAndStorePhones does that once the numbers have been checked.
void TStamkortPage::phoneEdited(int Index)
{
    if (loading)
        return;
    if (TFormatTelefonnummer::StripFormatting(phoneBox(Index)->text()) !=
        TFormatTelefonnummer::StripFormatting(storedPhones[Index]))
        BeginEdit();
}

// Redraws the whole card from the dataset and reapplies colours, locks and hiding. It also handles
// a closed dataset, which gives blank boxes.
void TStamkortPage::ShowRecord()
{
    loading = true;
    const db::DataSet &ds = dsStamdata;
    dbmedCPRNR->setText(textOf(ds, "CPRNR"));
    dbedFORNAVN->setText(textOf(ds, "FORNAVN"));
    dbedEFTERNAVN->setText(textOf(ds, "EFTERNAVN"));
    dbedKALDENAVN->setText(textOf(ds, "KALDENAVN"));
    dbedADRESSE1->setText(textOf(ds, "ADRESSE1"));
    dbedADRESSE2->setText(textOf(ds, "ADRESSE2"));
    // Without the null check a missing postal code would show as 0.
    const QVariant postnr = valueOf(ds, "POSTNR");
    dbedPOSTNR->setText(postnr.isNull() ? QString() : QString::number(postnr.toInt()));
    for (int i = 0; i < 3; ++i)
        phoneBox(i)->setText(TFormatTelefonnummer::FormatNumber(textOf(ds, phoneFields[i])));
    dbedEMAIL->setText(textOf(ds, "EMAIL"));
    dbmKOMMENTAR->setPlainText(textOf(ds, "KOMMENTAR"));
    storedCpr = textOf(ds, "CPRNR");
    // During an edit the old values are kept, since they are the baseline that phoneEdited and
    // ValidateAndStorePhones compare with. Refreshing them then could make a changed number look
    // unchanged.
    if (!Editing())
        for (int i = 0; i < 3; ++i)
            storedPhones[i] = textOf(ds, phoneFields[i]);
    storedEmail = textOf(ds, "EMAIL");

    showAlias();
    showTown();
    showCprColour();
    ApplyRecordRules();
    btnStamkortGem->setEnabled(Editing());
    btnStamkortAnnuller->setEnabled(Editing());
    // Lowered before the signal, so that a listener does not meet a card that still ignores edits.
    loading = false;
    Q_EMIT StateChanged();
}

void TStamkortPage::showAlias()
{
    const db::DataSet &ds = dsStamdata;
    const bool hasRow = ds.active() && !ds.isEmpty();
    const QString fornavnAlias = textOf(ds, "FORNAVN_ALIAS");
    const QString efternavnAlias = textOf(ds, "EFTERNAVN_ALIAS");
    // Without PrintData there is no rule to ask, and the link stays hidden.
    btnNavnAlias->setVisible(hasRow && PrintData &&
                             PrintData->ShowNameAlias(PersonId(), fornavnAlias, efternavnAlias));
    QString aliasCaption;
    GetAliasCaption(fornavnAlias, efternavnAlias, aliasCaption);
    btnNavnAlias->setText(aliasCaption);
}

void TStamkortPage::btnNavnAliasClick()
{
    if (!dsStamdata.active() || dsStamdata.isEmpty())
        return;
    // The dialog works on these copies; if it is cancelled the record is not touched and no edit
    // begins.
    QString fornavnAlias = textOf(dsStamdata, "FORNAVN_ALIAS");
    QString efternavnAlias = textOf(dsStamdata, "EFTERNAVN_ALIAS");
    if (!TfrRedigerAliasNavne::Execute(this, fornavnAlias, efternavnAlias))
        return;
    // Written with the card's next save.
    BeginEdit();
    dsStamdata.setFieldValue(QStringLiteral("FORNAVN_ALIAS"), textOrNull(fornavnAlias));
    dsStamdata.setFieldValue(QStringLiteral("EFTERNAVN_ALIAS"), textOrNull(efternavnAlias));
    showAlias();
}

// Uses the text in the box and not the stored value, so the town follows the typing. The shared
// postal code table is opened on first use, and an unknown or empty code clears the town.
void TStamkortPage::showTown()
{
    QString town;
    bool ok = false;
    const int postnr = dbedPOSTNR->text().toInt(&ok);
    if (ok && TDM::Instance()) {
        db::DataSet &postnumre = DM().dsluPostnr;
        if (!postnumre.active())
            postnumre.open();
        if (postnumre.locate(QStringLiteral("POSTNR"), postnr))
            town = postnumre.fieldByName(QStringLiteral("BYNAVN")).asString();
    }
    dbedBYNAVN->setText(town);
}

// Also called from ShowRecord and not just on textChanged: going from an empty card to a pupil
// with no number leaves the text the same, so no signal comes, yet the colour has to change.
void TStamkortPage::showCprColour()
{
    // An empty card (no pupil) has no number to find fault with.
    const bool hasRow = dsStamdata.active() && !dsStamdata.isEmpty();
    QPalette palette = dbmedCPRNR->palette();
    palette.setColor(QPalette::Base, !hasRow || CprTextValid(dbmedCPRNR->text())
                                         ? QApplication::palette().color(QPalette::Base)
                                         : InvalidCprColour());
    dbmedCPRNR->setPalette(palette);
}

// Password echo changes only what is drawn; text() still returns the real value, so comparing and
// storing work while a box is masked. The property records the rule's decision, which eventFilter
// needs in order to mask the box again.
void TStamkortPage::setHidden(QLineEdit *Box, bool Hidden, const QString &Hint)
{
    Box->setProperty(hiddenProperty, Hidden);
    Box->setEchoMode(Hidden ? QLineEdit::Password : QLineEdit::Normal);
    Box->setToolTip(Hidden ? Hint : QString());
    Box->setStyleSheet(Hidden && TDM::Instance() ? DM().HiddenStyleSheet() : QString());
}

// Works out from the record what is locked, hidden and shown as CPR status. It changes no data and
// can be run at any time; ShowRecord, typing in the address and leaving an address box all call
// it. Without a record the two register flags count as off and the status text is blank.
void TStamkortPage::ApplyRecordRules()
{
    const TStamkortFlags flags{valueOf(dsStamdata, "CPR_AUTOUPDATE").toInt() == 1,
                               valueOf(dsStamdata, "TPR_ABO_AKTIVT").toInt() == 1, egenDatabase};
    const bool active = CprStatusActive(flags);
    const bool hasRow = dsStamdata.active() && !dsStamdata.isEmpty();
    lblStamkortCPR_UPDATE->setText(!hasRow  ? QString()
                                   : active ? QStringLiteral("AKTIV")
                                            : QStringLiteral("INAKTIV"));
    lblStamkortCPR_UPDATE->setStyleSheet(active ? QStringLiteral("color: green;")
                                                : QStringLiteral("color: red;"));

    for (QLineEdit *box : {dbedFORNAVN, dbedEFTERNAVN, dbedADRESSE1, dbedADRESSE2, dbedPOSTNR})
        box->setReadOnly(NamesAndAddressReadOnly(flags));
    dbmedCPRNR->setReadOnly(CprReadOnly(flags));

    const bool secretPhones = valueOf(dsStamdata, "TLFNRBESK").toInt() == 1;
    for (int i = 0; i < 3; ++i)
        setHidden(phoneBox(i), secretPhones, QStringLiteral("Hemmeligt nummer"));

    // The three boxes count as one group: moving from the street to the postal code still counts
    // as being in the address.
    const bool focused =
        dbedADRESSE1->hasFocus() || dbedADRESSE2->hasFocus() || dbedPOSTNR->hasFocus();
    const bool hiddenAddress = AddressHidden(valueOf(dsStamdata, "NVNADRBESKHAENSTART"),
                                             QDateTime::currentDateTime(), focused);
    for (QLineEdit *box : {dbedADRESSE1, dbedADRESSE2, dbedPOSTNR})
        setHidden(box, hiddenAddress, QStringLiteral("Hemmelig adresse"));
}

// Serves three purposes: a click on the alias label, showing a hidden box while the mouse is over
// it, and rerunning the rules when an address box loses focus. Apart from the alias click, events
// are passed on so that the boxes behave as usual.
bool TStamkortPage::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == btnNavnAlias && Event->type() == QEvent::MouseButtonRelease) {
        shell::showErrorsOf([this] { btnNavnAliasClick(); });
        return true;
    }
    auto *box = qobject_cast<QLineEdit *>(Watched);
    if (!box)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Enter:
        // Only the echo mode changes here. If the property were cleared too, the Leave case would
        // no longer mask the box.
        if (box->property(hiddenProperty).toBool())
            box->setEchoMode(QLineEdit::Normal);
        break;
    case QEvent::Leave:
        if (box->property(hiddenProperty).toBool())
            box->setEchoMode(QLineEdit::Password);
        break;
    case QEvent::FocusOut:
        if (box == dbedADRESSE1 || box == dbedADRESSE2 || box == dbedPOSTNR)
            ApplyRecordRules();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Checks email and phones and puts changed numbers in the dataset, without posting it. Both checks
// run even if the first fails, so Message can report both errors at once. Valid phone numbers are
// put in the dataset even when the email is refused, but the result is still false.
bool TStamkortPage::ValidateAndStorePhones(QString &Message)
{
    Message.clear();
    TValidator validator;
    validator.SetOriginalEmail(storedEmail);
    QString emailFejl;
    QString telefonFejl;
    // The validator's checks return true for an error, the opposite of this method's own result.
    bool failed = validator.CheckEmail(dbedEMAIL->text(), emailFejl);

    // Compared with the numbers as loaded or last saved: what the box held when the user last
    // entered it says nothing about what is stored.
    bool phonesChanged = false;
    for (int i = 0; i < 3; ++i)
        phonesChanged =
            phonesChanged || TFormatTelefonnummer::StripFormatting(phoneBox(i)->text()) !=
                                 TFormatTelefonnummer::StripFormatting(storedPhones[i]);
    if (phonesChanged) {
        TTelefonNumre numre;
        numre.Hjem = edtStamTlfHjem->text();
        numre.Mobil = edtStamTlfMobil->text();
        numre.Arbejde = edtStamTlfArb->text();
        if (validator.CheckTelefonNumre(numre, telefonFejl)) {
            failed = true;
        } else {
            // Needed before the fields are set; it does nothing if typing has already opened the
            // edit.
            BeginEdit();
            for (int i = 0; i < 3; ++i) {
                QLineEdit *box = phoneBox(i);
                if (box->text().isEmpty()) {
                    // A cleared number is stored as NULL.
                    dsStamdata.setFieldValue(QLatin1String(phoneFields[i]), QVariant());
                    continue;
                }
                loading = true;
                // The box gets the bare number first and the field takes it from there, so the two
                // agree. The next ShowRecord formats it again.
                box->setText(TFormatTelefonnummer::StripFormatting(box->text()));
                loading = false;
                dsStamdata.setFieldValue(QLatin1String(phoneFields[i]), box->text());
            }
        }
    }
    if (!failed)
        return true;
    Message = StamkortErrorMessage(emailFejl, telefonFejl);
    return false;
}

// The card is redrawn even when no edit is open, because a phone box may hold text that differs
// from the stored number in formatting alone, which does not start an edit.
void TStamkortPage::Fortryd()
{
    if (Editing())
        dsStamdata.cancel();
    ShowRecord();
}

// ---------------------------------------------------------------------------------------------
// CPR

TCprPage::TCprPage(QWidget *Parent, db::Database &Database, db::Transaction &Read,
                   db::Transaction &Write)
    : QWidget(Parent)
    , data(std::make_unique<db::DataSet>(&Database, &Read, &Write))
    , dsCPRInfo(*data)
    , write(Write)
{
    setObjectName(QStringLiteral("pCPR"));
    dsCPRInfo.setObjectName(QStringLiteral("dsCPRInfo"));
    dsCPRInfo.setSelectSQL(QStringLiteral(
        "SELECT CPR_AUTOUPDATE, CPR_NEEDUPDATE, LAST_UPDATE, NVNADRBESK_LISTER, ID, "
        "UPDATE_BIT_VECTOR, NVNADRBESKHAENSTART, KOMKOD, TILFLYTDTO FROM TPERSON WHERE ID = :ID"));
    // LAST_UPDATE and TILFLYTDTO are shown on the page but not written back.
    dsCPRInfo.setUpdateSQL(QStringLiteral(
        "UPDATE TPERSON SET CPR_AUTOUPDATE = :CPR_AUTOUPDATE, CPR_NEEDUPDATE = :CPR_NEEDUPDATE, "
        "NVNADRBESK_LISTER = :NVNADRBESK_LISTER, UPDATE_BIT_VECTOR = :UPDATE_BIT_VECTOR, "
        "NVNADRBESKHAENSTART = :NVNADRBESKHAENSTART, KOMKOD = :KOMKOD WHERE ID = :OLD_ID"));

    // These boxes get their text from ShowRecord and are not connected to any field.
    auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        setReadOnlyLook(e, true);
        return e;
    };
    dbedLAST_UPDATE = readOnly("dbedLAST_UPDATE");
    dblcKOMKOD = new QComboBox(this);
    dblcKOMKOD->setObjectName(QStringLiteral("dblcKOMKOD"));
    dbedNVNADRBESKHAENSTART = readOnly("dbedNVNADRBESKHAENSTART");
    dbcbNVNADRBESK_LISTER = new QCheckBox(QStringLiteral("- men må medtages på lister"), this);
    dbcbNVNADRBESK_LISTER->setObjectName(QStringLiteral("dbcbNVNADRBESK_LISTER"));
    dbedTILFLYTDTO = readOnly("dbedTILFLYTDTO");
    lblFraflyttetTPR = new QLabel(QStringLiteral("Fraflyttet TPR-kommune"), this);
    lblFraflyttetTPR->setObjectName(QStringLiteral("lblFraflyttetTPR"));
    lblFraflyttetTPR->setStyleSheet(QStringLiteral("color: red;"));
    lblFraflyttetTPR->hide();
    dbcbCPR_AUTOUPDATE = new QCheckBox(QStringLiteral("Opdater fra CPR"), this);
    dbcbCPR_AUTOUPDATE->setObjectName(QStringLiteral("dbcbCPR_AUTOUPDATE"));
    btnGennemtvingCPR = new QPushButton(QStringLiteral("Gennemtving CPR-opdatering"), this);
    btnGennemtvingCPR->setObjectName(QStringLiteral("btnGennemtvingCPR"));
    btnCPRGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnCPRGem->setObjectName(QStringLiteral("btnCPRGem"));
    btnCPRAnnuller = new QPushButton(QStringLiteral("&Annullér"), this);
    btnCPRAnnuller->setObjectName(QStringLiteral("btnCPRAnnuller"));

    auto *grid = new QGridLayout(this);
    int row = 0;
    auto line = [&](const char *caption, QWidget *a, QWidget *b = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(a, row, 1);
        if (b)
            grid->addWidget(b, row, 2);
        ++row;
    };
    line("Ajourføringsdato", dbedLAST_UPDATE);
    line("Bopælskommune", dblcKOMKOD);
    line("Adressebeskyttelse fra", dbedNVNADRBESKHAENSTART, dbcbNVNADRBESK_LISTER);
    line("Seneste adr.-ændring", dbedTILFLYTDTO, lblFraflyttetTPR);
    grid->addWidget(dbcbCPR_AUTOUPDATE, row++, 1);
    grid->addWidget(btnGennemtvingCPR, row++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCPRGem);
    buttons->addWidget(btnCPRAnnuller);
    grid->addLayout(buttons, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);

    // clicked comes from the user but not from setChecked, so ShowRecord can set the boxes without
    // starting an edit. The fields hold 1 or 0.
    connect(dbcbNVNADRBESK_LISTER, &QCheckBox::clicked, this,
            [this](bool on) { fieldEdited(QStringLiteral("NVNADRBESK_LISTER"), on ? 1 : 0); });
    connect(dbcbCPR_AUTOUPDATE, &QCheckBox::clicked, this,
            [this](bool on) { fieldEdited(QStringLiteral("CPR_AUTOUPDATE"), on ? 1 : 0); });
    // activated is likewise sent only for a choice by the user. The empty first item carries a
    // null value, so choosing it clears KOMKOD.
    connect(dblcKOMKOD, &QComboBox::activated, this, [this](int index) {
        fieldEdited(QStringLiteral("KOMKOD"), dblcKOMKOD->itemData(index));
    });
    ShowRecord();
}

TCprPage::~TCprPage() = default;

// Fills the list once; later calls return at once because it has items. The empty entry must stay
// at index 0, where ShowRecord points when there is no municipality. Sorting the pairs orders by
// number and not by label, so 2 comes before 10.
void TCprPage::fillKommuner()
{
    if (dblcKOMKOD->count() > 0 || !TDM::Instance())
        return;
    db::DataSet &kommuner = DM().dsluKommuner;
    if (!kommuner.active())
        kommuner.open();
    QList<std::pair<int, QString>> items;
    for (int row = 0; row < kommuner.recordCount(); ++row)
        items.append({kommuner.value(row, kommuner.fieldIndex(QStringLiteral("ID"))).toInt(),
                      kommuner.value(row, kommuner.fieldIndex(QStringLiteral("NAVN"))).toString()});
    std::sort(items.begin(), items.end());
    dblcKOMKOD->addItem(QString(), QVariant());
    for (const auto &[id, navn] : items)
        dblcKOMKOD->addItem(QStringLiteral("%1 %2").arg(id).arg(navn), id);
}

// Opens the CPR data of one pupil. The municipalities are filled in first because ShowRecord looks
// the pupil's code up in that list.
void TCprPage::Load(int PersonId, int ListStatus, bool Greenland)
{
    dsCPRInfo.close();
    fillKommuner();
    dsCPRInfo.setParam(QStringLiteral("ID"), PersonId);
    try {
        dsCPRInfo.open();
    } catch (...) {
        ShowRecord();
        throw;
    }
    ShowRecord();
    // For Greenland the three controls below keep the state they have.
    if (Greenland)
        return;
    // Status 100 turns off both ways of updating from CPR and shows the red note about having
    // moved away. ShowRecord does not touch these controls, so the setting lasts through a save or
    // an undo.
    const bool moved = ListStatus == 100;
    dbcbCPR_AUTOUPDATE->setEnabled(!moved);
    btnGennemtvingCPR->setEnabled(!moved);
    lblFraflyttetTPR->setVisible(moved);
}

void TCprPage::Close()
{
    dsCPRInfo.close();
    ShowRecord();
}

bool TCprPage::Editing() const
{
    return dsCPRInfo.state() == db::DataSet::State::Edit ||
           dsCPRInfo.state() == db::DataSet::State::Insert;
}

void TCprPage::ShowRecord()
{
    loading = true;
    const db::DataSet &ds = dsCPRInfo;
    const QVariant updated = valueOf(ds, "LAST_UPDATE");
    dbedLAST_UPDATE->setText(updated.isNull() ? QString()
                                              : updated.toDateTime().toString(u"dd-MM-yyyy"));
    const QVariant protection = valueOf(ds, "NVNADRBESKHAENSTART");
    dbedNVNADRBESKHAENSTART->setText(
        protection.isNull() ? QString() : protection.toDate().toString(u"dd-MM-yyyy"));
    // A null date becomes an invalid QDate, which DanishShortDate turns into an empty text.
    dbedTILFLYTDTO->setText(DanishShortDate(valueOf(ds, "TILFLYTDTO").toDate()));
    dbcbNVNADRBESK_LISTER->setChecked(valueOf(ds, "NVNADRBESK_LISTER").toInt() == 1);
    dbcbCPR_AUTOUPDATE->setChecked(valueOf(ds, "CPR_AUTOUPDATE").toInt() == 1);
    const QVariant komkod = valueOf(ds, "KOMKOD");
    // A null code selects the empty entry. findData gives -1 for a code not in the list, and the
    // max below turns that into 0 as well.
    const int index = komkod.isNull() ? 0 : dblcKOMKOD->findData(komkod.toInt());
    dblcKOMKOD->setCurrentIndex(std::max(index, 0));
    // A municipality from the register is kept; only a missing one may be chosen.
    const bool fixedKommune = !komkod.isNull() && !Editing();
    // While an edit is open the list can still be changed. Once saved, the chosen municipality is
    // locked by the ShowRecord that follows.
    dblcKOMKOD->setEnabled(!fixedKommune);
    updateButtons();
    loading = false;
    Q_EMIT StateChanged();
}

void TCprPage::updateButtons()
{
    btnCPRGem->setEnabled(Editing());
    btnCPRAnnuller->setEnabled(Editing());
}

// The test is made before edit() so that StateChanged is sent once per edit, and only after the
// value is in place and the buttons are updated.
void TCprPage::fieldEdited(const QString &Field, const QVariant &Value)
{
    if (loading || !dsCPRInfo.active() || dsCPRInfo.isEmpty())
        return;
    const bool began = !Editing();
    if (began)
        dsCPRInfo.edit();
    dsCPRInfo.setFieldValue(Field, Value);
    updateButtons();
    if (began)
        Q_EMIT StateChanged();
}

// Posts inside a write transaction and commits before redrawing. If the post throws, neither the
// commit nor the redraw is reached.
void TCprPage::SaveChanges()
{
    if (!Editing())
        return;
    db::TransactionGuard guard(write);
    dsCPRInfo.post();
    guard.commit();
    ShowRecord();
}

// Redraws from the dataset after the cancel, which puts the check boxes and the municipality back
// to the stored values.
void TCprPage::DiscardChanges()
{
    if (Editing())
        dsCPRInfo.cancel();
    ShowRecord();
}
