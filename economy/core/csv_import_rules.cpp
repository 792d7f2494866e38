/*
 * Turns the raw bytes of a delimited file into lines, each line into fields, and the user's
 * mapping into the list of columns to read. Data goes from ReadCsvLines to SplitCsvLine, which
 * GetDelimitedField also uses, so a column number means the same field in both. The functions
 * share no state and report refusals through return values. Column numbers count from 1, while the
 * lists they index count from 0.
 */
#include "economy/core/csv_import_rules.h"

#include "util/windows1252.h"

#include <cstring>
#include <QStringDecoder>

namespace {

// A tab is no blank when it is the delimiter; otherwise skipping blanks would swallow empty
// columns and shift the later fields to the left.
bool isBlank(QChar c, QChar delimiter)
{
    return (c == u' ' || c == u'\t') && c != delimiter;
}

QString trimmedEnd(const QString &text, qsizetype from, qsizetype end, QChar delimiter)
{
    while (end > from && isBlank(text[end - 1], delimiter))
        --end;
    return text.mid(from, end - from);
}

} // namespace

TCsvFileLines ReadCsvLines(const QByteArray &Bytes)
{
    TCsvFileLines result;
    const char *data = Bytes.constData();
    qsizetype size = Bytes.size();
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
    }
    if (size > CsvMaxFileBytes) {
        result.Error = QStringLiteral("Filen er større end 50 MB og kan ikke importeres.");
        return result;
    }
    qsizetype start = 0;
    // The limits are checked on the raw bytes, before decoding. LF is the same single byte in
    // UTF-8 and Windows-1252, so lineNo matches the line's place in Lines plus one.
    for (int lineNo = 1; start < size; ++lineNo) {
        const void *found = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype end = found ? static_cast<const char *>(found) - data : size;
        qsizetype length = end - start;
        if (length > 0 && data[end - 1] == '\r')
            --length;
        if (length > CsvMaxLineBytes) {
            result.Error =
                QStringLiteral("Linje %1 er længere end 64 KB og kan ikke importeres.").arg(lineNo);
            return result;
        }
        if (!found)
            break;
        start = end + 1;
    }

    // Stateless makes a sequence cut off at the end of the data count as an error. The decoding
    // happens in the assignment to text, so hasError must be asked after it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(QByteArrayView(data, size));
    if (utf8.hasError()) {
        text = DecodeWindows1252(QByteArrayView(data, size));
        result.Windows1252 = true;
    }
    result.Lines = text.split(u'\n');
    // One empty piece at most is dropped: "a\n\n" keeps "a" and one empty line, and an empty file
    // ends with no lines.
    if (result.Lines.last().isEmpty())
        result.Lines.removeLast();
    for (QString &line : result.Lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return result;
}

QStringList SplitCsvLine(const QString &Line, QChar Delimiter, QList<bool> *Quoted)
{
    QStringList fields;
    if (Quoted)
        Quoted->clear();
    const qsizetype n = Line.size();
    qsizetype pos = 0;
    for (;;) {
        while (pos < n && isBlank(Line[pos], Delimiter))
            ++pos;
        bool quoted = false;
        QString value;
        qsizetype next = -1; // the delimiter that ends the field, or -1 at the end of the line
        // The text is collected apart in inner, because an opening quote counts only once its
        // closing quote is found.
        if (pos < n && Line[pos] == u'"' && Delimiter != u'"') {
            QString inner;
            qsizetype at = pos + 1;
            while (at < n) {
                if (Line[at] == u'"') {
                    if (at + 1 < n && Line[at + 1] == u'"') {
                        inner += u'"';
                        at += 2;
                        continue;
                    }
                    quoted = true;
                    ++at;
                    break;
                }
                inner += Line[at++];
            }
            // Text between the closing quote and the delimiter is joined to the value: "a;b"x ; c
            // gives a;bx and c. Blanks inside the quotes stay.
            if (quoted) {
                next = Line.indexOf(Delimiter, at);
                value = inner + trimmedEnd(Line, at, next < 0 ? n : next, Delimiter);
            }
        }
        // Also reached when the quote was never closed; pos has not moved, so "a;b is read again
        // as the two fields "a and b.
        if (!quoted) {
            next = Line.indexOf(Delimiter, pos);
            value = trimmedEnd(Line, pos, next < 0 ? n : next, Delimiter);
        }
        fields << value;
        if (Quoted)
            Quoted->append(quoted);
        if (next < 0)
            break;
        // After a delimiter that ends the line, pos equals n and the next round adds the empty
        // last field before it stops.
        pos = next + 1;
    }
    return fields;
}

QString GetDelimitedField(const QString &Line, int N, QChar Delimiter)
{
    return N >= 1 ? SplitCsvLine(Line, Delimiter).value(N - 1) : QString();
}

QString CsvImportSetupError(bool HasDatabase, bool HasTransaction, bool Connected,
                            const QStringList &InsertSQL)
{
    if (!HasDatabase)
        return QStringLiteral("Database is not assigned");
    if (!HasTransaction)
        return QStringLiteral("Transaction is not assigned");
    if (!Connected)
        return QStringLiteral("Database is not connected");
    if (InsertSQL.join(u'\n').trimmed().isEmpty())
        return QStringLiteral("No insert SQL");
    return {};
}

std::optional<int> CsvFieldIndexOf(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return std::nullopt;
    bool ok = false;
    // " 3 " gives 3, while "0", "-2", "2.5" and an empty text give nothing.
    const int index = Value.toString().trimmed().toInt(&ok);
    if (!ok || index < 1)
        return std::nullopt;
    return index;
}

QList<TCsvMappedField> CsvMappedFields(const QList<TCsvReceiverRow> &Rows)
{
    QList<TCsvMappedField> mapped;
    // Two rows may name the same column, and the index is not compared with the number of columns
    // in the file.
    for (const TCsvReceiverRow &row : Rows) {
        if (const auto index = CsvFieldIndexOf(row.CsvFieldIndex))
            mapped.append({row.DBFieldName, row.DisplayName, *index});
    }
    return mapped;
}

bool CsvLineIsEmpty(const QString &Line)
{
    // A line of delimiters such as ";;" is not empty by this rule.
    return Line.trimmed().isEmpty();
}
