#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Rich text of messages and letters as RTF: the subset the editors write (bold, italic, underline,
// font and size, a colour table, paragraph alignment and indents, bullets, "\'hh" and "\uN"
// characters), read into a QTextDocument and written back from one. Indents are twips in RTF and
// pixels of 1/96 inch in the document. The reader takes RTF of other writers too: what it does not
// know it skips, and the text around it stays; it never fails on malformed or truncated input.
class RtfDocument
{
public:
    // Replaces the document's contents with the RTF text.
    static void read(const QString &rtf, QTextDocument &document);
    // The document as RTF (ASCII only: every other character is escaped).
    static QString write(const QTextDocument &document);

    // A message body into the document: rich text when it begins with "{\rtf", else plain text.
    static void setBody(const QString &body, QTextDocument &document);

    // Text in code page 1252, which the RTF writers we meet write; its five unassigned bytes give
    // U+FFFD.
    static QString fromCodePage1252(const QByteArray &bytes);
};
