/*
 * Turns the service's reply into rows of a memory table and lets those rows be chosen for import.
 * One field list drives both the table's layout and the reading of each record. The reply is first
 * judged as a whole, then each object is rebuilt as a normalised record, and only then are all
 * records loaded together. A bad member costs its own row the Valid flag, while a bad reply
 * empties the table and throws. Valid then decides which rows can be chosen and counted.
 */
#include "exports/feedback/tilbagemelding_svar.h"

#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/memtable/memtable.h"
#include "exports/web/maker_services.h"

#include <limits>
#include <memory>
#include <QDate>
#include <QDateTime>
#include <stdexcept>

namespace {

using memtable::FieldType;

enum class Need {
    Value,    // present and not null
    Nullable, // present, may be null
    Optional, // may be missing or null
};

// One expected member and the column it fills. The size is the longest text kept and is 0 for the
// other types.
struct FeedbackField
{
    const char *name;
    FieldType type;
    int size;
    Need need;
};

// The order here is the column order of the table. A new entry is both created and read without
// further code, as long as feedbackValue handles its type.
const FeedbackField feedbackFields[] = {
    {"Skolekode", FieldType::Integer, 0, Need::Value},
    {"Skolenavn", FieldType::String, 50, Need::Nullable},
    {"Klasse", FieldType::String, 50, Need::Nullable},
    {"Klassetrin", FieldType::Integer, 0, Need::Nullable},
    {"Fradato", FieldType::Date, 0, Need::Value},
    {"Tildato", FieldType::Date, 0, Need::Nullable},
    {"Cprnr", FieldType::String, 20, Need::Value},
    {"PersonId", FieldType::Integer, 0, Need::Value},
    {"SkoleId", FieldType::Integer, 0, Need::Value},
    {"Valid", FieldType::Boolean, 0, Need::Value},
    {"SkoletypeBetegnelse", FieldType::String, 100, Need::Nullable},
    {"Fornavn", FieldType::String, 50, Need::Optional},
    {"Efternavn", FieldType::String, 50, Need::Optional},
};

// Names match without regard to case, and the first match wins if a name occurs twice. A nullptr
// means the member is missing, which feedbackValue treats differently from a JSON null.
const TpzJSONbase *feedbackMember(const TpzJSONobject &object, const char *name)
{
    const QString wanted = QLatin1String(name);
    for (int i = 0; i < object.GetCount(); ++i) {
        if (object.NameAt(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return object.FieldAt(i);
    }
    return nullptr;
}

// Takes a number or its text: 12, 12.0 and " 12 " all give 12, while 12.5 and "12.5" give nullptr.
std::unique_ptr<TpzJSONbase> feedbackWhole(const TpzJSONbase &value)
{
    double number = 0;
    if (value.SelfType() == jsNumber) {
        number = static_cast<const TpzJSONnumber &>(value).Number();
    } else if (value.SelfType() == jsString) {
        bool ok = false;
        number = double(static_cast<const TpzJSONstring &>(value).Text().trimmed().toInt(&ok));
        if (!ok)
            return nullptr;
    } else {
        return nullptr;
    }
    // The range test is written negated so that NaN fails it too. It must come before the cast,
    // because converting a double outside the qint64 range is undefined. 2147483648 is refused
    // here, one above the largest 32-bit value.
    if (!(number >= std::numeric_limits<qint32>::min() &&
          number <= std::numeric_limits<qint32>::max()) ||
        number != double(qint64(number)))
        return nullptr;
    return std::make_unique<TpzJSONnumber>(number);
}

std::unique_ptr<TpzJSONbase> feedbackDate(const TpzJSONbase &value)
{
    QDate date;
    if (value.SelfType() == jsDate) {
        date = value.GetValue().toDateTime().date();
    } else if (value.SelfType() == jsString) {
        const QString text = static_cast<const TpzJSONstring &>(value).Text().trimmed();
        // Accepts a bare date or a date followed by T and a time: "2024-08-01T10:30:00" gives
        // 2024-08-01, but "2024-08-01 10:30" leaves the date invalid. The size test guards the
        // look at position 10.
        if (text.size() == 10 || (text.size() > 10 && text.at(10) == u'T'))
            date = QDate::fromString(text.left(10), u"yyyy-MM-dd");
    }
    if (!date.isValid())
        return nullptr;
    return std::make_unique<TpzJSONstring>(date.toString(u"yyyy-MM-dd"));
}

// Among numbers only 1 is true, and among texts only "1" and "true". Other numbers and texts read
// as false without a fault; nullptr is left for types such as objects and lists.
std::unique_ptr<TpzJSONbase> feedbackBoolean(const TpzJSONbase &value)
{
    if (value.SelfType() == jsBoolean)
        return std::make_unique<TpzJSONboolean>(value.GetValue().toBool());
    if (value.SelfType() == jsNumber)
        return std::make_unique<TpzJSONboolean>(
            static_cast<const TpzJSONnumber &>(value).Number() == 1);
    if (value.SelfType() == jsString) {
        const QString text = static_cast<const TpzJSONstring &>(value).Text().trimmed();
        return std::make_unique<TpzJSONboolean>(text == u"1" ||
                                                text.compare(u"true", Qt::CaseInsensitive) == 0);
    }
    return nullptr;
}

// The member as the field takes it; the fault flag is raised when it cannot be read so. A text
// too long for its field is cut to it (and faulted), so that the row still shows what it says.
std::unique_ptr<TpzJSONbase> feedbackValue(const FeedbackField &field, const TpzJSONbase *member,
                                           bool &fault)
{
    // A missing member faults unless it is Optional, and a null faults only for Value. The flag is
    // raised but never lowered, so one flag can gather the faults of a whole record.
    if (!member || member->SelfType() == jsNull) {
        if (!member && field.need != Need::Optional)
            fault = true;
        if (field.need == Need::Value)
            fault = true;
        return std::make_unique<TpzJSONnull>();
    }
    std::unique_ptr<TpzJSONbase> read;
    switch (field.type) {
    case FieldType::Integer:
        read = feedbackWhole(*member);
        break;
    case FieldType::Date:
        read = feedbackDate(*member);
        break;
    case FieldType::Boolean:
        read = feedbackBoolean(*member);
        break;
    // Text fields land here. A member that is no string leaves read empty and faults below; a
    // Skolenavn of 53 characters is cut to 50 and faulted.
    default:
        if (member->SelfType() == jsString) {
            const QString text = static_cast<const TpzJSONstring &>(*member).Text();
            if (text.size() > field.size)
                fault = true;
            read = std::make_unique<TpzJSONstring>(text.left(field.size));
        }
        break;
    }
    if (!read) {
        fault = true;
        return std::make_unique<TpzJSONnull>();
    }
    return read;
}

std::unique_ptr<TpzJSONobject> feedbackRecord(const TpzJSONobject &object)
{
    auto record = std::make_unique<TpzJSONobject>(true);
    bool fault = false;
    bool valid = false;
    for (const FeedbackField &field : feedbackFields) {
        auto value = feedbackValue(field, feedbackMember(object, field.name), fault);
        // The service's own Valid is held back until the loop ends, because members read after it
        // can still raise a fault. Valid true with Fradato missing thus ends as false.
        if (QLatin1String(field.name) == QLatin1String("Valid")) {
            valid = value->SelfType() == jsBoolean && value->GetValue().toBool();
            continue;
        }
        record->AddNode(QLatin1String(field.name), std::move(value));
    }
    record->AddNode(QStringLiteral("Valid"), std::make_unique<TpzJSONboolean>(valid && !fault));
    record->AddInteger(QStringLiteral("CHECKED"), 0);
    record->AddInteger(QStringLiteral("SLET_FREMTIDIG_HISTORIK"), 1);
    return record;
}

// Clears rows left from an earlier load before throwing, so a failed fetch never shows old data.
// The period after the reason is added here.
[[noreturn]] void feedbackFail(memtable::MemTable &Table, const QString &why)
{
    if (Table.active())
        Table.emptyTable();
    throw std::runtime_error(
        (QStringLiteral("Tilbagemeldingerne kunne ikke hentes. ") + why + u'.').toStdString());
}

} // namespace

void OpretTilbagemeldingFelter(memtable::MemTable &Table)
{
    Table.close();
    Table.clearFields();
    for (const FeedbackField &field : feedbackFields)
        Table.addField({QLatin1String(field.name), field.type, field.size, false,
                        field.need == Need::Optional ? 1 : 0});
    Table.addField({QStringLiteral("CHECKED"), FieldType::Integer, 0, false, 0});
    Table.addField({QStringLiteral("SLET_FREMTIDIG_HISTORIK"), FieldType::Integer, 0, false, 0});
}

void LaesTilbagemeldinger(int Status, const QString &ErrorText, const QByteArray &Body,
                          memtable::MemTable &Table)
{
    // A record id column counts as a field, so a table holding just that one still needs its
    // layout made.
    if (Table.fieldCount() <= (Table.hasRecordId() ? 1 : 0))
        OpretTilbagemeldingFelter(Table);
    // Has to come before the parse: json is used below without a null check, which relies on an
    // empty fault meaning that the body can be read.
    const QString fault = maker::ReplyFault(maker::Call::Tilbagemelding, Status, ErrorText, Body);
    if (!fault.isEmpty())
        feedbackFail(Table, fault);
    const auto json = TpzJSON::Parse(Body);
    TpzJSONlist records;
    for (int i = 0; i < json->GetCount(); ++i) {
        // A single element that is no object rejects the whole reply, before any record has been
        // loaded.
        const auto *object = dynamic_cast<const TpzJSONobject *>(json->GetChild(i));
        if (!object)
            feedbackFail(Table, QStringLiteral("Svaret indeholder andet end tilbagemeldinger"));
        records.Add(feedbackRecord(*object));
    }
    try {
        // Texts were already cut to their field sizes in feedbackValue. A load that still fails is
        // cleared by feedbackFail, so no partial set of rows remains.
        TJSONUtildxMemDataset::LoadFromJSON(&records, Table, TJSONTooLong::Refuse);
    } catch (const std::exception &e) {
        feedbackFail(Table, QString::fromUtf8(e.what()));
    }
}

namespace {

bool feedbackRowValid(const memtable::MemTable &Table, int Row)
{
    return Table.value(Row, Table.fieldIndex(QStringLiteral("Valid"))).toBool();
}

} // namespace

int SaetValgtIRaekker(memtable::MemTable &Table, const QList<int> &Rows, int Value)
{
    // An empty list stands for every row, so a caller with nothing selected must not pass its
    // empty selection expecting no change.
    QList<int> rows = Rows;
    if (rows.isEmpty()) {
        for (int row = 0; row < Table.recordCount(); ++row)
            rows << row;
    }
    // Editing works on the current record and so moves it; the position is remembered here and put
    // back after the loop.
    const int keep = Table.recNo();
    int set = 0;
    for (const int row : rows) {
        // Rows out of range or not valid are skipped and not counted. With 5 rows, {1, 7} sets at
        // most row 1 and returns at most 1.
        if (row < 0 || row >= Table.recordCount() || !feedbackRowValid(Table, row))
            continue;
        Table.setRecNo(row);
        Table.edit();
        Table.setFieldValue(QStringLiteral("CHECKED"), Value);
        Table.post();
        ++set;
    }
    if (keep >= 0 && keep < Table.recordCount())
        Table.setRecNo(keep);
    return set;
}

int AntalValgte(const memtable::MemTable &Table)
{
    if (!Table.active())
        return 0;
    const int checked = Table.fieldIndex(QStringLiteral("CHECKED"));
    int count = 0;
    for (int row = 0; row < Table.recordCount(); ++row) {
        // Valid is tested again, so a row whose CHECKED was set by other means than
        // SaetValgtIRaekker still does not count.
        if (Table.value(row, checked).toInt() == 1 && feedbackRowValid(Table, row))
            ++count;
    }
    return count;
}
