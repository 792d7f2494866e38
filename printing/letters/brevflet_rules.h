#pragma once

// The texts of the mail merge that need no window: the data file's lines and name, the merge
// fields' codes, the doc2mail control text and the field lists of the database.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace letters {

// A value of the data file: within double quotes, each inner quote doubled, when it holds ";", a
// double quote or a line break (which would otherwise split its record); else as it is.
QString QuoteDataValue(const QString &value);
// The values joined by ";" under QuoteDataValue; a line of one empty value is two double quotes.
QString JoinDataLine(const QStringList &values);
// The records of a data file (CR LF after every line, quoted values may span lines), each as its
// values; the first is the header.
QList<QStringList> ReadDataFile(const QByteArray &utf8);

// An OUTLINE of the database split at ";"; a value within double quotes loses them (a doubled
// quote inside stands for one) and may hold ";".
QStringList SplitOutline(const QString &outline);

// "brevflet", the local time taken as UTC in Unix seconds (rounded), ".csv".
QString DataFileName(const QDateTime &localTime);

// The merge field's name of a field code, or empty for a field of another kind: the code trimmed,
// exactly "MERGEFIELD " first, the rest trimmed and cut at its first blank.
QString MergeFieldName(const QString &fieldCode);

// The doc2mail control text with the CPR number between the quotes after "d2m*CPR:" (empty
// quotes without one); the heading loses its double quotes.
QString Doc2MailText(const QString &heading, const QString &cpr = {});

// The names of fields (case-insensitive) that are not in available, in their order.
QStringList MissingFields(const QStringList &fields, const QStringList &available);

// The data lines of the person mode: outlines[0] is the header; every column whose header name
// is not among feltnavne is removed from every line, and each line is joined again.
QStringList PersonLines(const QStringList &outlines, const QStringList &feltnavne);

// The ids as comma texts of at most maxChars characters each, in order; an id is never cut.
QStringList IdBatches(const QStringList &ids, int maxChars = 30000);

} // namespace letters

namespace letters {

// A row of the relation mode's grid: the pupil, the relation on the row, and its tick.
struct RelationRow
{
    QString pupilId;
    QString personId;
    bool checked = true;
};
// The calls of the relation mode's lines: pupils with a ticked row, in order, and the persons of
// their unticked rows. Pupils go into one call until a person left out for one would also be
// ticked for another (siblings share parents, and a person left out is left out for every pupil
// of the call) or the texts would grow beyond maxChars.
struct RelationBatch
{
    QString pupilIds;
    QString excludedPersonIds;
};
QList<RelationBatch> RelationBatches(const QList<RelationRow> &rows, int maxChars = 30000);

} // namespace letters
