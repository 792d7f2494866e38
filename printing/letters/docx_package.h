#pragma once

// The word processor's document as the mail merge sees it: an Office package (a ZIP file of XML
// parts, read and written through libzip) and its parts as small element trees (read with
// QXmlStreamReader, written with QXmlStreamWriter), so that a merge can copy and edit the body and
// leave every other part (styles, pictures, settings) as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>
#include <vector>

namespace letters {

// A package or part that cannot be used; the text is a Danish reason ("filen er ikke en
// ZIP-pakke"), which the caller puts after the document's name.
class DocxError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One element or text of a part. Names are kept as written, with their prefix ("w:p"), and
// namespace declarations are attributes like any other, so that a part is written back as it was.
struct XmlNode
{
    enum class Kind { Element, Text };
    Kind kind = Kind::Element;
    QString name; // elements
    QList<std::pair<QString, QString>> attributes;
    QString text; // texts
    std::vector<XmlNode> children;

    static XmlNode element(const QString &name) { return XmlNode{Kind::Element, name, {}, {}, {}}; }
    static XmlNode textNode(const QString &text) { return XmlNode{Kind::Text, {}, {}, text, {}}; }

    bool is(const QString &elementName) const
    {
        return kind == Kind::Element && name == elementName;
    }
    QString attribute(const QString &attributeName) const;
    void setAttribute(const QString &attributeName, const QString &value);
    void removeAttribute(const QString &attributeName);
    // The first child element of that name, or nullptr.
    XmlNode *child(const QString &elementName);
    const XmlNode *child(const QString &elementName) const;
    // The texts of the node and all below it, in order.
    QString allText() const;
};

// The root element of the part; raises DocxError naming the line of an XML fault.
XmlNode ParseXml(const QByteArray &bytes);
// The part as UTF-8 with an XML declaration (standalone).
QByteArray WriteXml(const XmlNode &root);

// The parts of a package in their stored order.
class DocxPackage
{
public:
    // Raises DocxError when the bytes are no ZIP package or an entry cannot be read.
    static DocxPackage fromBytes(const QByteArray &bytes);
    // Raises DocxError for a file that cannot be read, then as fromBytes.
    static DocxPackage read(const QString &path);

    QByteArray toBytes() const;
    // Written whole through QSaveFile; raises DocxError when it cannot be.
    void write(const QString &path) const;

    bool contains(const QString &name) const;
    QByteArray part(const QString &name) const;                 // empty when there is none
    void setPart(const QString &name, const QByteArray &bytes); // replaces or appends
    QStringList partNames() const;

private:
    std::vector<std::pair<QString, QByteArray>> parts;
};

} // namespace letters
