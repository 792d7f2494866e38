#pragma once

// The mail merge over a word-processor document: its merge fields, and one merged document with
// the body repeated per record.

#include "printing/letters/docx_package.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace letters {

// The field codes of word/document.xml, then of the headers and footers, each in document order
// (a complex field's instruction runs joined). Raises DocxError for a package without
// word/document.xml or with a part that is no XML.
QStringList ReadFieldCodes(const DocxPackage &package);
// The names of the merge fields among them (MergeFieldName), in the same order.
QStringList ReadMergeFields(const DocxPackage &package);

// The merged document: the body once per record (a new page, and a new section with the
// record's own headers, for each), each MERGEFIELD replaced by the record's value of that name
// (case-insensitive; empty when the record has none) in the field's own run format, paragraphs
// that only empty merge fields filled left out, other fields as they stand. With doc2mailHeading
// each record starts with a PRINT field carrying the doc2mail text and the record's "cprnr".
// The main document's data source is left out of its settings. Raises DocxError as
// ReadFieldCodes.
DocxPackage MergeDocument(const DocxPackage &main, const QStringList &header,
                          const QList<QStringList> &records,
                          const std::optional<QString> &doc2mailHeading = std::nullopt);

} // namespace letters
