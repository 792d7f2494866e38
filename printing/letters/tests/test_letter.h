/*
 * Builds in memory the parts of a small Word mail-merge letter, so that tests need no document on
 * disk. The body is a string of paragraphs; documentXml wraps it in a complete main document, and
 * letterPackage stores that together with content types, relationships, a header and settings. The
 * parts refer to each other by name and relationship id, so a renamed part or id has to be changed
 * in each place that mentions it. A test can swap the body or the header's field name and keep the
 * rest.
 */
#pragma once

#include "printing/letters/docx_package.h"

#include <QString>

namespace letters::testing {

// A letter as the word processor writes one: a header with a merge field, simple and complex
// merge fields (one with a format switch), an IF field, a DATE field, an address block whose
// second line may stay empty, and the main document's data source in its settings.
inline QString letterBody()
{
    // The last name's instruction is split over two instrText runs, " MERGEFIELD " and "efternavn
    // \* Upper ", so a reader has to join the runs up to the separate mark before it parses the
    // field. The IF field holds a whole MERGEFIELD inside its own instruction, so begin and end
    // marks must be matched by depth: the first end closes postnr, the second closes the IF. With
    // postnr 8830 the comparison gives "Lokal", with another value "Udenbys". The stored date
    // result has no year although the switch asks for one, so an updated field can be told from
    // the stored text.
    return QStringLiteral(
        "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr>"
        "<w:fldSimple w:instr=\" MERGEFIELD fornavn \\* MERGEFORMAT \"><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t>«fornavn»</w:t></w:r></w:fldSimple>"
        "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD </w:instrText></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\">efternavn \\* Upper </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>«efternavn»</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:p><w:fldSimple w:instr=\"MERGEFIELD adresse1\"><w:r><w:t>«adresse1»</w:t></w:r>"
        "</w:fldSimple></w:p>"
        "<w:p><w:fldSimple w:instr=\"MERGEFIELD adresse2\"><w:r><w:t>«adresse2»</w:t></w:r>"
        "</w:fldSimple></w:p>"
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> IF </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD postnr </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:t>«postnr»</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
        "<w:r><w:instrText xml:space=\"preserve\"> = \"8830\" \"Lokal\" \"Udenbys\" </w:instrText>"
        "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
        "<w:r><w:t>Lokal</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Dato: </w:t></w:r>"
        "<w:fldSimple w:instr=\" DATE \\@ &quot;d. MMMM yyyy&quot; \"><w:r><w:t>1. december"
        "</w:t></w:r></w:fldSimple></w:p>");
}

// The body is inserted as it stands, without escaping, so the caller has to pass well-formed block
// content such as whole w:p elements, with & and < already written as entities. An empty body
// still gives a document with its section properties.
inline QByteArray documentXml(const QString &body)
{
    // The section properties come after %1 because sectPr has to be the last child of the body.
    // Its rId2 is resolved through the document's relationships in letterPackage. The result is
    // encoded as UTF-8 to agree with the XML declaration, which matters for the « and » round the
    // field names.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
               "main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships\"><w:body>%1<w:sectPr><w:headerReference w:type=\"default\" "
               "r:id=\"rId2\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1701\" "
               "w:right=\"1134\" w:bottom=\"1701\" w:left=\"1134\" w:header=\"708\" "
               "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(body)
        .toUtf8();
}

// Both arguments have defaults, so a test names only what it varies. The header field goes
// unescaped into an attribute and into the visible text, so it should be a plain field name.
inline DocxPackage letterPackage(const QString &body = letterBody(),
                                 const QString &headerField = QStringLiteral("skolenavn"))
{
    // Part names are given here without a leading slash, while the PartName entries in the content
    // types have one; both spellings mean the same part. Relationship targets are relative to the
    // folder of the part that owns them: "word/document.xml" from the root, but only "header1.xml"
    // from the document.
    DocxPackage package;
    package.setPart("[Content_Types].xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" "
                    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                    "<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
                    "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                    "</Types>");
    package.setPart("_rels/.rels",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"rId1\" Type=\"http://"
                    "schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    package.setPart("word/document.xml", documentXml(body));
    package.setPart(
        "word/_rels/document.xml.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/header\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/settings\" Target=\"settings.xml\"/></Relationships>");
    package.setPart(
        "word/header1.xml",
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:p><w:r><w:t xml:space=\"preserve\">Brev fra </w:t></w:r>"
            "<w:fldSimple w:instr=\" MERGEFIELD %1 \"><w:r><w:t>«%1»</w:t></w:r></w:fldSimple>"
            "</w:p></w:hdr>")
            .arg(headerField)
            .toUtf8());
    package.setPart(
        "word/settings.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/><w:dataType w:val=\"textFile\"/>"
        "</w:mailMerge><w:defaultTabStop w:val=\"1304\"/></w:settings>");
    // Settings are reached through rId3 alone; nothing in the document body refers to that id.
    return package;
}

} // namespace letters::testing
