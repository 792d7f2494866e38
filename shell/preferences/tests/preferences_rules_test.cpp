/*
 * Checks the plain rules behind the preferences window by calling them with values alone, so no
 * window or database is set up. Most tests walk a table of cases and stream the input into the
 * expectation, so a failure names its row and the loop goes on to the next one. The texts are
 * compared character for character, line breaks included, because they are what the user reads in
 * captions and messages.
 */
#include "shell/preferences/preferences_rules.h"

#include <gtest/gtest.h>
#include <QSet>

namespace {

// The categories are combined into one stored number, so two sharing a bit could not be told apart
// again. Bits 4 and 16384 must stay free: the full mask is 65535 - 4 - 16384 = 49147.
TEST(NotifyKategorier, BitsAreDistinctAndSkipTheUnusedOnes)
{
    QSet<int> bits;
    for (const TNotifyKategori &k : NotifyKategorier()) {
        EXPECT_FALSE(bits.contains(k.Bit)) << k.Bit;
        bits.insert(k.Bit);
    }
    // A set drops duplicates, so equal sizes mean that no bit was met twice.
    EXPECT_EQ(bits.size(), NotifyKategorier().size());
    EXPECT_FALSE(bits.contains(4));
    EXPECT_FALSE(bits.contains(16384));
    EXPECT_EQ(AlleNotifyKategoriBits(), 0xFFFF & ~4 & ~16384);
}

TEST(NotifyKategorier, TheSummaryCaptionDiffersOnlyForTheTwoPeriodCategories)
{
    // The doubled ampersand is how Qt writes a literal one in a caption; a single one would mark
    // the next character as a shortcut.
    const struct
    {
        int bit;
        QString dag;
        QString sum;
    } cases[] = {
        {64, "Fødselsdag && CPR-nummer", "Fødselsdag && CPR-nummer"},
        {4096, "1-7 dage før fødselsdag", "Periodens fødselsdage"},
        {8192, "1-7 dage før skoleflyt", "Periodens skoleflyttere"},
        {32768, "Forældre fraflyttet", "Forældre fraflyttet"},
    };
    for (const auto &c : cases) {
        const auto &all = NotifyKategorier();
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const TNotifyKategori &k) { return k.Bit == c.bit; });
        // This has to stop the test, since the next lines read through the iterator.
        ASSERT_NE(it, all.end()) << c.bit;
        EXPECT_EQ(it->DagTekst, c.dag) << c.bit;
        EXPECT_EQ(it->SumTekst, c.sum) << c.bit;
    }
}

// Greenland masks the ticked bits down to 8192: 1 + 2 + 8192 = 8195 is stored as 8192, and 32768 +
// 4096 as 0. Elsewhere the ticks pass through apart from the two unused bits, so 65535 becomes
// 49147.
TEST(NotifyBitsToStore, GreenlandKeepsOnlyTheSchoolMove)
{
    const struct
    {
        int ticked;
        bool greenland;
        int stored;
    } cases[] = {
        {1 | 2 | 8192, false, 1 | 2 | 8192},
        {1 | 2 | 8192, true, 8192},
        {32768 | 4096, true, 0},
        {0xFFFF, false, AlleNotifyKategoriBits()}, // the unused bits are dropped too
        {0, true, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NotifyBitsToStore(c.ticked, c.greenland), c.stored)
            << c.ticked << " " << c.greenland;
}

// The limit itself, 30 December 1899, counts as no date and the day after it is the first one
// shown. An invalid QDate is refused as well.
TEST(IsShownNotifyDate, OnlyDatesAfterTheStoresZeroDate)
{
    EXPECT_FALSE(IsShownNotifyDate(QDate()));
    EXPECT_FALSE(IsShownNotifyDate(QDate(1899, 12, 30)));
    EXPECT_FALSE(IsShownNotifyDate(QDate(1899, 1, 1)));
    EXPECT_TRUE(IsShownNotifyDate(QDate(1899, 12, 31)));
    EXPECT_TRUE(IsShownNotifyDate(QDate(2012, 5, 1)));
}

// The index is the position in the country's own list, and position 0, "Ingen valgt", doubles as
// the answer for an empty or unknown format. The same text can therefore give 3 in one country and
// 0 in the other.
TEST(TelefonFormater, ThePerCountryListsAndTheChosenIndex)
{
    const QStringList dk = TelefonFormater(false);
    const QStringList gl = TelefonFormater(true);
    EXPECT_EQ(dk, (QStringList{"Ingen valgt", "xxxx xxxx", "xx xx xx xx", "xxxxxxxx"}));
    EXPECT_EQ(gl, (QStringList{"Ingen valgt", "xxx xxx", "xx xx xx", "xxxxxx"}));
    const struct
    {
        QStringList list;
        QString format;
        int index;
    } cases[] = {
        {dk, "xx xx xx xx", 2},
        {dk, "xxxxxxxx", 3},
        {gl, "xxxxxxxx", 0}, // a Danish format at a Greenland school: none chosen
        {dk, "", 0},
        {gl, "xxx xxx", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TelefonFormatIndex(c.list, c.format), c.index) << c.format.toStdString();
}

TEST(SyncBoksFor, AdministrationBeforeOwnDatabase)
{
    const TSyncBoks admin = SyncBoksFor(true, false);
    EXPECT_TRUE(admin.Visible);
    EXPECT_EQ(admin.SettingKey, "OFFENTLIG_SYNC_PRIVAT");
    EXPECT_EQ(admin.Caption, "Tillad privatskoler der benytter Zop at overføre data ved relevante "
                             "handlinger.");
    // With both conditions true the administration's setting wins, so the order of the two checks
    // matters.
    EXPECT_EQ(SyncBoksFor(true, true).SettingKey, "OFFENTLIG_SYNC_PRIVAT");
    const TSyncBoks own = SyncBoksFor(false, true);
    EXPECT_TRUE(own.Visible);
    EXPECT_EQ(own.SettingKey, "PRIVAT_SYNC_OFFENTLIG");
    EXPECT_EQ(own.Caption, "Tillad overførsel af data til skoleforvaltninger der benytter Zop ved "
                           "relevante handlinger.");
    // When neither condition holds, the box is hidden and has no key to store under.
    EXPECT_FALSE(SyncBoksFor(false, false).Visible);
    EXPECT_TRUE(SyncBoksFor(false, false).SettingKey.isEmpty());

    EXPECT_EQ(SyncLogTekst("Tillad X.", true), "\"Tillad X.\" skiftet til 1");
    EXPECT_EQ(SyncLogTekst("Tillad X.", false), "\"Tillad X.\" skiftet til 0");
}

// The value is compared with 1 after trimming, so " 1 " enables while "2" does not. A missing row
// enables but an empty value disables, which is why the argument is optional and not just a
// string.
TEST(Plovi2GrundkalenderEnabled, NoRowOrOneEnables)
{
    const struct
    {
        std::optional<QString> value;
        bool enabled;
    } cases[] = {
        {std::nullopt, true},  {QString("1"), true}, {QString(" 1 "), true},
        {QString("0"), false}, {QString(""), false}, {QString("2"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Plovi2GrundkalenderEnabled(c.value), c.enabled)
            << c.value.value_or("<none>").toStdString();
}

// The offered type is the opposite of the present one: a boarding school gets 121, another private
// school 123. When either of the first two conditions fails, the result is hidden with an empty
// caption and type 0.
TEST(SkoletypeSkiftFor, OnlyForADemoPrivateSchoolWithItsOwnDatabase)
{
    const struct
    {
        bool privatEgen, notPdb, efterskole;
        bool visible;
        QString caption;
        int newType;
    } cases[] = {
        {true, true, true, true, "Ændre DEMO skolens skoletype til Privat skole", 121},
        {true, true, false, true, "Ændre DEMO skolens skoletype til Efterskole", 123},
        {true, false, false, false, "", 0},
        {false, true, true, false, "", 0},
    };
    for (const auto &c : cases) {
        const TSkoletypeSkift s = SkoletypeSkiftFor(c.privatEgen, c.notPdb, c.efterskole);
        EXPECT_EQ(s.Visible, c.visible);
        EXPECT_EQ(s.Caption, c.caption);
        EXPECT_EQ(s.NewSkoletypeId, c.newType);
    }
}

TEST(SchoolData, UpdateMarkAndJoinedValidationTexts)
{
    EXPECT_EQ(LastUpdateBy("anne", QDate(2024, 3, 7)), "anne 07-03-2024");
    EXPECT_EQ(JoinValidationTexts("", ""), "");
    EXPECT_EQ(JoinValidationTexts("mail", ""), "mail");
    EXPECT_EQ(JoinValidationTexts("", "tlf"), "tlf");
    // The line break is put in only when both texts are present, so a single error has no blank
    // line around it.
    EXPECT_EQ(JoinValidationTexts("mail", "tlf"), "mail\r\ntlf");
}

// 4294967296 possible values do not divide evenly by ten, so the six from 4294967290 up would
// favour the digits 0 to 5. Here 4294967295 and 4294967290 are skipped, and the other ten values
// give their last digits in order: 7, 5, 0, 9, 0, 1, 9, 9, 0, 3.
TEST(FotografAdgangskode, TenDigitsWithoutTheBiasedTopValues)
{
    // The values from the top multiple of ten up are drawn again.
    QList<quint32> values = {4294967295u, 7u,  4294967290u, 12345u, 0u,   9u,
                             10u,         11u, 4294967289u, 99u,    100u, 3u};
    const QString code = FotografAdgangskodeFrom([&values] { return values.takeFirst(); });
    EXPECT_EQ(code, "7509019903");
    // An empty list shows that twelve values were drawn, two refused and ten used.
    EXPECT_TRUE(values.isEmpty());

    // The real generator is random, so just the length and the digits can be checked.
    const QString drawn = NewFotografAdgangskode();
    EXPECT_EQ(drawn.size(), 10);
    for (const QChar c : drawn)
        EXPECT_TRUE(c.isDigit()) << drawn.toStdString();
}

// A field of blanks counts as empty, while "0" is a filled one. The names come in the order of the
// form, whichever fields are missing.
TEST(MissingKriterieFelter, NamesTheEmptyFieldsOneALine)
{
    const struct
    {
        TBefordringsKriterieInput input;
        QString expected;
    } cases[] = {
        {{"Indskoling", "0", "3", "2,5"}, ""},
        {{"", "0", "3", "2,5"}, "Følgende felter skal udfyldes:\r\nTekst"},
        {{"  ", "", "3", ""},
         "Følgende felter skal udfyldes:\r\nTekst\r\nKlasse fra\r\nMin. afstand"},
        {{"", "", "", ""},
         "Følgende felter skal udfyldes:\r\nTekst\r\nKlasse fra\r\nKlasse til\r\nMin. afstand"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MissingKriterieFelter(c.input), c.expected) << c.expected.toStdString();
}

// An empty result means accepted. When editing, a text equal to the preset passes without the
// format check, as "125,00" does; "12345" differs from its preset "1,00" and is checked like a new
// one.
TEST(ValidateAfstand, DecimalsWithACommaAndTheUnchangedPreset)
{
    const QString bad = QStringLiteral(
        "-er ikke en gyldig afstand.\r\nDen korrekte format er X,XX - med op til 2 tal foran "
        "kommaet.");
    const struct
    {
        QString text;
        bool edit;
        QString preset;
        QString expected;
    } cases[] = {
        {"2,5", false, "", ""},
        {"12,25", false, "", ""},
        {"7", false, "", ""},
        {"2.5", false, "", "2.5" + bad},
        {"2,555", false, "", "2,555" + bad},
        {",5", false, "", ",5" + bad},
        {"abc", false, "", "abc" + bad},
        {"125,00", true, "125,00", ""}, // longer than a typed distance may be
        {"1234,5", false, "", ""},
        {"12345", true, "1,00", "12345" + bad},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateAfstand(c.text, c.edit, c.preset), c.expected) << c.text.toStdString();
}

TEST(ParseAfstand, DecimalCommaAndTheEditorsPreset)
{
    const struct
    {
        QString text;
        double value;
    } cases[] = {{"2,5", 2.5}, {"12,25", 12.25}, {"7", 7.0}, {"0,05", 0.05}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseAfstand(c.text), c.value) << c.text.toStdString();
    // The editor's preset has two decimals and no thousands separator, so 1234.5 gives "1234,50",
    // a form that uses the same comma as the parser.
    EXPECT_EQ(AfstandTekst(2.5), "2,50");
    EXPECT_EQ(AfstandTekst(0), "0,00");
    EXPECT_EQ(AfstandTekst(1234.5), "1234,50");
}

// Class 0 is valid but a sign or a trailing letter is not, so "-1" and "3b" are refused. Both
// fields are checked before the text is built, and one message can name the two of them.
TEST(ValidateKlasser, WholeNonNegativeNumbersOnly)
{
    const QString head = QStringLiteral("Følgende felter skal være et klassetrin (et helt tal):");
    const struct
    {
        QString fra, til;
        QString expected;
    } cases[] = {
        {"0", "10", ""},
        {"a", "3", head + "\r\nKlasse fra"},
        {"1", "3b", head + "\r\nKlasse til"},
        {"-1", "x", head + "\r\nKlasse fra\r\nKlasse til"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValidateKlasser({"T", c.fra, c.til, "1"}), c.expected)
            << c.fra.toStdString() << c.til.toStdString();
}

} // namespace
