// The school-year roll-forward of a school of 2,000 pupils in 40 classes: the school's run against
// the same target look-ups and history inserts as bare prepared statements in one transaction
// through the data-access layer; and the administration's run over 2,000 pupils at a school
// outside the program against the same history inserts and end dates done bare. Each iteration
// works on a fresh copy of the filled database. Compare the times of one run.
#include "classes/municipal_rollforward.h"
#include "classes/rollforward_run.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int pupilCount = 2000;
// With 2,000 pupils this makes 50 in each class, both at school 1 and at school 2.
constexpr int classCount = 40;
const QDate workDate(2026, 10, 1);

// School 1 with its classes 1..40 in year row 1 (2026) and next year row 2; school 2 outside the
// program with the same number of municipal pupils in its classes 101..140 (year row 3); the
// administration is school 3 (year row 4).
tests::TestDatabase &filledDatabase()
{
    static tests::TestDatabase b;
    static bool filled = [] {
        // The school codes follow 279 + ID, and BenchRun works them out by that rule when it signs
        // in.
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, ZOPBRUGER, "
               "FORVALTNING) VALUES (1, 280, 'Bænkeskolen', 1, 751, 1, 0)");
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, ZOPBRUGER, "
               "FORVALTNING) VALUES (2, 281, 'Bænkefriskolen', 1, 751, 0, 0)");
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, ZOPBRUGER, "
               "FORVALTNING) VALUES (3, 282, 'Bænkeforvaltningen', 1, 751, 1, 1)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (2, 1, 2027, "
               "'2027/28')");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (3, 2, 2026, "
               "'2026/27')");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (4, 3, 2026, "
               "'2026/27')");
        // The rows above have fixed IDs, so the generator is moved past them; otherwise a year row
        // created during a run could get an ID already in use. The generators for classes and
        // memberships are moved for the same reason, past 140 and 12000.
        b.exec("SET GENERATOR TSKOLEAR_ID_GEN TO 100");
        // At school 1 the name is the level MOD(I, 9) and a letter that moves on after every nine
        // classes: class 1 is 1A, class 9 is 0B and class 40 is 4E. The classes of school 2 are
        // called F1 to F40 and have the levels 0 to 9.
        b.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO "
                              "BEGIN INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, "
                              "STANDARDKLASSE, KLASSETRIN, KLASSESPOR, KLASSETYPEID) VALUES (:I, "
                              "1, MOD(:I, 9) || ASCII_CHAR(65 + :I / 9), 1, 0, MOD(:I, 9), "
                              "ASCII_CHAR(65 + :I / 9), 1); INSERT INTO THOLD (ID, SKOLEARID, "
                              "BETEGNELSE, STAMKLASSE, STANDARDKLASSE, KLASSETRIN, KLASSESPOR) "
                              "VALUES (100 + :I, 3, 'F' || :I, 1, 0, MOD(:I, 10), 'F'); I = I + "
                              "1; END END")
                   .arg(classCount));
        b.exec("SET GENERATOR THOLD_ID_GEN TO 1000");
        // Pupil 1 goes to class 2, and pupil 10001 to class 102 with level 2. The level in the
        // membership repeats the class's own level, MOD(I, 10) in the insert above, so the two
        // formulas must change together.
        b.exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KOMKOD) VALUES (:I, 'Søren' "
                "|| :I, 'Bænk', LPAD(:I, 10, '0'), 751); INSERT INTO TPERSON (ID, FORNAVN, "
                "EFTERNAVN, CPRNR, KOMKOD) VALUES (10000 + :I, 'Signe' || :I, 'Bænk', "
                "LPAD(10000 + :I, 10, '0'), 751); INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, "
                "FRA_DATO, ELEVTYPE, ELEVNUMMER) VALUES (:I, :I, 1 + MOD(:I, %2), DATE "
                "'2026-08-01', 1, :I); INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                "ELEVKLASSETRIN) VALUES (10000 + :I, 10000 + :I, 101 + MOD(:I, %2), DATE "
                "'2026-08-01', MOD(1 + MOD(:I, %2), 10)); I = I + 1; END END")
                .arg(pupilCount)
                .arg(classCount));
        b.exec("SET GENERATOR GEN_TELEVTILHOLD_ID TO 20000");
        return true;
    }();
    (void)filled;
    return b;
}

// A copy of the filled database with the data module on it, signed in at the school.
class BenchRun
{
public:
    explicit BenchRun(int skoleId)
    {
        const QString source = filledDatabase().path();
        file = scratch.filePath("run.fdb");
        // The source is disconnected before the copy, so that the file is not taken while this
        // connection still has it open.
        filledDatabase().database().disconnect();
        QFile::copy(source, file);
        // A copied file takes over the permissions of its source. The run must be able to write to
        // it whatever those were.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        dm.pFIBDatabase.setDatabaseName(file);
        dm.pFIBDatabase.setParams(tests::TestDatabase::params());
        dm.pFIBDatabase.connect();
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        // The signed-in user is shared by the whole program and outlives this object, so each run
        // sets all the values it depends on anew.
        TBruger &b = Bruger();
        b.AktuelSkoleId = skoleId;
        b.Skole = std::make_unique<TSkole>(skoleId);
        b.Skole->Id = skoleId;
        b.Skole->Skolekode = 279 + skoleId;
        b.AktuelSkoleKode = QString::number(279 + skoleId);
        b.Skole->KommuneId = 751;
        b.Skole->Forvaltning = skoleId == 3;
        // Year row 4 belongs to the administration and row 1 to school 1, so the object is meant
        // for the IDs 1 and 3 only.
        b.SkoleaarId = skoleId == 3 ? 4 : 1;
        b.Skoleaar = 2026;
        b.Arbejdsdato = workDate;
    }
    // Disconnects before the members are destroyed. The scratch folder is declared first and so
    // goes last, when nothing holds the copied file open.
    ~BenchRun() { dm.pFIBDatabase.disconnect(); }

    QTemporaryDir scratch;
    QString file;
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

QList<TFremskrivningKlasse> classItems()
{
    QList<TFremskrivningKlasse> items;
    // Rebuilds the names, levels and letters that the fill gave classes 1 to 40, for instance 0B
    // with level 0 for class 9. A change to the formula there must be repeated here.
    for (int i = 1; i <= classCount; ++i)
        items << ProposeFremskrivning(i, QString::number(i % 9) + QChar('A' + i / 9), 50, i % 9,
                                      QString(QChar('A' + i / 9)), 1);
    return items;
}

void SchoolRun(benchmark::State &state)
{
    for (auto _ : state) {
        // Copying the database, signing in and proposing the classes are kept out of the time. A
        // fresh copy is needed each round because the run commits, and a second run would find the
        // target classes already there.
        state.PauseTiming();
        BenchRun run(1);
        TFremskrivningKoersel koersel(run.dm);
        koersel.Status = [](const QString &) {};
        const auto items = classItems();
        state.ResumeTiming();
        // A failed run is reported as an error, so that its short time is not taken for a result.
        if (!koersel.UdfoerFremskrivning(items))
            state.SkipWithError("the run failed");
    }
}

void BareSchoolStatements(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchRun run(1);
        const auto items = classItems();
        state.ResumeTiming();
        // All the statements share this one transaction, which is committed once at the end.
        db::Transaction tr(run.dm.pFIBDatabase);
        db::TransactionGuard guard(tr);
        // The four statements are created once and run again with new parameters, so the reference
        // does not pay for preparing them per class or per pupil.
        db::Query pupils(run.dm.pFIBDatabase, tr,
                         "SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = :HOLDID");
        // Year row 2 is the next year of school 1. The name is compared in upper case, so the
        // parameter must be upper-cased as well.
        db::Query find(run.dm.pFIBDatabase, tr,
                       "SELECT ID FROM THOLD WHERE UPPER(BETEGNELSE) = :B AND SKOLEARID = 2");
        // RETURNING hands back the generated ID, which saves a second look-up of the new class.
        db::Query ins(run.dm.pFIBDatabase, tr,
                      "INSERT INTO THOLD (ID, BETEGNELSE, SKOLEARID, STAMKLASSE, STANDARDKLASSE) "
                      "VALUES (NEXT VALUE FOR THOLD_ID_GEN, :B, 2, 1, 0) RETURNING ID");
        db::Query hist(run.dm.pFIBDatabase, tr,
                       "SELECT STATUS FROM SP_HISTORIK_INDSAET(:ELEVID, :HOLDID, DATE "
                       "'2027-08-01', NULL, NULL, 0, CURRENT_DATE, 1)");
        for (const TFremskrivningKlasse &k : items) {
            // Each statement is closed before it is run again with new values.
            find.close();
            find.setParam("B", k.NyKlasse.toUpper());
            find.execQuery();
            int target = 0;
            // The target class is created only when next year has none of that name. Classes that
            // share a new name therefore end up in the same target.
            if (find.eof()) {
                ins.close();
                ins.setParam("B", k.NyKlasse);
                ins.execQuery();
                target = ins.fieldByName("ID").asInteger();
            } else {
                target = find.fieldByName("ID").asInteger();
            }
            // The pupils are read to the end before the first history call, so that no membership
            // cursor is being walked while the procedure runs. Over the 40 classes this comes to
            // 2,000 calls.
            QList<int> ids;
            pupils.close();
            pupils.setParam("HOLDID", k.Id);
            for (pupils.execQuery(); !pupils.eof(); pupils.next())
                ids << pupils.fieldByName("ELEVID").asInteger();
            for (int id : ids) {
                hist.close();
                hist.setParam("ELEVID", id);
                hist.setParam("HOLDID", target);
                hist.execQuery();
            }
        }
        // The cursors are closed before the transaction they belong to is committed.
        pupils.close();
        find.close();
        ins.close();
        hist.close();
        guard.commit();
    }
}

void MunicipalRun(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Signs in at the administration, school 3, whose run moves the pupils of school 2.
        BenchRun run(3);
        TFFremskrivningFV window(nullptr);
        // The order matters: the grid must have its rows before they can be selected, and the
        // selection must stand before the marking call. All of this is preparation and stays
        // outside the time.
        window.FyldGrid();
        window.cxgFremskriv->selectAllRows();
        window.SaetMarkerede(1);
        state.ResumeTiming();
        window.UdfoerForvaltningsFremskrivning();
    }
}

void BareMunicipalStatements(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchRun run(3);
        state.ResumeTiming();
        db::Transaction tr(run.dm.pFIBDatabase);
        db::TransactionGuard guard(tr);
        // One standard class takes all the pupils who go on. The fill gives school 2 a row for
        // 2026 only, so the year ID for 2027 is asked from the procedure instead of being written
        // in.
        db::Query std(run.dm.pFIBDatabase, tr,
                      "INSERT INTO THOLD (ID, BETEGNELSE, SKOLEARID, STAMKLASSE, STANDARDKLASSE) "
                      "VALUES (NEXT VALUE FOR THOLD_ID_GEN, 'STD', (SELECT ID FROM "
                      "SP_HENT_SKOLEAR(2027, 2)), 1, 1) RETURNING ID");
        std.execQuery();
        const int target = std.fieldByName("ID").asInteger();
        std.close();
        // Year row 3 belongs to school 2, so this finds its 2,000 pupils with their present class
        // and level.
        db::Query pupils(run.dm.pFIBDatabase, tr,
                         "SELECT EH.ELEVID, EH.HOLDID, EH.ELEVKLASSETRIN FROM TELEVTILHOLD EH "
                         "JOIN THOLD H ON H.ID = EH.HOLDID WHERE H.SKOLEARID = 3");
        struct P
        {
            int id, hold, trin;
        };
        // The rows are copied out first, so that the reading is over before the statements below
        // change the memberships.
        QList<P> list;
        for (pupils.execQuery(); !pupils.eof(); pupils.next())
            list << P{pupils.fieldByName("ELEVID").asInteger(),
                      pupils.fieldByName("HOLDID").asInteger(),
                      pupils.fieldByName("ELEVKLASSETRIN").asInteger()};
        pupils.close();
        db::Query hist(run.dm.pFIBDatabase, tr,
                       "SELECT * FROM SP_HISTORIK_INDSAET(:ELEVID, :HOLDID, DATE '2027-08-01', "
                       "NULL, NULL, 0)");
        // The old membership ends on 31 July 2027, the day before the new one begins, so the two
        // do not overlap.
        db::Query end(run.dm.pFIBDatabase, tr,
                      "EXECUTE PROCEDURE ELEVTILHOLD_SAET_SLUTDATO(:E, :H, DATE '2027-07-31')");
        for (const P &p : list) {
            // Pupils in level 9 get no new membership, only an end date. The ten levels hold 200
            // pupils each, so there are 1,800 history calls and 2,000 end dates.
            if (p.trin <= 8) {
                hist.close();
                hist.setParam("ELEVID", p.id);
                hist.setParam("HOLDID", target);
                hist.execQuery();
                hist.close();
            }
            // The end date is set on the class the pupil came from, not on the new target.
            end.setParam("E", p.id);
            end.setParam("H", p.hold);
            end.execQuery();
        }
        guard.commit();
    }
}

// The count is fixed at three because each iteration needs its own copy of the database. A library
// searching for a suitable count would repeat that untimed work many times.
BENCHMARK(BareSchoolStatements)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SchoolRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareMunicipalStatements)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MunicipalRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
