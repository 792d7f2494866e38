/*
 * Checks the start-up rules that need no window, service or database: reading the command line,
 * choosing the keep-alive interval, deciding about an update, and tidying the register's school
 * codes and names. The tests feed plain values to functions and compare the results, so they share
 * no state and can run in any order.
 */
#include "app/school_chooser.h"
#include "app/startup_switches.h"
#include "app/update_check.h"

#include <gtest/gtest.h>

namespace {

TEST(StartupSwitches, SwitchesInAnyCaseWithDashOrSlash)
{
    const TStartupSwitches s = TStartupSwitches::FromArguments(
        {"/LOCAL", "-Debug", "localzopapi", "-logfilename", "fejl.log", "-showkeepalive"});
    EXPECT_TRUE(s.Local);
    EXPECT_TRUE(s.Debug);
    EXPECT_FALSE(s.LocalZopApi); // no "-" or "/"
    EXPECT_TRUE(s.ShowKeepAlive);
    EXPECT_EQ(s.LogFileName, "fejl.log");
    // The switch -envtest turns Local on as well, while a longer word that merely begins with a
    // switch does not match.
    EXPECT_TRUE(TStartupSwitches::FromArguments({"-envtest"}).Local);
    EXPECT_FALSE(TStartupSwitches::FromArguments({"-localx"}).Local);
}

// The argument is in seconds and the result in milliseconds, with a floor of 30 seconds: 10 and -5
// both give 30000, 45 gives 45000. Without a usable value the interval is three minutes, and
// NotANumber is set only when a value was given but could not be read.
TEST(StartupSwitches, KeepAliveInterval)
{
    const struct
    {
        QStringList arguments;
        int milliseconds;
        bool notANumber;
    } cases[] = {
        {{"-keepalive", "10"}, 30000, false},
        {{"-keepalive", "45"}, 45000, false},
        {{"-keepalive", "-5"}, 30000, false},
        {{"-KEEPALIVE", "60"}, 60000, false},
        {{"-keepalive", "abc"}, 180000, true},
        {{"-local", "-keepalive"}, 180000, false}, // last argument: ignored
        {{}, 180000, false},
        {{"-keepalive", "40", "-keepalive", "90"}, 40000, false}, // the first one counts
    };
    for (const auto &c : cases) {
        const TKeepAliveInterval i = KeepAliveIntervalFrom(c.arguments);
        EXPECT_EQ(i.Milliseconds, c.milliseconds) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(i.NotANumber, c.notANumber) << c.arguments.join(' ').toStdString();
    }
}

// A client behind in major or minor must update; one behind only in release, 5.3.2 against 5.3.4,
// gets a recommendation. An administrator is not given that recommendation, but gets the
// information when the last run was an older version, as 5.3.1 before 5.3.2.
TEST(UpdateDecision, CasesIncludingANewerClientThatIsNeverSentBack)
{
    const struct
    {
        TVersion running, announced, lastRun;
        bool administrator;
        TUpdateCase expected;
    } cases[] = {
        {{5, 3, 2}, {5, 3, 4}, {5, 3, 2}, false, TUpdateCase::Recommended},
        {{5, 3, 2}, {5, 3, 4}, {5, 3, 2}, true, TUpdateCase::None},
        {{5, 3, 2}, {5, 3, 4}, {5, 3, 1}, true, TUpdateCase::Information},
        {{5, 2, 9}, {5, 3, 0}, {5, 2, 9}, false, TUpdateCase::Mandatory},
        {{4, 9, 0}, {5, 3, 0}, {4, 9, 0}, false, TUpdateCase::Mandatory},
        // A newer client than the announced one keeps running.
        {{6, 1, 0}, {5, 3, 0}, {6, 1, 0}, false, TUpdateCase::None},
        {{5, 4, 0}, {5, 3, 9}, {5, 4, 0}, false, TUpdateCase::None},
        // Nothing stored yet (1.1.1): no information window.
        {{5, 3, 2}, {5, 3, 2}, {1, 1, 1}, true, TUpdateCase::None},
        {{3, 28, 5}, {3, 28, 5}, {3, 28, 5}, false, TUpdateCase::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecideUpdate(c.running, c.announced, c.lastRun, c.administrator), c.expected)
            << c.running.Major << '.' << c.running.Minor << '.' << c.running.Release << " vs "
            << c.announced.Major << '.' << c.announced.Minor << '.' << c.announced.Release;
}

TEST(SchoolChooser, RegisterCodesAndNames)
{
    // Both eight-digit codes lose 10000000: 10751001 becomes 751001 and 11234567 becomes 1234567.
    // A six-digit code stays as it is.
    EXPECT_EQ(RegisterSchoolCode("10751001"), "751001");
    EXPECT_EQ(RegisterSchoolCode("11234567"), "1234567");
    EXPECT_EQ(RegisterSchoolCode("751001"), "751001");
    EXPECT_EQ(RegisterSchoolName("zop_privat: Friskolen"), "Friskolen");
    EXPECT_EQ(RegisterSchoolName("Friskolen"), "Friskolen");
}

} // namespace
