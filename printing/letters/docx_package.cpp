/*
 * Reads a ZIP package into a list of named byte arrays and writes it back, and turns the XML of a
 * single part into a tree and back. The two halves meet only at the bytes: a caller takes a part,
 * parses it, edits the nodes, serialises them and sets the part again, while untouched parts keep
 * their exact content. Nothing is parsed when a package is opened, so faulty XML shows only once
 * that part is parsed. Failures leave as DocxError, after the libzip handles opened so far are
 * released.
 */
#include "printing/letters/docx_package.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <zip.h>

namespace letters {

namespace {

// A letter is a few megabytes at most; an entry that unpacks to more is refused rather than
// filling the memory.
constexpr zip_uint64_t maxUnpackedSize = zip_uint64_t(256) * 1024 * 1024;

// Word nests a few dozen levels; a part nested deeper is refused before the recursion of the
// readers and the merge could exhaust the stack.
constexpr int maxDepth = 500;

// Appends what follows in the stream to the parent until the parent's end tag, which the recursive
// call itself consumes. The document holder has depth 0 and the root's content depth 1, so 500
// nested elements pass and the 501st raises. On malformed XML the loop merely stops and leaves a
// partial tree, so the caller must ask the reader for its error afterwards.
void readChildren(QXmlStreamReader &reader, XmlNode &parent, int depth = 0)
{
    if (depth > maxDepth)
        throw DocxError("indholdet er for dybt indlejret");
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode node = XmlNode::element(reader.qualifiedName().toString());
            // The reader keeps namespace declarations apart from the ordinary attributes; without
            // this loop the prefixes in the written part would be undeclared. The prefix "w"
            // becomes the attribute "xmlns:w", an empty prefix plain "xmlns".
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                node.attributes.append(
                    {prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                     ns.namespaceUri().toString()});
            }
            for (const QXmlStreamAttribute &a : reader.attributes())
                node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            readChildren(reader, node, depth + 1);
            parent.children.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement:
            return;
        case QXmlStreamReader::Characters:
            // Text between elements is kept even when it is only white space, since it may be part
            // of the letter.
            parent.children.push_back(XmlNode::textNode(reader.text().toString()));
            break;
        default: // comments, processing instructions and the DTD are not part of the content
            break;
        }
    }
}

void writeNode(QXmlStreamWriter &writer, const XmlNode &node)
{
    if (node.kind == XmlNode::Kind::Text) {
        writer.writeCharacters(node.text);
        return;
    }
    writer.writeStartElement(node.name);
    for (const auto &[name, value] : node.attributes)
        writer.writeAttribute(name, value);
    for (const XmlNode &child : node.children)
        writeNode(writer, child);
    writer.writeEndElement();
}

// Copies the message, because libzip's string belongs to the error object; call it before
// zip_error_fini.
QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace

// A missing attribute gives a null string, so a test with isEmpty cannot tell it from one that is
// present but empty.
QString XmlNode::attribute(const QString &attributeName) const
{
    for (const auto &[name, value] : attributes)
        if (name == attributeName)
            return value;
    return {};
}

// An existing attribute keeps its place in the list; a new one goes last.
void XmlNode::setAttribute(const QString &attributeName, const QString &value)
{
    for (auto &[name, old] : attributes)
        if (name == attributeName) {
            old = value;
            return;
        }
    attributes.append({attributeName, value});
}

void XmlNode::removeAttribute(const QString &attributeName)
{
    attributes.removeIf([&](const auto &a) { return a.first == attributeName; });
}

// Looks at direct children only. The pointer goes into the children vector, so adding or removing
// children there can invalidate it.
XmlNode *XmlNode::child(const QString &elementName)
{
    for (XmlNode &c : children)
        if (c.is(elementName))
            return &c;
    return nullptr;
}

const XmlNode *XmlNode::child(const QString &elementName) const
{
    // Casting the const away is sound here because the other overload only searches and changes
    // nothing.
    return const_cast<XmlNode *>(this)->child(elementName);
}

// Joins without separators: runs holding "Kære " and "Ole" give "Kære Ole".
QString XmlNode::allText() const
{
    if (kind == Kind::Text)
        return text;
    QString all;
    for (const XmlNode &c : children)
        all += c.allText();
    return all;
}

XmlNode ParseXml(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    XmlNode document = XmlNode::element({});
    readChildren(reader, document);
    // Must come before the root is picked, since a truncated part also leaves a root element in
    // the tree, only with content missing.
    if (reader.hasError())
        throw DocxError(QStringLiteral("indholdet er ikke gyldig XML (linje %1: %2)")
                            .arg(reader.lineNumber())
                            .arg(reader.errorString())
                            .toStdString());
    for (XmlNode &c : document.children)
        if (c.kind == XmlNode::Kind::Element)
            return std::move(c);
    throw DocxError("indholdet er ikke gyldig XML (intet rodelement)");
}

QByteArray WriteXml(const XmlNode &root)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // Indentation would add white space between the elements, which the next reading would take as
    // text nodes.
    writer.setAutoFormatting(false);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writeNode(writer, root);
    writer.writeEndDocument();
    return out;
}

DocxPackage DocxPackage::fromBytes(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from these bytes, which must
    // outlive the archive. Once opened, the archive owns the source and zip_discard releases both;
    // if opening fails, the source must be freed here.
    zip_source_t *source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const QString reason = zipErrorText(&error);
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        throw DocxError(
            QStringLiteral("filen er ikke en ZIP-pakke (%1)").arg(reason).toStdString());
    }
    zip_error_fini(&error);
    DocxPackage package;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_NAME)) {
            zip_discard(archive);
            throw DocxError("en del af pakken kan ikke læses");
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith('/'))
            continue; // a folder entry holds nothing
        total += st.size;
        // Tested on the declared sizes before memory is allocated. The limit also holds for the
        // sum: entries of 200 and 100 MiB pass singly, but the second brings the total to 300 and
        // is refused. Testing the single size as well catches a huge value that would wrap the
        // total.
        if (st.size > maxUnpackedSize || total > maxUnpackedSize) {
            zip_discard(archive);
            throw DocxError("pakken er for stor til at være et brev");
        }
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QByteArray content(qsizetype(st.size), '\0');
        const zip_int64_t read = file ? zip_fread(file, content.data(), st.size) : -1;
        if (file)
            zip_fclose(file);
        // A short read counts as failure, so a part is never stored half filled. An entry of size
        // 0 reads 0 bytes and is kept as an empty part.
        if (read != zip_int64_t(st.size)) {
            zip_discard(archive);
            throw DocxError(
                QStringLiteral("delen \"%1\" af pakken kan ikke læses").arg(name).toStdString());
        }
        package.parts.emplace_back(name, std::move(content));
    }
    zip_discard(archive);
    return package;
}

DocxPackage DocxPackage::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocxError(
            QStringLiteral("filen kan ikke åbnes (%1)").arg(file.errorString()).toStdString());
    return fromBytes(file.readAll());
}

QByteArray DocxPackage::toBytes() const
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const QString reason = zipErrorText(&error);
        zip_error_fini(&error);
        if (target)
            zip_source_free(target);
        throw DocxError(QStringLiteral("pakken kan ikke dannes (%1)").arg(reason).toStdString());
    }
    zip_error_fini(&error);
    // Closing or discarding the archive drops its own reference to the target; this second one
    // keeps the finished bytes readable and must be freed on each way out.
    zip_source_keep(target); // read back after the archive is closed
    // Always throws, so the code after a call to it is not reached. It also serves after a failed
    // zip_close, which leaves the archive open and still to be discarded.
    const auto fail = [&](const QString &reason) {
        zip_discard(archive);
        zip_source_free(target);
        throw DocxError(QStringLiteral("pakken kan ikke dannes (%1)").arg(reason).toStdString());
    };
    for (const auto &[name, bytes] : parts) {
        // The part's bytes stay alive in this package until the archive is closed below.
        zip_source_t *source =
            zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const QByteArray utf8 = name.toUtf8();
        // On success the archive takes over the source; on failure it is still ours to free. No
        // overwrite flag is given, so a second part of the same name is an error.
        const zip_int64_t index =
            source ? zip_file_add(archive, utf8.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            fail(QString::fromUtf8(zip_strerror(archive)));
        }
        // The last 0 asks for the default deflate level, not for no compression.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        fail(QString::fromUtf8(zip_strerror(archive)));
    QByteArray out;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            if (zip_source_read(target, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    // An empty result is the sign of failure for the whole reading back: the target would not
    // open, had no size or gave fewer bytes than it reported.
    if (out.isEmpty())
        throw DocxError("pakken kan ikke dannes");
    return out;
}

void DocxPackage::write(const QString &path) const
{
    // Built before the file is opened, so a package that cannot be formed leaves the target alone.
    // Until commit succeeds, QSaveFile keeps the old file in place.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw DocxError(
            QStringLiteral("filen kan ikke skrives (%1)").arg(file.errorString()).toStdString());
}

bool DocxPackage::contains(const QString &name) const
{
    for (const auto &p : parts)
        if (p.first == name)
            return true;
    return false;
}

// A part that exists but is empty looks the same as a missing one; contains tells them apart.
QByteArray DocxPackage::part(const QString &name) const
{
    for (const auto &p : parts)
        if (p.first == name)
            return p.second;
    return {};
}

// A replaced part keeps its position in the package, so the stored order survives an edit. The
// bytes are not checked to be XML.
void DocxPackage::setPart(const QString &name, const QByteArray &bytes)
{
    for (auto &p : parts)
        if (p.first == name) {
            p.second = bytes;
            return;
        }
    parts.emplace_back(name, bytes);
}

QStringList DocxPackage::partNames() const
{
    QStringList names;
    for (const auto &p : parts)
        names << p.first;
    return names;
}

} // namespace letters
