/*
 * Checks the mail merge's text rules without a window or a database: the data file's lines and
 * name, field codes, the Doc2Mail text, outlines, and the batching of ids. Most tests run a table
 * of inputs and expected results through one function and print the input when a row fails. What
 * one function writes is read back by its counterpart where there is one, and the batch tests
 * rejoin the parts to show that nothing was lost.
 */
#include "printing/letters/brevflet_rules.h"

#include <gtest/gtest.h>

using namespace letters;

TEST(BrevfletRules, DataLinesQuoteWhatWouldSplitThem)
{
    // A lone empty value is written as a pair of quotes, since the record would otherwise be an
    // empty line. Two empty values need no quotes: the semicolon between them already marks the
    // record.
    const struct
    {
        QStringList values;
        QString line;
    } cases[] = {
        {{"Havnegade 7; 2. th", "8830"}, "\"Havnegade 7; 2. th\";8830"},
        {{""}, "\"\""},
        {{"", ""}, ";"},
        {{"Peter \"Pelle\" O'Brien"}, "\"Peter \"\"Pelle\"\" O'Brien\""},
        {{"c/o Ole Berg\r\nMosevej 2", "x"}, "\"c/o Ole Berg\r\nMosevej 2\";x"},
        {{"Søren & Co <A/S>", "Ålund"}, "Søren & Co <A/S>;Ålund"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(JoinDataLine(c.values), c.line) << c.line.toStdString();
        // What is written is what the merge reads back.
        const QList<QStringList> back = ReadDataFile((c.line + "\r\n").toUtf8());
        // ASSERT and not EXPECT, because first() must not be called on an empty list.
        ASSERT_EQ(back.size(), 1) << c.line.toStdString();
        EXPECT_EQ(back.first(), c.values) << c.line.toStdString();
    }
}

TEST(BrevfletRules, DataFileRecordsSpanQuotedLineBreaks)
{
    // Five physical lines make four records: the break inside Anna's quotes belongs to her
    // address, and the final line break starts no fifth record.
    const QByteArray file = "navn;adresse\r\nAnna;\"Vej 1\r\nBaghuset\"\r\n\"\"\r\nBo;\r\n";
    const QList<QStringList> records = ReadDataFile(file);
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0], (QStringList{"navn", "adresse"}));
    EXPECT_EQ(records[1], (QStringList{"Anna", "Vej 1\r\nBaghuset"}));
    EXPECT_EQ(records[2], QStringList{""});
    EXPECT_EQ(records[3], (QStringList{"Bo", ""}));
}

TEST(BrevfletRules, DataFileNameIsTheLocalTimeTakenAsUtc)
{
    // The name holds the seconds since 1970 of the clock time read as UTC, so the expected values
    // hold in any time zone. Milliseconds round to the nearest second: 15.499 gives ...415 and
    // 15.500 gives ...416.
    const struct
    {
        QDateTime local;
        QString name;
    } cases[] = {
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0)), "brevflet0.csv"},
        {QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15)), "brevflet1797503415.csv"},
        {QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15, 500)), "brevflet1797503416.csv"},
        {QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15, 499)), "brevflet1797503415.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataFileName(c.local), c.name) << c.name.toStdString();
}

TEST(BrevfletRules, MergeFieldNamesOfFieldCodes)
{
    // The code must begin with MERGEFIELD in capitals, followed by a space; blanks around the code
    // and the name are ignored. A merge field nested in an IF does not count, and an empty result
    // means that the code names no field.
    const struct
    {
        QString code;
        QString name;
    } cases[] = {
        {" MERGEFIELD Navn \\* MERGEFORMAT ", "Navn"},
        {"MERGEFIELD Navn", "Navn"},
        {"MERGEFIELD   cprnr   ", "cprnr"},
        {"mergefield Navn", ""},
        {"MERGEFIELDNavn", ""},
        {" IF { MERGEFIELD postnr } = \"8830\" \"Lokal\" \"\" ", ""},
        {" PRINT \"%%d2m*DOKSTART\" ", ""},
        {" DATE \\@ \"d. MMMM yyyy\" ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MergeFieldName(c.code), c.name) << c.code.toStdString();
}

TEST(BrevfletRules, MissingFieldsIgnoreCase)
{
    const QStringList available = {"cprnr", "fornavn", "efternavn", "adresse1"};
    // Missing fields keep the document's spelling and order. Klasse and klasse are both reported:
    // case is ignored against the offered fields, but the result is not reduced to distinct names.
    const struct
    {
        QStringList fields;
        QStringList missing;
    } cases[] = {
        {{"Fornavn", "EFTERNAVN", "cprnr"}, {}},
        {{"fornavn", "Klasse", "mor_navn", "klasse"}, {"Klasse", "mor_navn", "klasse"}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissingFields(c.fields, available), c.missing)
            << c.fields.join(',').toStdString();
}

TEST(BrevfletRules, Doc2MailTextDropsTheHeadingsQuotes)
{
    const struct
    {
        QString heading, cpr, text;
    } cases[] = {
        {"Skolestart", "", "%%d2m*DOKSTART|d2m*CPR:\"\"|d2m*OVERSKRIFT:\"Skolestart\""},
        {"Brev om \"lejrskole\"", "0206174021",
         "%%d2m*DOKSTART|d2m*CPR:\"0206174021\"|d2m*OVERSKRIFT:\"Brev om lejrskole\""},
        {"", "", "%%d2m*DOKSTART|d2m*CPR:\"\"|d2m*OVERSKRIFT:\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Doc2MailText(c.heading, c.cpr), c.text) << c.heading.toStdString();
    // The CPR number's quotes open 31 characters into the field code " PRINT " + text.
    const QString code = " PRINT " + Doc2MailText("x");
    // " PRINT " is 7 characters, "%%d2m*DOKSTART|" 15 and "d2m*CPR:" 8, so the quotes start at
    // index 30. A change to the text before them moves this position.
    EXPECT_EQ(code.mid(30, 2), "\"\"");
}

TEST(BrevfletRules, OutlinesSplitAtSemicolonsOutsideQuotes)
{
    // Empty values count: an empty outline is one empty value, and a semicolon at the end adds one
    // after it.
    const struct
    {
        QString outline;
        QStringList values;
    } cases[] = {
        {"cprnr;fornavn;efternavn", {"cprnr", "fornavn", "efternavn"}},
        {"1;\"Havnegade 7; 2. th\";8830", {"1", "Havnegade 7; 2. th", "8830"}},
        {"\"Peter \"\"Pelle\"\"\";;x", {"Peter \"Pelle\"", "", "x"}},
        {"", {""}},
        {"a;", {"a", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitOutline(c.outline), c.values) << c.outline.toStdString();
}

TEST(BrevfletRules, PersonLinesKeepOnlyTheOfferedColumns)
{
    const QStringList outlines = {
        "cprnr;fornavn;intern;adresse1",
        "0206174021;Oliver;x;\"Havnegade 7; 2. th\"",
        "1212164077;\"Alex \"\"A\"\"\";y;",
    };
    // The first outline names the columns and decides which positions survive in all the lines.
    // Names match without regard to case and keep the outline's spelling, and values are quoted
    // again where they need it.
    EXPECT_EQ(PersonLines(outlines, {"CPRNR", "fornavn", "adresse1"}),
              (QStringList{"cprnr;fornavn;adresse1", "0206174021;Oliver;\"Havnegade 7; 2. th\"",
                           "1212164077;\"Alex \"\"A\"\"\";"}));
    EXPECT_EQ(PersonLines(outlines, {"intern"}), (QStringList{"intern", "x", "y"}));
    EXPECT_TRUE(PersonLines({}, {"cprnr"}).isEmpty());
}

TEST(BrevfletRules, IdBatchesNeverCutAnId)
{
    // 5000 ids of six digits with their commas take 34,999 characters, so a limit of 30,000 forces
    // a split.
    QStringList ids;
    for (int i = 1; i <= 5000; ++i)
        ids << QString::number(100000 + i);
    const QStringList batches = IdBatches(ids, 30000);
    ASSERT_GT(batches.size(), 1);
    QStringList joined;
    for (const QString &b : batches) {
        EXPECT_LE(b.size(), 30000);
        joined += b.split(',');
    }
    EXPECT_EQ(joined, ids);
    // "1,2" is exactly three characters long, so the limit itself is allowed. Ids are trimmed and
    // empty ones dropped before they are joined.
    EXPECT_EQ(IdBatches({"1", " 2 ", "", "3"}, 3), (QStringList{"1,2", "3"}));
    EXPECT_TRUE(IdBatches({}).isEmpty());
}

TEST(BrevfletRules, RelationBatchesLeaveOutUntickedRelationsOfTheirOwnPupilsOnly)
{
    using B = RelationBatch;
    const auto same = [](const QList<B> &a, const QList<B> &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].pupilIds != b[i].pupilIds || a[i].excludedPersonIds != b[i].excludedPersonIds)
                return false;
        return true;
    };
    // A batch has one list of excluded persons for all its pupils. In the sibling case 1001 is
    // unticked for 2001 only, so 2001 needs a batch of its own; together with 2002 it would cost
    // that pupil the mother's letter as well.
    const struct
    {
        const char *what;
        QList<RelationRow> rows;
        QList<B> batches;
    } cases[] = {
        {"one custodian unticked",
         {{"2002", "1001", true}, {"2002", "1002", false}, {"2006", "1006", true}},
         {{"2002,2006", "1002"}}},
        {"a pupil whose rows are all unticked is left out",
         {{"2002", "1001", false}, {"2002", "1002", false}, {"2006", "1006", true}},
         {{"2006", ""}}},
        {"siblings: the mother unticked for one, ticked for the other",
         {{"2001", "1001", false},
          {"2001", "1002", true},
          {"2002", "1001", true},
          {"2002", "1002", true},
          {"2006", "1006", true}},
         {{"2001", "1001"}, {"2002,2006", ""}}},
        {"nothing ticked", {{"2002", "1001", false}}, {}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(same(RelationBatches(c.rows), c.batches)) << c.what;
    QList<RelationRow> many;
    // Each pupil has a single relation and every second one is ticked, so 1500 pupils remain.
    // Their ids take 10,499 characters, more than one batch of 3000 can hold.
    for (int i = 0; i < 3000; ++i)
        many.append({QString::number(100000 + i), QString::number(500000 + i), i % 2 == 0});
    const QList<B> batches = RelationBatches(many, 3000);
    QStringList pupils;
    for (const B &b : batches) {
        EXPECT_LE(b.pupilIds.size(), 3000);
        EXPECT_LE(b.excludedPersonIds.size(), 3000);
        pupils += b.pupilIds.split(',');
    }
    // The exact count shows that no pupil was lost or repeated at a batch boundary.
    EXPECT_EQ(pupils.size(), 1500);
}
