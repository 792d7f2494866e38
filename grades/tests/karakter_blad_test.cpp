/*
 * Checks that a grade sheet survives being written to its comma-separated text and read back, and
 * that sheets are cached by key. A sheet is a tree of class levels, subjects, disciplines and
 * cells, and a new one already holds the default subjects. SaveToString and LoadFromString must
 * mirror each other: a good text restores equal content, while a bad one throws and leaves the
 * sheet as it was. The cache hands out one sheet per key, and a thread can fill it in advance.
 */
#include "grades/karakter_blad_2002.h"

#include <gtest/gtest.h>

namespace {

using namespace UKarakter;
using UKarakter2002::TKarakterBlad2002;
using UKarakter2002::TKarakterBladCollection2002;

// The pound sign takes two bytes in UTF-8 but one, 0xA3, in Latin-1, which is what the saved text
// uses.
QByteArray latin1(const char *utf8)
{
    return QString::fromUtf8(utf8).toLatin1();
}

TEST(KarakterBlad, ANew2002SheetBeginsWithItsDefaultsInOneByteMarkers)
{
    TKarakterBlad2002 blad("K");
    // The number after each list marker is its length: 4 levels, 20 subjects in level 7, 6
    // disciplines in Danish. The 17 empty cells of the first discipline follow.
    QByteArray expected = latin1(",K,0,,$£&KARAKLIST,4,$£&KARAK,7,'',0,'',$£&FAGLIST,20,$£&FAG,"
                                 "'Dansk',0,0,$£&DISCLIST,6,$£&DISC,'Retstavning',");
    for (int i = 0; i < 17; ++i)
        expected += "'',";
    const QByteArray text = blad.SaveToString();
    EXPECT_TRUE(text.startsWith(expected)) << text.left(200).toStdString();
    EXPECT_EQ(text.count(char(0xA3)), text.count("$"));
    EXPECT_TRUE(text.endsWith(','));

    // Starts under another key, so the equal text at the end shows that loading replaces the key
    // too.
    TKarakterBlad2002 read("other");
    read.LoadFromString(text);
    EXPECT_TRUE(SammeIndhold(read, blad));
    EXPECT_EQ(read.SaveToString(), text);
}

TEST(KarakterBlad, TheDefaultSubjectsAndDisciplinesOfEachLevel)
{
    TKarakterBlad2002 blad("K");
    ASSERT_EQ(blad.Klasser().Count(), 4);
    // Returns -1 for a subject the level lacks, so an expected 0 means the subject exists without
    // disciplines.
    const auto disciplinesOf = [&](int trin, int kode) {
        const TFagListe &fag = blad.Klasser().Find(trin)->FagListe();
        for (int f = 0; f < fag.Count(); ++f) {
            if (fag.Item(f).Kode == kode)
                return fag.Item(f).Discipliner().Count();
        }
        return -1;
    };
    const struct
    {
        int trin;
        int fag;
        int discipliner;
    } cases[] = {
        {8, 780, 0}, {8, 781, 0},  {8, 782, 0},  {9, 780, 1}, {9, 781, 1},
        {9, 782, 0}, {10, 782, 1}, {10, 780, 0}, {7, 110, 6}, {7, 310, 4},
        {8, 140, 2}, {9, 170, 3},  {10, 325, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(disciplinesOf(c.trin, c.fag), c.discipliner) << c.trin << " " << c.fag;
    const TFag &fransk = blad.Klasser().Find(9)->FagListe().Item(4);
    EXPECT_EQ(fransk.Discipliner().Item(0).Kode, 14001);
    EXPECT_EQ(fransk.Discipliner().Item(1).Navn, "Mundtlig");
    EXPECT_EQ(blad.Klasser().Find(10)->FagListe().Count(), 20);
    // Find looks up by level, not by position, and returns null for a level the sheet does not
    // have.
    EXPECT_EQ(blad.Klasser().Find(6), nullptr);
}

TEST(KarakterBlad, FilledCellsAndTextsReadBackEqual)
{
    TKarakterBlad2002 blad("0101019999");
    blad.Tekst1 = "Første";
    blad.Tal = 42;
    blad.Tekst2 = "anden";
    TKarakterKlasse &ni = *blad.Klasser().Find(9);
    // The comma inside the text must not be taken for a separator when it is read back.
    ni.Tekst1 = "9.A, forår";
    ni.Tal = 3;
    TFag &dansk = ni.FagListe().Item(0);
    dansk.Nummer = 5;
    dansk.Flag = 1;
    // Cells 0 and 16 are the first and last of the 17, so both ends of the row are covered.
    dansk.Discipliner().Item(1).Celle(0).SetValue("12");
    dansk.Discipliner().Item(1).Celle(16).SetValue("-3");

    const QByteArray text = blad.SaveToString();
    TKarakterBlad2002 read("x");
    read.LoadFromString(text);
    EXPECT_TRUE(SammeIndhold(read, blad));
    EXPECT_EQ(read.Klasser().Find(9)->Tekst1, "9.A, forår");
    EXPECT_EQ(read.Klasser().Find(9)->FagListe().Item(0).Discipliner().Item(1).Celle(16).Value(),
              "-3");
    EXPECT_EQ(read.Klasser().Find(9)->FagListe().Item(0).Kode, 110);
    EXPECT_EQ(read.Klasser().Count(), 4);
}

TEST(KarakterBlad, CellsAndTheirDiscipline)
{
    // A cell outside any discipline ignores what is set, while one reached through a discipline
    // keeps it.
    TKarakterCelle blank;
    blank.SetValue("7");
    EXPECT_EQ(blank.Value(), "");
    TKarakterBlad2002 blad("K");
    TDisciplin &d = blad.Klasser().Item(0).FagListe().Item(0).Discipliner().Item(0);
    d.Celle(3).SetValue("7");
    EXPECT_EQ(d.Celle(3).Value(), "7");
    EXPECT_THROW(d.Celle(17), EKARAKTER_INDEX_OUT_OF_BOUND);
    EXPECT_THROW(d.Celle(-1), EKARAKTER_INDEX_OUT_OF_BOUND);
    // A value that begins with a quote is written as it is.
    d.Celle(4).SetValue("'x");
    EXPECT_TRUE(blad.SaveToString().contains(",'x,"));
}

TEST(KarakterBlad, ATextTheWriterDidNotMakeBuildsNoSheet)
{
    TKarakterBlad2002 good("K");
    const QString valid = QString::fromLatin1(good.SaveToString());
    // Changes the first place where the text occurs and leaves valid itself untouched for the next
    // case.
    const auto replaced = [&](const QString &from, const QString &to) {
        QString t = valid;
        return t.replace(t.indexOf(from), from.size(), to);
    };
    const struct
    {
        QString text;
        QString message;
    } cases[] = {
        {"", "Attempted to read beyond string end."},
        {",K,", "Attempted to read beyond string end."},
        {",K,0,$£&KARAKLIST,", "Marker not expected"},
        {valid.left(valid.size() - 4), "Attempted to read beyond string end."},
        {replaced("KARAKLIST,4", "KARAKLIST,3"), "Too few years."},
        {replaced("KARAKLIST,4", "KARAKLIST,x"), "'x' is not a valid integer value"},
        {replaced("KARAK,7", "KARAK,6"), "Karakter klasse not found."},
        {replaced("'Dansk'", "$£&FAG"), "Marker not expected"},
        {valid + "extra,", "Marker not expected"},
        {"a'b,", "Attempted to read beyond string end."},
    };
    for (const auto &c : cases) {
        // Both the key and a text deeper in the tree are marked, so a load that fails halfway
        // cannot go unnoticed.
        TKarakterBlad2002 blad("kept");
        blad.Klasser().Item(0).Tekst1 = "kept";
        try {
            blad.LoadFromString(c.text.toLatin1());
            // Reached when the load threw nothing, which would mean that a bad text was accepted.
            ADD_FAILURE() << c.text.left(60).toStdString();
        } catch (const EKARAKTER &e) {
            EXPECT_EQ(e.Message, c.message) << c.text.left(60).toStdString();
        }
        EXPECT_EQ(blad.Noegle, "kept");
        EXPECT_EQ(blad.Klasser().Item(0).Tekst1, "kept");
    }
}

TEST(KarakterBlad, TheCacheAndItsThread)
{
    TKarakterBladCollection2002 cache;
    TKarakterBlad &a = cache.GetBlad("A");
    EXPECT_EQ(&cache.GetBlad("A"), &a);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_NE(dynamic_cast<TKarakterBlad2002 *>(cache.GetItem(0)), nullptr);
    EXPECT_EQ(cache.GetItem(1), nullptr);
    EXPECT_EQ(cache.GetItem(-1), nullptr);
    {
        // A is already cached, so the three keys raise the count from 1 to 3, and C ends up at
        // index 2.
        TPreCreateKarakterBladCollection thread({"B", "C", "A"}, &cache);
        thread.start();
        // The cache is read only after the thread has finished, so the two do not use it at the
        // same time.
        thread.wait();
        EXPECT_TRUE(thread.Done);
    }
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.GetItem(2)->Noegle, "C");
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);

    // The program's objects: the idle thread runs once, with nothing to do, when released.
    UKarakter2002::TKarakterBladProgram program;
    EXPECT_FALSE(program.Traad->isRunning());
    EXPECT_EQ(program.TomCelle->Value(), "");
}

} // namespace
