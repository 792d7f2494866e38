/*
 * Shows a school's classes in a modal window where they can be edited, created and deleted
 * together with their teacher lists. Rows are read into dsKlasser, showKlasse copies the current
 * row into the editors, and each editor writes back through setKlasseValue into a cache that
 * actSaveChangesExecute applies in one write transaction. OldValues keeps the class as it was when
 * shown, so later steps can tell what changed. Leaving an edited class goes through
 * AfslutAendringer, which saves or discards first. The flags loading, movingBack, bypassLeave and
 * changingAfdeling stop the code's own moves and fills from being taken for the user's.
 */
#include "classes/class_window.h"

#include "classes/class_rules.h"
#include "classes/hold_service.h"
#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "shell/control_hints.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/wait_window.h"
#include "util/text.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using util::crlf;

// Shared by the list select and the single-row refresh, so both give the same columns. A statement
// using it must name THOLD as H and TSKOLEAR as SA and bind WORKDATE. ELEVTAL counts enrolments
// open on that date, both ends included: one ending 31 January counts on the 31st but not on 1
// February, and one without an end date stays counted.
const QString klasseKolonner = QStringLiteral(
    "H.ID, H.BETEGNELSE, H.KLASSETRIN, H.KLASSESPOR, H.KLASSETYPEID, H.KLASSESUBTYPEID, "
    "H.MODTAGELSESKLASSE, H.SKOLEARID, H.KLASSELOKALE, "
    "(SELECT FIRST 1 C.ALLE_KLASSE_LAERER_CONCAT FROM HENT_KLASSENS_LAERER_CONCAT(H.ID) C) "
    "AS KLASSELARER, H.GL_GENNEMF_UVTIMER_IALT, H.GL_PLAN_UVTIMER_IALT, H.GL_NIVEAU, "
    "(SELECT COUNT(*) FROM TELEVTILHOLD EH INNER JOIN TPERSON P ON P.ID = EH.ELEVID "
    "WHERE EH.HOLDID = H.ID AND EH.FRA_DATO <= :WORKDATE AND (EH.TIL_DATO >= :WORKDATE OR "
    "EH.TIL_DATO IS NULL)) AS ELEVTAL, H.SPECIAL_TIMER, H.UNDERVISNINGSTYPE_ID, "
    "H.KLASSEKATEGORI_ID, H.TILBUDSTYPE_ID, SA.SKOLEID AS SKOLE_ID, H.PLOVI_HOLD_ID, "
    "H.SKIP_UNIC_EKSPORT");

// The constructor splits this text on a comma and one space, so that separator must be kept, also
// where the string pieces meet. KLASSELARER, ELEVTAL and SKOLE_ID are missing because they are
// computed or come from TSKOLEAR and cannot be written to THOLD.
const QString opdaterbareKolonner = QStringLiteral(
    "BETEGNELSE, KLASSETRIN, KLASSESPOR, KLASSETYPEID, KLASSESUBTYPEID, MODTAGELSESKLASSE, "
    "SKOLEARID, KLASSELOKALE, GL_GENNEMF_UVTIMER_IALT, GL_PLAN_UVTIMER_IALT, GL_NIVEAU, "
    "SPECIAL_TIMER, UNDERVISNINGSTYPE_ID, KLASSEKATEGORI_ID, TILBUDSTYPE_ID, PLOVI_HOLD_ID, "
    "SKIP_UNIC_EKSPORT");

// A borrowed pointer that can be null when the user has no school; callers test it before use.
TSkole *currentSchool()
{
    return Bruger().Skole.get();
}

bool currentIsForvaltning()
{
    return currentSchool() && currentSchool()->Forvaltning;
}

// A missing number counts as 0, so a class without hours and a class with 0 hours compare as
// equal.
double doubleOf(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

// Turns an absent number into an empty QVariant, which the pupil updates bind for a parameter
// without a value.
QVariant variantOf(std::optional<int> v)
{
    return v ? QVariant(*v) : QVariant();
}

// A lookup combo: the rows of the data set as items with the key as data.
void fillCombo(QComboBox *combo, db::DataSet &ds, const QString &keyField, const QString &textField,
               bool emptyFirst)
{
    // Clearing the combo and adding the first item both move the current index. Unblocked, the
    // editor handlers would store that passing choice in the class record.
    const QSignalBlocker block(combo);
    combo->clear();
    if (emptyFirst)
        combo->addItem(QString(), QVariant());
    // A closed data set leaves just the blank item, if one was asked for.
    if (!ds.active())
        return;
    const int key = ds.fieldIndex(keyField);
    const int text = ds.fieldIndex(textField);
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant id = ds.value(r, key);
        // Several look-up selects already return a row with a NULL key. With emptyFirst that row
        // is dropped, so keys NULL, 3, 7 become blank, 3, 7 and not two blanks.
        if (!emptyFirst || !(id.isNull() || !id.isValid()))
            combo->addItem(ds.value(r, text).toString(), id);
    }
}

// Compares the keys as optional integers, so a value without a number finds the blank item. A
// value that is not in the list gives index -1, an empty box, and the blocked signals keep the
// stored value as it was.
void selectComboValue(QComboBox *combo, const QVariant &value)
{
    const QSignalBlocker block(combo);
    const std::optional<int> wanted = IntOf(value);
    for (int i = 0; i < combo->count(); ++i) {
        if (IntOf(combo->itemData(i)) == wanted) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

} // namespace

// The order of the steps matters: the data sets and their SQL come first, then the models the
// grids take, then the widgets, then the school facts that decide which lists are loaded. The data
// set signals are connected last before loading, as their handlers use the widgets and actions.
TfrmKlasser::TfrmKlasser(QWidget *Owner, int SkoleId, int SkoleaarId)
    : TBaseForm(Owner)
    , dsKlasser(NewSchoolDataSet(QStringLiteral("dsKlasser")))
    , dsAfdelinger(NewSchoolDataSet(QStringLiteral("dsAfdelinger")))
    , dsluKlasseType(NewSchoolDataSet(QStringLiteral("dsluKlasseType")))
    , dsluKlasseElevSubType(NewSchoolDataSet(QStringLiteral("dsluKlasseElevSubType")))
    , dsluUndervisningstype(NewSchoolDataSet(QStringLiteral("dsluUndervisningstype")))
    , dsluKlassekategori(NewSchoolDataSet(QStringLiteral("dsluKlassekategori")))
    , dsluTilbudstype(NewSchoolDataSet(QStringLiteral("dsluTilbudstype")))
    , dsLaererTilHold(NewSchoolDataSet(QStringLiteral("dsLaererTilHold")))
    , dskopierHold(NewSchoolDataSet(QStringLiteral("dskopierHold")))
    , dsPloviHold(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmKlasser"));
    setWindowTitle(QStringLiteral("Klasser"));
    dsPloviHold->setObjectName(QStringLiteral("dsPloviHold"));
    THoldService::DefinePloviHoldFields(*dsPloviHold);

    // Edits stay in memory until actSaveChangesExecute applies them, which is what makes
    // discarding possible and lets HarAendringer ask for pending updates.
    dsKlasser->setCachedUpdates(true);
    dsKlasser->setEmptyAsNull(QStringLiteral("BETEGNELSE"));
    dsKlasser->setEmptyAsNull(QStringLiteral("KLASSESPOR"));
    // Matches on the school year's number and not on its ID, since each school has its own
    // TSKOLEAR row. For a main school the first branch fails on HOVEDSKOLE = 0, so the rows come
    // from the schools whose HOVEDSKOLE_ID is that school. A NULL STANDARDKLASSE makes the NOT
    // unknown and drops the row.
    dsKlasser->setSelectSQL(
        QStringLiteral("SELECT DISTINCT ") + klasseKolonner +
        QStringLiteral(" FROM TSKOLE S INNER JOIN TSKOLEAR SA ON SA.SKOLEID = S.ID "
                       "INNER JOIN THOLD H ON H.SKOLEARID = SA.ID "
                       "WHERE SA.SKOLEAR = :SKOLEAR AND ((S.ID = :SKOLEID AND S.HOVEDSKOLE = 0) "
                       "OR S.HOVEDSKOLE_ID = :SKOLEID) AND H.STAMKLASSE = 1 AND NOT "
                       "(H.STANDARDKLASSE = 1) ORDER BY H.KLASSETRIN, H.KLASSESPOR"));
    // Reads one row again by its key, with the same columns as the list.
    dsKlasser->setRefreshSQL(QStringLiteral("SELECT ") + klasseKolonner +
                             QStringLiteral(" FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = "
                                            "H.SKOLEARID WHERE H.ID = :OLD_ID"));
    QStringList sets;
    QStringList params;
    // For KLASSETRIN this gives "KLASSETRIN = :KLASSETRIN" for the update and ":KLASSETRIN" for
    // the insert, so the two statements follow the same column list.
    for (const QString &c : opdaterbareKolonner.split(QStringLiteral(", "))) {
        sets << c + QStringLiteral(" = :") + c;
        params << QStringLiteral(":") + c;
    }
    dsKlasser->setUpdateSQL(QStringLiteral("UPDATE THOLD SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE ID = :OLD_ID"));
    // The fixed 1 and 0 for STAMKLASSE and STANDARDKLASSE are what the list select asks for;
    // without them a new class would be gone from the list after the next reopen.
    dsKlasser->setInsertSQL(QStringLiteral("INSERT INTO THOLD (ID, ") + opdaterbareKolonner +
                            QStringLiteral(", STAMKLASSE, STANDARDKLASSE) VALUES (:ID, ") +
                            params.join(QStringLiteral(", ")) + QStringLiteral(", 1, 0)"));
    dsKlasser->setDeleteSQL(QStringLiteral("DELETE FROM THOLD WHERE ID = :OLD_ID"));

    // The main school's own row is shown as "Alle". Choosing it loads the classes with the main
    // school's ID, which the class select turns into the classes of its departments.
    dsAfdelinger->setSelectSQL(
        QStringLiteral("SELECT IIF(SKOLE_ID = :HOVEDSKOLE_ID, 'Alle', SKOLENAVN) AS SKOLENAVN, "
                       "SKOLEKODE, SKOLE_ID, SKOLEAR_ID FROM "
                       "KATEGORIER_HOVEDSKOLE(:HOVEDSKOLE_ID, :SKOLEAR)"));
    // Both year limits must be filled here: a NULL KANVELGES_TIL fails the comparison, while the
    // lists below accept an open end.
    dsluKlasseType->setSelectSQL(QStringLiteral(
        "SELECT ID, BETEGNELSE, \"Kode\" FROM TKLASSETYPE WHERE KANVELGES_FRA <= :SKOLEAR AND "
        "KANVELGES_TIL >= :SKOLEAR ORDER BY BETEGNELSE"));
    dsluKlasseElevSubType->setSelectSQL(QStringLiteral(
        "SELECT ID, KLASSEBETEGNELSE, ELEVBETEGNELSE FROM TKLASSESUBTYPE WHERE FRA_SKOLEAAR <= "
        ":SKOLEAR AND (TIL_SKOLEAAR >= :SKOLEAR OR TIL_SKOLEAAR IS NULL) ORDER BY "
        "KLASSEBETEGNELSE"));
    dsluUndervisningstype->setSelectSQL(QStringLiteral(
        "SELECT ID, BETEGNELSE FROM (SELECT CAST(NULL AS INTEGER) AS ID, CAST(NULL AS "
        "VARCHAR(100)) AS BETEGNELSE FROM TDUMMY UNION ALL SELECT ID, BETEGNELSE FROM "
        "UNDERVISNINGSTYPE) ORDER BY BETEGNELSE NULLS FIRST"));
    // The first half of the union adds a row with a NULL key, sorted first. It counts in
    // recordCount, so with one row in TDUMMY a list without real categories still has one record;
    // openKategorier allows for that.
    dsluKlassekategori->setSelectSQL(QStringLiteral(
        "SELECT ID, BETEGNELSE FROM (SELECT CAST(NULL AS INTEGER) AS ID, CAST(NULL AS "
        "VARCHAR(100)) AS BETEGNELSE FROM TDUMMY UNION ALL SELECT ID, BETEGNELSE FROM "
        "KLASSEKATEGORI WHERE FRA_SKOLEAR <= :SKOLEAR AND (TIL_SKOLEAR IS NULL OR TIL_SKOLEAR "
        ">= :SKOLEAR) AND UNDERVISNINGSTYPE_ID = :UNDERVISNINGSTYPE_ID AND KOMMUNE_ID = "
        ":KOMMUNE_ID) ORDER BY BETEGNELSE NULLS FIRST"));
    dsluTilbudstype->setSelectSQL(QStringLiteral(
        "SELECT ID, BETEGNELSE FROM (SELECT CAST(NULL AS INTEGER) AS ID, CAST(NULL AS "
        "VARCHAR(100)) AS BETEGNELSE FROM TDUMMY UNION ALL SELECT ID, BETEGNELSE FROM "
        "TILBUDSTYPE WHERE FRA_SKOLEAR <= :SKOLEAR AND (TIL_SKOLEAR IS NULL OR TIL_SKOLEAR >= "
        ":SKOLEAR) AND KLASSEKATEGORI_ID = :KLASSEKATEGORI_ID) ORDER BY BETEGNELSE NULLS FIRST"));
    // Teacher changes are cached like the class itself, so both can be applied in the same
    // transaction.
    dsLaererTilHold->setCachedUpdates(true);
    dsLaererTilHold->setSelectSQL(
        QStringLiteral("SELECT * FROM THOLDTILLARER WHERE HOLDID = :HOLDID ORDER BY ID"));
    dsLaererTilHold->setInsertSQL(QStringLiteral("INSERT INTO THOLDTILLARER (LARERID, HOLDID, "
                                                 "PRIMAER) VALUES (:LARERID, :HOLDID, :PRIMAER)"));
    // A row is found by its old teacher and class, not by its ID, and PRIMAER is the one column
    // that can change. Replacing a teacher is therefore a delete and an insert.
    dsLaererTilHold->setUpdateSQL(
        QStringLiteral("UPDATE THOLDTILLARER SET PRIMAER = :PRIMAER WHERE "
                       "LARERID = :OLD_LARERID AND HOLDID = :OLD_HOLDID"));
    dsLaererTilHold->setDeleteSQL(QStringLiteral(
        "DELETE FROM THOLDTILLARER WHERE LARERID = :OLD_LARERID AND HOLDID = :OLD_HOLDID"));
    // The name is looked up in laererNavne when the field is calculated, not read by the select.
    // LoadKlasser fills that map before any teacher list of the school is opened; an ID missing
    // from it gives an empty name.
    dsLaererTilHold->addCalculatedField(
        QStringLiteral("LAERER"), [this](const db::DataSet::Record &r) {
            return QVariant(
                laererNavne.value(r.fieldByName(QStringLiteral("LARERID")).asInteger()));
        });
    dskopierHold->setSelectSQL(QStringLiteral("select * from thold where id = 0"));
    dskopierHold->setInsertSQL(QStringLiteral(
        "INSERT INTO THOLD (ID, BETEGNELSE, FAGID, SKOLEARID, MODTAGELSESKLASSE, FRA_KLASSETRIN, "
        "TIL_KLASSETRIN, STAMKLASSE, STANDARDKLASSE, KLASSETRIN, KLASSESPOR, KLASSETYPEID, "
        "SAMORDNET_INDSKOLING, BEMARKNING, FAGBESKRIVELSE, VALGFAG) VALUES (:ID, :BETEGNELSE, "
        ":FAGID, :SKOLEARID, :MODTAGELSESKLASSE, :FRA_KLASSETRIN, :TIL_KLASSETRIN, :STAMKLASSE, "
        ":STANDARDKLASSE, :KLASSETRIN, :KLASSESPOR, :KLASSETYPEID, :SAMORDNET_INDSKOLING, "
        ":BEMARKNING, :FAGBESKRIVELSE, :VALGFAG)"));

    // RDB$DATABASE has exactly one row in Firebird, so the left join returns one row for any ID.
    // FUNDET is 1 when the school year exists and NULL otherwise.
    qSkoleaar = std::make_unique<db::Query>(
        DM().pFIBDatabase, DM().pFIBTransactionRead,
        QStringLiteral(
            "SELECT X.FUNDET, X.SKOLEAR, X.HOVEDSKOLE, X.FORVALTNING, X.SKOLETYPEID FROM "
            "RDB$DATABASE LEFT JOIN (SELECT 1 AS FUNDET, SA.SKOLEAR, S.HOVEDSKOLE, S.FORVALTNING, "
            "S.SKOLETYPEID FROM TSKOLEAR SA INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE SA.ID = "
            ":ID) X ON 1 = 1"));
    // The models keep plain pointers to the data sets and must exist before buildWindow hands them
    // to the grids.
    klasserModel = std::make_unique<db::DataSetModel>(dsKlasser.get());
    afdelingerModel = std::make_unique<db::DataSetModel>(dsAfdelinger.get());
    laerereModel = std::make_unique<db::DataSetModel>(dsLaererTilHold.get());

    UpdateTimer = new QTimer(this);
    UpdateTimer->setObjectName(QStringLiteral("UpdateTimer"));
    // Each start begins the wait afresh, so running quickly through the list loads teachers once.
    // Moves at 0, 100 and 200 ms give a single load at about 500 ms.
    UpdateTimer->setSingleShot(true);
    UpdateTimer->setInterval(300);
    connect(UpdateTimer, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { UpdateTimerTimer(); }); });

    buildWindow();

    // Both IDs must be positive for the external mode. With SkoleId 5 and SkoleaarId 0 the two are
    // replaced together by the user's own school and year, so they cannot come from different
    // sources.
    EksterntMode = SkoleId > 0 && SkoleaarId > 0;
    if (!EksterntMode) {
        SkoleId = Bruger().GetAktuelSkoleId();
        SkoleaarId = Bruger().GetSkoleaarId();
    }
    // The parameter hides the member of the same name, hence the this-> here and further down.
    this->SkoleId = SkoleId;
    // Sets Skoleaar, ErHovedskole, ErForvaltning and SkoletypeId, which the choices below depend
    // on, and reads the lists for the first showing.
    readAabningsOpslag(SkoleaarId);
    HoldService = std::make_unique<THoldService>(&DM().pFIBDatabase);

    // The handler can save, ask and query, so it runs inside showErrorsOf and does not let an
    // exception out into Qt's signal code.
    connect(dsKlasser.get(), &db::DataSet::currentChanged, this,
            [this] { shell::showErrorsOf([this] { klasserCurrentChanged(); }); });
    connect(dsKlasser.get(), &db::DataSet::stateChanged, this, [this] { UpdateActions(); });
    connect(dsAfdelinger.get(), &db::DataSet::currentChanged, this,
            [this] { shell::showErrorsOf([this] { afdelingerCurrentChanged(); }); });

    ShowWait(this);
    // Its destructor hides the wait window when the constructor ends, also when one of the loads
    // below throws.
    struct Wait
    {
        ~Wait() { HideWait(); }
    } wait;
    // Teaching areas have no year limits, so this combo is filled once and kept for the window's
    // life.
    fillOpslag(cxdblucbUndervisningstype, aabningsOpslag.value(opUndervisningstype), false, {});
    if (ErHovedskole) {
        pAfdelinger->show();
        dsAfdelinger->setParam(QStringLiteral("HOVEDSKOLE_ID"), this->SkoleId);
        dsAfdelinger->setParam(QStringLiteral("SKOLEAR"), Skoleaar);
        dsAfdelinger->open();
        // Called directly so that the classes are loaded whether or not opening the department
        // list reported a current row.
        afdelingerCurrentChanged();
    } else {
        pAfdelinger->hide();
        LoadKlasser(this->SkoleId, this->SkoleaarId);
    }
    // Loading a department can have replaced Skoleaar with that of its own school year row. The
    // types read at opening fit aabningsSkoleaar only, so another year needs its own query.
    if (Skoleaar == aabningsSkoleaar) {
        fillOpslag(cxdblucbKlasseType, aabningsOpslag.value(opKlasseType), false, {});
    } else {
        dsluKlasseType->setParam(QStringLiteral("SKOLEAR"), Skoleaar);
        dsluKlasseType->open();
        fillCombo(cxdblucbKlasseType, *dsluKlasseType, QStringLiteral("ID"),
                  QStringLiteral("BETEGNELSE"), true);
    }
    pcKlasse->setCurrentWidget(tsStamdata);
    loadPloviHold();
    OpsaetVisning();
    // The type and Plovi lists were filled after the class was first shown, so it is shown again
    // to select its values in them.
    showKlasse();
    // Ends the opening phase. From here LoadKlasser reads the school year each time and the
    // category lists are queried again at each showing.
    aabner = false;
    UpdateActions();
    // Enter belongs to the text boxes and grids: no button takes it as the default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

// Clears the shared pointer only when it still points to this window's bar, as another window may
// have put its own there since.
TfrmKlasser::~TfrmKlasser()
{
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
}

// Takes over the year, main school, administration and school type facts of one school year row.
// When the row is not found only SkoleaarId changes and the other four keep their values.
void TfrmKlasser::readSkoleaar(int Id)
{
    // Kept prepared while the window lives; the school year's columns are NULL when there is no
    // such school year.
    db::Query &q = *qSkoleaar;
    // The prepared query is closed before it is used with a new ID and again after reading, so no
    // cursor stays open between calls.
    q.close();
    q.setParam(QStringLiteral("ID"), Id);
    q.execQuery();
    SkoleaarId = Id;
    const bool fundet = !q.eof() && q.fieldByName(QStringLiteral("FUNDET")).asInteger() == 1;
    if (fundet) {
        Skoleaar = q.fieldByName(QStringLiteral("SKOLEAR")).asInteger();
        ErHovedskole = q.fieldByName(QStringLiteral("HOVEDSKOLE")).asInteger() == 1;
        ErForvaltning = q.fieldByName(QStringLiteral("FORVALTNING")).asInteger() == 1;
        SkoletypeId = q.fieldByName(QStringLiteral("SKOLETYPEID")).asInteger();
    }
    q.close();
}

// Reads the school facts and the look-up lists in one go and sorts the rows by ART into members
// and aabningsOpslag. The constructor and the first FormShow use the lists from there, and
// FormShow then empties them.
void TfrmKlasser::readAabningsOpslag(int Id)
{
    // One statement instead of one per list: on a school's line every statement costs two
    // round trips. The lists' own selects (the look-up data sets) serve the later showings.
    static const QString sql = QStringLiteral(
        "SELECT ART, ID, TEKST, NOEGLE, TAL2, TAL3 FROM ("
        "SELECT 0 AS ART, SA.SKOLEAR AS ID, CAST(NULL AS VARCHAR(4000)) AS TEKST, "
        "S.HOVEDSKOLE AS NOEGLE, S.FORVALTNING AS TAL2, S.SKOLETYPEID AS TAL3 "
        "FROM TSKOLEAR SA INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE SA.ID = :SKOLEAARID "
        "UNION ALL SELECT 1, ID, NULL, NULL, NULL, NULL FROM TEGNESKOLER "
        "UNION ALL SELECT 2, ID, BETEGNELSE, NULL, NULL, NULL FROM UNDERVISNINGSTYPE "
        "UNION ALL SELECT 3, T.ID, T.BETEGNELSE, NULL, NULL, NULL FROM TKLASSETYPE T "
        "INNER JOIN TSKOLEAR SA ON SA.ID = :SKOLEAARID WHERE T.KANVELGES_FRA <= SA.SKOLEAR AND "
        "T.KANVELGES_TIL >= SA.SKOLEAR "
        "UNION ALL SELECT 4, ID, KLASSEBETEGNELSE, NULL, NULL, NULL FROM TKLASSESUBTYPE WHERE "
        "FRA_SKOLEAAR <= :BSKOLEAR AND (TIL_SKOLEAAR >= :BSKOLEAR OR TIL_SKOLEAAR IS NULL) "
        "UNION ALL SELECT 5, ID, BETEGNELSE, UNDERVISNINGSTYPE_ID, NULL, NULL FROM KLASSEKATEGORI "
        "WHERE FRA_SKOLEAR <= :BSKOLEAR AND (TIL_SKOLEAR IS NULL OR TIL_SKOLEAR >= :BSKOLEAR) AND "
        "KOMMUNE_ID = :KOMMUNE_ID "
        "UNION ALL SELECT 6, ID, BETEGNELSE, KLASSEKATEGORI_ID, NULL, NULL FROM TILBUDSTYPE "
        "WHERE FRA_SKOLEAR <= :BSKOLEAR AND (TIL_SKOLEAR IS NULL OR TIL_SKOLEAR >= :BSKOLEAR) "
        "UNION ALL SELECT 7, NULL, KEYVALUE, NULL, NULL, NULL FROM TSCHOOLSETTINGS WHERE "
        "SCHOOLID = :AKTUEL_SKOLE AND KEYNAME = 'BRUG_IKKE_PLOVI') "
        "ORDER BY ART, TEKST NULLS FIRST");
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead, sql);
    q.setParam(QStringLiteral("SKOLEAARID"), Id);
    q.setParam(QStringLiteral("BSKOLEAR"), Bruger().Skoleaar);
    // Without a school 0 is bound, the same fallback that openKategorier uses for its own query.
    q.setParam(QStringLiteral("KOMMUNE_ID"), currentSchool() ? currentSchool()->AdminKommune : 0);
    q.setParam(QStringLiteral("AKTUEL_SKOLE"), Bruger().GetAktuelSkoleId());
    SkoleaarId = Id;
    aabningsOpslag.clear();
    for (q.execQuery(); !q.eof(); q.next()) {
        const int art = q.fieldByName(QStringLiteral("ART")).asInteger();
        const QVariant id = q.fieldByName(QStringLiteral("ID")).variant();
        switch (art) {
        case opSkoleaar:
            Skoleaar = id.toInt();
            // Kept apart from Skoleaar, which LoadKlasser can change, so the constructor can tell
            // whether the class types read here still fit.
            aabningsSkoleaar = Skoleaar;
            ErHovedskole = q.fieldByName(QStringLiteral("NOEGLE")).asInteger() == 1;
            ErForvaltning = q.fieldByName(QStringLiteral("TAL2")).asInteger() == 1;
            SkoletypeId = q.fieldByName(QStringLiteral("TAL3")).asInteger();
            break;
        case opEgenSkoletype:
            EgneSkoletyper << id.toInt();
            break;
        default:
            // Rows arrive sorted by text within each ART, so appending keeps every list in display
            // order.
            aabningsOpslag[art].append({id, q.fieldByName(QStringLiteral("TEKST")).asString(),
                                        q.fieldByName(QStringLiteral("NOEGLE")).variant()});
        }
    }
    q.close();
    aabningsOpslagLaest = true;
}

// Fills a combo from rows already in memory and returns how many were added, the leading blank not
// counted. With filtering and keys 1, 1, 2 in the rows, a key of 1 gives 2.
int TfrmKlasser::fillOpslag(QComboBox *combo, const QList<Opslag> &rows, bool filtered,
                            const QVariant &noegle)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString(), QVariant());
    const std::optional<int> wanted = IntOf(noegle);
    int given = 0;
    for (const Opslag &o : rows) {
        // A filtered list without a parent key gets no rows at all: until a teaching area is
        // chosen there are no categories to offer.
        if (filtered && (!wanted || IntOf(o.Noegle) != wanted))
            continue;
        combo->addItem(o.Tekst, o.Id);
        ++given;
    }
    return given;
}

// Creates the widgets and actions first and connects the editors last, so setting ranges, texts
// and items along the way does not reach the handlers that write to the class.
void TfrmKlasser::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(split, 1);

    pAfdelinger = new QWidget(split);
    pAfdelinger->setObjectName(QStringLiteral("pAfdelinger"));
    auto *afdLayout = new QVBoxLayout(pAfdelinger);
    cxgAfdelinger = new grid::GridView(pAfdelinger);
    cxgAfdelinger->setObjectName(QStringLiteral("cxgAfdelinger"));
    cxgAfdelinger->setSourceModel(afdelingerModel.get());
    cxgAfdelinger->setColumns({{QStringLiteral("SKOLENAVN"), QStringLiteral("Afdeling")}});
    cxgAfdelinger->setAutoColumnWidth(true);
    // The key names the row by SKOLE_ID, the field by which afdelingerCurrentChanged also finds
    // its way back to a department.
    cxgAfdelinger->setKeyField(QStringLiteral("SKOLE_ID"));
    afdLayout->addWidget(cxgAfdelinger);
    split->addWidget(pAfdelinger);

    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    cxgKlasser = new grid::GridView(left);
    cxgKlasser->setObjectName(QStringLiteral("cxgKlasser"));
    cxgKlasser->setSourceModel(klasserModel.get());
    // The delete action reads the grid's selected keys as class IDs, so this must remain the ID
    // column.
    cxgKlasser->setKeyField(QStringLiteral("ID"));
    cxgKlasser->setMultiSelect(true);
    cxgKlasser->setColumns({
        {QStringLiteral("BETEGNELSE"), QStringLiteral("Klasse")},
        {QStringLiteral("KLASSELARER"), QStringLiteral("Lærer")},
        {QStringLiteral("ELEVTAL"), QStringLiteral("Antal elever")},
    });
    cxgKlasser->setMouseTracking(true);
    // Insert, Delete and the hint text in the status bar for this grid are handled in eventFilter.
    cxgKlasser->installEventFilter(this);
    // The context menu is made of the actions added to the grid further down, so it follows their
    // enabled state.
    cxgKlasser->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(cxgKlasser, &QAbstractItemView::doubleClicked, this, [this] {
        // Comparing the masked keys with the whole mask demands Ctrl, Alt and Shift together; a
        // double click with just one or two of them shows nothing.
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        if ((QApplication::keyboardModifiers() & all) == all)
            StatusPanel1->setText(klasseValue(QStringLiteral("ID")).toString());
    });
    leftLayout->addWidget(cxgKlasser, 1);
    auto *listButtons = new QHBoxLayout;
    btnOpretKlasse = new QPushButton(QStringLiteral("Opret klasse.."), left);
    btnOpretKlasse->setObjectName(QStringLiteral("btnOpretKlasse"));
    btnSletKlasse = new QPushButton(QStringLiteral("Slet klasse.."), left);
    btnSletKlasse->setObjectName(QStringLiteral("btnSletKlasse"));
    btnUdskrivKlasseliste = new QPushButton(QStringLiteral("Udskriv klasseliste"), left);
    btnUdskrivKlasseliste->setObjectName(QStringLiteral("btnUdskrivKlasseliste"));
    listButtons->addWidget(btnOpretKlasse);
    listButtons->addWidget(btnSletKlasse);
    listButtons->addStretch();
    listButtons->addWidget(btnUdskrivKlasseliste);
    leftLayout->addLayout(listButtons);
    split->addWidget(left);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    pcKlasse = new QTabWidget(right);
    pcKlasse->setObjectName(QStringLiteral("pcKlasse"));
    tsStamdata = new QWidget(pcKlasse);
    tsStamdata->setObjectName(QStringLiteral("tsStamdata"));
    auto *form = new QFormLayout(tsStamdata);
    // Stores the label in the member passed by reference, because OpsaetVisning, FormShow and
    // showKlasse hide or disable the label along with its editor.
    auto row = [&](QLabel *&label, const char *name, const QString &caption, QWidget *editor) {
        label = new QLabel(caption, tsStamdata);
        label->setObjectName(QLatin1String(name));
        form->addRow(label, editor);
    };
    cxdblucbKlasseType = new QComboBox(tsStamdata);
    cxdblucbKlasseType->setObjectName(QStringLiteral("cxdblucbKlasseType"));
    cxdblucbKlasseType->setMaxVisibleItems(10);
    row(lblKlasseType, "lblKlasseType", QStringLiteral("Type"), cxdblucbKlasseType);
    cxdblucbHenvisningsaarsag = new QComboBox(tsStamdata);
    cxdblucbHenvisningsaarsag->setObjectName(QStringLiteral("cxdblucbHenvisningsaarsag"));
    row(lblHenvisningsaarsag, "lblHenvisningsaarsag", QStringLiteral("Henvisningsårsag"),
        cxdblucbHenvisningsaarsag);
    seKlassetrin = new QSpinBox(tsStamdata);
    seKlassetrin->setObjectName(QStringLiteral("seKlassetrin"));
    // The lowest value stands for no level.
    seKlassetrin->setRange(-1, 10);
    // A single space and not an empty text: QSpinBox treats an empty special text as none and
    // would show -1.
    seKlassetrin->setSpecialValueText(QStringLiteral(" "));
    row(lblKlassetrin, "lblKlassetrin", QStringLiteral("Klassetrin"), seKlassetrin);
    edKlassespor = new QLineEdit(tsStamdata);
    edKlassespor->setObjectName(QStringLiteral("edKlassespor"));
    edKlassespor->setMaxLength(2);
    edKlassespor->installEventFilter(this);
    row(lblKlassespor, "lblKlassespor", QStringLiteral("Klassespor"), edKlassespor);
    edBetegnelse = new QLineEdit(tsStamdata);
    edBetegnelse->setObjectName(QStringLiteral("edBetegnelse"));
    edBetegnelse->setMaxLength(100);
    row(lblBetegnelse, "lblBetegnelse", QStringLiteral("Betegnelse"), edBetegnelse);
    edKlasselokale = new QLineEdit(tsStamdata);
    edKlasselokale->setObjectName(QStringLiteral("edKlasselokale"));
    edKlasselokale->setMaxLength(50);
    row(lblKlasselokale, "lblKlasselokale", QStringLiteral("Klasselokale"), edKlasselokale);
    edSpecialTimer = new QLineEdit(tsStamdata);
    edSpecialTimer->setObjectName(QStringLiteral("edSpecialTimer"));
    auto *timerValidator = new QDoubleValidator(0, 100000, 2, edSpecialTimer);
    // The C locale uses a decimal point, the same form in which showKlasse writes the number into
    // the box.
    timerValidator->setLocale(QLocale::c());
    edSpecialTimer->setValidator(timerValidator);
    row(lblSpecialTimer, "lblSpecialTimer", QStringLiteral("Total klokketimer pr. skoleår"),
        edSpecialTimer);
    cbSkipUnicEksport = new QCheckBox(QStringLiteral("Overfør ikke til UNI-Login"), tsStamdata);
    cbSkipUnicEksport->setObjectName(QStringLiteral("cbSkipUnicEksport"));
    form->addRow(cbSkipUnicEksport);
    pPloviHold = new QWidget(tsStamdata);
    pPloviHold->setObjectName(QStringLiteral("pPloviHold"));
    auto *ploviLayout = new QHBoxLayout(pPloviHold);
    ploviLayout->setContentsMargins(0, 0, 0, 0);
    ploviLayout->addWidget(new QLabel(QStringLiteral("Plovi hold:"), pPloviHold));
    cxdblucbPloviHold = new QComboBox(pPloviHold);
    cxdblucbPloviHold->setObjectName(QStringLiteral("cxdblucbPloviHold"));
    ploviLayout->addWidget(cxdblucbPloviHold, 1);
    // Stays hidden until loadPloviHold has found groups to choose from.
    pPloviHold->hide();
    form->addRow(pPloviHold);
    rgGLNiveau = new QGroupBox(QStringLiteral("Klasse niveau"), tsStamdata);
    rgGLNiveau->setObjectName(QStringLiteral("rgGLNiveau"));
    auto *glLayout = new QHBoxLayout(rgGLNiveau);
    GLNiveauKnapper = new QButtonGroup(rgGLNiveau);
    const char *niveauer[] = {"Alm.", "Udv.", "Blandet"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(niveauer[i]), rgGLNiveau);
        // The button's ID is the value stored in GL_NIVEAU, so the order of the texts is part of
        // the data: "Udv." is stored as 1.
        GLNiveauKnapper->addButton(b, i);
        glLayout->addWidget(b);
    }
    form->addRow(rgGLNiveau);
    pcKlasse->addTab(tsStamdata, QStringLiteral("Stamdata"));

    tsAndet = new QWidget(pcKlasse);
    tsAndet->setObjectName(QStringLiteral("tsAndet"));
    auto *andetLayout = new QVBoxLayout(tsAndet);
    auto *gennemf =
        new QGroupBox(QStringLiteral("Oplysninger om undervisningens gennemførelse"), tsAndet);
    auto *gennemfForm = new QFormLayout(gennemf);
    seGLPlanUvtimer = new QDoubleSpinBox(gennemf);
    seGLPlanUvtimer->setObjectName(QStringLiteral("seGLPlanUvtimer"));
    seGLGennemfUvtimer = new QDoubleSpinBox(gennemf);
    seGLGennemfUvtimer->setObjectName(QStringLiteral("seGLGennemfUvtimer"));
    for (QDoubleSpinBox *s : {seGLPlanUvtimer, seGLGennemfUvtimer}) {
        s->setRange(0, 100000);
        s->setDecimals(2);
    }
    gennemfForm->addRow(QStringLiteral("Antal planlagte uvtimer for klassen i alt"),
                        seGLPlanUvtimer);
    gennemfForm->addRow(QStringLiteral("Antal gennemførte uvtimer for klassen i alt"),
                        seGLGennemfUvtimer);
    andetLayout->addWidget(gennemf);
    andetLayout->addStretch();
    pcKlasse->addTab(tsAndet, QStringLiteral("Andet"));

    tsTaksonomi = new QWidget(pcKlasse);
    tsTaksonomi->setObjectName(QStringLiteral("tsTaksonomi"));
    auto *taksForm = new QFormLayout(tsTaksonomi);
    cxdblucbUndervisningstype = new QComboBox(tsTaksonomi);
    cxdblucbUndervisningstype->setObjectName(QStringLiteral("cxdblucbUndervisningstype"));
    cxdblucbKlassekategori = new QComboBox(tsTaksonomi);
    cxdblucbKlassekategori->setObjectName(QStringLiteral("cxdblucbKlassekategori"));
    cxdblucbTilbudstype = new QComboBox(tsTaksonomi);
    cxdblucbTilbudstype->setObjectName(QStringLiteral("cxdblucbTilbudstype"));
    for (QComboBox *c : {cxdblucbUndervisningstype, cxdblucbKlassekategori, cxdblucbTilbudstype})
        c->setMaxVisibleItems(10);
    taksForm->addRow(QStringLiteral("Undervisningsområde"), cxdblucbUndervisningstype);
    taksForm->addRow(QStringLiteral("Tilbudskategori"), cxdblucbKlassekategori);
    taksForm->addRow(QStringLiteral("Tilbudstype"), cxdblucbTilbudstype);
    pcKlasse->addTab(tsTaksonomi, QStringLiteral("Taksonomi"));
    rightLayout->addWidget(pcKlasse);

    pLaerere = new QWidget(right);
    pLaerere->setObjectName(QStringLiteral("pLaerere"));
    auto *laererLayout = new QVBoxLayout(pLaerere);
    cxgLaerere = new grid::GridView(pLaerere);
    cxgLaerere->setObjectName(QStringLiteral("cxgLaerere"));
    cxgLaerere->setSourceModel(laerereModel.get());
    buildTeacherList();
    laererLayout->addWidget(cxgLaerere);
    auto *laererButtons = new QHBoxLayout;
    btnTilknytLaerer = new QPushButton(QStringLiteral("&Tilknyt lærer"), pLaerere);
    btnTilknytLaerer->setObjectName(QStringLiteral("btnTilknytLaerer"));
    btnFjernLaerer = new QPushButton(QStringLiteral("&Fjern lærer"), pLaerere);
    btnFjernLaerer->setObjectName(QStringLiteral("btnFjernLaerer"));
    laererButtons->addWidget(btnTilknytLaerer);
    laererButtons->addWidget(btnFjernLaerer);
    laererButtons->addStretch();
    laererLayout->addLayout(laererButtons);
    rightLayout->addWidget(pLaerere, 1);

    auto *saveButtons = new QHBoxLayout;
    saveButtons->addStretch();
    btnGem = new QPushButton(QStringLiteral("&Gem"), right);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), right);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    saveButtons->addWidget(btnGem);
    saveButtons->addWidget(btnFortryd);
    rightLayout->addLayout(saveButtons);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);

    // Creates an action, stores it in the member and connects it to its handler within
    // showErrorsOf. The save and delete handlers rethrow after a rollback, and such an exception
    // must not leave a Qt slot.
    auto action = [this](QAction *&a, const char *name, const QString &text,
                         void (TfrmKlasser::*handler)()) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
    };
    action(actSaveChanges, "actSaveChanges", QStringLiteral("&Gem"),
           &TfrmKlasser::actSaveChangesExecute);
    action(actDiscardChanges, "actDiscardChanges", QStringLiteral("&Fortryd"),
           &TfrmKlasser::actDiscardChangesExecute);
    action(actOpretKlasse, "actOpretKlasse", QStringLiteral("Opret klasse.."),
           &TfrmKlasser::actOpretKlasseExecute);
    action(actSletKlasse, "actSletKlasse", QStringLiteral("Slet klasse.."),
           &TfrmKlasser::actSletKlasseExecute);
    // Buttons, context menu and keys go through the same actions, so each command has one handler.
    connect(btnGem, &QPushButton::clicked, actSaveChanges, &QAction::trigger);
    connect(btnFortryd, &QPushButton::clicked, actDiscardChanges, &QAction::trigger);
    connect(btnOpretKlasse, &QPushButton::clicked, actOpretKlasse, &QAction::trigger);
    connect(btnSletKlasse, &QPushButton::clicked, actSletKlasse, &QAction::trigger);
    {
        const TGridToggles klasser =
            MakeGridToggles(this, cxgKlasser, QStringLiteral("actAutoBreddeKlasser"),
                            QStringLiteral("actGrupperingKlasser"));
        actAutoBreddeKlasser = klasser.AutoBredde;
        actGrupperingKlasser = klasser.Gruppering;
    }
    cxgKlasser->addActions(
        {actOpretKlasse, actSletKlasse, actAutoBreddeKlasser, actGrupperingKlasser});
    const TGridToggles laerere =
        MakeGridToggles(this, cxgLaerere, QStringLiteral("actAutoBreddeLaerere"),
                        QStringLiteral("actGrupperingLaerere"));
    action(actTilknytLaerer, "actTilknytLaerer", QStringLiteral("&Tilknyt lærer"),
           &TfrmKlasser::actTilknytLaererExecute);
    action(actFjernLaerer, "actFjernLaerer", QStringLiteral("&Fjen lærer"),
           &TfrmKlasser::actFjernLaererExecute);
    connect(btnTilknytLaerer, &QPushButton::clicked, actTilknytLaerer, &QAction::trigger);
    connect(btnFjernLaerer, &QPushButton::clicked, actFjernLaerer, &QAction::trigger);
    cxgLaerere->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgLaerere->addActions(
        {actTilknytLaerer, actFjernLaerer, laerere.AutoBredde, laerere.Gruppering});
    buildKlasselisteMenu();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(200);
    StatusPanel2 = new QLabel(StatusBar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanelWorkDate = new QLabel(StatusBar);
    StatusPanelWorkDate->setObjectName(QStringLiteral("StatusPanelWorkDate"));
    StatusPanelWorkDate->setFixedWidth(230);
    StatusPanelWorkDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *panel4 = new QLabel(StatusBar);
    panel4->setFixedWidth(100);
    StatusBar->addWidget(StatusPanel1);
    StatusBar->addWidget(StatusPanel2, 1);
    StatusBar->addPermanentWidget(StatusPanelWorkDate);
    StatusBar->addPermanentWidget(panel4);
    outer->addWidget(StatusBar);
    resize(1000, 620);

    // Editors write into the class list's cache at once.
    connect(cxdblucbKlasseType, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            // The type has to be in the record before the two calls below, since both read
            // KLASSETYPEID from there. klasseTypeChanged may put the former type back, and
            // TilbydElevKlassetrin then sees the type that was kept.
            setKlasseValue(QStringLiteral("KLASSETYPEID"), cxdblucbKlasseType->currentData());
            klasseTypeChanged();
            TilbydElevKlassetrin();
        });
    });
    connect(cxdblucbHenvisningsaarsag, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            const QVariant v = cxdblucbHenvisningsaarsag->currentData();
            // A blank reason is refused and the stored one is selected again. selectComboValue
            // blocks the signals, so this handler is not entered a second time.
            if (!IntOf(v)) {
                Dialogs().error(QStringLiteral("Specialklasser skal have en henvisningsårsag"));
                selectComboValue(cxdblucbHenvisningsaarsag,
                                 klasseValue(QStringLiteral("KLASSESUBTYPEID")));
                return;
            }
            setKlasseValue(QStringLiteral("KLASSESUBTYPEID"), v);
        });
    });
    connect(seKlassetrin, &QSpinBox::valueChanged, this, [this](int v) {
        shell::showErrorsOf([this, v] {
            // The lowest value, -1, is stored as no level, while 0 is a real level and stored as a
            // number.
            setKlasseValue(QStringLiteral("KLASSETRIN"), v < 0 ? QVariant() : QVariant(v));
            if (IsGreenland()) {
                rgGLNiveau->hide();
                // Remembers that the group was hidden by a level change, so OpsaetVisning does not
                // bring it back.
                glNiveauSkjult = true;
                TilbydElevKlassetrin();
            }
        });
    });
    // textEdited is sent for the user's typing and not for setText, so showing another class does
    // not write its texts back.
    connect(edKlassespor, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setKlasseValue(QStringLiteral("KLASSESPOR"), t); });
    });
    connect(edBetegnelse, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setKlasseValue(QStringLiteral("BETEGNELSE"), t); });
    });
    connect(edKlasselokale, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] { setKlasseValue(QStringLiteral("KLASSELOKALE"), t); });
    });
    connect(edSpecialTimer, &QLineEdit::textEdited, this, [this](const QString &t) {
        shell::showErrorsOf([this, t] {
            bool ok = false;
            // Accepts a comma as decimal sign: "12,5" is read as 12.5. Text that cannot be read as
            // a number is passed on as no value.
            const double value = QString(t).replace(u',', u'.').toDouble(&ok);
            const std::optional<double> timer =
                NormaliseretSpecialTimer(ok ? std::optional<double>(value) : std::nullopt);
            setKlasseValue(QStringLiteral("SPECIAL_TIMER"), timer ? QVariant(*timer) : QVariant());
        });
    });
    // toggled also fires when code changes the box, which is why showKlasse blocks the signals of
    // this one while it fills it.
    connect(cbSkipUnicEksport, &QCheckBox::toggled, this, [this](bool on) {
        shell::showErrorsOf(
            [this, on] { setKlasseValue(QStringLiteral("SKIP_UNIC_EKSPORT"), on ? 1 : 0); });
    });
    connect(cxdblucbPloviHold, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            setKlasseValue(QStringLiteral("PLOVI_HOLD_ID"), cxdblucbPloviHold->currentData());
        });
    });
    connect(GLNiveauKnapper, &QButtonGroup::idClicked, this, [this](int id) {
        shell::showErrorsOf([this, id] { setKlasseValue(QStringLiteral("GL_NIVEAU"), id); });
    });
    connect(seGLPlanUvtimer, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        shell::showErrorsOf(
            [this, v] { setKlasseValue(QStringLiteral("GL_PLAN_UVTIMER_IALT"), v); });
    });
    connect(seGLGennemfUvtimer, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        shell::showErrorsOf(
            [this, v] { setKlasseValue(QStringLiteral("GL_GENNEMF_UVTIMER_IALT"), v); });
    });
    connect(cxdblucbUndervisningstype, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            setKlasseValue(QStringLiteral("UNDERVISNINGSTYPE_ID"),
                           cxdblucbUndervisningstype->currentData());
            // Category and offer belong to the teaching area, so a new area clears both before the
            // lists are read. The order counts: openTilbudstyper filters on the KLASSEKATEGORI_ID
            // just cleared and so offers nothing until a category is chosen.
            setKlasseValue(QStringLiteral("KLASSEKATEGORI_ID"), QVariant());
            setKlasseValue(QStringLiteral("TILBUDSTYPE_ID"), QVariant());
            openKategorier();
            openTilbudstyper();
        });
    });
    connect(cxdblucbKlassekategori, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            setKlasseValue(QStringLiteral("KLASSEKATEGORI_ID"),
                           cxdblucbKlassekategori->currentData());
            // The offer belongs to the former category and is cleared before the list for the new
            // one is read.
            setKlasseValue(QStringLiteral("TILBUDSTYPE_ID"), QVariant());
            openTilbudstyper();
        });
    });
    connect(cxdblucbTilbudstype, &QComboBox::currentIndexChanged, this, [this] {
        shell::showErrorsOf([this] {
            setKlasseValue(QStringLiteral("TILBUDSTYPE_ID"), cxdblucbTilbudstype->currentData());
        });
    });
}

// Shows the Plovi choice when the user's own school is shown, is no administration, lies outside
// Greenland and has the setting at "0". In other cases the panel stays hidden and PLOVI_HOLD_ID is
// left alone.
void TfrmKlasser::loadPloviHold()
{
    pPloviHold->hide();
    TSkole *skole = currentSchool();
    if (!skole || skole->Forvaltning || SkoleId != Bruger().GetAktuelSkoleId() || IsGreenland())
        return;
    // While the window opens, the setting comes from the rows already read, which saves a query. A
    // school without the setting row gets an empty text there.
    const QString brugIkkePlovi = aabner && aabningsOpslagLaest
                                      ? aabningsOpslag.value(opPloviIndstilling).value(0).Tekst
                                      : DM().GetSchoolSetting(QStringLiteral("BRUG_IKKE_PLOVI"));
    // The setting is a negative one, so "0" is what turns the choice on; a different or missing
    // text ends the method here.
    if (brugIkkePlovi != QLatin1String("0"))
        return;
    // A failing service must not keep the window from opening: the error is shown and the panel
    // stays hidden.
    try {
        HoldService->LoadPloviHold(*dsPloviHold);
    } catch (const std::exception &e) {
        Dialogs().showMessage(QStringLiteral("Kunne ikke hente hold fra Plovi\r\r") +
                                  QString::fromUtf8(e.what()),
                              QStringLiteral("Fejl"), shell::MessageKind::Error);
        return;
    }
    {
        // Rebuilding the list would otherwise fire currentIndexChanged and store an empty
        // PLOVI_HOLD_ID in the class.
        const QSignalBlocker block(cxdblucbPloviHold);
        cxdblucbPloviHold->clear();
        cxdblucbPloviHold->addItem(QString(), QVariant());
        QList<std::pair<QString, QVariant>> items;
        for (dsPloviHold->first(); !dsPloviHold->eof(); dsPloviHold->next())
            items.append({dsPloviHold->fieldValue(QStringLiteral("Betegnelse")).toString() +
                              QStringLiteral("  (") +
                              dsPloviHold->fieldValue(QStringLiteral("Trin")).toString() +
                              QStringLiteral(")"),
                          dsPloviHold->fieldValue(QStringLiteral("Id"))});
        // Sorted by the shown text with plain QString order, in which "10. A" comes before "2. A".
        // The blank item was added earlier and stays on top.
        std::sort(items.begin(), items.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &i : items)
            cxdblucbPloviHold->addItem(i.first, i.second);
    }
    pPloviHold->setVisible(dsPloviHold->recordCount() > 0);
}

// Switches the window to another school and school year. The callers must have settled pending
// edits, since closing the list drops its rows.
void TfrmKlasser::LoadKlasser(int Skole, int Skoleaarid)
{
    // The calculated LAERER field reads this map, so it is replaced before teachers of the new
    // school are shown.
    laererNavne = LoadTeacherNames(Skole);
    dsKlasser->close();
    // While the window opens its own school year was read a moment ago.
    if (!aabner || Skoleaarid != SkoleaarId)
        readSkoleaar(Skoleaarid);
    SkoleId = Skole;
    dsKlasser->setParam(QStringLiteral("SKOLEID"), Skole);
    // Skoleaar is the year's number that goes with Skoleaarid, so the parameter must be set after
    // readSkoleaar has run.
    dsKlasser->setParam(QStringLiteral("SKOLEAR"), Skoleaar);
    // The pupils are counted on a date derived from the shown year and the user's working date, so
    // the count for another school year need not be taken on today's date.
    dsKlasser->setParam(QStringLiteral("WORKDATE"),
                        ElevtalReferenceDato(Skoleaar, Bruger().Arbejdsdato));
    dsKlasser->open();
    showKlasse();
}

// Loads the chosen department's classes. With unsaved edits the list is first put back on the
// edited department, then the edits are settled, then the move is repeated. With 11 shown and 12
// chosen, the list goes to 11, asks, and goes on to 12 if the user agrees.
void TfrmKlasser::afdelingerCurrentChanged()
{
    if (changingAfdeling || !dsAfdelinger->active() || dsAfdelinger->isEmpty())
        return;
    // Read before the list is moved back, as the current row is the edited department after that.
    const int target = dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger();
    if (target != SkoleId && (HarAendringer() || LaererlisteAendret)) {
        // The edited class's department stays chosen until its edits are settled.
        {
            // locate changes the current row and so calls this method again; the raised flag makes
            // that inner call return at once.
            FlagScope guard(changingAfdeling);
            dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), SkoleId);
        }
        // Edits that were not settled leave the former department chosen and its classes loaded.
        if (!AfslutAendringerVisFejl())
            return;
        FlagScope guard(changingAfdeling);
        dsAfdelinger->locate(QStringLiteral("SKOLE_ID"), target);
    }
    LoadKlasser(dsAfdelinger->fieldByName(QStringLiteral("SKOLE_ID")).asInteger(),
                dsAfdelinger->fieldByName(QStringLiteral("SKOLEAR_ID")).asInteger());
    UpdateActions();
}

// Sets the visibility and texts that depend on country, administration and external mode. FormShow
// runs later and hides further controls on top of this.
void TfrmKlasser::OpsaetVisning()
{
    pcKlasse->setCurrentWidget(tsStamdata);
    const bool gl = IsGreenland();
    pcKlasse->setTabVisible(pcKlasse->indexOf(tsAndet), gl);
    rgGLNiveau->setVisible(gl && !glNiveauSkjult);
    lblHenvisningsaarsag->setVisible(!gl);
    cxdblucbHenvisningsaarsag->setVisible(!gl);
    lblSpecialTimer->setVisible(!gl);
    edSpecialTimer->setVisible(!gl);
    // An administration opened on its own school speaks of placements; when another school is
    // given from outside, the ordinary class texts are used.
    const bool placering = currentIsForvaltning() && !EksterntMode;
    const QString opret =
        placering ? QStringLiteral("Opret placering..") : QStringLiteral("Opret klasse..");
    const QString slet =
        placering ? QStringLiteral("Slet placering..") : QStringLiteral("Slet klasse..");
    btnOpretKlasse->setText(opret);
    actOpretKlasse->setText(opret);
    btnSletKlasse->setText(slet);
    actSletKlasse->setText(slet);
    // The taxonomy tab needs three things at once: no placement view, the user's own school, and a
    // user right.
    pcKlasse->setTabVisible(pcKlasse->indexOf(tsTaksonomi),
                            !placering && SkoleId == Bruger().GetAktuelSkoleId() &&
                                Bruger().HasRight(0x8000));
    // The names of protected class types cannot be edited; showKlasse and the timer repeat this
    // test for each class.
    edBetegnelse->setReadOnly(KlassetypeErBeskyttet(klasseInt(QStringLiteral("KLASSETYPEID"))));
    OpsaetKlasselisteMenu();
}

// show() ends in this virtual method, so FormShow runs just before the window appears, and again
// each time it has been hidden, but not when it is already visible.
void TfrmKlasser::setVisible(bool visible)
{
    if (visible && !isVisible())
        FormShow();
    TBaseForm::setVisible(visible);
}

void TfrmKlasser::FormShow()
{
    // Other code can write to the window's status bar through this shared pointer. The destructor
    // and ShowKlasser take it back, so that it does not outlive the bar.
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = StatusBar;
    StyleDangerButton(btnFjernLaerer);
    StyleDangerButton(btnSletKlasse);
    StyleCancelButton(btnFortryd);
    hints = std::make_unique<TControlHints>(this);
    const bool forvaltning = currentIsForvaltning();
    if (EksterntMode || forvaltning) {
        pLaerere->hide();
        lblKlasselokale->hide();
        edKlasselokale->hide();
    }
    if (aabningsOpslagLaest) {
        // The first showing uses the opening's list; the lists are asked for again after it.
        fillOpslag(cxdblucbHenvisningsaarsag, aabningsOpslag.value(opKlasseSubType), false, {});
        // Later showings must query again, because the lists may have been edited in the meantime;
        // the stored rows are dropped for the same reason.
        aabningsOpslagLaest = false;
        aabningsOpslag.clear();
    } else {
        dsluKlasseElevSubType->close();
        dsluKlasseElevSubType->setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
        dsluKlasseElevSubType->open();
        fillCombo(cxdblucbHenvisningsaarsag, *dsluKlasseElevSubType, QStringLiteral("ID"),
                  QStringLiteral("KLASSEBETEGNELSE"), true);
    }
    if (EksterntMode) {
        btnUdskrivKlasseliste->hide();
        // The context menu holds the create and delete actions, so a window opened for a given
        // school does not offer them there.
        cxgKlasser->setContextMenuPolicy(Qt::NoContextMenu);
    }
    if (forvaltning && !EksterntMode) {
        setWindowTitle(QStringLiteral("Placeringer"));
        cxgKlasser->setColumnHidden(cxgKlasser->columnOfField(QStringLiteral("KLASSELARER")), true);
        // The element type is written out because the pointers are of different widget classes,
        // and a plain braced list could not deduce a common type.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 cxdblucbKlasseType, lblKlasseType, lblHenvisningsaarsag, cxdblucbHenvisningsaarsag,
                 lblKlassetrin, seKlassetrin, lblKlassespor, edKlassespor, lblSpecialTimer,
                 edSpecialTimer, cbSkipUnicEksport, pLaerere})
            w->hide();
        cxdblucbKlasseType->setEnabled(false);
    }
    // Comes after the loop above, which also hides this box, and must itself test for an
    // administration so as not to show it again.
    cbSkipUnicEksport->setVisible(!forvaltning && currentSchool() &&
                                  currentSchool()->TilladOverfoerTilUniC == 1);
    // A fixed Danish locale keeps month names in the window's language whatever the computer is
    // set to, as in "1. august 2024".
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    StatusPanelWorkDate->setText(
        QStringLiteral("Arbejdsdato: ") +
        danish.toString(Bruger().Arbejdsdato, QStringLiteral("d. MMMM yyyy")));
}

void TfrmKlasser::done(int result)
{
    // Closing with edits asks; what is not saved is then discarded.
    if (HarAendringer() || LaererlisteAendret) {
        // Cancel returns without closing, Yes tries to save, and No falls through to the discard
        // at the end.
        const shell::Answer answer = Dialogs().askYesNoCancel(
            QStringLiteral("Der er ændringer, vil du gemme?"), QStringLiteral("Data er ændret"));
        if (answer == shell::Answer::Cancel)
            return;
        if (answer == shell::Answer::Yes) {
            shell::showErrorsOf([this] { actSaveChangesExecute(); });
            // A save that was refused by a check or failed leaves changes pending. The window then
            // stays open and the user's work is kept.
            if (HarAendringer() || LaererlisteAendret)
                return;
        }
    }
    // From here actSaveChangesExecute returns at once, so nothing set off by the discard can start
    // another save.
    closing = true;
    // Runs without edits too: it rolls back a write transaction that may still be open.
    shell::showErrorsOf([this] { actDiscardChangesExecute(); });
    TBaseForm::done(result);
}

// Returns an empty QVariant when the list is closed or has no current row, so callers can read
// fields without testing for a row first. Row numbers start at 0.
QVariant TfrmKlasser::klasseValue(const QString &Field) const
{
    if (!dsKlasser->active() || dsKlasser->recNo() < 0)
        return QVariant();
    return dsKlasser->fieldByName(Field).variant();
}

std::optional<int> TfrmKlasser::klasseInt(const QString &Field) const
{
    return IntOf(klasseValue(Field));
}

// The editors' way into the class record. Calls while showKlasse fills the editors are ignored, as
// is a value equal to the stored one, so a class does not count as edited without a real change.
void TfrmKlasser::setKlasseValue(const QString &Field, const QVariant &Value)
{
    if (loading || !dsKlasser->active() || dsKlasser->recNo() < 0)
        return;
    const QVariant before = klasseValue(Field);
    // A stored NULL equals both an empty value and an empty text. With NULL stored, "" changes
    // nothing; with "A" stored, "" is written.
    const bool same = (before.isNull() || !before.isValid())
                          ? (Value.isNull() || !Value.isValid() ||
                             (Value.typeId() == QMetaType::QString && Value.toString().isEmpty()))
                          : before == Value;
    // In an open edit or insert the value is still written and posted, so that the record does not
    // stay in that state.
    if (same && dsKlasser->state() == db::DataSet::State::Browse)
        return;
    // Posting puts the value in the cache, not in the database; the whole class is written when
    // the user saves.
    dsKlasser->edit();
    dsKlasser->setFieldValue(Field, Value);
    dsKlasser->post();
}

// Settles pending changes before the window leaves the class. True means the way is clear, after a
// save or a discard; false means that the save was refused and the class must stay current.
bool TfrmKlasser::AfslutAendringer()
{
    if (!HarAendringer()) {
        if (!LaererlisteAendret)
            return true;
        // A changed teacher list is saved with its class before another class is shown.
        actSaveChangesExecute();
        return !LaererlisteAendret;
    }
    if (Dialogs().askYesNo(QStringLiteral("Der er ændringer, vil du gemme?"),
                           QStringLiteral("Data er ændret"))) {
        actSaveChangesExecute();
        // Saving reports refusals in dialogs and returns normally, so what is still pending is the
        // sign of whether it succeeded.
        return !HarAendringer() && !LaererlisteAendret;
    }
    actDiscardChangesExecute();
    return true;
}

bool TfrmKlasser::AfslutAendringerVisFejl()
{
    // An exception during the save leaves this false, and the caller then stays on the edited
    // class.
    bool afsluttet = false;
    shell::showErrorsOf([&] { afsluttet = AfslutAendringer(); });
    return afsluttet;
}

// Runs when the list's current row changes, after a move by the user or by code. It settles the
// class being left, then takes the new row's values into OldValues and shows it.
void TfrmKlasser::klasserCurrentChanged()
{
    // The locate calls below change the current row and come back here; they are steps of a move
    // already being handled.
    if (movingBack)
        return;
    // Held in a local, since saving the edited class reopens the list and makes that class current
    // again.
    const QVariant target = klasseValue(QStringLiteral("ID"));
    // bypassLeave is raised while a class is added or deleted, where the row changes without the
    // user leaving a class. Without a shown class there is nothing to settle either.
    if (!bypassLeave && (HarAendringer() || LaererlisteAendret) && shownKlasseId.isValid() &&
        target != shownKlasseId) {
        // The edited class is saved or discarded from its own row, then the move is made again.
        const QVariant edited = shownKlasseId;
        // Lowers the flag when the scope ends, also when locate throws; a flag left raised would
        // make later moves in the list go unnoticed.
        struct Flag
        {
            bool &flag;
            Flag(bool &f)
                : flag(f)
            {
                flag = true;
            }
            ~Flag() { flag = false; }
        };
        {
            Flag back(movingBack);
            dsKlasser->locate(QStringLiteral("ID"), edited);
        }
        // The list is already back on the edited class, so a refused save needs no further move.
        if (!AfslutAendringer())
            return;
        {
            // Makes the user's move again, now that the edits are settled. Without a target ID the
            // list stays where it is.
            Flag back(movingBack);
            if (!target.isNull() && target.isValid())
                dsKlasser->locate(QStringLiteral("ID"), target);
        }
    }
    shownKlasseId = klasseValue(QStringLiteral("ID"));
    // The teachers are loaded when the timer fires, so the window stays quick while the user moves
    // down the list.
    UpdateTimer->start();
    // The values the class had when shown. Saving compares with them to find what to ask and log,
    // klasseTypeChanged takes the former type from them, and TilbydElevKlassetrin looks for a
    // changed level.
    OldValues.Klassetrin = klasseInt(QStringLiteral("KLASSETRIN"));
    const std::optional<int> type = klasseInt(QStringLiteral("KLASSETYPEID"));
    // Kept as text because the audit log is given it as its value before; an empty text means no
    // type.
    OldValues.KlasseTypeId = type ? QString::number(*type) : QString();
    OldValues.KlasseSubtypeId = klasseInt(QStringLiteral("KLASSESUBTYPEID")).value_or(0);
    OldValues.SpecialTimer = doubleOf(klasseValue(QStringLiteral("SPECIAL_TIMER")));
    showKlasse();
}

// Loads the teachers of the class that was current when the wait ended. Without a connection it
// does nothing, and the next move starts the timer again.
void TfrmKlasser::UpdateTimerTimer()
{
    if (!CheckDatabaseConnection(this))
        return;
    // A changed list is the shown class's (leaving a class saves it), so it is not thrown away.
    if (!LaererlisteAendret)
        openTeachers();
    edBetegnelse->setReadOnly(KlassetypeErBeskyttet(klasseInt(QStringLiteral("KLASSETYPEID"))));
}

void TfrmKlasser::openTeachers()
{
    dsLaererTilHold->close();
    const std::optional<int> id = klasseInt(QStringLiteral("ID"));
    // Without a current class 0 is bound, so the data set is opened either way and active() holds
    // for the code that tests it.
    dsLaererTilHold->setParam(QStringLiteral("HOLDID"), id.value_or(0));
    dsLaererTilHold->open();
}

// Copies the current class into the editors and sets which of them can be used. While loading is
// raised setKlasseValue ignores the signals this sets off, so showing a class does not edit it.
void TfrmKlasser::showKlasse()
{
    loading = true;
    // Lowers loading on every way out. If it stayed up after an exception, the user's later edits
    // would be ignored without a word.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};
    const bool haveRow = dsKlasser->active() && dsKlasser->recNo() >= 0;
    pcKlasse->setEnabled(haveRow);
    selectComboValue(cxdblucbKlasseType, klasseValue(QStringLiteral("KLASSETYPEID")));
    selectComboValue(cxdblucbHenvisningsaarsag, klasseValue(QStringLiteral("KLASSESUBTYPEID")));
    {
        const QSignalBlocker block(seKlassetrin);
        // No level is shown as -1, the box's blank value, and the handler turns -1 back into no
        // level.
        seKlassetrin->setValue(klasseInt(QStringLiteral("KLASSETRIN")).value_or(-1));
    }
    edKlassespor->setText(klasseValue(QStringLiteral("KLASSESPOR")).toString());
    edBetegnelse->setText(klasseValue(QStringLiteral("BETEGNELSE")).toString());
    edKlasselokale->setText(klasseValue(QStringLiteral("KLASSELOKALE")).toString());
    const QVariant timer = klasseValue(QStringLiteral("SPECIAL_TIMER"));
    // Always two decimals with a point, so 12.5 is shown as "12.50"; no value gives an empty box
    // and not "0.00".
    edSpecialTimer->setText(
        timer.isNull() || !timer.isValid() ? QString() : QString::number(timer.toDouble(), 'f', 2));
    {
        const QSignalBlocker block(cbSkipUnicEksport);
        cbSkipUnicEksport->setChecked(klasseInt(QStringLiteral("SKIP_UNIC_EKSPORT")) == 1);
    }
    selectComboValue(cxdblucbPloviHold, klasseValue(QStringLiteral("PLOVI_HOLD_ID")));
    {
        const std::optional<int> niveau = klasseInt(QStringLiteral("GL_NIVEAU"));
        const QSignalBlocker block(GLNiveauKnapper);
        // A class without a level group shows the first button, but nothing is stored until the
        // user clicks one.
        if (QAbstractButton *b = GLNiveauKnapper->button(niveau.value_or(0)))
            b->setChecked(true);
        const QSignalBlocker b1(seGLPlanUvtimer);
        const QSignalBlocker b2(seGLGennemfUvtimer);
        seGLPlanUvtimer->setValue(doubleOf(klasseValue(QStringLiteral("GL_PLAN_UVTIMER_IALT"))));
        seGLGennemfUvtimer->setValue(
            doubleOf(klasseValue(QStringLiteral("GL_GENNEMF_UVTIMER_IALT"))));
    }
    selectComboValue(cxdblucbUndervisningstype,
                     klasseValue(QStringLiteral("UNDERVISNINGSTYPE_ID")));
    // The categories depend on the class's teaching area and the offers on its category. Both
    // methods read these from the record, not from the combos, and select the class's own value
    // afterwards.
    openKategorier();
    openTilbudstyper();
    const std::optional<int> type = klasseInt(QStringLiteral("KLASSETYPEID"));
    const bool trinOgSpor = KlassetypeHarTrinOgSpor(type);
    seKlassetrin->setEnabled(trinOgSpor);
    edKlassespor->setEnabled(trinOgSpor);
    const bool special = KlassetypeErSpecialklasse(type);
    // In Greenland these controls are hidden by OpsaetVisning, so their enabled state is left
    // alone.
    if (!IsGreenland()) {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 lblHenvisningsaarsag, cxdblucbHenvisningsaarsag, lblSpecialTimer, edSpecialTimer})
            w->setEnabled(special);
    }
    // For type 8 klasseTypeChanged has set the box, and the user cannot clear it.
    cbSkipUnicEksport->setEnabled(type != 8);
    edBetegnelse->setReadOnly(KlassetypeErBeskyttet(type));
    UpdateActions();
}

void TfrmKlasser::reopenLookup(db::DataSet &Lookup,
                               const QList<std::pair<QString, QVariant>> &Params)
{
    // While the window opens the first class is shown more than once: the same parameters give
    // the same rows then. Later each showing asks again, as edits elsewhere may change the lists.
    bool same = aabner && Lookup.active();
    // Parameters match when both are NULL, or when neither is and the values are equal. A data set
    // that has not been opened yet starts with same as false and is always queried.
    for (const auto &[name, value] : Params)
        same = same && Lookup.param(name).isNull() == value.isNull() &&
               (value.isNull() || Lookup.param(name) == value);
    if (same)
        return;
    Lookup.close();
    for (const auto &[name, value] : Params)
        Lookup.setParam(name, value);
    Lookup.open();
}

void TfrmKlasser::openKategorier()
{
    // During the constructor the rows read at opening serve the list without a query; both flags
    // must hold.
    if (aabner && aabningsOpslagLaest) {
        const int given = fillOpslag(cxdblucbKlassekategori, aabningsOpslag.value(opKlassekategori),
                                     true, klasseValue(QStringLiteral("UNDERVISNINGSTYPE_ID")));
        selectComboValue(cxdblucbKlassekategori, klasseValue(QStringLiteral("KLASSEKATEGORI_ID")));
        // fillOpslag does not count the blank item, so one real row is enough here.
        cxdblucbKlassekategori->setEnabled(given > 0);
        return;
    }
    reopenLookup(*dsluKlassekategori, {{QStringLiteral("SKOLEAR"), Bruger().Skoleaar},
                                       {QStringLiteral("KOMMUNE_ID"),
                                        currentSchool() ? currentSchool()->AdminKommune : 0},
                                       {QStringLiteral("UNDERVISNINGSTYPE_ID"),
                                        klasseValue(QStringLiteral("UNDERVISNINGSTYPE_ID"))}});
    fillCombo(cxdblucbKlassekategori, *dsluKlassekategori, QStringLiteral("ID"),
              QStringLiteral("BETEGNELSE"), true);
    selectComboValue(cxdblucbKlassekategori, klasseValue(QStringLiteral("KLASSEKATEGORI_ID")));
    // The select's own NULL row is counted here, so more than one record is needed for a real
    // choice. No categories give 1 and a disabled combo; two give 3.
    cxdblucbKlassekategori->setEnabled(dsluKlassekategori->recordCount() > 1);
}

// Works like openKategorier one step down: the offers belong to the class's category, and without
// one the combo is disabled.
void TfrmKlasser::openTilbudstyper()
{
    if (aabner && aabningsOpslagLaest) {
        const int given = fillOpslag(cxdblucbTilbudstype, aabningsOpslag.value(opTilbudstype), true,
                                     klasseValue(QStringLiteral("KLASSEKATEGORI_ID")));
        selectComboValue(cxdblucbTilbudstype, klasseValue(QStringLiteral("TILBUDSTYPE_ID")));
        cxdblucbTilbudstype->setEnabled(given > 0);
        return;
    }
    reopenLookup(*dsluTilbudstype, {{QStringLiteral("SKOLEAR"), Bruger().Skoleaar},
                                    {QStringLiteral("KLASSEKATEGORI_ID"),
                                     klasseValue(QStringLiteral("KLASSEKATEGORI_ID"))}});
    fillCombo(cxdblucbTilbudstype, *dsluTilbudstype, QStringLiteral("ID"),
              QStringLiteral("BETEGNELSE"), true);
    selectComboValue(cxdblucbTilbudstype, klasseValue(QStringLiteral("TILBUDSTYPE_ID")));
    // More than one for the same reason as with the categories: the NULL row is among the records.
    cxdblucbTilbudstype->setEnabled(dsluTilbudstype->recordCount() > 1);
}

// Brings the rest of the record into line with a newly chosen type, or puts the former type back
// when the new one is not allowed for this school. The type must already have been written to the
// record.
void TfrmKlasser::klasseTypeChanged()
{
    const std::optional<int> type = klasseInt(QStringLiteral("KLASSETYPEID"));
    const bool trinOgSpor = KlassetypeHarTrinOgSpor(type);
    seKlassetrin->setEnabled(trinOgSpor);
    edKlassespor->setEnabled(trinOgSpor);
    // Without pending changes the record is left alone: the method adjusts an edit and must not
    // start one.
    if (IsGreenland() || !HarAendringer())
        return;
    const bool special = KlassetypeErSpecialklasse(type);
    for (QWidget *w : std::initializer_list<QWidget *>{
             lblHenvisningsaarsag, cxdblucbHenvisningsaarsag, lblSpecialTimer, edSpecialTimer})
        w->setEnabled(special);
    // Type 8 is kept out of the UNI-Login transfer: the box is set here and locked below.
    if (type == 8)
        setKlasseValue(QStringLiteral("SKIP_UNIC_EKSPORT"), 1);
    cbSkipUnicEksport->setEnabled(type != 8);
    // A type without level and track must not keep those of the former type, so they are cleared
    // and not just disabled.
    if (!trinOgSpor) {
        setKlasseValue(QStringLiteral("KLASSETRIN"), QVariant());
        setKlasseValue(QStringLiteral("KLASSESPOR"), QVariant());
    }
    if (type) {
        const QString afvist = KlassetypeAfvisning(
            *type, {ErForvaltning, EgneSkoletyper.contains(SkoletypeId), SkoletypeId});
        if (!afvist.isEmpty()) {
            // The former type comes from OldValues, so it is the one the class had when it was
            // shown; an empty text becomes no type again.
            setKlasseValue(QStringLiteral("KLASSETYPEID"),
                           OldValues.KlasseTypeId.isEmpty()
                               ? QVariant()
                               : QVariant(OldValues.KlasseTypeId.toInt()));
            // Shown before the message, so the combo behind the dialog already has the former
            // type.
            showKlasse();
            Dialogs().showMessage(afvist, QStringLiteral("Valg af klassetype"),
                                  shell::MessageKind::Information);
            return;
        }
    }
    if (special) {
        // Gives a special class 0 as its subtype when it has none. OldValues also reads a missing
        // subtype as 0, so this alone does not look like a change of subtype when saving.
        if (!klasseInt(QStringLiteral("KLASSESUBTYPEID")))
            setKlasseValue(QStringLiteral("KLASSESUBTYPEID"), 0);
    } else {
        // Reason and hours apply to special classes; clearing them keeps hidden leftovers out of
        // the save when the class becomes an ordinary one.
        setKlasseValue(QStringLiteral("KLASSESUBTYPEID"), QVariant());
        setKlasseValue(QStringLiteral("SPECIAL_TIMER"), QVariant());
    }
    showKlasse();
}

// In Greenland, offers to carry a changed class level over to the pupils at once. The update runs
// in the write transaction and is not committed here: saving commits it and discarding rolls it
// back.
void TfrmKlasser::TilbydElevKlassetrin()
{
    if (!IsGreenland() || !HarAendringer())
        return;
    const std::optional<int> trin = klasseInt(QStringLiteral("KLASSETRIN"));
    const std::optional<int> type = klasseInt(QStringLiteral("KLASSETYPEID"));
    // Asks for types 2 and 4 and when the level differs from the one shown first. In a class of
    // type 2, going from 3 to 4 asks; a class of another type does not.
    if (trin == OldValues.Klassetrin || !(type == 2 || type == 4))
        return;
    if (Dialogs().askYesNo(OpdaterElevKlassetrinSpoergsmaal(trin),
                           QStringLiteral("Bekræft opdatering")))
        SkiftElevKlassetrin(klasseInt(QStringLiteral("ID")).value_or(0), trin, false, !trin);
}

// Also counts a record still open for edit or insert, which is not yet among the cached updates.
// Changes to the teacher list are not included; callers test LaererlisteAendret for those.
bool TfrmKlasser::HarAendringer() const
{
    return dsKlasser->updatesPending() || dsKlasser->state() == db::DataSet::State::Edit ||
           dsKlasser->state() == db::DataSet::State::Insert;
}

// Must follow each change in what is pending or shown, as nothing else sets these states.
// keyPressEvent also relies on the save action to see whether Escape should discard.
void TfrmKlasser::UpdateActions()
{
    const bool pending = HarAendringer() || LaererlisteAendret;
    actSaveChanges->setEnabled(pending);
    actDiscardChanges->setEnabled(pending);
    btnGem->setEnabled(pending);
    btnFortryd->setEnabled(pending);
    // A class has to belong to a department, so none can be made while a main school's user has
    // the main school itself chosen. With main school 10, creating is off for 10 and on for its
    // department 11.
    const bool opret =
        !(currentSchool() && currentSchool()->Hovedskole && SkoleId == Bruger().GetAktuelSkoleId());
    actOpretKlasse->setEnabled(opret);
    btnOpretKlasse->setEnabled(opret);
    // Deleting follows the same rule as creating and also needs a row to delete.
    const bool slet = opret && dsKlasser->active() && !dsKlasser->isEmpty();
    actSletKlasse->setEnabled(slet);
    btnSletKlasse->setEnabled(slet);
}

void TfrmKlasser::focusFelt(int Felt)
{
    switch (TKlasseFelt(Felt)) {
    case TKlasseFelt::Type:
        cxdblucbKlasseType->setFocus();
        break;
    case TKlasseFelt::Trin:
        seKlassetrin->setFocus();
        break;
    case TKlasseFelt::Spor:
        edKlassespor->setFocus();
        break;
    case TKlasseFelt::Betegnelse:
        edBetegnelse->setFocus();
        break;
    case TKlasseFelt::Ingen:
        break;
    }
}

// Lets the database check the name, level and track of the class within its school year. The
// values are passed as parameters because the edits are not in the database yet. An empty ErrMsg
// means accepted; otherwise the result number tells which field is at fault.
int TfrmKlasser::ValiderKlasse(QString &ErrMsg)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT ERR_MSG, RESULT FROM VALIDER_KLASSE_BET_TRIN_SPOR("
                               ":SKOLEAAR_ID, :BETEGNELSE, :KLASSETRIN, :KLASSESPOR, :KLASSE_ID)"));
    // The class's own school year: a department's class is checked against its department.
    q.setParam(QStringLiteral("SKOLEAAR_ID"), klasseValue(QStringLiteral("SKOLEARID")));
    q.setParam(QStringLiteral("BETEGNELSE"), klasseValue(QStringLiteral("BETEGNELSE")));
    q.setParam(QStringLiteral("KLASSETRIN"), klasseValue(QStringLiteral("KLASSETRIN")));
    q.setParam(QStringLiteral("KLASSESPOR"), klasseValue(QStringLiteral("KLASSESPOR")));
    q.setParam(QStringLiteral("KLASSE_ID"), klasseValue(QStringLiteral("ID")));
    q.execQuery();
    ErrMsg = q.fieldByName(QStringLiteral("ERR_MSG")).asString();
    return q.fieldByName(QStringLiteral("RESULT")).asInteger();
}

// Checks the class, asks about its pupils, writes everything in one transaction and reads the list
// again. A refused check returns with the edits kept. A database error rolls back and is thrown
// on, and callers see the outcome from what is still pending.
void TfrmKlasser::actSaveChangesExecute()
{
    if (closing)
        return;
    // When only the teacher list has changed, the class's fields need neither check nor question.
    if (HarAendringer()) {
        const TKlasseFejl fejl = ValiderKlasseFelter(
            {klasseInt(QStringLiteral("KLASSETYPEID")), klasseInt(QStringLiteral("KLASSETRIN")),
             klasseValue(QStringLiteral("KLASSESPOR")).toString(),
             klasseValue(QStringLiteral("BETEGNELSE")).toString()},
            ErForvaltning, IsGreenland());
        // The rules that need no database come first; each refusal puts the cursor in the field
        // concerned and leaves the edits in place.
        if (!fejl.Tekst.isEmpty()) {
            Dialogs().error(fejl.Tekst);
            focusFelt(int(fejl.Felt));
            return;
        }
        QString errMsg;
        const int result = ValiderKlasse(errMsg);
        if (!errMsg.isEmpty()) {
            Dialogs().error(errMsg);
            focusFelt(int(FeltForValideringsresultat(result)));
            return;
        }
        // The questions concern the pupils' own type, level and hours, so a class without pupils
        // on the counting date is saved without them.
        if (klasseInt(QStringLiteral("ELEVTAL")).value_or(0) > 0) {
            const std::optional<int> trin = klasseInt(QStringLiteral("KLASSETRIN"));
            if (!BekraeftKlasseaendring(
                    klasseInt(QStringLiteral("ID")).value_or(0),
                    IntOf(OldValues.KlasseTypeId.isEmpty() ? QVariant()
                                                           : QVariant(OldValues.KlasseTypeId)),
                    klasseInt(QStringLiteral("KLASSETYPEID")), OldValues.KlasseSubtypeId,
                    klasseInt(QStringLiteral("KLASSESUBTYPEID")).value_or(0), trin, !trin,
                    OldValues.SpecialTimer,
                    doubleOf(klasseValue(QStringLiteral("SPECIAL_TIMER"))))) {
                // A level update that the Greenland question ran must not wait for the next save.
                actDiscardChangesExecute();
                return;
            }
        }
    }
    // Old and new type are compared before the save, because klasserCurrentChanged overwrites
    // OldValues at the end.
    const std::optional<int> nyType = klasseInt(QStringLiteral("KLASSETYPEID"));
    const QString nyTypeTekst = nyType ? QString::number(*nyType) : QString();
    // The first type of a class is not a change: from "" to "2" nothing is logged, from "2" to "4"
    // it is.
    const bool typeSkift =
        !OldValues.KlasseTypeId.isEmpty() && OldValues.KlasseTypeId != nyTypeTekst;
    // Reopening the list loses the current row, so the ID is needed to find the class again.
    const QVariant id = klasseValue(QStringLiteral("ID"));

    db::Transaction &write = DM().pFIBTransactionWrite;
    // The transaction may already be running with pupil updates from the questions above or from
    // TilbydElevKlassetrin; they are then committed together with the class.
    write.startIfNeeded();
    try {
        // The class goes before its teachers, so a new class has its row when the teacher rows
        // with its HOLDID are inserted.
        dsKlasser->applyUpdates(write);
        if (dsLaererTilHold->active())
            dsLaererTilHold->applyUpdates(write);
        write.commit();
    } catch (...) {
        // Takes back the pupil updates as well. The cached edits are not marked as saved, so they
        // are still pending and the user can try again.
        if (write.active())
            write.rollback();
        throw;
    }
    // The caches are cleared after the commit and not before, since a failed commit would
    // otherwise lose the edits.
    dsKlasser->commitUpdates();
    if (dsLaererTilHold->active())
        dsLaererTilHold->commitUpdates();
    // Must be lowered before the list is reopened, or klasserCurrentChanged would take the saved
    // teacher list for an unsaved one.
    LaererlisteAendret = false;
    if (typeSkift) {
        // Logged after the commit, so the log holds no change of type that was rolled back.
        if (auto record = CreateAuditLog(QStringLiteral("Skift af klassetype"))) {
            record->SetValueBefore(OldValues.KlasseTypeId);
            record->SetValueAfter(nyTypeTekst);
            LogRepository.SendAuditLog(std::move(record));
        }
    }
    // Reads the teacher names and pupil count anew, as the select computes them, and puts a class
    // with a new level or track in its sorted place.
    dsKlasser->reopen();
    if (id.isValid() && !id.isNull())
        dsKlasser->locate(QStringLiteral("ID"), id);
    // Called directly so that OldValues takes the saved values even if the same row stays current;
    // the next save then compares with these.
    klasserCurrentChanged();
    // Does not wait for the timer, so the teacher list shows what was saved at once.
    openTeachers();
}

// Asks what the change means for the pupils and then updates them in the open write transaction.
// False makes the caller discard the whole edit, pupil updates included.
bool TfrmKlasser::BekraeftKlasseaendring(int HoldId, std::optional<int> GammelType,
                                         std::optional<int> NyType, int GammelSubtype,
                                         int NySubtype, std::optional<int> Klassetrin,
                                         bool TrinErNull, double GamleTimer, double NyeTimer)
{
    const TKlasseaendring aendring{GammelType, NyType,     GammelSubtype, NySubtype,
                                   Klassetrin, GamleTimer, NyeTimer};
    const QList<TKlasseSpoergsmaal> spoergsmaal = KlasseaendringSpoergsmaal(aendring);
    // Every question is put even after a No, and a single No is enough to refuse the change. No
    // pupil is touched before the last answer.
    bool alleJa = true;
    for (const TKlasseSpoergsmaal &q : spoergsmaal) {
        if (!Dialogs().askYesNo(q.Tekst, QStringLiteral("Zop Klasse")))
            alleJa = false;
    }
    if (!alleJa)
        return false;
    const TKlasseOpdateringer u = KlasseaendringOpdateringer(aendring, spoergsmaal);
    if (u.TrinAlle || u.TrinUdenTrin) {
        // The third argument limits the update to pupils without a level. If both flags were set,
        // TrinAlle wins and all pupils of the class get the level.
        if (!SkiftElevKlassetrin(HoldId, Klassetrin, !u.TrinAlle, TrinErNull))
            return false;
    }
    // A subtype of 0 is passed on as no subtype, and a class without a type as no type code.
    if (u.Elevtype && !SkiftElevtype(HoldId, NyType ? KlasseTypeKode(*NyType) : std::nullopt,
                                     NySubtype == 0 ? std::nullopt : std::optional<int>(NySubtype)))
        return false;
    if (u.SpecialTimer)
        SkiftElevSpecialTimer(HoldId, NormaliseretSpecialTimer(NyeTimer));
    return true;
}

// Has a stored procedure change the type of the class's pupils as of the working date. It does not
// commit; an error is shown here and returned as false, so the save stops.
bool TfrmKlasser::SkiftElevtype(int HoldId, std::optional<int> Kode,
                                std::optional<int> ElevSubtypeId)
{
    try {
        DM().pFIBTransactionWrite.startIfNeeded();
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral("EXECUTE PROCEDURE SP_SKIFT_ELEVTYPE_KLASSEVIS(:HOLDID, "
                                   ":KLASSETYPEKODE, :WORKDATE, :ELEVSUBTYPEID)"));
        q.setParam(QStringLiteral("HOLDID"), HoldId);
        q.setParam(QStringLiteral("KLASSETYPEKODE"), variantOf(Kode));
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.setParam(QStringLiteral("ELEVSUBTYPEID"), variantOf(ElevSubtypeId));
        q.execQuery();
        return true;
    } catch (const std::exception &e) {
        Dialogs().error(QStringLiteral("Det lykkes ikke at ændre elevtypen, klassetypen vil derfor "
                                       "også forblive uændret. Hvis problemet fortsætter kontakt "
                                       "da Vindrop Support.\n\r\n\rFølgende fejlmeddelelse blev "
                                       "modtager: \n\r\n\r") +
                            QString::fromUtf8(e.what()),
                        QStringLiteral("Ændring af elevtype for hele klassen"));
        return false;
    }
}

// Gives the class's pupils the level, or clears it when TrinErNull is set. The update is not
// limited by date, so it covers ended enrolments as well, and it is left for the caller's save to
// commit.
bool TfrmKlasser::SkiftElevKlassetrin(int HoldId, std::optional<int> Klassetrin, bool KunUdenTrin,
                                      bool TrinErNull)
{
    try {
        DM().pFIBTransactionWrite.startIfNeeded();
        QString sql = QStringLiteral("UPDATE TELEVTILHOLD ETHU SET ETHU.ELEVKLASSETRIN = "
                                     ":KLASSETRIN WHERE ETHU.HOLDID = :HOLDID");
        // Leaves pupils who already have a level of their own as they are.
        if (KunUdenTrin)
            sql += QStringLiteral(" AND ETHU.ELEVKLASSETRIN IS NULL ");
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite, sql);
        q.setParam(QStringLiteral("HOLDID"), HoldId);
        q.setParam(QStringLiteral("KLASSETRIN"), TrinErNull ? QVariant() : variantOf(Klassetrin));
        q.execQuery();
        return true;
    } catch (const std::exception &e) {
        Dialogs().error(QStringLiteral("Det lykkes ikke at ændre elevklassetrinnet, klassetypen vi "
                                       "derfor også forblive uændret.") +
                            crlf + QString::fromUtf8(e.what()),
                        QStringLiteral("Ændring af elevklassetrin"));
        return false;
    }
}

// Writes the same hours on all the class's enrolments in the uncommitted write transaction; no
// value clears them.
bool TfrmKlasser::SkiftElevSpecialTimer(int HoldId, std::optional<double> SpecialTimer)
{
    try {
        DM().pFIBTransactionWrite.startIfNeeded();
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionWrite,
                    QStringLiteral("UPDATE TELEVTILHOLD SET SPECIAL_TIMER = :SPECIAL_TIMER WHERE "
                                   "HOLDID = :HOLDID"));
        q.setParam(QStringLiteral("HOLDID"), HoldId);
        q.setParam(QStringLiteral("SPECIAL_TIMER"),
                   SpecialTimer ? QVariant(*SpecialTimer) : QVariant());
        q.execQuery();
        return true;
    } catch (const std::exception &e) {
        Dialogs().error(QStringLiteral("Det lykkes ikke at ændre antallet af special-timer.") +
                            crlf + QString::fromUtf8(e.what()),
                        QStringLiteral("Ændring af antal special-timer"));
        return false;
    }
}

// Takes the window back to the last saved state: first both caches, then the database work not yet
// committed, and last the editors. It does no harm without edits, and done relies on that.
void TfrmKlasser::actDiscardChangesExecute()
{
    dsKlasser->cancelUpdates();
    if (dsLaererTilHold->active()) {
        settingPrimaer = true;
        dsLaererTilHold->cancelUpdates();
        settingPrimaer = false;
    }
    // Pupil updates run before the save, from a question answered with Yes, are already in this
    // transaction and would otherwise go along with the next commit.
    if (DM().pFIBTransactionWrite.active())
        DM().pFIBTransactionWrite.rollback();
    LaererlisteAendret = false;
    showKlasse();
}

// Adds a class to the cache with its keys filled in; it reaches the database when the user saves.
// Discarding removes it again.
void TfrmKlasser::actOpretKlasseExecute()
{
    if (!dsKlasser->active() || !AfslutAendringer())
        return;
    // The ID is fetched now so that teachers can be tied to the class before it is saved. Firebird
    // generators are not rolled back, so a discarded class leaves a gap in the numbers.
    const int id = DM().GetNextGeneratorValue(QStringLiteral("THOLD_ID_GEN"));
    {
        // Appending moves the current row. Without the flag klasserCurrentChanged could find a
        // pending edit there and ask to save a class that is only half filled in.
        bypassLeave = true;
        struct Reset
        {
            bool &flag;
            ~Reset() { flag = false; }
        } reset{bypassLeave};
        dsKlasser->append();
        dsKlasser->setFieldValue(QStringLiteral("ID"), id);
        dsKlasser->setFieldValue(QStringLiteral("SKOLEARID"), SkoleaarId);
        // Only for the row in the list: SKOLE_ID is not among the inserted columns, and SKOLEARID
        // is what ties the class to its school.
        dsKlasser->setFieldValue(QStringLiteral("SKOLE_ID"), SkoleId);
        dsKlasser->setFieldValue(QStringLiteral("KLASSETRIN"), 0);
        dsKlasser->post();
    }
    // Makes the new class the shown one, so that leaving it later asks about its changes.
    shownKlasseId = id;
    // Starts without a type, so the first choice is not logged as a change of type, and with level
    // 0 as in the new row.
    OldValues = {};
    OldValues.Klassetrin = 0;
    showKlasse();
    // The type box is hidden in an administration's placement view, so the cursor goes to the name
    // there.
    if (ErForvaltning)
        edBetegnelse->setFocus();
    else
        cxdblucbKlasseType->setFocus();
}

// Deletes the selected classes after a question for each, in one transaction: either all the
// confirmed ones go or none does.
void TfrmKlasser::actSletKlasseExecute()
{
    if (!dsKlasser->active() || dsKlasser->isEmpty())
        return;
    if (KlassetypeErBeskyttet(klasseInt(QStringLiteral("KLASSETYPEID")))) {
        Dialogs().warning(QStringLiteral("Denne klasse kan ikke slettes."),
                          QStringLiteral("Kan ikke slettes"));
        return;
    }
    // Read before AfslutAendringer, since a save reopens the list and may change the selection.
    // Without a selection the current class is used.
    QStringList ids = cxgKlasser->selectedIds();
    if (ids.isEmpty())
        ids << klasseValue(QStringLiteral("ID")).toString();
    if (!AfslutAendringer())
        return;
    // Moving to each class and removing its row must not be taken for the user leaving an edited
    // class.
    bypassLeave = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{bypassLeave};
    db::Transaction &write = DM().pFIBTransactionWrite;
    write.startIfNeeded();
    const QString caption = QStringLiteral("Bekræft sletning af klasse");
    QList<std::pair<int, QString>> slettet;
    try {
        for (const QString &id : ids) {
            // A class no longer in the list is skipped and does not stop the rest.
            if (!dsKlasser->locate(QStringLiteral("ID"), id.toInt()))
                continue;
            const QString navn = klasseValue(QStringLiteral("BETEGNELSE")).toString();
            // Counts all enrolments, ended ones too, since all of them would go. The number can
            // therefore be higher than the ELEVTAL shown in the list.
            db::Query count(DM().pFIBDatabase, write,
                            QStringLiteral("select count(*) ElevTal from televtilhold where "
                                           "televtilhold.holdid = :HOLDID"));
            count.setParam(QStringLiteral("HOLDID"), id.toInt());
            count.execQuery();
            const int elevtal = count.fieldByName(QStringLiteral("ELEVTAL")).asInteger();
            if (!Dialogs().askYesNo(SletKlasseSpoergsmaal(navn, elevtal), caption))
                continue;
            // A class with enrolments takes a second Yes; No to either question skips this class
            // and goes on to the next.
            if (elevtal > 0 && !Dialogs().askYesNo(SletKlasseIgenSpoergsmaal(navn, elevtal),
                                                   caption, shell::MessageKind::Warning))
                continue;
            // Pupil and teacher ties are removed before the class row they refer to, whose own
            // delete waits in the cache until applyUpdates below.
            HoldService->DeleteHoldElever(id.toInt());
            HoldService->DeleteHoldLaerere(id.toInt());
            dsKlasser->deleteRecord();
            // The name is kept for the log, as the row can no longer be read once it is deleted.
            slettet.append({id.toInt(), navn});
        }
        dsKlasser->applyUpdates(write);
        write.commit();
    } catch (...) {
        // Besides the rollback, the cached deletes are cancelled so the classes come back in the
        // list.
        if (write.active())
            write.rollback();
        dsKlasser->cancelUpdates();
        showKlasse();
        throw;
    }
    dsKlasser->commitUpdates();
    const TLogBruger bruger{Bruger().BrugerId > 0, Bruger().BrugerId, Bruger().GetAktuelSkoleKode(),
                            Bruger().GetAktuelSkoleId()};
    // Logged one by one after the commit, so a rolled back deletion leaves no entry.
    for (const auto &[id, navn] : slettet) {
        const QString text = SletKlasseLogTekst(bruger, navn, id);
        // The leading :: picks the free function and not a class member of the same name.
        if (auto record = ::CreateApplicationLog(Bruger().GetAktuelSkoleKode().toInt(), text))
            LogRepository.SendApplicationLog(std::move(record));
    }
    showKlasse();
}

// Suggests a name when the track box is left, and gives the two grids their hint text and keys.
// Returning true keeps the event from the widget; the rest goes on to the base class.
bool TfrmKlasser::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edKlassespor && Event->type() == QEvent::FocusOut) {
        // A name is suggested only when there is none, so one typed by the user is kept.
        if (klasseValue(QStringLiteral("BETEGNELSE")).toString().isEmpty() && dsKlasser->active() &&
            dsKlasser->recNo() >= 0)
            shell::showErrorsOf([this] {
                setKlasseValue(
                    QStringLiteral("BETEGNELSE"),
                    ForeslaaetBetegnelse(klasseInt(QStringLiteral("KLASSETRIN")),
                                         klasseValue(QStringLiteral("KLASSESPOR")).toString()));
                // The suggestion went into the record and not into the box, so the class is shown
                // again to bring it forward.
                showKlasse();
            });
    } else if (Watched == cxgKlasser || Watched == cxgLaerere) {
        if (Event->type() == QEvent::Enter)
            StatusPanel2->setText(
                Watched == cxgKlasser
                    ? QStringLiteral("Højreklik for at oprette klasse")
                    : QStringLiteral("Højreklik for at tilknytte lærere til klassen"));
        else if (Event->type() == QEvent::Leave)
            StatusPanel2->clear();
        else if (Event->type() == QEvent::KeyPress &&
                 KlipOgIndsaet(Watched, static_cast<QKeyEvent *>(Event)))
            return true;
        else if (Watched == cxgLaerere && Event->type() == QEvent::KeyPress) {
            // KlipOgIndsaet has been offered the key before this, so key combinations it handles
            // do not reach the Insert and Delete tests.
            auto *key = static_cast<QKeyEvent *>(Event);
            // The test for an enabled action leaves the key to the grid when the command is not
            // available.
            if (key->key() == Qt::Key_Insert && actTilknytLaerer->isEnabled()) {
                actTilknytLaerer->trigger();
                return true;
            }
            if (key->key() == Qt::Key_Delete && actFjernLaerer->isEnabled()) {
                actFjernLaerer->trigger();
                return true;
            }
        } else if (Watched == cxgKlasser && Event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(Event);
            if (key->key() == Qt::Key_Insert && actOpretKlasse->isEnabled()) {
                actOpretKlasse->trigger();
                return true;
            }
            if (key->key() == Qt::Key_Delete && actSletKlasse->isEnabled()) {
                actSletKlasse->trigger();
                return true;
            }
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfrmKlasser::keyPressEvent(QKeyEvent *Event)
{
    // With changes pending, Escape discards them and the window stays open. The discard disables
    // the action, so a second Escape goes on to the base class.
    if (Event->key() == Qt::Key_Escape && actSaveChanges->isEnabled()) {
        actDiscardChanges->trigger();
        return;
    }
    // The hints are created in FormShow, so the pointer is empty until the window has been shown.
    // A key they use goes no further.
    if (hints && hints->KeyDown(Event->key(), Event->modifiers()))
        return;
    TBaseForm::keyPressEvent(Event);
}

void TfrmKlasser::keyReleaseEvent(QKeyEvent *Event)
{
    if (hints)
        hints->KeyUp(Event->key(), Event->modifiers());
    TBaseForm::keyReleaseEvent(Event);
}

// Runs the window modally and returns when it is closed. IDs that are not both positive open the
// user's own school and year.
void ShowKlasser(QWidget *Owner, int SkoleId, int SkoleaarId)
{
    TfrmKlasser window(Owner, SkoleId, SkoleaarId);
    shell::runModal(window);
    // Cleared while the window still exists, so the shared pointer does not outlast the bar it
    // points to.
    if (TDMCommon::Instance() && TDMCommon::Instance()->StatusBar == window.StatusBar)
        TDMCommon::Instance()->StatusBar = nullptr;
}
