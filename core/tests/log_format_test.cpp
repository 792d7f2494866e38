/*
 * Checks the JSON text that log records produce: which members each kind writes, in what order,
 * and how values are normalised, replaced, dropped or refused on the way. Records come either from
 * the factories, which take the identity from shared contexts, or straight from a record class,
 * which gets it through its constructor. Most record tests parse ToJSON() back and flatten it to
 * "name=value" lines, so one list comparison covers names, values and order. The LogContexts
 * fixture creates and fills the shared contexts before each of its tests and frees them
 * afterwards. The remaining tests call the text helpers directly.
 */
#include "core/json/json_value.h"
#include "core/log/log_format.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Each member as "name=value", the value as compact JSON text; printable and easy to compare.
struct Members : QStringList
{
    using QStringList::QStringList;
    // Values are JSON text, not plain strings, so a string must bring its own quotes: {"level",
    // "6"} becomes level=6, while {"_customer", "\"230\""} becomes _customer="230".
    Members(std::initializer_list<QPair<QString, QByteArray>> pairs)
    {
        for (const auto &p : pairs)
            add(p.first, p.second);
    }
    void add(const QString &name, const QByteArray &value)
    {
        append(name + u'=' + QString::fromUtf8(value));
    }
};

// The record's top-level members in order, each value as compact JSON text.
Members membersOf(const QByteArray &text)
{
    const auto root = TpzJSON::Parse(text);
    // The cast gives null for JSON that is not an object. A fatal ASSERT cannot be used in a
    // function that returns a value, so the failure is recorded here and an empty list goes back
    // to the caller.
    const auto *object = dynamic_cast<const TpzJSONobject *>(root.get());
    EXPECT_NE(object, nullptr) << text.toStdString();
    Members members;
    if (!object)
        return members;
    // Walking by index keeps the written order and shows a name twice if it was written twice,
    // which a lookup by name would hide.
    for (int i = 0; i < object->GetCount(); ++i)
        members.add(object->NameAt(i), TpzJSON::ToText(object->FieldAt(i)));
    return members;
}

// Builds the expected text with the same JSON writer as membersOf, so escaping and letters such as
// å cannot differ between the two sides.
QByteArray quoted(const QString &text)
{
    TpzJSONstring s(text);
    return TpzJSON::ToText(&s);
}

// Gives each test a known user and application identity; head() repeats these values as JSON text,
// so a change in SetUp needs the same change there.
class LogContexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first, since the setters below work on the contexts created here.
        CreateLogContexts();
        UserContext()->SetInHouseAppAccess(1);
        UserContext()->SetActorId(4711);
        UserContext()->SetActorContext("ZopSharedBrugerId");
        UserContext()->SetCustomer(230);
        UserContext()->SetUserName("anne");
        ApplicationContext()->SetVersion(7, 2, 31);
        ApplicationContext()->SetAppName("ZopClient");
    }
    void TearDown() override { FreeLogContexts(); }

    // The members every factory record starts with, up to the extra fields.
    Members head(const QString &message, const QByteArray &codes = "[\"280\"]") const
    {
        // Positions matter: other tests replace full_message at index 1 and read
        // _institution_codes at index 8. The trace id is read from the context because it has no
        // fixed value to write here.
        return {{"short_message", quoted(message)},
                {"full_message", quoted(message)},
                {"host", "\"\""},
                {"level", "6"},
                {"version", "\"1.1\""},
                {"_Actor_Id", "4711"},
                {"_Actor_Context", "\"ZopSharedBrugerId\""},
                {"_app_name", "\"ZopClient\""},
                {"_institution_codes", codes},
                {"_customer", "\"230\""},
                {"_app_version", "\"7.2.31\""},
                {"_trace_id", quoted(UserContext()->GetTraceId())},
                {"AppName", "\"ZopClient\""}};
    }
};

} // namespace

// The factories get one message, which is expected as both short_message and full_message. The
// user name and log type follow the common members, in that order.
TEST_F(LogContexts, EachKindCarriesTheIdentityAndItsLogType)
{
    const struct
    {
        std::unique_ptr<TBrenvikGelfFormat> record;
        QByteArray logtype;
    } cases[] = {
        {CreateApplicationLog(280, "Vindue åbnet"), "\"Application\""},
        {CreateAuditLog(280, "Vindue åbnet"), "\"Audit\""},
        {CreateAccessLog(280, "Vindue åbnet"), "\"Access\""},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.record, nullptr);
        Members expected = head("Vindue åbnet");
        expected.add("_zop_username", "\"anne\"");
        expected.add("_zop_logtype", c.logtype);
        EXPECT_EQ(membersOf(c.record->ToJSON()), expected) << c.logtype.toStdString();
    }
}

// The Full factory takes a separate long message, so only index 1 of the common members changes.
// Access kind 0 is written as "Grid", and persons and criteria close the record.
TEST_F(LogContexts, Paragraf19RecordEndsWithPersonsAndCriteria)
{
    auto record = CreateParagraf19LogFull(280, "Elevliste", "Elevliste vist");
    record->SetAccessKind(0);
    record->AddField("visiblevalues", "Navn,CPR");
    record->AddPerson("010203-1234");
    // Both parts equal the person already added as 010203-1234, because persons are compared after
    // normalising, so neither gives a new entry.
    record->AddPersonsDelimited("0102031234,0102031234", u',');
    // The quotes are removed, the empty part between the two commas is skipped, and 222222-2226
    // becomes 2222222226. Together with the earlier person this leaves three entries.
    record->AddPersonsDelimited("\"1111111118\",,222222-2226", u',');
    record->SetCriteria("klasse 7A");

    Members expected = head("Elevliste");
    expected[1] = "full_message=\"Elevliste vist\"";
    expected << Members{{"_zop_username", "\"anne\""},
                        {"_zop_logtype", "\"P19\""},
                        {"_zop_type", "\"Grid\""},
                        {"_zop_visiblevalues", "\"Navn,CPR\""},
                        {"_persons", "[\"0102031234\",\"1111111118\",\"2222222226\"]"},
                        {"_criteria", "\"klasse 7A\""}};
    EXPECT_EQ(membersOf(record->ToJSON()), expected);
    // Building the text must not alter the record: the posting tests call ToJSON() again after
    // sending and compare it with what arrived.
    EXPECT_EQ(record->ToJSON(), record->ToJSON());
}

// The separator after the sixth digit is dropped only when the whole text then has ten digits.
// 010203-123 has nine and GL-010203-1234 has a prefix, so both stay as they are.
TEST(PersonText, ACprNumberIsTenDigitsAndOtherTextsStay)
{
    const struct
    {
        const char *text;
        const char *named;
    } cases[] = {
        {"010203-1234", "0102031234"},
        {"010203 1234", "0102031234"},
        {"0102031234", "0102031234"},
        {"2003", "2003"},
        {"010203-123", "010203-123"},
        {"GL-010203-1234", "GL-010203-1234"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PersonText(c.text), c.named) << c.text;
}

// Both values are expected as the last two members; the size is checked first so that the start
// position for mid() cannot be negative.
TEST_F(LogContexts, AuditRecordCarriesTheValuesBeforeAndAfter)
{
    auto record = CreateAuditLog(280, "Bruger rettet");
    record->SetValueBefore("Niveau 1");
    record->SetValueAfter("Niveau 2");
    const Members members = membersOf(record->ToJSON());
    ASSERT_GE(members.size(), 2);
    EXPECT_EQ(members.mid(members.size() - 2),
              (QStringList{"_zop_ValueBefore=\"Niveau 1\"", "_zop_ValueAfter=\"Niveau 2\""}));
}

// Codes are kept as numbers written without leading zeros, so "007" becomes "7", and the integer
// 12 and the text "12" count as the same code.
TEST_F(LogContexts, InstitutionCodesDropEmptiesAndRepeats)
{
    TApplicationLogFormat record("a", "a", 1, "c", "ZopClient", "230", "1.0.0", "T");
    EXPECT_EQ(membersOf(record.ToJSON()).value(8), "_institution_codes=[]");
    record.AddInstitutionCode(12);
    record.AddInstitutionCodes({"12", "", "007"});
    EXPECT_EQ(membersOf(record.ToJSON()).value(8), "_institution_codes=[\"12\",\"7\"]");
    // A space outside quotes separates just as the comma does: the text splits into 5, 12 and 9,
    // and 12 is dropped because it is already there.
    AddInstitutionCodesDelimited(record, "5, 12 \"9\"", u',');
    EXPECT_EQ(membersOf(record.ToJSON()).value(8), "_institution_codes=[\"12\",\"7\",\"5\",\"9\"]");

    // The call is not all or nothing: "3" is stored before "x1" throws, and "4" is not reached.
    EXPECT_THROW(record.AddInstitutionCodes({"3", "x1", "4"}), std::invalid_argument);
    EXPECT_EQ(record.InstitutionCodes.mid(record.InstitutionCodes.size() - 1), QStringList{"3"});
}

// An extra field is identified by its name: setting it again changes the value in place, an empty
// value removes it, and adding it after that puts it last. Integers and booleans are written as
// text, so true becomes "1".
TEST_F(LogContexts, ExtraFieldsKeepTheirPlaceUntilRemoved)
{
    TAccessLogFormat record("a", "a", 1, "c", "ZopClient", "230", "1.0.0", "T");
    record.AddField("a", "1");
    record.AddIntField("b", 2);
    record.AddBoolField("c", true);
    record.AddField("a", "ny");
    // The expected lists hold no _zop_logtype or _zop_username, since a record built directly
    // lacks the fields that the factories add.
    const auto extraNames = [&] {
        QStringList out;
        for (const QString &m : membersOf(record.ToJSON()))
            if (m.startsWith("_zop_"))
                out << m;
        return out;
    };
    EXPECT_EQ(extraNames(), (QStringList{"_zop_a=\"ny\"", "_zop_b=\"2\"", "_zop_c=\"1\""}));
    record.AddField("a", "");
    EXPECT_EQ(extraNames(), (QStringList{"_zop_b=\"2\"", "_zop_c=\"1\""}));
    record.AddField("a", "igen");
    EXPECT_EQ(extraNames(), (QStringList{"_zop_b=\"2\"", "_zop_c=\"1\"", "_zop_a=\"igen\""}));
}

// Names are matched regardless of case and also as part of a longer name, as in NytKodeord and
// relay_key.
TEST_F(LogContexts, SecretsNeverBecomeMembers)
{
    auto record = CreateAuditLog(280, "Bruger rettet");
    for (const char *name : {"Password", "adgangskode", "NytKodeord", "token", "AccessToken",
                             "api_key", "ClientSecret", "key", "relay_key"})
        record->AddField(name, "hemmelig-værdi");
    record->AddField("Brugernavn", "anne");
    const QByteArray json = record->ToJSON();
    // Searches the whole text instead of looking up names, so the value would also be found under
    // a changed name. Brugernavn shows that ordinary fields still pass.
    EXPECT_FALSE(json.contains("hemmelig")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"_zop_Brugernavn\":\"anne\"")) << json.toStdString();
}

// Kinds 0 to 5 have names; 6 and 255 give the fallback text "unknow", exactly as spelled. For log
// types, 4 is past the last name and gives an empty text.
TEST(LogRecords, AccessKindsAndLogTypes)
{
    const QString kinds[] = {"Grid",     "Udskrift", "Eksport", "Opslag",
                             "Faneblad", "Søgning",  "unknow"};
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(TZopParagraf19LogFormat::AccessKindText(quint8(kind)), kinds[kind]);
    EXPECT_EQ(TZopParagraf19LogFormat::AccessKindText(255), "unknow");
    const QString types[] = {"P19", "Audit", "Access", "Application", ""};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(LogTypeName(quint8(kind)), types[kind]);
}

TEST(LogRecords, FactoriesGiveNullWithoutContexts)
{
    // This test has no fixture, so it clears the contexts itself. They may already be freed by an
    // earlier TearDown, so the call has to work with none left.
    FreeLogContexts();
    EXPECT_EQ(CreateApplicationLogFull(1, "a", "b"), nullptr);
    EXPECT_EQ(CreateParagraf19Log(1, "a"), nullptr);
    EXPECT_EQ(CreateAuditLog(1, "a"), nullptr);
    EXPECT_EQ(CreateAccessLog(1, "a"), nullptr);
}

// Uses a local context, so the access flag is seen in its initial state, unaffected by the
// fixture. The id has the form of an upper-case GUID without braces, and a second read must give
// the same one.
TEST(LogRecords, UserContextHasOneTraceIdPerRun)
{
    TUserContext context;
    EXPECT_FALSE(context.HasInHouseAppAccess());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(context.GetTraceId())
                    .hasMatch())
        << context.GetTraceId().toStdString();
    EXPECT_EQ(context.GetTraceId(), context.GetTraceId());
    context.SetInHouseAppAccess(3);
    EXPECT_TRUE(context.HasInHouseAppAccess());
}

// Empty text gives no parts, yet a trailing comma gives an empty last part. Spaces split outside
// quotes without adding empty parts, so " a b ,c" gives a, b and c; inside quotes they are kept,
// and a doubled quote stands for one.
TEST(LogRecords, DelimitedText)
{
    const struct
    {
        QString text;
        QStringList parts;
    } cases[] = {
        {"", {}},          {"a,b", {"a", "b"}},          {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}}, {" a b ,c", {"a", "b", "c"}}, {"\"a b\",\"c\"\"d\"", {"a b", "c\"d"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitDelimitedText(c.text, u','), c.parts) << c.text.toStdString();
}
