#pragma once

#include <memory>
#include <QChar>
#include <QString>
#include <QStringList>

class TGelfFormat;
class TAccessLogFormat;
class TZopAuditLogFormat;
class TZopParagraf19LogFormat;
class TpzJSONobject;

namespace db {
class DataSet;
class Database;
class Transaction;
} // namespace db

namespace memtable {
class MemTable;
}

// What a window or frame sends its log records through; each window has one.
class TLogRepository
{
public:
    // The area text of a window's or frame's component name (exact case), else the name.
    static QString GetArea(const QString &Name);

    // The record is sent and then freed.
    void SendApplicationLog(std::unique_ptr<TGelfFormat> Record);
    void SendAccessLog(std::unique_ptr<TAccessLogFormat> Record);
    void SendParagraf19Log(std::unique_ptr<TGelfFormat> Record);
    void SendAuditLog(std::unique_ptr<TZopAuditLogFormat> Record);
    void SendApplicationLogKeepFormat(const TGelfFormat *Record);

    // A §19 message in the older flat form, as the signed-in user; Json may be null.
    void LogParagraf19Json(const QStringList &InstitutionCodes, const QStringList &Persons,
                           const QString &FormClassName, const QString &Message,
                           std::unique_ptr<TpzJSONobject> Json);
};

// Data-set helpers; the data set's current row is left where it was. A missing field raises the
// data-access layer's error.
QString JoinDatasetColumn(const QString &FieldName, const db::DataSet &DataSet, QChar Separator);
QString DatasetColumnCommaText(const db::DataSet &DataSet, const QString &FieldName);
// The distinct non-empty texts from the current row to the last, in order of first appearance.
QStringList DistinctColumnValues(const QString &FieldName, const db::DataSet &DataSet);

// The grid helpers and the grid export with its record are in shell/grid/grid_data.h.
void LogMemDataExport(const db::DataSet &MemData, const QString &KeyFieldName,
                      TLogRepository &Repository, std::unique_ptr<TZopParagraf19LogFormat> Record);
void LogMemDataExport(const memtable::MemTable &MemData, const QString &KeyFieldName,
                      TLogRepository &Repository, std::unique_ptr<TZopParagraf19LogFormat> Record);
// PersonIds is a comma list of person ids; their CPR numbers are read from TPERSON. Raises
// std::invalid_argument for an id that is not a whole number.
void LogPersonIdsParagraf19(const QString &PersonIds, quint8 Kind, TLogRepository &Repository,
                            std::unique_ptr<TZopParagraf19LogFormat> Record);
void LogPersonIdsParagraf19InTransaction(const QString &PersonIds, quint8 Kind,
                                         TLogRepository &Repository,
                                         std::unique_ptr<TZopParagraf19LogFormat> Record,
                                         db::Database &Database, db::Transaction *Transaction);

// Print and export records for the current school.
std::unique_ptr<TZopParagraf19LogFormat> CreatePrintParagraf19LogFull(const QString &Message,
                                                                      const QString &FullMessage);
std::unique_ptr<TZopParagraf19LogFormat> CreatePrintParagraf19Log(const QString &Message);
std::unique_ptr<TZopParagraf19LogFormat> CreateExportParagraf19Log(const QString &Message);
void LogExportParagraf19(const QString &Message, const QString &CprList);
void LogPrintParagraf19WithField(const QString &Message, const QString &CprList,
                                 const QString &FieldName, const QString &FieldValue);
void LogPrintJobParagraf19(const QString &PrintName, int PrintId, const QString &Message,
                           const QString &CprList);

QString AddTrailingBackslash(const QString &Path);
// "&p=a&p=b" for the values a and b and the name p; values are not encoded.
QString BuildUrlParams(const QStringList &Values, const QString &ParamName);
QString BuildUrlParamsFromCommaText(const QString &CommaText, const QString &ParamName);
