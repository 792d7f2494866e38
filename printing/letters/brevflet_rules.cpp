/*
 * Turns database outlines into the lines of the merge's data file, reads such a file back, and
 * holds the small text rules around them. PersonLines splits the outlines, drops the unwanted
 * columns and joins the rest again, while ReadDataFile undoes the quoting that JoinDataLine
 * applies. MergeFieldName yields the kind of names that MissingFields compares with the columns at
 * hand. IdBatches and RelationBatches cut long id lists into comma texts of limited length. The
 * functions work on their arguments alone, so no order of calls is needed.
 */
#include "printing/letters/brevflet_rules.h"

#include <algorithm>
#include <cmath>
#include <QHash>

namespace letters {

QString QuoteDataValue(const QString &value)
{
    if (!value.contains(';') && !value.contains('"') && !value.contains('\r') &&
        !value.contains('\n'))
        return value;
    QString quoted = value;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

QString JoinDataLine(const QStringList &values)
{
    // Joined plainly, one empty value would be an empty line, which ReadDataFile skips as blank;
    // the two quotes keep it a record.
    if (values.size() == 1 && values.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << QuoteDataValue(v);
    return quoted.join(';');
}

QList<QStringList> ReadDataFile(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QList<QStringList> records;
    QStringList values;
    QString value;
    bool quoted = false, lineStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                value += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                value += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            // The quote alone marks the line as started, so a line of two quotes is read as a
            // record with one empty value.
            lineStarted = true;
        } else if (c == ';') {
            values << value;
            value.clear();
            lineStarted = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            // Blank lines give no record, but a line holding just ";" gives two empty values.
            if (lineStarted || !value.isEmpty()) {
                values << value;
                records << values;
            }
            values.clear();
            value.clear();
            lineStarted = false;
        } else {
            value += c;
            lineStarted = true;
        }
    }
    // The last line counts even when no line break follows it.
    if (lineStarted || !value.isEmpty()) {
        values << value;
        records << values;
    }
    return records;
}

QStringList SplitOutline(const QString &outline)
{
    QStringList values;
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QChar c = outline[i];
        if (c == '"') {
            if (quoted && i + 1 < outline.size() && outline[i + 1] == '"') {
                value += '"';
                ++i;
            } else {
                // A quote toggles the state unless it is doubled inside quotes; x;"a;b" thus
                // splits into x and a;b.
                quoted = !quoted;
            }
        } else if (c == ';' && !quoted) {
            values << value;
            value.clear();
        } else {
            value += c;
        }
    }
    // What follows the last ";" is a value too, so an empty outline gives one empty value and "a;"
    // gives two.
    values << value;
    return values;
}

QString DataFileName(const QDateTime &localTime)
{
    // The wall clock is relabelled as UTC without any offset. A reading 60600 ms after the epoch
    // is 60.6 seconds and gives brevflet61.csv in every time zone.
    const QDateTime asUtc(localTime.date(), localTime.time(), Qt::UTC);
    const qint64 seconds = qint64(std::llround(double(asUtc.toMSecsSinceEpoch()) / 1000.0));
    return QStringLiteral("brevflet%1.csv").arg(seconds);
}

QString MergeFieldName(const QString &fieldCode)
{
    // The blank at the end belongs to the keyword: a bare "MERGEFIELD" has lost it by the trim and
    // gives no name. " MERGEFIELD Navn \* Upper " gives "Navn".
    static const QString keyword = QStringLiteral("MERGEFIELD ");
    const QString code = fieldCode.trimmed();
    if (!code.startsWith(keyword, Qt::CaseSensitive))
        return {};
    QString name = code.mid(keyword.size()).trimmed();
    const qsizetype blank = name.indexOf(' ');
    if (blank >= 0)
        name.truncate(blank);
    return name;
}

QString Doc2MailText(const QString &heading, const QString &cpr)
{
    QString plain = heading;
    // The heading stands between quotes in the control text, so a quote of its own would end it
    // early.
    plain.remove('"');
    return QStringLiteral("%%d2m*DOKSTART|d2m*CPR:\"") + cpr +
           QStringLiteral("\"|d2m*OVERSKRIFT:\"") + plain + '"';
}

QStringList MissingFields(const QStringList &fields, const QStringList &available)
{
    QStringList missing;
    for (const QString &f : fields)
        if (!available.contains(f.toLower(), Qt::CaseInsensitive))
            missing << f;
    return missing;
}

QStringList PersonLines(const QStringList &outlines, const QStringList &feltnavne)
{
    if (outlines.isEmpty())
        return {};
    // The header decides which positions stay, and since it is also the first outline of the loop
    // below, it is filtered like the data lines.
    const QStringList header = SplitOutline(outlines.first());
    QList<int> kept;
    for (int i = 0; i < header.size(); ++i)
        if (feltnavne.contains(header[i], Qt::CaseInsensitive))
            kept << i;
    QStringList lines;
    lines.reserve(outlines.size());
    for (const QString &outline : outlines) {
        const QStringList values = SplitOutline(outline);
        QStringList keptValues;
        // An outline with too few values gives empty ones here, so the columns stay under their
        // headers: with positions 0 and 2 kept, "Ole;Vej 1" becomes "Ole;".
        for (int i : kept)
            keptValues << values.value(i);
        lines << JoinDataLine(keptValues);
    }
    return lines;
}

QStringList IdBatches(const QStringList &ids, int maxChars)
{
    QStringList batches;
    QString batch;
    for (const QString &raw : ids) {
        const QString id = raw.trimmed();
        if (id.isEmpty())
            continue;
        // The 1 is the comma. With maxChars 7, the ids 12, 34 and 567 give "12,34" and "567", as 5
        // + 1 + 3 exceeds 7. An id longer than the limit still gets a batch of its own.
        if (!batch.isEmpty() && batch.size() + 1 + id.size() > maxChars) {
            batches << batch;
            batch.clear();
        }
        if (!batch.isEmpty())
            batch += ',';
        batch += id;
    }
    if (!batch.isEmpty())
        batches << batch;
    return batches;
}

} // namespace letters

namespace letters {

QList<RelationBatch> RelationBatches(const QList<RelationRow> &rows, int maxChars)
{
    QStringList pupils; // with a ticked row, in order of first appearance
    QHash<QString, QStringList> ticked, unticked;
    for (const RelationRow &r : rows) {
        if (r.checked && !pupils.contains(r.pupilId))
            pupils << r.pupilId;
        QStringList &list = r.checked ? ticked[r.pupilId] : unticked[r.pupilId];
        if (!list.contains(r.personId))
            list << r.personId;
    }
    QList<RelationBatch> batches;
    QStringList batchPupils, batchTicked, batchExcluded;
    // Without pupils nothing is appended, so a flush before the first pupil or after an empty list
    // gives no empty call.
    const auto flush = [&] {
        if (!batchPupils.isEmpty())
            batches.append({batchPupils.join(','), batchExcluded.join(',')});
        batchPupils.clear();
        batchTicked.clear();
        batchExcluded.clear();
    };
    const auto length = [](const QStringList &l) { return l.join(',').size(); };
    for (const QString &pupil : pupils) {
        const QStringList &in = ticked.value(pupil);
        const QStringList &out = unticked.value(pupil);
        // If parent M is ticked for pupil A but not for sibling B, one call would leave M out for
        // both; B then starts a new call.
        const bool clash =
            std::any_of(in.begin(), in.end(),
                        [&](const QString &p) { return batchExcluded.contains(p); }) ||
            std::any_of(out.begin(), out.end(),
                        [&](const QString &p) { return batchTicked.contains(p); });
        // The exclusions are joined on trial, because their length helps decide whether the pupil
        // still fits; after a flush the pupil's own list replaces them.
        QStringList excluded = batchExcluded;
        for (const QString &p : out)
            if (!excluded.contains(p))
                excluded << p;
        if (clash || length(batchPupils) + pupil.size() + 1 > maxChars ||
            length(excluded) > maxChars) {
            flush();
            excluded = out;
        }
        batchPupils << pupil;
        // The ticked persons are kept for the clash test alone and do not go into the call.
        batchTicked += in;
        batchExcluded = excluded;
    }
    flush();
    return batches;
}

} // namespace letters
