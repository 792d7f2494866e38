#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

// Every reader of outside bytes, driven as the fuzzing engine and the corpus test drive it: one
// input in, and an empty answer when the reader took it as it must, else what went wrong. A crash,
// a hang or an exception the reader does not promise is a finding in its own right.
namespace fuzz {

// A JSON text parsed, written and parsed again: the written text is a fixed point.
QString json(QByteArrayView input);
// A JSON text into memory tables, of text columns and of typed ones, and rows back to JSON.
QString memtable(QByteArrayView input);
// A relay container inflated, and data contained and read back.
QString relayContainer(QByteArrayView input);
// The frame reader of the tunnel fed in chunks, plain and enciphered, and frames read back.
QString relayFrames(QByteArrayView input);
// A message body read from RTF, written and read again.
QString messageRtf(QByteArrayView input);
// A file opened as a letter or message body: RTF passed on as it stands, text without control
// characters that opens the same once saved as UTF-8, or refused as no letter.
QString letterFile(QByteArrayView input);
// The formatted text of the print engine.
QString richText(QByteArrayView input);
// A print template read and laid out with sample values.
QString printTemplate(QByteArrayView input);
// An expression of a template parsed and evaluated.
QString expression(QByteArrayView input);
// A word-processor document (a package, or the XML of its body part) read for its merge fields
// and merged with two records; the merged package reads back.
QString docx(QByteArrayView input);
// A reply of the exam-certificate service read as a list of certificates, turned into print
// names, tables and archive ids, and loaded as the template grid's rows.
QString proevebevis(QByteArrayView input);
// A reply of the text-requirement service judged as a PDF to open, none, or an error.
QString tekstopgivelse(QByteArrayView input);
// A grade sheet's text form read, written and read again: the written text is a fixed point.
QString gradeSheet(QByteArrayView input);
// A reply of the KMD pupil-data service read into the import's memory tables: usable data or
// a reason, never both missing.
QString kmdElevdata(QByteArrayView input);
// A reply of the CPR register's immediate look-up read as the person of the number: a person
// with the number and both names, or the reader's own error.
QString cprDirekteSvar(QByteArrayView input);
// A reply of the contact-data service read into the contact wizard's table: refused whole, or
// rows of texts that fit their fields, of which only valid new values are written.
QString contactReply(QByteArrayView input);
// A reply of the feedback service read into the feedback wizard's table: refused whole with a
// reason, or rows of which only the readable ones can be chosen.
QString feedbackReply(QByteArrayView input);
// A person's picture key encoded for the picture service's address and the cache file.
QString pictureKey(QByteArrayView input);
// A candidate's stored picture decoded as the election window and printouts decode it; what
// decodes is written as JPEG and decodes again.
QString candidatePicture(QByteArrayView input);
// A hand-edited transport criteria file: what is read is sound, binds its values and writes and
// reads back the same.
QString transportCriteria(QByteArrayView input);
// An incoming payment file of the FI, Betalingsservice and fixed-record formats: refused with the
// reader's own message, or payments whose records, statuses and posting texts the journal import
// can use, in a file that the format detection also recognises.
QString fiPaymentFile(QByteArrayView input);
QString betalingsservicePaymentFile(QByteArrayView input);
QString fixedRecordPaymentFile(QByteArrayView input);
// A delimited file of the CSV import read into lines, its header and every data line split for
// five mapped columns: each line gives five values, and a value holds the delimiter only when it
// was quoted.
QString csvImport(QByteArrayView input);
// Any bytes as one journal CSV or payroll line through the journal imports' field rules.
QString journalCsvLine(QByteArrayView input);

struct Target
{
    const char *name; // the folder of its corpus and the name of its dictionary
    QString (*run)(QByteArrayView input);
};
const std::vector<Target> &targets();

// What the readers need once: an offscreen application for fonts and text layout, the time zone
// the tests use.
void setUp();

} // namespace fuzz
