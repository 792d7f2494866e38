// The roads of an administration and its schools at a municipality's scale, each against the
// plain select of the same rows (same columns, same order, every value read) through the
// data-access layer, on the municipal fixture: the administration search of all its pupils and
// of a last name, the flexible export of all pupils, the class lists of a school to PDF (against
// the plain select and the bare drawing of the same pages), the enrolment overview of three
// birth years and the day absence of a class's month. Each road reports its rows and its
// statements and fetches; compare the two times of each pair in one run.
#include "bench/class_list_pages.h"
#include "bench/counting_engine.h"
#include "bench/municipal_fixture.h"
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/printdata/pupil_print_data.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "enrolment/skole_indskrivning_form.h"
#include "exports/export_util.h"
#include "exports/flexible_export_rules.h"
#include "printing/engine/engine.h"
#include "printing/library/lister.h"
#include "pupils/pupil_search_rules.h"
#include "shell/date_edit.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <iostream>
#include <QTemporaryDir>

namespace {

using bench::Municipality;

// Every value of every row, as a grid or a file would take them.
qint64 readAll(db::Query &q)
{
    // Counts the non-null values only, so two roads that read the same rows and columns end on the
    // same number.
    qint64 values = 0;
    // The query must already be executed and stand on its first row. The loop leaves it at eof, so
    // a second call counts nothing until execQuery() has run again.
    for (; !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            values += q.field(c).isNull() ? 0 : 1;
    return values;
}

// The same count for an opened data set, taken by row and column index instead of by stepping a
// cursor. A cell counts when its value is valid, and an opening without rows gives 0.
qint64 readAll(db::DataSet &ds)
{
    qint64 values = 0;
    for (int r = 0; r < ds.recordCount(); ++r)
        for (int c = 0; c < ds.fieldCount(); ++c)
            values += ds.value(r, c).isValid() ? 1 : 0;
    return values;
}

// Opens the data set once per iteration and reads every value, counting the round trips.
void measureOpening(benchmark::State &state, db::DataSet &ds)
{
    // Declared outside the loop so that the last iteration's count reaches the counters. It is
    // assigned and not added to, so the number does not grow with the iterations.
    qint64 values = 0;
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        // The previous iteration leaves the data set open, so it is closed first to make open()
        // run the select again. Both calls lie within the counted stretch.
        ds.close();
        ds.open();
        values = readAll(ds);
        bench::reportRoundTrips(state, counted.stop());
    }
    // Readable here because the last iteration does not close the data set.
    state.counters["rows"] = ds.recordCount();
    state.counters["values"] = double(values);
}

void FixtureLoad(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Municipality::loadSeconds());
    // The summary goes to stderr, which keeps it out of the result table that the benchmark
    // library writes to stdout.
    std::cerr << Municipality::summary().toStdString() << '\n';
}

// ---- the administration search ----

// The rows SEARCH gives for no criteria but the school: the current base-class line of each
// pupil of the administration's schools.
QString plainSearchSql(const QString &lastName)
{
    // An empty name puts nothing in the place of %1. Otherwise the name is put straight into the
    // text and compared with UPPER(P.EFTERNAVN), so it must be given in upper case and without
    // quotes. HAN becomes LIKE 'HAN%', a match on the start of the name, since %1 is the
    // placeholder and only the second percent sign is the wildcard. The blank that ends the
    // condition separates it from ORDER BY. The school year 2026 is fixed in the text while :D is
    // bound, so the two must be moved together.
    return QStringLiteral(
               "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, COALESCE(EH.ELEVKLASSETRIN, "
               "H.KLASSETRIN) AS KLASSETRIN, H.BETEGNELSE AS KLASSEBETEGNELSE, P.SKOLEKOD AS "
               "SKOLEDISTRIKT, S.SKOLEKODE, P.KON, P.FOEDDTO AS FOEDEDATO, 0 AS STATUS "
               "FROM TSKOLE S INNER JOIN TSKOLEAR SA ON SA.SKOLEID = S.ID AND SA.SKOLEAR = 2026 "
               "INNER JOIN THOLD H ON H.SKOLEARID = SA.ID AND H.STAMKLASSE = 1 AND H.DELETED = 0 "
               "INNER JOIN TELEVTILHOLD EH ON EH.HOLDID = H.ID AND EH.FRA_DATO <= :D AND "
               "(EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :D) "
               "INNER JOIN TPERSON P ON P.ID = EH.ELEVID AND P.DELETED = 0 "
               "WHERE S.ADMIN_KOMMUNE = 751 AND S.FORVALTNING = 0 AND S.DELETED = 0 %1"
               "ORDER BY P.EFTERNAVN, P.FORNAVN, P.ID")
        .arg(lastName.isEmpty()
                 ? QString()
                 : QStringLiteral("AND UPPER(P.EFTERNAVN) LIKE '%1%' ").arg(lastName));
}

// Binds the work date and leaves the timing to measureOpening. The reading and counting are thus
// the same code as in runSearch, and the two times differ by the statements alone.
void runPlainSearch(benchmark::State &state, const QString &lastName)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    // Declared after the transaction it points to, so it is destroyed before it.
    db::DataSet ds(&database, &read);
    ds.setSelectSQL(plainSearchSql(lastName));
    // Bound once, ahead of the timed loop. measureOpening binds nothing itself and opens again
    // with this value in each iteration.
    ds.setParam("D", Municipality::workDate);
    measureOpening(state, ds);
}

// Runs the statement that SearchSelectText gives through the same measureOpening as the plain
// select. Only the work date, the administration and, when given, the last name are set as
// criteria; the others keep what TSoegeKriterier starts with.
void runSearch(benchmark::State &state, const QString &lastName)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    TSoegeKriterier k;
    k.Arbejdsdato = Municipality::workDate;
    k.SkoleId = Municipality::administrationId;
    // The star makes Han into Han*, the counterpart of the plain select's LIKE 'HAN%'. With no
    // name the criterion stays untouched, as a lone star would be a criterion of its own.
    if (!lastName.isEmpty())
        k.Efternavn = lastName + u'*';
    ds.setSelectSQL(SearchSelectText(false));
    // The names and values come from SearchParameters, so the binding follows the criteria without
    // a list of parameters kept here. The statement text is set first because the parameters
    // belong to it.
    for (const TSoegeParameter &p : SearchParameters(k))
        ds.setParam(p.Navn, p.Vaerdi);
    measureOpening(state, ds);
}

void PlainSearchAll(benchmark::State &state)
{
    // The empty string leaves the name condition out, which gives all pupils.
    runPlainSearch(state, {});
}
void SearchAll(benchmark::State &state)
{
    runSearch(state, {});
}
void PlainSearchHan(benchmark::State &state)
{
    // In upper case because the plain select compares the text with UPPER(P.EFTERNAVN); a
    // lower-case letter here would match no row.
    runPlainSearch(state, QStringLiteral("HAN"));
}
void SearchHan(benchmark::State &state)
{
    // Given in mixed case, as a user might type it. runSearch adds the star and does not change
    // the case.
    runSearch(state, QStringLiteral("Han"));
}

// ---- the flexible export ----

const QStringList exportColumns = {"cprnr",         "fornavn",      "efternavn",     "kaldenavn",
                                   "adresse1",      "adresse2",     "postnr",        "bynavn",
                                   "foedselsdato",  "telefon_hjem", "telefon_mobil", "email",
                                   "klasse",        "klassetrin",   "skolenavn",     "mor_fornavn",
                                   "mor_efternavn", "far_fornavn",  "far_efternavn"};

// The same pupils and values as the extract's lines, in its order.
const char *const plainExportSql =
    "SELECT P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.KALDENAVN, P.ADRESSE1, P.ADRESSE2, P.POSTNR, "
    "PB.BYNAVN, P.FOEDDTO, P.TLF_HJEM, P.TLF_MOBIL, P.EMAIL, H.BETEGNELSE, "
    "COALESCE(ETH.ELEVKLASSETRIN, H.KLASSETRIN), S.SKOLENAVN, M.FORNAVN, M.EFTERNAVN, F.FORNAVN, "
    "F.EFTERNAVN FROM TSKOLE S INNER JOIN TSKOLEAR SA ON SA.SKOLEID = S.ID AND SA.SKOLEAR = 2026 "
    "INNER JOIN THOLD H ON H.SKOLEARID = SA.ID AND H.STAMKLASSE = 1 "
    "INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID AND ETH.FRA_DATO <= :D AND "
    "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :D) "
    "INNER JOIN TPERSON P ON P.ID = ETH.ELEVID AND P.DELETED = 0 "
    "LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR "
    "LEFT JOIN TPERSONRELATION RM ON RM.HOVEDPERSONID = P.ID AND RM.UNIC_TYPE = 1 AND "
    "RM.DELETED = 0 LEFT JOIN TPERSON M ON M.ID = RM.AFLEDTPERSONID "
    "LEFT JOIN TPERSONRELATION RF ON RF.HOVEDPERSONID = P.ID AND RF.UNIC_TYPE = 2 AND "
    "RF.DELETED = 0 LEFT JOIN TPERSON F ON F.ID = RF.AFLEDTPERSONID "
    "WHERE S.KOMMUNEID = 751 ORDER BY H.BETEGNELSE, P.EFTERNAVN, P.FORNAVN, P.ID";

// Sums the lengths of the text forms instead of counting values, because the road it is held
// against writes text. Turning each date and number into text is therefore part of the measured
// work.
void PlainExportSelect(benchmark::State &state)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    qint64 values = 0;
    int rows = 0;
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        // Within the counted stretch, so the start of the transaction falls on the iteration that
        // needs it. Nothing in the loop commits or rolls back, so later iterations can go on in
        // the same transaction.
        read.startIfNeeded();
        // Built anew in each iteration, as in FlexibleExportAll, so that both roads carry the cost
        // of setting up their statement each time.
        db::Query q(database, read, plainExportSql);
        q.setParam("D", Municipality::workDate);
        q.execQuery();
        // Both sums start over in each iteration, so the counters show one pass and not the total
        // of them all.
        values = 0;
        rows = 0;
        // The row is counted in the step of the loop, after its columns are read: three rows give
        // rows = 3, and an empty result gives 0.
        for (; !q.eof(); q.next(), ++rows)
            for (int c = 0; c < q.fieldCount(); ++c)
                values += q.field(c).asString().size();
        q.close();
        bench::reportRoundTrips(state, counted.stop());
    }
    state.counters["rows"] = rows;
    state.counters["chars"] = double(values);
}

// The procedure returns each line in OUTLINE, FleksLaesLinjer picks the wanted columns from the
// query, and WriteExportFile puts the lines on disk. All three steps are timed, so the difference
// from PlainExportSelect includes the writing of the file.
void FlexibleExportAll(benchmark::State &state)
{
    bench::MunicipalSession session;
    db::Database &database = session.dm.pFIBDatabase;
    db::Transaction read(database, db::Transaction::readParams);
    // Removes the directory and the file in it when the function ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("Eksport.csv");
    int lines = 0;
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        read.startIfNeeded();
        db::Query q(database, read,
                    "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM EKSTRAKT_GENERIC(:KOMMUNEID, "
                    ":ALDER_FRA, :ALDER_TIL, :WORKDATE)");
        q.setParam("KOMMUNEID", Municipality::kommuneId);
        // The two age bounds are passed as empty variants, so the export is not narrowed to an age
        // span and covers all pupils.
        q.setParam("ALDER_FRA", QVariant());
        q.setParam("ALDER_TIL", QVariant());
        q.setParam("WORKDATE", Municipality::workDate);
        q.execQuery();
        // The lines are held in memory from here on, so the query can be closed before the file is
        // written.
        const TFleksLaesning laesning = FleksLaesLinjer(q, exportColumns, ";");
        q.close();
        WriteExportFile(laesning.Linjer, file);
        // Taken from the list handed to the writer, not counted in the file. Each iteration writes
        // to the same path, so one file remains.
        lines = int(laesning.Linjer.size());
        bench::reportRoundTrips(state, counted.stop());
    }
    state.counters["lines"] = lines;
}

// ---- the class lists of a school ----

constexpr int listSchool = 7;

using Line = bench::ClassListLine;

// The printed values of each current class of the school, by class and name, in one select.
std::vector<std::vector<Line>> fetchClassLines(db::Database &database, db::Transaction &read)
{
    // The left join on TPOSTBY keeps a pupil whose postcode has no town there. The inner join on
    // TELEVTILHOLD drops a class without current pupils, so such a class has no entry in the
    // result.
    db::Query q(database, read,
                "SELECT H.ID, H.BETEGNELSE, P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.FOEDDTO, "
                "P.ADRESSE1, P.POSTNR, PB.BYNAVN, P.TLF_HJEM FROM THOLD H "
                "INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID AND ETH.FRA_DATO <= :D AND "
                "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :D) "
                "INNER JOIN TPERSON P ON P.ID = ETH.ELEVID LEFT JOIN TPOSTBY PB ON PB.POSTNR = "
                "P.POSTNR WHERE H.SKOLEARID = :SA AND H.STAMKLASSE = 1 "
                "ORDER BY H.BETEGNELSE, P.EFTERNAVN, P.FORNAVN, P.ID");
    q.setParam("D", Municipality::workDate);
    // The id of the school-year row stands for both the school and the year, so the select needs
    // no join to TSKOLE or TSKOLEAR.
    q.setParam("SA", Municipality::schoolYearId(listSchool, Municipality::currentYear));
    std::vector<std::vector<Line>> classes;
    // No class has this id, so the first row opens the first list and classes.back() below has
    // something to refer to.
    int holdId = -1;
    for (q.execQuery(); !q.eof(); q.next()) {
        // A change of class id starts a new list, which needs the rows to arrive class by class.
        // The ordering by H.BETEGNELSE gives that as long as no two classes of the school year
        // share a name. Ids 5, 5, 8 give two lists, of two rows and one.
        if (q.field(0).asInteger() != holdId) {
            holdId = q.field(0).asInteger();
            classes.emplace_back();
        }
        // The values must stand in the order of the fields of ClassListLine, since they are set by
        // position. Names and address are joined here, and the birth date is made text: 5 March
        // 2014 becomes 05.03.2014.
        classes.back().push_back(
            {q.field(1).asString(), q.field(2).asString() + u' ' + q.field(3).asString(),
             q.field(4).asString(), q.field(5).asDate().toString("dd.MM.yyyy"),
             q.field(6).asString() + u' ' + q.field(7).asString() + u' ' + q.field(8).asString(),
             q.field(9).asString()});
    }
    return classes;
}

// The rows alone, without any drawing. Held against PlainClassListRowsAndDrawing it shows how much
// of that time is spent on the pages.
void PlainClassListRows(benchmark::State &state)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    std::size_t rows = 0;
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        rows = 0;
        // The range-based for keeps the returned vector alive until the loop ends, so its lists
        // can be taken by reference.
        for (const auto &c : fetchClassLines(database, read))
            rows += c.size();
        bench::reportRoundTrips(state, counted.stop());
    }
    state.counters["rows"] = double(rows);
}

void PlainClassListRowsAndDrawing(benchmark::State &state)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    QTemporaryDir dir;
    // The rows are fetched as an argument of the drawing call, so each iteration times the select
    // and the pages together. The file is drawn to the same path each time.
    for (auto _ : state)
        bench::drawClassListPages(fetchClassLines(database, read), dir.filePath("bare.pdf"),
                                  QStringLiteral("Skole %1").arg(listSchool));
}

void ClassListsOfASchoolToPdf(benchmark::State &state)
{
    bench::MunicipalSession session(listSchool);
    QTemporaryDir dir;
    tests::ScriptedPrintDialogs dialogs;
    // Fetched before the loop, so that finding the classes is not part of the printout's time.
    const QStringList classes = Municipality::classIdsOf(listSchool);
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        // ZOP_BENCH_PDF keeps the file, to compare the pages of two builds.
        dialogs.answerOptions(1, qEnvironmentVariableIsSet("ZOP_BENCH_PDF")
                                     ? qEnvironmentVariable("ZOP_BENCH_PDF")
                                     : dir.filePath("klasselister.pdf"));
        // The answer for the options dialog is given anew just before each printout, so every
        // iteration has one ready and writes to the chosen file without a user.
        PrintKlasselister(nullptr, "KLASSELISTE", classes, 0, 0, 1);
        bench::reportRoundTrips(state, counted.stop());
    }
    state.counters["classes"] = double(classes.size());
}

// The wide print rows of the classes of the school as the class lists read them: one bound
// statement, run for each class, every value read.
void runClassListPrintRows(benchmark::State &state, bool perRow)
{
    // The session must outlive everything below: the database and the read transaction used here
    // are references into its data module.
    bench::MunicipalSession session(listSchool);
    db::Database &database = session.dm.pFIBDatabase;
    db::Transaction &read = session.dm.pFIBTransactionRead;
    // One list of pupil ids for each class, gathered before the timed loop so that only the wide
    // statement is measured.
    std::vector<QList<int>> classes;
    {
        // The inner block ends this query's life before the timing starts.
        db::Query ids(database, read,
                      "SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = :H AND FRA_DATO <= :D AND "
                      "(TIL_DATO IS NULL OR TIL_DATO >= :D)");
        for (const QString &c : Municipality::classIdsOf(listSchool)) {
            // One query object serves all the classes: its parameters are set, it is run, read to
            // the end and closed before the next class.
            ids.setParam("H", c.toInt());
            ids.setParam("D", Municipality::workDate);
            // Added before the rows are read, so a class without current pupils still gets an
            // empty list and its own run of the wide statement. fetchClassLines, which goes by
            // rows, would leave such a class out.
            classes.emplace_back();
            for (ids.execQuery(); !ids.eof(); ids.next())
                classes.back() << ids.field(0).asInteger();
            ids.close();
        }
    }
    // Shared by both forms of the statement, so that sorting weighs the same in each.
    const QString order = QStringLiteral(" ORDER BY EFTERNAVN, FORNAVN");
    QString sql = PupilPrintData().BoundPupilPrintSql(25, order);
    if (perRow) {
        // The statement as it was: one DISTINCT with a subselect per row.
        const qsizetype where = sql.lastIndexOf(QStringLiteral("P1.ID IN ("));
        // Cuts the id condition out of the bound statement and reuses it, so both forms take the
        // same parameters and the loop below can bind either. The cut runs from the last "P1.ID IN
        // (" through the next closing parenthesis: in "P1.ID IN (:A, :B)" that parenthesis has
        // index 16, so 17 characters are taken. It relies on there being no parenthesis inside the
        // list.
        sql = WidePupilSelectPerRow(QStringLiteral("P1"), true, Municipality::kommuneId,
                                    sql.mid(where, sql.indexOf(u')', where) - where + 1)) +
              order;
    }
    qint64 values = 0;
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        values = 0;
        read.startIfNeeded();
        // Built once per iteration and run for each class with new values, so the statement is set
        // up once for the whole school.
        db::Query q(database, read, sql);
        for (const QList<int> &pupils : classes) {
            q.setParam("WORKDATE", Municipality::workDate);
            // Every id parameter is set on each run, or ids of a larger class before it would
            // remain. A class of 22 pupils fills numbers 0 to 21 and the rest become NULL, which
            // matches no id in an IN list and so adds no row. A class may have at most
            // PupilIdBatch pupils, since ids past that are not bound.
            for (int i = 0; i < TPupilPrintData::PupilIdBatch; ++i)
                q.setParam(TPupilPrintData::PupilIdParam(i),
                           i < pupils.size() ? QVariant(pupils[i]) : QVariant());
            q.execQuery();
            // Added up over the classes, unlike the single readings elsewhere, and set back to 0
            // at the start of each iteration.
            values += readAll(q);
            // Ends this class's result before the parameters are set for the next one.
            q.close();
        }
        bench::reportRoundTrips(state, counted.stop());
    }
    state.counters["values"] = double(values);
}

// Runs the text from BoundPupilPrintSql as it stands. Its values counter can be held against that
// of ClassListPrintRowsPerRow, as both bind the same pupils.
void ClassListPrintRows(benchmark::State &state)
{
    runClassListPrintRows(state, false);
}
void ClassListPrintRowsPerRow(benchmark::State &state)
{
    runClassListPrintRows(state, true);
}

// The same printout into an engine that only counts: the share of the rows in its time.
void ClassListsOfASchoolCounted(benchmark::State &state)
{
    bench::MunicipalSession session(listSchool);
    // The engine maker is shared by the whole program. The former one is kept to be put back after
    // the loop.
    const report::EngineMaker previous =
        report::setEngineMaker([] { return std::make_unique<CountingEngine>(); });
    const QStringList classes = Municipality::classIdsOf(listSchool);
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        // The count is static and outlives each engine, so it is cleared before every printout;
        // the counter then shows the rows of the last one only.
        CountingEngine::rows = 0;
        PrintKlasselister(nullptr, "KLASSELISTE", classes, 0, 0, 1);
        bench::reportRoundTrips(state, counted.stop());
    }
    // Must come before the function ends: ClassListsOfASchoolToPdf is registered after this one,
    // and would otherwise print into the counting engine and write no file.
    report::setEngineMaker(previous);
    state.counters["rows"] = double(CountingEngine::rows);
}

// ---- the enrolment overview ----

const QDate bornFrom(2020, 1, 1);
// Both days are meant to be included, which makes the birth years 2020, 2021 and 2022. The plain
// select and the window take the same two dates.
const QDate bornTo(2022, 12, 31);

void PlainEnrolmentSelect(benchmark::State &state)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    ds.setSelectSQL(bench::plainEnrolmentSql);
    // The school year is derived from the work date, the same date that the window below is built
    // with.
    ds.setParam("AAR", SchoolYearOf(Municipality::workDate));
    ds.setParam("FRA", bornFrom);
    ds.setParam("TIL", bornTo);
    measureOpening(state, ds);
}

void EnrolmentOverviewOfThreeYears(benchmark::State &state)
{
    bench::MunicipalSession session;
    // The window is built and given its dates once, ahead of the loop, so the time covers the
    // loading and the counting but not the making of the window.
    TfrmSkoleIndskrivning w(nullptr, Municipality::workDate, Municipality::kommuneId,
                            session.dm.pFIBDatabase);
    w.deFra->setValue(bornFrom);
    w.deTil->setValue(bornTo);
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        // The rows are loaded before the totals are updated, so that the totals read below belong
        // to this iteration's rows.
        w.LoadIndskrivninger();
        w.UpdateSammentaelling();
        benchmark::DoNotOptimize(w.Taelling().Ialt);
        bench::reportRoundTrips(state, counted.stop());
    }
    // The total as the window counts it, to be held against the number of rows from
    // PlainEnrolmentSelect.
    state.counters["rows"] = double(w.Taelling().Ialt);
}

// ---- the day absence of a class ----

constexpr int absenceSchool = 12;
// Worked out while the program's globals are initialised, so classId must be able to answer before
// main() has run.
const int absenceClass = Municipality::classId(absenceSchool, 2026, 4, 1);
// The first day of the month. DayAbsenceMonth derives the last day from it, so another month needs
// a change here only.
const QDate absenceMonth(2026, 10, 1);

// A month of the class's registrations read by sql, its round trips reported.
void DayAbsenceMonth(benchmark::State &state, const char *sql)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    qint64 values = 0;
    for (auto _ : state) {
        db::CountedRoundTrips counted;
        // Made anew for each iteration, so both statements pay for their setting up each time. It
        // goes out of scope after the round trips are reported.
        db::Query q(database, read, sql);
        // Both statements must use exactly these three parameter names, as they share this
        // binding.
        q.setParam("HOLDID", absenceClass);
        q.setParam("FRADATO", absenceMonth);
        // The last day of the month, whatever its length: 1 October plus a month is 1 November,
        // less a day is 31 October.
        q.setParam("TILDATO", absenceMonth.addMonths(1).addDays(-1));
        q.execQuery();
        values = readAll(q);
        bench::reportRoundTrips(state, counted.stop());
    }
    state.counters["values"] = double(values);
}

void PlainDayAbsence(benchmark::State &state)
{
    // A registration belongs to the class only when its date falls within the pupil's time there,
    // both ends included; a missing TIL_DATO means the time has not ended. The inner join on the
    // cause leaves out a registration whose cause is not in TFRAVARSARSAG.
    DayAbsenceMonth(state,
                    "SELECT F.ID, F.ELEVID, F.AARSAGID, F.DATO, F.NOTAT, FA.ID AS ID1, FA.NAVN, "
                    "FA.FARVE, FA.SHORTCUTKEY FROM TELEVTILHOLD E INNER JOIN TFRAVAR_DAG F ON "
                    "F.ELEVID = E.ELEVID AND F.DATO BETWEEN :FRADATO AND :TILDATO AND F.DATO >= "
                    "E.FRA_DATO AND (E.TIL_DATO IS NULL OR F.DATO <= E.TIL_DATO) INNER JOIN "
                    "TFRAVARSARSAG FA ON FA.ID = F.AARSAGID WHERE E.HOLDID = :HOLDID "
                    "ORDER BY F.DATO, F.ID");
}

// The window's statement of the month's registrations.
void DayAbsenceOfAClass(benchmark::State &state)
{
    // The procedure takes the class and the two dates by position, and the name and colour of the
    // cause are joined on outside it. This select sets no order of its own.
    DayAbsenceMonth(state,
                    "SELECT SP_FRAVAER_DAG.*, FA.ID AS ID1, FA.NAVN, FA.FARVE, FA.SHORTCUTKEY "
                    "FROM SP_FRAVAER_DAG(:HOLDID, :FRADATO, :TILDATO) INNER JOIN TFRAVARSARSAG FA "
                    "ON FA.ID = SP_FRAVAER_DAG.AARSAGID");
}

// The engine's plans of the roads' driving statements, printed with ZOP_BENCH_PLANS set.
void Plans(benchmark::State &state)
{
    bench::MunicipalSession session(listSchool);
    QStringList pupils;
    db::Query ids(session.dm.pFIBDatabase, session.dm.pFIBTransactionRead,
                  "SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = :H");
    // The pupils of one class serve as sample ids. No date is asked for, so former members are
    // included.
    ids.setParam("H", Municipality::classId(listSchool, 2026, 3, 0));
    for (ids.execQuery(); !ids.eof(); ids.next())
        pupils << ids.field(0).asString();
    QString wide;
    // Fills wide with the statement for these ids, written into the text as a comma-separated
    // list. The array below uses it both whole and as the source of a condition.
    PupilPrintData().BuildPupilPrintSql(pupils.join(u','), wide);
    // The driving statements of the roads' procedures, written out with their parameters.
    const QString searchDrive = QStringLiteral(
        "SELECT P.ID FROM TELEVTILHOLD EH INNER JOIN THOLD H ON H.ID = EH.HOLDID AND "
        "H.STAMKLASSE = 1 AND H.DELETED = 0 INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER "
        "JOIN TSKOLE S ON S.ID = SA.SKOLEID INNER JOIN TPERSON P ON P.ID = EH.ELEVID AND "
        "P.DELETED = 0 WHERE (EH.TIL_DATO BETWEEN :TIL_FRA AND :TIL_TIL OR EH.TIL_DATO IS NOT "
        "DISTINCT FROM :TIL_NULL) AND ((:PERIODE = 0 AND EH.FRA_DATO <= :D AND (EH.TIL_DATO + 0 "
        "IS NULL OR EH.TIL_DATO + 0 >= :D)) OR (:PERIODE = 0 AND EH.TIL_DATO + 0 < :D) OR "
        "(:PERIODE = 1 AND EH.TIL_DATO + 0 BETWEEN :A AND :B)) AND S.ADMIN_KOMMUNE = :K AND (:V "
        "= 1 OR NOT EXISTS (SELECT 1 FROM TVENTELISTE V WHERE V.ELEV_ID = P.ID AND V.DELETED = "
        "0)) ORDER BY P.EFTERNAVN, P.FORNAVN, P.ID");
    // Each entry is a label and a text; no parameter values go with it. The two statements for a
    // pupil's mother differ only in ORDER BY R.ID + 0: in Firebird the added zero keeps the index
    // on the column from being used for the sorting. The per-row class list entry takes its
    // condition from wide, starting after the last " WHERE ", which is 7 characters long, and
    // stopping before the last closing parenthesis.
    const std::pair<const char *, QString> statements[] = {
        {"search drive (SEARCH)", searchDrive},
        {"extract drive, before (EKSTRAKT_GENERIC, a procedure call per pupil)",
         "SELECT P.ID, P.FOEDDTO FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID "
         "AND H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE S "
         "ON S.ID = SA.SKOLEID INNER JOIN TPERSON P ON P.ID = ETH.ELEVID AND P.DELETED = 0 WHERE "
         "ETH.FRA_DATO <= :W AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :W) AND (:K IS NULL OR "
         "S.KOMMUNEID = :K) ORDER BY H.BETEGNELSE, P.EFTERNAVN, P.FORNAVN, P.ID"},
        {"extract, after (EKSTRAKT_GENERIC, one statement)",
         "SELECT D.ETH_ID, P.CPRNR, PB.BYNAVN, RM.ID, M.FORNAVN, RF.ID, F.FORNAVN FROM (SELECT "
         "ETH.ID AS ETH_ID, P.ID, H.BETEGNELSE, S.SKOLENAVN FROM TELEVTILHOLD ETH INNER JOIN THOLD "
         "H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON SA.ID = "
         "H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID INNER JOIN TPERSON P ON P.ID = "
         "ETH.ELEVID AND P.DELETED = 0 WHERE ETH.FRA_DATO <= :W AND (ETH.TIL_DATO IS NULL OR "
         "ETH.TIL_DATO >= :W) AND (:K IS NULL OR S.KOMMUNEID = :K) ORDER BY H.BETEGNELSE, "
         "P.EFTERNAVN, P.FORNAVN, P.ID, ETH.ID) D LEFT JOIN TPERSON P ON P.ID = D.ID LEFT JOIN "
         "TPOSTBY PB ON PB.POSTNR = P.POSTNR LEFT JOIN (TPERSONRELATION RM INNER JOIN TPERSON M ON "
         "M.ID = RM.AFLEDTPERSONID AND M.DELETED = 0) ON RM.HOVEDPERSONID = D.ID AND RM.UNIC_TYPE "
         "= 1 AND RM.DELETED = 0 LEFT JOIN (TPERSONRELATION RF INNER JOIN TPERSON F ON F.ID = "
         "RF.AFLEDTPERSONID AND F.DELETED = 0) ON RF.HOVEDPERSONID = D.ID AND RF.UNIC_TYPE = 2 AND "
         "RF.DELETED = 0"},
        {"a pupil's mother, before (EKSTRAKT_GENERIC_HENT_OUTLINE, HENT_FORAELDER_TIL_LISTE)",
         "SELECT FIRST 1 P.FORNAVN FROM TPERSONRELATION R INNER JOIN TPERSON P ON P.ID = "
         "R.AFLEDTPERSONID AND P.DELETED = 0 WHERE R.HOVEDPERSONID = :E AND R.UNIC_TYPE = 1 AND "
         "R.DELETED = 0 ORDER BY R.ID"},
        {"a pupil's mother, after",
         "SELECT FIRST 1 P.FORNAVN FROM TPERSONRELATION R INNER JOIN TPERSON P ON P.ID = "
         "R.AFLEDTPERSONID AND P.DELETED = 0 WHERE R.HOVEDPERSONID = :E AND R.UNIC_TYPE = 1 AND "
         "R.DELETED = 0 ORDER BY R.ID + 0"},
        {"class teachers, before (HOLD_LAERERE_TLF_EMAIL, SP_IKKE_PRIMAER_LAERERE)",
         "SELECT L.FORNAVN FROM THOLDTILLARER HL INNER JOIN TLARER L ON L.ID = HL.LARERID WHERE "
         "HL.HOLDID = :H ORDER BY COALESCE(HL.PRIMAER, 0) DESC, L.FORNAVN, L.EFTERNAVN"},
        {"class teachers, after",
         "SELECT L.FORNAVN FROM THOLDTILLARER HL INNER JOIN LARERX X ON X.ID = HL.LARERID LEFT "
         "JOIN TPERSON L ON L.ID = X.PERSON_ID WHERE HL.HOLDID = :H ORDER BY COALESCE(HL.PRIMAER, "
         "0) DESC, L.FORNAVN, L.EFTERNAVN"},
        {"class list print rows, before (one DISTINCT, a subselect per row)",
         WidePupilSelectPerRow(
             QStringLiteral("P1"), true, Municipality::kommuneId,
             wide.mid(wide.lastIndexOf(QStringLiteral(" WHERE ")) + 7,
                      wide.lastIndexOf(u')') - wide.lastIndexOf(QStringLiteral(" WHERE ")) - 7))},
        {"class list print rows, after (the distinct rows, then their persons and teachers)", wide},
        {"parents' address protection",
         "SELECT CPRNR, NVNADRBESKHAENSTART, NVNADRBESK_LISTER FROM TPERSON WHERE CPRNR IN (:C1, "
         ":C2, :C3) ORDER BY ID + 0"},
        {"enrolment drive (INDSKRIVNING_SELECT)",
         "SELECT P.ID FROM TPERSON P WHERE P.DELETED = 0 AND P.FOEDDTO BETWEEN :F AND :T AND "
         "(P.KOMKOD = :K OR EXISTS (SELECT 1 FROM TINDSKRIVNING I WHERE I.PERSON_ID = P.ID AND "
         "I.KOMMUNE_ID = :K AND I.SKOLEAR = :S)) ORDER BY P.FOEDDTO, P.EFTERNAVN, P.FORNAVN, P.ID"},
        {"day absence, before (SP_FRAVAER_DAG)",
         "SELECT F.ID FROM TFRAVAR_DAG F WHERE F.DATO BETWEEN :FRA AND :TIL AND EXISTS (SELECT 1 "
         "FROM TELEVTILHOLD E WHERE E.HOLDID = :H AND E.ELEVID = F.ELEVID AND E.FRA_DATO <= F.DATO "
         "AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= F.DATO)) ORDER BY F.DATO, F.ID"},
        {"day absence, after",
         "SELECT F.ID FROM (SELECT DISTINCT C.ELEVID FROM TELEVTILHOLD C WHERE C.HOLDID = :H AND "
         "C.FRA_DATO <= :TIL AND (C.TIL_DATO IS NULL OR C.TIL_DATO >= :FRA)) M INNER JOIN "
         "TFRAVAR_DAG F ON F.ELEVID = M.ELEVID AND F.DATO BETWEEN :FRA AND :TIL WHERE EXISTS "
         "(SELECT 1 FROM TELEVTILHOLD E WHERE E.HOLDID = :H AND E.ELEVID = F.ELEVID AND E.FRA_DATO "
         "<= F.DATO AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= F.DATO)) ORDER BY F.DATO, F.ID"},
    };
    // Without the variable the body does nothing and the benchmark costs next to nothing. The
    // registration below fixes a single iteration, so each plan is printed once.
    for (auto _ : state)
        if (qEnvironmentVariableIsSet("ZOP_BENCH_PLANS"))
            for (const auto &[name, sql] : statements)
                std::cerr << name << ":\n" << bench::planOf(sql).toStdString() << "\n\n";
}

// The benchmarks run in the order they are registered, so the plans come out ahead of all the
// timings.
BENCHMARK(Plans)->Iterations(1);
BENCHMARK(FixtureLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
// No number of iterations is fixed from here on, so the library repeats a road until its time is
// steady enough to report. Each road must therefore leave things so that it can run again. The two
// of a pair stand next to each other to be compared in the result table.
BENCHMARK(PlainSearchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchAll)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSearchHan)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchHan)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainExportSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(FlexibleExportAll)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainClassListRows)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainClassListRowsAndDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassListPrintRowsPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassListPrintRows)->Unit(benchmark::kMillisecond);
// Registered ahead of the PDF road, which relies on this one having put the engine maker back.
BENCHMARK(ClassListsOfASchoolCounted)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassListsOfASchoolToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainEnrolmentSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(EnrolmentOverviewOfThreeYears)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainDayAbsence)->Unit(benchmark::kMillisecond);
BENCHMARK(DayAbsenceOfAClass)->Unit(benchmark::kMillisecond);

} // namespace
