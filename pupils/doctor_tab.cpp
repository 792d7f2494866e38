/*
 * Holds the read-only doctor tab, the dialog that edits the doctor's details, and a small dialog
 * for choosing a payer. The tab loads the doctor linked to the person by LAEGEID and offers
 * editing where there is no doctor or the row was entered by hand. Its button opens TFLaege, where
 * Open must come first to set the person and put the data set in edit or insert state; typed text
 * goes into that row and btnGemClick posts it. After an accepted dialog the tab reloads, as the
 * two have separate data sets.
 */
#include "pupils/doctor_tab.h"

#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/validator.h"
#include "util/phone_format.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The most characters a phone number may have once its formatting is stripped.
constexpr int laegeTelefonLaengde = 8;

QLineEdit *laegeEdit(QWidget *Parent, const char *Name, bool ReadOnly)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    return edit;
}

// True while the row holds changes that can be posted or cancelled; edit is called just when this
// is false.
bool laegeEditing(const db::DataSet &DataSet)
{
    return DataSet.state() == db::DataSet::State::Edit ||
           DataSet.state() == db::DataSet::State::Insert;
}

// The edits are passed by position in this order. All six have the same type, so two swapped ones
// would compile and show each other's column.
struct LaegeEdits
{
    QLineEdit *Betegnelse, *Adresse, *Postnr, *By, *Telefon, *Hjemmeside;
};

// The doctor row in the edits, or empty edits without one; the phone as TelefonFelt gives it.
void showLaege(const db::DataSet &Laege, const LaegeEdits &Edits, const QString &TelefonFelt)
{
    const auto text = [&Laege](const QString &Field) {
        return Laege.isEmpty() ? QString() : Laege.fieldByName(Field).asString();
    };
    Edits.Betegnelse->setText(text(QStringLiteral("BETEGNELSE")));
    Edits.Adresse->setText(text(QStringLiteral("ADRESSE")));
    Edits.Postnr->setText(text(QStringLiteral("POSTNR")));
    Edits.By->setText(text(QStringLiteral("POSTDIST")));
    Edits.Telefon->setText(text(TelefonFelt));
    Edits.Hjemmeside->setText(text(QStringLiteral("WWW")));
}

} // namespace

TFLaege::TFLaege(QWidget *Owner)
    : TBaseForm(Owner)
    , dsLaege(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &DM().pFIBTransactionWrite, this)
{
    setObjectName(QStringLiteral("FLaege"));
    setWindowTitle(QStringLiteral("Læge"));
    dsLaege.setObjectName(QStringLiteral("dsLaege"));
    dsLaege.setSelectSQL(QStringLiteral(
        "SELECT P.ID AS PERSONID, L.POSTNR, L.TELEFON, L.WWW, L.POSTDIST, L.BETEGNELSE, "
        "L.ADRESSE FROM TPERSON P INNER JOIN TLAEGEINFO L ON L.ID = P.LAEGEID "
        "WHERE P.ID = :PERSONID"));
    // The procedure finds or makes the pupil's own doctor row, so insert and update are one.
    const QString iu = QStringLiteral(
        "EXECUTE PROCEDURE SP_UPDATE_LAEGE_MANUELINDTASTET(:PERSONID, :BETEGNELSE, :ADRESSE, "
        ":POSTNR, :POSTDIST, :TELEFON, :WWW)");
    dsLaege.setInsertSQL(iu);
    dsLaege.setUpdateSQL(iu);

    edBetegnelse = laegeEdit(this, "edBetegnelse", false);
    edAdresse = laegeEdit(this, "edAdresse", false);
    edPostnr = laegeEdit(this, "edPostnr", false);
    edBy = laegeEdit(this, "edBy", false);
    edHjemmeside = laegeEdit(this, "edHjemmeside", false);
    edTelefon = laegeEdit(this, "edTelefon", false);
    // The phone edit is left out of these bindings: it shows a formatted number, and btnGemClick
    // stores the stripped one.
    bind(edBetegnelse, "BETEGNELSE", 50);
    bind(edAdresse, "ADRESSE", 50);
    bind(edPostnr, "POSTNR", 4);
    bind(edBy, "POSTDIST", 50);
    bind(edHjemmeside, "WWW", 78);
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
    // The dialog closes as accepted only after a completed save. A rejected phone number or an
    // exception leaves it open with the text still in the fields.
    connect(btnGem, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            if (btnGemClick())
                accept();
        });
    });
    // reject stands outside the guarded call, because closing the dialog is a step of its own
    // after the undo.
    connect(btnAnnuler, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] { btnAnnulerClick(); });
        reject();
    });

    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("Tilføj/rediger læge oplysninger"), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    layout->addWidget(header);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Betegnelse"), edBetegnelse);
    form->addRow(QStringLiteral("Adresse"), edAdresse);
    form->addRow(QStringLiteral("Postnummer"), edPostnr);
    form->addRow(QStringLiteral("By"), edBy);
    form->addRow(QStringLiteral("Telefon"), edTelefon);
    form->addRow(QStringLiteral("Hjemmeside"), edHjemmeside);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnAnnuler);
    layout->addLayout(buttons);
}

TFLaege::~TFLaege() = default;

// Limits the text and copies each change into the row. textEdited is emitted for the user's typing
// but not for setText, so filling the edits from the row does not write back to it. Field is kept
// as a pointer and must outlive the dialog, as a string literal does.
void TFLaege::bind(QLineEdit *Edit, const char *Field, int MaxLength)
{
    Edit->setMaxLength(MaxLength);
    connect(Edit, &QLineEdit::textEdited, this, [this, Field](const QString &Text) {
        shell::showErrorsOf([this, Field, Text] {
            if (!laegeEditing(dsLaege))
                dsLaege.edit();
            dsLaege.setFieldValue(QLatin1String(Field), Text);
        });
    });
}

// Loads the doctor of PersonId and leaves the data set ready for typing. The inner join gives no
// row for a person without a doctor; a new one is then appended and given the PERSONID that the
// procedure needs. Otherwise the row found is edited.
void TFLaege::Open(int PersonId)
{
    personId = PersonId;
    dsLaege.close();
    dsLaege.setParam(QStringLiteral("PERSONID"), PersonId);
    dsLaege.open();
    showLaege(dsLaege, {edBetegnelse, edAdresse, edPostnr, edBy, edTelefon, edHjemmeside},
              QStringLiteral("TELEFON"));
    edTelefon->setText(TFormatTelefonnummer::FormatNumber(edTelefon->text()));
    if (dsLaege.isEmpty()) {
        dsLaege.append();
        dsLaege.setFieldValue(QStringLiteral("PERSONID"), PersonId);
    } else {
        dsLaege.edit();
    }
}

// Checks the phone number, then posts the row and commits. It returns false after showing a
// message, before anything has been put in the row, so the user can correct the number and try
// again.
bool TFLaege::btnGemClick()
{
    TValidator validator;
    TTelefonNumre numre;
    numre.Laege = edTelefon->text();
    QString fejl;
    // CheckTelefonNumre returns true when it has found an error, and fejl then holds the text to
    // show.
    if (validator.CheckTelefonNumre(numre, fejl)) {
        Dialogs().error(fejl);
        return false;
    }
    const QString telefon = TFormatTelefonnummer::StripFormatting(edTelefon->text());
    // The length is measured without formatting: eight characters pass and nine are refused.
    if (telefon.size() > laegeTelefonLaengde) {
        Dialogs().error(
            QStringLiteral("Lægens telefonnummer må højst have %1 tegn.").arg(laegeTelefonLaengde));
        return false;
    }
    edTelefon->setText(telefon);
    // An edit state may no longer be in force, for example after an earlier post, and the fields
    // below can be set only in one.
    if (!laegeEditing(dsLaege))
        dsLaege.edit();
    dsLaege.setFieldValue(QStringLiteral("PERSONID"), personId);
    dsLaege.setFieldValue(QStringLiteral("TELEFON"), telefon);
    db::TransactionGuard guard(DM().pFIBTransactionWrite);
    dsLaege.post();
    guard.commit();
    return true;
}

// Drops the unposted row first and then rolls back the data module's write transaction if one is
// open. Both steps are conditional, so it can be called when nothing has been changed.
void TFLaege::btnAnnulerClick()
{
    if (laegeEditing(dsLaege))
        dsLaege.cancel();
    if (DM().pFIBTransactionWrite.active())
        DM().pFIBTransactionWrite.rollback();
}

TfrmVaelgBetaler::TfrmVaelgBetaler(QWidget *Owner, const QList<QPair<QString, int>> &Payers)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmVaelgBetaler"));
    setWindowTitle(QStringLiteral("Vælg betaler"));
    cbBetalere = new QComboBox(this);
    cbBetalere->setObjectName(QStringLiteral("cbBetalere"));
    for (const auto &[navn, id] : Payers)
        cbBetalere->addItem(navn, id);
    if (cbBetalere->count() > 0)
        cbBetalere->setCurrentIndex(0);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Vælg den betaler der skal vises i betaler vinduet"), this));
    layout->addWidget(cbBetalere);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
}

// The id stored with the selected name, or 0 when the list of payers is empty, because an invalid
// QVariant converts to 0.
int TfrmVaelgBetaler::ValgtBetalerId() const
{
    return cbBetalere->currentData().toInt();
}

TfrLaegeTab::TfrLaegeTab(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , dsLaege(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
{
    setObjectName(QStringLiteral("frLaege"));
    dsLaege.setObjectName(QStringLiteral("dsLaege"));
    const QString sql = QStringLiteral(
        "SELECT L.* FROM TPERSON P INNER JOIN TLAEGEINFO L ON L.ID = P.LAEGEID WHERE P.ID = "
        ":ELEVID");
    dsLaege.setSelectSQL(sql);
    dsLaege.setRefreshSQL(sql);
    // Formats the phone for display in a calculated field, so TELEFON itself keeps the value as
    // stored.
    dsLaege.addCalculatedField(QStringLiteral("calcTelefon"), [](const db::DataSet::Record &R) {
        return QVariant(TFormatTelefonnummer::FormatNumber(
            R.fieldByName(QStringLiteral("TELEFON")).asString()));
    });
    edBetegnelse = laegeEdit(this, "edBetegnelse", true);
    edAdresse = laegeEdit(this, "edAdresse", true);
    edPostnr = laegeEdit(this, "edPostnr", true);
    edBy = laegeEdit(this, "edBy", true);
    edTelefon = laegeEdit(this, "edTelefon", true);
    edHjemmeside = laegeEdit(this, "edHjemmeside", true);
    btnTilfoejRediger = new QPushButton(QStringLiteral("Tilføj/Rediger"), this);
    btnTilfoejRediger->setObjectName(QStringLiteral("btnTilfoejRediger"));
    btnTilfoejRediger->hide();
    connect(btnTilfoejRediger, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTilfoejRedigerClick(); }); });
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Betegnelse"), edBetegnelse);
    form->addRow(QStringLiteral("Adresse"), edAdresse);
    form->addRow(QStringLiteral("Postnr."), edPostnr);
    form->addRow(QStringLiteral("By"), edBy);
    form->addRow(QStringLiteral("Telefon"), edTelefon);
    form->addRow(QStringLiteral("Hjemmeside"), edHjemmeside);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTilfoejRediger);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
}

// Reopens the data set for the person and fills the edits, with the phone taken from the
// calculated field. It also serves to reload the same person after an edit.
void TfrLaegeTab::LoadPerson(int PersonId_)
{
    PersonId = PersonId_;
    dsLaege.close();
    dsLaege.setParam(QStringLiteral("ELEVID"), PersonId);
    dsLaege.open();
    showLaege(dsLaege, {edBetegnelse, edAdresse, edPostnr, edBy, edTelefon, edHjemmeside},
              QStringLiteral("calcTelefon"));
    // A doctor row can be edited here when MANUELINDTASTET is 1; for other rows the button is
    // hidden. The test for an empty data set comes first, so the column is not read without a row.
    btnTilfoejRediger->setVisible(
        dsLaege.isEmpty() ||
        dsLaege.fieldByName(QStringLiteral("MANUELINDTASTET")).asInteger() == 1);
}

// A new dialog is made for each click, so nothing typed in a cancelled one is carried over.
// Reloading is needed just after a save.
void TfrLaegeTab::btnTilfoejRedigerClick()
{
    TFLaege laege(nullptr);
    laege.Open(PersonId);
    if (shell::runModal(laege) == QDialog::Accepted)
        LoadPerson(PersonId);
}
