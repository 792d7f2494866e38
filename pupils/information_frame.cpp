/*
 * Edits one pupil's information as a single dataset row shown in combo boxes and line edits.
 * LoadPerson fills the look-ups, opens the row and calls showRow, which copies the fields to the
 * controls; user changes travel back through fieldChanged and stay in the dataset until they are
 * saved or cancelled. Saving posts the row in the frame's own write transaction and reads it
 * again. The showing flag and the signal blockers keep programmatic changes from being taken for
 * edits, and arrange sets what is visible and enabled from the current values.
 */
#include "pupils/information_frame.h"

#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int uniLoginMaxLength = 25;

QComboBox *combo(QWidget *Parent, const char *Name)
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(QLatin1String(Name));
    return box;
}

// The look-up's rows as items whose data is the id, after an empty item for none.
void fill(QComboBox *Box, const db::DataSet &Lookup, const QString &TextField)
{
    // Clearing and refilling moves the current index. LoadPerson refills the boxes while the
    // previous pupil's row may still be open, so an unblocked signal would reach fieldChanged and
    // write an empty value into that row.
    const QSignalBlocker block(Box);
    Box->clear();
    Box->addItem(QString(), QVariant());
    const int id = Lookup.fieldIndex(QStringLiteral("ID"));
    const int text = Lookup.fieldIndex(TextField);
    for (int row = 0; row < Lookup.recordCount(); ++row)
        Box->addItem(Lookup.value(row, text).toString(), Lookup.value(row, id));
}

// Null selects the empty item at index 0. An id such as 999 that findData does not find gives -1,
// so an item reading "999" is appended and selected. It stays until the next fill clears the box,
// and selecting the same id again finds it instead of adding another. Signals are blocked because
// showing a value is not an edit.
void select(QComboBox *Box, const QVariant &Id)
{
    const QSignalBlocker block(Box);
    int index = 0;
    if (!db::isNullVariant(Id)) {
        index = Box->findData(Id.toInt());
        if (index < 0) {
            // A code the look-up does not know is still shown.
            Box->addItem(Id.toString(), Id.toInt());
            index = Box->count() - 1;
        }
    }
    Box->setCurrentIndex(index);
}

void openWhenClosed(db::DataSet &DataSet)
{
    // Look-ups that are already open keep the rows they have; changing pupil does not read them
    // again.
    if (!DataSet.active())
        DataSet.open();
}

} // namespace

TfrInformation::TfrInformation(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , trWrite(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsInformation(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
    , dsOrganisation(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
{
    setObjectName(QStringLiteral("frInformation"));
    dsInformation.setObjectName(QStringLiteral("dsInformation"));
    // Reading uses the shared read transaction, while posting goes through the frame's own, so
    // saving here commits nothing of another frame's work.
    dsInformation.setUpdateTransaction(&trWrite);
    // The left joins keep the pupil's row even without a base-class line on the working date or
    // without extra information; those columns are then null. An empty TIL_DATO counts as
    // open-ended. Overlapping base-class lines would give several rows for the same pupil, which
    // LoadPerson allows for when it collects CPR numbers. The aliases PID and ETHID match
    // parameter names in the update statement below, so rename them together.
    dsInformation.setSelectSQL(QStringLiteral(
        "SELECT P.ID AS PID, P.DIABETES, P.LANDEKOD, P.OPRINDELSESLAND_KODE, P.MODERSMAAL_KODE, "
        "P.KOMKOD, P.BETALINGSKOMKOD, P.KOMKOD_SEP_5, P.HJEMMETSSPROG, P.CPR_AUTOUPDATE, "
        "ETH.ID AS ETHID, ETH.ELEVNUMMER, ETH.ELEVTYPE, ETH.ELEVSUBTYPE, ETH.SPECIAL_TIMER, "
        "ETH.SPECIAL_TIMER_PLACERING, K.NAVN AS SEPTEMBER_KOMMUNE, "
        "(SELECT SEPT_ADR.KOM_NAVN FROM HENT_5SEPT_ADRESSE(:PID, :ASKOLEAAR) SEPT_ADR) AS "
        "SEPT5_KOM_IFT_WORKDATE, EO.SKEMA_A_ORGANISATION_ID, EO.SKEMA_A_ORGANISATION_TEKST, "
        "EO.UNI_LOGIN, EO.UNI_LOGIN_IS_FIXED, COALESCE(EO.KOSTELEV, 0) AS KOSTELEV, P.CPRNR "
        "FROM TPERSON P "
        "LEFT JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND ETH.FRA_DATO <= :WORKDATE AND "
        "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) AND EXISTS (SELECT 1 FROM THOLD H "
        "WHERE H.ID = ETH.HOLDID AND H.STAMKLASSE = 1) "
        "LEFT JOIN TKOMMUNE K ON K.ID = P.KOMKOD_SEP_5 "
        "LEFT JOIN TELEVOPLYSNINGER EO ON EO.ELEVID = P.ID WHERE P.ID = :PID"));
    // The procedure receives the whole row, including columns that have no control on this tab,
    // such as DIABETES, BETALINGSKOMKOD and SPECIAL_TIMER. They have to stay in the select above
    // for their present values to be at hand when the row is posted.
    dsInformation.setUpdateSQL(QStringLiteral(
        "EXECUTE PROCEDURE SP_UPDATE_ELEVINFORMATIONER(:WORKDATE, :PID, :ETHID, :DIABETES, "
        ":LANDEKOD, :OPRINDELSESLAND_KODE, :MODERSMAAL_KODE, :KOMKOD, :BETALINGSKOMKOD, "
        ":KOMKOD_SEP_5, :HJEMMETSSPROG, :ELEVNUMMER, :ELEVTYPE, :ELEVSUBTYPE, :SPECIAL_TIMER, "
        ":SPECIAL_TIMER_PLACERING, :SKEMA_A_ORGANISATION_ID, :SKEMA_A_ORGANISATION_TEKST, "
        ":UNI_LOGIN, :UNI_LOGIN_IS_FIXED, :KOSTELEV)"));
    // These two fields get the raw text of their line edits, so clearing a box delivers an empty
    // string. ELEVNUMMER differs: its handler turns empty text into null itself.
    dsInformation.setEmptyAsNull(QStringLiteral("UNI_LOGIN"));
    dsInformation.setEmptyAsNull(QStringLiteral("SKEMA_A_ORGANISATION_TEKST"));
    dsOrganisation.setObjectName(QStringLiteral("dsOrganisation"));
    dsOrganisation.setSelectSQL(QStringLiteral(
        "SELECT ID, KORT_BETEGNELSE, LANG_BETEGNELSE FROM SKEMA_A_ORGANISATION ORDER BY ID"));

    pnlElevnummer = new QWidget(this);
    pnlElevnummer->setObjectName(QStringLiteral("pnlElevnummer"));
    edElevnummer = new QLineEdit(pnlElevnummer);
    edElevnummer->setObjectName(QStringLiteral("edElevnummer"));
    // At most 999999 can be typed, which fits easily in an int, so the conversion in the
    // textEdited handler cannot overflow.
    edElevnummer->setValidator(new QIntValidator(0, 999999, edElevnummer));
    auto *elevnummer = new QFormLayout(pnlElevnummer);
    elevnummer->setContentsMargins(0, 0, 0, 0);
    elevnummer->addRow(new QLabel(QStringLiteral("Elevnummer"), pnlElevnummer), edElevnummer);

    cbLandekod = combo(this, "cbLandekod");
    cbOprindelsesland = combo(this, "cbOprindelsesland");
    cbModersmaal = combo(this, "cbModersmaal");
    cbHjemmetsSprog = combo(this, "cbHjemmetsSprog");
    lblHjemmetsSprog = new QLabel(QStringLiteral("Hjemmes Sprog"), this);
    cbKomkod = combo(this, "cbKomkod");
    cbKomkodSep5 = combo(this, "cbKomkodSep5");
    edSept5KomIftSkoleaar = new QLineEdit(this);
    edSept5KomIftSkoleaar->setObjectName(QStringLiteral("edSept5KomIftSkoleaar"));
    // The value is worked out by HENT_5SEPT_ADRESSE in the select and is not among the update's
    // parameters, so it is for display only.
    edSept5KomIftSkoleaar->setReadOnly(true);
    cbOrganisation = combo(this, "cbOrganisation");
    lblOrganisationTekst = new QLabel(QStringLiteral("Tekst"), this);
    edOrganisationTekst = new QLineEdit(this);
    edOrganisationTekst->setObjectName(QStringLiteral("edOrganisationTekst"));
    edOrganisationTekst->setMaxLength(100);
    cbKostelev = new QCheckBox(QStringLiteral("Kostelev"), this);
    cbKostelev->setObjectName(QStringLiteral("cbKostelev"));
    edUniLogin = new QLineEdit(this);
    edUniLogin->setObjectName(QStringLiteral("edUniLogin"));
    edUniLogin->setMaxLength(uniLoginMaxLength);

    actGem = new QAction(QStringLiteral("&Gem"), this);
    actGem->setObjectName(QStringLiteral("actGem"));
    actAnnuller = new QAction(QStringLiteral("Fortryd"), this);
    actAnnuller->setObjectName(QStringLiteral("actAnnuller"));
    // Both actions run inside showErrorsOf, so an error raised while saving or cancelling is
    // handled there instead of escaping into Qt's signal delivery.
    connect(actGem, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actGemExecute(); }); });
    connect(actAnnuller, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actAnnullerExecute(); }); });
    btnGem = ButtonForAction(actGem, this, "btnGem");
    btnFortryd = ButtonForAction(actAnnuller, this, "btnFortryd");

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Statsborgerskab"), this), cbLandekod);
    form->addRow(new QLabel(QStringLiteral("Fødeland"), this), cbOprindelsesland);
    form->addRow(new QLabel(QStringLiteral("Modersmål"), this), cbModersmaal);
    form->addRow(lblHjemmetsSprog, cbHjemmetsSprog);
    form->addRow(new QLabel(QStringLiteral("Bopælskommune"), this), cbKomkod);
    form->addRow(new QLabel(QStringLiteral("Nuv. 5. sept. kommune"), this), cbKomkodSep5);
    form->addRow(new QLabel(QStringLiteral("5. sept. kommune ift. skoleåret"), this),
                 edSept5KomIftSkoleaar);
    form->addRow(new QLabel(QStringLiteral("Organisation (999-børn)"), this), cbOrganisation);
    form->addRow(lblOrganisationTekst, edOrganisationTekst);
    form->addRow(QString(), cbKostelev);
    form->addRow(new QLabel(QStringLiteral("UNI-Login"), this), edUniLogin);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlElevnummer);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // The item's data, not its text, is written to the field, and the empty first item carries an
    // invalid variant, which clears it. currentIndexChanged also fires when code changes the
    // index, which is why fill and select block signals. The line edits use textEdited, which only
    // the user's typing emits, so setText in showRow does not come back as a change.
    const auto comboField = [this](QComboBox *box, const char *field) {
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, field] { fieldChanged(QLatin1String(field), box->currentData()); });
    };
    comboField(cbLandekod, "LANDEKOD");
    comboField(cbOprindelsesland, "OPRINDELSESLAND_KODE");
    comboField(cbModersmaal, "MODERSMAAL_KODE");
    comboField(cbHjemmetsSprog, "HJEMMETSSPROG");
    comboField(cbKomkod, "KOMKOD");
    comboField(cbKomkodSep5, "KOMKOD_SEP_5");
    comboField(cbOrganisation, "SKEMA_A_ORGANISATION_ID");
    connect(edElevnummer, &QLineEdit::textEdited, this, [this](const QString &text) {
        // An emptied box means no number, which must stay distinct from pupil number 0.
        fieldChanged(QStringLiteral("ELEVNUMMER"),
                     text.isEmpty() ? QVariant() : QVariant(text.toInt()));
    });
    connect(edOrganisationTekst, &QLineEdit::textEdited, this, [this](const QString &text) {
        fieldChanged(QStringLiteral("SKEMA_A_ORGANISATION_TEKST"), text);
    });
    connect(edUniLogin, &QLineEdit::textEdited, this,
            [this](const QString &text) { fieldChanged(QStringLiteral("UNI_LOGIN"), text); });
    connect(cbKostelev, &QCheckBox::toggled, this,
            [this](bool On) { fieldChanged(QStringLiteral("KOSTELEV"), On ? 1 : 0); });
    setChanged(false);
}

TfrInformation::~TfrInformation()
{
    // A write transaction still open when the frame goes away is undone, never committed.
    if (trWrite.active())
        trWrite.rollback();
}

// Gives an invalid variant when the dataset is closed or has no row. Callers rely on this: toInt
// then yields 0 and toString an empty text, so showRow and arrange also work for a pupil without a
// row.
QVariant TfrInformation::current(const char *Field) const
{
    if (!dsInformation.active() || dsInformation.isEmpty())
        return {};
    return dsInformation.fieldByName(QLatin1String(Field)).variant();
}

void TfrInformation::fillLookups()
{
    TDM &dm = DM();
    for (db::DataSet *ds :
         {&dm.dsluLande, &dm.dsluSprog, &dm.dsluKommuner, &dm.memElevType, &dsOrganisation})
        openWhenClosed(*ds);
    fill(cbLandekod, dm.dsluLande, QStringLiteral("NAVN"));
    fill(cbOprindelsesland, dm.dsluLande, QStringLiteral("NAVN"));
    fill(cbModersmaal, dm.dsluSprog, QStringLiteral("NAVN"));
    fill(cbHjemmetsSprog, dm.dsluSprog, QStringLiteral("NAVN"));
    fill(cbKomkod, dm.dsluKommuner, QStringLiteral("NAVN"));
    fill(cbKomkodSep5, dm.dsluKommuner, QStringLiteral("NAVN"));
    {
        // Filled by hand because the item text joins two columns as "short - long", which fill
        // cannot do. Columns are taken by position, so the order ID, KORT_BETEGNELSE,
        // LANG_BETEGNELSE in the select must be kept. The blocker serves the same purpose as in
        // fill.
        const QSignalBlocker block(cbOrganisation);
        cbOrganisation->clear();
        cbOrganisation->addItem(QString(), QVariant());
        for (int row = 0; row < dsOrganisation.recordCount(); ++row)
            cbOrganisation->addItem(
                QStringLiteral("%1 - %2").arg(dsOrganisation.value(row, 1).toString(),
                                              dsOrganisation.value(row, 2).toString()),
                dsOrganisation.value(row, 0));
    }
}

void TfrInformation::LoadPerson(int PersonId)
{
    SetPersonId(PersonId);
    setChanged(false);
    fillLookups();
    // The dataset is closed before its parameters change and opened afterwards, so the row belongs
    // to this pupil, working date and school year.
    dsInformation.close();
    dsInformation.setParam(QStringLiteral("PID"), PersonId);
    dsInformation.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsInformation.setParam(QStringLiteral("ASKOLEAAR"), Bruger().Skoleaar);
    dsInformation.open();
    // The join can return the pupil on several rows, so each CPR number is collected once, and
    // empty ones are left out of the log record.
    QStringList cprs;
    for (int row = 0; row < dsInformation.recordCount(); ++row) {
        const QString cpr =
            dsInformation.value(row, dsInformation.fieldIndex(QStringLiteral("CPRNR"))).toString();
        if (!cpr.isEmpty() && !cprs.contains(cpr))
            cprs << cpr;
    }
    SendTabViewedLog(cprs, {Bruger().GetAktuelSkoleKode()}, nullptr, QStringLiteral("CPR"),
                     QString());
    // The municipality as stored, with null read as 0. It must be set before showRow, because
    // arrange passes it on, and actGemExecute later compares against it to see whether the user
    // changed the value.
    Sep5AtLoad = current("KOMKOD_SEP_5").toInt();
    showRow();
}

// Gathers the country, the school, the host window and the row's current values into one input,
// lets InformationState decide, and only applies the answer. New conditions belong in that rule
// rather than in the setters below. With no school selected, the private school and own database
// conditions count as false.
void TfrInformation::arrange()
{
    TSkole *skole = Bruger().Skole.get();
    TInformationInput input;
    input.Greenland = CountrySettings().IsGreenland();
    input.PrivateSchool = skole && skole->IsPrivateSchool();
    input.HostedByWaitingList = HostedByWaitingList;
    input.HarEgenDatabase = skole && skole->HarEgenDatabase();
    input.CprAutoUpdate = current("CPR_AUTOUPDATE").toInt() == 1;
    input.Komkod = current("KOMKOD");
    input.Sep5AtLoad = Sep5AtLoad;
    input.KomkodSep5 = current("KOMKOD_SEP_5");
    input.Organisation = current("SKEMA_A_ORGANISATION_ID");
    input.UniLoginIsFixed = current("UNI_LOGIN_IS_FIXED").toInt() == 1;
    const TInformationState s = InformationState(input);
    lblHjemmetsSprog->setVisible(s.HjemmetsSprogVisible);
    cbHjemmetsSprog->setVisible(s.HjemmetsSprogVisible);
    pnlElevnummer->setVisible(s.ElevnummerVisible);
    cbKostelev->setVisible(s.KostelevVisible);
    edUniLogin->setEnabled(s.UniLoginEnabled);
    cbKomkodSep5->setEnabled(s.Sep5Enabled);
    cbOrganisation->setEnabled(s.OrganisationEnabled);
    lblOrganisationTekst->setVisible(s.OrganisationTekstVisible);
    edOrganisationTekst->setVisible(s.OrganisationTekstVisible);
    cbKomkod->setEnabled(s.BopaelskommuneEnabled);
    cbLandekod->setEnabled(s.LandeEnabled);
    cbOprindelsesland->setEnabled(s.LandeEnabled);
}

void TfrInformation::showRow()
{
    showing = true;
    // Resets the flag on every way out, including an exception. If it stayed true, fieldChanged
    // would ignore all later input and the user's changes would be lost without notice.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{showing};
    const QVariant elevnummer = current("ELEVNUMMER");
    edElevnummer->setText(db::isNullVariant(elevnummer) ? QString() : elevnummer.toString());
    select(cbLandekod, current("LANDEKOD"));
    select(cbOprindelsesland, current("OPRINDELSESLAND_KODE"));
    select(cbModersmaal, current("MODERSMAAL_KODE"));
    select(cbHjemmetsSprog, current("HJEMMETSSPROG"));
    select(cbKomkod, current("KOMKOD"));
    select(cbKomkodSep5, current("KOMKOD_SEP_5"));
    select(cbOrganisation, current("SKEMA_A_ORGANISATION_ID"));
    edSept5KomIftSkoleaar->setText(current("SEPT5_KOM_IFT_WORKDATE").toString());
    edOrganisationTekst->setText(current("SKEMA_A_ORGANISATION_TEKST").toString());
    {
        // toggled is emitted for programmatic changes as well, unlike textEdited.
        const QSignalBlocker block(cbKostelev);
        cbKostelev->setChecked(current("KOSTELEV").toInt() == 1);
    }
    edUniLogin->setText(current("UNI_LOGIN").toString());
    arrange();
}

// Keeps the frame's flag, the two actions and the base frame's pending state in step; change them
// only through here.
void TfrInformation::setChanged(bool On)
{
    Changed = On;
    actGem->setEnabled(On);
    actAnnuller->setEnabled(On);
    SetPendingEdits(On);
}

void TfrInformation::fieldChanged(const QString &Field, const QVariant &Value)
{
    // Input is dropped while showRow fills the controls, and when there is no row to hold it.
    if (showing || !dsInformation.active() || dsInformation.isEmpty())
        return;
    // Only the first change after a load, save or cancel finds the dataset browsing. It opens the
    // row for editing and enables the save and cancel actions; later changes just set their field.
    if (dsInformation.state() == db::DataSet::State::Browse) {
        Sep5AtEdit = current("KOMKOD_SEP_5").toInt();
        dsInformation.edit();
        setChanged(true);
    }
    dsInformation.setFieldValue(Field, Value);
    // These two values are inputs to InformationState, so the controls that depend on them must
    // follow at once, before anything is saved.
    if (Field == u"KOMKOD_SEP_5" || Field == u"SKEMA_A_ORGANISATION_ID")
        arrange();
}

// Returns true when the row was saved or there was nothing to save, and false when the save was
// refused. After a refusal the row is still being edited and the changes stay pending, so the user
// can correct them and try again.
bool TfrInformation::actGemExecute()
{
    if (!dsInformation.active() || dsInformation.state() == db::DataSet::State::Browse) {
        setChanged(false);
        return true;
    }
    bool checkReferral = true;
    // The comparison is with the value from the last load or save, not with the previous
    // selection, so choosing another municipality and then going back leaves the same value to
    // compare.
    if (CountrySettings().IsDenmark() && Sep5Aendret(current("KOMKOD_SEP_5"), Sep5AtLoad)) {
        const bool yes = Dialogs().askYesNo(
            QStringLiteral("Du er ved at ændre elevens 5. september kommune.\r5. september "
                           "kommunen kan ikke ændres igen.\r\rVil du ændre elevens 5. september "
                           "kommune? "),
            QStringLiteral("Bekræft"));
        if (!yes) {
            dsInformation.setFieldValue(QStringLiteral("KOMKOD_SEP_5"), QVariant());
            checkReferral = false;
        }
    }
    // Checked before the transaction starts, so a refusal writes nothing.
    if (checkReferral && CountrySettings().IsDenmark() &&
        ManglerHenvisningsaarsag(current("ELEVTYPE"), current("ELEVSUBTYPE"))) {
        Dialogs().information(QStringLiteral("Vælg en henvisningsårsag.\rAlle specialelever skal "
                                             "have en henvisningsårsag."),
                              QStringLiteral("Vælg henvisningsårsag"));
        return false;
    }
    {
        // The commit is reached only if post succeeds. If post throws, the lines after this block
        // are skipped too, so the changes remain marked as pending.
        db::TransactionGuard guard(trWrite);
        dsInformation.post();
        guard.commit();
    }
    setChanged(false);
    // Reads back what the procedure stored. The baseline must move before showRow: if 0 was loaded
    // and 101 saved, the next comparison has to start from 101.
    dsInformation.reopen();
    Sep5AtLoad = current("KOMKOD_SEP_5").toInt();
    showRow();
    return true;
}

void TfrInformation::actAnnullerExecute()
{
    // The edits are dropped first, so that showRow copies the restored values into the controls.
    // Nothing is read from the database, so the baseline from the last load still holds.
    dsInformation.cancel();
    setChanged(false);
    showRow();
}
