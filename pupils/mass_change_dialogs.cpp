/*
 * Three dialogs that apply one choice to a group of pupils. The first builds its tabs from a
 * constant table and, on OK, writes the ticked markings itself, pupil by pupil, in one write
 * transaction. The other two write nothing: they validate what was entered, keep it in members or
 * widgets, and close with accept so that the result can be read afterwards. All three override
 * setVisible to run FormShow once, just before they first appear, so whatever FormShow reads must
 * be in place by then.
 */
#include "pupils/mass_change_dialogs.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter_data.h"
#include "pupils/pupil_commands_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// One marking that can be mass-changed: where its row stands in the dialog and which database
// column it writes. The constructor turns each entry into a TMarkering.
struct MarkeringDef
{
    // Tab caption and also the lookup key for the tab, so entries meant for the same tab must
    // match exactly, trailing spaces included.
    const char *Side;
    const char *Gruppe; // empty: no group box
    // Caption of the checkbox that decides whether the column is written at all; the new value
    // comes from the control beside it.
    const char *Aktiv;
    const char *Vaerdi; // null: a text edit
    // Also used as the suffix of the widgets' object names and as the key in Markering(), so it
    // must be unique in the table.
    const char *Kolonne;
};

// Tabs, group boxes and rows appear in the order of their first entry here. Group names are looked
// up without regard to the tab, so a group name reused under another Side would put its rows in
// the box on the earlier tab.
const MarkeringDef markeringDefs[] = {
    {"Brobygning  ", "", "Tysk 7.", "Eleven har modtaget undervisning i tysk på 7ende klassetrin",
     "TYSK7"},
    {"Brobygning  ", "", "Fransk 7.",
     "Eleven har modtaget undervisning i fransk på 7ende klassetrin", "FRANSK7"},
    {"Brobygning  ", "", "Brobygning", "Vedlagt bilag ang. brobygnings- og praktikforløb",
     "BROBYGNING_VEDLAGT"},
    {"Obligatorisk proj. opg., 9. kl. trin", "Obligatorisk projektopgave, 9. klassetrin",
     "Karakter påføres prøvebevis", "Sæt/fjern markering", "OBL_OPG_9_KAR_AFGANGSBEVIS"},
    {"Obligatorisk proj. opg., 9. kl. trin", "Obligatorisk projektopgave, 9. klassetrin",
     "Udtalelse vedlægges prøvebevis", "Sæt/fjern markering", "OBL_OPG_9_UDTALELSE_VEDLAGT"},
    {"Fri selvvalgt opg., 9. kl. trin", "Fri selvvalgt opgave, 9. klassetrin", "Karakter ønskes",
     "Sæt/fjern markering", "FRI_OPG_9_KAR_ONSKES"},
    {"Fri selvvalgt opg., 9. kl. trin", "Fri selvvalgt opgave, 9. klassetrin", "Udtalelse ønskes",
     "Sæt/fjern markering", "FRI_OPG_9_UDTALELSE_ONSKES"},
    {"Fri selvvalgt opg., 9. kl. trin", "Fri selvvalgt opgave, 9. klassetrin",
     "Karakter skal påføres afgangsbeviset", "Sæt/fjern markering", "FRI_OPG_9_KAR_AFGANGSBEVIS"},
    {"Fri selvvalgt opg., 9. kl. trin", "Fri selvvalgt opgave, 9. klassetrin",
     "Udtalelse vedlægges afgangsbeviset", "Sæt/fjern markering", "FRI_OPG_9_UDTALELSE_VEDLAGT"},
    {"Obligatorisk selvvalgt opg., 10. kl. trin", "Obligatorisk selvvalgt opgave, 10. klassetrin",
     "Karakter ønskes", "Sæt/fjern markering", "OBL_OPG_10_KAR_ONSKES"},
    {"Obligatorisk selvvalgt opg., 10. kl. trin", "Obligatorisk selvvalgt opgave, 10. klassetrin",
     "Karakter påføres ", "Sæt/fjern markering", "OBL_OPG_10_KAR_AFGANGSBEVIS"},
    {"Obligatorisk selvvalgt opg., 10. kl. trin", "Obligatorisk selvvalgt opgave, 10. klassetrin",
     "Udtalelse vedlægges", "Sæt/fjern markering", "OBL_OPG_10_UDTALELSE_VEDLAGT"},
    {"1.-7.", "", "Fag på 1.-7. klasse", nullptr, "FAG_PAA_1_TIL_7_KLASSE"},
};

// The returned layout has no parent until the calling constructor adds it to its own layout. The
// leading stretch pushes the buttons to the right, and index 0 stays free for a button at the far
// left.
QHBoxLayout *masseOkCancelRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmElevMasseaendring::TfrmElevMasseaendring(QWidget *Owner, const QStringList &PupilIds,
                                             db::Database &Database)
    : TBaseForm(Owner)
    , pupilIds(PupilIds)
    , karakterData(std::make_unique<TKarakterData>(Database))
    , dsBemaerkning(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmElevMasseaendring"));
    setWindowTitle(QStringLiteral("Masseændring"));
    lblForklaring = new QLabel(this);
    lblForklaring->setObjectName(QStringLiteral("lblForklaring"));
    lblForklaring->setWordWrap(true);
    pcMarkeringer = new QTabWidget(this);
    pcMarkeringer->setObjectName(QStringLiteral("pcMarkeringer"));

    // Tabs and group boxes already built, by caption. They are needed only while the table is
    // walked, since the widgets belong to their Qt parents.
    QHash<QString, QGridLayout *> sider;
    QHash<QString, QGridLayout *> grupper;
    for (const MarkeringDef &def : markeringDefs) {
        const QString sideNavn = QString::fromUtf8(def.Side);
        QGridLayout *grid = sider.value(sideNavn);
        QWidget *side = nullptr;
        if (!grid) {
            side = new QWidget(pcMarkeringer);
            auto *outer = new QVBoxLayout(side);
            grid = new QGridLayout;
            outer->addLayout(grid);
            outer->addStretch();
            sider.insert(sideNavn, grid);
            pcMarkeringer->addTab(side, sideNavn);
        } else {
            // The grid is nested in the page's outer layout, and parentWidget() climbs through
            // that to the page itself.
            side = grid->parentWidget();
        }
        QGridLayout *target = grid;
        const QString gruppeNavn = QString::fromUtf8(def.Gruppe);
        if (!gruppeNavn.isEmpty()) {
            target = grupper.value(gruppeNavn);
            if (!target) {
                auto *box = new QGroupBox(gruppeNavn, side);
                target = new QGridLayout(box);
                // Appended below what the tab's grid already holds, spanning both the checkbox and
                // the value column.
                grid->addWidget(box, grid->rowCount(), 0, 1, 2);
                grupper.insert(gruppeNavn, target);
            }
        }
        TMarkering m;
        m.Kolonne = QLatin1String(def.Kolonne);
        m.Side = side;
        m.Aktiv = new QCheckBox(QString::fromUtf8(def.Aktiv), side);
        m.Aktiv->setObjectName(QStringLiteral("cbAktiv") + m.Kolonne);
        // Read once, before either widget is added: adding the checkbox makes rowCount() grow, so
        // a second call would put the value control one row lower.
        const int row = target->rowCount();
        target->addWidget(m.Aktiv, row, 0);
        if (def.Vaerdi) {
            m.Vaerdi = new QCheckBox(QString::fromUtf8(def.Vaerdi), side);
            m.Vaerdi->setObjectName(QStringLiteral("cbVaerdi") + m.Kolonne);
            // Preset to checked, so ticking Aktiv alone sets the marking; the user must untick
            // this box to have the marking removed. It stays disabled until Aktiv is ticked.
            m.Vaerdi->setChecked(true);
            m.Vaerdi->setEnabled(false);
            target->addWidget(m.Vaerdi, row, 1);
        } else {
            m.Tekst = new QLineEdit(side);
            m.Tekst->setObjectName(QStringLiteral("ed") + m.Kolonne);
            m.Tekst->setEnabled(false);
            target->addWidget(m.Tekst, row, 1);
        }
        connect(m.Aktiv, &QCheckBox::toggled, this, [this] { ValidateEnabled(); });
        Markeringer << m;
    }
    // The two language rows are built like the others and then hidden, depending on the user's
    // school year. btnOKClick skips hidden rows, so their columns stay untouched.
    if (!TyskFransk7Synlig(Bruger().Skoleaar)) {
        for (const TMarkering &m : std::as_const(Markeringer))
            if (m.Kolonne == u"TYSK7" || m.Kolonne == u"FRANSK7") {
                m.Aktiv->hide();
                // Used without a null check, which holds because both entries have a value caption
                // in markeringDefs and therefore a checkbox.
                m.Vaerdi->hide();
            }
    }

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblForklaring);
    layout->addWidget(pcMarkeringer, 1);
    layout->addLayout(masseOkCancelRow(btnOK, btnAnnuller));
}

// Defined here, where TKarakterData and db::DataSet are complete types, as deleting the objects
// the members own requires.
TfrmElevMasseaendring::~TfrmElevMasseaendring() = default;

// Both show() and exec() end up here. The flag is set before FormShow runs, so hiding and showing
// the dialog again keeps what the user has ticked.
void TfrmElevMasseaendring::setVisible(bool visible)
{
    if (visible && !shown) {
        shown = true;
        FormShow();
    }
    TBaseForm::setVisible(visible);
}

// Replaces two captions from the table and sets the explanation, as the wording differs for
// Greenland. The rows are found by column name, because the captions are what changes.
void TfrmElevMasseaendring::FormShow()
{
    const TMasseaendringTekster tekster = MasseaendringTekster(CountrySettings().IsGreenland());
    for (const TMarkering &m : std::as_const(Markeringer)) {
        if (m.Kolonne == u"OBL_OPG_9_KAR_AFGANGSBEVIS")
            m.Aktiv->setText(tekster.KarakterPaafoeres);
        else if (m.Kolonne == u"OBL_OPG_9_UDTALELSE_VEDLAGT")
            m.Aktiv->setText(tekster.UdtalelseVedlaegges);
    }
    lblForklaring->setText(tekster.Forklaring);
    pcMarkeringer->setCurrentIndex(0);
}

// The pointer refers into Markeringer, which is filled only in the constructor, so it stays valid
// as long as the dialog does. An unknown column gives null.
const TfrmElevMasseaendring::TMarkering *
TfrmElevMasseaendring::Markering(const QString &Kolonne) const
{
    for (const TMarkering &m : Markeringer)
        if (m.Kolonne == Kolonne)
            return &m;
    return nullptr;
}

// Lets each value control on the current tab follow its Aktiv box. Rows on other tabs keep their
// state, which suits a click, since the user can only click on the tab in front.
void TfrmElevMasseaendring::ValidateEnabled()
{
    QWidget *aktiv = pcMarkeringer->currentWidget();
    for (const TMarkering &m : std::as_const(Markeringer)) {
        if (m.Side != aktiv)
            continue;
        // The cast gives both branches a common type; a row has either a checkbox or a text edit,
        // never both.
        QWidget *vaerdi = m.Vaerdi ? static_cast<QWidget *>(m.Vaerdi) : m.Tekst;
        vaerdi->setEnabled(m.Aktiv->isChecked());
    }
}

// Writes the ticked columns for each pupil. An exception leaves before both commit and accept, so
// the dialog stays open while showErrorsOf, wrapped around the click, reports the error.
void TfrmElevMasseaendring::btnOKClick()
{
    // One transaction spans the whole list, and the commit comes only after the last pupil has
    // been posted.
    db::TransactionGuard guard(karakterData->WriteTransaction());
    for (const QString &id : std::as_const(pupilIds)) {
        karakterData->OpenBemaerkninger(*dsBemaerkning, id.toInt());
        // The view has a row for every pupil; a person who is no pupil has no markings.
        if (dsBemaerkning->isEmpty())
            continue;
        dsBemaerkning->edit();
        for (const TMarkering &m : std::as_const(Markeringer)) {
            // Tests isHidden() rather than isVisible(): a box on a tab that is not in front is not
            // visible, yet its tick must count. Only the rows the constructor hid explicitly are
            // left out.
            if (!m.Aktiv->isChecked() || m.Aktiv->isHidden())
                continue;
            // Checkbox rows store 1 or 0, text rows the text. For example, Aktiv ticked with the
            // value box cleared writes 0, while an unticked Aktiv leaves the pupil's present value
            // alone. A ticked text row with nothing typed writes an empty text.
            dsBemaerkning->setFieldValue(m.Kolonne, m.Vaerdi
                                                        ? QVariant(m.Vaerdi->isChecked() ? 1 : 0)
                                                        : QVariant(m.Tekst->text()));
        }
        dsBemaerkning->post();
    }
    dsBemaerkning->close();
    guard.commit();
    accept();
}

// ---------------------------------------------------------------------------------------------

TfrmSFOMassetildeling::TfrmSFOMassetildeling(QWidget *Owner, db::Database &Database, int SkoleId)
    : TBaseForm(Owner)
    , database(Database)
    , skoleId(SkoleId)
{
    setObjectName(QStringLiteral("frmSFOMassetildeling"));
    setWindowTitle(QStringLiteral("SFO Tildeling"));
    cbSFO = new QComboBox(this);
    cbSFO->setObjectName(QStringLiteral("cbSFO"));
    cbModul = new QComboBox(this);
    cbModul->setObjectName(QStringLiteral("cbModul"));
    deFra = new shell::DateEdit(this);
    deFra->setObjectName(QStringLiteral("deFra"));
    // Starts without a date, so that a period has to be entered deliberately.
    deFra->setValue({});
    deTil = new shell::DateEdit(this);
    deTil->setObjectName(QStringLiteral("deTil"));
    deTil->setValue({});
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnFjern = new QPushButton(QStringLiteral("&Fjern SFO tildeling"), this);
    btnFjern->setObjectName(QStringLiteral("btnFjern"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    // activated fires only when the user picks an item, not when code sets the index. FormShow
    // therefore calls SFOChosen itself after filling the list.
    connect(cbSFO, &QComboBox::activated, this,
            [this] { shell::showErrorsOf([this] { SFOChosen(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnFjern, &QPushButton::clicked, this, [this] { btnFjernClick(); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("SFO"), this), 0, 0);
    grid->addWidget(cbSFO, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Modul"), this), 1, 0);
    grid->addWidget(cbModul, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Periode, fra"), this), 2, 0);
    grid->addWidget(deFra, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Periode, til"), this), 3, 0);
    grid->addWidget(deTil, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    auto *row = masseOkCancelRow(btnOK, btnAnnuller);
    // Placed before the stretch, so the remove button stands at the left, apart from OK and
    // Annuller.
    row->insertWidget(0, btnFjern);
    layout->addLayout(row);
}

TfrmSFOMassetildeling::~TfrmSFOMassetildeling() = default;

// FormShow queries the database, so its errors are reported here and the dialog still opens.
void TfrmSFOMassetildeling::setVisible(bool visible)
{
    if (visible && !shown) {
        shown = true;
        shell::showErrorsOf([this] { FormShow(); });
    }
    TBaseForm::setVisible(visible);
}

void TfrmSFOMassetildeling::FormShow()
{
    cbSFO->clear();
    // The -1 marks "nothing chosen"; SFOChosen looks up modules only for an ID above 0.
    cbSFO->addItem(QStringLiteral("Ingen valgt"), -1);
    db::Transaction read(database, db::Transaction::readParams);
    db::Query q(&database, &read,
                QStringLiteral("SELECT ID, BESKRIVELSE FROM TSFO WHERE SKOLE_ID = :SKOLE_ID "
                               "ORDER BY BESKRIVELSE"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    for (q.execQuery(); !q.eof(); q.next())
        cbSFO->addItem(q.fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                       q.fieldByName(QStringLiteral("ID")).asInteger());
    // The query is closed before the transaction it reads in is committed.
    q.close();
    read.commit();
    cbSFO->setCurrentIndex(0);
    SFOChosen();
}

// Rebuilds the module list for the chosen SFO. Clearing first drops the previous SFO's modules, so
// a module can't remain selected under an SFO it does not belong to. Without an SFO only "Ingen
// valgt" is left.
void TfrmSFOMassetildeling::SFOChosen()
{
    cbModul->clear();
    cbModul->addItem(QStringLiteral("Ingen valgt"), -1);
    const int sfoId = cbSFO->currentData().toInt();
    if (sfoId > 0) {
        db::Transaction read(database, db::Transaction::readParams);
        db::Query q(&database, &read,
                    QStringLiteral("SELECT ID, BESKRIVELSE FROM TSFOMODUL WHERE SFOID = :SFOID "
                                   "ORDER BY BESKRIVELSE"));
        q.setParam(QStringLiteral("SFOID"), sfoId);
        for (q.execQuery(); !q.eof(); q.next())
            cbModul->addItem(q.fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                             q.fieldByName(QStringLiteral("ID")).asInteger());
        q.close();
        read.commit();
    }
    cbModul->setCurrentIndex(0);
}

// Gives -1 while "Ingen valgt" is selected, and 0 before the list has been filled, because an
// invalid QVariant converts to 0. Real IDs come from TSFOMODUL.
int TfrmSFOMassetildeling::ModulId() const
{
    return cbModul->currentData().toInt();
}

QDate TfrmSFOMassetildeling::FraDato() const
{
    return deFra->value();
}

QDate TfrmSFOMassetildeling::TilDato() const
{
    return deTil->value();
}

void TfrmSFOMassetildeling::btnOKClick()
{
    // An empty text means nothing is missing; otherwise the text is shown and the dialog stays
    // open with its entries kept.
    const QString mangler = SFOManglerTekst(ModulId(), FraDato());
    if (!mangler.isEmpty()) {
        Dialogs().error(mangler);
        return;
    }
    // Tells an assignment from a removal, as both buttons close the dialog with the same accepted
    // result.
    Fjern = false;
    accept();
}

// Removal needs no module or dates, so nothing is checked beyond the confirmation. Declining
// leaves Fjern false and the dialog open.
void TfrmSFOMassetildeling::btnFjernClick()
{
    Fjern =
        Dialogs().askOkCancel(QStringLiteral("Vil du fjerne SFO tildelingen for de valgte elever?"),
                              QStringLiteral("Bekræft"));
    if (Fjern)
        accept();
}

// ---------------------------------------------------------------------------------------------

TfrmFritvalgMassetildel::TfrmFritvalgMassetildel(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmFritvalgMassetildel"));
    setWindowTitle(QStringLiteral("Fritvalgsfelt"));
    cbFelt = new QComboBox(this);
    cbFelt->setObjectName(QStringLiteral("cbFelt"));
    cbFelt->setMinimumWidth(200);
    edTekst = new QLineEdit(this);
    edTekst->setObjectName(QStringLiteral("edTekst"));
    edTekst->setMaxLength(50);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(cbFelt, &QComboBox::currentIndexChanged, this, [this] { updateOK(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Valg fritvalgsfelt"), this));
    layout->addWidget(cbFelt);
    layout->addWidget(new QLabel(QStringLiteral("Indast tekst"), this));
    layout->addWidget(edTekst);
    layout->addLayout(masseOkCancelRow(btnOK, btnAnnuller));
    // The list is still empty and its index -1, so OK starts out disabled.
    updateOK();
}

TfrmFritvalgMassetildel::~TfrmFritvalgMassetildel() = default;

void TfrmFritvalgMassetildel::setVisible(bool visible)
{
    if (visible && !shown) {
        shown = true;
        shell::showErrorsOf([this] { FormShow(); });
    }
    TBaseForm::setVisible(visible);
}

// Fills the field list for kommuneId and skoleId, which must be set before the dialog is first
// shown, as the query runs only then. It uses the shared read transaction and so, unlike the SFO
// dialog, does not commit it.
void TfrmFritvalgMassetildel::FormShow()
{
    cbFelt->clear();
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT FRITVALGSFELT_ID, FELTNAVN, EJER FROM "
                               "HENT_FRITVALGSFELTER_SKOLE_KOM(:KOMMUNE_ID, :SKOLE_ID)"));
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    // A fixed list of two columns without a header: the field's name and its owner.
    auto *model = new QStandardItemModel(0, 2, cbFelt);
    for (q.execQuery(); !q.eof(); q.next()) {
        auto *navn = new QStandardItem(q.fieldByName(QStringLiteral("FELTNAVN")).asString());
        // The ID sits on the first column's item under UserRole, which is where currentData()
        // looks for it in btnOKClick.
        navn->setData(q.fieldByName(QStringLiteral("FRITVALGSFELT_ID")).asInteger(), Qt::UserRole);
        model->appendRow(
            {navn, new QStandardItem(q.fieldByName(QStringLiteral("EJER")).asString())});
    }
    q.close();
    auto *view = new QTreeView(cbFelt);
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setAllColumnsShowFocus(true);
    // The model goes in before the view, as setView hands the combo's model on to the tree. The
    // column width is set after both, because the header has no columns to size until it has a
    // model.
    cbFelt->setModel(model);
    cbFelt->setView(view);
    view->setColumnWidth(0, 200);
    view->setMinimumWidth(360);
    // setModel selects the first item by itself; clearing that makes the user pick a field before
    // OK can be used.
    cbFelt->setCurrentIndex(-1);
    // Called directly as well, since currentIndexChanged does not fire when the index was -1
    // already, as with an empty list.
    updateOK();
}

void TfrmFritvalgMassetildel::updateOK()
{
    btnOK->setEnabled(cbFelt->currentIndex() >= 0);
}

void TfrmFritvalgMassetildel::btnOKClick()
{
    if (cbFelt->currentIndex() < 0)
        return;
    FeltId = cbFelt->currentData().toInt();
    // Cut to the same 50 characters that the edit's maximum length allows, so the two limits must
    // be changed together.
    FeltTekst = edTekst->text().left(50);
    accept();
}
