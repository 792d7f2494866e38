// The class lists of a school of 2,000 pupils in 80 classes: the printout into an engine that
// only counts what it is given, against the bare fetch of the same pupil print rows through the
// data-access layer; and the same lists through the report engine into a PDF file, against a bare
// QPdfWriter loop drawing the same lines on the same pages. Compare the times of one run.
#include "bench/class_list_pages.h"
#include "bench/counting_engine.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "localserver/firebird_root.h"
#include "printing/engine/engine.h"
#include "printing/library/lister.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

constexpr int pupilCount = 2000;
constexpr int classCount = 80;
const QDate workDate(2026, 10, 1);

tests::TestDatabase &schoolDatabase()
{
    static tests::TestDatabase b;
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(1, 280, 'Bænkeskolen', 1, 751)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        b.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO "
                              "BEGIN INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, "
                              "KLASSETRIN, KLASSESPOR) VALUES (:I, 1, MOD(:I, 10) || '.' || "
                              "ASCII_CHAR(65 + :I / 10), 1, MOD(:I, 10), ASCII_CHAR(65 + :I / "
                              "10)); I = I + 1; END END")
                   .arg(classCount));
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, "
                   "POSTNR, TLF_HJEM, SKOLEKOD) VALUES (:I, 'Søren' || :I, 'Æbelgård-Nielsen', "
                   "LPAD(:I, 6, '0') || LPAD(MOD(:I, 1000), 4, '0'), 1 + MOD(:I, 2), DATEADD(:I "
                   "DAY TO DATE '2012-01-01'), 'Skolevej ' || :I, 8830, '98 76 54 32', 3); "
                   "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVKLASSETRIN, "
                   "ELEVNUMMER) VALUES (:I, :I, 1 + MOD(:I, %2), DATE '2026-08-01', MOD(1 + "
                   "MOD(:I, %2), 10), :I); I = I + 1; END END")
                   .arg(pupilCount)
                   .arg(classCount));
        return true;
    }();
    (void)filled;
    return b;
}

tests::TestDatabase &sharedDatabase()
{
    static tests::TestDatabase b(local::SchemaKind::Shared);
    return b;
}

QStringList classIds()
{
    QStringList ids;
    for (int i = 1; i <= classCount; ++i)
        ids << QString::number(i);
    return ids;
}

// Signs in at the school with the data module on both databases while it lives.
class BenchSession
{
public:
    BenchSession()
    {
        schoolDatabase().attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        sharedDatabase().attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &b = Bruger();
        b.AktuelSkoleId = 1;
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = 280;
        b.Skole->Skolenavn = QStringLiteral("Bænkeskolen");
        b.SkoleaarId = 1;
        b.Skoleaar = 2026;
        b.Arbejdsdato = workDate;
        b.BrugerId = 1;
        b.UdskriftDestination = 1;
    }
    ~BenchSession()
    {
        dm.ReleaseSharedDb();
        dm.pFIBDatabase.disconnect();
    }
    TDM dm;
};

// One printed line of a pupil.
using Line = bench::ClassListLine;

// The rows the class lists print: each class's pupils at the work date, then their pupil print
// rows, every value read once; with `lines`, the printed texts of each class are kept.
qint64 fetchPupilPrintRows(TDM &dm, std::vector<std::vector<Line>> *lines)
{
    qint64 values = 0;
    for (const QString &holdId : classIds()) {
        db::Query ids(dm.pFIBDatabase, dm.pFIBTransactionRead,
                      "SELECT ETH.ELEVID FROM TELEVTILHOLD ETH WHERE ETH.HOLDID = :HOLDID AND "
                      "ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO "
                      ">= :WORKDATE)");
        ids.setParam("HOLDID", holdId.toInt());
        ids.setParam("WORKDATE", workDate);
        QStringList pupils;
        for (ids.execQuery(); !ids.eof(); ids.next())
            pupils << ids.field(0).asString();
        QString sql;
        PupilPrintData().BuildPupilPrintSql(pupils.join(','), sql, " ORDER BY EFTERNAVN, FORNAVN");
        db::DataSet &ds = PupilPrintData().IBDElever;
        ds.close();
        ds.setSelectSQL(sql);
        ds.setParam("WORKDATE", workDate);
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r)
            for (int c = 0; c < ds.fieldCount(); ++c)
                values += ds.value(r, c).isValid() ? 1 : 0;
        if (lines) {
            std::vector<Line> klasse;
            for (ds.first(); !ds.eof(); ds.next()) {
                const auto v = [&](const char *name) { return ds.fieldByName(name).asString(); };
                klasse.push_back(
                    {v("KLASSEBETEGNELSE"), v("FORNAVN") + ' ' + v("EFTERNAVN"), v("CPRNR"),
                     ds.fieldByName("FOEDSELSDATO").asDate().toString("dd.MM.yyyy"),
                     v("ADRESSE1") + ' ' + v("POSTNR") + ' ' + v("BYNAVN"), v("TLF_HJEM")});
            }
            lines->push_back(std::move(klasse));
        }
        ds.close();
    }
    return values;
}

void BarePupilPrintRows(benchmark::State &state)
{
    BenchSession session;
    qint64 values = 0;
    for (auto _ : state) {
        values = fetchPupilPrintRows(session.dm, nullptr);
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = double(values);
}

void ClassListsIntoCountingEngine(benchmark::State &state)
{
    BenchSession session;
    const report::EngineMaker previous =
        report::setEngineMaker([] { return std::make_unique<CountingEngine>(); });
    for (auto _ : state) {
        CountingEngine::rows = 0;
        PrintKlasselister(nullptr, "KLASSELISTE", classIds(), 0, 0, 1);
        benchmark::DoNotOptimize(CountingEngine::rows);
    }
    report::setEngineMaker(previous);
    state.counters["rows"] = double(CountingEngine::rows);
}

void ClassListsIntoPdf(benchmark::State &state)
{
    BenchSession session;
    QTemporaryDir dir;
    tests::ScriptedPrintDialogs dialogs;
    for (auto _ : state) {
        dialogs.answerOptions(1, dir.filePath("klasselister.pdf"));
        PrintKlasselister(nullptr, "KLASSELISTE", classIds(), 0, 0, 1);
    }
}

// Fetching the same rows as the printout, then drawing them.
void BareQPdfWriterLoop(benchmark::State &state)
{
    BenchSession session;
    QTemporaryDir dir;
    for (auto _ : state) {
        std::vector<std::vector<Line>> classes;
        fetchPupilPrintRows(session.dm, &classes);
        bench::drawClassListPages(classes, dir.filePath("bare.pdf"), QStringLiteral("Bænkeskolen"));
    }
}

// The drawing alone, for the share of the engine's layout in the printout's time.
void BareQPdfWriterDrawOnly(benchmark::State &state)
{
    BenchSession session;
    QTemporaryDir dir;
    std::vector<std::vector<Line>> classes;
    fetchPupilPrintRows(session.dm, &classes);
    for (auto _ : state)
        bench::drawClassListPages(classes, dir.filePath("bare.pdf"), QStringLiteral("Bænkeskolen"));
}

BENCHMARK(BarePupilPrintRows)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassListsIntoCountingEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQPdfWriterLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQPdfWriterDrawOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassListsIntoPdf)->Unit(benchmark::kMillisecond);

} // namespace
