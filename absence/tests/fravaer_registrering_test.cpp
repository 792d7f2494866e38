/*
 * Covers absence registration by lesson, day and month, from the key typed to the row stored. The
 * first tests work on cell structs alone: they set new and stored values, turn them into a
 * parameter row and take over a procedure's answer with Anvend. The fixture tests send such
 * parameter rows to the write procedures in a test database. The stored values in a cell travel
 * along as the old values, and a write goes through when they match the database. After a
 * successful write the cell must therefore take over what was saved before it is sent again.
 */
#include "absence/fravaer_registrering.h"
#include "absence/tests/registrering_rows.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace absence;

namespace {

// The key is a character code, so callers can pass a letter literal as well as a number outside
// the usable range.
TFravaersAarsag aarsag(int id, int key, const char *disp = "")
{
    return {id, QStringLiteral("Årsag %1").arg(id), key, QString::fromLatin1(disp), 0};
}

} // namespace

// Reasons 3 and 4 are filled in with the codes 53 and 200 to show that a reason in the table is
// not enough: its key must also lie from 64 to 127. X lies in that range but belongs to no reason,
// so it fails for the other cause.
TEST(FravaerRegistrering, ReasonKeysTakeBothCasesWithinTheRangeAndShowUpperCase)
{
    TAarsagsOpslag opslag;
    opslag.Fill({aarsag(1, 'u'), aarsag(2, 'L'), aarsag(3, '5'), aarsag(4, 200)});
    const struct
    {
        int key;
        bool registers;
        QString display;
    } cases[] = {
        {Qt::Key_U, true, "U"}, // lower-case shortcut, pressed as the letter key
        {'u', true, "U"},           {Qt::Key_L, true, "L"},
        {'l', true, "L"},           {Qt::Key_5, false, ""}, // digits lie below 64
        {Qt::Key_Space, false, ""},                         // so does the space
        {200, false, ""},                                   // above 127
        {Qt::Key_X, false, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(opslag.ErRegistreringsTast(c.key), c.registers) << c.key;
        EXPECT_EQ(opslag.DisplayValueAfTast(c.key), c.display) << c.key;
    }
    // An unknown key gives id 0, the value that stands for no reason in the cells below.
    EXPECT_EQ(opslag.AarsagIdAf("U"), 1);
    EXPECT_EQ(opslag.AarsagIdAf("X"), 0);
    EXPECT_EQ(opslag.DisplayValueAf(2), "L");
    EXPECT_EQ(opslag.DisplayValueAf(9), "");
    // Linje takes a position in the list and not an id, so 0 is the reason with id 1.
    EXPECT_EQ(opslag.Linje(0), "U: Årsag 1");
}

// Follows three cells through OpdaterParams and Anvend: a new one, a stored one that is cleared,
// and one typed into and emptied before saving.
TEST(FravaerRegistrering, LessonParametersOfNewClearedAndNotedCells)
{
    using lektion::TFieldInfo;
    TFieldInfo ny;
    ny.LektionsNr = 3;
    ny.Aarsag = 2;
    ny.FagKode = "TY";
    const TParamRow n = lektion::OpdaterParams(ny, 2004, QDate(2026, 12, 17), 101);
    // A cell without a stored row sends NULL for both ids, but 0 for the old reason. The two must
    // not be mixed up, since the procedure compares the old values with the table.
    EXPECT_TRUE(ParamValue(n, "GAMMEL_ID").isNull());
    EXPECT_TRUE(ParamValue(n, "NY_ID").isNull());
    EXPECT_EQ(ParamValue(n, "GAMMEL_AARSAGID").toInt(), 0);
    EXPECT_EQ(ParamValue(n, "NY_AARSAGID").toInt(), 2);
    EXPECT_TRUE(ParamValue(n, "NY_NOTAT").isNull());
    // Pins the length and both ends of the row, so a parameter added, dropped or moved to an end
    // is noticed here.
    EXPECT_EQ(n.size(), 14);
    EXPECT_EQ(n.first().first, "GAMMEL_ID");
    EXPECT_EQ(n.last().first, "NY_NOTAT");

    // Has a stored reason while its new reason keeps the default, which is how a cleared
    // registration looks.
    TFieldInfo ryddet;
    ryddet.LektionsNr = 2;
    ryddet.RegistreringsId = 52001;
    ryddet.GemtAarsag = 2;
    ryddet.GemtFagKode = "TY";
    ryddet.GemtNotat = ryddet.Notat = "Tandlæge";
    EXPECT_TRUE(ryddet.Aendret());
    const TParamRow r = lektion::OpdaterParams(ryddet, 2008, QDate(2026, 12, 17), 101);
    EXPECT_EQ(ParamValue(r, "GAMMEL_ID").toInt(), 52001);
    // A NULL reason asks for the row to be deleted. The note is sent as a value and not as NULL,
    // unlike the note of the new cell above.
    EXPECT_TRUE(ParamValue(r, "NY_AARSAGID").isNull());
    EXPECT_FALSE(ParamValue(r, "NY_NOTAT").isNull());
    EXPECT_EQ(ParamValue(r, "NY_NOTAT").toString(), "");
    // The answer to a deletion has a NULL id. Anvend turns it into 0 and makes the new values the
    // stored ones, so the cell counts as unchanged and is not sent a second time.
    lektion::Anvend(ryddet, QVariantMap{{"ID", QVariant()}, {"STATUS", 0}});
    EXPECT_EQ(ryddet.RegistreringsId, 0);
    EXPECT_EQ(ryddet.Notat, "");
    EXPECT_FALSE(ryddet.Aendret());

    TFieldInfo tilbage; // typed and cleared again before saving
    tilbage.Aarsag = 3;
    tilbage.Aarsag = 0;
    EXPECT_FALSE(tilbage.Aendret());
}

// With STATUS 1 the id 99 in the answer is ignored and 7 stays. The cell still stops counting as
// changed, so the same refused change is not offered again.
TEST(FravaerRegistrering, AConflictingLessonCountsAsSavedButKeepsItsId)
{
    lektion::TFieldInfo f;
    f.RegistreringsId = 7;
    f.Aarsag = 3;
    lektion::Anvend(f, QVariantMap{{"ID", 99}, {"STATUS", 1}});
    EXPECT_EQ(f.RegistreringsId, 7);
    EXPECT_FALSE(f.Aendret());
}

TEST(FravaerRegistrering, TitlesAndSchoolYear)
{
    EXPECT_EQ(lektion::Titel(QDate(2026, 12, 17)), "Fraværsregistrering for torsdag d. 17-12-2026");
    EXPECT_EQ(lektion::Titel(QDate(2026, 12, 20)), "Fraværsregistrering for søndag d. 20-12-2026");
    // Both ends of the school year are inside it: 1 August 2026 and 31 July 2027 pass, the days
    // next to them do not.
    const struct
    {
        QDate date;
        bool inside;
    } cases[] = {
        {{2026, 8, 1}, true},
        {{2027, 7, 31}, true},
        {{2026, 7, 31}, false},
        {{2027, 8, 1}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lektion::IDetteSkoleaar(c.date, 2026), c.inside)
            << c.date.toString().toStdString();
    EXPECT_EQ(dag::Titel(1, 2027, "4.C"), "Fraværsregistrering for januar 2027, 4.C");
}

// A membership that began before the month starts on day 1. One that is open or ends after the
// month gets 100, which is above every day number, so a plain comparison works without a special
// case. An end on 31 January gives 31, as it lies within the month.
TEST(FravaerRegistrering, DayMembershipBoundsOfTheMonth)
{
    const QDate jan(2027, 1, 1);
    const struct
    {
        QDate fra, til;
        int start, end;
    } cases[] = {
        {{2026, 8, 1}, {}, 1, 100},           {{2027, 1, 10}, {}, 10, 100}, // joins on the 10th
        {{2026, 8, 1}, {2027, 1, 20}, 1, 20},                               // leaves on the 20th
        {{2027, 1, 5}, {2027, 1, 25}, 5, 25}, // comes and goes within the month
        {{2027, 1, 1}, {2027, 2, 3}, 1, 100}, // leaves after the month
        {{2026, 8, 1}, {2027, 1, 31}, 1, 31},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dag::StartDay(c.fra, jan), c.start) << c.fra.toString().toStdString();
        EXPECT_EQ(dag::EndDay(c.til, jan), c.end) << c.til.toString().toStdString();
    }
}

// Skift takes the old key, the new key, the day and today. It takes one from the old key and adds
// one to the new, and F has its own count without entering Total. Changing F to S therefore moves
// F from 1 to 0 and S from 0 to 1, and lifts Total from 0 to 1.
TEST(FravaerRegistrering, DayTotalsFollowKeysOnPastDaysOnly)
{
    const QDate today(2026, 12, 17);
    const QDate past(2026, 12, 7), future(2026, 12, 21);
    dag::TTotaler t;
    t.Skift("", "F", past, today);
    EXPECT_EQ(t.PerTast.value("F"), 1);
    EXPECT_EQ(t.Total, 0);
    t.Skift("F", "S", past, today);
    EXPECT_EQ(t.PerTast.value("F"), 0);
    EXPECT_EQ(t.PerTast.value("S"), 1);
    EXPECT_EQ(t.Total, 1);
    // The 21st lies after today, the 17th, so neither the key's count nor Total moves.
    t.Skift("", "U", future, today);
    EXPECT_EQ(t.PerTast.value("U"), 0);
    EXPECT_EQ(t.Total, 1);
    t.Skift("S", "", past, today);
    EXPECT_EQ(t.PerTast.value("S"), 0);
    EXPECT_EQ(t.Total, 0);
    // The end date is cut at the last day of the school year; a date inside the year passes
    // unchanged.
    EXPECT_EQ(dag::SlutDato(QDate(2027, 9, 3), 2026), QDate(2027, 7, 31));
    EXPECT_EQ(dag::SlutDato(today, 2026), today);
}

// The page of six months ends in the month worked in, but not before January, since it may not
// start before August. October and December 2026 both give August to January, while March 2027
// gives October to March.
TEST(FravaerRegistrering, MonthRangeStepsAndCells)
{
    const struct
    {
        QDate work;
        QString range;
    } cases[] = {
        {{2026, 10, 5}, "Fra august 2026 til januar 2027"},
        {{2027, 3, 5}, "Fra oktober 2026 til marts 2027"},
        {{2026, 12, 1}, "Fra august 2026 til januar 2027"},
        {{2027, 7, 1}, "Fra februar 2027 til juli 2027"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maaned::Interval(maaned::StartSlutMaaned(c.work)), c.range)
            << c.work.toString().toStdString();
    // January is the end of the earliest page and July the end of the latest, so stepping stops
    // there.
    EXPECT_FALSE(maaned::KanGaaTilbage(QDate(2027, 1, 1)));
    EXPECT_TRUE(maaned::KanGaaFrem(QDate(2027, 1, 1)));
    EXPECT_FALSE(maaned::KanGaaFrem(QDate(2027, 7, 1)));
    EXPECT_EQ(maaned::FeltNavn(9, 3), "M9_3");
    EXPECT_EQ(maaned::ObjektNavn(12, 1), "OBJECTHOLDER12_1");
    for (const char *ok : {"0", "31", "", "7"})
        EXPECT_TRUE(maaned::GyldigeDage(ok)) << ok;
    for (const char *bad : {"32", "-1", "2,5", "x"})
        EXPECT_FALSE(maaned::GyldigeDage(bad)) << bad;

    // A stored cell: row 51001 with 2 days of reason 3 in September 2026.
    maaned::TFieldInfo stored{51001, 2, 2, 3, 3, 9, 2026};
    const TParamRow zero = maaned::OpdaterParams(stored, 2001, 0, 3);
    EXPECT_EQ(ParamValue(zero, "ANY_ANTALDAGE").toInt(), 0);
    // Zero days go together with a NULL reason, which makes the procedure delete the row instead
    // of storing a count of 0.
    EXPECT_TRUE(ParamValue(zero, "ANY_AARSAGID").isNull());
    EXPECT_EQ(ParamValue(zero, "ANY_ID").toInt(), 51001);
    // A cell without a row: its new id is NULL while its old id and old reason are 0.
    maaned::TFieldInfo empty{0, 0, 0, 0, 0, 10, 2026};
    const TParamRow fresh = maaned::OpdaterParams(empty, 2001, 4, 3);
    EXPECT_TRUE(ParamValue(fresh, "ANY_ID").isNull());
    EXPECT_EQ(ParamValue(fresh, "AGAMMEL_ID").toInt(), 0);
    EXPECT_EQ(ParamValue(fresh, "AGAMMEL_AARSAGID").toInt(), 0);
    EXPECT_EQ(ParamValue(fresh, "ANY_AARSAGID").toInt(), 3);
    // The entry is compared with the stored number of days. A null entry counts as 0, so leaving
    // an unused cell blank is no change.
    EXPECT_FALSE(maaned::Aendret(stored, 2));
    EXPECT_TRUE(maaned::Aendret(stored, 0));
    EXPECT_FALSE(maaned::Aendret(empty, QVariant()));
}

TEST(FravaerRegistrering, ConflictMessageHasFiveLines)
{
    // The lines are separated by carriage returns, so splitting on a newline would give a single
    // line.
    const QStringList lines = KonfliktBesked().split(u'\r');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(
        lines.first(),
        "En anden bruger(web) har ændret de fraværsregistreringer, som du forsøger at gemme.");
    EXPECT_EQ(lines.last(), "3. Gem ændringer.");
}

// The write procedures on the demo rows: each applies a change whose old values match, and
// reports STATUS 1 and changes nothing when they no longer do.
class FravaerProcedureTest : public testing::Test
{
protected:
    // Each test gets a new fixture and with it its own database, so the rows written by one test
    // do not reach the next.
    void SetUp() override { registrering::addClass4C(school); }
    // Gives one answer for each parameter row. The commit comes before the return, so that the
    // queries the tests make afterwards outside this transaction can see the write.
    QList<std::optional<QVariantMap>> run(const QString &proc, const QList<TParamRow> &rows)
    {
        db::Transaction tr(school.database());
        auto out = KoerProcedure(school.database(), tr, proc, rows);
        tr.commit();
        return out;
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    tests::TestDatabase school{local::SchemaKind::School, true};
};

TEST_F(FravaerProcedureTest, LessonInsertChangeDeleteAndConflict)
{
    lektion::TFieldInfo f;
    f.LektionsNr = 1;
    f.Aarsag = 3;
    f.FagKode = "TY";
    f.Notat = "Hoste";
    const QDate d(2026, 12, 17);
    auto res = run("SP_FRAVAER_OPDATER_LEKTION", {lektion::OpdaterParams(f, 2004, d, 101)});
    ASSERT_TRUE(res.first());
    EXPECT_EQ(res.first()->value("STATUS").toInt(), 0);
    // Takes over the new id and makes the sent values the stored ones. Without this the deletion
    // at the end would send the old values of an empty cell and be refused.
    lektion::Anvend(f, res.first());
    EXPECT_GT(f.RegistreringsId, 0);
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT NOTAT FROM TFRAVAR_LEKTION WHERE ID = %1")
                              .arg(f.RegistreringsId))
                  .toString(),
              "Hoste");

    // The same lesson registered anew by someone who had not seen it: a conflict, nothing added.
    lektion::TFieldInfo other;
    // Carries no registration id, so it claims that lesson 1 was free although the row from above
    // exists.
    other.LektionsNr = 1;
    other.Aarsag = 1;
    res = run("SP_FRAVAER_OPDATER_LEKTION", {lektion::OpdaterParams(other, 2004, d, 101)});
    EXPECT_TRUE(ErKonflikt(res.first()));
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ELEVID = 2004 AND DATO = '2026-12-17' "
              "AND LEKTIONSNR = 1"),
        1);

    // Stale old values: a conflict; matching ones: deleted.
    lektion::TFieldInfo stale = f;
    // The row holds reason 3, so an old value of 2 no longer matches.
    stale.GemtAarsag = 2;
    stale.Aarsag = 0;
    res = run("SP_FRAVAER_OPDATER_LEKTION", {lektion::OpdaterParams(stale, 2004, d, 101)});
    EXPECT_TRUE(ErKonflikt(res.first()));
    // Anvend is not called after this write, so f still holds the deleted row's id and the count
    // below can look for it.
    f.Aarsag = 0;
    f.FagKode.clear();
    res = run("SP_FRAVAER_OPDATER_LEKTION", {lektion::OpdaterParams(f, 2004, d, 101)});
    EXPECT_FALSE(ErKonflikt(res.first()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TFRAVAR_LEKTION WHERE ID = %1")
                        .arg(f.RegistreringsId)),
              0);
}

// Repeats a write with outdated old values for both the day and the month procedure, and checks
// that the row keeps what the first write stored.
TEST_F(FravaerProcedureTest, DayAndMonthWritesCompareTheOldValues)
{
    // The new reason is 1 and the old one 3 for the row 52001. The cell is sent twice without
    // taking over the first answer, so the second call still claims reason 3 while the table holds
    // 1.
    dag::TFieldInfo d{8, 1, 3, 52001, "", "Influenza"}; // Malte's sick day becomes unlawful
    auto res = run("SP_FRAVAER_OPDATER_DAG", {dag::OpdaterParams(d, 52004, QDate(2025, 12, 8))});
    EXPECT_FALSE(ErKonflikt(res.first()));
    EXPECT_EQ(count("SELECT AARSAGID FROM TFRAVAR_DAG WHERE ID = 52001"), 1);
    EXPECT_TRUE(school.scalar("SELECT NOTAT FROM TFRAVAR_DAG WHERE ID = 52001").isNull());
    res = run("SP_FRAVAER_OPDATER_DAG", {dag::OpdaterParams(d, 52004, QDate(2025, 12, 8))});
    EXPECT_TRUE(ErKonflikt(res.first())) << "the old reason 3 is no longer stored";

    // The old count in this cell is 2. The first call stores 5, so the second, which still says 2,
    // is refused and the row keeps 5.
    maaned::TFieldInfo m{51001, 2, 2, 3, 3, 9, 2026};
    res = run("SP_FRAVAER_OPDATER_MAANED", {maaned::OpdaterParams(m, 2001, 5, 3)});
    EXPECT_FALSE(ErKonflikt(res.first()));
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ID = 51001"), 5);
    res = run("SP_FRAVAER_OPDATER_MAANED", {maaned::OpdaterParams(m, 2001, 1, 3)});
    EXPECT_TRUE(ErKonflikt(res.first()));
    EXPECT_EQ(count("SELECT ANTALDAGE FROM TFRAVAR_MAANED WHERE ID = 51001"), 5);
    // Brings the cell in line with the table. The same kind of call is then accepted, and 0 days
    // removes the row.
    m.GemtDage = 5;
    res = run("SP_FRAVAER_OPDATER_MAANED", {maaned::OpdaterParams(m, 2001, 0, 3)});
    EXPECT_FALSE(ErKonflikt(res.first()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TFRAVAR_MAANED WHERE ID = 51001"), 0);

    // The function returns the class id for an approved month and NULL for the others, here
    // December 2025 against January 2026.
    EXPECT_EQ(school.scalar("SELECT GODKENDT_ID FROM ER_FRAVAER_GODKENDT(52001, 2025, 12)").toInt(),
              52001);
    EXPECT_TRUE(
        school.scalar("SELECT GODKENDT_ID FROM ER_FRAVAER_GODKENDT(52001, 2026, 1)").isNull());
}

TEST_F(FravaerProcedureTest, TotalsCountEachMembershipUpToTheEndDate)
{
    db::Transaction tr(school.database(), db::Transaction::readParams);
    db::Query q(school.database(), tr, dag::TotalerSql());
    tr.start();
    q.setParam("HOLD_ID", 52001);
    q.setParam("FRA_DATO", QDate(2025, 12, 1));
    q.setParam("TIL_DATO", QDate(2025, 12, 31));
    // Cuts the count in the middle of the month, so the sick day of 8 December is counted and the
    // later holiday is not.
    q.setParam("SLUT_DATO", QDate(2025, 12, 10));
    q.execQuery();
    QStringList got;
    for (; !q.eof(); q.next())
        got << QStringLiteral("%1 %2 %3")
                   .arg(q.fieldByName("ELEVID").asInteger())
                   .arg(q.fieldByName("DISPKEY").asString())
                   .arg(q.fieldByName("ANTAL").asInteger());
    EXPECT_EQ(got, QStringList{"52004 S 1"}) << "the holiday of the 15th lies after the end date";
}
