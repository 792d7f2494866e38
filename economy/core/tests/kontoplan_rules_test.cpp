/*
 * Checks the rules behind the chart of accounts on plain values, without a window or a database:
 * answers to the account number prompt, rows before saving, the CSV import, the query for account
 * details and the standard chart carried in the program. Many of the tests walk a table of cases,
 * one input and its expected result per entry. The import run is the exception to independent
 * cases: one KontoplanImportKontrol sees the lines in sequence and remembers earlier ones, so
 * their order matters. The query is compared as text and is not run.
 */
#include "economy/core/kontoplan_rules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <QSet>
#include <utility>
#include <vector>

namespace {

TEST(CheckKontonrSvar, EachWrongAnswerGetsItsOwnPrompt)
{
    // The numbers already in the chart. 3010 is refused because it stands here.
    const QList<int> shown = {1000, 3010};
    const struct
    {
        QString answer;
        // Empty when the answer is refused. In that case the prompt holds the text to ask again
        // with; an accepted answer has a number and an empty prompt.
        std::optional<int> number;
        QString prompt;
    } cases[] = {
        {"12a", {}, "Det Indtastede kontonr er ikke et nummer.\r\nIndtast et korrekt kontonr."},
        {"", {}, "Det Indtastede kontonr er ikke et nummer.\r\nIndtast et korrekt kontonr."},
        {"0",
         {},
         "Det Indtastede kontonr skal være et positivt nummer.\r\nIndtast et korrekt kontonr."},
        {"-5",
         {},
         "Det Indtastede kontonr skal være et positivt nummer.\r\nIndtast et korrekt kontonr."},
        {"3010",
         {},
         "Det Indtastede kontonr findes allerede.\r\nIndtast et kontonr der ikke eksistere "
         "iforvejen."},
        {" 3030 ", 3030, ""},
    };
    // The checks run from form to content. "12a" and an empty answer are no numbers, 0 and -5 are
    // numbers but not positive, and 3010 is positive but taken. " 3030 " passes because blanks
    // around the number are ignored.
    for (const auto &c : cases) {
        const KontonrSvar svar = CheckKontonrSvar(c.answer, shown);
        EXPECT_EQ(svar.Kontonr, c.number) << c.answer.toStdString();
        EXPECT_EQ(svar.NytPrompt, c.prompt) << c.answer.toStdString();
    }
}

TEST(ValidateKontoRaekker, FirstFailingRowAndCheckWins)
{
    // In the second case the last row lacks everything, and the number is what gets reported. In
    // the third, row 0 lacks type and description while row 1 lacks its number: the earlier row
    // wins, and within it the type comes before the description. A description of blanks counts as
    // empty.
    const struct
    {
        QList<KontoValideringsRaekke> rows;
        // Counted from 0; -1 means that no row failed, and the message is then empty.
        int row;
        QString message;
    } cases[] = {
        {{{1000, 2, "Drift"}, {1010, 1, "Kasse"}}, -1, ""},
        {{{1000, 2, "Drift"}, {std::nullopt, std::nullopt, ""}}, 1, "Kontonr skal udfyldes"},
        {{{1000, std::nullopt, ""}, {std::nullopt, 1, "x"}}, 0, "Kontotypen skal udfyldes"},
        {{{1000, 2, "  "}}, 0, "Beskrivelse skal udfyldes"},
    };
    for (const auto &c : cases) {
        const KontoValideringsFejl fejl = ValidateKontoRaekker(c.rows);
        EXPECT_EQ(fejl.Row, c.row) << c.message.toStdString();
        EXPECT_EQ(fejl.Message, c.message);
    }
    // Lines of an alternative chart need no number.
    EXPECT_EQ(ValidateKontoRaekker({{std::nullopt, 2, "Linje"}}, false).Row, -1);
}

TEST(CsvImport, TypeNamesBecomeTypeIds)
{
    // Upper and lower case do not matter. "Overskrift" and "Tekst" both give 4, while an unknown
    // name and an empty one become 2, the same as "drift", without an error.
    const struct
    {
        QString name;
        int id;
    } cases[] = {{"Status", 1}, {"drift", 2}, {"SUM", 3}, {"Overskrift", 4},
                 {"Tekst", 4},  {"Andet", 2}, {"", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(ImportKontotypeId(c.name), c.id) << c.name.toStdString();
}

TEST(CsvImport, OwnerCodes)
{
    const struct
    {
        QString value;
        // Empty when the code is refused. "I" is accepted but stored as "-", and "FB" is refused
        // although both letters are valid alone.
        std::optional<QString> stored;
    } cases[] = {{"F", "F"}, {"f", "F"}, {"B", "B"}, {"p", "P"}, {"I", "-"},
                 {"i", "-"}, {"x", {}},  {"", {}},   {"FB", {}}};
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(ImportKontotypeTilhoer(c.value, 7, "KONTOTYPE_TILHOER", error), c.stored)
            << c.value.toStdString();
        // The error text and the result exclude each other: an accepted code must leave the text
        // empty, and a refused one must fill it.
        EXPECT_EQ(error.isEmpty(), c.stored.has_value());
    }
    // Line number and field name are passed in solely for the message, which quotes the value as
    // it stood in the file.
    QString error;
    ImportKontotypeTilhoer("x", 7, "KONTOTYPE_TILHOER", error);
    EXPECT_EQ(error, "Fejl i linje 7 feltet \"KONTOTYPE_TILHOER\" må kun indeholde F, B, I eller "
                     "P. Værdi: \"x\"");
    // Descriptions are cut to 25 characters: of the 30 given here, the last five, "z0123", go.
    EXPECT_EQ(ImportBeskrivelse("Abcdefghijklmnopqrstuvwxyz0123"), "Abcdefghijklmnopqrstuvwxy");
}

TEST(CsvImport, TheRunChecksNumbersRangesAndDescriptions)
{
    // One file's lines in order: number, description, type, from, to, owner; the chart holds 1000.
    const struct
    {
        QStringList line;
        QString error; // empty: imported
        // The values as Check leaves them, with names and codes already turned into what is
        // stored. Rejected lines leave this empty.
        QStringList stored = {};
    } cases[] = {
        {{"1010", " Kontingent ", "drift", "", "", "f"},
         {},
         {"1010", "Kontingent", "2", "0", "0", "F"}},
        {{"1000", "Findes", "drift", "", "", "F"},
         "Fejl i linje 3 feltet \"KONTONR\" findes allerede i kontoplanen. Værdi: \"1000\""},
        {{"1010", "To gange", "drift", "", "", "F"},
         "Fejl i linje 4 feltet \"KONTONR\" findes flere gange i filen. Værdi: \"1010\""},
        {{"12a", "Bogstav", "drift", "", "", "F"},
         "Fejl i linje 5 feltet \"KONTONR\" skal være et positivt heltal. Værdi: \"12a\""},
        {{"0", "Nul", "drift", "", "", "F"},
         "Fejl i linje 6 feltet \"KONTONR\" skal være et positivt heltal. Værdi: \"0\""},
        {{"1020", "  ", "drift", "", "", "F"},
         "Fejl i linje 7 feltet \"BESKRIVELSE\" må ikke være tomt. Værdi: \"  \""},
        // The rejected line's number stays free for a later line.
        {{"1020", "Sum", "Sum", "1000", "999", "I"},
         "Fejl i linje 8 feltet \"TIL_KONTONR\" må ikke være mindre end \"FRA_KONTONR\". "
         "Værdi: \"999\""},
        {{"1020", "Sum i alt", "SUM", "1000", "1010", "i"},
         {},
         {"1020", "Sum i alt", "3", "1000", "1010", "-"}},
        {{"1030", "Kasse", "status", "x", "", "P"},
         "Fejl i linje 10 feltet \"FRA_KONTONR\" skal være et heltal. Værdi: \"x\""},
        {{"1040", "Forkert", "status", "", "", "x"},
         "Fejl i linje 11 feltet \"KONTOTYPE_TILHOER\" må kun indeholde F, B, I eller P. Værdi: "
         "\"x\""},
        // A drift account's range is not checked.
        {{"1050", "Drift", "Tekst", "9", "1", "b"}, {}, {"1050", "Drift", "4", "9", "1", "B"}},
    };
    // The order matters. Check gets one field per call, so it can judge TIL_KONTONR only by what
    // it kept from the type and FRA_KONTONR before it. The range 1000 to 999 is refused on a "Sum"
    // line, while 9 to 1 passes on a "Tekst" line.
    const QStringList fields = {"KONTONR",     "BESKRIVELSE", "KONTOTYPE_ID",
                                "FRA_KONTONR", "TIL_KONTONR", "KONTOTYPE_TILHOER"};
    // One object for the whole run, started with the numbers already in the chart. It has to
    // outlive the single line, or the second 1010 would not be noticed.
    KontoplanImportKontrol kontrol({1000});
    int lineNo = 1;
    for (const auto &c : cases) {
        ++lineNo;
        QString error;
        QStringList stored;
        // Stops at the first error, so a line reports one problem and its later fields are not
        // looked at.
        for (int f = 0; f < fields.size() && error.isEmpty(); ++f) {
            // A copy, because Check rewrites the value in place. In the first case " Kontingent "
            // loses its blanks, "drift" becomes "2", the two empty range ends become "0" and "f"
            // becomes "F".
            QString value = c.line[f];
            kontrol.Check(fields[f], value, error, lineNo);
            stored << value;
        }
        EXPECT_EQ(error, c.error) << lineNo;
        // A rejected line breaks off part way and leaves an incomplete list, so the stored values
        // are compared for imported lines only.
        if (c.error.isEmpty()) {
            EXPECT_EQ(stored, c.stored) << lineNo;
        }
    }
}

TEST(KontoDetaljerSql, CustomerWithoutAccountReadsTheCollectiveAccounts)
{
    // Account number 0 means that none was given. The search then goes by partner and is limited
    // to the two collective accounts whose ids are passed last. A partner number with blanks
    // around it still counts as given.
    const KontoDetaljerSoegning kunde = KontoDetaljerSql(0, " 86011 ", 87101, 87104);
    // The two flags tell the caller which parameters the text contains and so have to be bound.
    EXPECT_TRUE(kunde.BindPartnernr);
    EXPECT_FALSE(kunde.BindKontonr);
    EXPECT_TRUE(kunde.Sql.contains("INNER JOIN TUVOPA_PARTNER PA ON PA.ID = P.PARTNER_ID"));
    EXPECT_TRUE(kunde.Sql.contains("AND K.ID IN (87101, 87104)"));
    EXPECT_TRUE(kunde.Sql.endsWith(" ORDER BY P.DATO DESC"));

    // With an account number as well, that number narrows the search and the restriction to the
    // collective accounts falls away.
    const KontoDetaljerSoegning begge = KontoDetaljerSql(3010, "86011", 87101, 87104);
    EXPECT_TRUE(begge.BindKontonr);
    EXPECT_FALSE(begge.Sql.contains("K.ID IN"));

    // An empty partner number leaves the partner table out of the query altogether.
    const KontoDetaljerSoegning konto = KontoDetaljerSql(3010, "", 87101, 87104);
    EXPECT_FALSE(konto.Sql.contains("TUVOPA_PARTNER"));
    EXPECT_TRUE(konto.Sql.contains("AND K.KONTONR = :KONTONR"));
}

TEST(StandardKontoplan, TheCarriedFileIsTheChartTheWindowPromises)
{
    // The leading ":/" is a Qt resource path, so the chart is read from the program itself and
    // needs no file on disk.
    QFile file(":/standard_kontoplan.csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<StandardKonto> konti = ReadStandardKontoplan(file.readAll());
    // Has to hold before the rest: first() and last() below need a chart with rows in it.
    ASSERT_EQ(konti.size(), 453);
    std::map<int, int> perType;
    QSet<int> numbers;
    for (const StandardKonto &k : konti) {
        ++perType[k.KontotypeId];
        // Looked up before the number is inserted; the other way round every number would count as
        // a duplicate.
        EXPECT_FALSE(numbers.contains(k.Kontonr)) << k.Kontonr;
        numbers.insert(k.Kontonr);
        EXPECT_FALSE(k.Beskrivelse.trimmed().isEmpty()) << k.Kontonr;
        // Status and drift lines are the real accounts and belong to "F". Sums and headings have
        // no owner and carry "-", the same sign the import stores for "I".
        const bool konto = k.KontotypeId == KontotypeStatus || k.KontotypeId == KontotypeDrift;
        EXPECT_EQ(k.Tilhoer, konto ? "F" : "-") << k.Kontonr;
    }
    // The four counts add up to the 453 lines: 64 + 235 + 82 + 72. Moving a line from one type to
    // another therefore shows up here although the total stays the same.
    EXPECT_EQ(perType, (std::map<int, int>{{1, 64}, {2, 235}, {3, 82}, {4, 72}}));
    EXPECT_EQ(konti.first().Kontonr, 998);
    EXPECT_EQ(konti.first().Beskrivelse, "RESULTATOPGØRELSE");
    EXPECT_EQ(konti.last().Kontonr, 99999);
    EXPECT_EQ(konti.last().Beskrivelse, "Spørgekonto");

    // All headings in file order. Some stop in the middle of a word, like "LEJRSKOLER OG
    // EKSKURSIONE", which is 25 characters long, the length ImportBeskrivelse cuts to.
    const std::vector<std::pair<int, QString>> headings = {{998, "RESULTATOPGØRELSE"},
                                                           {999, "INDTÆGTER"},
                                                           {1000, "STATSTILSKUD"},
                                                           {1998, "FORÆLDREBETALINGER"},
                                                           {1999, "SKOLEPENGE"},
                                                           {2099, "SKOLEFRITIDSORDNING"},
                                                           {2399, "ANDRE FORÆLDREBETALINGER"},
                                                           {2598, "BØRNEHAVE"},
                                                           {2999, "ANDRE INDTÆGTER"},
                                                           {3997, "UDGIFTER"},
                                                           {3998, "UNDERVISNING"},
                                                           {3999, "LØN - UNDERVISNING"},
                                                           {4199, "LØN REFUSIONER"},
                                                           {4299, "LØN SKOLEFRITIDSORDNING"},
                                                           {4499, "LØN REFUSIONER"},
                                                           {4599, "LØN BØRNEHAVE"},
                                                           {4799, "LØN REFUSIONER"},
                                                           {4998, "OMKOSTNINGER VEDR. UNDERV"},
                                                           {4999, "UNDERVISNINGSMATERIALER"},
                                                           {5099, "BØGER -  TIDSKRIFTER -  K"},
                                                           {5199, "FOTOKOPIERING"},
                                                           {5299, "LEJRSKOLER OG EKSKURSIONE"},
                                                           {5399, "INVENTAR OG UDSTYR"},
                                                           {5499, "BEFORDRING"},
                                                           {5699, "ØVRIGE UDGIFTER VEDR. UND"},
                                                           {5799, "OMKOSTNINGER VEDRØRENDE S"},
                                                           {5998, "EJENDOMSDRIFT"},
                                                           {5999, "LØN EJENDOMSDRIFT"},
                                                           {6199, "LØN REFUSIONER"},
                                                           {6298, "ANDRE OMKOSTNINGER VEDR."},
                                                           {6299, "LOKALLEJE"},
                                                           {6399, "SKATTER -  AFGIFTER M.V."},
                                                           {6499, "VARME M.V."},
                                                           {6599, "RENGØRING M.V."},
                                                           {6699, "VEDLIGEHOLDELSE"},
                                                           {6998, "KOSTAFDELING/MADORDNING/K"},
                                                           {6999, "LØN KOSTAFDELING M.V."},
                                                           {7199, "LØN REFUSIONER"},
                                                           {7298, "ANDRE OMKOSTNINGER VEDR."},
                                                           {7998, "ADMINISTRATION"},
                                                           {7999, "LØN ADMINISTRATION M.V."},
                                                           {8199, "LØN REFUSIONER"},
                                                           {8299, "ANDRE OMKOSTNINGER ADMINI"},
                                                           {8399, "MARKEDSFØRING"},
                                                           {8499, "KONTORARTIKLER -  TELEFON"},
                                                           {8599, "INVENTAR"},
                                                           {8699, "PERSONALEUDGIFTER"},
                                                           {8799, "ØVRIGE OMKOSTNINGER"},
                                                           {8998, "FINANSIELLE POSTER"},
                                                           {8999, "RENTEINDTÆGTER M.V."},
                                                           {9299, "RENTEOMKOSTNINGER M.V."},
                                                           {9798, "EKSTRAORDINÆRE POSTER"},
                                                           {9799, "EKSTRAORDINÆRE INDTÆGTER"},
                                                           {9899, "EKSTRAORDINÆRE UDGIFTER"},
                                                           {9996, "BALANCE"},
                                                           {9997, "AKTIVER"},
                                                           {9998, "ANLÆGSAKTIVER"},
                                                           {9999, "BYGNINGER"},
                                                           {10498, "INVENTAR M.V."},
                                                           {10499, "INVENTAR UNDERVISNING"},
                                                           {10899, "FINANSIELLE ANLÆGSAKTIVER"},
                                                           {10998, "OMSÆTNINGSAKTIVER"},
                                                           {10999, "TILGODEHAVENDER"},
                                                           {11999, "PERIODEAFGRÆNSNINGSPOSTER"},
                                                           {16999, "VÆRDIPAPIRER"},
                                                           {17999, "LIKVIDE BEHOLDNINGER"},
                                                           {19998, "P A S S I V E R"},
                                                           {19999, "EGENKAPITAL"},
                                                           {22998, "GÆLD"},
                                                           {22999, "LANGFRISTET GÆLD"},
                                                           {25999, "ANDEN KORTFRISTET GÆLD"},
                                                           {27999, "PERIODEAFGRÆNSNINGSPOSTER"}};
    std::vector<std::pair<int, QString>> shown;
    for (const StandardKonto &k : konti)
        if (k.KontotypeId == KontotypeOverskrift)
            shown.emplace_back(k.Kontonr, k.Beskrivelse);
    // Comparing whole vectors catches a missing, extra or moved heading as well as a changed text.
    EXPECT_EQ(shown, headings);

    // Call it only with a number that is in the chart: the result of find_if is dereferenced at
    // once, and for an unknown number that would be end().
    const auto find = [&](int nr) {
        return *std::find_if(konti.begin(), konti.end(),
                             [nr](const StandardKonto &k) { return k.Kontonr == nr; });
    };
    EXPECT_EQ(find(1997).Beskrivelse, "STATSTILSKUD I ALT");
    // A sum's range may begin on a heading: 1000 is the heading "STATSTILSKUD", and the sum 1997
    // covers it and the accounts up to 1195.
    EXPECT_EQ(std::make_pair(find(1997).Fra, find(1997).Til), std::make_pair(1000, 1195));
    EXPECT_EQ(find(29999).Beskrivelse, "BALANCE");
    EXPECT_EQ(std::make_pair(find(29999).Fra, find(29999).Til), std::make_pair(9999, 28900));

    // Every sum adds up accounts; the accounts right under a heading are inside a sum starting
    // at or after it.
    for (const StandardKonto &s : konti) {
        if (s.KontotypeId != KontotypeSum)
            continue;
        EXPECT_LE(s.Fra, s.Til) << s.Kontonr;
        // A range in the right order can still be empty of accounts. At least one status or drift
        // line has to lie inside it; headings and other sums do not count.
        EXPECT_TRUE(std::any_of(konti.begin(), konti.end(), [&](const StandardKonto &k) {
            return k.KontotypeId <= KontotypeDrift && k.Kontonr >= s.Fra && k.Kontonr <= s.Til;
        })) << s.Kontonr;
    }
    // For each heading, collects the run of accounts directly below it and then looks for the sum
    // that closes the group.
    for (qsizetype i = 0; i < konti.size(); ++i) {
        if (konti[i].KontotypeId != KontotypeOverskrift)
            continue;
        // First and last account of the run, with 0 meaning none found yet.
        int lo = 0, hi = 0;
        // The run ends at the next heading or sum. It also ends at 99999, the chart's last line,
        // which stands outside the groups and would otherwise need a sum above it.
        for (qsizetype j = i + 1; j < konti.size() && konti[j].KontotypeId <= KontotypeDrift &&
                                  konti[j].Kontonr != 99999;
             ++j) {
            // Keeps the first number once it is set, while hi moves along to the latest one.
            lo = lo ? lo : konti[j].Kontonr;
            hi = konti[j].Kontonr;
        }
        // A heading followed directly by another heading has no accounts of its own, so there is
        // nothing to add up.
        if (!lo)
            continue;
        // The sum has to start at the heading's own number, reach at least the last account of the
        // run and carry a higher number than that account. For heading 1000, the sum 1997 with its
        // range 1000 to 1195 is such a line.
        EXPECT_TRUE(std::any_of(konti.begin(), konti.end(), [&](const StandardKonto &s) {
            return s.KontotypeId == KontotypeSum && s.Fra == konti[i].Kontonr && s.Til >= hi &&
                   s.Kontonr > hi;
        })) << konti[i].Kontonr;
    }
}

} // namespace
