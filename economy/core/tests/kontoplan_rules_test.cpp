#include "economy/core/kontoplan_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckKontonrSvar, EachWrongAnswerGetsItsOwnPrompt)
{
    const QList<int> shown = {1000, 3010};
    const struct
    {
        QString answer;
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
    for (const auto &c : cases) {
        const KontonrSvar svar = CheckKontonrSvar(c.answer, shown);
        EXPECT_EQ(svar.Kontonr, c.number) << c.answer.toStdString();
        EXPECT_EQ(svar.NytPrompt, c.prompt) << c.answer.toStdString();
    }
}

TEST(ValidateKontoRaekker, FirstFailingRowAndCheckWins)
{
    const struct
    {
        QList<KontoValideringsRaekke> rows;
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
        std::optional<QString> stored;
    } cases[] = {{"F", "F"}, {"f", "F"}, {"B", "B"}, {"p", "P"}, {"I", "-"},
                 {"i", "-"}, {"x", {}},  {"", {}},   {"FB", {}}};
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(ImportKontotypeTilhoer(c.value, 7, "KONTOTYPE_TILHOER", error), c.stored)
            << c.value.toStdString();
        EXPECT_EQ(error.isEmpty(), c.stored.has_value());
    }
    QString error;
    ImportKontotypeTilhoer("x", 7, "KONTOTYPE_TILHOER", error);
    EXPECT_EQ(error, "Fejl i linje 7 feltet \"KONTOTYPE_TILHOER\" må kun indeholde F, B, I eller "
                     "P. Værdi: \"x\"");
    EXPECT_EQ(ImportBeskrivelse("Abcdefghijklmnopqrstuvwxyz0123"), "Abcdefghijklmnopqrstuvwxy");
}

TEST(CsvImport, TheRunChecksNumbersRangesAndDescriptions)
{
    // One file's lines in order: number, description, type, from, to, owner; the chart holds 1000.
    const struct
    {
        QStringList line;
        QString error; // empty: imported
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
    const QStringList fields = {"KONTONR",     "BESKRIVELSE", "KONTOTYPE_ID",
                                "FRA_KONTONR", "TIL_KONTONR", "KONTOTYPE_TILHOER"};
    KontoplanImportKontrol kontrol({1000});
    int lineNo = 1;
    for (const auto &c : cases) {
        ++lineNo;
        QString error;
        QStringList stored;
        for (int f = 0; f < fields.size() && error.isEmpty(); ++f) {
            QString value = c.line[f];
            kontrol.Check(fields[f], value, error, lineNo);
            stored << value;
        }
        EXPECT_EQ(error, c.error) << lineNo;
        if (c.error.isEmpty()) {
            EXPECT_EQ(stored, c.stored) << lineNo;
        }
    }
}

TEST(KontoDetaljerSql, CustomerWithoutAccountReadsTheCollectiveAccounts)
{
    const KontoDetaljerSoegning kunde = KontoDetaljerSql(0, " 86011 ", 87101, 87104);
    EXPECT_TRUE(kunde.BindPartnernr);
    EXPECT_FALSE(kunde.BindKontonr);
    EXPECT_TRUE(kunde.Sql.contains("INNER JOIN TUVOPA_PARTNER PA ON PA.ID = P.PARTNER_ID"));
    EXPECT_TRUE(kunde.Sql.contains("AND K.ID IN (87101, 87104)"));
    EXPECT_TRUE(kunde.Sql.endsWith(" ORDER BY P.DATO DESC"));

    const KontoDetaljerSoegning begge = KontoDetaljerSql(3010, "86011", 87101, 87104);
    EXPECT_TRUE(begge.BindKontonr);
    EXPECT_FALSE(begge.Sql.contains("K.ID IN"));

    const KontoDetaljerSoegning konto = KontoDetaljerSql(3010, "", 87101, 87104);
    EXPECT_FALSE(konto.Sql.contains("TUVOPA_PARTNER"));
    EXPECT_TRUE(konto.Sql.contains("AND K.KONTONR = :KONTONR"));
}

} // namespace
