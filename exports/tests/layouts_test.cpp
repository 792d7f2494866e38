/*
 * Checks the line layouts of the library exports, the helpers that build them, the catalogue of
 * formats and the in-memory selection they read from. Most layout tests take one standard pupil,
 * change the few columns a case is about and compare the whole line with a written-out result. The
 * shared concern is that one pupil stays one line with its fields in place: separators, line
 * breaks, overlong values and missing values must not shift what follows. The tests need neither
 * database nor window.
 */
#include "exports/codepage.h"
#include "exports/export_formats.h"
#include "exports/export_selection.h"
#include "exports/export_util.h"
#include "exports/library_exports.h"
#include "exports/tests/export_files.h"

#include "core/memtable/memtable.h"
#include "core/printdata/mem_data.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// One pupil as the catalogue's selection holds it; Changes replaces or adds columns.
ExportSelection pupil(const QList<QPair<QString, QVariant>> &Changes = {})
{
    // The semicolon in ADRESSE1 and the Danish letters bring the separator and encoding rules into
    // play even in the unchanged row. Changing a value here changes the expected lines of most
    // tests below.
    QList<QPair<QString, QVariant>> columns = {{"CPRNR", "120318-4006"},
                                               {"KLASSEBETEGNELSE", "3.b"},
                                               {"BETEGNELSE", "3.b"},
                                               {"KLASSETRIN", 3},
                                               {"KLASSESPOR", "b"},
                                               {"EFTERNAVN", "Ålund"},
                                               {"FORNAVN", "Søren"},
                                               {"CONVN", QVariant()},
                                               {"ADRESSE1", "Vej 1; st."},
                                               {"ADRESSE2", "Baghuset"},
                                               {"POSTNR", 8210},
                                               {"BYNAVN", "Aarhus V"},
                                               {"TLF_HJEM", "86 10 20 30"},
                                               {"TLFNR", "86 10 20 30"},
                                               {"EMAIL", "s@example.dk"},
                                               {"SKOLEKODE", "751001"},
                                               {"SKOLENAVN", "Skovbakkeskolen"},
                                               {"AFGANGSDATO", QDate(2027, 6, 30)},
                                               {"FOEDSELSDATO", QDate(2018, 3, 12)},
                                               {"PERSONKOMKOD", 751},
                                               {"NVNADRBESKHAENSTART", QVariant()}};
    return exporttests::rowWith(columns, Changes);
}

// Turns a line into the bytes of the file, so that the test can compare them byte by byte.
QByteArray bytes(const QString &Line)
{
    return EncodeWindows1252(Line);
}

} // namespace

// A tag is an ampersand and three digits with the value joined on directly: "&20786 10 20 30" is
// &207 and the phone number. A missing or protected value loses its tag as well. Address
// protection removes &203, &205 and both &206, the second address line and the town; phone
// protection removes just &207.
TEST(Integra1Line, TagsByProtectionAndMissingValues)
{
    // 8F and 9B are Å and ø in DOS code page 850; Windows-1252 has C5 and F8. Integra1Line must
    // therefore return characters that become the DOS bytes when encoded as Windows-1252. A hex
    // escape runs on through any hex digits after it, so a name with a letter from a to f right
    // after the escape would need a split literal.
    const QByteArray head = "&000120318-4006&1013.b&201\x8Flund,S\x9Bren";
    const QByteArray address = "&203Vej 1; st.&206Baghuset&2058210&206Aarhus V";
    const QByteArray tail = "&208751&&M01s@example.dk";
    // The name tag holds 40 characters in all: 38 of surname and the comma leave room for one
    // letter of the first name. The second address line is cut to 12. Each character of a line
    // break becomes one space, so "\r\n" gives two.
    const struct
    {
        const char *name;
        QList<QPair<QString, QVariant>> changes;
        TAddressProtection protection;
        QByteArray expected;
    } cases[] = {
        {"open", {}, {}, head + address + "&20786 10 20 30" + tail},
        {"address protected",
         {},
         {true, QDate(2025, 1, 1), false},
         head + "&20786 10 20 30" + tail},
        {"phone protected", {}, {false, {}, true}, head + address + tail},
        {"no second line, no e-mail",
         {{"ADRESSE2", QVariant()}, {"EMAIL", QVariant()}},
         {},
         head + "&203Vej 1; st.&2058210&206Aarhus V&20786 10 20 30&208751"},
        {"cut to the tag widths",
         {{"EFTERNAVN", QString(38, 'e')}, {"ADRESSE2", "Lang anden linie"}},
         {},
         "&000120318-4006&1013.b&201" + QByteArray(38, 'e') + ",S" +
             "&203Vej 1; st.&206Lang anden l&2058210&206Aarhus V&20786 10 20 30" + tail},
        {"line breaks",
         {{"BYNAVN", "Aarhus\r\nV"}},
         {},
         head + "&203Vej 1; st.&206Baghuset&2058210&206Aarhus  V&20786 10 20 30" + tail},
    };
    for (const auto &c : cases) {
        const ExportSelection s = pupil(c.changes);
        EXPECT_EQ(bytes(Integra1Line(s.at(0), c.protection)), c.expected) << c.name;
    }
}

// Version 2 joins the address lines with a comma and includes the town; 5 and 8 give the second
// line a field of its own and leave the town out; 8 adds the school name before the e-mail. A
// semicolon inside a value becomes a space, so "Vej 1; st." gets two spaces. In version 5 the cuts
// are 40 for the surname, 34 for the second address line and 4 for the postal code.
TEST(IntegraLines, FieldsOfVersions2And5And8)
{
    const struct
    {
        const char *name;
        QList<QPair<QString, QVariant>> changes;
        int version;
        QString expected;
    } cases[] = {
        {"2",
         {},
         2,
         "120318-4006;3.b;Ålund;Søren;;Vej 1  st.,Baghuset;Aarhus V;8210;86 10 20 "
         "30;2027-06-30;s@example.dk;"},
        {"2 without a second line or leaving date",
         {{"ADRESSE2", ""}, {"AFGANGSDATO", QVariant()}},
         2,
         "120318-4006;3.b;Ålund;Søren;;Vej 1  st.;Aarhus V;8210;86 10 20 30;;s@example.dk;"},
        {"5",
         {},
         5,
         "120318-4006;03b;Ålund;Søren;;Vej 1  st.;Baghuset;8210;86 10 20 "
         "30;2027-06-30;s@example.dk;"},
        {"8",
         {},
         8,
         "120318-4006;03b;Ålund;Søren;;Vej 1  st.;Baghuset;8210;86 10 20 "
         "30;2027-06-30;Skovbakkeskolen;s@example.dk;"},
        {"5 trims and cuts",
         {{"CPRNR", " 120318-4006 "},
          {"EFTERNAVN", QString(45, 'x')},
          {"ADRESSE2", QString(40, 'y')},
          {"POSTNR", 82100}},
         5,
         "120318-4006;03b;" + QString(40, 'x') + ";Søren;;Vej 1  st.;" + QString(34, 'y') +
             ";8210;86 10 20 30;2027-06-30;s@example.dk;"},
        {"5 with a line break in the e-mail",
         {{"EMAIL", "a@b.dk\n"}},
         5,
         "120318-4006;03b;Ålund;Søren;;Vej 1  st.;Baghuset;8210;86 10 20 30;2027-06-30;a@b.dk;"},
    };
    for (const auto &c : cases) {
        const ExportSelection s = pupil(c.changes);
        // Version 8 is made by the version 5 function with its flag set.
        const QString line =
            c.version == 2 ? Integra2Line(s.at(0)) : Integra5Line(s.at(0), c.version == 8);
        EXPECT_EQ(line, c.expected) << c.name;
        // Every field ends with a semicolon, the last one too, so the count equals the number of
        // fields. It stays the same when values are missing or contain the separator.
        EXPECT_EQ(line.count(';'), c.version == 8 ? 12 : 11) << c.name;
    }
}

// The grade is padded to two digits and the track follows: 3 and b give 03b. Grade 0 is a real
// grade and gives 00, while a null grade gives the track alone. The whole is cut to ten
// characters, so two digits leave room for eight of the track.
TEST(IntegraLines, TheClassHasATwoDigitGrade)
{
    const struct
    {
        QVariant trin;
        QString spor, expected;
    } cases[] = {{0, "A", "00A"},  {3, "b", "03b"},        {9, "c", "09c"},
                 {10, "a", "10a"}, {QVariant(), "x", "x"}, {3, "abcdefghijk", "03abcdefgh"}};
    for (const auto &c : cases) {
        const ExportSelection s = pupil({{"KLASSETRIN", c.trin}, {"KLASSESPOR", c.spor}});
        EXPECT_EQ(Integra5Line(s.at(0), false).section(';', 1, 1), c.expected)
            << c.spor.toStdString();
    }
}

TEST(DDElibraRecord, PositionsAndProtectionByTheWorkDate)
{
    const QDate workDate(2026, 12, 1);
    const ExportSelection open = pupil({{"CONVN", "c/o Mor"}});
    const QString r = DDElibraRecord(open.at(0), workDate);
    ASSERT_EQ(r.size(), 225);
    // Positions count from 1 and the fields follow each other without a gap: 1 + 10 = 11, 11 + 34
    // = 45, and so on to 218 + 8 - 1 = 225, the record's length. Changing one width moves every
    // field after it.
    const struct
    {
        int position, width;
        QString content;
    } fields[] = {{1, 10, "1203184006"},  {11, 34, "Søren Ålund"}, {45, 34, "c/o Mor"},
                  {79, 36, "Vej 1; st."}, {115, 34, "Baghuset"},   {149, 25, "8210 Aarhus V"},
                  {174, 10, ""},          {184, 1, "0"},           {185, 3, "751"},
                  {188, 2, ""},           {190, 6, "751001"},      {196, 20, "3.b"},
                  {216, 2, ""},           {218, 8, "20180312"}};
    // mid() counts from 0, hence position - 1. The expected content is cut and padded to the full
    // width, so stray text in the rest of a field is caught too.
    for (const auto &f : fields)
        EXPECT_EQ(r.mid(f.position - 1, f.width), f.content.left(f.width).leftJustified(f.width))
            << f.position;

    // Protection applies from its start date, that day included. It is judged by the work date
    // passed in, not by today's date, so a start in 2027 does not yet count on 2026-12-01.
    const struct
    {
        QVariant start;
        bool blanked;
    } protections[] = {{QVariant(), false},
                       {QDate(2025, 1, 1), true},
                       {workDate, true},
                       {QDate(2027, 1, 1), false}};
    for (const auto &p : protections) {
        const ExportSelection s = pupil({{"CONVN", "c/o Mor"}, {"NVNADRBESKHAENSTART", p.start}});
        const QString record = DDElibraRecord(s.at(0), workDate);
        EXPECT_EQ(record.size(), 225);
        // Offset 44 and length 129 cover the four fields at 45, 79, 115 and 149 (34 + 36 + 34 +
        // 25), from the c/o name to the postal code and town. The pupil's own name lies before
        // them and is not part of the check.
        EXPECT_EQ(record.mid(44, 129).trimmed().isEmpty(), p.blanked)
            << p.start.toString().toStdString();
        EXPECT_EQ(record.mid(183, 1), "0");
    }

    // Values longer than their fields, or with line breaks, keep the record's length.
    const ExportSelection longer =
        pupil({{"FORNAVN", QString(60, 'f')}, {"KLASSEBETEGNELSE", "a\r\nb"}});
    // The 60 letters fill the 34 places of the name field, so the surname is pushed out entirely.
    // The line break becomes two spaces, one for each character, which leaves the record's length
    // alone.
    const QString cut = DDElibraRecord(longer.at(0), workDate);
    EXPECT_EQ(cut.size(), 225);
    EXPECT_EQ(cut.mid(10, 34), QString(34, 'f'));
    EXPECT_EQ(cut.mid(195, 20).trimmed(), "a  b");
}

// Nine fields, each ended by a tab. The semicolon may stay because it separates nothing here,
// while a tab inside a value becomes a space. A null postal code leaves two tabs in a row, so the
// town keeps its place.
TEST(AlephLine, TabSeparatedWithATrailingTab)
{
    EXPECT_EQ(AlephLine(pupil().at(0)),
              "120318-4006\tÅlund\tSøren\tVej 1; st.\t8210\tAarhus V\t86 10 20 30\t3.b\t751001\t");
    EXPECT_EQ(AlephLine(pupil({{"ADRESSE1", "Vej\t1"}, {"POSTNR", QVariant()}}).at(0)),
              "120318-4006\tÅlund\tSøren\tVej 1\t\tAarhus V\t86 10 20 30\t3.b\t751001\t");
}

// Thirteen values fill 23 fields by position: the first eleven, an empty field, the e-mail, eight
// empty fields, a fixed 0 and last the class. The order of the list passed in therefore matters.
TEST(DantekLine, TwentyThreeQuotedFields)
{
    const QStringList values = {"120318-4006", "Søren",        "Ålund", "12-03-2018", "Vej 1; st.",
                                "Baghuset",    "Aarhus V",     "8210",  "Aarhus",     "751",
                                "86 10 20 30", "s@example.dk", "3.b"};
    EXPECT_EQ(DantekLine(values),
              "\"120318-4006\",\"Søren\",\"Ålund\",\"12-03-2018\",\"Vej 1; st.\",\"Baghuset\","
              "\"Aarhus V\",\"8210\",\"Aarhus\",\"751\",\"86 10 20 30\",\"\",\"s@example.dk\","
              "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\",\"3.b\"");
    // A quote inside a value is doubled. A comma can stay, as the field is quoted, but the line
    // break still becomes two spaces to keep the pupil on one line.
    QStringList odd = values;
    odd[1] = "Sø\"ren\"";
    odd[4] = "Vej 1,\r\nst.";
    const QString line = DantekLine(odd);
    EXPECT_TRUE(line.startsWith(
        "\"120318-4006\",\"Sø\"\"ren\"\"\",\"Ålund\",\"12-03-2018\",\"Vej 1,  st.\","));
    EXPECT_FALSE(line.endsWith(','));
}

// Leaving out and protecting differ: names left out add nothing, not even separators, while a
// protected address still writes its empty fields so that later columns stay in place. Their
// number is the figure passed in: 3 gives ";;;" and 2 gives two empty quoted fields. The quoted
// form keeps the semicolon in the address that the plain form replaces with a space.
TEST(TEksportUtil, FieldHelpers)
{
    const ExportSelection s = pupil();
    const struct
    {
        const char *name;
        std::function<void(QStringList &)> build;
        QString expected;
    } cases[] = {
        {"names", [&](QStringList &l) { TEksportUtil::AppendNames(l, s.at(0), true, false); },
         "Søren;Ålund;"},
        {"names last first",
         [&](QStringList &l) { TEksportUtil::AppendNames(l, s.at(0), true, true); },
         "Ålund;Søren;"},
        {"names left out",
         [&](QStringList &l) { TEksportUtil::AppendNames(l, s.at(0), false, true); }, ""},
        {"address",
         [&](QStringList &l) { TEksportUtil::AppendAddress(l, s.at(0), false, 3, true, true); },
         "Vej 1  st., Baghuset;8210;Aarhus V;"},
        {"protected address",
         [&](QStringList &l) { TEksportUtil::AppendAddress(l, s.at(0), true, 3, true, true); },
         ";;;"},
        {"quoted address",
         [&](QStringList &l) {
             TEksportUtil::AppendQuotedAddress(l, s.at(0), false, 3, true, false);
         },
         "\"Vej 1; st.\",\"8210\","},
        {"protected quoted",
         [&](QStringList &l) {
             TEksportUtil::AppendQuotedAddress(l, s.at(0), true, 2, true, true);
         },
         "\"\",\"\","},
        {"or empty",
         [&](QStringList &l) {
             // True means that the value is withheld: x leaves an empty field. With false, y;z is
             // written, its semicolon turned into a space.
             TEksportUtil::AppendFieldOrEmpty(l, true, "x");
             TEksportUtil::AppendFieldOrEmpty(l, false, "y;z");
         },
         ";y z;"},
    };
    for (const auto &c : cases) {
        // The helpers extend the last string of the list, so one empty string must be there to
        // start with. Had a helper added a new entry instead, the join below would show a "|".
        QStringList lines{QString()};
        c.build(lines);
        EXPECT_EQ(lines.join('|'), c.expected) << c.name;
    }
    EXPECT_EQ(TEksportUtil::FormatBirthDate(s.at(0)), "120318");
    // One character is too short to hold a birth date and gives an empty text.
    EXPECT_EQ(TEksportUtil::FormatBirthDate(ExportSelection({"CPRNR"}, {{"1"}}).at(0)), "");
    EXPECT_EQ(TEksportUtil::Quote("a\"b", '"'), "\"a\"\"b\"");
}

// Of the combinations tried, only false with true sorts by class; the other two sort by name.
TEST(TEksportUtil, SortFieldsAndFileNames)
{
    EXPECT_EQ(TEksportUtil::GetSortFields(false, true), "KLASSETRIN;KLASSESPOR");
    EXPECT_EQ(TEksportUtil::GetSortFields(true, true), "EFTERNAVN;FORNAVN");
    EXPECT_EQ(TEksportUtil::GetSortFields(false, false), "EFTERNAVN;FORNAVN");
    EXPECT_EQ(TEksportUtil::MakeFileName("jogman_", "751001"), "jogman_751001.csv");
    EXPECT_EQ(ExportShortDate(QDate(2026, 3, 5)), "05-03-2026");
}

// A line shorter than the position is first filled with blanks: position 3 gives two before "abc".
// The text then takes the full width, so "X" at position 3 with width 2 also clears the 4 of
// "123456", and an empty text blanks its place. What lies after the field is kept.
TEST(PlaceFixedField, PadsCutsAndPlaces)
{
    const struct
    {
        QString text, line;
        int position, width;
        QString expected;
    } cases[] = {{"abc", "", 3, 5, "  abc  "},
                 {"abcdefgh", "", 1, 4, "abcd"},
                 {"X", "123456", 3, 2, "12X 56"},
                 {"", "12", 1, 1, " 2"}};
    for (const auto &c : cases) {
        QString line = c.line;
        PlaceFixedField(c.text, line, c.position, c.width);
        EXPECT_EQ(line, c.expected) << c.text.toStdString();
    }
}

// A and E have the same grade and track and must keep their original order. An unknown column
// reads as null instead of failing.
TEST(ExportSelection, ReadsByNameInAnyCaseAndSortsStably)
{
    const ExportSelection s(
        {"Klassetrin", "klassespor", "EFTERNAVN"},
        {{3, "b", "A"}, {QVariant(), "a", "B"}, {10, "a", "C"}, {3, "a", "D"}, {3, "b", "E"}});
    EXPECT_EQ(s.value(0, "KLASSETRIN"), 3);
    EXPECT_EQ(s.value(0, "KlasseSpor"), "b");
    EXPECT_TRUE(s.at(0).isNull("FINDES_IKKE"));
    QStringList order;
    for (const ExportRow &r : s.sortedBy("KLASSETRIN;KLASSESPOR"))
        order.append(r.text("EFTERNAVN"));
    EXPECT_EQ(order.join(""), "BDAEC"); // a null grade first, 10 after 3
}

// The first flag adds the SU entry and the second the SkoleIntra entry, each on its own, so the
// size is 17, 18 or 19. A new entry in the catalogue that depends on neither flag raises the 17.
TEST(EksportFormater, CaptionsByInstallationAndSchool)
{
    const struct
    {
        bool boarding, greenland, su, skoleIntra;
    } cases[] = {{false, false, false, false},
                 {true, false, true, false},
                 {false, true, false, true},
                 {true, true, true, true}};
    for (const auto &c : cases) {
        QStringList captions;
        for (const TEksportFormat &f : EksportFormater(c.boarding, c.greenland))
            captions.append(f.Caption);
        EXPECT_EQ(captions.contains("SU"), c.su);
        EXPECT_EQ(captions.contains("Elevoplysninger til SkoleIntra"), c.skoleIntra);
        EXPECT_EQ(captions.size(), 17 + int(c.su) + int(c.skoleIntra));
    }
    // Every entry of the catalogue can be chosen.
    QStringList withoutProducer;
    // With both flags set the catalogue has its longest form, so the entries tied to a flag are
    // covered as well. Collecting the captions makes a failure name the entries concerned.
    for (const TEksportFormat &f : EksportFormater(true, true))
        if (!f.Producer)
            withoutProducer.append(f.Caption);
    EXPECT_EQ(withoutProducer, QStringList());
}

TEST(EksportFormater, TheIntegraTablesAreThirtyNineWide)
{
    for (const TEksportFormat &f : EksportFormater(false, false)) {
        if (!f.Caption.startsWith("Integra v."))
            continue;
        const QStringList &lines = f.Description;
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 39) << f.Caption.toStdString() << " " << i;
        EXPECT_EQ(lines[5], "FELT                   (MAX FELTLÆNGDE)");
        EXPECT_EQ(lines[6].trimmed(), "CPR nr.                (10)");
        // contains() compares whole lines, so the text has to be padded to the table's width to be
        // found at all.
        EXPECT_EQ(lines.contains(QString("Institutionsnavn       (255)").leftJustified(39)),
                  f.Caption == "Integra v. 8");
    }
}

// Both tables get the same two rows, one with just a PID and one with just a CPRNR, so the same
// checks hold for either copy. The columns are named in mixed case and read in another, as lookup
// ignores case. columnTexts gives one text for two rows because it skips the null.
TEST(ExportSelection, CopiesEitherKindOfMemoryTable)
{
    TMemData mem;
    mem.SetFields({"PID", "Cprnr"});
    mem.SetValue(mem.AppendRow(), "PID", 7);
    mem.SetValue(mem.AppendRow(), "CPRNR", "120318-4006");
    memtable::MemTable table;
    table.addField("PID", memtable::FieldType::Integer);
    table.addField("Cprnr", memtable::FieldType::String);
    table.open();
    table.append();
    table.setFieldValue("PID", 7);
    table.post();
    table.append();
    table.setFieldValue("CPRNR", "120318-4006");
    table.post();
    // The two copies live in the braced list until the loop ends, so the reference stays valid in
    // its body.
    for (const ExportSelection &s :
         {ExportSelection::FromMemData(mem), ExportSelection::FromMemTable(table)}) {
        ASSERT_EQ(s.count(), 2);
        EXPECT_EQ(s.value(0, "pid").toInt(), 7);
        EXPECT_TRUE(s.at(1).isNull("PID"));
        EXPECT_EQ(s.columnTexts("CPRNR"), QStringList{"120318-4006"});
    }
}
