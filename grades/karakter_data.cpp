/*
 * Opens the data sets and runs the queries behind grade entry, scales, masks, averages, printouts
 * and archived certificates. Data sets pass through bind, which supplies the connection, a read
 * transaction and the shared write transaction; the method then sets its parameters and opens
 * them. Writing queries pass through PrepareUpdateQuery, which starts that same write transaction.
 * Changes from several calls therefore gather in one transaction until it is committed or rolled
 * back. In this code only AlignKarakterSkalaMaskGenerator commits, so the other writes wait for
 * their caller to do it.
 */
#include "grades/karakter_data.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/user/bruger.h"
#include "grades/karakter_sql.h"

namespace {

// Read again at each call, so a changed working date counts from the next data set opened and not
// in one that is already open.
QDate workDate()
{
    return Bruger().Arbejdsdato;
}

// Each name is used both as a column of VKARAKTER_BEMERKNING and as the parameter that fills it,
// so the spelling must match the view. A column missing here is still read by the SELECT * of
// OpenBemaerkninger, but an edit to it is not saved.
const char *const bemaerkningColumns[] = {
    "PROVEPROTOKOL",
    "KARAKTERPROTOKOL",
    "KARAKTERBLAD",
    "AFGANGSBEVISBILAG",
    "AFGANGSBEVIS7",
    "AFGANGSBEVIS9",
    "AFGANGSBEVIS10",
    "SPECIALBEVIS_OBLIGATORISKEFAG",
    "SPECIALBEVIS_VALGFAG",
    "BILAG_VEDLAGT",
    "VURDERING_VEDLAGT",
    "UDTALELSER_ERSTATTER_KARAKTERER",
    "KRISTENDOMFRITAGET",
    "TYSK7",
    "FRANSK7",
    "OBL_OPG_9_UDTALELSE_VEDLAGT",
    "OBL_OPG_9_KAR_AFGANGSBEVIS",
    "OBL_OPG_9_KAR_ONSKES",
    "FRI_OPG_9_UDTALELSE_VEDLAGT",
    "FRI_OPG_9_UDTALELSE_ONSKES",
    "FRI_OPG_9_KAR_AFGANGSBEVIS",
    "FRI_OPG_9_KAR_ONSKES",
    "OBL_OPG_10_UDTALELSE_VEDLAGT",
    "OBL_OPG_10_UDTALELSE_ONSKES",
    "OBL_OPG_10_KAR_AFGANGSBEVIS",
    "OBL_OPG_10_KAR_ONSKES",
    "BROBYGNING_VEDLAGT",
    "AFGANGSBEVISBILAG10",
    "FAG_PAA_1_TIL_7_KLASSE",
};

QString bemaerkningUpdateSql()
{
    QStringList sets;
    // One arg call replaces both occurrences of %1, so PROVEPROTOKOL becomes "PROVEPROTOKOL =
    // :PROVEPROTOKOL". PERSON_ID is not in the list because it is the key in the WHERE part.
    for (const char *column : bemaerkningColumns)
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(column));
    return QStringLiteral("UPDATE VKARAKTER_BEMERKNING SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE PERSON_ID = :PERSON_ID");
}

} // namespace

// The database is kept as a plain pointer and is not owned here. It has to outlive this object,
// whose destructor may still roll back on it.
TKarakterData::TKarakterData(db::Database &database)
    : database(&database)
    , writeTransaction(std::make_unique<db::Transaction>(&database))
    , brugerIndstillinger(std::make_unique<TKarakterBrugerIndstillinger>())
    , skoleIndstillinger(std::make_unique<TKarakterSkoleIndstillinger>())
{}

TKarakterData::~TKarakterData()
{
    // What no grade window committed is not kept.
    if (writeTransaction->active()) {
        // An exception that leaves a destructor ends the program, so a failed rollback, for
        // instance on a lost connection, is swallowed here.
        try {
            writeTransaction->rollback();
        } catch (...) {
        }
    }
}

// Makes a data set ready for a new SELECT, whatever it was used for before. A database or read
// transaction it already has is kept, while the update transaction is always replaced by the
// shared one. Parameters and save statements must be set after this call, and opening is left to
// the caller.
void TKarakterData::bind(db::DataSet &dataSet, const QString &selectSql)
{
    if (!dataSet.database())
        dataSet.setDatabase(database);
    dataSet.close();
    // The read transaction is taken from the data set's own database and not from the member,
    // since the data set may have come with another connection.
    if (!dataSet.transaction())
        dataSet.setTransaction(dataSet.database()->defaultTransaction());
    dataSet.setUpdateTransaction(writeTransaction.get());
    dataSet.setSelectSQL(selectSql);
    // Emptied so that a data set used earlier for entry does not carry its old save statements
    // into a list that is only to be read. A method that allows changes sets its statements again
    // after bind.
    dataSet.setInsertSQL(QString());
    dataSet.setUpdateSQL(QString());
    dataSet.setDeleteSQL(QString());
    dataSet.setRefreshSQL(QString());
}

// Edited and appended rows both run modifySql, which suits a statement that stores a row whether
// or not it exists, such as the UPDATE OR INSERT of OpenHoldlisteKontrol. No delete statement is
// given, so the empty one from bind stays.
void TKarakterData::bindEntry(db::DataSet &dataSet, const QString &selectSql,
                              const QString &modifySql)
{
    bind(dataSet, selectSql);
    dataSet.setUpdateSQL(modifySql);
    dataSet.setInsertSQL(modifySql);
}

// Leaves the query ready but not executed. Its transaction is replaced even when it had one, so
// that the statement becomes part of the shared write transaction; a database it already has is
// kept. Set parameters after this call, because clearParams drops the earlier ones.
void TKarakterData::PrepareUpdateQuery(db::Query &query, const QString &sql)
{
    if (!query.database())
        query.setDatabase(database);
    query.close();
    query.setTransaction(writeTransaction.get());
    // Starting only when needed lets several statements join the same transaction, so that they
    // are kept or dropped together.
    writeTransaction->startIfNeeded();
    query.clearParams();
    query.setSQL(sql);
}

// The last four arguments are all plain integers, and their order differs from that of the
// procedure, which takes the school year before the school. The compiler does not notice a swap,
// so check the order at each call.
void TKarakterData::OpenKarakterPerson(db::DataSet &dataSet, int personId, int klassetrin,
                                       int skoleId, int skoleaar)
{
    bindEntry(dataSet,
              QStringLiteral("SELECT * FROM SP_KARAKTER_PERSON(:PERSON_ID, :KLASSETRIN, :SKOLEAR, "
                             ":SKOLE_ID)"),
              KarakterGemSql(TKarakterGemForm::Elev));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.open();
}

// Only the person is sent, with no year, level or school, so any narrowing of the rows is up to
// the procedure. Rows are saved with the Enkeltfag form of the statement.
void TKarakterData::OpenKarakterPersonEnkeltfag(db::DataSet &dataSet, int personId)
{
    bindEntry(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_PERSON_ENKELTFAG(:PERSON_ID)"),
              KarakterGemSql(TKarakterGemForm::Enkeltfag));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.open();
}

// The date comes from the caller and not from workDate, unlike in the printed group lists further
// down, so grades can be opened for another day than the working date.
void TKarakterData::OpenKarakterHold(db::DataSet &dataSet, int holdId, const QDate &date)
{
    bindEntry(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_HOLD(:HOLD_ID, :WORKDATE)"),
              KarakterGemSql(TKarakterGemForm::Hold));
    dataSet.setParam("HOLD_ID", holdId);
    dataSet.setParam("WORKDATE", date);
    dataSet.open();
}

// Rows are saved with the same Elev form as in OpenKarakterPerson, so a change to that statement
// affects entry by pupil and entry by exam alike. The columns of SP_KARAKTER_PROVE have to supply
// the parameters it names.
void TKarakterData::OpenKarakterProve(db::DataSet &dataSet, int proveId, const QDate &date)
{
    bindEntry(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_PROVE(:PROVE_ID, :WORKDATE)"),
              KarakterGemSql(TKarakterGemForm::Elev));
    dataSet.setParam("PROVE_ID", proveId);
    dataSet.setParam("WORKDATE", date);
    dataSet.open();
}

// Only an update statement is set, so the listed rows can be edited but not added or deleted. It
// writes the three class columns and the statement text; person, subject and year together find
// the row. FAG_ID in the sort keeps the order fixed among rows with the same SORT_ORDER.
void TKarakterData::OpenKarakterSpecial(db::DataSet &dataSet, int personId, int skoleaar)
{
    bind(dataSet, QStringLiteral("SELECT * FROM VKARAKTER_SPECIAL WHERE PERSON_ID = :PERSON_ID "
                                 "AND SKOLEAR = :SKOLEAR ORDER BY SORT_ORDER, FAG_ID"));
    dataSet.setUpdateSQL(QStringLiteral(
        "UPDATE VKARAKTER_SPECIAL SET KLASSE8 = :KLASSE8, KLASSE9 = :KLASSE9, KLASSE10 = "
        ":KLASSE10, UDTALELSE = :UDTALELSE WHERE PERSON_ID = :PERSON_ID AND FAG_ID = :FAG_ID AND "
        "SKOLEAR = :SKOLEAR"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.open();
}

// The person alone is the key, so the remarks are not split by school year or class level, and an
// edit made while working on one year shows in the others too.
void TKarakterData::OpenBemaerkninger(db::DataSet &dataSet, int personId)
{
    bindEntry(dataSet,
              QStringLiteral("SELECT * FROM VKARAKTER_BEMERKNING WHERE PERSON_ID = :PERSON_ID"),
              bemaerkningUpdateSql());
    dataSet.setParam("PERSON_ID", personId);
    dataSet.open();
}

// The school takes part in the reading but not in the saving, where the procedure gets person,
// year, level and subject. The parameter is spelled SKOLEID here and SKOLE_ID in most other
// statements; the name given to setParam has to follow the text of the statement.
void TKarakterData::OpenUdtalelser(db::DataSet &dataSet, int personId, int skoleaar, int skoleId,
                                   int klassetrin)
{
    bindEntry(dataSet,
              QStringLiteral("SELECT * FROM SP_KARAKTER_UDTALELSE_HENT(:PERSON_ID, :SKOLEAR, "
                             ":SKOLEID, :KLASSETRIN)"),
              QStringLiteral("EXECUTE PROCEDURE SP_KARAKTER_UDTALELSE_GEM(:PERSON_ID, :SKOLEAR, "
                             ":KLASSETRIN, :FAG_ID, :SP1_UDTALELSE, :SP2_UDTALELSE, "
                             ":SPS_UDTALELSE, :PAA_AFGANGSBEVISBILAG)"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.setParam("SKOLEID", skoleId);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.open();
}

// A group may have no row in KARAKTER_FAERDIG_HOLD yet. MATCHING (HOLD_ID) makes the first save
// insert one and later saves update it, so there is at most one row per group from here.
void TKarakterData::OpenHoldlisteKontrol(db::DataSet &dataSet, int skoleId, const QDate &date)
{
    bindEntry(dataSet,
              QStringLiteral("SELECT * FROM SP_KARAKTER_HOLDLISTE_KONTROL(:SKOLE_ID, :WORKDATE)"),
              QStringLiteral("UPDATE OR INSERT INTO KARAKTER_FAERDIG_HOLD (HOLD_ID, SP1_FAERDIG, "
                             "SP2_FAERDIG, SPS_FAERDIG) VALUES (:HOLD_ID, :SP1_FAERDIG, "
                             ":SP2_FAERDIG, :SPS_FAERDIG) MATCHING (HOLD_ID)"));
    // Set after bindEntry, since bind empties the refresh statement. It reads a single group again
    // through a procedure of its own, without running the check of the whole school.
    dataSet.setRefreshSQL(
        QStringLiteral("SELECT * FROM SP_KARAKTER_HOLD_KONTROL(:HOLD_ID, :WORKDATE)"));
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.setParam("WORKDATE", date);
    dataSet.open();
}

// SP_KARAKTER_SKALA takes its argument from E, so E has to be read first. The LEFT JOIN forces
// that order in Firebird, where an inner join would leave it to the optimizer. The test for a null
// S.KLASSETRIN then removes the years and levels without a scale, which the LEFT JOIN lets
// through.
void TKarakterData::OpenElevSkalaer(db::DataSet &dataSet, int personId)
{
    bind(dataSet,
         QStringLiteral("SELECT E.SKOLEAR, E.KLASSETRIN, S.STANDPUNKT, S.PROVE, S.ARBEJDSINDSATS, "
                        "S.STANDPUNKT_SKALA_NAVN, S.PROVE_SKALA_NAVN, S.ARBEJDSINDSATS_SKALA_NAVN "
                        "FROM SP_ELEV_KLASSETRIN_SKOLEAR(:PERSON_ID) E "
                        "LEFT JOIN SP_KARAKTER_SKALA(E.SKOLEAR) S ON S.KLASSETRIN = E.KLASSETRIN "
                        "WHERE S.KLASSETRIN IS NOT NULL ORDER BY E.SKOLEAR, E.KLASSETRIN"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.open();
}

void TKarakterData::OpenKarakterSkala(db::DataSet &dataSet, int skoleaar)
{
    bind(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_SKALA(:FRA_SKOLEAR)"));
    dataSet.setParam("FRA_SKOLEAR", skoleaar);
    dataSet.open();
}

// Reads the scale with ID 4 and lets the server split its text at each "|", one trimmed mark per
// row, so a text "A|B |C" gives the list A, B, C. The block declares marks as VARCHAR(2) and the
// whole text as VARCHAR(100); Firebird raises an error for longer values instead of cutting them.
QStringList TKarakterData::GetStandardProveSkala()
{
    db::Query query(database, database->defaultTransaction(),
                    QStringLiteral("EXECUTE BLOCK RETURNS (KARAKTER VARCHAR(2)) AS DECLARE "
                                   "S VARCHAR(100); BEGIN SELECT SKALA FROM TKARAKTER_SKALA "
                                   "WHERE ID = 4 INTO :S; FOR SELECT TRIM(ELEMENT) FROM "
                                   "SP_UTIL_COMMA_TEXT(:S, '|') INTO :KARAKTER DO SUSPEND; END"));
    query.execQuery();
    QStringList values;
    for (; !query.eof(); query.next())
        values << query.fieldByName("KARAKTER").asString();
    return values;
}

// All three results are written in every case: a level without a scale gives three empty strings,
// so nothing from an earlier call is left in the caller's variables. Only the first row found is
// used.
void TKarakterData::GetKarakterSkala(int skoleaar, int klassetrin, QString &standpunkt,
                                     QString &arbejdsindsats, QString &prove)
{
    db::Query query(database, database->defaultTransaction(),
                    QStringLiteral("SELECT S.STANDPUNKT, S.ARBEJDSINDSATS, S.PROVE FROM "
                                   "SP_KARAKTER_SKALA(:FRA_SKOLEAR) S WHERE S.KLASSETRIN = "
                                   ":KLASSETRIN"));
    query.setParam("FRA_SKOLEAR", skoleaar);
    query.setParam("KLASSETRIN", klassetrin);
    query.execQuery();
    standpunkt = query.eof() ? QString() : query.fieldByName("STANDPUNKT").asString();
    arbejdsindsats = query.eof() ? QString() : query.fieldByName("ARBEJDSINDSATS").asString();
    prove = query.eof() ? QString() : query.fieldByName("PROVE").asString();
}

// An insert takes ID from the row itself, so a new row needs a number from NewKarakterSkalaMaskId
// before it is posted. There is no delete statement, as a year and level is meant to be changed in
// place here.
void TKarakterData::OpenKarakterSkalaMask(db::DataSet &dataSet, int skoleaar, int klassetrin)
{
    bind(dataSet, QStringLiteral("SELECT ID, FRA_SKOLEAR, KLASSETRIN, KARAKTER_SKALA_STANDPUNKT, "
                                 "KARAKTER_SKALA_PROVE, KARAKTER_SKALA_ARBEJDSINDSATS FROM "
                                 "TKARAKTER_SKALA_MASK WHERE FRA_SKOLEAR = :FRA_SKOLEAR AND "
                                 "KLASSETRIN = :KLASSETRIN"));
    dataSet.setUpdateSQL(QStringLiteral(
        "UPDATE TKARAKTER_SKALA_MASK SET FRA_SKOLEAR = :FRA_SKOLEAR, KLASSETRIN = :KLASSETRIN, "
        "KARAKTER_SKALA_STANDPUNKT = :KARAKTER_SKALA_STANDPUNKT, KARAKTER_SKALA_PROVE = "
        ":KARAKTER_SKALA_PROVE, KARAKTER_SKALA_ARBEJDSINDSATS = :KARAKTER_SKALA_ARBEJDSINDSATS "
        "WHERE ID = :OLD_ID"));
    dataSet.setInsertSQL(QStringLiteral(
        "INSERT INTO TKARAKTER_SKALA_MASK (ID, FRA_SKOLEAR, KLASSETRIN, "
        "KARAKTER_SKALA_STANDPUNKT, KARAKTER_SKALA_PROVE, KARAKTER_SKALA_ARBEJDSINDSATS) VALUES "
        "(:ID, :FRA_SKOLEAR, :KLASSETRIN, :KARAKTER_SKALA_STANDPUNKT, :KARAKTER_SKALA_PROVE, "
        ":KARAKTER_SKALA_ARBEJDSINDSATS)"));
    dataSet.setParam("FRA_SKOLEAR", skoleaar);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.open();
}

// Scales made by users can be changed and those delivered with the system cannot. The condition
// BRUGEROPRETTET = 1 guards update and delete, so for a delivered scale the statement matches no
// row and changes nothing. Inserts write a fixed 1, which keeps each new scale editable. A new row
// gets its ID from NewKarakterSkalaId.
void TKarakterData::OpenKarakterSkalaer(db::DataSet &dataSet)
{
    bind(dataSet, QStringLiteral("SELECT ID, NAVN, SKALA, BRUGEROPRETTET FROM TKARAKTER_SKALA "
                                 "ORDER BY BRUGEROPRETTET, NAVN, ID"));
    dataSet.setUpdateSQL(QStringLiteral("UPDATE TKARAKTER_SKALA SET NAVN = :NAVN, SKALA = :SKALA "
                                        "WHERE ID = :OLD_ID AND BRUGEROPRETTET = 1"));
    dataSet.setDeleteSQL(
        QStringLiteral("DELETE FROM TKARAKTER_SKALA WHERE ID = :OLD_ID AND BRUGEROPRETTET = 1"));
    dataSet.setInsertSQL(QStringLiteral("INSERT INTO TKARAKTER_SKALA (ID, NAVN, SKALA, "
                                        "BRUGEROPRETTET) VALUES (:ID, :NAVN, :SKALA, 1)"));
    dataSet.open();
}

// Lists the rows of the school together with the common rows, which have no SKOLE_ID; rows that
// lack a subject or a discipline are left out. Update and delete find a row by its ID alone, so a
// change to a common row applies to every school that uses it.
void TKarakterData::OpenKarakterMask(db::DataSet &dataSet, int skoleId, int skoleaar,
                                     int klassetrin, int fsa)
{
    bind(dataSet, QStringLiteral(
                      "SELECT ID, SORTORDER, KLASSETRIN, SKOLEAR, SP_KARAKTER, PRV_KARAKTER, FSA, "
                      "BRUGEROPRETTET, FAG_ID, DISCIPLIN_ID, SKOLE_ID FROM TKARAKTER_MASK WHERE "
                      "SKOLEAR = :SKOLEAR AND KLASSETRIN = :KLASSETRIN AND FSA = :FSA AND "
                      "(SKOLE_ID = :SKOLE_ID OR SKOLE_ID IS NULL) AND FAG_ID IS NOT NULL AND "
                      "DISCIPLIN_ID IS NOT NULL ORDER BY SORTORDER, ID"));
    dataSet.setInsertSQL(QStringLiteral(
        "INSERT INTO TKARAKTER_MASK (ID, SORTORDER, KLASSETRIN, SKOLEAR, SP_KARAKTER, "
        "PRV_KARAKTER, FSA, BRUGEROPRETTET, FAG_ID, DISCIPLIN_ID, SKOLE_ID) VALUES (:ID, "
        ":SORTORDER, :KLASSETRIN, :SKOLEAR, :SP_KARAKTER, :PRV_KARAKTER, :FSA, :BRUGEROPRETTET, "
        ":FAG_ID, :DISCIPLIN_ID, :SKOLE_ID)"));
    dataSet.setUpdateSQL(QStringLiteral(
        "UPDATE TKARAKTER_MASK SET SORTORDER = :SORTORDER, KLASSETRIN = :KLASSETRIN, SKOLEAR = "
        ":SKOLEAR, SP_KARAKTER = :SP_KARAKTER, PRV_KARAKTER = :PRV_KARAKTER, FSA = :FSA, "
        "BRUGEROPRETTET = :BRUGEROPRETTET, FAG_ID = :FAG_ID, DISCIPLIN_ID = :DISCIPLIN_ID, "
        "SKOLE_ID = :SKOLE_ID WHERE ID = :OLD_ID"));
    dataSet.setDeleteSQL(QStringLiteral("DELETE FROM TKARAKTER_MASK WHERE ID = :OLD_ID"));
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.setParam("FSA", fsa);
    dataSet.open();
}

// The arguments come as two years and then two levels, while the procedure wants the old pair
// before the new one. A call with 2001, 2002, 8, 9 and 1 is sent as 2001, 8, 2002, 9 and 1. The
// copied rows wait in the write transaction for the caller's commit.
void TKarakterData::CopyKarakterMask(db::Query &query, int gammeltSkoleaar, int nytSkoleaar,
                                     int gammeltKlassetrin, int nytKlassetrin, int brugeroprettet)
{
    PrepareUpdateQuery(query,
                       QStringLiteral("EXECUTE PROCEDURE SP_KARAKTER_MASK_KOPIER(:GAMMELT_SKOLEAR, "
                                      ":GAMMELT_KLASSETRIN, :NYT_SKOLEAR, :NYT_KLASSETRIN, "
                                      ":BRUGEROPRETTET)"));
    query.setParam("GAMMELT_SKOLEAR", gammeltSkoleaar);
    query.setParam("GAMMELT_KLASSETRIN", gammeltKlassetrin);
    query.setParam("NYT_SKOLEAR", nytSkoleaar);
    query.setParam("NYT_KLASSETRIN", nytKlassetrin);
    query.setParam("BRUGEROPRETTET", brugeroprettet);
    query.execQuery();
}

// Both end years are included: a subject from 2003 to 2005 is listed for 2003 and 2005 but not for
// 2006, and one without a last year has no upper limit. Subjects without a school are common and
// appear for each school.
void TKarakterData::OpenFag(db::DataSet &dataSet, int skoleId, int skoleaar)
{
    // A subject without a first school year has been there from the start.
    bind(dataSet, QStringLiteral(
                      "SELECT ID, KORT_BETEGNELSE, LANG_BETEGNELSE, FAGKODE, AKTIV, "
                      "KMD_KORT_BETEGNELSE FROM TFAG WHERE AKTIV = 1 AND (SKOLE_ID = :SKOLE_ID OR "
                      "SKOLE_ID IS NULL) AND COALESCE(FRA_SKOLEAAR, 0) <= :SKOLEAR AND "
                      "(TIL_SKOLEAAR IS NULL OR TIL_SKOLEAAR >= :SKOLEAR) ORDER BY "
                      "LANG_BETEGNELSE"));
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.open();
}

void TKarakterData::OpenDiscipliner(db::DataSet &dataSet)
{
    bind(dataSet, QStringLiteral("SELECT ID, BETEGNELSE, PROVETYPE_ID FROM TDISCIPLIN WHERE AKTIV "
                                 "= 1 ORDER BY BETEGNELSE"));
    dataSet.open();
}

// The inner join goes by subject code. A discipline whose code has no subject is left out, and a
// code shared by several subjects gives one row for each of them.
void TKarakterData::Open07Discipliner(db::DataSet &dataSet)
{
    bind(dataSet, QStringLiteral("SELECT D.ID, F.ID AS FAG_ID, D.BETEGNELSE, D.FAGKODE, D.TEKST, "
                                 "D.NYT_DISCIPLIN_ID FROM TKARAKTER_07_DISCIPLIN D INNER JOIN "
                                 "TFAG F ON F.FAGKODE = D.FAGKODE ORDER BY D.FAGKODE, D.ID"));
    dataSet.open();
}

// EXISTS keeps each class to one row, where a join would repeat it for every matching row of the
// mask. A class counts when the mask of its year and level has at least one subject marked for
// SP_KARAKTER or PRV_KARAKTER. The query only reads, so it gets the default transaction if it has
// none.
void TKarakterData::OpenKlasserMedKarakterMask(db::Query &query, int skoleId, int skoleaar)
{
    if (!query.database())
        query.setDatabase(database);
    query.close();
    if (!query.transaction())
        query.setTransaction(query.database()->defaultTransaction());
    query.clearParams();
    query.setSQL(QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
        "WHERE H.STAMKLASSE = 1 AND H.DELETED = 0 AND SA.SKOLEID = :SKOLE_ID AND SA.SKOLEAR = "
        ":SKOLEAR AND EXISTS (SELECT 1 FROM TKARAKTER_MASK M WHERE M.SKOLEAR = SA.SKOLEAR AND "
        "M.KLASSETRIN = H.KLASSETRIN AND M.FAG_ID IS NOT NULL AND (M.SP_KARAKTER = 1 OR "
        "M.PRV_KARAKTER = 1)) ORDER BY H.KLASSETRIN, H.KLASSESPOR"));
    query.setParam("SKOLE_ID", skoleId);
    query.setParam("SKOLEAR", skoleaar);
    query.execQuery();
}

// Firebird generators stand outside transactions: two users get different numbers, and a number
// taken is not given back on a rollback, so gaps in the IDs are normal. The call starts the write
// transaction if it was not running and leaves it open.
int TKarakterData::NewKarakterSkalaId()
{
    db::Query query;
    PrepareUpdateQuery(query, QStringLiteral("SELECT NEXT VALUE FOR GEN_TKARAKTER_SKALA_ID FROM "
                                             "RDB$DATABASE"));
    query.execQuery();
    return query.field(0).asInteger();
}

// The number is only usable when the generator is not behind the highest ID in the table;
// AlignKarakterSkalaMaskGenerator brings it up to that.
int TKarakterData::NewKarakterSkalaMaskId()
{
    db::Query query;
    PrepareUpdateQuery(query, QStringLiteral("SELECT NEXT VALUE FOR GEN_TKARAKTER_SKALA_MASK_ID "
                                             "FROM RDB$DATABASE"));
    query.execQuery();
    return query.field(0).asInteger();
}

// Supplies the ID that the insert statement of OpenKarakterMask expects in a new row.
int TKarakterData::NewKarakterMaskId()
{
    db::Query query;
    PrepareUpdateQuery(query, QStringLiteral("SELECT NEXT VALUE FOR GEN_TKARAKTER_MASK_ID FROM "
                                             "RDB$DATABASE"));
    query.execQuery();
    return query.field(0).asInteger();
}

// Moves the generator up to the highest ID in the table. GEN_ID with step 0 reads the generator
// without moving it, so a highest ID of 120 and a generator at 100 give a difference of 20, and
// the next number handed out is 121.
void TKarakterData::AlignKarakterSkalaMaskGenerator()
{
    db::Query query;
    PrepareUpdateQuery(query, QStringLiteral("SELECT COALESCE(MAX(ID), 0) - GEN_ID("
                                             "GEN_TKARAKTER_SKALA_MASK_ID, 0) FROM "
                                             "TKARAKTER_SKALA_MASK"));
    query.execQuery();
    const qint64 difference = query.field(0).asInt64();
    // A generator level with the table or ahead of it gives 0 or less and is left alone. Moving it
    // down could hand out numbers that have been given to rows not yet saved.
    if (difference > 0) {
        PrepareUpdateQuery(query, QStringLiteral("SELECT GEN_ID(GEN_TKARAKTER_SKALA_MASK_ID, "
                                                 ":DIFFERENCE) FROM RDB$DATABASE"));
        query.setParam("DIFFERENCE", difference);
        query.execQuery();
    }
    // Ends the shared write transaction, so changes still pending from other calls are committed
    // with it. Call this at a point where nothing is waiting that might have to be undone.
    writeTransaction->commit();
}

void TKarakterData::CreateEnkeltfag(db::Query &query, int personId, int fagId, int skoleId,
                                    int skoleaar, int klassetrin, int fsa)
{
    runEnkeltfag(query, QStringLiteral("SP_KARAKTER_ENKELTFAG_OPRET"), personId, fagId, skoleId,
                 skoleaar, klassetrin, fsa);
}

void TKarakterData::RemoveEnkeltfag(db::Query &query, int personId, int fagId, int skoleId,
                                    int skoleaar, int klassetrin, int fsa)
{
    runEnkeltfag(query, QStringLiteral("SP_KARAKTER_ENKELTFAG_FJERN"), personId, fagId, skoleId,
                 skoleaar, klassetrin, fsa);
}

// Creating and removing differ only in the procedure, which is joined into the text because SQL
// takes no parameter for a name; the two callers above pass fixed names. The procedure takes the
// school last, unlike the arguments here, but the parameters are set by name, so only the text has
// to keep its order.
void TKarakterData::runEnkeltfag(db::Query &query, const QString &procedure, int personId,
                                 int fagId, int skoleId, int skoleaar, int klassetrin, int fsa)
{
    PrepareUpdateQuery(query, QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                                  QStringLiteral("(:PERSON_ID, :FAG_ID, :SKOLEAR, :KLASSETRIN, "
                                                 ":FSA, :SKOLE_ID)"));
    query.setParam("PERSON_ID", personId);
    query.setParam("FAG_ID", fagId);
    query.setParam("SKOLEAR", skoleaar);
    query.setParam("KLASSETRIN", klassetrin);
    query.setParam("FSA", fsa);
    query.setParam("SKOLE_ID", skoleId);
    query.execQuery();
}

// Serves the school and the municipality statements with one set of parameters. The owner is a
// school or a municipality and is set under both names, although a statement holds only one of
// them, and the municipality statements have no HOLD_ID. The code thus relies on setParam
// accepting a name that the statement lacks.
void TKarakterData::openAverages(db::DataSet &dataSet, const QString &sql, int skoleaar, int owner,
                                 int klassetrin, int nuancering, const QVariant &holdId,
                                 int min3Elever)
{
    bind(dataSet, sql);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.setParam("SKOLEID", owner);
    dataSet.setParam("KOMMUNE_ID", owner);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.setParam("NUANCERING", nuancering);
    dataSet.setParam("HOLD_ID", holdId);
    dataSet.setParam("MIN_3_ELEVER", min3Elever);
    dataSet.open();
}

void TKarakterData::OpenGennemsnitForHold(db::DataSet &dataSet, int skoleaar, int skoleId,
                                          int klassetrin, int nuancering, int holdId,
                                          int min3Elever)
{
    openAverages(dataSet,
                 QStringLiteral("SELECT * FROM SP_KARAKTER_GENNEMSNIT(:SKOLEAR, :SKOLEID, "
                                ":KLASSETRIN, :NUANCERING, :HOLD_ID, :MIN_3_ELEVER)"),
                 skoleaar, skoleId, klassetrin, nuancering, KarakterHoldParam(holdId), min3Elever);
}

// Passes 0 as the group, which KarakterHoldParam turns into the value that goes to the procedure
// for a call without a particular group.
void TKarakterData::OpenGennemsnit(db::DataSet &dataSet, int skoleaar, int skoleId, int klassetrin,
                                   int nuancering, int min3Elever)
{
    OpenGennemsnitForHold(dataSet, skoleaar, skoleId, klassetrin, nuancering, 0, min3Elever);
}

// Gives the rows in the order of SORTERING and repeats KARAKTER_SP under the name KARAKTER, so a
// reader can use either column. It passes a seventh argument that OpenGennemsnitForHold leaves
// out, so the procedure has to keep a default for it.
void TKarakterData::OpenGennemsnitSorteretForHold(db::DataSet &dataSet, int skoleaar, int skoleId,
                                                  int klassetrin, int nuancering, int holdId,
                                                  int min3Elever)
{
    openAverages(dataSet,
                 QStringLiteral("SELECT G.*, G.KARAKTER_SP AS KARAKTER FROM "
                                "SP_KARAKTER_GENNEMSNIT(:SKOLEAR, :SKOLEID, :KLASSETRIN, "
                                ":NUANCERING, :HOLD_ID, :MIN_3_ELEVER, 0) G ORDER BY G.SORTERING"),
                 skoleaar, skoleId, klassetrin, nuancering, KarakterHoldParam(holdId), min3Elever);
}

void TKarakterData::OpenGennemsnitSorteret(db::DataSet &dataSet, int skoleaar, int skoleId,
                                           int klassetrin, int nuancering, int min3Elever)
{
    OpenGennemsnitSorteretForHold(dataSet, skoleaar, skoleId, klassetrin, nuancering, 0,
                                  min3Elever);
}

// The municipality goes in as the owner, where the school versions pass a school. The empty
// QVariant only fills the place of the group, which this statement does not name.
void TKarakterData::OpenGennemsnitKommuneSorteret(db::DataSet &dataSet, int skoleaar, int kommuneId,
                                                  int klassetrin, int nuancering, int min3Elever)
{
    openAverages(dataSet,
                 QStringLiteral("SELECT G.*, G.KARAKTER_SP AS KARAKTER FROM "
                                "SP_KARAKTER_GENNEMSNIT_KOMMUNE(:SKOLEAR, :KOMMUNE_ID, "
                                ":KLASSETRIN, :NUANCERING, :MIN_3_ELEVER, 0) G ORDER BY "
                                "G.SORTERING"),
                 skoleaar, kommuneId, klassetrin, nuancering, QVariant(), min3Elever);
}

void TKarakterData::OpenGennemsnitKommune(db::DataSet &dataSet, int skoleaar, int kommuneId,
                                          int klassetrin, int nuancering, int min3Elever)
{
    openAverages(dataSet,
                 QStringLiteral("SELECT * FROM SP_KARAKTER_GENNEMSNIT_KOMMUNE(:SKOLEAR, "
                                ":KOMMUNE_ID, :KLASSETRIN, :NUANCERING, :MIN_3_ELEVER)"),
                 skoleaar, kommuneId, klassetrin, nuancering, QVariant(), min3Elever);
}

// The day is the user's working date, while the school comes from the caller. The flag is sent as
// 1 or 0, and its parameter is written in mixed case in the statement and in setParam alike.
void TKarakterData::OpenKarakterProtokol(db::DataSet &dataSet, int personId, bool blankOptimeret,
                                         int skoleId)
{
    bind(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_PROTOKOL(:PERSON_ID, :WORKDATE, "
                                 ":SKOLE_ID, :ErBlankOptimeret)"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("WORKDATE", workDate());
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.setParam("ErBlankOptimeret", blankOptimeret ? 1 : 0);
    dataSet.open();
}

// Takes the same four values as OpenKarakterPerson but goes through bind alone, so the data set
// has no save statements and is for reading only.
void TKarakterData::OpenStandpunktsprotokol(db::DataSet &dataSet, int personId, int klassetrin,
                                            int skoleId, int skoleaar)
{
    bind(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_STANDPUNKTSPROTOKOL(:PERSON_ID, "
                                 ":KLASSETRIN, :SKOLEAR, :SKOLE_ID)"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.open();
}

void TKarakterData::OpenTerminsproeveKarakterer(db::DataSet &dataSet, int personId, int skoleaar,
                                                int klassetrin)
{
    bind(dataSet, QStringLiteral("SELECT * FROM HENT_TERMINSPROEVEKARAKTER(:PERSON_ID, :SKOLEAR, "
                                 ":KLASSETRIN)"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.setParam("KLASSETRIN", klassetrin);
    dataSet.open();
}

// Uses another procedure than OpenGennemsnitForHold: it needs just the group and the working date,
// with no year, level or limit on the number of pupils.
void TKarakterData::OpenGennemsnitHold(db::DataSet &dataSet, int holdId)
{
    bind(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_GENNEMSNIT_HOLD(:HOLD_ID, :WORKDATE)"));
    dataSet.setParam("HOLD_ID", holdId);
    dataSet.setParam("WORKDATE", workDate());
    dataSet.open();
}

// A sort order cannot be sent as a parameter, so it becomes part of the statement that
// KarakterHoldlisteSql builds. That text has to name HOLD_ID and WORKDATE, which are filled in
// here.
void TKarakterData::OpenHoldliste(db::DataSet &dataSet, int holdId, const QString &orderBy)
{
    bind(dataSet, KarakterHoldlisteSql(orderBy));
    dataSet.setParam("HOLD_ID", holdId);
    dataSet.setParam("WORKDATE", workDate());
    dataSet.open();
}

// The group's own description wins over the name of its subject. The outer joins keep a group that
// has no subject or no primary teacher, with those columns null; a group with two primary teachers
// would give two rows.
void TKarakterData::OpenHoldInfo(db::DataSet &dataSet, int holdId)
{
    bind(dataSet, QStringLiteral(
                      "SELECT H.BETEGNELSE, COALESCE(H.FAGBESKRIVELSE, F.LANG_BETEGNELSE) AS "
                      "FAG_TEKST, L.FORNAVN AS LERER_FORNAVN, L.EFTERNAVN AS LERER_EFTERNAVN FROM "
                      "THOLD H LEFT JOIN TFAG F ON F.ID = H.FAGID LEFT JOIN THOLDTILLARER HL ON "
                      "HL.HOLDID = H.ID AND HL.PRIMAER = 1 LEFT JOIN TLARER L ON L.ID = "
                      "HL.LARERID WHERE H.ID = :HOLD_ID"));
    dataSet.setParam("HOLD_ID", holdId);
    dataSet.open();
}

// The sort order is added to the SQL text and is not a parameter, so keep the call of
// KarakterCheckedOrderBy around it when changing this statement.
void TKarakterData::OpenProveliste(db::DataSet &dataSet, int proveId, const QString &orderBy)
{
    bind(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_PROVELISTE(:PROVE_ID, :WORKDATE)") +
                      KarakterCheckedOrderBy(orderBy));
    dataSet.setParam("PROVE_ID", proveId);
    dataSet.setParam("WORKDATE", workDate());
    dataSet.open();
}

// Fills two data sets from one exam, its head and the disciplines it covers. An exam without a
// type still has a head, because of the outer join to TPROVETYPE, but gets no disciplines, since a
// null PROVETYPEID equals nothing.
void TKarakterData::OpenProveInfo(db::DataSet &header, db::DataSet &discipliner, int proveId)
{
    bind(header, QStringLiteral(
                     "SELECT P.BETEGNELSE, P.DATO, P.DATO2, P.START_KL, P.START_KL2, P.SLUT_KL, "
                     "P.SLUT_KL2, P.PROVETERMIN, P.PROVELOKALER, P.FORBEREDELSESLOKALER, "
                     "PB.PROVEART, F.LANG_BETEGNELSE AS FAG_TEKST, PT.BETEGNELSE AS "
                     "DISCIPLIN_TEKST FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = "
                     "P.PROVEBEKENDTGORELSEID INNER JOIN TFAG F ON F.ID = PB.FAGID LEFT JOIN "
                     "TPROVETYPE PT ON PT.ID = PB.PROVETYPEID WHERE P.ID = :PROVE_ID"));
    header.setParam("PROVE_ID", proveId);
    header.open();
    // IIF picks which mask rows belong to the exam: PROVEART 2 takes those with FSA 0, and any
    // other value, null included, takes those with FSA 1.
    bind(discipliner,
         QStringLiteral("SELECT M.DISCIPLIN_TEKST FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE "
                        "PB ON PB.ID = P.PROVEBEKENDTGORELSEID INNER JOIN VKARAKTER_MASK M ON "
                        "M.FAG_ID = PB.FAGID AND M.SKOLEAR = PB.SKOLEAR AND M.KLASSETRIN = "
                        "PB.KLASSETRIN AND M.PRV_KARAKTER = 1 AND M.FSA = IIF(PB.PROVEART = 2, 0, "
                        "1) AND M.PROVETYPE_ID = PB.PROVETYPEID WHERE P.ID = :PROVE_ID ORDER BY "
                        "M.SORTORDER, M.ID"));
    discipliner.setParam("PROVE_ID", proveId);
    discipliner.open();
}

// Both the working date and the school come from the signed-in user, so the same pupil can give
// other values after the user changes school.
void TKarakterData::OpenUdskriftVars(db::DataSet &dataSet, int personId)
{
    bind(dataSet, QStringLiteral("SELECT * FROM SP_KARAKTER_UDSKRIFT_VARS(:PERSON_ID, :WORKDATE, "
                                 ":SKOLE_ID)"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("WORKDATE", workDate());
    dataSet.setParam("SKOLE_ID", Bruger().GetAktuelSkoleId());
    dataSet.open();
}

void TKarakterData::OpenUdtalelserAfgangsbevisBilag(db::DataSet &dataSet, int personId)
{
    bind(dataSet,
         QStringLiteral("SELECT * FROM SP_KARAKTER_UDTALELSE_AB_BILAG(:PERSON_ID, :WORKDATE)"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.setParam("WORKDATE", workDate());
    dataSet.open();
}

// Reads the settings of the school the user is working in at the moment of the call. A query that
// already has a database and a transaction keeps them.
void TKarakterData::OpenIndstillinger(db::Query &query)
{
    if (!query.database())
        query.setDatabase(database);
    query.close();
    if (!query.transaction())
        query.setTransaction(query.database()->defaultTransaction());
    query.clearParams();
    query.setSQL(QStringLiteral("SELECT * FROM SP_KARAKTER_INDSTILLINGER(:SKOLEID)"));
    query.setParam("SKOLEID", Bruger().GetAktuelSkoleId());
    query.execQuery();
}

// A data set that already has a database is left wholly untouched, its transaction included.
// Otherwise it gets the connection and the default transaction for reading; its SQL and the
// opening are left to the caller, and no write transaction is attached.
void TKarakterData::PrepareCensorDataSet(db::DataSet &dataSet)
{
    if (dataSet.database())
        return;
    dataSet.setDatabase(database);
    dataSet.setTransaction(database->defaultTransaction());
}

void TKarakterData::PrepareLaererDataSet(db::DataSet &dataSet)
{
    PrepareCensorDataSet(dataSet);
}

QStringList TKarakterData::CreateKategoriListe()
{
    return {QStringLiteral("Alle elever"),
            QStringLiteral("Drenge"),
            QStringLiteral("Piger"),
            QStringLiteral("To-sprogede elever"),
            QStringLiteral("Dansk-sprogede elever"),
            QStringLiteral("Special-elever"),
            QStringLiteral("Ikke special-elever"),
            QStringLiteral("Modtager undervisninger i dansk som andetsprog"),
            QStringLiteral("Modtager ikke undervisninger i dansk som andetsprog")};
}

// No row from the procedure gives 0, so the caller cannot tell a pupil without absence from one
// for whom nothing was found.
int TKarakterData::GetFravaersDage(int personId, const QDate &fraDato, const QDate &tilDato)
{
    db::Query query(database, database->defaultTransaction(),
                    QStringLiteral("SELECT ANTAL_FRAVAERS_DAGE FROM HENT_GEN_FRAVAER(:PERSON_ID, "
                                   ":FRA_DATO, :TIL_DATO)"));
    query.setParam("PERSON_ID", personId);
    query.setParam("FRA_DATO", fraDato);
    query.setParam("TIL_DATO", tilDato);
    query.execQuery();
    return query.eof() ? 0 : query.field(0).asInteger();
}

void TKarakterData::OpenAfgangsbevisArkiveringListe(db::DataSet &dataSet, int skoleId, int skoleaar)
{
    bind(dataSet,
         QStringLiteral("SELECT * FROM AFGANGSBEVISARKIVERING_LISTE(:SKOLE_ID, :SKOLEAR)"));
    dataSet.setParam("SKOLE_ID", skoleId);
    dataSet.setParam("SKOLEAR", skoleaar);
    dataSet.open();
}

// The test KOMMUNEID <> 1 also leaves out schools with no municipality, since in SQL a comparison
// with null is not true. Schools without a known postal code are kept, with BYNAVN null.
void TKarakterData::OpenUdstedendeSkoler(db::DataSet &dataSet)
{
    // Each school once, also a municipal administration (type 1000), which every type matches.
    bind(dataSet, QStringLiteral(
                      "SELECT S.ID, S.SKOLEKODE, S.SKOLENAVN, S.ADRESSE1, S.POSTNR, S.NAVN_LEDER, "
                      "PB.BYNAVN, K.NAVN AS KOMMUNENAVN FROM TSKOLE S LEFT JOIN TPOSTBY PB ON "
                      "PB.POSTNR = S.POSTNR LEFT JOIN TKOMMUNE K ON K.ID = S.KOMMUNEID WHERE "
                      "S.KOMMUNEID <> 1 AND EXISTS (SELECT 1 FROM TEGNESKOLER E WHERE E.ID = "
                      "S.SKOLETYPEID OR S.SKOLETYPEID = 1000) ORDER BY S.SKOLENAVN, S.ID"));
    dataSet.open();
}

// Hidden types are left out of the choice for new certificates only; OpenTidligereAfgangsbeviser
// joins the same table without this test, so older certificates of a hidden type are still listed.
void TKarakterData::OpenAfgangsbevisTyper(db::DataSet &dataSet)
{
    bind(dataSet, QStringLiteral("SELECT ID, TITEL, BESTILLINGSNUMMER FROM "
                                 "TAFGANGSBEVIS_ARKIV_TYPE WHERE SKJULT = 0 ORDER BY "
                                 "BESTILLINGSNUMMER DESC"));
    dataSet.open();
}

// Runs in the write transaction although it is a SELECT, because the procedure can also store the
// certificate when GEM_I_ARKIV is 1. Firebird runs such a procedure only as far as its rows are
// fetched, so read all rows before committing. The commit is the caller's.
void TKarakterData::OpenAfgangsbevisPerson(db::Query &query, int personId, int afgangsbevisTypeId,
                                           const QVariant &fagId, int skoleId, bool gemIArkiv,
                                           const QString &skoleAdresse, const QString &skoleLeder,
                                           const QDate &date, const QDate &udskrevetDato,
                                           const QDate &underskriftDato,
                                           bool sideskiftFoerUdtalelser)
{
    try {
        PrepareUpdateQuery(
            query, QStringLiteral("SELECT * FROM SP_AFGANGSBEVIS_PERSON(:PERSON_ID, "
                                  ":AFGANGSBEVIS_ARKIV_TYPE_ID, :SKOLE_ID, :FAG_ID, "
                                  ":WORKDATE, :GEM_I_ARKIV, :ELEV_UDSKREVET_FRA_SKOLE_DATO, "
                                  ":UNDERSKRIFT_PAA_AFGBEV_DATO, :SKOLE_ADRESSE, "
                                  ":SKOLE_LEDER, :SIDESKIFT_MLM_UDTALELSER)"));
        query.setParam("PERSON_ID", personId);
        query.setParam("AFGANGSBEVIS_ARKIV_TYPE_ID", afgangsbevisTypeId);
        query.setParam("SKOLE_ID", skoleId);
        // A QVariant, so that a certificate not tied to one subject can send null, which a plain
        // integer could not express.
        query.setParam("FAG_ID", fagId);
        query.setParam("WORKDATE", date);
        query.setParam("GEM_I_ARKIV", gemIArkiv ? 1 : 0);
        query.setParam("ELEV_UDSKREVET_FRA_SKOLE_DATO", udskrevetDato);
        query.setParam("UNDERSKRIFT_PAA_AFGBEV_DATO", underskriftDato);
        query.setParam("SKOLE_ADRESSE", skoleAdresse);
        query.setParam("SKOLE_LEDER", skoleLeder);
        query.setParam("SIDESKIFT_MLM_UDTALELSER", sideskiftFoerUdtalelser ? 1 : 0);
        query.execQuery();
    } catch (...) {
        // The query is closed before the transaction it runs in ends. The rollback drops
        // everything pending in the shared transaction, including changes made before this call,
        // so save or commit those first.
        query.close();
        if (writeTransaction->active())
            writeTransaction->rollback();
        // Passes the original exception on, so the caller learns that no certificate was made and
        // that the transaction is gone.
        throw;
    }
}

// Looks up the archive by the person's CPRNR and not by the person's ID, so certificates stored
// under another ID with the same number are found too. A person without a number gets an empty
// list, since null equals nothing. FIRST 1 is needed because several subjects may share a code and
// the subquery may give only one value.
void TKarakterData::OpenTidligereAfgangsbeviser(db::DataSet &dataSet, int personId)
{
    bind(dataSet,
         QStringLiteral("SELECT A.ID, A.OPRETTET, TRIM(COALESCE(A.SKOLEKODE, '') || ' ' || "
                        "COALESCE(A.SKOLENAVN, '')) AS SKOLE, COALESCE((SELECT FIRST 1 "
                        "F.LANG_BETEGNELSE FROM TFAG F WHERE F.FAGKODE = A.FAGKODE), '') AS FAG, "
                        "T.TITEL, T.BESTILLINGSNUMMER FROM TAFGANGSBEVIS_ARKIV A INNER JOIN "
                        "TAFGANGSBEVIS_ARKIV_TYPE T ON T.ID = A.AFGANGSBEVIS_ARKIV_TYPE_ID WHERE "
                        "A.CPRNR = (SELECT P.CPRNR FROM TPERSON P WHERE P.ID = :PERSON_ID) ORDER "
                        "BY A.OPRETTET DESC, A.ID DESC"));
    dataSet.setParam("PERSON_ID", personId);
    dataSet.open();
}

void TKarakterData::OpenArkiveretAfgangsbevis(db::Query &query, int arkivId)
{
    if (!query.database())
        query.setDatabase(database);
    query.close();
    // Set without first testing for one, unlike in OpenIndstillinger: a query used before by
    // OpenAfgangsbevisPerson still has the write transaction, and reading from the archive should
    // not take part in that. A certificate stored but not yet committed is therefore not seen
    // here.
    query.setTransaction(query.database()->defaultTransaction());
    query.clearParams();
    query.setSQL(
        QStringLiteral("SELECT * FROM SP_AFGANGSBEVIS_PERSON_ARKIV(:AFGANGSBEVIS_ARKIV_ID)"));
    query.setParam("AFGANGSBEVIS_ARKIV_ID", arkivId);
    query.execQuery();
}

void TKarakterData::MarkArkiveringsklar(const QStringList &arkivIds)
{
    const QString in = KarakterIdListClause(QStringLiteral("ID"), arkivIds);
    // With no condition to add, the text would end at WHERE and the server would reject it, so an
    // empty clause means there is nothing to do, and the write transaction is not started.
    if (in.isEmpty())
        return;
    db::Query query;
    PrepareUpdateQuery(query, QStringLiteral("UPDATE TAFGANGSBEVIS_ARKIV SET ARKIVERINGSKLAR = 1 "
                                             "WHERE ") +
                                  in);
    query.execQuery();
}

// The rows leave the archive only when the caller commits; until then a rollback of the write
// transaction brings them back.
void TKarakterData::DeleteArkiverede(const QStringList &arkivIds)
{
    const QString in = KarakterIdListClause(QStringLiteral("ID"), arkivIds);
    // This test must stay before the statement is built, so that a call without IDs ends quietly
    // and touches no rows.
    if (in.isEmpty())
        return;
    db::Query query;
    PrepareUpdateQuery(query, QStringLiteral("DELETE FROM TAFGANGSBEVIS_ARKIV WHERE ") + in);
    query.execQuery();
}

// Asks first for the level on the given date and falls back on the latest year with grades, for
// instance for a pupil who has left. The year is returned through skoleaar and always belongs to
// the level returned, so it may differ from the year of the date.
int TKarakterData::GetElevKlassetrin(int personId, const QDate &date, int &skoleaar)
{
    db::Query query(database, database->defaultTransaction(),
                    QStringLiteral("SELECT T.KLASSETRIN, T.SKOLEAR FROM "
                                   "SP_KARAKTER_ELEV_TRIN(:PERSON_ID, :DATO) T"));
    query.setParam("PERSON_ID", personId);
    query.setParam("DATO", date);
    query.execQuery();
    // The procedure may return a row whose level is null; that counts as no answer, just like no
    // row at all.
    if (!query.eof() && !query.fieldByName("KLASSETRIN").isNull()) {
        skoleaar = query.fieldByName("SKOLEAR").asInteger();
        return query.fieldByName("KLASSETRIN").asInteger();
    }
    return GetSenesteKlassetrin(personId, skoleaar);
}

// For callers that need only the level. The year is dropped, so they cannot see whether the answer
// came from the fallback.
int TKarakterData::GetElevKlassetrinVedDato(int personId, const QDate &date)
{
    int skoleaar = 0;
    return GetElevKlassetrin(personId, date, skoleaar);
}

// The year is sorted before the level: grades on level 9 in 2002 and on level 8 in 2003 give level
// 8 and year 2003. A pupil without grades gives 0 for both, and skoleaar is then overwritten as
// well.
int TKarakterData::GetSenesteKlassetrin(int personId, int &skoleaar)
{
    db::Query query(database, database->defaultTransaction(),
                    QStringLiteral("SELECT FIRST 1 K.KLASSETRIN, K.SKOLEAR FROM VKARAKTER K WHERE "
                                   "K.PERSON_ID = :PERSON_ID ORDER BY K.SKOLEAR DESC, "
                                   "K.KLASSETRIN DESC"));
    query.setParam("PERSON_ID", personId);
    query.execQuery();
    if (query.eof()) {
        skoleaar = 0;
        return 0;
    }
    skoleaar = query.fieldByName("SKOLEAR").asInteger();
    return query.fieldByName("KLASSETRIN").asInteger();
}

// Counts the stored grade rows of all the groups together, blank ones included. Without groups it
// returns 0 before touching the query, which then keeps its earlier statement and state.
int TKarakterData::CountKarakterer(db::Query &query, const QStringList &holdIds)
{
    const QString in = KarakterIdListClause(QStringLiteral("HOLD_ID"), holdIds);
    if (in.isEmpty())
        return 0;
    if (!query.database())
        query.setDatabase(database);
    query.close();
    if (!query.transaction())
        query.setTransaction(query.database()->defaultTransaction());
    query.clearParams();
    query.setSQL(QStringLiteral("SELECT COUNT(*) AS ANTAL FROM TKARAKTER WHERE ") + in);
    query.execQuery();
    // COUNT without grouping always returns exactly one row, so no test for the end of the result
    // is needed before reading it.
    return query.fieldByName("ANTAL").asInteger();
}
