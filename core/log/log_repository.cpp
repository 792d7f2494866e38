/*
 * Turns print, export and lookup events into log records and hands them to the posting functions.
 * The column helpers read a data set as text, and the §19 functions put such texts into a record
 * as its persons, set the access kind and pass the record on through TLogRepository. That class
 * keeps no state: its Send methods call free functions that only borrow the record, so a record
 * handed over is freed once the call is done. The older flat message goes another way, as a JSON
 * object given to PostFlatParagraf19Log.
 */
#include "core/log/log_repository.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"

#include <QDir>
#include <QFileInfo>

#include <QSet>
#include <stdexcept>

namespace {

// Callers resolve the name once, before their row loop, so an unknown column raises even when the
// data set has no rows.
int fieldIndexOf(const db::DataSet &dataSet, const QString &fieldName)
{
    const int index = dataSet.fieldIndex(fieldName);
    if (index < 0)
        throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(fieldName));
    return index;
}

// Goes through db::Value, so a column's text follows the same conversion as a value read from a
// query.
QString textOf(const QVariant &value)
{
    return db::Value(value).asString();
}

} // namespace

QString TLogRepository::GetArea(const QString &Name)
{
    static const QPair<const char *, const char *> areas[] = {
        {"FPupils", "Elev"},
        {"frmLaerer", "Personale"},
        {"frTiltag", "TilTag"},
        {"frInformation", "Information"},
        {"frFamilie", "Familie"},
        {"frFritvalgsfelter", "Fritvalgsfelter"},
        {"frmSkoleIndskrivning", "SkoleIndskrivning"},
    };
    // The comparison is case-sensitive: "FPupils" gives "Elev", while "fpupils" falls through and
    // comes back unchanged.
    for (const auto &area : areas)
        if (Name == QLatin1String(area.first))
            return QString::fromLatin1(area.second);
    return Name;
}

// The leading :: picks the free function. Without it the name would find this member, which takes
// a unique_ptr and not the raw pointer.
void TLogRepository::SendApplicationLog(std::unique_ptr<TGelfFormat> Record)
{
    ::SendApplicationLog(Record.get());
}

void TLogRepository::SendAccessLog(std::unique_ptr<TAccessLogFormat> Record)
{
    ::SendAccessLog(Record.get());
}

void TLogRepository::SendParagraf19Log(std::unique_ptr<TGelfFormat> Record)
{
    ::SendParagraf19Log(Record.get());
}

void TLogRepository::SendAuditLog(std::unique_ptr<TZopAuditLogFormat> Record)
{
    ::SendAuditLog(Record.get());
}

// Takes a plain pointer, so the record stays the caller's and can be used again after the call.
void TLogRepository::SendApplicationLogKeepFormat(const TGelfFormat *Record)
{
    ::SendApplicationLog(Record);
}

void TLogRepository::LogParagraf19Json(const QStringList &InstitutionCodes,
                                       const QStringList &Persons, const QString &FormClassName,
                                       const QString &Message, std::unique_ptr<TpzJSONobject> Json)
{
    // The members below are added through Json, so a null one must become an empty object first.
    if (!Json)
        Json = std::make_unique<TpzJSONobject>();
    QStringList persons;
    for (const QString &person : Persons)
        persons << PersonText(person);
    // Persons pass through PersonText before DistinctJsonStrings sees them; the institution codes
    // go in as given.
    Json->AddNode(QStringLiteral("persons"), DistinctJsonStrings(persons));
    Json->AddNode(QStringLiteral("institution_codes2"), DistinctJsonStrings(InstitutionCodes));
    Json->AddNode(QStringLiteral("ZopClientFormClassName"), TpzJSONstring::NewFrom(FormClassName));
    Json->AddNode(QStringLiteral("Brugernavn"), TpzJSONstring::NewFrom(Bruger().Navn));
    Json->AddInteger(QStringLiteral("BrugerId"), Bruger().BrugerId);
    Json->AddNode(QStringLiteral("AktuelSkoleKode"),
                  TpzJSONstring::NewFrom(Bruger().GetAktuelSkoleKode()));
    // Ownership ends here. The identity members and the machine description are added after the
    // members set above.
    PostFlatParagraf19Log(Message, std::move(Json));
}

QString JoinDatasetColumn(const QString &FieldName, const db::DataSet &DataSet, QChar Separator)
{
    // Rows are read by number, which is why the current row does not move.
    const int column = fieldIndexOf(DataSet, FieldName);
    QString text;
    for (int row = 0; row < DataSet.recordCount(); ++row) {
        // The separator depends on the row number and not on the text so far, so empty values keep
        // their place: "", "b", "" gives ",b,".
        if (row > 0)
            text += Separator;
        text += textOf(DataSet.value(row, column));
    }
    return text;
}

// Values are joined without quoting, so the result can be split back into the same values only if
// none of them holds a comma.
QString DatasetColumnCommaText(const db::DataSet &DataSet, const QString &FieldName)
{
    return JoinDatasetColumn(FieldName, DataSet, u',');
}

QStringList DistinctColumnValues(const QString &FieldName, const db::DataSet &DataSet)
{
    const int column = fieldIndexOf(DataSet, FieldName);
    QStringList values;
    QSet<QString> seen;
    // Starts at the current row, with a negative row number counted as 0: at row 2 of 5, rows 2, 3
    // and 4 are read.
    for (int row = qMax(DataSet.recNo(), 0); row < DataSet.recordCount(); ++row) {
        const QString text = textOf(DataSet.value(row, column));
        // The set answers whether a text was seen, and the list keeps the order: "b", "", "a", "b"
        // gives "b", "a".
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            values << text;
        }
    }
    return values;
}

// Logs an export of the whole data set: every row's key value becomes a person, and all field
// names are listed as exported, whichever row is current.
void LogMemDataExport(const db::DataSet &MemData, const QString &KeyFieldName,
                      TLogRepository &Repository, std::unique_ptr<TZopParagraf19LogFormat> Record)
{
    if (!Record)
        return;
    const QString exported = MemData.fieldNames().join(u',');
    // Read before the test for rows, so a wrong key field raises even when there is nothing to
    // export.
    const QString persons = JoinDatasetColumn(KeyFieldName, MemData, u',');
    // An export without rows concerns no person, so the record is freed unsent.
    if (MemData.recordCount() == 0)
        return;
    Record->AddPersonsDelimited(persons, u',');
    // Kind 2 marks an export, as in CreateExportParagraf19Log; the print records use 1.
    Record->SetAccessKind(2);
    Record->AddField(QStringLiteral("exported_fields"), exported);
    Repository.SendParagraf19Log(std::move(Record));
}

// The same steps for a MemTable, which JoinDatasetColumn does not accept; the order of the checks
// and the error text match the data-set overload.
void LogMemDataExport(const memtable::MemTable &MemData, const QString &KeyFieldName,
                      TLogRepository &Repository, std::unique_ptr<TZopParagraf19LogFormat> Record)
{
    if (!Record)
        return;
    const int key = MemData.fieldIndex(KeyFieldName);
    if (key < 0)
        throw EDBException(QStringLiteral("Feltet %1 findes ikke.").arg(KeyFieldName));
    if (MemData.recordCount() == 0)
        return;
    QStringList persons;
    for (int r = 0; r < MemData.recordCount(); ++r)
        persons << textOf(MemData.value(r, key));
    Record->AddPersonsDelimited(persons.join(u','), u',');
    Record->SetAccessKind(2);
    Record->AddField(QStringLiteral("exported_fields"), MemData.fieldNames().join(u','));
    Repository.SendParagraf19Log(std::move(Record));
}

// Runs in the data module's read transaction. As that pointer is not null, the function below
// neither creates nor commits a transaction of its own.
void LogPersonIdsParagraf19(const QString &PersonIds, quint8 Kind, TLogRepository &Repository,
                            std::unique_ptr<TZopParagraf19LogFormat> Record)
{
    LogPersonIdsParagraf19InTransaction(PersonIds, Kind, Repository, std::move(Record),
                                        DM().pFIBDatabase, &DM().pFIBTransactionRead);
}

void LogPersonIdsParagraf19InTransaction(const QString &PersonIds, quint8 Kind,
                                         TLogRepository &Repository,
                                         std::unique_ptr<TZopParagraf19LogFormat> Record,
                                         db::Database &Database, db::Transaction *Transaction)
{
    if (!Record || PersonIds.trimmed().isEmpty())
        return;
    // The ids go into the statement text, so each must be a plain whole number.
    QStringList ids;
    // Empty parts are skipped but blank ones are not: "1,,2" is read as 1 and 2, while "1, ,2"
    // raises because the middle part is no number.
    for (const QString &part : PersonIds.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("'%1' er ikke et gyldigt heltal").arg(part).toStdString());
        // The number is written out anew and the caller's text dropped, so " 007" becomes "7" in
        // the statement.
        ids << QString::number(id);
    }
    // Reached with text such as ",", which has no parts; an empty IN list is not valid SQL.
    if (ids.isEmpty())
        return;
    // Declared before the query, so the query is destroyed first and never outlives its
    // transaction.
    std::unique_ptr<db::Transaction> own;
    if (!Transaction) {
        own = std::make_unique<db::Transaction>(Database, db::Transaction::readParams);
        Transaction = own.get();
    }
    // LIST joins the numbers with commas into one value, which suits the comma given to
    // AddPersonsDelimited below. Ids without a row in TPERSON add nothing to it.
    db::Query query(Database, *Transaction,
                    QStringLiteral("SELECT LIST(CPRNR) AS CPRS FROM TPERSON WHERE ID IN (%1)")
                        .arg(ids.join(u',')));
    query.execQuery();
    const QString cprs = query.eof() ? QString() : query.fieldByName("CPRS").asString();
    // Only a transaction made here is committed; one passed in stays open for its owner to end.
    if (own && own->active())
        own->commit();
    Record->AddPersonsDelimited(cprs, u',');
    Record->SetAccessKind(Kind);
    Repository.SendParagraf19Log(std::move(Record));
}

// Kind 1 marks a print. The record may be null, and callers must test for that before they add
// anything.
std::unique_ptr<TZopParagraf19LogFormat> CreatePrintParagraf19LogFull(const QString &Message,
                                                                      const QString &FullMessage)
{
    auto record = CreateParagraf19LogFull(currentSchoolCode(), Message, FullMessage);
    if (record)
        record->SetAccessKind(1);
    return record;
}

// The one message serves as both the short and the full text.
std::unique_ptr<TZopParagraf19LogFormat> CreatePrintParagraf19Log(const QString &Message)
{
    return CreatePrintParagraf19LogFull(Message, Message);
}

// Differs from the print record only in its access kind, and may be null in the same way.
std::unique_ptr<TZopParagraf19LogFormat> CreateExportParagraf19Log(const QString &Message)
{
    auto record = CreateParagraf19LogFull(currentSchoolCode(), Message, Message);
    if (record)
        record->SetAccessKind(2);
    return record;
}

// Builds, fills and sends in one call. A temporary TLogRepository is enough, since the class holds
// no state.
void LogExportParagraf19(const QString &Message, const QString &CprList)
{
    auto record = CreateExportParagraf19Log(Message);
    if (!record)
        return;
    record->AddPersonsDelimited(CprList, u',');
    TLogRepository().SendParagraf19Log(std::move(record));
}

// Adds one extra field of the caller's choice to a print record; a null record ends the call
// without a log.
void LogPrintParagraf19WithField(const QString &Message, const QString &CprList,
                                 const QString &FieldName, const QString &FieldValue)
{
    auto record = CreatePrintParagraf19Log(Message);
    if (!record)
        return;
    record->AddPersonsDelimited(CprList, u',');
    record->AddField(FieldName, FieldValue);
    TLogRepository().SendParagraf19Log(std::move(record));
}

// Records which print job showed the persons, with the job's name as text and its id as a number.
void LogPrintJobParagraf19(const QString &PrintName, int PrintId, const QString &Message,
                           const QString &CprList)
{
    auto record = CreatePrintParagraf19Log(Message);
    if (!record)
        return;
    record->AddPersonsDelimited(CprList, u',');
    record->AddField(QStringLiteral("printname"), PrintName);
    record->AddIntField(QStringLiteral("printid"), PrintId);
    TLogRepository().SendParagraf19Log(std::move(record));
}

QString AddTrailingBackslash(const QString &Path)
{
    const QString path = Path.trimmed();
    // A blank path stays empty; with a backslash added it would point to the root of the drive.
    // "C:\Data" becomes "C:\Data\", and "C:\Data\" is left alone.
    if (path.isEmpty() || path.endsWith(u'\\'))
        return path;
    return path + u'\\';
}

// Every pair starts with "&", the first too, so the result belongs after a parameter that is
// already in the URL.
QString BuildUrlParams(const QStringList &Values, const QString &ParamName)
{
    QString text;
    for (const QString &value : Values)
        text += u'&' + ParamName + u'=' + value;
    return text;
}

QString BuildUrlParamsFromCommaText(const QString &CommaText, const QString &ParamName)
{
    // Empty text gives no parameter at all, whatever the split would make of it.
    if (CommaText.isEmpty())
        return QString();
    return BuildUrlParams(SplitDelimitedText(CommaText, u','), ParamName);
}
