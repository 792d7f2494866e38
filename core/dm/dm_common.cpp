/*
 * Provides helpers for lists of ids and for in-memory tables, and shows passing messages in the
 * status bar. Ids travel between windows and programs as a small XML text on the clipboard:
 * CopyIdsToClipboard writes it, and the reading methods take it apart again, most strictly where
 * the ids are checked to be whole numbers. The same check guards the methods that cut long id
 * lists into pieces for SQL. The table helpers copy rows, pick them by id or change them by id,
 * and a shared timer clears the status bar.
 */
#include "core/dm/dm_common.h"

#include "core/db/dataset.h"
#include "core/db/decimal.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"

#include <iterator>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {

// The type name is written to the clipboard and compared letter by letter when read, so changing
// one breaks the exchange with programs that use the old name. The other two are display words in
// UTF-8.
struct ItemTypeWords
{
    const char *typeName;
    const char *singular;
    const char *plural;
};

// By TClipboardItemType.
const ItemTypeWords itemTypes[] = {
    {"Ukendt", "element", "elementer"}, {"ELEV", "elev", "elever"},
    {"LAERER", "lærer", "lærere"},      {"HOLD", "hold", "hold"},
    {"PROVE", "prøve", "prøver"},       {"KLASSE", "klasse", "klasser"},
    {"GRUPPE", "gruppe", "grupper"},
};
constexpr int itemTypeCount = int(std::size(itemTypes));

// A type outside the table falls back to entry 0, so no caller can index past the end.
const ItemTypeWords &wordsOf(int itemType)
{
    return itemTypes[itemType >= 0 && itemType < itemTypeCount ? itemType : 0];
}

// Ids go into SQL IN lists, so a text that is not a whole number is refused before any use.
void checkIds(const QString &commaText)
{
    // An empty list is valid, but an empty entry within a list is not: "12, 13" passes because
    // entries are trimmed, while "12,,13" throws. A negative number passes too.
    if (commaText.trimmed().isEmpty())
        return;
    for (const QString &entry : commaText.split(u',')) {
        bool ok = false;
        entry.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(entry).toStdString());
    }
}

// The ids of the clipboard's items as they stand, or nothing when it holds no readable data of
// ours.
std::optional<QStringList> clipboardEntries()
{
    const QString text = TDMCommon::ReadDataClipboard();
    if (text.isEmpty())
        return std::nullopt;
    // Each child of the root element gives one entry, whatever its name; the root's own name is
    // not tested. Nothing at all differs from an empty list, which means readable data without
    // items.
    QXmlStreamReader xml(text);
    if (!xml.readNextStartElement())
        return std::nullopt;
    QStringList ids;
    while (xml.readNextStartElement()) {
        // An item without an ID element still adds an empty entry, so entries and items stay equal
        // in number.
        QString id;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"ID")
                id = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                xml.skipCurrentElement();
        }
        ids << id;
    }
    // Data cut off at the end is accepted with the items read so far; any other XML error discards
    // everything.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return std::nullopt;
    return ids;
}

// The checked form of clipboardEntries: throws std::invalid_argument when an entry is not a whole
// number.
std::optional<QStringList> clipboardIds()
{
    std::optional<QStringList> ids = clipboardEntries();
    if (ids)
        checkIds(ids->join(u','));
    return ids;
}

memtable::FieldType typeOfValue(const QVariant &v)
{
    // Decimal is a registered type of the program without a constant of its own, so it cannot be a
    // case of the switch below.
    if (v.metaType() == QMetaType::fromType<db::Decimal>())
        return memtable::FieldType::Decimal;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return memtable::FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return memtable::FieldType::Float;
    case QMetaType::Bool:
        return memtable::FieldType::Boolean;
    case QMetaType::QDate:
        return memtable::FieldType::Date;
    case QMetaType::QDateTime:
        return memtable::FieldType::DateTime;
    case QMetaType::QByteArray:
        return memtable::FieldType::Blob;
    // Also reached by an empty value, so a column without any data becomes a text column.
    default:
        return memtable::FieldType::String;
    }
}

// Trims the entries and merges duplicates, so " 7,7" gives the one id "7".
QSet<QString> idSet(const QString &ids)
{
    QSet<QString> set;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
        set.insert(id.trimmed());
    return set;
}

// Brings a key to the same text form as the entries of idSet: the integer 12 is compared as "12".
QString textOf(const QVariant &v)
{
    return db::Value(v).asString();
}

// Turns a missing field into an error at once, before any row is read or changed with index -1.
int requireField(const memtable::MemTable &table, const QString &name)
{
    const int index = table.fieldIndex(name);
    if (index < 0)
        throw std::runtime_error(QStringLiteral("Feltet %1 findes ikke.").arg(name).toStdString());
    return index;
}

} // namespace

// Returns the position of the new value, 0 for the first.
int TIntegerList::Add(int value)
{
    values.append(value);
    return int(values.size()) - 1;
}

TDMCommon *TDMCommon::current = nullptr;

// Qt on Windows maps this spelling of a MIME type to the native clipboard format CF_ZOP, which is
// how programs not built with Qt find the data. It must stay exactly as it is.
const QString TDMCommon::ClipboardMimeType =
    QStringLiteral("application/x-qt-windows-mime;value=\"CF_ZOP\"");

// The spreadsheet is written as XLSX, so the first filter names that format.
const QString TDMCommon::ExportFilter =
    QStringLiteral("Excel (*.xlsx)|*.xlsx|Webdokument (*.HTML)|*.html|XMLdokument (*.XML)|*.xml|"
                   "Tekst|*.txt");

TDMCommon::TDMCommon(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DMCommon"));
    tiStatusbar.setObjectName(QStringLiteral("tiStatusbar"));
    tiStatusbar.setInterval(1000);
    connect(&tiStatusbar, &QTimer::timeout, this, &TDMCommon::tiStatusbarTimer);
    // The first instance stays the current one; a second is usable but not reachable through
    // DMCommon().
    if (!current)
        current = this;
}

TDMCommon::~TDMCommon()
{
    if (current == this)
        current = nullptr;
}

TDMCommon &DMCommon()
{
    if (!TDMCommon::Instance())
        throw std::logic_error("the common data module is not created");
    return *TDMCommon::Instance();
}

// A positive time sets how long the message stands, and -1 leaves it until it is cleared. With 0
// the last interval is used again: after a call with 5000, a call with 0 also lasts five seconds.
void TDMCommon::ShowStatusBarMessage(const QString &text, int timeoutMs)
{
    // Stopped first, so the timer of an earlier message cannot clear this one too soon.
    tiStatusbar.stop();
    if (timeoutMs > 0)
        tiStatusbar.setInterval(timeoutMs);
    // Called by name through the meta-object system, so a wrong method name shows up only at run
    // time, not when compiling.
    if (StatusBar) // a closed window's status bar is forgotten by the pointer itself
        QMetaObject::invokeMethod(StatusBar, "showMessage", Q_ARG(QString, text));
    if (timeoutMs != -1)
        tiStatusbar.start();
}

void TDMCommon::tiStatusbarTimer()
{
    // The timer repeats by nature; stopping it here makes it fire once per message.
    tiStatusbar.stop();
    if (StatusBar)
        QMetaObject::invokeMethod(StatusBar, "clearMessage");
}

// Shows the text with no time limit and leaves the clearing to the destructor. Without an instance
// the scope does nothing. When scopes are nested, the end of the inner one clears the bar and the
// outer text does not come back.
TStatusBarMessageScope::TStatusBarMessageScope(const QString &Text)
    : common(TDMCommon::Instance())
{
    if (common)
        common->ShowStatusBarMessage(Text, -1);
}

TStatusBarMessageScope::~TStatusBarMessageScope()
{
    if (common)
        common->tiStatusbarTimer();
}

void TDMCommon::WriteDataClipboard(const QString &text)
{
    auto *data = new QMimeData;
    // 8-bit text with its terminating NUL, as the other programs of the family read it.
    data->setData(ClipboardMimeType, text.toLatin1() + '\0');
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Foreign or missing data gives an empty text, which the readers treat as no data.
QString TDMCommon::ReadDataClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(ClipboardMimeType))
        return {};
    QByteArray bytes = data->data(ClipboardMimeType);
    // The text ends at the first NUL; whatever follows is not part of it.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

// The layout matters to the readers: GetClipboardItemCount relies on one closing ID tag per line,
// and GetClipboardItemType on the type's closing quote being directly followed by the bracket.
QString TDMCommon::ClipboardText(int itemType, const QStringList &ids)
{
    QString text = QStringLiteral("<ZOPDATA TYPE=\"%1\">\r\n")
                       .arg(QString::fromLatin1(wordsOf(itemType).typeName));
    for (const QString &id : ids)
        text += QStringLiteral("<ITEM>\r\n<ID>%1</ID>\r\n</ITEM>\r\n").arg(id);
    return text + QStringLiteral("</ZOPDATA>\r\n");
}

void TDMCommon::CopyIdsToClipboard(int itemType, const QStringList &ids)
{
    WriteDataClipboard(ClipboardText(itemType, ids));
    const ItemTypeWords &words = wordsOf(itemType);
    const int n = int(ids.size());
    // Zero takes the singular as well: "0 elev", "1 elev", "2 elever".
    ShowStatusBarMessage(QStringLiteral("%1 %2 kopieret til udklipsholder")
                             .arg(n)
                             .arg(QString::fromUtf8(n < 2 ? words.singular : words.plural)),
                         5000);
}

// Searches the text instead of parsing it, and returns the index in itemTypes, whose order must
// therefore follow TClipboardItemType. No match gives citUkendt.
int TDMCommon::GetClipboardItemType()
{
    const QString text = ReadDataClipboard();
    const qsizetype at = text.indexOf(QLatin1String("TYPE="));
    if (at < 0)
        return citUkendt;
    // TYPE= is five characters and the quote the sixth. In the text written by ClipboardText it is
    // found at 9, so the value starts at 15 and ELEV ends at 19.
    const qsizetype start = at + 6; // past the quote that opens the value
    const qsizetype end = text.indexOf(QLatin1String("\">"), start);
    if (end < 0)
        return citUkendt;
    const QString name = text.mid(start, end - start);
    for (int i = 0; i < itemTypeCount; ++i) {
        if (name == QLatin1String(itemTypes[i].typeName))
            return i;
    }
    return citUkendt;
}

QString TDMCommon::GetClipboardItemTypeName()
{
    const int type = GetClipboardItemType();
    return type == citUkendt ? QString() : QString::fromUtf8(itemTypes[type].plural);
}

// Counts lines, not elements, and does not check the ids, so it works without parsing but depends
// on the line layout of ClipboardText.
int TDMCommon::GetClipboardItemCount()
{
    int count = 0;
    for (const QString &line : ReadDataClipboard().split(u'\n')) {
        if (line.contains(QLatin1String("</ID>")))
            ++count;
    }
    return count;
}

// Leaves commaText untouched when it returns false. True with an empty text means data without
// items; an invalid id throws.
bool TDMCommon::GetClipboardIdsText(QString &commaText)
{
    const std::optional<QStringList> ids = clipboardIds();
    if (!ids)
        return false;
    commaText = ids->join(u',');
    return true;
}

std::optional<QStringList> TDMCommon::GetClipboardIdList()
{
    return clipboardIds();
}

// The unchecked entries; no data and data without items both give an empty list.
QStringList TDMCommon::GetClipboardEntries()
{
    return clipboardEntries().value_or(QStringList());
}

// Puts the dash after the sixth character: "1234567890" becomes "123456-7890". Texts of up to six
// characters have nothing to part and come back unchanged.
QString TDMCommon::FormatCprNr(const QString &cprNr)
{
    // Older rows hold the number with its dash already.
    if (cprNr.size() <= 6 || cprNr.at(6) == u'-')
        return cprNr;
    return cprNr.left(6) + u'-' + cprNr.mid(6);
}

// An odd last digit means male. The dash is optional, but without it exactly ten characters must
// remain, or an error is thrown.
bool TDMCommon::CprIsMale(const QString &cprNr)
{
    const QString digits = QString(cprNr).remove(u'-');
    if (digits.size() != 10 || !digits.back().isDigit())
        throw std::runtime_error("Fejl i CPRnr");
    return digits.back().digitValue() % 2 == 1;
}

QString TDMCommon::IdListError(const QString &entry)
{
    return QStringLiteral("Listen indeholder et ugyldigt id: \"%1\". Et id skal være et heltal.")
        .arg(entry.trimmed());
}

// With groups of 2, "1,2,3,4,5" gives "1,2", "3,4" and "5". A size of 0 or less means 1450. An
// empty text comes back as one empty group, not as no groups, so the caller has to test for it
// before building an IN list.
QStringList TDMCommon::SplitIdsIntoGroups(const QString &commaText, int groupSize)
{
    if (groupSize <= 0)
        groupSize = 1450;
    checkIds(commaText);
    const QStringList ids = commaText.split(u',');
    if (ids.size() <= groupSize)
        return {commaText};
    QStringList groups;
    for (qsizetype at = 0; at < ids.size(); at += groupSize)
        groups << ids.mid(at, groupSize).join(u',');
    return groups;
}

// Mode 0 gives one id per entry, mode 1 gives comma-separated pieces, and mode 2 also turns
// fieldClause from a field name into a condition. With an empty commaText the ids are taken from
// list itself; when both are empty, nothing is changed.
void TDMCommon::SplitIdList(QString commaText, int mode, QStringList &list, QString &fieldClause)
{
    if (commaText.isEmpty()) {
        if (list.isEmpty())
            return;
        commaText = list.join(u',').remove(u'"');
    }
    // Checked before the list is cleared, so an invalid id leaves the caller's list as it was.
    checkIds(commaText);
    list.clear();
    if (mode == 0) {
        for (const QString &id : commaText.split(u',', Qt::SkipEmptyParts))
            list << id.trimmed();
        return;
    }
    if (mode != 1 && mode != 2)
        return;
    constexpr qsizetype chunk = 7500;
    while (commaText.size() > chunk) {
        // Ids are short, so a comma follows soon after the chunk's end.
        const qsizetype comma = commaText.indexOf(u',', chunk);
        if (comma < 0)
            break;
        list << commaText.left(comma);
        commaText.remove(0, comma + 1);
    }
    if (!commaText.isEmpty())
        list << commaText;
    // With the field E.ID and two pieces the result is two IN conditions joined by OR. They have
    // no brackets around them, so a caller that adds an AND must supply them.
    if (mode == 2 && !fieldClause.isEmpty()) {
        QStringList conditions;
        for (const QString &entry : std::as_const(list))
            conditions << QStringLiteral(" %1 IN (%2) ").arg(fieldClause, entry);
        fieldClause = conditions.join(QStringLiteral(" OR "));
    }
}

void TDMCommon::CopyDataSetToMemData(db::DataSet &source, memtable::MemTable &target,
                                     bool appendOnly)
{
    if (!appendOnly) {
        target.close();
        target.clearFields();
        for (int f = 0; f < source.fieldCount(); ++f) {
            // The first value that is not null decides the column's type, and for decimals also
            // the scale.
            QVariant sample;
            for (int r = 0; r < source.recordCount() && db::isNullVariant(sample); ++r)
                sample = source.value(r, f);
            memtable::FieldDef def{source.fieldName(f), typeOfValue(sample)};
            if (def.type == memtable::FieldType::Decimal)
                def.size = sample.value<db::Decimal>().scale;
            target.addField(def);
        }
        target.open();
    }
    // A record id takes up field 0 of the target, so source field 0 goes to field 1. Fields are
    // matched by position and surplus ones are left out; when appending, the target's columns must
    // already be in the source's order.
    const int offset = target.hasRecordId() ? 1 : 0;
    for (int r = 0; r < source.recordCount(); ++r) {
        target.append();
        for (int f = 0; f < source.fieldCount() && f + offset < target.fieldCount(); ++f)
            target.setFieldValue(f + offset, source.value(r, f));
        target.post();
    }
    target.first();
}

void TDMCommon::AddMemDataField(memtable::MemTable &memData, const QString &name,
                                memtable::FieldType dataType, int size)
{
    // An empty name is ignored without an error, and a negative size counts as 0.
    if (name.isEmpty())
        return;
    memData.addField(name, dataType, std::max(size, 0));
}

// Rows are read by index, so no current record is set. An empty check field counts as unchecked,
// and with nothing checked commaText becomes empty.
void TDMCommon::GetCheckedIds(memtable::MemTable &dataSet, const QString &checkFieldName,
                              const QString &keyFieldName, QString &commaText)
{
    const int check = requireField(dataSet, checkFieldName);
    const int key = requireField(dataSet, keyFieldName);
    QStringList ids;
    for (int r = 0; r < dataSet.recordCount(); ++r) {
        if (dataSet.value(r, check).toBool())
            ids << textOf(dataSet.value(r, key));
    }
    commaText = ids.join(u',');
}

void TDMCommon::CopyRecordsByIds(const QString &ids, memtable::MemTable &source,
                                 memtable::MemTable &target)
{
    target.close();
    target.open();
    if (ids.isEmpty())
        return;
    // The text "-1" stands for all rows. Otherwise rows are chosen by the source's record id, and
    // a source without one gives no rows.
    const bool all = ids.trimmed() == u"-1";
    const QSet<QString> wanted = idSet(ids);
    const int recId = source.fieldIndex(QString::fromLatin1(memtable::MemTable::RecIdField));
    for (int r = 0; r < source.recordCount(); ++r) {
        if (!all && (recId < 0 || !wanted.contains(textOf(source.value(r, recId)))))
            continue;
        target.append();
        for (int f = 0; f < source.fieldCount(); ++f) {
            if (f == recId)
                continue;
            // Fields are matched by name here, and those the target lacks are skipped. The
            // target's record id is left alone, since it numbers its own rows.
            const int into = target.fieldIndex(source.fieldName(f));
            if (into >= 0 && !(target.hasRecordId() && into == 0))
                target.setFieldValue(into, source.value(r, f));
        }
        target.post();
    }
    target.first();
}

// Sets one field in each row whose key is in ids, or in all rows for "-1". Both fields are looked
// up first, so a wrong name throws before any row is changed.
void TDMCommon::SetFieldValueForIds(memtable::MemTable &dataSet, const QString &fieldName,
                                    const QVariant &value, const QString &keyFieldName,
                                    const QString &ids)
{
    const int field = requireField(dataSet, fieldName);
    const int key = requireField(dataSet, keyFieldName);
    const bool all = ids.trimmed() == u"-1";
    const QSet<QString> wanted = idSet(ids);
    const int was = dataSet.recNo();
    for (int r = 0; r < dataSet.recordCount();) {
        const int count = dataSet.recordCount();
        if (!all && !wanted.contains(textOf(dataSet.value(r, key)))) {
            ++r;
            continue;
        }
        dataSet.setRecNo(r);
        dataSet.edit();
        dataSet.setFieldValue(field, value);
        dataSet.post();
        // If row 2 of five is hidden by its new value, the count falls to four and the former row
        // 3 now stands at 2, so r must stay or that row would be passed over. Either r grows or
        // the count falls, so the loop ends.
        if (dataSet.recordCount() == count) // else the filter hid the row and r is the next one
            ++r;
    }
    // Restores the position by row number, not by record; if rows were hidden, another row may
    // stand there.
    dataSet.setRecNo(was);
}

// Text that is not a number also gives 0, as toInt does on failure.
int TDMCommon::VarToIntDefZero(const QVariant &value)
{
    return db::isNullVariant(value) ? 0 : value.toInt();
}
