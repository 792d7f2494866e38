#pragma once

// The widget-free rules of the CSV import: reading a file's bytes into lines, splitting a line
// into fields, the set-up checks and which receiver fields take part in a run. They need neither
// the database nor a window, so that the fuzz build links them on their own.

#include <optional>
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A file over this size, or a line over this length (in bytes, without its line end), is refused
// before any line runs.
inline constexpr qint64 CsvMaxFileBytes = 50 * 1024 * 1024;
inline constexpr qsizetype CsvMaxLineBytes = 64 * 1024;

struct TCsvFileLines
{
    QStringList Lines;
    bool Windows1252 = false; // the bytes were no valid UTF-8
    QString Error;            // a Danish reason the file is refused; Lines is then empty
};

// The lines of a file: ended by LF or CR LF, a last line without an end counted, no line after a
// last line end; a UTF-8 byte-order mark is dropped; bytes that are not valid UTF-8 are read as
// Windows-1252.
TCsvFileLines ReadCsvLines(const QByteArray &Bytes);

// The fields of a line, split at the delimiter only. Blanks (spaces and tabs) around a field are
// dropped; a field that then starts with a double quote and has its closing quote is taken
// without the quotes, "" inside standing for one ", and may hold the delimiter. A quote that is
// never closed is an ordinary character. Two delimiters in a row give an empty field, and one at
// the end of the line an empty last field. Quoted, when given, tells for each field whether it was
// quoted. The header's names and the data lines' values follow this one rule.
QStringList SplitCsvLine(const QString &Line, QChar Delimiter, QList<bool> *Quoted = nullptr);

// Field N (from 1) of the line by SplitCsvLine; empty when the line has fewer fields.
QString GetDelimitedField(const QString &Line, int N, QChar Delimiter);

// The first failing set-up check, in this order: "Database is not assigned", "Transaction is not
// assigned", "Database is not connected", "No insert SQL"; empty when the import may start.
QString CsvImportSetupError(bool HasDatabase, bool HasTransaction, bool Connected,
                            const QStringList &InsertSQL);

// A receiver field's column: a whole number from 1 (a preset text or the wizard's value), or
// nothing when the field is not mapped.
std::optional<int> CsvFieldIndexOf(const QVariant &Value);

struct TCsvReceiverRow
{
    QString DBFieldName;
    QString DisplayName;
    QVariant CsvFieldIndex;
};
struct TCsvMappedField
{
    QString DBFieldName;
    QString DisplayName;
    int CsvFieldIndex = 0; // from 1
};

// The receiver fields that take part in a run: those mapped to a column, in the order given.
QList<TCsvMappedField> CsvMappedFields(const QList<TCsvReceiverRow> &Rows);

// A line that holds nothing but blanks is skipped, not run with every value empty.
bool CsvLineIsEmpty(const QString &Line);
