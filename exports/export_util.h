#pragma once

#include <memory>
#include <QDateTime>
#include <QString>
#include <QStringList>

class ExportRow;
namespace db {
class Database;
class Query;
} // namespace db

// What the protection query says of one person.
struct TAddressProtection
{
    bool Protected = false;      // name and address protection has begun
    QDate Start;                 // its start, null when none is recorded
    bool PhoneProtected = false; // TLFNRBESK = 1
};

// Line building of the export files. Lines are text; they are encoded to the Windows code page
// once, when the file is written. Because the receivers read the files without any escaping, a
// value never carries the separator of its layout or a line break: each becomes a blank, so that
// no value can shift the fields after it.
class TEksportUtil
{
public:
    TEksportUtil() = delete;

    // Value without CR, LF and (when not empty) Separator.
    static QString CleanValue(const QString &Value, const QString &Separator);

    static void AddLine(QStringList &Lines, const QString &Value, bool AppendSeparator,
                        const QString &Separator, bool ConvertDos);
    static void AppendField(QStringList &Lines, const QString &Value, bool AppendSeparator,
                            const QString &Separator, bool ConvertDos);
    static void AppendFieldOrEmpty(QStringList &Lines, bool IsEmpty, const QString &Value);
    static void AppendNames(QStringList &Lines, const ExportRow &Row, bool Include,
                            bool LastNameFirst);
    static void AppendAddress(QStringList &Lines, const ExportRow &Row, bool Protected,
                              int EmptyCount, bool WithPostCode, bool WithCity);
    static void AppendQuotedAddress(QStringList &Lines, const ExportRow &Row, bool Protected,
                                    int EmptyCount, bool WithPostCode, bool WithCity);
    static void AppendEmptyFields(QStringList &Lines, int Count, bool Quoted);
    // A quote character inside Text is doubled, so that the field ends where its reader expects.
    static QString Quote(const QString &Text, QChar QuoteChar);
    // FOEDSELSDATO as "ddMMyy"; empty when missing or null.
    static QString FormatBirthDate(const ExportRow &Row);
    static QString GetSortFields(bool IsAdministration, bool ByClass);
    static QString MakeFileName(const QString &Prefix, const QString &SchoolCode);

    // A query on the database's default transaction.
    static std::unique_ptr<db::Query> CreateQuery(db::Database &Database, const QString &Sql);
    static QString AddressProtectionSql();
    // Runs the protection query (AddressProtectionSql) for the CPR number. Protected when a row
    // is found and its protection start lies before Now.
    static TAddressProtection GetAddressProtection(db::Query &Query, const QString &CprNr,
                                                   const QDateTime &Now);

    // No lines: the message "Kan ikke eksportere - der er ingen data" and false. Otherwise the
    // lines, each ended by CR LF, in the Windows code page, written whole or not at all; a
    // failure raises std::runtime_error with a Danish message. The lines are cleared in every
    // case.
    static bool WriteLinesToFile(QStringList &Lines, const QString &FileName);
};

// The lines (none too), each ended by CR LF, in the Windows code page, written whole or not at
// all; a failure raises std::runtime_error with a Danish message.
void WriteExportFile(const QStringList &Lines, const QString &FileName);

// Text padded with blanks or cut to Width, placed over Line from the 1-based Position (Line is
// first padded with blanks to reach it).
void PlaceFixedField(const QString &Text, QString &Line, int Position, int Width);

// The "dd-MM-yyyy" form the export file names and the Dantek birth dates use, whatever the
// machine's locale says.
QString ExportShortDate(const QDate &Date);

extern const char *const IngenDataText;
