/*
 * Turns field values into the text lines of an export file and writes the finished lines to disk.
 * A producer starts a line with AddLine and extends it with the Append... methods, which all work
 * on the last line of the list passed in. Values are cleaned before their separator is added, and
 * encoding waits until WriteExportFile. The class holds no state: lines, rows and queries belong
 * to the caller.
 */
#include "exports/export_util.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "exports/codepage.h"
#include "exports/export_selection.h"
#include "shell/dialog_service.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

// The extern declaration in the header gives this constant external linkage, so the export window
// can show the same message.
const char *const IngenDataText = "Kan ikke eksportere - der er ingen data";

// Replaces character for character, so the length stays the same: "A;B", CR LF, "C" with ";"
// becomes "A B", two blanks, "C".
QString TEksportUtil::CleanValue(const QString &Value, const QString &Separator)
{
    QString out = Value;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!Separator.isEmpty())
        out.replace(Separator, QString(Separator.size(), QLatin1Char(' ')));
    return out;
}

namespace {

// The separator has to be added last, since cleaning would turn it into a blank.
QString prepared(const QString &Value, bool AppendSeparator, const QString &Separator,
                 bool ConvertDos)
{
    QString v = TEksportUtil::CleanValue(Value, Separator);
    if (ConvertDos)
        ConvertToDosCodePage(v);
    if (AppendSeparator)
        v += Separator;
    return v;
}

void appendRaw(QStringList &Lines, const QString &Text)
{
    // Lets a producer begin with AppendField on an empty list: the first field then opens the
    // first line.
    if (Lines.isEmpty())
        Lines.append(QString());
    Lines.last() += Text;
}

} // namespace

void TEksportUtil::AddLine(QStringList &Lines, const QString &Value, bool AppendSeparator,
                           const QString &Separator, bool ConvertDos)
{
    Lines.append(prepared(Value, AppendSeparator, Separator, ConvertDos));
}

void TEksportUtil::AppendField(QStringList &Lines, const QString &Value, bool AppendSeparator,
                               const QString &Separator, bool ConvertDos)
{
    appendRaw(Lines, prepared(Value, AppendSeparator, Separator, ConvertDos));
}

// The separator is written for an empty field too, which keeps the later columns in place.
void TEksportUtil::AppendFieldOrEmpty(QStringList &Lines, bool IsEmpty, const QString &Value)
{
    AppendField(Lines, IsEmpty ? QString() : Value, true, QStringLiteral(";"), false);
}

void TEksportUtil::AppendNames(QStringList &Lines, const ExportRow &Row, bool Include,
                               bool LastNameFirst)
{
    // Writes nothing at all, not even empty fields, so leaving out the names makes the line two
    // columns shorter.
    if (!Include)
        return;
    const QString sep = QStringLiteral(";");
    AppendField(Lines, Row.text(LastNameFirst ? "EFTERNAVN" : "FORNAVN"), true, sep, false);
    AppendField(Lines, Row.text(LastNameFirst ? "FORNAVN" : "EFTERNAVN"), true, sep, false);
}

// EmptyCount has to equal the number of fields the unprotected branch writes, or the columns after
// the address shift: one for the address, plus one each for post code and town, so 3 with both.
void TEksportUtil::AppendAddress(QStringList &Lines, const ExportRow &Row, bool Protected,
                                 int EmptyCount, bool WithPostCode, bool WithCity)
{
    const QString sep = QStringLiteral(";");
    if (Protected) {
        AppendEmptyFields(Lines, EmptyCount, false);
        return;
    }
    QString address = Row.text("ADRESSE1");
    if (!Row.isNull("ADRESSE2"))
        address += QStringLiteral(", ") + Row.text("ADRESSE2");
    AppendField(Lines, address, true, sep, false);
    if (WithPostCode)
        AppendField(Lines,
                    Row.isNull("POSTNR") ? QString() : QString::number(Row.value("POSTNR").toInt()),
                    true, sep, false);
    if (WithCity)
        AppendField(Lines, Row.text("BYNAVN"), true, sep, false);
}

void TEksportUtil::AppendQuotedAddress(QStringList &Lines, const ExportRow &Row, bool Protected,
                                       int EmptyCount, bool WithPostCode, bool WithCity)
{
    if (Protected) {
        AppendEmptyFields(Lines, EmptyCount, true);
        return;
    }
    // No separator is passed to CleanValue because a comma may stay inside the quotes. Each field
    // brings its own comma, the last one included.
    auto field = [&](const QString &v) {
        appendRaw(Lines, Quote(CleanValue(v, QString()), QLatin1Char('"')) + QLatin1Char(','));
    };
    field(Row.text("ADRESSE1"));
    if (WithPostCode)
        field(Row.isNull("POSTNR") ? QString() : QString::number(Row.value("POSTNR").toInt()));
    if (WithCity)
        field(Row.text("BYNAVN"));
}

void TEksportUtil::AppendEmptyFields(QStringList &Lines, int Count, bool Quoted)
{
    for (int i = 0; i < Count; ++i)
        appendRaw(Lines, Quoted ? QStringLiteral("\"\",") : QStringLiteral(";"));
}

QString TEksportUtil::Quote(const QString &Text, QChar QuoteChar)
{
    QString inner = Text;
    // The inner quotes are doubled before the outer ones are added, otherwise those would be
    // doubled as well: a"b becomes "a""b".
    inner.replace(QuoteChar, QString(2, QuoteChar));
    return QuoteChar + inner + QuoteChar;
}

QString TEksportUtil::FormatBirthDate(const ExportRow &Row)
{
    if (!Row.has("FOEDSELSDATO") || Row.isNull("FOEDSELSDATO"))
        return {};
    // 5 March 2012 becomes "050312". A value that is not a date gives an empty text.
    return Row.value("FOEDSELSDATO").toDate().toString(QStringLiteral("ddMMyy"));
}

QString TEksportUtil::GetSortFields(bool IsAdministration, bool ByClass)
{
    // Class order applies when ByClass is set outside the administration; otherwise names decide.
    // The class keys hold no name, so under a stable sort pupils of one class keep the order they
    // had.
    return ByClass && !IsAdministration ? QStringLiteral("KLASSETRIN;KLASSESPOR")
                                        : QStringLiteral("EFTERNAVN;FORNAVN");
}

QString TEksportUtil::MakeFileName(const QString &Prefix, const QString &SchoolCode)
{
    return Prefix + SchoolCode + QStringLiteral(".csv");
}

std::unique_ptr<db::Query> TEksportUtil::CreateQuery(db::Database &Database, const QString &Sql)
{
    return std::make_unique<db::Query>(&Database, Database.defaultTransaction(), Sql);
}

QString TEksportUtil::AddressProtectionSql()
{
    return QStringLiteral(
        "SELECT P.NVNADRBESKHAENSTART, P.TLFNRBESK FROM TPERSON P WHERE P.CPRNR = :CPRNR");
}

TAddressProtection TEksportUtil::GetAddressProtection(db::Query &Query, const QString &CprNr,
                                                      const QDateTime &Now)
{
    // Closed first so that one query object can serve person after person with a new parameter.
    Query.close();
    Query.setParam(QStringLiteral("CPRNR"), CprNr);
    Query.execQuery();
    TAddressProtection result;
    if (Query.eof())
        return result;
    const db::Value start = Query.fieldByName(QStringLiteral("NVNADRBESKHAENSTART"));
    if (!start.isNull()) {
        result.Start = start.asDate();
        // Protection counts from just after midnight on the start date. With a start in the
        // future, Start is filled in while Protected stays false.
        result.Protected = Now > QDateTime(result.Start, QTime(0, 0));
    }
    result.PhoneProtected = Query.fieldByName(QStringLiteral("TLFNRBESK")).asInteger() == 1;
    return result;
}

bool TEksportUtil::WriteLinesToFile(QStringList &Lines, const QString &FileName)
{
    if (Lines.isEmpty()) {
        Dialogs().information(QString::fromUtf8(IngenDataText));
        return false;
    }
    const QStringList lines = Lines;
    // Emptied before the write, so the caller's list is cleared even when WriteExportFile throws.
    Lines.clear();
    WriteExportFile(lines, FileName);
    return true;
}

void WriteExportFile(const QStringList &Lines, const QString &FileName)
{
    QByteArray bytes;
    for (const QString &line : Lines)
        bytes += EncodeWindows1252(line) + "\r\n";
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure in any
    // of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Filen %1 kunne ikke skrives: %2")
                                     .arg(QDir::toNativeSeparators(FileName), file.errorString())
                                     .toStdString());
}

// Placing "AB" at position 4 with width 3 on the line "X" first pads the line to 6 characters and
// gives "X", two blanks, "AB", one blank. A position below 1 or a width of 0 or less leaves the
// line alone.
void PlaceFixedField(const QString &Text, QString &Line, int Position, int Width)
{
    if (Position < 1 || Width <= 0)
        return;
    const QString field =
        TEksportUtil::CleanValue(Text, QString()).leftJustified(Width, QLatin1Char(' '), true);
    const int start = Position - 1;
    if (Line.size() < start + Width)
        Line = Line.leftJustified(start + Width, QLatin1Char(' '));
    // The field is exactly Width characters long, so text to its right does not move.
    Line.replace(start, Width, field);
}

QString ExportShortDate(const QDate &Date)
{
    return Date.toString(QStringLiteral("dd-MM-yyyy"));
}
