/*
 * Prints pupil statistics: a summary per school and class level, three forms for 5 September, and
 * lists of changes in pupil numbers. The summary is first gathered in a memory table of the data
 * module, where six kinds of counts are folded into one row per school, and then printed from
 * there. The other prints read a procedure or the caller's data set straight into the engine. The
 * choice of municipalities is a dialog supplied from outside through SetVaelgKommuner, which must
 * be called before the list of 5 September pupils is printed.
 */
#include "printing/library/kommunestatistik.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"
#include "shell/wait_window.h"

#include <stdexcept>

namespace printing {

// The order is a contract: the suffix at place k - 1 belongs to COUNT_TYPE k in elevfordelingSql.
// Moving an entry here without moving its condition there would put counts in the wrong columns.
const QStringList &ElevfordelingSuffikser()
{
    static const QStringList suffikser = {
        QStringLiteral("_ANTAL_ELEVER"),
        QStringLiteral("_ANTAL_SPEC_ELEVER"),
        QStringLiteral("_ANTAL_SPEC_ENKELTINTEGREREDE_ELEVER"),
        QStringLiteral("_ANTAL_2SPROGEDE_ELEVER"),
        QStringLiteral("_ANTAL_MODT_KLASSE_ELEVER"),
        QStringLiteral("_ANTAL_PPR"),
    };
    return suffikser;
}

// Gives 2 + 6 * 11 = 68 columns: code and name, then for each suffix the levels 0 to 10, from
// 0_ANTAL_ELEVER to 10_ANTAL_PPR.
QStringList ElevfordelingKolonner()
{
    QStringList kolonner = {QStringLiteral("SKOLEKODE"), QStringLiteral("SKOLENAVN")};
    for (const QString &suffiks : ElevfordelingSuffikser())
        for (int trin = 0; trin <= 10; ++trin)
            kolonner << QString::number(trin) + suffiks;
    return kolonner;
}

// Folds one count into the school's row, which is created at its first count. The table must
// already have the columns of ElevfordelingKolonner.
void AddElevfordeling(TMemData &table, const QString &skolekode, const QString &skolenavn,
                      int klassetrin, int countType, const QVariant &antal)
{
    // Counts outside the table's columns are dropped without a message. The test also keeps
    // countType - 1 within the six suffixes.
    if (klassetrin < 0 || klassetrin > 10 || countType < 1 || countType > 6)
        return;
    const QStringList &suffikser = ElevfordelingSuffikser();
    const QString trin = QString::number(klassetrin);
    int row = -1;
    // Rows are found by school code, so counts may arrive in any order of schools. The search ends
    // at the first match, and the name stored with the row is the one that came first.
    for (int r = 0; r < table.RecordCount() && row < 0; ++r)
        if (table.Text(r, QStringLiteral("SKOLEKODE")) == skolekode)
            row = r;
    if (row < 0) {
        row = table.AppendRow();
        table.SetValue(row, QStringLiteral("SKOLEKODE"), skolekode);
        table.SetValue(row, QStringLiteral("SKOLENAVN"), skolenavn);
        for (int i = 0; i < 5; ++i)
            table.SetValue(row, trin + suffikser[i], 0);
        for (int n = 0; n <= 10; ++n)
            table.SetValue(row, QString::number(n) + suffikser[5], 0);
    }
    const int count = antal.isNull() ? 0 : antal.toInt();
    // Level 3 with type 2 gives place 1 in the suffixes and so the column 3_ANTAL_SPEC_ELEVER.
    const QString column = trin + suffikser[countType - 1];
    // Type 1 replaces the value while the other types add to it: 3 followed by 4 for the same
    // school and level leaves 4 for type 1, but 7 for type 2.
    if (countType == 1)
        table.SetValue(row, column, count);
    else
        table.SetValue(row, column, table.Value(row, column).toInt() + count);
}

namespace {
// The static lives inside the function, so it is constructed at first use and can be set during
// start-up regardless of the order of other static objects.
TVaelgKommuner &vaelgKommuner()
{
    static TVaelgKommuner chooser;
    return chooser;
}
} // namespace

void SetVaelgKommuner(TVaelgKommuner chooser)
{
    // A later call replaces the chooser; there is one for the whole program.
    vaelgKommuner() = std::move(chooser);
}

} // namespace printing

using namespace printing;

namespace {

// Ties the wait window to a scope, so that it is hidden on an early return and on an exception
// too. Copying is forbidden because each copy would hide the window once more.
class WaitWindowHold
{
public:
    WaitWindowHold() { ShowWait(nullptr); }
    ~WaitWindowHold() { HideWait(); }
    WaitWindowHold(const WaitWindowHold &) = delete;
    WaitWindowHold &operator=(const WaitWindowHold &) = delete;
};

const TSkole &statistikSkole()
{
    return *Bruger().Skole;
}

// The condition refers to P.ID and :WORKDATE of the statement around it, so it can only be used
// where both exist. A measure counts when it has begun by the work date and has not ended before
// it; ppr narrows it to measures with HENVIST_AF_PPR = 1.
QString measureExists(int type, bool ppr = false)
{
    return QStringLiteral(
               " AND EXISTS (SELECT 1 FROM TILTAG_OG_BEREGNET_TILTAG T WHERE T.ELEV_ID = "
               "P.ID AND T.TILTAG_TYPE_ID = %1 AND T.FRA_DATO <= :WORKDATE AND "
               "(T.TIL_DATO IS NULL OR T.TIL_DATO >= :WORKDATE)%2)")
        .arg(type)
        .arg(ppr ? QStringLiteral(" AND T.HENVIST_AF_PPR = 1") : QString());
}

// The six parts of the summary statement over the schools (whole-number ids).
QString elevfordelingSql(const QString &ids)
{
    // COALESCE keeps classes without a type among the others: NULL NOT IN (3, 7) would not be
    // true, and their pupils would fall out of the count.
    const QString notSpecial = QStringLiteral(" AND COALESCE(H.KLASSETYPEID, 0) NOT IN (3, 7)");
    // Entry k - 1 is the extra condition of COUNT_TYPE k and must follow the order of
    // ElevfordelingSuffikser. The first is empty and counts all pupils who meet the common
    // conditions. The groups overlap, so the types don't add up to the first.
    const QString extra[6] = {
        QString(),
        QStringLiteral(" AND H.KLASSETYPEID IN (3, 7)"),
        notSpecial + measureExists(3),
        measureExists(1),
        measureExists(2),
        notSpecial + measureExists(3, true),
    };
    QStringList parts;
    // Each part counts distinct persons per school and level, so a pupil with two matching class
    // rows at the same level counts once. The status test names NULL explicitly, as a plain
    // comparison with 90 would drop pupils without a status.
    for (int k = 1; k <= 6; ++k)
        parts << QStringLiteral(
                     "SELECT S.SKOLENAVN, S.SKOLEKODE, ETH.ELEVKLASSETRIN, COUNT(DISTINCT P.ID) AS "
                     "ANTAL_ELEVER, %1 AS COUNT_TYPE FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON "
                     "H.ID = ETH.HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN "
                     "TSKOLE S ON S.ID = SA.SKOLEID INNER JOIN TPERSON P ON P.ID = ETH.ELEVID "
                     "WHERE H.STAMKLASSE = 1 AND ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS "
                     "NULL OR ETH.TIL_DATO >= :WORKDATE) AND (P.STATUS IS NULL OR P.STATUS <> 90) "
                     "AND SA.SKOLEAR = :SKOLEAR AND ETH.ELEVKLASSETRIN BETWEEN 0 AND 10 AND S.ID "
                     "IN (%2)%3 GROUP BY S.SKOLENAVN, S.SKOLEKODE, ETH.ELEVKLASSETRIN")
                     .arg(k)
                     .arg(ids, extra[k - 1]);
    // The parts differ in COUNT_TYPE, so no row can equal one from another part, and UNION ALL
    // spares the database the search for duplicates.
    return parts.join(QStringLiteral(" UNION ALL "));
}

// The callback runs before the template is chosen, so all names are known to the job when the
// designer opens. The engine belongs to the controller, and the callback must not keep the
// reference.
void designWith(int udskriftId, QWidget *parentHandle,
                const std::function<void(report::Engine &)> &define)
{
    TDesignUdskriftController controller(PrintParent(parentHandle), udskriftId);
    report::Engine &LL = *controller.Job;
    define(LL);
    if (controller.ChooseTemplate())
        controller.Design();
}

// The 5th of September 2024 becomes 20240905; an invalid date becomes an empty text.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

} // namespace

// Own schools are those whose type is found in TEGNESKOLER. The municipality is compared with
// ADMIN_KOMMUNE, and deleted schools are left out.
QStringList GetEgneSkoleIds(int KomKod)
{
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT S.ID FROM TSKOLE S INNER JOIN TEGNESKOLER ES ON ES.ID = "
                               "S.SKOLETYPEID WHERE S.ADMIN_KOMMUNE = :KOMKOD AND S.DELETED = 0"));
    q.setParam(QStringLiteral("KOMKOD"), KomKod);
    QStringList ids;
    for (q.execQuery(); !q.eof(); q.next())
        ids << QString::number(q.fieldByName(QStringLiteral("ID")).asInteger());
    q.close();
    return ids;
}

// Leaves its result in memElevFordelingsoversigt, from which PrintTiltagSummeret reads. The
// columns are set first, so they exist even when no school is found.
void BuildElevfordelingsoversigt()
{
    TDM &dm = DM();
    TMemData &table = dm.memElevFordelingsoversigt;
    table.SetFields(ElevfordelingKolonner());
    WaitWindowHold wait;
    TSkole &skole = *Bruger().Skole;
    QStringList ids;
    // The user's place decides the scope: an administration gets all own schools of its
    // municipality, a main school its departments, and any other school only itself.
    if (skole.Forvaltning) {
        ids = GetEgneSkoleIds(skole.KommuneId);
    } else if (skole.Hovedskole) {
        // The departments are loaded on first need; a list that is already filled is used as it
        // stands.
        if (skole.Afdelinger.Count() == 0)
            skole.LoadAfdelinger();
        ids = skole.Afdelinger.GetIdList();
    } else {
        ids << QString::number(skole.Id);
    }
    const QString idList = CheckedIdList(ids);
    // An empty IN list is not valid SQL, so the work ends here with the columns in place and no
    // counts added.
    if (idList.isEmpty())
        return;
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, elevfordelingSql(idList));
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    // The count is handed over as a variant so that AddElevfordeling can tell NULL apart and store
    // it as 0. The order of the rows doesn't matter, since the school is looked up each time.
    for (q.execQuery(); !q.eof(); q.next())
        AddElevfordeling(table, q.fieldByName(QStringLiteral("SKOLEKODE")).asString(),
                         q.fieldByName(QStringLiteral("SKOLENAVN")).asString(),
                         q.fieldByName(QStringLiteral("ELEVKLASSETRIN")).asInteger(),
                         q.fieldByName(QStringLiteral("COUNT_TYPE")).asInteger(),
                         q.fieldByName(QStringLiteral("ANTAL_ELEVER")).variant());
    q.close();
}

void PrintTiltagSummeret(QWidget *ParentHandle, int UdskriftId)
{
    // The table is built before the template is chosen, so the counting is done even if the user
    // then cancels.
    BuildElevfordelingsoversigt();
    TSkoleUdskrift run(ParentHandle, UdskriftId);
    report::Engine &LL = run.LL();
    LL.LlPrintResetObjectStates();
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineFields(LL, 21);
    if (!run.ChooseAndStart())
        return;
    PrintVariables(LL);
    const TMemData &table = DM().memElevFordelingsoversigt;
    printvars::ColumnPlans plans;
    for (int r = 0; r < table.RecordCount(); ++r) {
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(table, r, &plans), 21);
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void DesignTiltagSummeret(QWidget *ParentHandle, int UdskriftId)
{
    designWith(UdskriftId, ParentHandle,
               [](report::Engine &LL) { GlobalPreferences().DefineFields(LL, 21); });
}

// Prints one section per chosen municipality. The pupils are read once for all municipalities,
// shown to the chooser, and then copied to memory, where each municipality picks out its own rows.
void Print5SeptemberElever(QWidget *ParentHandle)
{
    TSkoleUdskrift run(ParentHandle, 65);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 60);
    GlobalPreferences().DefineFields(LL, 60);
    if (!run.ChooseAndStart())
        return;
    run.Progress(QStringLiteral("Henter data..."), 0);
    TDM &dm = DM();
    const int skoleId = statistikSkole().Id;
    TMemData skoleRaekke;
    {
        db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds.setSelectSQL(QStringLiteral(
            "select s.SKOLENAVN, s.ADRESSE1, s.POSTNR, pb.BYNAVN, s.SKOLENAVN, s.TLFNR, s.FAXNR, "
            "s.SKOLEKODE from TSKOLE s inner join TPOSTBY pb on pb.POSTNR = s.POSTNR where s.ID "
            "= :SKOLEID"));
        ds.setParam(QStringLiteral("SKOLEID"), skoleId);
        ds.open();
        skoleRaekke.CopyFrom(ds);
    }
    // The inner join gives no row if the school's postal code is not in TPOSTBY. An empty row is
    // added then, because row 0 is read for every municipality below.
    if (skoleRaekke.RecordCount() == 0)
        skoleRaekke.AppendRow();

    const QString sql = QStringLiteral(
        "SELECT KOMMUNE_KODE, KOMMUNE_NAVN, CPRNR, FORNAVN, EFTERNAVN, ADRESSE1, ADRESSE2, "
        "POSTNR, BYNAVN, KLASSETRIN, TILGANGSDATO, TILMELDT_SFO, KOSTELEV, UNDER_13 FROM "
        "SP_PRIVAT_UDSKRIV_SKEMA_A( :SKOLEID, :SKOLEAR ) ");
    // The user's order comes back either empty or with " ORDER BY " in front. Those 10 characters
    // are cut off so that the rest can follow the municipality: " ORDER BY EFTERNAVN" becomes
    // "ORDER BY KOMMUNE_KODE, EFTERNAVN".
    const QString sortering = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
    const QString orderBy = QStringLiteral(" ORDER BY ");
    db::DataSet elever(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    elever.setSelectSQL(
        sql + QStringLiteral("ORDER BY KOMMUNE_KODE") +
        (sortering.isEmpty() ? QString() : QStringLiteral(", ") + sortering.mid(orderBy.size())));
    elever.setParam(QStringLiteral("SKOLEID"), skoleId);
    elever.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    elever.open();

    // The chooser is required at this point; without one the print stops with an exception.
    if (!vaelgKommuner())
        throw std::logic_error("Vælg kommuner er ikke sat op.");
    const std::optional<QStringList> koder = vaelgKommuner()(nullptr, elever);
    // No value means that the user cancelled. An empty list is a different answer: the loop then
    // has nothing to do, but the print is still ended and logged.
    if (!koder)
        return;
    TMemData rows;
    // The chooser was given this same data set and may have moved it, so it is put back to the
    // first row before the copy.
    elever.first();
    rows.CopyFrom(elever);

    const int alle = rows.RecordCount();
    int udskrevet = 0;
    QStringList cprs;
    printvars::ColumnPlans plans;
    // Sections come in the order of the chosen codes, and the pupils within each keep the order of
    // the statement.
    for (const QString &kode : *koder) {
        QList<int> kommunens;
        for (int r = 0; r < alle; ++r)
            if (rows.Text(r, QStringLiteral("KOMMUNE_KODE")) == kode)
                kommunens << r;
        // A code without pupils gets no section, and the code below can rely on a first row.
        if (kommunens.isEmpty())
            continue;
        GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(skoleRaekke, 0), 60);
        LL.LlDefineVariableExt(QStringLiteral("Kommune.Kode"),
                               rows.Text(kommunens.first(), QStringLiteral("KOMMUNE_KODE")),
                               report::TypeText);
        LL.LlDefineVariableExt(QStringLiteral("Kommune.Navn"),
                               rows.Text(kommunens.first(), QStringLiteral("KOMMUNE_NAVN")),
                               report::TypeText);
        PrintVariables(LL);
        for (const int r : kommunens) {
            // The total is all pupils read, not just the chosen ones: with 30 printed out of 120
            // the last call reports 30 of 120.
            run.Progress(QStringLiteral("Udskriver"), ProgressPercent(++udskrevet, alle));
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(rows, r, &plans), 60);
            PrintRecord(LL);
            // Collected while printing, so the log names just the pupils of the municipalities
            // that were printed.
            cprs << rows.Text(r, QStringLiteral("CPRNR"));
        }
        // Ends this municipality's table before the states are reset, so that the next one starts
        // as a new print with its own variables.
        PrintFieldsEnd(LL);
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
    }
    run.End();
    // The list shows names, addresses and CPR numbers: the print is recorded like the others.
    cprs.removeDuplicates();
    run.Log(QStringLiteral("Udskrift af 5. september elever"), cprs.join(u','));
}

void Design5SeptemberElever(QWidget *ParentHandle)
{
    designWith(65, ParentHandle, [](report::Engine &LL) {
        LL.LlSetOption(10, 1);
        GlobalPreferences().DefineVariables(LL, 60);
        GlobalPreferences().DefineFields(LL, 60);
    });
}

// A form with variables only: it has no table, so neither records nor a table end are printed.
void PrintSkemaB(QWidget *ParentHandle)
{
    TSkoleUdskrift run(ParentHandle, 66);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 61);
    if (!run.ChooseAndStart())
        return;
    TDM &dm = DM();
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    ds.setSelectSQL(QStringLiteral(
        "SELECT ANTAL_0_KLASSE, ANTAL_1_KLASSE, ANTAL_2_KLASSE, ANTAL_3_KLASSE, ANTAL_4_KLASSE, "
        "ANTAL_5_KLASSE, ANTAL_6_KLASSE, ANTAL_7_KLASSE, ANTAL_8_KLASSE, ANTAL_9_KLASSE, "
        "ANTAL_1_7_KLASSE, ANTAL_8_9_KLASSE, ANTAL_10_KLASSE, ANTAL_IALT, ANTAL_999_ELEVER FROM "
        "SP_PRIVAT_UDSKRIV_SKEMA_B( :SKOLEID, :WORKDATE ) "));
    ds.setParam(QStringLiteral("SKOLEID"), statistikSkole().Id);
    // The counts are those of 5 September of the school year, whatever the work date.
    ds.setParam(QStringLiteral("WORKDATE"), QDate(Bruger().Skoleaar, 9, 5));
    ds.open();
    // The values are taken from the row the data set stands on after opening, without a loop.
    GlobalPreferences().SetVariables(LL, ds, 61);
    PrintVariables(LL);
    run.End();
}

void DesignSkemaB(QWidget *ParentHandle)
{
    designWith(66, ParentHandle,
               [](report::Engine &LL) { GlobalPreferences().DefineVariables(LL, 61); });
}

// Unlike Skema B this form has a table, with one record per municipality from the procedure.
// Variables and fields both use set 62.
void PrintSkemaC(QWidget *ParentHandle)
{
    TSkoleUdskrift run(ParentHandle, 67);
    report::Engine &LL = run.LL();
    LL.LlPrintResetObjectStates();
    GlobalPreferences().DefineVariables(LL, 62);
    GlobalPreferences().DefineFields(LL, 62);
    if (!run.ChooseAndStart())
        return;
    GlobalPreferences().DefineVariables(LL, 62);
    PrintVariables(LL);
    TDM &dm = DM();
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    ds.setSelectSQL(QStringLiteral(
        "SELECT KOMMUNE_KODE, KOMMUNE_NAVN, ANTAL_UNDER_13, ANTAL_OVER_13, ANTAL_10KLASSE, "
        "HERAF_KOSTSKOLE, HERAR_SFO FROM SP_PRIVAT_UDSKRIV_SKEMA_C(:SKOLEID, :SKOLEAR) "));
    ds.setParam(QStringLiteral("SKOLEID"), statistikSkole().Id);
    ds.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    ds.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        run.Progress(QStringLiteral("Udskriver.."), 0);
        GlobalPreferences().SetFields(LL, ds, 62);
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void DesignSkemaC(QWidget *ParentHandle)
{
    designWith(67, ParentHandle, [](report::Engine &LL) {
        GlobalPreferences().DefineVariables(LL, 62);
        GlobalPreferences().DefineFields(LL, 62);
    });
}

namespace {

// Shared by print and designer so that the interval and list type have the same names in both. The
// dates are handed over as year, month and day without separators.
void defineElevtalVariables(report::Engine &LL, const QDate &fra, const QDate &til,
                            const QString &listType)
{
    GlobalPreferences().DefineVariables(LL, 34);
    LL.LlDefineVariableExt(QStringLiteral("IntervalStart"), dateText(fra), report::TypeDate);
    LL.LlDefineVariableExt(QStringLiteral("IntervalSlut"), dateText(til), report::TypeDate);
    // Upper and lower case in the argument don't matter, while the template always sees "skole" or
    // "trin" in small letters. For another value ListType is not defined here.
    const QString type = listType.toUpper();
    if (type == QStringLiteral("SKOLE"))
        LL.LlDefineVariableExt(QStringLiteral("ListType"), QStringLiteral("skole"),
                               report::TypeText);
    else if (type == QStringLiteral("TRIN"))
        LL.LlDefineVariableExt(QStringLiteral("ListType"), QStringLiteral("trin"),
                               report::TypeText);
}

// The data set belongs to the caller and must be open already. It is read from its first row,
// wherever it stood, and is left open at the end.
void printElevtal(QWidget *parentHandle, int udskriftId, int fieldSet, const QString &listType,
                  db::DataSet &ds, const QDate &fra, const QDate &til)
{
    TSkoleUdskrift run(parentHandle, udskriftId);
    report::Engine &LL = run.LL();
    // Starts the lists of variables and fields afresh, so it must come before the definitions
    // below.
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    defineElevtalVariables(LL, fra, til, listType);
    GlobalPreferences().DefineFields(LL, fieldSet);
    if (!run.ChooseAndStart())
        return;
    run.Progress(QString(), 0);
    PrintVariables(LL);
    const int rows = ds.recordCount();
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        GlobalPreferences().SetFields(LL, ds, fieldSet);
        run.Progress(QString(), ProgressPercent(++n, rows));
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void designElevtal(QWidget *parentHandle, int udskriftId, int fieldSet)
{
    designWith(udskriftId, parentHandle, [fieldSet](report::Engine &LL) {
        LL.LlDefineVariableStart();
        LL.LlSetOption(10, 1);
        // The designer has no interval from a user, so it shows the six months up to today.
        // addMonths keeps to real dates: from 31 August 2024 it goes back to 29 February.
        const QDate today = QDate::currentDate();
        defineElevtalVariables(LL, today.addMonths(-6), today, QStringLiteral("skole"));
        GlobalPreferences().DefineFields(LL, fieldSet);
    });
}

} // namespace

void PrintElevtalAendringsoversigt(QWidget *ParentHandle, const QString &ListType,
                                   db::DataSet &DataSet, const QDate &FromDate, const QDate &ToDate)
{
    // The numbers are printout 63 and field set 50; the designer function further down must use
    // the same pair.
    printElevtal(ParentHandle, 63, 50, ListType, DataSet, FromDate, ToDate);
}

void PrintElevtalAendringsdetaljer(QWidget *ParentHandle, const QString &ListType,
                                   db::DataSet &DataSet, const QDate &FromDate, const QDate &ToDate)
{
    // Here 62 is the printout number, not the variable and field set 62 used by Skema C.
    printElevtal(ParentHandle, 62, 51, ListType, DataSet, FromDate, ToDate);
}

void DesignElevtalAendringsoversigt(QWidget *ParentHandle)
{
    designElevtal(ParentHandle, 63, 50);
}

void DesignElevtalAendringsdetaljer(QWidget *ParentHandle)
{
    designElevtal(ParentHandle, 62, 51);
}
