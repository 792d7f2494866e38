/*
 * Merges a Word document with data records on the XML trees of its parts. ReadFieldCodes and
 * ReadMergeFields list the fields a document uses; MergeDocument copies the body once per record,
 * lets a RecordMerger put in the values, and joins the copies as sections or with page breaks.
 * Headers and footers with merge fields get a part of their own for each record after the first,
 * with a matching relationship and content type, and the section references are pointed at them.
 * Names is built from a part's root before its elements are compared, since the prefixes are the
 * part's own choice.
 */
#include "printing/letters/docx_merge.h"

#include "printing/letters/brevflet_rules.h"

#include <algorithm>
#include <QHash>
#include <QRegularExpression>

namespace letters {

namespace {

const QString documentPart = QStringLiteral("word/document.xml");
const QString documentRels = QStringLiteral("word/_rels/document.xml.rels");
const QString contentTypesPart = QStringLiteral("[Content_Types].xml");
const QString settingsPart = QStringLiteral("word/settings.xml");
const QString wordNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString relNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The element names under the prefixes the part binds (Word and LibreOffice write "w" and "r").
struct Names
{
    explicit Names(const XmlNode &root)
    {
        // These defaults hold when the root binds no prefix to the namespace. With xmlns:x bound
        // to the Word namespace, mid(6) cuts off "xmlns:" and the paragraph's name becomes "x:p".
        QString wp = QStringLiteral("w"), rp = QStringLiteral("r");
        for (const auto &[name, value] : root.attributes) {
            if (!name.startsWith(QLatin1String("xmlns:")))
                continue;
            if (value == wordNamespace)
                wp = name.mid(6);
            else if (value == relNamespace)
                rp = name.mid(6);
        }
        const auto w = [&](const char *local) { return wp + ':' + QLatin1String(local); };
        p = w("p"), r = w("r"), rPr = w("rPr"), pPr = w("pPr"), t = w("t"), br = w("br");
        fldChar = w("fldChar"), fldCharType = w("fldCharType"), instrText = w("instrText");
        fldSimple = w("fldSimple"), instr = w("instr"), sectPr = w("sectPr"), body = w("body");
        type = w("type"), headerReference = w("headerReference");
        footerReference = w("footerReference"), pPrChange = w("pPrChange"), tc = w("tc");
        txbxContent = w("txbxContent"), hdr = w("hdr"), ftr = w("ftr"), tab = w("tab");
        drawing = w("drawing"), pict = w("pict"), object = w("object"), sym = w("sym");
        rId = rp + QLatin1String(":id");
        spacePreserve = QStringLiteral("xml:space");
    }
    QString p, r, rPr, pPr, t, br, fldChar, fldCharType, instrText, fldSimple, instr, sectPr, body;
    QString type, headerReference, footerReference, pPrChange, tc, txbxContent, hdr, ftr, tab;
    QString drawing, pict, object, sym, rId, spacePreserve;
};

// Field codes in the order their fields begin; complex fields may nest and span paragraphs.
void collectCodes(const XmlNode &node, const Names &w, QStringList &codes,
                  std::vector<std::pair<qsizetype, bool>> &open)
{
    // The stack in open passes through the recursion, so a field begun in one paragraph can end in
    // a later one. Its pairs hold the field's index in codes and whether its code part is still
    // running.
    for (const XmlNode &c : node.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        if (c.is(w.fldSimple)) {
            // A simple field has its whole code in an attribute; its children are searched as
            // well, since its result may hold further fields.
            codes << c.attribute(w.instr);
            collectCodes(c, w, codes, open);
        } else if (c.is(w.fldChar)) {
            const QString type = c.attribute(w.fldCharType);
            if (type == QLatin1String("begin")) {
                // The slot is taken at the field's begin, so an outer field comes before the
                // fields nested in it although its code is completed later.
                open.emplace_back(codes.size(), true);
                codes << QString();
            } else if (type == QLatin1String("separate") && !open.empty()) {
                open.back().second = false;
            } else if (type == QLatin1String("end") && !open.empty()) {
                open.pop_back();
            }
        } else if (c.is(w.instrText)) {
            // Text goes to the innermost open field, so a MERGEFIELD inside the condition of an IF
            // becomes a code of its own and not part of the IF's. After "separate" the field shows
            // its result, and instruction text there is no longer added to its code.
            if (!open.empty() && open.back().second)
                codes[open.back().first] += c.allText();
        } else {
            collectCodes(c, w, codes, open);
        }
    }
}

QStringList codesOf(const XmlNode &root)
{
    QStringList codes;
    std::vector<std::pair<qsizetype, bool>> open;
    // Names and the stack are new for each part: prefixes may differ between parts, and no field
    // runs on from one part into another.
    collectCodes(root, Names(root), codes, open);
    return codes;
}

bool hasMergeField(const XmlNode &root)
{
    const QStringList codes = codesOf(root);
    return std::any_of(codes.begin(), codes.end(),
                       [](const QString &c) { return !MergeFieldName(c).isEmpty(); });
}

XmlNode parsePart(const DocxPackage &package, const QString &name)
{
    try {
        return ParseXml(package.part(name));
    } catch (const DocxError &e) {
        // The part's name goes in front of the parser's message, as the message passed on would
        // otherwise not tell which part failed.
        throw DocxError(
            QStringLiteral("%1: %2").arg(name, QString::fromStdString(e.what())).toStdString());
    }
}

// A part named by a relationship's target, which is relative to word/ unless it starts with "/".
QString partOfTarget(const QString &target)
{
    return target.startsWith('/') ? target.mid(1) : QStringLiteral("word/") + target;
}

// A header or footer to merge. The tree stays unmerged, as the template that every record copies.
struct HeaderPart
{
    QString id;     // the relationship's id
    QString target; // as the relationship names it
    QString part;
    XmlNode tree;
};

// The header and footer parts that hold merge fields, which each record needs a copy of.
std::vector<HeaderPart> mergedHeaderParts(const DocxPackage &package, const XmlNode &rels)
{
    std::vector<HeaderPart> found;
    for (const XmlNode &rel : rels.children) {
        const QString type = rel.attribute(QStringLiteral("Type"));
        // The type is a long URI, so its last segment tells headers and footers from other
        // relationships such as images or styles.
        if (rel.kind != XmlNode::Kind::Element ||
            !(type.endsWith(QLatin1String("/header")) || type.endsWith(QLatin1String("/footer"))))
            continue;
        const QString target = rel.attribute(QStringLiteral("Target"));
        const QString part = partOfTarget(target);
        if (!package.contains(part))
            continue;
        XmlNode tree = parsePart(package, part);
        if (hasMergeField(tree))
            found.push_back({rel.attribute(QStringLiteral("Id")), target, part, std::move(tree)});
    }
    return found;
}

QString applyFormatSwitch(const QString &value, const QString &code)
{
    // Matches a backslash, a star and the word after it, with or without blanks between. Several
    // switches work in turn, each on the result of the one before; words not handled below, such
    // as MERGEFORMAT, leave the value alone.
    static const QRegularExpression format(QStringLiteral("\\\\\\*\\s*(\\w+)"));
    QString out = value;
    auto it = format.globalMatch(code);
    while (it.hasNext()) {
        const QString kind = it.next().captured(1).toLower();
        if (kind == QLatin1String("upper")) {
            out = out.toUpper();
        } else if (kind == QLatin1String("lower")) {
            out = out.toLower();
        } else if (kind == QLatin1String("firstcap")) {
            // The rest is lowered too: "OLE HANSEN" becomes "Ole hansen" here, and "Ole Hansen"
            // under caps.
            out = out.toLower();
            if (!out.isEmpty())
                out[0] = out[0].toUpper();
        } else if (kind == QLatin1String("caps")) {
            out = out.toLower();
            for (qsizetype i = 0; i < out.size(); ++i)
                if (i == 0 || out[i - 1].isSpace())
                    out[i] = out[i].toUpper();
        }
    }
    return out;
}

// Characters XML 1.0 cannot hold would make the part unreadable; they cannot be typed in a
// letter either.
QString xmlSafe(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // Tabs and line breaks pass; valueRun later turns the line breaks into break elements.
    for (const QChar c : value)
        if (c.unicode() >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            out += c;
    return out;
}

// Puts one record's values into a tree. The values are keyed by field name in lower case. Names
// and values are held by reference and must outlive the merger. The same merger serves the
// record's headers, footers and body one after the other, as stats is empty again after each tree.
class RecordMerger
{
public:
    RecordMerger(const Names &w, const QHash<QString, QString> &values)
        : w(w)
        , values(values)
    {}

    // Merges the children of parent, leaving out the paragraphs that only empty merge fields
    // filled; inCode: parent lies in another field's code, whose merge fields stay as they are.
    void mergeChildren(XmlNode &parent, bool inCode);

private:
    // A complex field whose end has not been met. begin and resultRun are indexes among the
    // parent's children; resultRun is the first run with text in the field's result, or -1. inCode
    // lasts until "separate", and nested tells that the field began inside the code of another.
    struct Open
    {
        size_t begin;
        QString code;
        bool inCode = true;
        int resultRun = -1;
        bool nested = false;
    };
    // The children begin to end, both included, that run will replace. The indexes count the
    // children as they were before any were removed.
    struct Replacement
    {
        size_t begin, end;
        XmlNode run;
    };
    // What was merged in one paragraph: how many fields, and whether any gave a text.
    struct Stats
    {
        int merged = 0;
        bool anyValue = false;
    };

    XmlNode valueRun(const XmlNode *formatRun, const QString &code);
    bool hasContent(const XmlNode &node) const;
    bool droppable(const XmlNode &paragraph, const Stats &stats) const;

    const Names &w;
    const QHash<QString, QString> &values;
    // One entry for each paragraph being walked, the innermost last; a text box inside a paragraph
    // therefore counts its own paragraphs apart.
    std::vector<Stats> stats;
};

XmlNode RecordMerger::valueRun(const XmlNode *formatRun, const QString &code)
{
    // A field without a column in the data gets an empty value here, just like a column that is
    // empty for this record.
    const QString value =
        xmlSafe(applyFormatSwitch(values.value(MergeFieldName(code).toLower()), code));
    // Empty when the field stands outside any paragraph of the tree being merged.
    if (!stats.empty()) {
        ++stats.back().merged;
        stats.back().anyValue = stats.back().anyValue || !value.isEmpty();
    }
    XmlNode run = XmlNode::element(w.r);
    // Just the run properties are taken over, so the value looks like the text it replaces but
    // brings none of that text along.
    if (formatRun)
        if (const XmlNode *rPr = formatRun->child(w.rPr))
            run.children.push_back(*rPr);
    // All kinds of line break become one, then each line gets its own text element: "Vej 1", CR
    // LF, "By" gives text, break, text. An empty value still gives a run with one empty text.
    const QStringList lines = QString(value)
                                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace('\r', '\n')
                                  .split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run.children.push_back(XmlNode::element(w.br));
        XmlNode t = XmlNode::element(w.t);
        // Without this mark, blanks at the start or end of a line may be dropped when the document
        // is read.
        t.setAttribute(w.spacePreserve, QStringLiteral("preserve"));
        t.children.push_back(XmlNode::textNode(lines[i]));
        run.children.push_back(std::move(t));
    }
    return run;
}

// Tells whether a paragraph still shows something after the merge. Blank text, tabs and breaks do
// not count; pictures, symbols and fields left in place do.
bool RecordMerger::hasContent(const XmlNode &node) const
{
    for (const XmlNode &c : node.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        if (c.is(w.t)) {
            if (!c.allText().trimmed().isEmpty())
                return true;
        } else if (c.is(w.drawing) || c.is(w.pict) || c.is(w.object) || c.is(w.sym) ||
                   c.is(w.fldChar) || c.is(w.fldSimple) || c.is(w.instrText)) {
            return true;
        } else if (c.is(w.pPr)) {
            // A paragraph that carries section properties ends a section, and removing it would
            // join that section with the next.
            if (c.child(w.sectPr))
                return true;
        } else if (hasContent(c)) {
            return true;
        }
    }
    return false;
}

bool RecordMerger::droppable(const XmlNode &paragraph, const Stats &s) const
{
    // Blank paragraphs of the template have no merged field and stay. "Tlf." before an empty field
    // keeps its paragraph as well, because that text is content.
    return s.merged > 0 && !s.anyValue && !hasContent(paragraph);
}

// Walks the children once, pairing the begin and end of complex fields among siblings, since open
// belongs to this call. Runs to be replaced are noted and exchanged after the loop, so the indexes
// and the pointers into children hold while it runs. Simple fields are exchanged at once, one
// child for one child.
void RecordMerger::mergeChildren(XmlNode &parent, bool inCode)
{
    std::vector<XmlNode> &children = parent.children;
    std::vector<Open> open;
    std::vector<Replacement> replacements;
    std::vector<size_t> drops;
    qsizetype paragraphs = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        XmlNode &c = children[i];
        if (c.kind != XmlNode::Kind::Element)
            continue;
        // Any open field in its code part counts, not just the innermost: what lies in the result
        // of a field that itself sits in a condition is still within the code.
        const bool codeNow =
            inCode || std::any_of(open.begin(), open.end(), [](const Open &o) { return o.inCode; });
        if (c.is(w.r)) {
            if (const XmlNode *fc = c.child(w.fldChar)) {
                const QString type = fc->attribute(w.fldCharType);
                if (type == QLatin1String("begin")) {
                    // codeNow was worked out before this field was opened, so it speaks of the
                    // surrounding fields alone.
                    open.push_back({i, {}, true, -1, codeNow});
                } else if (type == QLatin1String("separate") && !open.empty()) {
                    open.back().inCode = false;
                } else if (type == QLatin1String("end") && !open.empty()) {
                    const Open o = open.back();
                    open.pop_back();
                    if (!o.nested && !MergeFieldName(o.code).isEmpty()) {
                        // The first result run has the look the user sees in the document; a field
                        // without a shown result falls back on the run of its begin mark.
                        const size_t format = o.resultRun >= 0 ? size_t(o.resultRun) : o.begin;
                        replacements.push_back({o.begin, i, valueRun(&children[format], o.code)});
                    }
                }
                continue;
            }
            // Word may split a code over several runs, such as "MERGEFIELD Na" and "vn", so the
            // pieces are collected until "separate" or "end".
            if (!open.empty() && open.back().inCode) {
                for (const XmlNode &part : c.children)
                    if (part.is(w.instrText))
                        open.back().code += part.allText();
                continue;
            }
            if (!open.empty() && open.back().resultRun < 0 && c.child(w.t))
                open.back().resultRun = int(i);
            // A run can hold a drawing with a text box, whose paragraphs have merge fields of
            // their own.
            mergeChildren(c, codeNow);
        } else if (c.is(w.fldSimple)) {
            const QString code = c.attribute(w.instr);
            // valueRun copies the format and returns a complete run before the assignment destroys
            // the field that held it.
            if (!codeNow && !MergeFieldName(code).isEmpty())
                c = valueRun(c.child(w.r), code);
            else
                mergeChildren(c, codeNow);
        } else if (c.is(w.p)) {
            ++paragraphs;
            // The entry gathers what valueRun reports below this paragraph, and is taken off
            // before the paragraph is judged.
            stats.push_back({});
            mergeChildren(c, codeNow);
            const Stats s = stats.back();
            stats.pop_back();
            if (droppable(c, s))
                drops.push_back(i);
        } else {
            mergeChildren(c, codeNow);
        }
    }
    // A field inside the result of another replaced field goes with it.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.begin > b.begin; });
    std::vector<Replacement> kept;
    for (Replacement &r : replacements) {
        const bool inside =
            std::any_of(replacements.begin(), replacements.end(), [&](const Replacement &o) {
                // With fields at 2 to 9 and 4 to 6, the second lies inside the first and is left
                // out; replacing both would remove children by indexes that no longer fit.
                return &o != &r && o.begin <= r.begin && r.end <= o.end;
            });
        // Moving r takes its run but leaves begin and end readable, which the containment test for
        // the remaining fields relies on.
        if (!inside)
            kept.push_back(std::move(r));
    }
    for (Replacement &r : kept) {
        // The value takes the place of the begin run and the others go: for a field at 2 to 6,
        // children 3 to 6 are erased and child 2 becomes the value.
        children.erase(children.begin() + qsizetype(r.begin) + 1,
                       children.begin() + qsizetype(r.end) + 1);
        children[r.begin] = std::move(r.run);
    }
    // The indexes in drops were noted before the replacements shifted the children, so they are
    // used just when nothing was replaced in this list.
    if (!kept.empty() || drops.empty())
        return;
    // A cell, text box, header or footer must keep a paragraph.
    const bool needsParagraph =
        parent.is(w.tc) || parent.is(w.txbxContent) || parent.is(w.hdr) || parent.is(w.ftr);
    // When all paragraphs directly under the parent would go, the last one stays, though empty.
    if (needsParagraph && qsizetype(drops.size()) == paragraphs)
        drops.pop_back();
    // From the back, so that each removal leaves the indexes still to come unchanged.
    for (auto it = drops.rbegin(); it != drops.rend(); ++it)
        children.erase(children.begin() + qsizetype(*it));
}

// Searches in document order and goes into tables and other containers, so the result may lie in a
// cell. The pointer holds until the children around it are changed.
XmlNode *firstParagraph(XmlNode &node, const Names &w)
{
    for (XmlNode &c : node.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        if (c.is(w.p))
            return &c;
        if (XmlNode *p = firstParagraph(c, w))
            return p;
    }
    return nullptr;
}

// The first in document order governs the section the content starts in, which is why
// MergeDocument adjusts this one to begin a new page.
XmlNode *firstSectPr(XmlNode &node, const Names &w)
{
    for (XmlNode &c : node.children) {
        if (c.kind != XmlNode::Kind::Element)
            continue;
        if (c.is(w.sectPr))
            return &c;
        if (XmlNode *s = firstSectPr(c, w))
            return s;
    }
    return nullptr;
}

XmlNode *lastElement(XmlNode &node)
{
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
        if (it->kind == XmlNode::Kind::Element)
            return &*it;
    return nullptr;
}

XmlNode fieldCharRun(const Names &w, const char *type)
{
    XmlNode run = XmlNode::element(w.r);
    XmlNode fc = XmlNode::element(w.fldChar);
    fc.setAttribute(w.fldCharType, QLatin1String(type));
    run.children.push_back(std::move(fc));
    return run;
}

// Adds a PRINT field of begin, code and end. It has no "separate" and so no result text to show in
// the letter.
void insertPrintField(XmlNode &content, const Names &w, const QString &text)
{
    XmlNode *p = firstParagraph(content, w);
    // Content without any paragraph, for instance after all were dropped, gets one to hold the
    // field.
    if (!p) {
        content.children.insert(content.children.begin(), XmlNode::element(w.p));
        p = &content.children.front();
    }
    XmlNode instr = XmlNode::element(w.r);
    XmlNode code = XmlNode::element(w.instrText);
    code.setAttribute(w.spacePreserve, QStringLiteral("preserve"));
    code.children.push_back(XmlNode::textNode(QStringLiteral(" PRINT ") + xmlSafe(text) + ' '));
    instr.children.push_back(std::move(code));
    std::vector<XmlNode> runs;
    runs.push_back(fieldCharRun(w, "begin"));
    runs.push_back(std::move(instr));
    runs.push_back(fieldCharRun(w, "end"));
    // Paragraph properties must stay the first element of a paragraph, so the runs go in behind
    // them, before the first other element.
    auto at = p->children.begin();
    while (at != p->children.end() && !(at->kind == XmlNode::Kind::Element && !at->is(w.pPr)))
        ++at;
    p->children.insert(at, std::make_move_iterator(runs.begin()),
                       std::make_move_iterator(runs.end()));
}

void remapReferences(XmlNode &node, const Names &w, const QHash<QString, QString> &ids)
{
    if (node.is(w.headerReference) || node.is(w.footerReference)) {
        // ids holds the headers and footers copied for this record; a reference not found there
        // keeps pointing at the part all records share. For the first record the list is empty.
        const auto it = ids.constFind(node.attribute(w.rId));
        if (it != ids.constEnd())
            node.setAttribute(w.rId, *it);
    }
    for (XmlNode &c : node.children)
        if (c.kind == XmlNode::Kind::Element)
            remapReferences(c, w, ids);
}

void startOnNewPage(XmlNode &sectPr, const Names &w)
{
    // A section without a type element starts on the next page by default, so removing a type such
    // as "continuous" is enough.
    std::erase_if(sectPr.children, [&](const XmlNode &c) { return c.is(w.type); });
}

// Ends the record's content with its section: in its last paragraph when that has none.
void closeSection(XmlNode &content, const Names &w, XmlNode sectPr)
{
    XmlNode *last = lastElement(content);
    // A new paragraph is also needed when the content ends in something else, such as a table, or
    // when the last paragraph already closes a section of the template.
    if (!last || !last->is(w.p) || (last->child(w.pPr) && last->child(w.pPr)->child(w.sectPr))) {
        content.children.push_back(XmlNode::element(w.p));
        last = &content.children.back();
    }
    XmlNode *pPr = last->child(w.pPr);
    if (!pPr) {
        last->children.insert(last->children.begin(), XmlNode::element(w.pPr));
        pPr = &last->children.front();
    }
    // The schema wants the section properties before a recorded change of the paragraph
    // properties, so they go in front of that element if it stands last.
    auto at = pPr->children.end();
    if (XmlNode *e = lastElement(*pPr); e && e->is(w.pPrChange))
        at = pPr->children.begin() + (e - pPr->children.data());
    pPr->children.insert(at, std::move(sectPr));
}

QString contentTypeOf(const XmlNode &types, const QString &part)
{
    // Part names in the content types start with "/", unlike the names used for the package. A
    // part without an entry of its own gives an empty text.
    for (const XmlNode &o : types.children)
        if (o.attribute(QStringLiteral("PartName")) == '/' + part)
            return o.attribute(QStringLiteral("ContentType"));
    return {};
}

void removeMailMergeSettings(DocxPackage &package)
{
    if (!package.contains(settingsPart))
        return;
    XmlNode settings = parsePart(package, settingsPart);
    const Names w(settings);
    // The prefix is what remains of "w:p" without its last letter, as Names has no entry for this
    // element.
    const QString mailMerge = w.p.left(w.p.size() - 1) + QLatin1String("mailMerge");
    const auto before = settings.children.size();
    std::erase_if(settings.children, [&](const XmlNode &c) { return c.is(mailMerge); });
    // The part is written again just when something was removed, so other settings are left byte
    // for byte as they were.
    if (settings.children.size() != before)
        package.setPart(settingsPart, WriteXml(settings));
}

} // namespace

QStringList ReadFieldCodes(const DocxPackage &package)
{
    if (!package.contains(documentPart))
        throw DocxError("pakken har intet dokumentindhold (word/document.xml mangler)");
    QStringList codes = codesOf(parsePart(package, documentPart));
    QStringList headers, footers;
    // Headers and footers are found by their names in the package here, not through relationships,
    // and their codes follow those of the body, headers first.
    for (const QString &name : package.partNames()) {
        static const QRegularExpression header(QStringLiteral("^word/header\\d*\\.xml$"));
        static const QRegularExpression footer(QStringLiteral("^word/footer\\d*\\.xml$"));
        if (header.match(name).hasMatch())
            headers << name;
        else if (footer.match(name).hasMatch())
            footers << name;
    }
    for (const QString &name : headers + footers)
        codes += codesOf(parsePart(package, name));
    return codes;
}

// A field used several times is listed several times, in the order of the codes.
QStringList ReadMergeFields(const DocxPackage &package)
{
    QStringList names;
    for (const QString &code : ReadFieldCodes(package))
        if (const QString name = MergeFieldName(code); !name.isEmpty())
            names << name;
    return names;
}

DocxPackage MergeDocument(const DocxPackage &main, const QStringList &header,
                          const QList<QStringList> &records,
                          const std::optional<QString> &doc2mailHeading)
{
    if (!main.contains(documentPart))
        throw DocxError("pakken har intet dokumentindhold (word/document.xml mangler)");
    // Starting from a copy carries over styles, images and all other parts; just the parts that
    // the merge changes are set anew.
    DocxPackage out = main;
    XmlNode document = parsePart(main, documentPart);
    const Names w(document);
    XmlNode *body = document.child(w.body);
    if (!body)
        throw DocxError("word/document.xml: dokumentet har ingen brødtekst");

    // The record's content is the body without its closing section.
    XmlNode content = XmlNode::element(w.body);
    // Empty when the body has no section properties of its own; the records are then parted by
    // page breaks instead of sections.
    std::optional<XmlNode> finalSectPr;
    for (XmlNode &c : body->children) {
        if (c.is(w.sectPr))
            finalSectPr = std::move(c);
        else
            content.children.push_back(std::move(c));
    }

    // A document without relationships gets an empty root, so the loops over it need no special
    // case.
    XmlNode rels = main.contains(documentRels) ? parsePart(main, documentRels)
                                               : XmlNode::element(QStringLiteral("Relationships"));
    XmlNode types = parsePart(main, contentTypesPart);
    std::vector<HeaderPart> headerParts = mergedHeaderParts(main, rels);

    QStringList lowerHeader;
    for (const QString &h : header)
        lowerHeader << h.toLower();

    body->children.clear();
    for (qsizetype r = 0; r < records.size(); ++r) {
        QHash<QString, QString> values;
        // If two columns share a name, the first one wins. A record shorter than the header gives
        // empty values for the columns it lacks.
        for (qsizetype i = 0; i < lowerHeader.size(); ++i)
            if (!values.contains(lowerHeader[i]))
                values.insert(lowerHeader[i], records[r].value(i));
        RecordMerger merger(w, values);

        // Headers and footers with merge fields: the first record's values go into the parts
        // themselves, each later record gets copies of its own.
        QHash<QString, QString> ids;
        for (const HeaderPart &h : headerParts) {
            XmlNode tree = h.tree;
            merger.mergeChildren(tree, false);
            if (r == 0) {
                out.setPart(h.part, WriteXml(tree));
                continue;
            }
            // The second record, r = 1, turns header1.xml into header1_zop2.xml and the id rId7
            // into rId7_zop2, so the names differ from record to record.
            const QString suffix = QStringLiteral("_zop%1").arg(r + 1);
            const QString target = QString(h.target).insert(h.target.lastIndexOf('.'), suffix);
            const QString part = partOfTarget(target);
            const QString id = h.id + suffix;
            out.setPart(part, WriteXml(tree));
            XmlNode rel = XmlNode::element(QStringLiteral("Relationship"));
            // The original relationship is copied for its type; the id and the target are then set
            // to those of the new part.
            for (const XmlNode &o : rels.children)
                if (o.attribute(QStringLiteral("Id")) == h.id)
                    rel = o;
            rel.setAttribute(QStringLiteral("Id"), id);
            rel.setAttribute(QStringLiteral("Target"), target);
            rels.children.push_back(std::move(rel));
            XmlNode override = XmlNode::element(QStringLiteral("Override"));
            override.setAttribute(QStringLiteral("PartName"), '/' + part);
            // The new part takes the content type of the one it was copied from, as the package
            // must declare what each part is.
            override.setAttribute(QStringLiteral("ContentType"), contentTypeOf(types, h.part));
            types.children.push_back(std::move(override));
            const qsizetype slash = h.part.lastIndexOf('/');
            const QString partRels = h.part.left(slash) + QLatin1String("/_rels/") +
                                     h.part.mid(slash + 1) + QLatin1String(".rels");
            // Images and links in a header are looked up in its own relationship part. The copied
            // tree uses the same ids, so the copy needs the same relationships under its new name.
            if (main.contains(partRels))
                out.setPart(part.left(part.lastIndexOf('/')) + QLatin1String("/_rels/") +
                                part.mid(part.lastIndexOf('/') + 1) + QLatin1String(".rels"),
                            main.part(partRels));
            ids.insert(h.id, id);
        }

        XmlNode record = content;
        merger.mergeChildren(record, false);
        // Comes after the merge, so the field lands in a paragraph that was not dropped. Without a
        // cprnr column the CPR number is empty.
        if (doc2mailHeading)
            insertPrintField(record, w,
                             Doc2MailText(*doc2mailHeading, values.value(QStringLiteral("cprnr"))));
        remapReferences(record, w, ids);
        const bool last = r == records.size() - 1;
        // Each record closes with its own copy, because its header references may differ from
        // those of the other records.
        std::optional<XmlNode> closing = finalSectPr;
        if (closing)
            remapReferences(*closing, w, ids);
        // The record's first section is the first one inside its content, or the closing one if
        // there is none. The first record keeps the start its template has.
        if (r > 0) {
            if (XmlNode *first = firstSectPr(record, w))
                startOnNewPage(*first, w);
            else if (closing)
                startOnNewPage(*closing, w);
        }
        // Between records the section properties must sit in a paragraph; those of the last record
        // stand directly in the body, as its last element.
        if (!last) {
            if (closing) {
                closeSection(record, w, *closing);
            } else {
                XmlNode br = XmlNode::element(w.br);
                br.setAttribute(w.type, QStringLiteral("page"));
                XmlNode run = XmlNode::element(w.r);
                run.children.push_back(std::move(br));
                XmlNode p = XmlNode::element(w.p);
                p.children.push_back(std::move(run));
                record.children.push_back(std::move(p));
            }
        }
        for (XmlNode &c : record.children)
            body->children.push_back(std::move(c));
        if (last && closing)
            body->children.push_back(std::move(*closing));
    }
    // Without records the body is left empty but for its section properties.
    if (records.isEmpty() && finalSectPr)
        body->children.push_back(std::move(*finalSectPr));

    out.setPart(documentPart, WriteXml(document));
    // Copies of parts exist just from the second record on, so otherwise both lists are still
    // those of the main document.
    if (records.size() > 1 && !headerParts.empty()) {
        out.setPart(documentRels, WriteXml(rels));
        out.setPart(contentTypesPart, WriteXml(types));
    }
    // The result holds finished letters, so the settings that tie the main document to a data
    // source are taken out of the copy.
    removeMailMergeSettings(out);
    return out;
}

} // namespace letters
