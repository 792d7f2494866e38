/*
 * Checks the election rules on plain values, without a database or a window: message texts, vote
 * limits, cpr input, address display, candidate pictures and the choice of classes. Several of the
 * functions share one convention, an empty string for "nothing to object to" and otherwise the
 * Danish text for the user. The picture functions work on real files in a temporary folder, and
 * reading one returns the bytes or nothing, with the reason in an output argument.
 */
#include "enrolment/election/candidate_picture.h"
#include "enrolment/election/election_rules.h"
#include "enrolment/election/election_wizard.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace election;

namespace {

// Only 1 takes the singular; 0 and 11 are there because they must not.
TEST(ElectionRules, TheChartHintCountsVotesInDanish)
{
    const struct
    {
        int stemmer;
        QString expected;
    } cases[] = {
        {0, "Sofie Nielsen har fået 0 stemmer"},
        {1, "Sofie Nielsen har fået 1 stemme"},
        {2, "Sofie Nielsen har fået 2 stemmer"},
        {11, "Sofie Nielsen har fået 11 stemmer"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiagramHint("Sofie Nielsen", c.stemmer), c.expected) << c.stemmer;
}

// Both limits are inclusive, so 1 and 10 pass. The number of candidates matters only when all
// votes must be used: 3 votes for 2 candidates is refused with alle set and accepted without it,
// and 2 for 2 is accepted either way.
TEST(ElectionRules, TheVoteCountLimitsAndTheAllVotesRule)
{
    const QString flere = "Du har valgt at alle stemmer skal bruges, derfor kan Antal stemmer ikke "
                          "være større end antal kandidater";
    const QString udenfor = "Antal stemmer skal være mellem 1 og 10";
    const struct
    {
        bool alle;
        int antal, kandidater;
        QString expected;
    } cases[] = {
        {true, 3, 2, flere},    {true, 2, 2, ""},         {false, 3, 2, ""},  {true, 1, 0, flere},
        {false, 0, 5, udenfor}, {false, 11, 12, udenfor}, {false, 10, 0, ""}, {true, 10, 10, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GemAfvisning(c.alle, c.antal, c.kandidater), c.expected)
            << c.alle << " " << c.antal << " " << c.kandidater;
}

// Typed numbers are reduced to ten digits, without the dash and outer blanks. Nine or eleven
// digits give an empty string, which callers can test for.
TEST(ElectionRules, TheTypedCprNumberAndTheMessagesOfAnAddition)
{
    EXPECT_EQ(CprAfIndtastning("090970-4049"), "0909704049");
    EXPECT_EQ(CprAfIndtastning(" 0909704049 "), "0909704049");
    EXPECT_EQ(CprAfIndtastning("090970-404"), "");
    EXPECT_EQ(CprAfIndtastning("09097040491"), "");

    const struct
    {
        TilfoejUdfald udfald;
        Liste liste;
        // The text for the user and the text for the log are separate: a successful addition has
        // nothing to show but is still logged. An unknown number gives the same log text for both
        // lists.
        QString besked, log;
    } cases[] = {
        {TilfoejUdfald::Ukendt, Liste::Stemmeberettigede,
         "Den indtastede forældre kendes ikke af systemet!",
         "Cprnr ikke fundet til stemmeberettiget"},
        {TilfoejUdfald::Ukendt, Liste::Kandidater,
         "Den indtastede forældre kendes ikke af systemet!",
         "Cprnr ikke fundet til stemmeberettiget"},
        {TilfoejUdfald::AlleredePaaListen, Liste::Stemmeberettigede,
         "Den indtastede forældre findes allerede på listen!",
         "Det indtastede Cprnr findes allerede på stemmeberettigetlisten"},
        {TilfoejUdfald::AlleredePaaListen, Liste::Kandidater,
         "Den indtastede forældre findes allerede på listen!",
         "Den indtastede Cprnr findes allerede på kandidatlisten"},
        {TilfoejUdfald::Tilfoejet, Liste::Stemmeberettigede, "",
         "Tilføj cprnr til stemmeberettiget"},
        {TilfoejUdfald::Tilfoejet, Liste::Kandidater, "", "Cprnr tilføjet til kandidatliste"},
    };
    for (const auto &c : cases) {
        const TilfoejBeskeder b = BeskederAf(c.udfald, c.liste);
        EXPECT_EQ(b.Besked, c.besked) << c.log.toStdString();
        EXPECT_EQ(b.Log, c.log);
    }
}

TEST(ElectionRules, NamesTownsAndProtectedAddresses)
{
    EXPECT_EQ(NavnAf("Sofie", "Nielsen"), "Sofie Nielsen");
    // A missing part leaves no stray space behind.
    EXPECT_EQ(NavnAf("Sofie", ""), "Sofie");
    EXPECT_EQ(PostnrByAf("8830", "Fjordby"), "8830 Fjordby");
    EXPECT_EQ(PostnrByAf("9999", ""), "9999");
    const QDate beskyttet(2025, 1, 1);
    const struct
    {
        QDate start;
        // An invalid start date means no protection. With protection the address needs both the
        // person's consent to lists (lister) and a use that is a list (paaListe); either one alone
        // is not enough.
        bool lister, paaListe, expected;
    } cases[] = {
        {QDate(), false, false, true},
        {beskyttet, true, true, true},
        {beskyttet, true, false, false},
        {beskyttet, false, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdresseMaaVises(c.start, c.lister, c.paaListe), c.expected)
            << c.start.isValid() << c.lister << c.paaListe;
}

// Makes a JPEG in memory, so the tests need no picture files. JPEG is lossy, so callers can
// compare the size of the picture but not its exact pixels.
QByteArray jpeg(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

TEST(CandidatePicture, OnlyJpegsThatDecodeAreTakenAndWrittenOnce)
{
    tests::TempDir dir;
    const QByteArray good = jpeg(20, 30);
    QByteArray png;
    {
        // The inner scope ends the buffer before the bytes in png are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Each refusal has its own cause: another format, a bare start of a JPEG, a file cut to a
        // third, no bytes, and a good picture padded past MaxBilledeBytes.
        bool taken;
    } cases[] = {
        {"jpeg", good, true},
        {"png", png, false},
        {"four bytes", good.left(4), false},
        {"cut", good.left(good.size() / 3), false},
        {"empty", QByteArray(), false},
        {"huge", good + QByteArray(MaxBilledeBytes, '\0'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file(QString::fromLatin1(c.name) + ".jpg");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closing flushes the bytes to disk, so that the reader below sees the whole file.
        out.close();
        // New for each case, so an accepted file cannot inherit the text of the one before.
        QString error;
        const std::optional<QByteArray> read = LaesKandidatBilledeFil(file, error);
        EXPECT_EQ(read.has_value(), c.taken);
        EXPECT_EQ(error, c.taken ? QString() : QString("Billedet kan ikke læses"));
        // The decoder is also asked directly, except for the empty and the oversized case.
        if (!c.bytes.isEmpty() && c.bytes.size() < MaxBilledeBytes)
            EXPECT_EQ(DecodeKandidatBillede(c.bytes).has_value(), c.taken);
    }
    QString error;
    EXPECT_FALSE(LaesKandidatBilledeFil(dir.file("missing.jpg"), error));

    const QString target = dir.file("KandidatBillede_1.jpeg");
    EXPECT_TRUE(GemKandidatBilledeSomJpeg(good, target));
    EXPECT_EQ(QImage(target).size(), QSize(20, 30));
    // A file already there is never written over, nor is one made of bytes that do not decode.
    EXPECT_FALSE(GemKandidatBilledeSomJpeg(good, target));
    EXPECT_FALSE(GemKandidatBilledeSomJpeg(png, dir.file("KandidatBillede_2.jpeg")));
    // The refusal leaves no empty file behind either.
    EXPECT_FALSE(QFile::exists(dir.file("KandidatBillede_2.jpeg")));
}

// The last argument tells whether the classes belong to the user's own school (true) or to another
// one. That mark is stored with each chosen class, and AfArt and FjernAlle go by it.
TEST(ValgteKlasser, MovingClassesSkipsTheChosenAndTheUnlisted)
{
    using Klasse = TSkoleBestValgService::Klasse;
    const QList<Klasse> egne{{101, "0.A", 2026, "280101", "Fjordby Skole"},
                             {102, "3.A", 2026, "280101", "Fjordby Skole"}};
    const QList<Klasse> andre{{301, "5.C", 2026, "290201", "Søby Skole"}};
    TValgteKlasser valgte;
    EXPECT_EQ(valgte.Tilfoej({}, egne, true), "Du skal markere en eller flere klasser!");
    EXPECT_EQ(valgte.FjernAlle(true), "Der var ikke nogen klasser at fjerne!");
    // 999 is not in the offered list and is dropped without a message, so only 101 is chosen.
    EXPECT_EQ(valgte.Tilfoej({101, 999}, egne, true), "");
    EXPECT_EQ(valgte.Tilfoej({101}, egne, true), ""); // already chosen: skipped
    EXPECT_EQ(valgte.Alle().size(), 1);
    EXPECT_EQ(valgte.IkkeValgte(egne).size(), 1);
    EXPECT_EQ(valgte.TilfoejAlle(egne, true), "");
    // A second call finds each class already chosen, which is reported instead of passing
    // silently.
    EXPECT_EQ(valgte.TilfoejAlle(egne, true), "Der var ikke nogen klasser at flytte!");
    EXPECT_EQ(valgte.TilfoejAlle(andre, false), "");
    EXPECT_EQ(valgte.AfArt(true).size(), 2);
    EXPECT_EQ(valgte.AfArt(false).size(), 1);
    EXPECT_EQ(valgte.Fjern({}), "Du skal markere en eller flere klasser!");
    EXPECT_EQ(valgte.Fjern({102}), "");
    // Removes only the classes of other schools. Of 101, 102 and 301, 102 went in the line above
    // and 301 goes here, so 101 is left.
    EXPECT_EQ(valgte.FjernAlle(false), "");
    ASSERT_EQ(valgte.Alle().size(), 1);
    EXPECT_EQ(valgte.Alle()[0].Klasse.Id, 101);
}

} // namespace
