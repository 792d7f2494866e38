/*
 * Checks the small rules behind the grade printouts by passing in literal values and comparing
 * what comes back. They settle the order in which class and subject pairs print, the text of
 * headings and cells, the reading of ids, the choice of certificate lines and the progress
 * percentage. Most tests walk a table of cases, so a new edge case is usually one more row.
 */
#include "grades/gl_karakter_rules.h"
#include "printing/library/skole_udskrift.h"

#include <gtest/gtest.h>

namespace {

using Blokke = QList<QPair<int, int>>;

TEST(GLKarakterRules, BlockOrders)
{
    const struct
    {
        int klasser, fag;
        // Each pair is (class index, subject index). In the first list the subject changes
        // fastest, in the second the class does. No classes or no subjects gives an empty list.
        Blokke inerisaavik, indberetning;
    } cases[] = {
        {2,
         3,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {1, 1, {{0, 0}}, {{0, 0}}},
        {3, 1, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        {0, 2, {}, {}},
        {2, 0, {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GLInerisaavikBlokke(c.klasser, c.fag), c.inerisaavik)
            << c.klasser << "x" << c.fag;
        EXPECT_EQ(GLIndberetningBlokke(c.klasser, c.fag), c.indberetning)
            << c.klasser << "x" << c.fag;
    }
}

TEST(GLKarakterRules, TheReportSaysWhetherAnotherPairFollows)
{
    TGLInerisaavikPosition p;
    QList<bool> more;
    // Two classes with two subjects make four pairs. The fourth call answers false, yet the
    // indexes stay on the last pair, (1, 1).
    for (int i = 0; i < 4; ++i)
        more << p.Naeste(2, 2);
    EXPECT_EQ(more, (QList<bool>{true, true, true, false}));
    EXPECT_EQ(p.KlasseIndex, 1);
    EXPECT_EQ(p.FagIndex, 1);
}

TEST(GLKarakterRules, HeadingsAndProtocolCells)
{
    const struct
    {
        QVariant value;
        QString heading, cell;
    } cases[] = {
        {QVariant(QString("")), " ", ""},
        {QVariant(), "", "--"},
        {QVariant(QString("Skriftlig")), "Skriftlig", "Skriftlig"},
        {QVariant(QString("7")), "7", "7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GLKolonneOverskrift(c.value), c.heading) << c.value.toString().toStdString();
        EXPECT_EQ(GLProtokolCelle(c.value), c.cell) << c.value.toString().toStdString();
    }
}

TEST(GLKarakterRules, IdsThatAreNoNumbersAreZero)
{
    // Blanks around a number are dropped. 2147483648 is one above the largest 32-bit int and
    // becomes 0 too. Bad ids keep their place in the list.
    EXPECT_EQ(GLIdListe({"12", " 7 ", "x", "1 OR 1=1", "", "2147483648"}),
              (QList<int>{12, 7, 0, 0, 0, 0}));
}

TEST(GLKarakterRules, CertificateLines)
{
    const QVariant null;
    const auto t = [](const char *s) { return QVariant(QString::fromUtf8(s)); };
    const QList<TGLAfgangsbevisLinje> linjer = {
        {"GRL", t("Skriver godt."), t("10"), t("11")}, // testimonial and grades: both lists
        {"PRO", t("Fangerkultur."), null, t("10")},    // the project: only a grade line
        {"DAN", t("Taler godt."), null, null},         // testimonial only
        {"MAT", null, t("7"), null},                   // grade only
        {"IDR", null, null, null},                     // nothing: no line
        {"PRO", t("Andet projekt."), null, null},      // a later project is no testimonial either
        {"ENG", t(""), null, null},                    // an empty testimonial is still given
    };
    const TGLAfgangsbevisPlan plan = GLAfgangsbevisPlan(linjer);
    // The numbers are indexes into linjer.
    EXPECT_EQ(plan.VidnesbyrdLinjer, (QList<int>{0, 2, 6}));
    EXPECT_EQ(plan.KarakterLinjer, (QList<int>{0, 1, 3}));
    EXPECT_EQ(plan.Projektopgave, "Fangerkultur.");

    EXPECT_EQ(GLAfgangsbevisPlan({{"GRL", t("Godt."), null, null}}).Projektopgave, "");
}

TEST(GLKarakterRules, ProgressPercentages)
{
    const struct
    {
        // Halves round up: 1 of 8 is 12.5 and gives 13. A count of 0 gives 0.
        int position, count, percent;
    } cases[] = {{1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 13}, {0, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(printing::ProgressPercent(c.position, c.count), c.percent)
            << c.position << "/" << c.count;
}

} // namespace
