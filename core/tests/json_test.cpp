/*
 * Checks a JSON library that parses bytes into a tree of owned nodes and writes such a tree back
 * as compact UTF-8. Many tests compare a whole round trip: Parse gives a node or a null pointer,
 * and ToText turns the node into text again. Dates get their own tests because they travel as UTC
 * in a specially escaped string but are held in local time, which is why the fixture pins the time
 * zone. The rest covers reading by name and position, the index that finds members by name, the
 * nesting limit, damaged input, and trees that move between threads.
 */
#include "core/json/json_value.h"

#include "util/utc_dates.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <random>
#include <thread>

namespace {

// The date tests need a zone with daylight saving whatever the machine's zone is.
class JsonTest : public testing::Test
{
protected:
    void SetUp() override { UTCDates::SetTimeZone(QTimeZone("Europe/Copenhagen")); }
    // The zone is shared state outside the fixture, so it has to be put back for tests that
    // follow.
    void TearDown() override { UTCDates::ResetTimeZone(); }
};

// Parses and writes again. The marker for a failed parse is not valid JSON, so it cannot be
// mistaken for something that was written.
QByteArray roundTrip(QByteArrayView text)
{
    const auto node = TpzJSON::Parse(text);
    return node ? TpzJSON::ToText(node.get()) : QByteArray("<nil>");
}

// ToText only borrows the node, so one on the stack will do.
QByteArray numberText(double value)
{
    TpzJSONnumber number(value);
    return TpzJSON::ToText(&number);
}

QByteArray stringText(const QString &value)
{
    TpzJSONstring string(value);
    return TpzJSON::ToText(&string);
}

} // namespace

TEST_F(JsonTest, WritesAnObjectCompactly)
{
    TpzJSONobject object;
    // The slash in the value is written as \/, and members keep the order in which they were
    // added.
    object.AddString("x", "a/b");
    object.AddNode("n", std::make_unique<TpzJSONnumber>(2.5));
    EXPECT_EQ(TpzJSON::ToText(&object), R"({"x":"a\/b","n":2.5})");

    auto list = std::make_unique<TpzJSONlist>();
    list->Add(std::make_unique<TpzJSONboolean>(true));
    list->Add(std::make_unique<TpzJSONboolean>(false));
    list->Add(std::make_unique<TpzJSONnull>());
    list->Add(std::make_unique<TpzJSONlist>());
    list->Add(std::make_unique<TpzJSONobject>());
    // The object takes over the list; the pointer is empty after the move.
    object.AddNode("l", std::move(list));
    EXPECT_EQ(TpzJSON::ToText(&object), R"({"x":"a\/b","n":2.5,"l":[true,false,null,[],{}]})");
    EXPECT_EQ(TpzJSON::ToText(nullptr), "");
}

TEST_F(JsonTest, WritesNumbersInTheGeneralFormatWith15Digits)
{
    // At most 15 significant digits are written, without trailing zeros. The exponent form starts
    // at 1E15 and below 0.0001: 1e14 is written out, while 0.00001 becomes 1E-5. Digits past the
    // fifteenth are rounded away, so 123456789012345678 becomes 1.23456789012346E17 and does not
    // read back as the same number. Negative zero loses its sign, and NaN and infinity become null
    // because JSON has no form for them.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-42, "-42"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e14, "100000000000000"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1e20, "-1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-2.5e-10, "-2.5E-10"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {std::nan(""), "null"},
        {HUGE_VAL, "null"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.text;
}

TEST_F(JsonTest, NumbersIgnoreTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    // Copied into a string because the buffer setlocale returns may be overwritten by its next
    // call.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The German locale is tried only when the Danish one is not installed; both use a decimal
    // comma.
    const bool haveCommaLocale =
        std::setlocale(LC_NUMERIC, "da_DK.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    // Writing and parsing both happen while the comma is in force. A locale-dependent conversion
    // would write 2,5, which JSON reads as two values.
    TpzJSONobject object;
    object.AddString("x", "a/b");
    object.AddNode("n", std::make_unique<TpzJSONnumber>(2.5));
    object.AddNode("m", std::make_unique<TpzJSONnumber>(1234567.125));
    const QByteArray text = TpzJSON::ToText(&object);
    const auto parsed = TpzJSON::Parse("[2.5, 1.5e3]");

    // Both locales are restored before the first assertion, since a failing ASSERT leaves the test
    // at once and would skip the clean-up.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
    if (!haveCommaLocale)
        RecordProperty("c_locale", "no comma locale installed; only Qt's default was changed");

    EXPECT_EQ(text, R"({"x":"a\/b","n":2.5,"m":1234567.125})");
    ASSERT_TRUE(parsed);
    auto *list = static_cast<TpzJSONlist *>(parsed.get());
    EXPECT_EQ(list->DoubleAt(0), 2.5);
    EXPECT_EQ(list->DoubleAt(1), 1500.0);
}

TEST_F(JsonTest, WritesStringsAsEscapedUtf8)
{
    const struct
    {
        QString value;
        QByteArray text;
    } cases[] = {
        {QString(QChar(1)), R"("\u0001")"},
        {QString(QChar(0x1F)), R"("\u001F")"},
        {QStringLiteral("\b\t\n\f\r"), R"("\b\t\n\f\r")"},
        {QStringLiteral("\"/\\"), R"("\"\/\\")"},
        {QString(QChar(0x7F)), "\"\x7F\""},
        {QStringLiteral("ø"), "\"\xC3\xB8\""},
        {QStringLiteral("æøå ÆØÅ"), "\"\xC3\xA6\xC3\xB8\xC3\xA5 \xC3\x86\xC3\x98\xC3\x85\""},
        {QStringLiteral("€"), "\"\xE2\x82\xAC\""},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\"\xF0\x9F\x98\x80\""},
        {QString(QChar(0xD800)), "\"\xEF\xBF\xBD\""},
        {QString(), R"("")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stringText(c.value), c.text) << c.text.toStdString();

    // Member names go through the same escaping as values.
    TpzJSONobject object;
    object.AddNode(QStringLiteral("nøgle/\""), std::make_unique<TpzJSONnull>());
    EXPECT_EQ(TpzJSON::ToText(&object), "{\"n\xC3\xB8gle\\/\\\"\":null}");
}

TEST_F(JsonTest, LongStringsAndLargeDocumentsAreWrittenWhole)
{
    // The literal is split because "\x01end" would take the e as a further hex digit of the
    // escape.
    const QString longText = QString(70000, QChar(u'æ')) + QStringLiteral("\x01") + "end";
    const QByteArray text = stringText(longText);
    EXPECT_EQ(text.size(), 2 + 140000 + 6 + 3);
    EXPECT_TRUE(text.endsWith("\\u0001end\""));

    TpzJSONlist list;
    for (int i = 0; i < 30000; ++i)
        list.Add(std::make_unique<TpzJSONnumber>(i));
    const QByteArray listText = TpzJSON::ToText(&list);
    const auto back = TpzJSON::Parse(listText);
    ASSERT_TRUE(back);
    // Must hold before the cast and the read of the last element below.
    ASSERT_EQ(back->GetCount(), 30000);
    EXPECT_EQ(static_cast<TpzJSONlist *>(back.get())->IntAt(29999), 29999);
}

TEST_F(JsonTest, EmptySlotsWriteNothing)
{
    TpzJSONlist list;
    list.Add(std::make_unique<TpzJSONnumber>(1));
    list.Add(std::make_unique<TpzJSONnumber>(2));
    list.Add(std::make_unique<TpzJSONnumber>(3));
    // A null child leaves its slot in the list, so the elements behind it keep their positions.
    list.SetChild(1, nullptr);
    EXPECT_EQ(TpzJSON::ToText(&list), "[1,3]");
    list.SetChild(0, nullptr);
    // With the first two slots empty there must be no leading comma, so the separator depends on
    // what has been written and not on the position.
    EXPECT_EQ(TpzJSON::ToText(&list), "[3]");
}

// Each input with what it reads back as, written compactly again.
TEST_F(JsonTest, ParsesTheGrammar)
{
    // The parser is lenient in some places: commas between elements may be missing, one may trail,
    // a leading byte order mark and control bytes are skipped, and whatever follows the first
    // complete value is ignored. Numbers may start with a plus or zeros but need digits on both
    // sides of the point and after the E. A value too large for a double fails, while one too
    // small becomes 0. An empty place between commas, a wrong bracket or an open string fails the
    // whole text.
    const struct
    {
        // Held with its length because one case starts with a zero byte. Its 7 bytes are three
        // control characters, a blank and [1].
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {"[1 2,]", "[1,2]"},
        {R"({"a":1}garbage)", R"({"a":1})"},
        {"\xEF\xBB\xBF{}", "{}"},
        {"\xEF\xBB\xBF", "<nil>"},
        {"", "<nil>"},
        {" \t\r\n", "<nil>"},
        {QByteArray("\0\x01\x1F [1]", 7), "[1]"},
        {" { \"a\" : [ true , false , null ] , \"b\" : { } } ",
         R"({"a":[true,false,null],"b":{}})"},
        {R"({"a":1 "b":2,})", R"({"a":1,"b":2})"},
        {"truex", "true"},
        {"false", "false"},
        {"tru", "<nil>"},
        {"nul", "<nil>"},
        {"+5", "5"},
        {"-0.5e1", "-5"},
        {"2.5E+2", "250"},
        {"007", "7"},
        {"1e-400", "0"},
        {"1e400", "<nil>"},
        {"1.", "<nil>"},
        {".5", "<nil>"},
        {"1e", "<nil>"},
        {"1e+", "<nil>"},
        {"-", "<nil>"},
        {"[1,,2]", "<nil>"},
        {"[,]", "<nil>"},
        {"{,}", "<nil>"},
        {"[1,2", "<nil>"},
        {"[1,2}", "<nil>"},
        {R"({"a":1)", "<nil>"},
        {R"({"a"})", "<nil>"},
        {R"({"a":})", "<nil>"},
        {R"({a:1})", "<nil>"},
        {R"({"a":1]})", "<nil>"},
        {R"("abc)", "<nil>"},
        {R"("abc\")", "<nil>"},
        {"[x]", "<nil>"},
        {"]", "<nil>"},
        {R"("\u12G4")", "<nil>"},
        {R"("\u12")", "<nil>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundTrip(c.text), c.written) << c.text.toStdString();
}

TEST_F(JsonTest, UnescapesStrings)
{
    const struct
    {
        QByteArray text;
        QString value;
    } cases[] = {
        {R"("a\xb")", "ab"},
        {R"("\x")", ""},
        {R"("\u00E6")", QStringLiteral("æ")},
        {R"("\u00e6\u00F8\u00e5")", QStringLiteral("æøå")},
        {R"("\u20AC")", QStringLiteral("€")},
        {R"("\uD83D\uDE00")", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {R"("\"\'\/\\")", QStringLiteral("\"'/\\")},
        {R"("\b\f\n\r\t")", QStringLiteral("\b\f\n\r\t")},
        {"\"\xC3\xA6\xC3\xB8\xC3\xA5\"", QStringLiteral("æøå")},
        {"\"tab\there\"", QStringLiteral("tab\there")},
        {R"("\/Date(123)\/")", QStringLiteral("/Date(123)/")},
        {R"("\/Date(14000000001234)\/")", QStringLiteral("/Date(14000000001234)/")},
    };
    for (const auto &c : cases) {
        const auto node = TpzJSON::Parse(c.text);
        // Stops the test here, as the lines below use the node.
        ASSERT_TRUE(node) << c.text.toStdString();
        EXPECT_EQ(node->SelfType(), jsString) << c.text.toStdString();
        EXPECT_EQ(node->GetValue().toString(), c.value) << c.text.toStdString();
    }
}

TEST_F(JsonTest, DatesTravelAsUtcSecondsAndAreHeldInLocalTime)
{
    // The first ten of the 13 digits are the seconds, 1400000000; the milliseconds 123 are
    // dropped, so the date is written back ending in 000.
    const auto node = TpzJSON::Parse(R"("\/Date(1400000000123)\/")");
    ASSERT_TRUE(node);
    ASSERT_EQ(node->SelfType(), jsDate);
    // 2014-05-13 16:53:20 UTC is 18:53:20 in Copenhagen's summer time.
    const QDateTime local = node->GetValue().toDateTime();
    EXPECT_EQ(local.date(), QDate(2014, 5, 13));
    EXPECT_EQ(local.time(), QTime(18, 53, 20));
    EXPECT_EQ(TpzJSON::ToText(node.get()), R"("\/Date(1400000000000)\/")");

    // What is written, and the local time it reads back as (whole seconds).
    const struct
    {
        // Local noon is 11:00 UTC in January but 10:00 UTC in July, so the two offsets are both
        // covered. A value given as 10:00 UTC in July therefore yields the same text as local
        // noon. Milliseconds round to the nearest second: 499 goes down and 501 goes up.
        QDateTime value;
        QByteArray text;
        QTime readBack;
    } cases[] = {
        {QDateTime(QDate(2024, 1, 15), QTime(12, 0)), R"("\/Date(1705316400000)\/")", QTime(12, 0)},
        {QDateTime(QDate(2024, 7, 1), QTime(12, 0)), R"("\/Date(1719828000000)\/")", QTime(12, 0)},
        {QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC), R"("\/Date(1719828000000)\/")",
         QTime(12, 0)},
        {QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0, 499)), R"("\/Date(1719828000000)\/")",
         QTime(12, 0)},
        {QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0, 501)), R"("\/Date(1719828001000)\/")",
         QTime(12, 0, 1)},
    };
    for (const auto &c : cases) {
        TpzJSONdate date;
        date.SetValue(c.value);
        EXPECT_EQ(TpzJSON::ToText(&date), c.text) << c.text.toStdString();
        const auto back = TpzJSON::Parse(c.text);
        ASSERT_TRUE(back);
        // The expected time is put together from the case's month and day, which works because all
        // cases lie in 2024 and on the same day in UTC and local time.
        EXPECT_EQ(back->GetValue().toDateTime(),
                  QDateTime(QDate(2024, c.value.date().month(), c.value.date().day()), c.readBack))
            << c.text.toStdString();
    }
}

TEST_F(JsonTest, TextsShapedLikeDatesStayTexts)
{
    // The date shape with seconds that are no integer is a text and fails nothing around it.
    const struct
    {
        // To be read as a date, a string needs its slashes written as \/, 13 characters between
        // the brackets, and an integer in the first ten. In 14000x0000123 those ten are
        // 14000x0000, so it stays a text.
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {R"("\/Date(14000x0000123)\/")", R"("\u002FDate(14000x0000123)\/")"},
        {R"(["\/Date(abcdefghijklm)\/", 1])", R"(["\u002FDate(abcdefghijklm)\/",1])"},
        {R"(["\/Date(-)\/"])", R"(["\u002FDate(-)\/"])"},
        // The milliseconds are not looked at.
        {R"("\/Date(1400000000xyz)\/")", R"("\/Date(1400000000000)\/")"},
        // A text that only looks like a date is written so that it reads back as a text.
        {R"("\u002FDate(1400000000123)\/")", R"("\u002FDate(1400000000123)\/")"},
        {R"("/Date(1400000000123)/")", R"("\u002FDate(1400000000123)\/")"},
        {R"({"\/Date(1400000000123)\/":1})", R"({"\u002FDate(1400000000123)\/":1})"},
        // Dates of fewer digits of seconds keep the shape, and with it their kind.
        {R"("\/Date(0999999999000)\/")", R"("\/Date(0999999999000)\/")"},
        {R"("\/Date(+000000001000)\/")", R"("\/Date(0000000001000)\/")"},
        {R"("\/Date(-000000001000)\/")", R"("\/Date(-000000001000)\/")"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(roundTrip(c.text), c.written) << c.text.toStdString();
        // The written form must be stable: reading and writing it once more changes nothing.
        EXPECT_EQ(roundTrip(c.written), c.written) << c.written.toStdString();
    }
    EXPECT_EQ(TpzJSON::Parse(R"("\u002FDate(1400000000123)\/")")->SelfType(), jsString);
    EXPECT_EQ(TpzJSON::Parse(R"("\/Date(0999999999000)\/")")->SelfType(), jsDate);
    // A name shaped like a date stays a plain name; the special reading applies to values.
    const auto member = TpzJSON::Parse(R"({"\/Date(1400000000123)\/":1})");
    ASSERT_TRUE(member);
    EXPECT_EQ(static_cast<TpzJSONobject *>(member.get())->NameAt(0),
              QStringLiteral("/Date(1400000000123)/"));
}

TEST_F(JsonTest, RepeatedNamesFindTheFirstMember)
{
    // Both members are kept and written, but a search by name ends at the first.
    const auto node = TpzJSON::Parse(R"({"a":1,"a":2})");
    ASSERT_TRUE(node);
    auto *object = static_cast<TpzJSONobject *>(node.get());
    EXPECT_EQ(object->GetCount(), 2);
    EXPECT_EQ(object->FieldByName(u"a")->GetValue().toDouble(), 1.0);
    // Reading position 1 also yields the first member's 1, although the text written below still
    // holds the 2.
    EXPECT_EQ(object->FieldAt(1)->GetValue().toDouble(), 1.0);
    EXPECT_EQ(object->IntAt(1), 1);
    EXPECT_EQ(object->NameAt(1), "a");
    EXPECT_EQ(object->IndexOfName(u"a"), 0);
    EXPECT_EQ(TpzJSON::ToText(object), R"({"a":1,"a":2})");
}

TEST_F(JsonTest, AccessorsReadMissingOrOtherKindsAsEmpty)
{
    const auto node = TpzJSON::Parse(
        R"({"i":2.9,"m":-2.9,"s":"bl\u00E5","t":"\u20AC","b":true,"n":null,"big":1e12})");
    ASSERT_TRUE(node);
    auto *o = static_cast<TpzJSONobject *>(node.get());
    // Conversion to int cuts towards zero, so 2.9 gives 2 and -2.9 gives -2, and 1e12 is held at
    // INT_MAX. A value of another kind, or a missing name, reads as 0.
    EXPECT_EQ(o->IntByName(u"i"), 2);
    EXPECT_EQ(o->IntByName(u"m"), -2);
    EXPECT_EQ(o->IntByName(u"big"), INT_MAX);
    EXPECT_EQ(o->IntByName(u"s"), 0);
    EXPECT_EQ(o->IntByName(u"x"), 0);
    // The byte accessors answer in Latin-1: å is the single byte E5, and the euro sign, which
    // Latin-1 lacks, turns into a question mark. Use the wide accessors to keep such characters.
    EXPECT_EQ(o->StringByName(u"s"), QByteArray("bl\xE5"));
    EXPECT_EQ(o->StringByName(u"t"), QByteArray("?"));
    EXPECT_EQ(o->WideStringAt(3), QStringLiteral("€"));
    EXPECT_EQ(o->StringByName(u"i"), QByteArray());
    EXPECT_TRUE(o->BoolByName(u"b"));
    EXPECT_FALSE(o->BoolByName(u"n"));
    EXPECT_FALSE(o->BoolByName(u"x"));
    EXPECT_EQ(o->DoubleAt(0), 2.9);
    EXPECT_EQ(o->DoubleAt(99), 0.0);
    EXPECT_EQ(o->FieldByName(u"x"), nullptr);
    EXPECT_EQ(o->FieldAt(-1), nullptr);
    EXPECT_EQ(o->NameAt(99), QString());
    // The argument decides the search: a string or byte array is taken as a name, a number as a
    // position.
    EXPECT_EQ(o->GetField(QStringLiteral("s"))->GetValue().toString(), QStringLiteral("blå"));
    EXPECT_EQ(o->GetField(QByteArray("s")), o->FieldByName(u"s"));
    EXPECT_EQ(o->GetField(0), o->GetChild(0));
    // By position the object hands out the member node that carries the name; by name it hands out
    // the value inside it.
    EXPECT_EQ(static_cast<TpzJSONobjectmethod *>(o->GetField(0))->Name(), "i");
    EXPECT_EQ(o->GetField(QVariant()), nullptr);

    QString name;
    EXPECT_EQ(o->ForEachElement(2, name), o->FieldByName(u"s"));
    EXPECT_EQ(name, "s");
    // Past the end the name is cleared too, so no name from an earlier step is left behind.
    EXPECT_EQ(o->ForEachElement(7, name), nullptr);
    EXPECT_EQ(name, QString());

    TpzJSONlist list;
    // Bytes given to AddString are read as Latin-1.
    list.AddString("\xE6\xF8\xE5");
    list.Add(std::make_unique<TpzJSONnumber>(-7.5));
    EXPECT_EQ(list.WideStringAt(0), QStringLiteral("æøå"));
    EXPECT_EQ(list.StringAt(0), QByteArray("\xE6\xF8\xE5"));
    EXPECT_EQ(list.IntAt(1), -7);
    EXPECT_EQ(list.GetField(1), list.GetChild(1));
    // A list accepts positions only; the text "1" is not converted to a number.
    EXPECT_EQ(list.GetField(QStringLiteral("1")), nullptr);
    EXPECT_EQ(list.ForEachElement(1, name), list.GetChild(1));
    // List elements have no name, so the position is given as text.
    EXPECT_EQ(name, "1");
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(list.IndexOf(list.GetChild(1)), 1);
    EXPECT_EQ(list.IndexOf(o), -1);
}

TEST_F(JsonTest, NodesReportTheirKindAndValue)
{
    const auto date = std::make_unique<TpzJSONdate>(
        UTCDates::FromQDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 30))));
    // A member node reports the kind of the base class, no value and no children, even though it
    // holds a value node.
    const struct
    {
        const TpzJSONbase *node;
        int type;
        const char *name;
        QVariant value;
    } cases[] = {
        {new TpzJSONbase, jsBase, "jsBase", QVariant()},
        {new TpzJSONnumber(2.5), jsNumber, "jsNumber", 2.5},
        {new TpzJSONstring(QStringLiteral("å")), jsString, "jsString", QStringLiteral("å")},
        {new TpzJSONboolean(true), jsBoolean, "jsBoolean", true},
        {new TpzJSONnull, jsNull, "jsNull", QVariant()},
        {new TpzJSONlist, jsList, "jsList", QVariant()},
        {new TpzJSONobject, jsObject, "jsObject", QVariant()},
        {new TpzJSONdate(date->DateTime()), jsDate, "jsDate",
         QDateTime(QDate(2024, 2, 29), QTime(8, 30))},
        {new TpzJSONobjectmethod(QStringLiteral("m"), std::make_unique<TpzJSONnull>()), jsBase,
         "jsBase", QVariant()},
    };
    for (const auto &c : cases) {
        // Takes ownership of the table's raw pointer, so the node is freed at the end of the
        // round.
        const std::unique_ptr<const TpzJSONbase> owned(c.node);
        EXPECT_EQ(c.node->SelfType(), c.type) << c.name;
        EXPECT_EQ(c.node->SelfTypeName(), c.name);
        EXPECT_EQ(c.node->GetValue(), c.value) << c.name;
        EXPECT_EQ(c.node->GetCount(), 0) << c.name;
        EXPECT_EQ(c.node->GetChild(0), nullptr) << c.name;
    }

    TpzJSONnumber number;
    // A text that is no number sets 0 instead of keeping the old value.
    number.SetValue(QStringLiteral("abc"));
    EXPECT_EQ(number.GetValue(), 0.0);
    number.SetValue(7);
    EXPECT_EQ(number.GetValue(), 7.0);
    TpzJSONstring string;
    string.SetValue(QByteArray("bl\xE5"));
    EXPECT_EQ(string.GetValue(), QStringLiteral("blå"));
    string.SetValue(2.5);
    EXPECT_EQ(string.GetValue(), QStringLiteral("2.5"));
    TpzJSONboolean boolean;
    boolean.SetValue(1);
    EXPECT_EQ(boolean.GetValue(), true);
    TpzJSONdate fromDate;
    fromDate.SetValue(QDate(1900, 1, 1));
    // Dates are counted in days from 30 December 1899, which makes 1 January 1900 day 2.
    EXPECT_EQ(fromDate.DateTime(), 2.0);
    // The fraction is the time of day, so .5 means noon.
    fromDate.SetValue(45292.5);
    EXPECT_EQ(fromDate.GetValue().toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
    fromDate.SetValue(QStringLiteral("no date"));
    // Unlike a number, a date keeps its old value when the new one cannot be converted.
    EXPECT_EQ(fromDate.DateTime(), 45292.5);
}

// Delete moves the last member into the gap; the name index must follow it.
TEST_F(JsonTest, DeletingAndReplacingMembersKeepsNamesFound)
{
    TpzJSONobject object;
    object.AddInteger("a", 1);
    object.AddInteger("b", 2);
    object.AddInteger("c", 3);
    // Of a, b and c the first is removed, so c moves from position 2 to position 0 and b stays at
    // 1.
    object.Delete(0);
    EXPECT_EQ(TpzJSON::ToText(&object), R"({"c":3,"b":2})");
    EXPECT_EQ(object.IntByName(u"c"), 3);
    EXPECT_EQ(object.IntByName(u"b"), 2);
    EXPECT_EQ(object.FieldByName(u"a"), nullptr);
    // A position outside the object is ignored.
    object.Delete(5);
    EXPECT_EQ(object.GetCount(), 2);

    object.SetChild(1, std::make_unique<TpzJSONobjectmethod>(QStringLiteral("d"),
                                                             std::make_unique<TpzJSONnumber>(4)));
    // Replacing a member must also update the index: the new name is found and the old one is
    // gone.
    EXPECT_EQ(object.IntByName(u"d"), 4);
    EXPECT_EQ(object.FieldByName(u"b"), nullptr);
    // Only members belong in an object.
    object.SetChild(0, std::make_unique<TpzJSONnumber>(9));
    // A bare value is refused with -1. The SetChild above has no effect either, as c is still at
    // position 0 in the text below.
    EXPECT_EQ(object.Add(std::make_unique<TpzJSONnumber>(9)), -1);
    EXPECT_EQ(object.Add(std::make_unique<TpzJSONobjectmethod>(
                  QStringLiteral("e"), std::make_unique<TpzJSONboolean>(true))),
              2);
    EXPECT_TRUE(object.BoolByName(u"e"));
    EXPECT_EQ(object.AddNode("f", nullptr), -1);
    EXPECT_EQ(TpzJSON::ToText(&object), R"({"c":3,"d":4,"e":true})");

    TpzJSONlist list;
    for (int i = 0; i < 4; ++i)
        list.Add(std::make_unique<TpzJSONnumber>(i));
    // Lists close the gap in the same way: 3 moves into position 1, giving [0,3,2]. Code that
    // deletes while walking forward must look at the same position again.
    list.Delete(1);
    EXPECT_EQ(TpzJSON::ToText(&list), "[0,3,2]");
    // Removing the last element moves nothing.
    list.Delete(2);
    EXPECT_EQ(TpzJSON::ToText(&list), "[0,3]");
}

// Names in every order, with repeats: the index finds the first member of each.
TEST_F(JsonTest, NameIndexFindsEveryNameInLargeObjects)
{
    // The seed is fixed so that every run uses the same names.
    std::mt19937 random(7);
    // Both ways of indexing must give the same answers.
    for (const bool useHash : {true, false}) {
        TpzJSONobject object(useHash);
        std::vector<QString> names;
        for (int i = 0; i < 3000; ++i) {
            // The first 1000 names are distinct and arrive in rising order. The other 2000 are
            // drawn from 0 to 1499, so they mix repeats with names not seen before.
            const int n = i < 1000 ? i : int(random() % 1500);
            names.push_back(QStringLiteral("navn%1").arg(n));
            object.AddInteger(names.back(), i);
        }
        for (int i = 0; i < 3000; ++i) {
            // A plain search from the front serves as the reference for the first position of each
            // name.
            const int first = int(std::find(names.begin(), names.end(), names[i]) - names.begin());
            ASSERT_EQ(object.IndexOfName(names[i]), first) << names[i].toStdString();
        }
        // This is the common beginning of all the names and must not count as a match.
        EXPECT_EQ(object.IndexOfName(u"navn"), -1);
        EXPECT_EQ(object.IndexOfName(u""), -1);
    }

    const QStringList keys = {"b", "a", "c", "a"};
    // The tree is given positions and asks the callback for the text at a position, so the key
    // list must stay alive and unchanged while the tree is in use.
    TpzBalTree tree(&keys, [](const void *owner, int position) -> QStringView {
        return static_cast<const QStringList *>(owner)->at(position);
    });
    for (int i = 0; i < keys.size(); ++i)
        tree.Insert(keys[i], i);
    // The second "a", at position 3, is not taken in, so there are three entries and Find answers
    // position 1.
    EXPECT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree.Find(u"a"), 1);
    EXPECT_EQ(tree.Find(u"c"), 2);
    EXPECT_EQ(tree.Find(u"d"), -1);
    tree.Clear();
    EXPECT_EQ(tree.Find(u"a"), -1);
}

TEST_F(JsonTest, NestingIsLimited)
{
    // Writes the opening bracket and the inner text depth times, then as many closing brackets.
    const auto nested = [](int depth, char open, const QByteArray &inner, char close) {
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += open + inner;
        return text + QByteArray(depth, close);
    };
    EXPECT_TRUE(TpzJSON::Parse(nested(TpzJSON::MaxDepth, '[', "", ']')));
    EXPECT_FALSE(TpzJSON::Parse(nested(TpzJSON::MaxDepth + 1, '[', "", ']')));
    // One fewer than MaxDepth objects are opened and {} is the innermost, which lands exactly on
    // the limit. The list put around them below goes one level too deep, so lists and objects
    // count together.
    QByteArray objects;
    for (int i = 1; i < TpzJSON::MaxDepth; ++i)
        objects += "{\"a\":";
    objects += "{}" + QByteArray(TpzJSON::MaxDepth - 1, '}');
    EXPECT_TRUE(TpzJSON::Parse(objects));
    EXPECT_FALSE(TpzJSON::Parse("[" + objects + "]"));
    // Without the limit, input like this could exhaust the stack of a parser that calls itself for
    // each level.
    EXPECT_FALSE(TpzJSON::Parse(QByteArray(5'000'000, '[')));
    // Each pair of braces is replaced by one opened member, which makes a million nested objects.
    EXPECT_FALSE(TpzJSON::Parse(QByteArray(2'000'000, '{').replace("{{", "{\"a\":")));

    const auto deep = TpzJSON::Parse(nested(TpzJSON::MaxDepth, '[', "1,", ']'));
    ASSERT_TRUE(deep);
    // The innermost list ends in a trailing comma, which the parser accepts and the writer leaves
    // out, so the expected text drops it too.
    EXPECT_EQ(TpzJSON::ToText(deep.get()),
              nested(TpzJSON::MaxDepth, '[', "1,", ']').replace(",]", "]"));
}

// Whatever the bytes, the parser answers a node or nil, never raises and never reads past the end.
TEST_F(JsonTest, BrokenInputAnswersNil)
{
    const QByteArray valid =
        R"({"navn":"Åse Ørsted","id":17,"beløb":-1234.5e-2,)"
        R"("liste":[1,true,null,"\u00E6\"\\",{"d":"\/Date(1400000000000)\/"}],)"
        R"("tom":{}})";
    ASSERT_TRUE(TpzJSON::Parse(valid));
    // Every cut of a text that ends in its last closing brace leaves the value open.
    for (qsizetype n = 0; n < valid.size(); ++n)
        EXPECT_FALSE(TpzJSON::Parse(QByteArray(valid.left(n)))) << n;

    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(20240601);
    for (int round = 0; round < 20000; ++round) {
        QByteArray text = valid;
        // One to four changes a round keep most of the text intact, so the parser gets well past
        // the first bytes.
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const auto at = qsizetype(random() % text.size());
            switch (random() % 3) {
            case 0:
                text[at] = char(random() % 256);
                break;
            case 1:
                text.remove(at, 1 + qsizetype(random() % 5));
                break;
            default:
                // Inserts one of the eight characters that carry the structure of the text.
                text.insert(at, "[{\"\\,:}]"[random() % 8]);
                break;
            }
            // The next change takes a remainder by the text's size, which must not be zero.
            if (text.isEmpty())
                text = "x";
        }
        // Exact-size copies, so a read past the end trips the address checker.
        const QByteArray exact(text.constData(), text.size());
        const auto node = TpzJSON::Parse(exact);
        // What was read writes back readably; a string that took the date shape is the
        // exception, since the date form cannot be escaped.
        if (node) {
            const QByteArray written = TpzJSON::ToText(node.get());
            if (!written.contains("Date(")) {
                EXPECT_TRUE(TpzJSON::Parse(written)) << text.toStdString();
            }
        }
    }
    for (int round = 0; round < 2000; ++round) {
        static const char alphabet[] = "[]{}\",:\\/0123456789.eE+-tfnul \x01\xC3\xA6";
        // Lengths run from 0 to 63, so empty input comes up as well.
        QByteArray noise(qsizetype(random() % 64), '\0');
        for (char &c : noise)
            c = alphabet[random() % (sizeof alphabet - 1)];
        // The result is dropped: it is enough that the call returns.
        TpzJSON::Parse(noise);
    }
}

TEST_F(JsonTest, LargeValuesParse)
{
    QByteArray big = "[\"";
    big += QByteArray(3'000'000, 'x');
    big += "\\n\"]";
    const auto node = TpzJSON::Parse(big);
    ASSERT_TRUE(node);
    // Three million letters plus the one newline that the two bytes \n stand for.
    EXPECT_EQ(static_cast<TpzJSONlist *>(node.get())->WideStringAt(0).size(), 3'000'001);
    EXPECT_FALSE(TpzJSON::Parse(QByteArray("\"") + QByteArray(3'000'000, 'x')));
    // The backslashes pair up as escapes, and the closing quote never comes.
    EXPECT_FALSE(TpzJSON::Parse(QByteArray("\"") + QByteArray(3'000'000, '\\')));
}

// Trees are built, parsed and freed on different threads (log posting runs on its own threads).
TEST_F(JsonTest, TreesMayBeBuiltAndFreedOnDifferentThreads)
{
    const QByteArray text = R"([{"navn":"Åse","id":1,"fag":["dansk",2.5,true,null]},{"x":{}}])";
    // Sized before the threads start. Each thread writes to its own slot and the vector does not
    // grow meanwhile, so no lock is needed.
    std::vector<std::unique_ptr<TpzJSONbase>> made(8);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < made.size(); ++t) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        workers.emplace_back([&made, &text, t] {
            for (int round = 0; round < 2000; ++round) {
                auto tree = TpzJSON::Parse(text);
                // A tree that fails to parse or differs ends the thread; when this happens in the
                // first round the slot stays empty and the check below reports it.
                if (!tree || TpzJSON::ToText(tree.get()) != text)
                    return;
                // From the second round on, this also frees the tree of the round before, while
                // the other threads are parsing.
                made[t] = std::move(tree);
            }
        });
    }
    // All threads must be finished before the slots are read here.
    for (std::thread &worker : workers)
        worker.join();
    for (const auto &tree : made) {
        ASSERT_TRUE(tree);
        EXPECT_EQ(TpzJSON::ToText(tree.get()), text);
    }
    // Frees the trees on a thread that built none of them.
    std::thread freeing([&made] { made.clear(); });
    freeing.join();
    // Parsing once more shows that the library still works after the trees were freed elsewhere.
    const auto again = TpzJSON::Parse(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(TpzJSON::ToText(again.get()), text);
}
