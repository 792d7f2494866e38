/*
 * Builds GELF log records in memory and turns them into JSON text. CreateLogContexts must run
 * first and the user and program details be set on the contexts, because the Create functions copy
 * those values into a record when it is made. The caller may then add persons, fields and
 * institution codes. ToJSON writes the standard members and calls the virtual AddFields, through
 * which each class level appends its own. The helpers at the end split delimited text, bring
 * person numbers to one form and refuse names that would carry secrets.
 */
#include "core/log/log_format.h"

#include "core/json/json_value.h"
#include "util/guid.h"

#include <QSet>
#include <stdexcept>

namespace {

void addString(TpzJSONobject &json, const QString &name, const QString &value)
{
    json.AddNode(name, TpzJSONstring::NewFrom(value));
}

// Returned by reference so that CreateLogContexts and FreeLogContexts can replace or empty the
// slot itself. It holds null until CreateLogContexts has run.
std::unique_ptr<TUserContext> &userContextSlot()
{
    static std::unique_ptr<TUserContext> context;
    return context;
}

std::unique_ptr<TApplicationContext> &applicationContextSlot()
{
    static std::unique_ptr<TApplicationContext> context;
    return context;
}

// Shared by the four Create...Full functions. Record and kind are given separately and must agree:
// Record decides which members are written, kind only the "logtype" text.
template <class Record>
std::unique_ptr<Record> createRecord(quint8 kind, int institutionCode, const QString &shortMessage,
                                     const QString &fullMessage)
{
    const TUserContext *user = UserContext();
    const TApplicationContext *app = ApplicationContext();
    // The Send functions accept the null returned here, but a caller that adds fields to the
    // record first must test for it.
    if (!user || !app)
        return nullptr;
    // The identity is copied at this point, so a later SetActorId or SetCustomer on the context
    // shows only in records made after it.
    auto record = std::make_unique<Record>(
        shortMessage, fullMessage, user->GetActorId(), user->GetActorContext(), app->GetAppName(),
        QString::number(user->GetCustomer()), app->GetVersionText(), user->GetTraceId());
    record->AddInstitutionCode(institutionCode);
    // With no user name set, AddField drops the empty value and the record has no "username" at
    // all.
    record->AddField(QStringLiteral("username"), user->GetUserName());
    record->AddField(QStringLiteral("logtype"), LogTypeName(kind));
    return record;
}

} // namespace

// In the initialisers the name outside the brackets is the member and the one inside is the
// parameter that hides it.
TGelfFormat::TGelfFormat(const QString &ShortMessage, const QString &FullMessage, int Level)
    : ShortMessage(ShortMessage)
    , FullMessage(FullMessage)
    , Level(Level)
{}

TGelfFormat::~TGelfFormat() = default;

QByteArray TGelfFormat::ToJSON() const
{
    TpzJSONobject json;
    addString(json, QStringLiteral("short_message"), ShortMessage);
    addString(json, QStringLiteral("full_message"), FullMessage);
    addString(json, QStringLiteral("host"), Host);
    json.AddInteger(QStringLiteral("level"), Level);
    addString(json, QStringLiteral("version"), Version);
    // Dispatches to the subclass, whose members therefore come after the standard ones.
    AddFields(json);
    return TpzJSON::ToText(&json);
}

void TGelfFormat::AddFields(TpzJSONobject &) const {}

TBrenvikGelfFormat::TBrenvikGelfFormat(const QString &ShortMessage, const QString &FullMessage,
                                       int Level, int ActorId, const QString &ActorContext,
                                       const QString &AppName, const QString &Customer,
                                       const QString &AppVersion, const QString &TraceId)
    : TGelfFormat(ShortMessage, FullMessage, Level)
    , ActorId(ActorId)
    , ActorContext(ActorContext)
    , AppName(AppName)
    , Customer(Customer)
    , AppVersion(AppVersion)
    , TraceId(TraceId)
{}

// Keeps duplicates in the list; they are dropped when AddFields writes it through
// DistinctJsonStrings.
void TBrenvikGelfFormat::AddInstitutionCode(int Code)
{
    InstitutionCodes.append(QString::number(Code));
}

void TBrenvikGelfFormat::AddInstitutionCodes(const QStringList &Codes)
{
    for (const QString &code : Codes) {
        // Skips the empty part that SplitDelimitedText yields for a doubled or trailing delimiter.
        // An entry of blanks only is not empty here, becomes empty by trimming and so raises the
        // exception below.
        if (code.isEmpty())
            continue;
        bool ok = false;
        // A number too large for int also clears ok, and is refused like any other text that is
        // not a number.
        const int value = code.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("'%1' er ikke et gyldigt heltal").arg(code).toStdString());
        // Passing through int evens out the spelling: " 007 " is stored as "7" and later counts as
        // the same code as "7".
        AddInstitutionCode(value);
    }
}

void TBrenvikGelfFormat::AddField(const QString &Name, const QString &Value)
{
    // The refusal is silent, so a caller learns of it only by asking FieldValue.
    if (Name.isEmpty() || IsSecretLogName(Name))
        return;
    // Names match without regard to case and the first spelling stays: setting "UserName" on a
    // record that has "username" changes the value but not the name.
    for (qsizetype i = 0; i < ExtraFields.size(); ++i) {
        if (ExtraFields[i].first.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        if (Value.isEmpty())
            ExtraFields.removeAt(i);
        else
            ExtraFields[i].second = Value;
        // Leaving at the first match is enough, as this method never adds a second entry for the
        // same name. It also means the loop does not go on with a stale index after removeAt.
        return;
    }
    if (!Value.isEmpty())
        ExtraFields.append({Name, Value});
}

// The text of a number is never empty, so 0 is stored as "0" and does not remove the field.
void TBrenvikGelfFormat::AddIntField(const QString &Name, int Value)
{
    AddField(Name, QString::number(Value));
}

// False is stored as "0" rather than as an empty text, which AddField would take as a request to
// remove the field.
void TBrenvikGelfFormat::AddBoolField(const QString &Name, bool Value)
{
    AddField(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// An empty result means that the field is absent, since AddField does not store empty values.
QString TBrenvikGelfFormat::FieldValue(const QString &Name) const
{
    for (const auto &field : ExtraFields)
        if (field.first.compare(Name, Qt::CaseInsensitive) == 0)
            return field.second;
    return QString();
}

void TBrenvikGelfFormat::AddFields(TpzJSONobject &Json) const
{
    Json.AddInteger(QStringLiteral("_Actor_Id"), ActorId);
    addString(Json, QStringLiteral("_Actor_Context"), ActorContext);
    addString(Json, QStringLiteral("_app_name"), AppName);
    // The list is a temporary whose ownership passes to the JSON object. It is written even when
    // there are no codes, as an empty list.
    Json.AddNode(QStringLiteral("_institution_codes"), DistinctJsonStrings(InstitutionCodes));
    addString(Json, QStringLiteral("_customer"), Customer);
    addString(Json, QStringLiteral("_app_version"), AppVersion);
    addString(Json, QStringLiteral("_trace_id"), TraceId);
    addString(Json, QStringLiteral("AppName"), AppName);
    // Extra fields get a prefix, so "username" goes out as "_zop_username" and cannot collide with
    // the fixed members above. The two-argument arg fills both places in one pass, so a "%1"
    // within a field name is left as it is.
    for (const auto &field : ExtraFields)
        addString(Json, QStringLiteral("%1_%2").arg(QStringLiteral("_zop"), field.first),
                  field.second);
}

std::unique_ptr<TpzJSONlist> DistinctJsonStrings(const QStringList &values)
{
    auto list = std::make_unique<TpzJSONlist>();
    // A set, since a grid's record may name thousands of persons.
    QSet<QString> seen;
    for (const QString &value : values) {
        // The comparison is exact, including case. For "7", "", "12", "7" the list holds "7" and
        // "12".
        if (value.isEmpty() || seen.contains(value))
            continue;
        seen.insert(value);
        list->Add(TpzJSONstring::NewFrom(value));
    }
    return list;
}

// With a comma as delimiter, "101, 102 103" adds three codes, as blanks separate too. An entry
// that is not a number raises the exception of AddInstitutionCodes, with the codes before it
// already added.
void AddInstitutionCodesDelimited(TBrenvikGelfFormat &Record, const QString &Text, QChar Delimiter)
{
    Record.AddInstitutionCodes(SplitDelimitedText(Text, Delimiter));
}

// The level 6 passed on here, as in the three constructors below, is "informational" on the syslog
// scale that GELF uses.
TAccessLogFormat::TAccessLogFormat(const QString &ShortMessage, const QString &FullMessage,
                                   int ActorId, const QString &ActorContext, const QString &AppName,
                                   const QString &Customer, const QString &AppVersion,
                                   const QString &TraceId)
    : TBrenvikGelfFormat(ShortMessage, FullMessage, 6, ActorId, ActorContext, AppName, Customer,
                         AppVersion, TraceId)
{}

TAuditLogFormat::TAuditLogFormat(const QString &ShortMessage, const QString &FullMessage,
                                 int ActorId, const QString &ActorContext, const QString &AppName,
                                 const QString &Customer, const QString &AppVersion,
                                 const QString &TraceId)
    : TBrenvikGelfFormat(ShortMessage, FullMessage, 6, ActorId, ActorContext, AppName, Customer,
                         AppVersion, TraceId)
{}

TApplicationLogFormat::TApplicationLogFormat(const QString &ShortMessage,
                                             const QString &FullMessage, int ActorId,
                                             const QString &ActorContext, const QString &AppName,
                                             const QString &Customer, const QString &AppVersion,
                                             const QString &TraceId)
    : TBrenvikGelfFormat(ShortMessage, FullMessage, 6, ActorId, ActorContext, AppName, Customer,
                         AppVersion, TraceId)
{}

TParagraf19LogFormat::TParagraf19LogFormat(const QString &ShortMessage, const QString &FullMessage,
                                           int ActorId, const QString &ActorContext,
                                           const QString &AppName, const QString &Customer,
                                           const QString &AppVersion, const QString &TraceId)
    : TBrenvikGelfFormat(ShortMessage, FullMessage, 6, ActorId, ActorContext, AppName, Customer,
                         AppVersion, TraceId)
{}

// Drops everything but the digits without checking how many are left, unlike PersonText, which
// keeps foreign text whole: "AB12" becomes "12" here.
void TParagraf19LogFormat::AddPerson(const QString &Cpr)
{
    QString digits;
    for (const QChar c : Cpr)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // Text without digits adds an empty entry, which DistinctJsonStrings leaves out of the JSON.
    Persons.append(digits);
}

void TParagraf19LogFormat::AddPersons(const QStringList &List)
{
    for (const QString &cpr : List)
        AddPerson(cpr);
}

// A blank ends an unquoted part, so a number written as "010203 1234" must stand in double quotes
// within Text to arrive as one person.
void TParagraf19LogFormat::AddPersonsDelimited(const QString &Text, QChar Delimiter)
{
    for (const QString &part : SplitDelimitedText(Text, Delimiter))
        Persons.append(PersonText(part));
}

QString PersonText(const QString &Text)
{
    QString digits;
    for (const QChar c : Text) {
        // Only a hyphen or a space is passed over. Any other character shows that this is not a
        // CPR number, and the text is returned untouched.
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c != u'-' && c != u' ')
            return Text;
    }
    // The length decides last: "12-34" has four digits and therefore keeps its hyphen.
    return digits.size() == 10 ? digits : Text;
}

void TParagraf19LogFormat::AddFields(TpzJSONobject &Json) const
{
    // The base call must stay, or the record loses its identity, institution codes and extra
    // fields.
    TBrenvikGelfFormat::AddFields(Json);
    Json.AddNode(QStringLiteral("_persons"), DistinctJsonStrings(Persons));
    addString(Json, QStringLiteral("_criteria"), Criteria);
}

// Goes out as "_zop_type". A second call replaces the first value, since AddField keeps one entry
// for each name.
void TZopParagraf19LogFormat::SetAccessKind(quint8 Kind)
{
    AddField(QStringLiteral("type"), AccessKindText(Kind));
}

// The default branch covers 6 to 255, so the text is never empty and SetAccessKind never removes
// the field.
QString TZopParagraf19LogFormat::AccessKindText(quint8 Kind)
{
    switch (Kind) {
    case 0:
        return QStringLiteral("Grid");
    case 1:
        return QStringLiteral("Udskrift");
    case 2:
        return QStringLiteral("Eksport");
    case 3:
        return QStringLiteral("Opslag");
    case 4:
        return QStringLiteral("Faneblad");
    case 5:
        return QStringLiteral("Søgning");
    default:
        return QStringLiteral("unknow");
    }
}

// The trace id is made once and has no setter, so records created from the same context share it
// and can be tied together.
TUserContext::TUserContext()
    : TraceId(NewGuidString())
{}

void TApplicationContext::SetVersion(int Major, int Minor, int Release)
{
    this->Major = Major;
    this->Minor = Minor;
    this->Release = Release;
}

// Gives "2.10.3" for 2, 10 and 3, and "0.0.0" before SetVersion is called.
QString TApplicationContext::GetVersionText() const
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Release);
}

// The slot keeps ownership. The pointer is valid only until the next CreateLogContexts or
// FreeLogContexts and should not be kept.
TUserContext *UserContext()
{
    return userContextSlot().get();
}

TApplicationContext *ApplicationContext()
{
    return applicationContextSlot().get();
}

// Calling this again replaces both contexts: the trace id is new, and actor, customer, program
// name and version must be set again.
void CreateLogContexts()
{
    userContextSlot() = std::make_unique<TUserContext>();
    applicationContextSlot() = std::make_unique<TApplicationContext>();
}

// From here on the Create functions return null. Records already made hold their own copies and
// stay usable.
void FreeLogContexts()
{
    userContextSlot().reset();
    applicationContextSlot().reset();
}

// Used both by AddField and for the flat messages of the log posting, so a change here affects
// both. The listed parts match anywhere and in any case: "AccessToken" is refused.
bool IsSecretLogName(const QString &Name)
{
    const QString n = Name.toLower();
    static const char *const parts[] = {"password", "passwd", "adgangskode", "kodeord",
                                        "token",    "secret", "apikey",      "api_key"};
    for (const char *part : parts)
        if (n.contains(QLatin1String(part)))
            return true;
    // "key" is tested only as a whole name or after a separator, since looking for it anywhere
    // would also refuse "keyboard". "session_key" is refused.
    return n == QLatin1String("key") || n.endsWith(QLatin1String("_key")) ||
           n.endsWith(QLatin1String("-key")) || n == QLatin1String("pwd") ||
           n == QLatin1String("privatekey") || n == QLatin1String("relaykey");
}

// With a comma, the text a,,b gives "a", "" and "b", while a b gives "a" and "b": a delimiter can
// enclose an empty part, blanks cannot.
QStringList SplitDelimitedText(const QString &Text, QChar Delimiter)
{
    QStringList parts;
    const auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; };
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n && blank(Text[i]))
        ++i;
    while (i < n) {
        QString part;
        // A quote has this meaning only at the start of a part; further in, it is an ordinary
        // character. Inside quotes, blanks and delimiters are kept, and a missing closing quote
        // lets the part run to the end of the text.
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    // Two quotes in a row stand for one: "a ""b""" in the text gives a "b" as the
                    // part.
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        part += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += Text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && Text[i].unicode() > u' ' && Text[i] != Delimiter)
                ++i;
            part = Text.mid(start, i - start);
        }
        parts.append(part);
        while (i < n && blank(Text[i]))
            ++i;
        if (i < n && Text[i] == Delimiter) {
            // A delimiter as the very last character means one more, empty part: "a," gives "a"
            // and "". With a blank after it, as in "a, ", no such part is added.
            if (i + 1 == n)
                parts.append(QString());
            do
                ++i;
            while (i < n && blank(Text[i]));
        }
    }
    return parts;
}

// An empty result would make AddField leave "logtype" out, so a new kind needs its text here
// before a Create function uses it.
QString LogTypeName(quint8 Kind)
{
    switch (Kind) {
    case 0:
        return QStringLiteral("P19");
    case 1:
        return QStringLiteral("Audit");
    case 2:
        return QStringLiteral("Access");
    case 3:
        return QStringLiteral("Application");
    default:
        return QString();
    }
}

// The kinds 3, 1, 0 and 2 used here and in the next three functions are those of LogTypeName.
std::unique_ptr<TApplicationLogFormat> CreateApplicationLogFull(int InstitutionCode,
                                                                const QString &ShortMessage,
                                                                const QString &FullMessage)
{
    return createRecord<TApplicationLogFormat>(3, InstitutionCode, ShortMessage, FullMessage);
}

std::unique_ptr<TZopAuditLogFormat>
CreateAuditLogFull(int InstitutionCode, const QString &ShortMessage, const QString &FullMessage)
{
    return createRecord<TZopAuditLogFormat>(1, InstitutionCode, ShortMessage, FullMessage);
}

std::unique_ptr<TZopParagraf19LogFormat> CreateParagraf19LogFull(int InstitutionCode,
                                                                 const QString &ShortMessage,
                                                                 const QString &FullMessage)
{
    return createRecord<TZopParagraf19LogFormat>(0, InstitutionCode, ShortMessage, FullMessage);
}

std::unique_ptr<TAccessLogFormat>
CreateAccessLogFull(int InstitutionCode, const QString &ShortMessage, const QString &FullMessage)
{
    return createRecord<TAccessLogFormat>(2, InstitutionCode, ShortMessage, FullMessage);
}

// The short forms put the same message in both short_message and full_message.
std::unique_ptr<TApplicationLogFormat> CreateApplicationLog(int InstitutionCode,
                                                            const QString &Message)
{
    return CreateApplicationLogFull(InstitutionCode, Message, Message);
}

std::unique_ptr<TZopAuditLogFormat> CreateAuditLog(int InstitutionCode, const QString &Message)
{
    return CreateAuditLogFull(InstitutionCode, Message, Message);
}

std::unique_ptr<TZopParagraf19LogFormat> CreateParagraf19Log(int InstitutionCode,
                                                             const QString &Message)
{
    return CreateParagraf19LogFull(InstitutionCode, Message, Message);
}

std::unique_ptr<TAccessLogFormat> CreateAccessLog(int InstitutionCode, const QString &Message)
{
    return CreateAccessLogFull(InstitutionCode, Message, Message);
}
