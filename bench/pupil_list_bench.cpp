// Choosing a class of 2,000 pupils in the pupil window until its grid and totals are filled,
// against the bare fetch of the same SP_PUPILS rows through the data-access layer. Compare the
// two times of one run.
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/user/bruger.h"
#include "pupils/pupil_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int pupilCount = 2000;
// Lies after 1 August 2026, the day the memberships start, so the pupils are in their class on
// this date.
const QDate workDate(2026, 12, 1);

tests::TestDatabase &benchDatabase()
{
    static tests::TestDatabase b;
    // Runs the inserts once, however often the benchmarks ask for the database. It must stay below
    // b, which it fills.
    static bool filled = [] {
        b.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
               "(1, 280, 'Bænkeskolen', 1, 751)");
        b.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE) VALUES (1, 1, 2026, "
               "'2026/27')");
        b.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
               "(1, 1, '5.A', 1, 5)");
        // No pupil is put in 6.A. It is there so that the window has another class to move away
        // to.
        b.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
               "(2, 1, '6.A', 1, 6)");
        // Pupil 1 becomes Søren1 with the number 000001-4001, KON 2 and the birth date 2 January
        // 2015. All the pupils join class 1, which is 5.A.
        b.exec(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, SKOLEKOD) "
                   "VALUES (:I, 'Søren' || :I, 'Æbelgård-Nielsen', LPAD(:I, 6, '0') || '-4' || "
                   "LPAD(MOD(:I, 1000), 3, '0'), 1 + MOD(:I, 2), DATEADD(:I DAY TO DATE "
                   "'2015-01-01'), 3); INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, "
                   "ELEVKLASSETRIN) VALUES (:I, :I, 1, DATE '2026-08-01', 5); I = I + 1; END END")
                   .arg(pupilCount));
        return true;
    }();
    (void)filled;
    return b;
}

void BareSpPupilsFetch(benchmark::State &state)
{
    db::Database &database = benchDatabase().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::DataSet ds(&database, &read);
    ds.setSelectSQL("SELECT ID, FORNAVN, EFTERNAVN, CPRNR, KLASSETRIN, KLASSEBETEGNELSE, "
                    "SKOLEDISTRIKT, STATUS, SKOLEKODE, KON, FOEDEDATO FROM SP_PUPILS(:ASKOLEARID, "
                    ":AWORKDATE, :AOBSFRADATO, :AOBSTILDATO, :PARAM1, :PARAM2, :PARAM3)");
    // The parameters are set once and serve every reopening in the loop.
    ds.setParam("ASKOLEARID", 1);
    ds.setParam("AWORKDATE", QDateTime(workDate, QTime(12, 0)));
    ds.setParam("AOBSFRADATO", QDate(1987, 1, 1));
    ds.setParam("AOBSTILDATO", QDate(2014, 1, 1));
    ds.setParam("PARAM1", 5);
    ds.setParam("PARAM2", 1);
    ds.setParam("PARAM3", 0);
    for (auto _ : state) {
        // Closing first makes the next open run the select and fetch the rows again, instead of
        // finding the data set already open.
        ds.close();
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
}

void ChooseClassToFilledGrid(benchmark::State &state)
{
    // The library may call this function several times while it settles the number of iterations,
    // so the data module, the connection and the log contexts are all set up and taken down within
    // one call.
    TDM dm;
    benchDatabase().attach(dm.pFIBDatabase);
    // The signed-in user is shared state and is set before the window is made. The values must
    // match the inserted rows: school 1 with code 280, and year row 1 for 2026.
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = 1;
    bruger.Skole->Id = 1;
    bruger.Skole->Skolekode = 280;
    bruger.SkoleaarId = 1;
    bruger.Skoleaar = 2026;
    bruger.Arbejdsdato = workDate;
    bruger.BrugerId = 1;
    // With 1 the list's §19 record is built and handed to its posting thread as in a run (with no
    // log service it reaches nobody); with 0 there are no log contexts and so no record.
    const bool logged = state.range(0) == 1;
    if (logged)
        CreateLogContexts();
    {
        // The window has a scope of its own so that it is gone before the log contexts are freed
        // and the database is disconnected.
        TFPupils window(nullptr);
        window.LoadCategories();
        window.show();
        for (auto _ : state) {
            // Going to the empty class first makes 5.A a real change in every round. Without it
            // the cursor would already stand on 5.A from the second round on.
            window.Categories().locate("CAPTION", "6.A");
            window.Categories().locate("CAPTION", "5.A");
            // Called directly instead of waiting for the timer, so its interval does not count in
            // the time.
            window.TimerCategoriesTimer();
            QCoreApplication::processEvents(); // the grid is laid out and painted
            // Stops both timers so that neither fires during the next round's event processing and
            // adds work to it.
            window.timerPupils->stop();
            window.TimerCategories->stop();
            benchmark::DoNotOptimize(window.lblSamletAntal->text());
        }
        state.counters["rows"] = window.cxgEleverdbtv->sourceRowsInViewOrder().size();
        window.hide();
    }
    if (logged) {
        // Posts still under way get up to a minute to finish before their contexts are freed.
        WaitForLogPosts(std::chrono::seconds(60));
        FreeLogContexts();
    }
    dm.pFIBDatabase.disconnect();
}

BENCHMARK(BareSpPupilsFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooseClassToFilledGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform when constructed. A
    // platform already chosen in the environment is kept, so the bench can also run on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vindrop");
    QApplication::setApplicationName("Zop");
    // The window reads the user's settings; these stay in a folder of the run.
    QTemporaryDir settingsDir;
    // Settings opened without a format now use ini files. Both formats are redirected for both
    // scopes, so that code naming the native format is covered too where that format is kept in
    // files.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::IniFormat, scope, settingsDir.path());
        QSettings::setPath(QSettings::NativeFormat, scope, settingsDir.path());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
