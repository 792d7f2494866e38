/*
 * Checks the small conversion functions that turn dates, numbers, phone numbers, status codes and
 * grades into the texts a print run hands to the engine. The tests are mainly tables of input and
 * expected text walked by a loop, and the loops stream the input into the failure message so that
 * a failing row can be told from its neighbours. Two settings used here are shared by the whole
 * process, the default locale and the phone format source. A test that changes one puts it back
 * before it ends, so the order of the tests does not matter.
 */
#include "printing/engine/value.h"
#include "printing/variables/print_values.h"
#include "util/phone_format.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace printvalues;

namespace {

// Danish separators for the cases that print numbers, as the program runs in Denmark.
class DanishLocale
{
public:
    // A default-constructed QLocale copies the current default. The copy has to be taken in the
    // initialiser, because the body below replaces that default.
    DanishLocale()
        : saved(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::Danish));
    }
    // Restoring in the destructor also covers a test that is left early by a fatal assertion or an
    // exception.
    ~DanishLocale() { QLocale::setDefault(saved); }

private:
    QLocale saved;
};

} // namespace

// The dash goes in after six characters when something follows them: "0101801" becomes "010180-1",
// while "010180" stays as it is. A number that already has its dash must not get a second one.
TEST(FormatCprForPrint, InsertsTheDashAfterTheSixthCharacterOnce)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"0101801234", "010180-1234"},
        {"010180-1234", "010180-1234"},
        {"010180", "010180"},
        {"0101", "0101"},
        {"", ""},
        {"0101801", "010180-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatCprForPrint(c.in), c.out) << c.in.toStdString();
}

// The codes for E, J and D share 0x04000000 and differ in the low digits, so the whole number has
// to be compared. X stands for a letter without a code and gives 0.
TEST(PrintValues, TypeLettersGiveTheEngineCodes)
{
    const struct
    {
        char letter;
        int code;
    } cases[] = {
        {'T', 0x10000000}, {'N', 0x08000000}, {'B', 0x02000000},
        {'D', 0x04000007}, {'E', 0x04000000}, {'J', 0x04000002},
        {'P', 0x20000000}, {'R', 0x01000000}, {'X', 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typeCode(c.letter), c.code) << c.letter;
}

// The two functions part on one row, 30 December 1899. The row for 1 January 1900 makes sure that
// the hiding rule does not reach into 1900.
TEST(PrintValues, Dates)
{
    const struct
    {
        QDate date;
        QString d, plain;
    } cases[] = {
        {QDate(2026, 8, 1), "20260801", "20260801"},
        {QDate(), "", ""},                     // NULL: empty in both, never "18991230"
        {QDate(1899, 12, 30), "", "18991230"}, // the zero date only the D rule hides
        {QDate(1900, 1, 1), "19000101", "19000101"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dateValue(c.date), c.d) << c.date.toString().toStdString();
        EXPECT_EQ(plainDateValue(c.date), c.plain) << c.date.toString().toStdString();
    }
}

TEST(PrintValues, PhonesAndAddresses)
{
    // The pattern decides the grouping, so the test sets its own: the eight digits 98123456 fill
    // the x places two by two. A leading star stays in front and takes no place in the pattern.
    TFormatTelefonnummer::SetFormatSource([] { return QStringLiteral("xx xx xx xx"); });
    EXPECT_EQ(phoneValue("98123456"), "98 12 34 56");
    EXPECT_EQ(phoneMarkValue("*98123456"), "*98 12 34 56");
    EXPECT_EQ(phoneValue(""), "");
    // An empty function takes the pattern away again. The checks above are EXPECT and not ASSERT,
    // so a failure there still reaches this line.
    TFormatTelefonnummer::SetFormatSource({});
    EXPECT_EQ(protectedAddress("Skjult adresse 1", true), "*Skjult adresse 1");
    EXPECT_EQ(protectedAddress("Fjordvej 12", false), "Fjordvej 12");
}

TEST(PrintValues, NumbersUseTheProgramsDecimalSeparator)
{
    const DanishLocale danish;
    const struct
    {
        double value;
        // The first text has two decimals, the second drops trailing zeros: 150 gives "150,00" and
        // "150". Neither groups the thousands, so 1234.5 has no separator after the 1.
        QString two, shortFixed;
    } cases[] = {
        {2.75, "2,75", "2,75"},         {150, "150,00", "150"},        {0, "0,00", "0"},
        {3.333333, "3,33", "3,333333"}, {1234.5, "1234,50", "1234,5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(twoDecimalValue(c.value), c.two) << c.value;
        EXPECT_EQ(shortFixedValue(c.value), c.shortFixed) << c.value;
    }
}

TEST(PrintValues, SfoTimesAsDayNumbers)
{
    const DanishLocale danish;
    const struct
    {
        QTime time;
        // The time is a fraction of a day, and the first text adds it to 2415019: 18:00 is 18/24 =
        // 0.75. Both texts hold 15 significant digits, which leaves 07:00 with eight decimals
        // after the seven-digit day number and fifteen after the zero.
        QString julian, fraction;
    } cases[] = {
        {QTime(), "2415019", "0"}, // no time: midnight, a whole day number
        {QTime(0, 0), "2415019", "0"},
        {QTime(12, 0), "2415019,5", "0,5"},
        {QTime(18, 0), "2415019,75", "0,75"},
        {QTime(7, 0), "2415019,29166667", "0,291666666666667"},
        {QTime(16, 30), "2415019,6875", "0,6875"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(julianTimeValue(c.time), c.julian) << c.time.toString().toStdString();
        EXPECT_EQ(dayFractionValue(c.time), c.fraction) << c.time.toString().toStdString();
    }
}

TEST(PrintValues, StatusTexts)
{
    const struct
    {
        // Codes 40 and 0 have no text of their own and give "Status ukendt", so an unknown status
        // is visible on paper.
        int status;
        QString text;
    } cases[] = {
        {1, "Aktiv, bopæl i dansk folkeregister"},
        {3, "Aktiv, speciel vejkode (9900 - 9999) i dansk folkeregister"},
        {5, "Aktiv, bopæl i grønlandsk folkeregister"},
        {7, "Aktiv, speciel vejkode (9900 - 9999) i grønlandsk folkeregister"},
        {20, "Inaktiv, uden bopæl i dansk/grønlandsk folkeregister men tildelt personnummer af "
             "skattehensyn"},
        {30, "Inaktiv, annulleret personnummer"},
        {50, "Inaktiv, slettet personnummer ved dobbeltnummer"},
        {60, "Inaktiv, ændret personnummer ved ændring af fødselsdato og køn"},
        {70, "Inaktiv, forsvundet"},
        {80, "Inaktiv, udrejst"},
        {90, "Inaktiv, død"},
        {40, "Status ukendt"},
        {0, "Status ukendt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statusTekst(c.status), c.text) << c.status;
}

TEST(PrintValues, TransportKinds)
{
    const struct
    {
        // Unlike an unknown status, an unknown kind prints as nothing; 6 lies in the gap between
        // the last numbered kind and 9.
        int code;
        QString text;
    } cases[] = {
        {0, "Ingen"},     {1, "Skolebus"}, {2, "Rutebil"}, {3, "Taxi"}, {4, "Cykelgodtg."},
        {5, "Personbil"}, {9, "Andet"},    {6, ""},        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(befordringstype(c.code), c.text) << c.code;
}

TEST(PrintValues, MarksRelationsAndDistricts)
{
    EXPECT_EQ(secretMark(1), "*");
    EXPECT_EQ(secretMark(0), "");
    EXPECT_EQ(notDeletedFlag(0), "1");
    EXPECT_EQ(notDeletedFlag(1), "0");

    const struct
    {
        // With 0 here the type text is passed on and kon is ignored. Otherwise the type is ignored
        // and kon chooses: 1 gives "Mor", 2 gives "Far", other values "Mor/far".
        int foraeldre;
        QString type;
        int kon;
        QString text;
    } relations[] = {
        {0, "Værge", 1, "Værge"}, {0, "", 2, ""},           {1, "Værge", 1, "Mor"},
        {1, "", 2, "Far"},        {1, "Mor", 3, "Mor/far"}, {2, "", 0, "Mor/far"},
    };
    for (const auto &c : relations)
        EXPECT_EQ(relationstekst(c.foraeldre, c.type, c.kon), c.text)
            << c.foraeldre << " " << c.kon;

    const struct
    {
        // When false, the district is printed whatever the municipality. When true, it is printed
        // if the person's municipality equals the last argument, 801.
        bool forvaltning;
        int personKomkod;
        QString text;
    } districts[] = {
        {false, 802, "Fjordby Skole"},
        {true, 801, "Fjordby Skole"},
        {true, 802, ""},
    };
    for (const auto &c : districts)
        EXPECT_EQ(skoledistrikt("Fjordby Skole", c.forvaltning, c.personKomkod, 801), c.text)
            << c.forvaltning << " " << c.personKomkod;
}

TEST(PrintValues, CountingAndExamRules)
{
    // A null may come as an empty QVariant or as a typed one; both count as zero, and a sum of
    // nulls alone is "0", not an empty text.
    EXPECT_EQ(integerSum({QVariant(), QVariant(QMetaType::fromType<int>()), QVariant()}), "0");
    EXPECT_EQ(integerSum({3, QVariant(), 4, QVariant(QMetaType::fromType<qlonglong>())}), "7");

    // The school year, not the work date, fixes the count day.
    EXPECT_EQ(fifthSeptember(2023), "20230905");

    const struct
    {
        bool greenland;
        int proveart;
        const char *type;
    } types[] = {
        {false, 1, "[FP9]"}, {false, 2, "[FP10]"}, {false, 3, ""}, {false, 0, ""},
        {true, 1, "[FSA]"},  {true, 2, "[FSUA]"},  {true, 3, ""},
    };
    for (const auto &c : types)
        EXPECT_EQ(proveType(c.greenland, c.proveart), c.type) << c.greenland << c.proveart;

    // Bars mark a grade that is null. An empty text is a value in its own right and stays empty.
    EXPECT_EQ(gradeOrBars(QVariant()), "||");
    EXPECT_EQ(gradeOrBars(QVariant(QMetaType::fromType<QString>())), "||");
    EXPECT_EQ(gradeOrBars(QStringLiteral("-3")), "-3");
    EXPECT_EQ(gradeOrBars(QStringLiteral("")), "");

    // Seconds are cut off, not rounded, unless the second argument asks for them. A missing time
    // gives an empty text here, whereas julianTimeValue turns it into midnight.
    EXPECT_EQ(clockValue(QTime(9, 5, 30)), "09:05");
    EXPECT_EQ(clockValue(QTime(9, 5, 30), true), "09:05:30");
    EXPECT_EQ(clockValue(QTime()), "");
}
