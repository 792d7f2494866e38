/*
 * Edits one pupil's transport details, milk text and photo-and-transport row in TELEVOPLYSNINGER,
 * together with the pupil's bus card for one school in BUSKORT. The constructor sets up the SQL
 * and the widgets; LoadPerson must then open both datasets before an edit has any effect. Field
 * edits go through setField and editRow into a cached row, and the bus card buttons work on a
 * second cache. Nothing reaches the database until saving or resetting applies both caches in the
 * one write transaction. The showing flag keeps the filling of widgets from counting as an edit,
 * and buskortChanged records bus card changes for the buttons.
 */
#include "pupils/transport_tab.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/pupil_tabs_rules.h"
#include "shell/dialog_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Longest text, in characters, accepted for routes, zones and milk; the line edits stop input
// there.
constexpr int befordringTekstLaengde = 50;

// Edit is the state of an existing row being changed, Insert that of the row editRow appends for a
// pupil without one; both hold values that are not yet posted.
bool befordringEditing(const db::DataSet &DataSet)
{
    return DataSet.state() == db::DataSet::State::Edit ||
           DataSet.state() == db::DataSet::State::Insert;
}

// Formats a distance without needless decimals; null gives an empty text, so an unknown distance
// differs from a distance of 0.
QString afstandTekst(const QVariant &Value)
{
    if (Value.isNull())
        return {};
    QString text = QString::number(Value.toDouble(), 'f', 2);
    // Trailing zeros go first, then the point: 12.50 becomes "12.5", and 10.00 becomes "10.", then
    // "10". Requiring a point in the text ends the loop there, so the zero of 10 itself survives.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

} // namespace

// The parameters carry the names of the selected fields, so each value in the row has a place in
// the statements. A field added to the SELECT is saved only if the procedure call takes it too.
void SetupBefordringDataSet(db::DataSet &DataSet)
{
    DataSet.setObjectName(QStringLiteral("dsBefordring"));
    DataSet.setSelectSQL(QStringLiteral(
        "SELECT BEFORDRING_HS_KM, BEFORDRING_HS_RUTENR, BEFORDRING_HS_ZONER, BEFORDRING_HS_KODE, "
        "BEFORDRING_SI_KM, BEFORDRING_SI_RUTENR, BEFORDRING_SI_ZONER, BEFORDRING_SI_KODE, "
        "BEFORDRING_FARLIGSKOLEVEJ, USER_TOBECONFIRMED, ELEVID, MAELKEINFO, FOTOTILLADELSE, "
        "BUSKORT_TILDELT_DATO, TRANSPORTTILLADELSE FROM TELEVOPLYSNINGER WHERE ELEVID = :ELEVID"));
    // One procedure serves both insert and update, so the same text is set for both below.
    // MAELKEINFO, FOTOTILLADELSE and BUSKORT_TILDELT_DATO travel with every save, which is why the
    // SELECT must fetch them even where no widget shows them.
    const QString iu = QStringLiteral(
        "EXECUTE PROCEDURE SP_TELEVOPLYSNINGER_IU(:BEFORDRING_HS_KM, :BEFORDRING_HS_RUTENR, "
        ":BEFORDRING_HS_ZONER, :BEFORDRING_HS_KODE, :BEFORDRING_SI_KM, :BEFORDRING_SI_RUTENR, "
        ":BEFORDRING_SI_ZONER, :BEFORDRING_SI_KODE, :BEFORDRING_FARLIGSKOLEVEJ, :ELEVID, "
        ":MAELKEINFO, :FOTOTILLADELSE, :BUSKORT_TILDELT_DATO, :TRANSPORTTILLADELSE)");
    DataSet.setInsertSQL(iu);
    DataSet.setUpdateSQL(iu);
    DataSet.setDeleteSQL(QStringLiteral("DELETE FROM TELEVOPLYSNINGER WHERE ELEVID = :ELEVID"));
}

// Both datasets read through the common read transaction and write through trBefordring, so that a
// save can commit the two tables together.
TfrBefordring::TfrBefordring(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , trBefordring(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsBefordring(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &trBefordring, this)
    , dsBuskort(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &trBefordring, this)
{
    setObjectName(QStringLiteral("frBefordring"));
    SetupBefordringDataSet(dsBefordring);
    // With cached updates a posted or deleted row stays in memory until applyUpdates, which is
    // what lets btnFortrydClick drop it again.
    dsBefordring.setCachedUpdates(true);
    dsBuskort.setObjectName(QStringLiteral("dsBuskort"));
    dsBuskort.setCachedUpdates(true);
    dsBuskort.setSelectSQL(QStringLiteral("SELECT ID, ELEVID, SKOLEID, TILDELT_DATO FROM BUSKORT "
                                          "WHERE ELEVID = :ELEVID AND SKOLEID = :SKOLEID"));
    // The row is matched on pupil and school, not on ID, so a pupil has at most one card per
    // school through this statement: assigning again overwrites the date instead of adding a row.
    const QString buskortIU =
        QStringLiteral("UPDATE OR INSERT INTO BUSKORT (ELEVID, SKOLEID, TILDELT_DATO) VALUES "
                       "(:ELEVID, :SKOLEID, :TILDELT_DATO) MATCHING (ELEVID, SKOLEID)");
    dsBuskort.setInsertSQL(buskortIU);
    dsBuskort.setUpdateSQL(buskortIU);
    dsBuskort.setDeleteSQL(
        QStringLiteral("DELETE FROM BUSKORT WHERE ELEVID = :ELEVID AND SKOLEID = :SKOLEID"));

    // The helpers below capture Field as a bare pointer that is read when the signal fires, so
    // callers must pass string literals. textEdited fires for typing but not for setText, so
    // filling the box in showRow does not come back here. An emptied box stores null rather than
    // an empty string.
    const auto line = [this](const char *Name, const char *Field, int MaxLength) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(Name));
        edit->setMaxLength(MaxLength);
        connect(edit, &QLineEdit::textEdited, this, [this, Field](const QString &Text) {
            shell::showErrorsOf([this, Field, Text] {
                setField(QLatin1String(Field), Text.isEmpty() ? QVariant() : QVariant(Text));
            });
        });
        return edit;
    };
    const auto distance = [this](const char *Name, const char *Field) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(Name));
        // Allows an empty box, or one to six digits with an optional comma or point and up to two
        // decimals: "12,5" and "12." pass, "1234567" does not.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^$|^\\d{1,6}([,.]\\d{0,2})?$")), edit));
        connect(edit, &QLineEdit::textEdited, this, [this, Field](const QString &Text) {
            shell::showErrorsOf([this, Field, Text] {
                QString t = Text;
                t.replace(u',', u'.');
                setField(QLatin1String(Field), t.isEmpty() ? QVariant() : QVariant(t.toDouble()));
            });
        });
        return edit;
    };
    // The stored value is the item's data, not its text. The blank first entry carries 0, so
    // choosing it writes 0 and not null.
    const auto code = [this](const char *Name, const char *Field) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(Name));
        connect(box, &QComboBox::activated, this, [this, box, Field] {
            shell::showErrorsOf(
                [this, box, Field] { setField(QLatin1String(Field), box->currentData().toInt()); });
        });
        return box;
    };
    const auto check = [this](const char *Name, const QString &Caption, const char *Field) {
        auto *box = new QCheckBox(Caption, this);
        box->setObjectName(QLatin1String(Name));
        // Unlike textEdited and activated, toggled also fires when showRow calls setChecked;
        // setField ignores those calls by means of the showing flag.
        connect(box, &QCheckBox::toggled, this, [this, Field](bool On) {
            shell::showErrorsOf([this, Field, On] { setField(QLatin1String(Field), On ? 1 : 0); });
        });
        return box;
    };
    edHSKm = distance("edHSKm", "BEFORDRING_HS_KM");
    edHSRute = line("edHSRute", "BEFORDRING_HS_RUTENR", befordringTekstLaengde);
    cbHSKode = code("cbHSKode", "BEFORDRING_HS_KODE");
    edHSZone = line("edHSZone", "BEFORDRING_HS_ZONER", befordringTekstLaengde);
    cbFarligSkolevej =
        check("cbFarligSkolevej", QStringLiteral("Farlig skolevej"), "BEFORDRING_FARLIGSKOLEVEJ");
    edSIKm = distance("edSIKm", "BEFORDRING_SI_KM");
    edSIRute = line("edSIRute", "BEFORDRING_SI_RUTENR", befordringTekstLaengde);
    cbSIKode = code("cbSIKode", "BEFORDRING_SI_KODE");
    edSIZone = line("edSIZone", "BEFORDRING_SI_ZONER", befordringTekstLaengde);
    cbTransporttilladelse = check("cbTransporttilladelse", QStringLiteral("Transporttilladelse"),
                                  "TRANSPORTTILLADELSE");

    btnTildel = new QPushButton(QStringLiteral("Tildel pr. arbejdsdato"), this);
    btnTildel->setObjectName(QStringLiteral("btnTildel"));
    btnSletTildeling = new QPushButton(QStringLiteral("Slet tildeling"), this);
    btnSletTildeling->setObjectName(QStringLiteral("btnSletTildeling"));
    btnSletTildeling->setProperty("danger", true);
    edTildeltDato = new QLineEdit(this);
    edTildeltDato->setObjectName(QStringLiteral("edTildeltDato"));
    edTildeltDato->setReadOnly(true);
    cbMaelk = new QComboBox(this);
    cbMaelk->setObjectName(QStringLiteral("cbMaelk"));
    cbMaelk->setEditable(true);
    // Typed text is not added to the list; the list holds what LoadMilkList has read.
    cbMaelk->setInsertPolicy(QComboBox::NoInsert);
    cbMaelk->setMinimumWidth(200);
    cbMaelk->lineEdit()->setMaxLength(befordringTekstLaengde);
    // Typed text is taken when the box is left or Enter is pressed, while a choice from the list
    // is taken at once through activated. Both end in ValidateMaelk.
    connect(cbMaelk->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { shell::showErrorsOf([this] { ValidateMaelk(); }); });
    connect(cbMaelk, &QComboBox::activated, this,
            [this] { shell::showErrorsOf([this] { ValidateMaelk(); }); });
    btnNulstil = new QPushButton(QStringLiteral("&Nulstil"), this);
    btnNulstil->setObjectName(QStringLiteral("btnNulstil"));
    btnNulstil->setProperty("danger", true);
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), this);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    connect(btnTildel, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTildelClick(); }); });
    connect(btnSletTildeling, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnSletTildelingClick(); }); });
    connect(btnNulstil, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnNulstilClick(); }); });
    connect(btnFortryd, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFortrydClick(); }); });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGemClick(); }); });

    auto *hs = new QGroupBox(QStringLiteral("Hjem-Skole"), this);
    auto *hsForm = new QFormLayout(hs);
    hsForm->addRow(QStringLiteral("Afstand"), edHSKm);
    hsForm->addRow(QStringLiteral("Rute"), edHSRute);
    hsForm->addRow(QStringLiteral("Befordringskode"), cbHSKode);
    hsForm->addRow(QStringLiteral("Zone"), edHSZone);
    hsForm->addRow(QString(), cbFarligSkolevej);
    auto *si = new QGroupBox(QStringLiteral("Skole-Institution"), this);
    auto *siForm = new QFormLayout(si);
    siForm->addRow(QStringLiteral("Afstand"), edSIKm);
    siForm->addRow(QStringLiteral("Rute"), edSIRute);
    siForm->addRow(QStringLiteral("Befordringskode"), cbSIKode);
    siForm->addRow(QStringLiteral("Zone"), edSIZone);
    auto *bus = new QGroupBox(QStringLiteral("Tildeling af buskort"), this);
    auto *busForm = new QFormLayout(bus);
    auto *busButtons = new QHBoxLayout;
    busButtons->addWidget(btnTildel);
    busButtons->addWidget(btnSletTildeling);
    busForm->addRow(busButtons);
    busForm->addRow(QStringLiteral("Tildelt pr. dato"), edTildeltDato);
    auto *milk = new QGroupBox(QStringLiteral("Mælkeinformation"), this);
    auto *milkForm = new QFormLayout(milk);
    milkForm->addRow(QStringLiteral("Mælk"), cbMaelk);
    auto *groups = new QHBoxLayout;
    groups->addWidget(hs);
    groups->addWidget(si);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(cbTransporttilladelse);
    auto *lower = new QHBoxLayout;
    lower->addWidget(bus);
    lower->addWidget(milk);
    layout->addLayout(lower);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNulstil);
    buttons->addStretch();
    buttons->addWidget(btnFortryd);
    buttons->addWidget(btnGem);
    layout->addLayout(buttons);
    // Entering or leaving edit state changes what can be saved, so the buttons follow the
    // dataset's state.
    connect(&dsBefordring, &db::DataSet::stateChanged, this, [this] { updateButtons(); });
    updateButtons();
}

// Writes still open on the frame's own transaction are rolled back, never committed, when the
// frame goes away.
TfrBefordring::~TfrBefordring()
{
    if (trBefordring.active())
        trBefordring.rollback();
}

// A closed or empty dataset gives an invalid variant, which showRow turns into an empty text, 0 or
// an unchecked box. A pupil without a row therefore needs no special case there.
QVariant TfrBefordring::current(const QString &Field) const
{
    if (!dsBefordring.active() || dsBefordring.isEmpty())
        return {};
    return dsBefordring.fieldByName(Field).variant();
}

// Switches the frame to another pupil and school. Edits on the previous pupil are not saved or
// asked about here, so a caller that wants to keep them must save first. The code lists must be
// filled before showRow, which selects entries in them.
void TfrBefordring::LoadPerson(int PersonId_, int SkoleId_, int SkoleaarId, bool Hovedskole)
{
    db::DataSet &koder = DM().dsluBefordringsKoder;
    if (!koder.active()) {
        koder.setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
        koder.open();
    }
    // The boxes are rebuilt on each load, which also removes the extra entries showRow may have
    // added for the previous pupil's codes.
    for (QComboBox *box : {cbHSKode, cbSIKode}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QString(), 0);
        for (int r = 0; r < koder.recordCount(); ++r)
            box->addItem(koder.value(r, koder.fieldIndex(QStringLiteral("cKODE"))).toString(),
                         koder.value(r, koder.fieldIndex(QStringLiteral("ID"))));
    }
    // Ends any write transaction left open before the ids change, so that nothing from the
    // previous pupil can be committed with the next one.
    if (trBefordring.active())
        trBefordring.rollback();
    PersonId = PersonId_;
    SkoleId = SkoleId_;
    buskortChanged = false;
    dsBefordring.close();
    dsBefordring.setParam(QStringLiteral("ELEVID"), PersonId);
    dsBefordring.open();
    // The card belongs to the pupil at this school; a card held at another school is neither shown
    // nor touched.
    dsBuskort.close();
    dsBuskort.setParam(QStringLiteral("ELEVID"), PersonId);
    dsBuskort.setParam(QStringLiteral("SKOLEID"), SkoleId);
    dsBuskort.open();
    LoadMilkList(SkoleaarId, Hovedskole);
    SetPendingEdits(false);
    showRow();
}

// Fills the suggestions with the distinct milk texts of pupils who, on the working date, belong to
// a class with STAMKLASSE = 1 in the given school year. A membership without an end date counts as
// current.
void TfrBefordring::LoadMilkList(int SkoleaarId, bool Hovedskole)
{
    // The first call always reads the list; later ones read it again only for Hovedskole. Two
    // loads with false thus run the query once, and a third with true runs it again.
    if (MilkListLoaded && !Hovedskole)
        return;
    // Clearing and refilling an editable box changes its text, so the text is kept here and put
    // back after the fill.
    const QString text = cbMaelk->currentText();
    const QSignalBlocker block(cbMaelk);
    cbMaelk->clear();
    db::Query q(
        DM().pFIBDatabase, DM().pFIBTransactionRead,
        QStringLiteral("SELECT DISTINCT EO.MAELKEINFO FROM THOLD H INNER JOIN TELEVTILHOLD ETH ON "
                       "H.ID = ETH.HOLDID AND H.SKOLEARID = :SKOLEARID AND H.STAMKLASSE = 1 AND "
                       "ETH.FRA_DATO <= :WORKDATE AND ((ETH.TIL_DATO >= :WORKDATE) OR "
                       "(ETH.TIL_DATO IS NULL)) INNER JOIN TELEVOPLYSNINGER EO ON ETH.ELEVID = "
                       "EO.ELEVID AND EO.MAELKEINFO IS NOT NULL AND EO.MAELKEINFO <> ''"));
    q.setParam(QStringLiteral("SKOLEARID"), SkoleaarId);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    for (; !q.eof(); q.next())
        cbMaelk->addItem(q.field(0).asString());
    cbMaelk->setEditText(text);
    MilkListLoaded = true;
}

// Copies the cached rows into the widgets, unsaved changes included. It must not put the row into
// edit state, hence the showing flag around the whole fill.
void TfrBefordring::showRow()
{
    showing = true;
    const auto select = [](QComboBox *Box, int Id) {
        const QSignalBlocker block(Box);
        int index = Box->findData(Id);
        // A stored code that is missing from the list is added with its number as text, so a row
        // with code 17 shows "17" instead of looking blank. A null code arrives as 0 and finds the
        // blank entry.
        if (index < 0 && Id != 0) {
            Box->addItem(QString::number(Id), Id);
            index = Box->count() - 1;
        }
        Box->setCurrentIndex(index < 0 ? 0 : index);
    };
    edHSKm->setText(afstandTekst(current(QStringLiteral("BEFORDRING_HS_KM"))));
    edHSRute->setText(current(QStringLiteral("BEFORDRING_HS_RUTENR")).toString());
    select(cbHSKode, current(QStringLiteral("BEFORDRING_HS_KODE")).toInt());
    edHSZone->setText(current(QStringLiteral("BEFORDRING_HS_ZONER")).toString());
    cbFarligSkolevej->setChecked(current(QStringLiteral("BEFORDRING_FARLIGSKOLEVEJ")).toInt() == 1);
    edSIKm->setText(afstandTekst(current(QStringLiteral("BEFORDRING_SI_KM"))));
    edSIRute->setText(current(QStringLiteral("BEFORDRING_SI_RUTENR")).toString());
    select(cbSIKode, current(QStringLiteral("BEFORDRING_SI_KODE")).toInt());
    edSIZone->setText(current(QStringLiteral("BEFORDRING_SI_ZONER")).toString());
    cbTransporttilladelse->setChecked(current(QStringLiteral("TRANSPORTTILLADELSE")).toInt() == 1);
    cbMaelk->setEditText(current(QStringLiteral("MAELKEINFO")).toString());
    const QVariant tildelt = dsBuskort.active() && !dsBuskort.isEmpty()
                                 ? dsBuskort.fieldByName(QStringLiteral("TILDELT_DATO")).variant()
                                 : QVariant();
    edTildeltDato->setText(
        tildelt.isNull() ? QString() : tildelt.toDate().toString(QStringLiteral("dd-MM-yyyy")));
    // Cleared only after the last widget is set; left on, it would make setField discard the
    // user's edits.
    showing = false;
    updateButtons();
}

// Makes the row writable before a field is set, and does nothing if it already is. A pupil without
// a row gets a new one, which needs ELEVID at once because the save procedure identifies the pupil
// by it.
void TfrBefordring::editRow()
{
    if (befordringEditing(dsBefordring))
        return;
    if (dsBefordring.isEmpty()) {
        dsBefordring.append();
        dsBefordring.setFieldValue(QStringLiteral("ELEVID"), PersonId);
    } else {
        dsBefordring.edit();
    }
    SetPendingEdits(true);
}

// The way from the widgets to the row: the first change opens the edit, later ones just set their
// field. Calls made while showRow fills the widgets, or before a pupil is loaded, are dropped.
void TfrBefordring::setField(const QString &Field, const QVariant &Value)
{
    if (showing || !dsBefordring.active())
        return;
    editRow();
    dsBefordring.setFieldValue(Field, Value);
    updateButtons();
}

void TfrBefordring::ValidateMaelk()
{
    if (showing || !dsBefordring.active())
        return;
    // The rule gets both the box's text and the stored value, and an empty result means there is
    // nothing to store. An empty text is a result of its own: it clears the field to null.
    const auto maelk =
        MaelkeinfoFraBoks(cbMaelk->currentText(), current(QStringLiteral("MAELKEINFO")).toString());
    if (!maelk)
        return;
    setField(QStringLiteral("MAELKEINFO"), maelk->isEmpty() ? QVariant() : QVariant(*maelk));
    // The box is set to the text that was stored, which may differ from what was typed.
    const QSignalBlocker block(cbMaelk);
    cbMaelk->setEditText(*maelk);
}

// Dates the card with the user's working date, not today's date. The first assignment appends a
// row, a later one changes the date of the existing row; either way it waits in the cache until
// saved.
void TfrBefordring::btnTildelClick()
{
    if (!dsBuskort.active())
        return;
    if (dsBuskort.isEmpty())
        dsBuskort.append();
    else
        dsBuskort.edit();
    dsBuskort.setFieldValue(QStringLiteral("TILDELT_DATO"), Bruger().Arbejdsdato);
    dsBuskort.setFieldValue(QStringLiteral("ELEVID"), PersonId);
    dsBuskort.setFieldValue(QStringLiteral("SKOLEID"), SkoleId);
    dsBuskort.post();
    // Posting ends the edit state and updateButtons does not look at dsBuskort, so without this
    // flag a change to the card alone would leave save and undo disabled.
    buskortChanged = true;
    SetPendingEdits(true);
    showRow();
}

// Removes the card in the cache only; undo brings it back until the deletion has been saved.
void TfrBefordring::btnSletTildelingClick()
{
    if (!dsBuskort.active() || dsBuskort.isEmpty())
        return;
    dsBuskort.deleteRecord();
    buskortChanged = true;
    SetPendingEdits(true);
    showRow();
}

// Saves card and details in one transaction, so that both are stored or neither. A failure leaves
// as an exception; a return always means saved.
bool TfrBefordring::btnGemClick()
{
    // The milk box may still have focus, with text that editingFinished has not yet delivered, so
    // it is taken here before the rows are written.
    ValidateMaelk();
    if (befordringEditing(dsBefordring))
        dsBefordring.setFieldValue(QStringLiteral("ELEVID"), PersonId);
    db::TransactionGuard guard(trBefordring);
    if (dsBuskort.active())
        dsBuskort.applyUpdates(trBefordring);
    if (dsBefordring.active())
        dsBefordring.applyUpdates(trBefordring);
    guard.commit();
    // The caches are marked as saved only after the commit. If an apply or the commit throws,
    // these lines are skipped and buskortChanged keeps its value, so a card change still counts as
    // pending.
    dsBuskort.commitUpdates();
    dsBefordring.commitUpdates();
    buskortChanged = false;
    SetPendingEdits(false);
    updateButtons();
    return true;
}

void TfrBefordring::btnFortrydClick()
{
    // A bus card assigned or deleted since the last save goes with the other edits, so that no
    // later commit takes it along unasked.
    if (dsBuskort.active())
        dsBuskort.cancelUpdates();
    if (dsBefordring.active())
        dsBefordring.cancelUpdates();
    if (trBefordring.active())
        trBefordring.rollback();
    buskortChanged = false;
    // The flags are reset before showRow, since it ends in updateButtons, which reads
    // buskortChanged.
    SetPendingEdits(false);
    showRow();
}

// Deletes the pupil's whole TELEVOPLYSNINGER row, not just the fields shown, along with the card
// for this school. It commits at once, so btnFortrydClick cannot bring them back; hence the
// question first.
void TfrBefordring::btnNulstilClick()
{
    if (!Dialogs().askYesNo(
            QStringLiteral("Vil du nulstile?\rNB! Denne handling kan ikke fortrydes!"),
            QStringLiteral("Bekræft")))
        return;
    {
        const QSignalBlocker block(cbMaelk);
        cbMaelk->setEditText(QString());
    }
    // An edit in progress is posted first, so that the deletion below works on a finished row.
    if (befordringEditing(dsBefordring))
        dsBefordring.post();
    if (dsBuskort.active() && !dsBuskort.isEmpty())
        dsBuskort.deleteRecord();
    if (!dsBefordring.isEmpty())
        dsBefordring.deleteRecord();
    db::TransactionGuard guard(trBefordring);
    dsBuskort.applyUpdates(trBefordring);
    dsBefordring.applyUpdates(trBefordring);
    guard.commit();
    // As in saving, the caches let go of their changes only once the commit has succeeded.
    dsBuskort.commitUpdates();
    dsBefordring.commitUpdates();
    buskortChanged = false;
    SetPendingEdits(false);
    showRow();
    btnNulstil->setEnabled(false);
}

// Unsaved work can sit in three places: a row being edited, posted rows still in the cache, and
// the card, known only by its flag. Any one of them enables save and undo, while reset depends
// only on there being a row to delete.
void TfrBefordring::updateButtons()
{
    const bool pending =
        befordringEditing(dsBefordring) || dsBefordring.updatesPending() || buskortChanged;
    btnGem->setEnabled(pending);
    btnFortryd->setEnabled(pending);
    btnNulstil->setEnabled(dsBefordring.active() && !dsBefordring.isEmpty());
}
