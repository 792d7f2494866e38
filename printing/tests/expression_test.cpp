/*
 * Pins down what template expressions print: source text is parsed, evaluated against a context of
 * names, page and date, and the resulting Value is compared as Danish-formatted text. The tests of
 * valid expressions go through the evaluate helper, while the refusal tests call Expression::parse
 * directly and inspect the ExpressionError it throws. The last test reads Value::fromContents on
 * its own, the same function that gives the expression tests their typed names.
 */
#include "printing/engine/expression.h"
#include "printing/engine/value.h"

#include <gtest/gtest.h>
#include <QHash>

using report::Expression;
using report::Value;

namespace {

// Parses and evaluates in one go. The lookup holds names by reference, which works because the
// context dies before the call returns.
QString evaluate(const QString &source, const QHash<QString, Value> &names = {},
                 QSet<QString> *unknown = nullptr)
{
    report::EvaluationContext ctx;
    // A missing name gives nullopt, while a known but blank one such as Skole.Tom gives a Value,
    // so the evaluator can tell unknown from empty. The explicit optional is needed to give both
    // branches a common type.
    ctx.lookup = [&](const QString &name) -> std::optional<Value> {
        const auto it = names.constFind(name);
        return it == names.constEnd() ? std::nullopt : std::optional<Value>(*it);
    };
    // Fixed page and date keep Page() and Today() reproducible: the tables expect "Side 3 den
    // 05-03-2024".
    ctx.page = 3;
    ctx.today = QDate(2024, 3, 5);
    ctx.unknownNames = unknown;
    return Expression::parse(source).evaluate(ctx).toText();
}

} // namespace

TEST(Expression, EvaluatesNamesOperatorsAndFunctions)
{
    // The type code decides how a name behaves in an operation: "12.50" as a number keeps its two
    // decimals, so adding 1 gives 13,50, while @Antal has none and gives 8.
    const QHash<QString, Value> names = {
        {"Elev.Fornavn", Value::text("Anna")},
        {"Elev.Efternavn", Value::text("Berg")},
        {"Elev.Antal", Value::fromContents("12.50", report::TypeNumber)},
        {"Elev.Fødselsdato", Value::fromContents("20100215", report::TypeDate)},
        {"Elev.Modtageklasse", Value::fromContents("True", report::TypeBoolean)},
        {"Skole.Tom", Value::text("")},
        {"Elev.Skole/SFO navn", Value::text("Fritter")},
        {"@Antal", Value::number(db::Decimal(7, 0))},
    };
    // Numbers are written with a point in the source but printed with a comma. Halves round away
    // from zero (-0.5 at no decimals is -1), and 10 / 4 gains four decimals. Division by zero is
    // empty, not an error. The large cases sit at the signed 64-bit limits: -9223372036854775808
    // still fits, but its negation does not and becomes empty.
    const struct
    {
        const char *source;
        const char *expected;
    } cases[] = {
        {"Elev.Fornavn & ' ' & Elev.Efternavn", "Anna Berg"},
        {"Elev.Fornavn + \" \" + Elev.Efternavn", "Anna Berg"},
        {"'It''s'", "It's"},
        {"Elev.Antal + 1", "13,50"},
        {"Elev.Antal * 2", "25,00"},
        {"10 / 4", "2,5000"},
        {"10 / 0", ""},
        {"-Elev.Antal", "-12,50"},
        {"Elev.Antal & ''", "12,50"},
        {"Elev.Fødselsdato", "15-02-2010"},
        {"FormatDate(Elev.Fødselsdato, 'd. MMMM yyyy')", "15. februar 2010"},
        {"FormatDate(Skole.Tom, 'dd.MM.yyyy')", ""},
        {"FormatNumber(1234567.456, 2)", "1.234.567,46"},
        {"FormatNumber(-0.5, 0)", "-1"},
        {"FormatNumber(1234, 1, false)", "1234,0"},
        {"If(Elev.Modtageklasse, 'modtageklasse', 'almindelig')", "modtageklasse"},
        {"If(Empty(Skole.Tom), 'tom')", "tom"},
        {"If(Skole.Tom, 'ja', 'nej')", "nej"},
        {"If(Elev.Antal > 12 and not (Elev.Fornavn = 'Bo'), 'ja', 'nej')", "ja"},
        {"If(Elev.Antal >= 12.5 or false, 'ja', 'nej')", "ja"},
        {"If(Elev.Fødselsdato < Today(), 'før', 'efter')", "før"},
        {"If('b' > 'a', 'ja', 'nej')", "ja"},
        {"If(Elev.Antal <> 12.50, 'forskellig', 'ens')", "ens"},
        {"[Elev.Skole/SFO navn]", "Fritter"},
        {"'Side ' & Page() & ' den ' & Today()", "Side 3 den 05-03-2024"},
        {"@Antal + 1", "8"},
        {"Elev.Modtageklasse", "Ja"},
        // Results past a count of units are empty, never a number wrapped round.
        {"FormatNumber(9223372036854775799, 9)", "9.223.372.036.854.775.799,000000000"},
        {"FormatNumber(1, 4294967298)", "1,000000000"},
        {"-9223372036854775799 - 9", "-9223372036854775808"},
        {"-(-9223372036854775799 - 9)", ""},
        {"9223372036854775799 / 0.000000000000000001", ""},
        {"9223372036854775799 * 10", ""},
        {"1.000000000000000000 / 4", "0,250000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.source), names), QString::fromUtf8(c.expected))
            << c.source;
}

// An unknown name does not stop the printout: it counts as empty, leaving "()", and is collected
// without its brackets.
TEST(Expression, UnknownNamesAreEmptyAndReported)
{
    QSet<QString> unknown;
    EXPECT_EQ(evaluate("'(' & Mor.Navn & ')' & [Far Navn]", {}, &unknown), "()");
    EXPECT_EQ(unknown, (QSet<QString>{"Mor.Navn", "Far Navn"}));
    // names() needs no evaluation and lists a name once, in order of first appearance, although
    // Mor.Navn occurs twice here.
    EXPECT_EQ(Expression::parse("If(Mor.Navn = '', [Far Navn], Mor.Navn)").names(),
              (QStringList{"Mor.Navn", "Far Navn"}));
}

TEST(Expression, SyntaxErrorsSayWhereInDanish)
{
    const struct
    {
        const char *source;
        const char *part;
    } cases[] = {
        {"'open", "teksten slutter ikke"},        {"If(a, b", "mangler )"},
        {"a +", "udtrykket slutter for tidligt"}, {"a $ b", "ukendt tegn \"$\""},
        {"Foo(1)", "ukendt funktion Foo"},        {"If(1)", "forkert antal argumenter til If"},
        {"[Navn", "navnet slutter ikke med ]"},   {"a b", "uventet \"b\""},
    };
    for (const auto &c : cases) {
        try {
            Expression::parse(c.source);
            // Reached only when parse returns normally, so a missing exception fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << "no error for " << c.source;
        } catch (const report::ExpressionError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.part)))
                << e.message().toStdString();
        }
    }
    // Blank text is an empty expression, not a syntax error.
    EXPECT_TRUE(Expression::parse("   ").isEmpty());
}

TEST(Expression, RefusesNumbersItCannotHold)
{
    // The first literal exceeds the signed 64-bit range and the second has too many decimals. The
    // last two contain Arabic-Indic digits, which Unicode-aware checks such as QChar::isDigit
    // accept, so the parser must limit itself to 0-9.
    for (const QString &source :
         {QStringLiteral("99999999999999999999 + 1"), QStringLiteral("0.0000000000000000001"),
          QStringLiteral("\u0661 + 1"), QStringLiteral("1\u0662")}) {
        try {
            Expression::parse(source);
            ADD_FAILURE() << "no error for " << source.toStdString();
        } catch (const report::ExpressionError &e) {
            EXPECT_TRUE(e.message().startsWith("Fejl i udtrykket")) << e.message().toStdString();
        }
    }
}

// A template is stored centrally and printed everywhere: no text may exhaust the stack.
TEST(Expression, RefusesTextsNestedTooDeeplyOrTooLong)
{
    // Length is judged before depth: 5000 pairs of parentheses (10001 characters) are too deep,
    // but 10000 pairs (20001 characters) are reported as too long. Flat chains count as depth too,
    // so 300 "&" operators in a row are refused although the text is short.
    const struct
    {
        QString source;
        const char *part;
    } cases[] = {
        {QString(5000, '(') + "1" + QString(5000, ')'), "for dybt sammensat"},
        {QString(10000, '(') + "1" + QString(10000, ')'), "for langt"},
        {QString(15000, '-') + "1", "for dybt sammensat"},
        {QString(25000, '-') + "1", "for langt"},
        {"1" + QString("+1").repeated(50000), "for langt"},
        {"1" + QString("+1").repeated(5000), "for dybt sammensat"},
        {QString("not ").repeated(2000) + "true", "for dybt sammensat"},
        {QString("If(1,").repeated(2000) + "1" + QString(2000, ')'), "for dybt sammensat"},
        {QString("a&").repeated(300) + "a", "for dybt sammensat"},
    };
    for (const auto &c : cases) {
        try {
            Expression::parse(c.source);
            // Sources run to 100001 characters, so the failure message shows just the start.
            ADD_FAILURE() << "no error for " << c.source.left(20).toStdString();
        } catch (const report::ExpressionError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.part)))
                << e.message().toStdString();
        }
    }
    // The limits must leave room for ordinary nesting: 150 parentheses around 1, then 150
    // additions, give 151.
    EXPECT_EQ(evaluate(QString(150, '(') + "1" + QString(150, ')') + QString("+1").repeated(150)),
              "151");
}

// Brackets are needed for a blank or slash, a leading digit, or a word of the language in any
// case, as "Not" shows. A letter such as ø needs none.
TEST(Expression, QuotesNamesThatNeedBrackets)
{
    EXPECT_EQ(report::quoteName("Elev.Fødselsdato"), "Elev.Fødselsdato");
    EXPECT_EQ(report::quoteName("Elev.Skole/SFO navn"), "[Elev.Skole/SFO navn]");
    EXPECT_EQ(report::quoteName("5.Klasse"), "[5.Klasse]");
    EXPECT_EQ(report::quoteName("Not"), "[Not]");
}

TEST(Value, ReadsContentsByTypeCode)
{
    // Contents that do not fit their type stay as text with their characters unchanged, such as 29
    // February in 2023, which is no leap year. Times are day counts with a fraction: 45356,75 is 5
    // March 2024 plus three quarters of a day, 18:00, while 0,5 has no whole day and prints as
    // 12:00 alone.
    const struct
    {
        const char *contents;
        int type;
        Value::Kind kind;
        const char *text;
    } cases[] = {
        {"Anna", report::TypeText, Value::Kind::Text, "Anna"},
        {"250", report::TypeNumber, Value::Kind::Number, "250"},
        {"12,5", report::TypeNumber, Value::Kind::Number, "12,5"},
        {"mange", report::TypeNumber, Value::Kind::Text, "mange"},
        {"", report::TypeNumber, Value::Kind::Empty, ""},
        {"20240229", report::TypeDate, Value::Kind::Date, "29-02-2024"},
        {"20230229", report::TypeDate, Value::Kind::Text, "20230229"},
        {"", report::TypeDate, Value::Kind::Empty, ""},
        {"05-03-2024", report::TypeShortDate, Value::Kind::Date, "05-03-2024"},
        {"0,5", report::TypeTime, Value::Kind::DateTime, "12:00"},
        {"45356,75", report::TypeTime, Value::Kind::DateTime, "05-03-2024 18:00"},
        {"True", report::TypeBoolean, Value::Kind::Boolean, "Ja"},
        {"1", report::TypeBoolean, Value::Kind::Boolean, "Ja"},
        {"0", report::TypeBoolean, Value::Kind::Boolean, "Nej"},
        {"/tmp/billede.jpg", report::TypePicture, Value::Kind::Picture, "/tmp/billede.jpg"},
        {"{\\rtf1 Hej {\\b med} dig}", report::TypeRtf, Value::Kind::Rtf, "Hej med dig"},
    };
    for (const auto &c : cases) {
        const Value v = Value::fromContents(QString::fromUtf8(c.contents), c.type);
        EXPECT_EQ(v.kind(), c.kind) << c.contents;
        EXPECT_EQ(v.toText(), QString::fromUtf8(c.text)) << c.contents;
    }
}
