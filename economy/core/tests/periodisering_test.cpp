// The boarding-school calendar and the periodisation run over the demo boarding school (2026/27),
// run as the client login in a transaction of the test's own, as the window runs it.

#include "economy/core/kalender.h"
#include "economy/core/periodisering.h"

#include "core/db/database.h"
#include "economy/core/tests/economy_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace economytest {

namespace {

constexpr int DemoSkole = 3102;
// A fixed day instead of the clock's: a run on it covers August to November, the four months the
// counts below rest on.
const QDate December(2026, 12, 18);

class PeriodiseringTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        config = &open(3);
        config->SkoleId = DemoSkole;
    }

    // A window's run: its calendar, its transaction and the run, prepared for 2026/27.
    struct Koersel
    {
        Koersel(TUvoConfig &config, db::Database &database)
            : transaction(database)
            , kalender(database,
                       database.defaultTransaction() ? *database.defaultTransaction() : transaction,
                       config.SkoleId)
            , run(config, database, transaction, kalender)
        {
            kalender.Aabn();
            kalender.Skoleaar = 2026;
            transaction.start();
            // Today is replaced before Initialiser() and the run, so that the months chosen do not
            // change with the real date.
            run.Today = December;
            run.Initialiser();
        }
        // The declaration order matters: members are built from the top, and the calendar and the
        // run are given references to the ones above them. Destruction goes the other way, so the
        // transaction goes last.
        db::Transaction transaction;
        TKalender kalender;
        TPeriodisering run;
    };
    std::unique_ptr<Koersel> koersel()
    {
        return std::make_unique<Koersel>(*config, OkonomiSystem()->Database());
    }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    // The last voucher number drawn. The demo data starts at 7000 and a run draws one for each
    // month that gets rows, so four months leave 7004.
    int serie()
    {
        return count("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE KODE = 'PERIODISERING'");
    }
    int periodiseret() { return count("SELECT COUNT(*) FROM TUVOFI_PERIODISERET"); }
    int posteringer()
    {
        return count("SELECT COUNT(*) FROM TUVOFI_POSTERING WHERE TEKST LIKE '%periodisering%'");
    }

    TUvoConfig *config = nullptr;
};

TEST_F(PeriodiseringTest, TheCalendarOfTheDemoWeeks)
{
    TKalender k(OkonomiSystem()->Database(), OkonomiSystem()->ReadTransaction(), DemoSkole);
    k.Aabn();
    EXPECT_EQ(k.HentSkoleaarListe(), QStringList{"2026"});
    k.Skoleaar = 2026;
    const struct
    {
        int maaned;
        // The Monday of the month's first course week and the Friday of its last. A month without
        // weeks gives invalid dates and no error.
        QDate start, slut;
    } months[] = {
        {8, QDate(2026, 8, 10), QDate(2026, 9, 4)}, // the week over the month's end is August's
        {10, QDate(2026, 10, 5), QDate(2026, 10, 30)},
        {12, QDate(2026, 12, 7), QDate(2026, 12, 18)},
        {7, QDate(), QDate()}, // a month without weeks
    };
    for (const auto &m : months) {
        EXPECT_EQ(k.MaanedStart(m.maaned), m.start) << m.maaned;
        EXPECT_EQ(k.MaanedSlut(m.maaned), m.slut) << m.maaned;
    }
    const struct
    {
        // A week counts as soon as the range touches one of its days from Monday to Friday: 13 to
        // 18 August takes in the end of the week from the 10th and the start of the week from the
        // 17th, so 2.
        QDate fra, til;
        int uger;
    } overlaps[] = {
        {QDate(2026, 8, 10), QDate(2026, 9, 4), 4},
        {QDate(2026, 8, 12), QDate(2026, 8, 12), 1},   // a day inside one week
        {QDate(2026, 8, 15), QDate(2026, 8, 16), 0},   // a weekend between weeks
        {QDate(2026, 8, 13), QDate(2026, 8, 18), 2},   // ends inside the next week
        {QDate(2026, 10, 1), QDate(), 1},              // an open end: the start's week only
        {QDate(2026, 10, 10), QDate(2026, 10, 18), 0}, // the autumn break
        {QDate(2026, 8, 1), QDate(2027, 7, 31), k.AntalUgerISkoleaar()},
    };
    for (const auto &o : overlaps)
        EXPECT_EQ(k.AntalUger(o.fra, o.til), o.uger)
            << o.fra.toString(Qt::ISODate).toStdString() << " "
            << o.til.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(k.AntalUgerISkoleaar(), 40);

    // A school year without weeks makes all four methods throw, unlike a month without weeks in a
    // known year, which only gives invalid dates.
    k.Skoleaar = 1999;
    for (const auto &call : std::initializer_list<std::function<void()>>{
             [&] { k.MaanedStart(8); }, [&] { k.MaanedSlut(8); },
             [&] { k.AntalUger(QDate(2026, 8, 10), QDate(2026, 8, 14)); },
             [&] { k.AntalUgerISkoleaar(); }})
        EXPECT_EQ(messageOf(call), "Efterskole kalenderen er ikke sat korrekt op i Zop");

    TKalender tom(OkonomiSystem()->Database(), OkonomiSystem()->ReadTransaction(), 999);
    EXPECT_EQ(messageOf([&] { tom.Aabn(); }),
              KalenderBesked({"Zop kalenderen er ikke sat korrekt op.", "Ret kalenderen i Zop."}));
    // The line itself has 21 characters, so KalenderBesked adds 26 of its own.
    EXPECT_EQ(KalenderBesked({"Ret kalenderen i Zop."}).size(), 47);
}

TEST(PeriodiseringRules, MonthEndsPostingDatesAndWeeks)
{
    const struct
    {
        // The school year starts in August, so months 8 to 12 fall in the given year and 1 to 7 in
        // the next; a number that is not a month gives an invalid date.
        int maaned;
        QDate slut;
    } ends[] = {{8, QDate(2026, 8, 31)},
                {11, QDate(2026, 11, 30)},
                {12, QDate(2026, 12, 31)},
                {1, QDate(2027, 1, 31)},
                {2, QDate(2027, 2, 28)},
                {7, QDate(2027, 7, 31)},
                {13, QDate()}};
    for (const auto &e : ends)
        EXPECT_EQ(MaanedSlutDato(2026, e.maaned), e.slut) << e.maaned;
    // February of school year 2027 lies in 2028, a leap year.
    EXPECT_EQ(MaanedSlutDato(2027, 2), QDate(2028, 2, 29));

    const QDate aarStart(2026, 1, 1), aarSlut(2026, 12, 31);
    const struct
    {
        // The month's own end is used unless posteringsdato is later; then it is the end of that
        // date's month, so 1 November turns 30 September into 30 November. A month end after
        // aarSlut, as 31 January 2027 is, gives the end of today's month, 28 February.
        QDate maanedSlut, posteringsdato, today, dato;
    } dates[] = {
        {QDate(2026, 9, 30), aarStart, December, QDate(2026, 9, 30)},
        {QDate(2026, 9, 30), QDate(2026, 11, 1), December, QDate(2026, 11, 30)},
        {QDate(2026, 9, 30), QDate(2026, 12, 1), December, QDate(2026, 12, 31)},
        {QDate(2027, 1, 31), aarStart, QDate(2027, 2, 3), QDate(2027, 2, 28)}, // unchecked
    };
    for (const auto &d : dates)
        EXPECT_EQ(PeriodiseringsDato(d.maanedSlut, d.posteringsdato, aarSlut, d.today), d.dato)
            << d.posteringsdato.toString(Qt::ISODate).toStdString();

    EXPECT_EQ(UgerGangePris(4, db::Decimal(215000, 2)), db::Decimal(860000, 2));
    // The rounding comes after the multiplication. Rounding 123.4565 to 123.46 first would give
    // 370.38 instead of 370.37.
    EXPECT_EQ(UgerGangePris(3, db::Decimal(1234565, 4)), db::Decimal(37037, 2)); // 370.3695
}

TEST_F(PeriodiseringTest, TheWeeksOfASubscriptionRow)
{
    TKalender k(OkonomiSystem()->Database(), OkonomiSystem()->ReadTransaction(), DemoSkole);
    k.Aabn();
    k.Skoleaar = 2026;
    // The five course weeks of November, from Monday 2 November to Friday 4 December. The 5 passed
    // below is their number, which is the answer when the subscription covers the whole month. One
    // that starts on Tuesday 10 November misses the first week and gets 4.
    const QDate start(2026, 11, 2), slut(2026, 12, 4);
    const struct
    {
        QDate fra, til;
        int uger;
    } rows[] = {
        {start, QDate(), 5},               // open-ended from the start: the month's
        {start, slut, 5},                  // to the month's end: the month's
        {QDate(2026, 11, 10), QDate(), 4}, // starts later: its own weeks
        {start, QDate(2026, 11, 18), 3},   // ends earlier: its own weeks
        {QDate(2026, 11, 21), QDate(2026, 11, 22), 0},
    };
    for (const auto &r : rows)
        EXPECT_EQ(UgerForAbonnement(k, start, slut, r.fra, r.til, 5), r.uger)
            << r.fra.toString(Qt::ISODate).toStdString();
}

TEST_F(PeriodiseringTest, DecemberRunsAugustToNovemberAndEachPayersLinesBalance)
{
    auto k = koersel();
    TPeriodisering &run = k->run;
    run.KoerPeriodisering();
    for (const TPeriodeMaaned &m : run.Maaneder)
        EXPECT_EQ(m.Ikon.value_or(0), m.MaanedNr >= 8 && m.MaanedNr <= 11 ? 2 : 0) << m.MaanedNr;
    EXPECT_TRUE(run.RunDone);
    EXPECT_EQ(run.Log.first(), "Periodisering start");
    EXPECT_EQ(run.Log.last(), "Periodisering slut");
    EXPECT_TRUE(run.Log.contains("Periodisere November"));
    EXPECT_TRUE(run.Log.contains("   Startdato for måned: 02-11-2026"));
    EXPECT_TRUE(run.Log.contains("   Antal elever periodiseret 4"));
    // The run leaves the commit to its caller, which is what makes cancelling possible, so the
    // counts come after it.
    k->transaction.commit();

    // August: Carl and Dina; September and October also Frida (from 1 October: one week of
    // September's); November also Karen's second subscription, for Ebbe.
    EXPECT_EQ(school
                  .scalar("SELECT LIST(N, ',') FROM (SELECT MAANEDNR || ':' || COUNT(*) AS N "
                          "FROM TUVOFI_PERIODISERET WHERE SKOLEAR = 2026 GROUP BY MAANEDNR "
                          "ORDER BY MAANEDNR)")
                  .toString(),
              "8:2,9:3,10:3,11:4");
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT ABONNEMENT_ID, MAANEDNR FROM "
                    "TUVOFI_PERIODISERET GROUP BY 1, 2 HAVING COUNT(*) > 1)"),
              0);
    // Within a voucher each payer's lines must cancel out, as -2150.00 + 1475.50 + 674.50 does for
    // partner 86163 in September.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT BILAGSNR, PARTNER_ID FROM TUVOFI_POSTERING "
                    "WHERE TEKST LIKE '%periodisering%' GROUP BY 1, 2 HAVING SUM(BELOB) <> 0)"),
              0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT BILAGSNR) FROM TUVOFI_POSTERING WHERE TEKST LIKE "
                    "'%periodisering%'"),
              4);
    EXPECT_EQ(serie(), 7004);

    // Each line holds partner number, weeks, school fee, support and total. For partner 86161 in
    // August, 4 weeks at 2150.00 are 8600.00, and less the support of 5000.00 that leaves 3600.00.
    const auto grundlag = [&](int maaned, int partner) {
        QStringList out;
        for (const TBeregningsGrundlag &g : run.Grundlag)
            if (g.MaanedNr == maaned && g.partner_id == partner)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(g.PartnerNr)
                           .arg(g.AntalUger)
                           .arg(g.SkolePenge.toString(), g.Tilskud.toString(),
                                g.PrisIalt.toString());
        return out;
    };
    // Carl's support is the 2026 state support of his own subscription; Ebbe has none.
    EXPECT_EQ(grundlag(8, 86161), QStringList{"86161 4 8600.00 5000.00 3600.00"});
    EXPECT_EQ(grundlag(11, 86161),
              QStringList({"86161 5 10750.00 6250.00 4500.00", "86161 5 10750.00 0.00 10750.00"}));
    EXPECT_EQ(grundlag(9, 86163), QStringList{"86163 1 2150.00 1475.50 674.50"});
    EXPECT_EQ(school
                  .scalar("SELECT LIST(T, '|') FROM (SELECT K.KONTONR || ' ' || P.BELOB || ' ' "
                          "|| P.DATO || ' ' || P.TEKST AS T FROM TUVOFI_POSTERING P JOIN "
                          "TUVOFI_KONTO K ON K.ID = P.KONTO_ID WHERE P.PARTNER_ID = 86163 AND "
                          "P.TEKST LIKE '%September' ORDER BY P.ID)")
                  .toString(),
              "4040 -2150.00 2026-12-31 Skolepenge periodisering for September|"
              "4050 1475.50 2026-12-31 Tilskud periodisering for September|"
              "5100 674.50 2026-12-31 Ialt periodisering for September");
}

TEST_F(PeriodiseringTest, ASecondRunAddsOnlyANewSubscriptionsMonths)
{
    {
        // The block ends the first run's transaction and calendar before the second run is
        // prepared, so that the second starts from the committed rows.
        auto k = koersel();
        k->run.KoerPeriodisering();
        k->transaction.commit();
    }
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, STARTDATO, "
                "DELETED, SKOLE_ID) VALUES (3399, 3104, 86205, 86162, '2026-10-15', 0, 3102)");
    auto k = koersel();
    TPeriodisering &run = k->run;
    for (const TPeriodeMaaned &m : run.Maaneder) {
        if (m.MaanedNr == 11)
            EXPECT_EQ(m.AntalKorte, 4);
    }
    run.KoerPeriodisering();
    QStringList tilfojelser;
    // AntalTilfojelser is optional and the condition asks for presence, not for more than zero, so
    // a month that ran without additions is listed as "8:0" while a month without a value is left
    // out.
    for (const TPeriodeMaaned &m : run.Maaneder)
        if (m.AntalTilfojelser)
            tilfojelser << QStringLiteral("%1:%2").arg(m.MaanedNr).arg(*m.AntalTilfojelser);
    EXPECT_EQ(tilfojelser, QStringList({"8:0", "9:0", "10:1", "11:1"}));
    ASSERT_EQ(run.Grundlag.size(), 2u);
    EXPECT_EQ(run.Grundlag[0].AntalUger, 2) << "from 15 October: the two weeks after the break";
    EXPECT_EQ(run.Grundlag[1].AntalUger, 5);
    EXPECT_TRUE(run.Log.contains("   Antal allerede kørte elever 3"));
    k->transaction.commit();
    // There are 12 rows from the first run and 2 from this one, for October and November. Those
    // two months also take the counter from 7004 to 7006.
    EXPECT_EQ(periodiseret(), 14);
    EXPECT_EQ(serie(), 7006) << "a month without rows draws no number";
}

TEST_F(PeriodiseringTest, CancellingLeavesOnlyTheUsedVoucherNumbers)
{
    auto k = koersel();
    k->run.KoerPeriodisering();
    // The rollback takes back rows and postings but not the counter, so the numbers are drawn
    // outside this transaction. A cancelled run therefore leaves a gap in them.
    k->transaction.rollback();
    EXPECT_EQ(periodiseret(), 0);
    EXPECT_EQ(posteringer(), 0);
    EXPECT_EQ(serie(), 7004);
}

TEST_F(PeriodiseringTest, ASecondWindowOnTheSameMonthFailsAndWritesNothing)
{
    auto first = koersel();
    // Both runs are prepared before either has written, so the second can't know of the first
    // one's rows from its preparation.
    auto second = koersel();
    first->run.KoerPeriodisering();
    // Any error will do, as its text is not pinned. The failed run must hold no Grundlag, stay not
    // done and still close its log.
    EXPECT_NE(messageOf([&] { second->run.KoerPeriodisering(); }), "(no error)");
    EXPECT_FALSE(second->run.RunDone);
    EXPECT_TRUE(second->run.Grundlag.empty());
    EXPECT_EQ(second->run.Log.last(), "Periodisering slut");
    // The second transaction is committed on purpose: a failed run must have left nothing in it,
    // so the total stays at the first run's 12 rows.
    second->transaction.commit();
    first->transaction.commit();
    EXPECT_EQ(periodiseret(), 12);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT BOGF_GRP) FROM TUVOFI_POSTERING WHERE TEKST LIKE "
                    "'%periodisering%'"),
              4)
        << "only the first window's postings";
}

TEST_F(PeriodiseringTest, MissingSettingsAndPricesStopBeforeAnythingIsWritten)
{
    const struct
    {
        int TUvoConfig::*setting;
        const char *navn;
    } settings[] = {
        {&TUvoConfig::PERIOD_SKOLEPENGE_ABON_ID, "Abonnementstype for skolepenge"},
        {&TUvoConfig::PERIOD_SKOLEPENGE_KONTO_ID, "Konto for skolepenge"},
        {&TUvoConfig::PERIOD_TILSKUD_KONTO_ID, "Konto for tilskud"},
        {&TUvoConfig::PERIOD_UDLIGN_KONTO_ID, "Udligningskonto"},
    };
    for (const auto &s : settings) {
        const int kept = config->*s.setting;
        config->*s.setting = 0;
        auto k = koersel();
        EXPECT_EQ(messageOf([&] { k->run.KoerPeriodisering(); }),
                  QStringLiteral("Indstillingen \"%1\" under periodisering af skolepenge er ikke "
                                 "sat.\nPeriodiseringen er ikke kørt.")
                      .arg(QString::fromUtf8(s.navn)));
        // Put back so that the next round lacks only its own setting. The run checks them before
        // it draws a number, so the counter stays at 7000.
        config->*s.setting = kept;
    }
    EXPECT_EQ(serie(), 7000);

    // No price for August: the month is logged and left; the others run.
    school.exec("UPDATE TUVOFI_SKLPENGE_UGEPRIS SET FRA_DATO = '2026-09-01' WHERE ID = 3161");
    auto k = koersel();
    k->run.KoerPeriodisering();
    k->transaction.commit();
    EXPECT_TRUE(k->run.Log.contains("   Ingen ugepris for måneden"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUVOFI_PERIODISERET WHERE MAANEDNR = 8"), 0);
    // August's 2 rows are missing from the 12 of a full run.
    EXPECT_EQ(periodiseret(), 10);
}

TEST_F(PeriodiseringTest, BadWeeksAndSubscriptionsAreLoggedAndSkipped)
{
    // The extra week has no RATENR, so the run can't place it in a month; it logs the week and
    // goes on.
    school.exec("INSERT INTO EFTERSKOLE_KALENDER_UGER (ID, SKOLE_ID, SKOLEAR, FRA_DATO, TIL_DATO, "
                "KVARTAL, RATENR) VALUES (3398, 3102, 2026, '2027-06-21', '2027-06-25', 2, NULL)");
    // This subscription starts on 20 November but ends on 1 September. It is skipped without
    // stopping the others, so the total stays at 12, as in a run without it.
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, ABONNEMENTSTYPE_ID, PARTNER_ID, STARTDATO, "
                "SLUTDATO, DELETED, SKOLE_ID) VALUES (3398, 3104, 86205, 86162, '2026-11-20', "
                "'2026-09-01', 0, 3102)");
    auto k = koersel();
    k->run.KoerPeriodisering();
    EXPECT_TRUE(k->run.Log.contains(
        "   Kursusuge 3398 (21-06-2027) i kalenderen mangler periodiseringsmåned"));
    EXPECT_TRUE(k->run.Log.contains(
        "   Abonnement for kundenr 86162 starter efter sin slutdato og er sprunget over"));
    k->transaction.commit();
    EXPECT_EQ(periodiseret(), 12);
}

} // namespace

} // namespace economytest
