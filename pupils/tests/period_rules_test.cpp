/*
 * Checks the rules for dated periods and for the hours and fields that go with them, mostly as
 * tables of inputs and expected results. School years run from 1 August to 31 July and are named
 * by the year they start in. A null date stands for an open or missing one, and its meaning
 * differs per rule: as a limit it does not restrict, as a start it makes a period cover nothing.
 */
#include "pupils/period_rules.h"

#include <gtest/gtest.h>

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

} // namespace

// The start date picks the school year: 15 March 2024 lies before August, so the limits are 1
// August 2023 and 31 July 2024. The two days around the turn of the year pin the boundary. Without
// medSeneste there is neither a latest end nor a suggestion, and a null start gives no limits.
TEST(SlutDatoGraenser, FollowTheStartDatesSchoolYear)
{
    const struct
    {
        QDate fra;
        bool medSeneste;
        QDate tidligst, senest, forslag;
    } cases[] = {
        {d(2024, 3, 15), true, d(2023, 8, 1), d(2024, 7, 31), d(2024, 7, 31)},
        {d(2024, 3, 15), false, d(2023, 8, 1), {}, {}},
        {d(2024, 8, 1), true, d(2024, 8, 1), d(2025, 7, 31), d(2025, 7, 31)},
        {d(2024, 7, 31), true, d(2023, 8, 1), d(2024, 7, 31), d(2024, 7, 31)},
        {{}, true, {}, {}, {}},
    };
    for (const auto &c : cases) {
        const TSlutDatoGraenser g = SlutDatoGraenser(c.fra, c.medSeneste);
        EXPECT_EQ(g.Tidligst, c.tidligst) << c.fra.toString().toStdString();
        EXPECT_EQ(g.Senest, c.senest) << c.fra.toString().toStdString();
        EXPECT_EQ(g.Forslag, c.forslag) << c.fra.toString().toStdString();
    }
}

// A null limit does not clamp, so 2030 passes when just the earliest date is set, while 2020 is
// still raised to 1 August 2023. A null end stays null instead of becoming a limit.
TEST(KlemSlutDato, AnEndBeyondALimitBecomesTheLimit)
{
    const TSlutDatoGraenser aar{d(2023, 8, 1), d(2024, 7, 31), {}};
    const TSlutDatoGraenser kunTidligst{d(2023, 8, 1), {}, {}};
    const struct
    {
        QDate til;
        TSlutDatoGraenser graenser;
        QDate expected;
    } cases[] = {
        {d(2024, 9, 1), aar, d(2024, 7, 31)},        {d(2023, 7, 1), aar, d(2023, 8, 1)},
        {d(2024, 1, 10), aar, d(2024, 1, 10)},       {d(2030, 1, 1), kunTidligst, d(2030, 1, 1)},
        {d(2020, 1, 1), kunTidligst, d(2023, 8, 1)}, {{}, aar, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KlemSlutDato(c.til, c.graenser), c.expected) << c.til.toString().toStdString();
}

// Failing checks do not stop the later ones; their texts are joined with \r\n in a fixed order,
// which the expected strings depend on.
TEST(ValidatePeriode, JoinsTheTextsOfEveryFailingCheck)
{
    const QString tilDatoMangler =
        QStringLiteral("Til dato skal enten vælges eller markeres som Ikke afsluttet");
    TPeriodeInput historik;
    historik.FraDato = d(2023, 8, 1);
    historik.TilDato = d(2024, 7, 31);
    historik.CheckSkoleAar = true;
    historik.SkoleAar = 2023;

    // The variants copy the valid period and change little, so that each failure can be traced to
    // one check. This start is one day before school year 2023.
    TPeriodeInput forTidligt = historik;
    forTidligt.FraDato = d(2023, 7, 31);
    TPeriodeInput slutUdenfor = historik;
    slutUdenfor.TilDato = d(2024, 8, 1);
    // Keeps the end of 1 August 2024 that fails above. Marked as not ended, the period passes, so
    // the end date is ignored then.
    TPeriodeInput aabenUdenfor = slutUdenfor;
    aabenUdenfor.IkkeAfsluttet = true;
    TPeriodeInput omvendt = historik;
    // With the year check off, the order of the dates is what remains to fail.
    omvendt.CheckSkoleAar = false;
    omvendt.FraDato = d(2024, 5, 1);
    omvendt.TilDato = d(2024, 4, 1);

    TPeriodeInput betaling;
    betaling.Art = TPeriodeArt::Betalingskommune;
    TPeriodeInput betalingOk = betaling;
    betalingOk.KommuneId = 801;
    betalingOk.FraDato = d(2020, 1, 1);
    // Ten years are accepted: this kind of period is not held to one school year.
    betalingOk.TilDato = d(2030, 1, 1);

    TPeriodeInput tiltag;
    tiltag.Art = TPeriodeArt::Tiltag;
    tiltag.AktueltSkoleAar = 2026;
    // Lies in school year 2023 while the current one is 2026, and no type is set, so two texts are
    // expected. tiltagOk starts on the first day of 2026's year.
    tiltag.FraDato = d(2024, 3, 15);
    tiltag.IkkeAfsluttet = true;
    TPeriodeInput tiltagOk = tiltag;
    tiltagOk.TiltagTypeId = 3;
    tiltagOk.FraDato = d(2026, 8, 1);

    const struct
    {
        const char *name;
        TPeriodeInput input;
        QString expected;
    } cases[] = {
        {"history inside its year", historik, ""},
        {"start before the year", forTidligt,
         "Ugyldig start dato. Datoen skal ligge i skoleåret 2023"},
        {"end after the year", slutUdenfor,
         "Ugyldig slut dato. Datoen skal ligge i skoleåret 2023"},
        {"open end is not checked", aabenUdenfor, ""},
        {"end before start", omvendt, "Slut dato må ikke være før start dato"},
        {"paying municipality without anything", betaling,
         "Der skal vælges en kommune\r\nDer skal vælges en fra dato\r\n" + tilDatoMangler},
        {"paying municipality over many years", betalingOk, ""},
        {"measure of another year without type", tiltag,
         "Der skal vælges en Tiltagstype\r\nStart dato for Tiltag skal være indenfor den aktuel "
         "skoleår"},
        {"measure of this year", tiltagOk, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidatePeriode(c.input), c.expected) << c.name;
}

// One to four digits, then optionally a comma and one or two decimals. A point is refused, and so
// is a comma without a digit before it. TimerVaerdi is asked for valid texts alone.
TEST(Timer, FourDigitsAndTwoDecimalsWithAComma)
{
    const struct
    {
        QString text;
        bool valid;
        double value;
    } cases[] = {
        {"1234,5", true, 1234.5}, {"0", true, 0},       {"12,25", true, 12.25},
        {"12345", false, 0},      {"12,345", false, 0}, {"12.5", false, 0},
        {"", false, 0},           {"1a", false, 0},     {",5", false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimerGyldige(c.text), c.valid) << c.text.toStdString();
        if (c.valid) {
            EXPECT_DOUBLE_EQ(TimerVaerdi(c.text), c.value) << c.text.toStdString();
        }
    }
    EXPECT_EQ(TimerFejl("12345"), "12345-er ikke en gyldig timer tal.\r\nDen korrekte format er "
                                  "X,XX - med op til 4 tal foran kommaet.");
    EXPECT_EQ(TimerTekst(40.5), "40,50");
    // Zero hours are shown as an empty text, not as "0,00".
    EXPECT_EQ(TimerTekst(0), "");
}

// For an own measure, type 3 opens the referral, hours and PPR fields, and the basic fields are
// open whatever the type. For a class measure of type 3, a field opens when the class has no value
// for it: with klasseHenvId 0 and 120 hours, the referral is open and the hours are closed.
TEST(TiltagFelter, TypeThreeAndOwnMeasuresOpenTheFields)
{
    const struct
    {
        int type;
        bool isTiltag;
        int klasseHenvId;
        double timerHold;
        bool henvisning, timer, ppr, stamfelter;
    } cases[] = {
        {3, true, 0, 0, true, true, true, true},
        {1, true, 0, 0, false, false, false, true},
        {0, true, 0, 0, false, false, false, true},
        {3, false, 12, 120, false, false, false, false},
        {3, false, 0, 120, true, false, false, false},
        {3, false, 12, 0, false, true, false, false},
    };
    for (const auto &c : cases) {
        const TTiltagFelter f = TiltagFelter(c.type, c.isTiltag, c.klasseHenvId, c.timerHold);
        const std::string name = std::to_string(c.type) + (c.isTiltag ? " own" : " class");
        EXPECT_EQ(f.Henvisning, c.henvisning) << name;
        EXPECT_EQ(f.Timer, c.timer) << name;
        EXPECT_EQ(f.HenvistAfPPR, c.ppr) << name;
        EXPECT_EQ(f.Stamfelter, c.stamfelter) << name;
    }
}

// The search for "At" is case-sensitive and starts at the exception name: the "at" in "Notatet"
// and the "AT" in "NOTAT" do not cut the text, nor does an "At" standing earlier. The line break
// before the cut is kept. A text without such a name comes back whole.
TEST(TiltagFejlTekst, CutsFromTheExceptionToBeforeTheFirstAtAfterIt)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {"exception 3\nEXCEPT_TILTAG_NOTAT_REF_INTEG\nNotatet hører til et tiltag\nAt trigger "
         "'TILTAG_NOTAT_BD' line: 6",
         "EXCEPT_TILTAG_NOTAT_REF_INTEG\nNotatet hører til et tiltag\n"},
        {"At first EXCEPT_TILTAG_NOTAT_REF_INTEG without a place", "EXCEPT_TILTAG_NOTAT_REF_INTEG "
                                                                   "without a place"},
        {"violation of FOREIGN KEY constraint \"FK_TILTAG_TYPE\"",
         "violation of FOREIGN KEY constraint \"FK_TILTAG_TYPE\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TiltagFejlTekst(c.text), c.expected) << c.text.toStdString();
}

// Both ends are inclusive, so a period of a single day covers that day. An empty end is open, but
// an empty start covers nothing.
TEST(PeriodeDaekkerDato, StartOnOrBeforeAndEndEmptyOrOnOrAfter)
{
    const QDate dato = d(2026, 12, 1);
    const struct
    {
        QDate fra, til;
        bool expected;
    } cases[] = {
        {d(2026, 12, 1), d(2026, 12, 1), true},
        {d(2026, 8, 1), {}, true},
        {d(2026, 12, 2), {}, false},
        {d(2025, 8, 1), d(2026, 11, 30), false},
        {{}, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PeriodeDaekkerDato(c.fra, c.til, dato), c.expected)
            << c.fra.toString().toStdString();
}
