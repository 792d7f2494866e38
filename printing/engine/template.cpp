/*
 * Reads the JSON of a list or label template into a Template and checks it on the way, so that a
 * bad template fails with a message before it is used. Template::parse works from the outside in:
 * page and margins, font, header and footer, label grid, then the objects, because the sizes and
 * the font found first are the defaults of what lies inside. Small readers fetch one key each and
 * carry a path such as "objects[2].data[0]" for the message. Failures leave as TemplateError. The
 * finished Template can then be asked for the names its expressions use and for an object by name.
 */
#include "printing/engine/template.h"

#include "printing/engine/result_codes.h"

#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QSizeF>

namespace report {

namespace {

// No sheet has more labels than a hundred a side; more would only make the print loop for ever.
constexpr int kMaxLabelRowsOrColumns = 100;

// Being noreturn lets the readers below end in a call to it without a return value. Its code marks
// a template that was recognised but has wrong content; one that is not JSON, or is neither list
// nor label, gets LL_ERR_CFGBADFILE in Template::parse instead.
[[noreturn]] void contentError(const QString &message)
{
    throw TemplateError(TemplateContentError, message);
}

// The root has an empty path, and a message needs something to call it.
QString where(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("skabelonen") : path;
}

// A missing key and an explicit null both give the fallback, which is returned unchecked. A number
// written as text, such as "12", is refused, not converted.
double number(const QJsonObject &o, const char *key, double fallback, const QString &path,
              bool allowNegative = false)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        contentError(QStringLiteral("%1: \"%2\" skal være et tal.").arg(where(path), key));
    // The size test that follows is written as a negated "<=" so that a NaN, for which each
    // comparison is false, would be refused too.
    const double d = v.toDouble();
    // Lengths in millimetres and sizes in points: far past any paper, and past what converts to
    // a device's whole units.
    if (!(std::fabs(d) <= 100000))
        contentError(QStringLiteral("%1: \"%2\" er for stor.").arg(where(path), key));
    if (!allowNegative && d < 0)
        contentError(QStringLiteral("%1: \"%2\" må ikke være negativ.").arg(where(path), key));
    return d;
}

// A count such as a sheet's rows: whole, and small enough to be laid out.
int count(const QJsonObject &o, const char *key, int fallback, int most, const QString &path)
{
    // A negative value already fails in number() with its own message; 0, 2.5 and anything above
    // the limit fail in the test below. What passes is whole and small, so the cast to int loses
    // nothing.
    const double d = number(o, key, fallback, path);
    if (d != std::trunc(d) || d < 1 || d > most)
        contentError(QStringLiteral("%1: \"%2\" skal være et helt tal fra 1 til %3.")
                         .arg(where(path), key)
                         .arg(most));
    return static_cast<int>(d);
}

// Strict about the type: 1 or "true" in place of true is an error, so a slip in the template is
// not taken for the fallback.
bool boolean(const QJsonObject &o, const char *key, bool fallback, const QString &path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isBool())
        contentError(
            QStringLiteral("%1: \"%2\" skal være true eller false.").arg(where(path), key));
    return v.toBool();
}

// A missing key, a null and an empty text look alike to the callers, which take an empty result as
// "not given".
QString string(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        contentError(QStringLiteral("%1: \"%2\" skal være en tekst.").arg(where(path), key));
    return v.toString();
}

// A missing key is handed to the parser as an empty text. A parser error is rethrown as a
// TemplateError with the path added, so callers of Template::parse get syntax errors in
// expressions the same way as other content errors.
Expression expression(const QJsonObject &o, const char *key, const QString &path)
{
    try {
        return Expression::parse(string(o, key, path));
    } catch (const ExpressionError &e) {
        contentError(QStringLiteral("%1: %2").arg(where(path), e.message()));
    }
}

// Fonts inherit key by key: from the template to an object, on to a table line, and on to a cell.
// With 10 points inherited, {"bold": true} gives 10 points bold in the same family. An inherited
// style can be switched off with an explicit false.
FontSpec readFont(const QJsonObject &o, const FontSpec &inherited, const QString &path)
{
    const QJsonValue v = o.value(QLatin1String("font"));
    if (v.isUndefined() || v.isNull())
        return inherited;
    if (!v.isObject())
        contentError(QStringLiteral("%1: \"font\" skal være et objekt.").arg(where(path)));
    const QJsonObject f = v.toObject();
    FontSpec spec = inherited;
    const QString family = string(f, "family", path);
    if (!family.isEmpty())
        spec.family = family;
    spec.size = number(f, "size", inherited.size, path);
    // number() lets 0 through, but a font needs a real size, so 0 is refused here.
    if (spec.size <= 0 || spec.size > 1000)
        contentError(QStringLiteral("%1: skriftstørrelsen skal være over 0 og højst 1000.")
                         .arg(where(path)));
    spec.bold = boolean(f, "bold", inherited.bold, path);
    spec.italic = boolean(f, "italic", inherited.italic, path);
    spec.underline = boolean(f, "underline", inherited.underline, path);
    return spec;
}

// Unlike the font, alignment isn't inherited: a cell without "align" is left aligned even in a
// table object that is centred. The words are matched with case, so "Left" is an error.
HAlign alignment(const QJsonObject &o, const QString &path)
{
    const QString a = string(o, "align", path);
    if (a.isEmpty() || a == QLatin1String("left"))
        return HAlign::Left;
    if (a == QLatin1String("center"))
        return HAlign::Center;
    if (a == QLatin1String("right"))
        return HAlign::Right;
    contentError(QStringLiteral("%1: ukendt justering \"%2\".").arg(where(path), a));
}

QJsonArray array(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        contentError(QStringLiteral("%1: \"%2\" skal være en liste.").arg(where(path), key));
    return v.toArray();
}

// The path is the element's own, index included, so the message points at the faulty entry and not
// at the whole list.
QJsonObject objectAt(const QJsonArray &a, qsizetype i, const QString &path)
{
    if (!a.at(i).isObject())
        contentError(QStringLiteral("%1: hvert element skal være et objekt.").arg(where(path)));
    return a.at(i).toObject();
}

// Reads one of a table's three line lists; a missing key gives no lines. The caller must have
// settled the table's width and font first, as the cells' widths and fonts are derived from them.
QList<TableLine> tableLines(const QJsonObject &o, const char *key, double tableWidth,
                            const FontSpec &inherited, const QString &path)
{
    QList<TableLine> lines;
    const QJsonArray a = array(o, key, path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString linePath = QStringLiteral("%1.%2[%3]").arg(path, key).arg(i);
        const QJsonObject l = objectAt(a, i, linePath);
        TableLine line;
        line.visible = expression(l, "visible", linePath);
        line.font = readFont(l, inherited, linePath);
        line.height = number(l, "height", 0, linePath);
        line.borderTop = boolean(l, "borderTop", false, linePath);
        line.borderBottom = boolean(l, "borderBottom", false, linePath);
        const QString bg = string(l, "background", linePath);
        if (!bg.isEmpty()) {
            line.background = QColor(bg);
            if (!line.background.isValid())
                contentError(QStringLiteral("%1: ukendt farve \"%2\".").arg(linePath, bg));
        }
        // Cells are read in one pass that adds up the given widths and counts the cells without
        // one; the widths of the latter can't be known until the pass is over.
        const QJsonArray cells = array(l, "cells", linePath);
        double fixedWidth = 0;
        int open = 0;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString cellPath = QStringLiteral("%1.cells[%2]").arg(linePath).arg(c);
            const QJsonObject co = objectAt(cells, c, cellPath);
            TableCell cell;
            cell.width = number(co, "width", 0, cellPath);
            cell.value = expression(co, "value", cellPath);
            cell.align = alignment(co, cellPath);
            // Inherits from line.font, so the line's font has to be read before its cells.
            cell.font = readFont(co, line.font, cellPath);
            if (cell.width > 0)
                fixedWidth += cell.width;
            else
                ++open;
            line.cells.push_back(cell);
        }
        // Cells without a width share what the others leave of the table.
        const double share = open > 0 ? std::max(0.0, tableWidth - fixedWidth) / open : 0;
        for (TableCell &cell : line.cells)
            if (cell.width <= 0)
                cell.width = share;
        lines.push_back(line);
    }
    return lines;
}

// The area is what the object may fill by default: the page body, a header or footer band, or a
// single label. It supplies defaults only; a given width or height that reaches past it is
// accepted.
ObjectDef object(const QJsonObject &o, double areaWidth, double areaHeight,
                 const FontSpec &inherited, const QString &path)
{
    ObjectDef def;
    const QString type = string(o, "type", path);
    // Pairs the template's words with the types; a new type needs an entry here to be readable.
    // The words are matched with case, and a missing "type" fails like an unknown one.
    static const struct
    {
        const char *name;
        ObjectDef::Type type;
    } types[] = {{"text", ObjectDef::Type::Text},       {"rtf", ObjectDef::Type::Rtf},
                 {"picture", ObjectDef::Type::Picture}, {"line", ObjectDef::Type::Line},
                 {"rect", ObjectDef::Type::Rect},       {"table", ObjectDef::Type::Table}};
    bool known = false;
    for (const auto &t : types) {
        if (type == QLatin1String(t.name)) {
            def.type = t.type;
            known = true;
        }
    }
    if (!known)
        contentError(QStringLiteral("%1: ukendt objekttype \"%2\".").arg(where(path), type));
    def.name = string(o, "name", path);
    // From here on messages show the object's name after its path, as in "objects[2] (total)",
    // which is easier to find in a long template than an index.
    const QString objectPath =
        def.name.isEmpty() ? path : path + QStringLiteral(" (%1)").arg(def.name);
    def.x = number(o, "x", 0, objectPath);
    def.y = number(o, "y", 0, objectPath);
    const bool line = def.type == ObjectDef::Type::Line;
    // An object without a width runs from its x to the area's right edge: x 40 in an area 190 wide
    // gives 150, and an x beyond the edge gives 0. A line gets 0 instead, so one with only a
    // height is vertical, and its width and height may be negative.
    def.width = number(o, "width", line ? 0 : std::max(0.0, areaWidth - def.x), objectPath, line);
    // A table without a height runs to the bottom of the page body, wherever it starts.
    const double defaultHeight =
        line || def.type == ObjectDef::Type::Table ? 0 : std::max(0.0, areaHeight - def.y);
    def.height = number(o, "height", defaultHeight, objectPath, line);
    def.value = expression(o, "value", objectPath);
    def.visible = expression(o, "visible", objectPath);
    def.font = readFont(o, inherited, objectPath);
    def.align = alignment(o, objectPath);
    def.wrap = boolean(o, "wrap", true, objectPath);
    def.flow = boolean(o, "flow", false, objectPath);
    def.frame = boolean(o, "frame", false, objectPath);
    def.lineWidth = number(o, "lineWidth", 0.2, objectPath);
    // The key's presence is tested, not its value, so that a given 0 can be told from no value;
    // without the key the field keeps its default.
    if (o.contains(QLatin1String("nextY")))
        def.nextY = number(o, "nextY", 0, objectPath);
    if (o.contains(QLatin1String("nextHeight")))
        def.nextHeight = number(o, "nextHeight", 0, objectPath);
    // The table keys are read only for tables, after the width and font they depend on. On objects
    // of other types they are ignored without an error.
    if (def.type == ObjectDef::Type::Table) {
        def.header = tableLines(o, "header", def.width, def.font, objectPath);
        def.data = tableLines(o, "data", def.width, def.font, objectPath);
        def.footer = tableLines(o, "footer", def.width, def.font, objectPath);
        def.dataTable = string(o, "table", objectPath);
        if (def.data.isEmpty())
            contentError(
                QStringLiteral("%1: en tabel skal have mindst én datalinje.").arg(objectPath));
    }
    return def;
}

// The path of an object at the root is "objects[0]"; in a band the band's key comes first, as in
// "header.objects[0]".
QList<ObjectDef> readObjects(const QJsonObject &o, double width, double height,
                             const FontSpec &font, const QString &path)
{
    QList<ObjectDef> list;
    const QJsonArray a = array(o, "objects", path);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString p = QStringLiteral("%1objects[%2]")
                              .arg(path.isEmpty() ? QString() : path + QLatin1Char('.'))
                              .arg(i);
        list.push_back(object(objectAt(a, i, p), width, height, font, p));
    }
    return list;
}

// Reads the page's header or footer; without the key the band keeps the defaults of Band. The
// height is read before the objects because their default heights are cut from it.
Band band(const QJsonObject &root, const char *key, double width, const FontSpec &font)
{
    Band b;
    const QJsonValue v = root.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return b;
    if (!v.isObject())
        contentError(QStringLiteral("\"%1\" skal være et objekt.").arg(key));
    const QJsonObject o = v.toObject();
    b.height = number(o, "height", 0, QLatin1String(key));
    b.objects = readObjects(o, width, b.height, font, QLatin1String(key));
    // object() accepts tables wherever it is called, so the ban on them in a band has to be
    // checked here.
    for (const ObjectDef &d : b.objects)
        if (d.type == ObjectDef::Type::Table)
            contentError(
                QStringLiteral("%1: tabeller hører ikke hjemme i sidehoved og sidefod.").arg(key));
    return b;
}

QString lineAndColumn(const QByteArray &text, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("linje %1, tegn %2").arg(line).arg(column);
}

// Gives Danish wording for the errors an author is likely to meet; others fall back to Qt's own
// text.
QString jsonError(const QJsonParseError &error)
{
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("et objekt slutter ikke med }");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("der mangler et kolon");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("en liste slutter ikke med ]");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("der mangler et komma");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("ugyldig værdi");
    case QJsonParseError::TerminationByNumber:
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("ugyldigt tal");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("ugyldig \\-kode i en tekst");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("teksten er ikke UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("en tekst slutter ikke med \"");
    case QJsonParseError::MissingObject:
        return QStringLiteral("der mangler et objekt");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("der står mere efter skabelonens slutning");
    default:
        return error.errorString();
    }
}

// Adds names not yet in the list, whatever their case; the first spelling met is the one kept. The
// overloads below walk lines and objects down to this one and share the same list, so a name used
// in several places appears once.
void collect(const Expression &e, QStringList &out)
{
    for (const QString &n : e.names())
        if (!out.contains(n, Qt::CaseInsensitive))
            out.push_back(n);
}

void collect(const QList<TableLine> &lines, QStringList &out)
{
    for (const TableLine &l : lines) {
        collect(l.visible, out);
        for (const TableCell &c : l.cells)
            collect(c.value, out);
    }
}

// Can take any object without a look at its type, since the line lists of one that isn't a table
// were left unread.
void collect(const QList<ObjectDef> &objects, QStringList &out)
{
    for (const ObjectDef &o : objects) {
        collect(o.value, out);
        collect(o.visible, out);
        collect(o.header, out);
        collect(o.data, out);
        collect(o.footer, out);
    }
}

} // namespace

// Throws on the first fault and returns only a complete template, so a caller never holds one half
// read. The order of the steps matters: each uses sizes or fonts that earlier steps have settled.
Template Template::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw TemplateError(LL_ERR_CFGBADFILE,
                            QStringLiteral("Skabelonen kan ikke læses (%1): %2.")
                                .arg(lineAndColumn(json, error.offset), jsonError(error)));
    if (!doc.isObject())
        throw TemplateError(LL_ERR_CFGBADFILE,
                            QStringLiteral("Skabelonen kan ikke læses: den er ikke et objekt."));
    const QJsonObject root = doc.object();
    Template t;
    // The kind is settled first because the labels, and the ban on tables, depend on it.
    const QString kind = string(root, "type", QString());
    if (kind == QLatin1String("list"))
        t.projectType = ListProject;
    else if (kind == QLatin1String("label"))
        t.projectType = LabelProject;
    else
        throw TemplateError(LL_ERR_CFGBADFILE,
                            QStringLiteral("Skabelonen kan ikke læses: \"type\" skal være \"list\" "
                                           "eller \"label\"."));

    const QJsonValue pageValue = root.value(QLatin1String("page"));
    // Stricter than the small readers: a null "page" is an error here, and only a missing one
    // leaves the defaults.
    if (!pageValue.isUndefined() && !pageValue.isObject())
        contentError(QStringLiteral("\"page\" skal være et objekt."));
    const QJsonObject page = pageValue.toObject();
    const QString size = string(page, "size", QStringLiteral("page"));
    // A named size is only a starting point. It is set before "width" and "height" are read, so
    // either of them can replace one side of it.
    if (!size.isEmpty()) {
        const struct
        {
            const char *name;
            QPageSize::PageSizeId id;
        } sizes[] = {{"A3", QPageSize::A3},
                     {"A4", QPageSize::A4},
                     {"A5", QPageSize::A5},
                     {"A6", QPageSize::A6},
                     {"Letter", QPageSize::Letter}};
        bool known = false;
        for (const auto &s : sizes) {
            if (size.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
                const QSizeF mm = QPageSize::size(s.id, QPageSize::Millimeter);
                t.pageWidth = mm.width();
                t.pageHeight = mm.height();
                known = true;
            }
        }
        if (!known)
            contentError(QStringLiteral("page: ukendt papirstørrelse \"%1\".").arg(size));
    }
    t.pageWidth = number(page, "width", t.pageWidth, QStringLiteral("page"));
    t.pageHeight = number(page, "height", t.pageHeight, QStringLiteral("page"));
    const QString orientation = string(page, "orientation", QStringLiteral("page"));
    if (orientation == QLatin1String("landscape")) {
        // Swaps only a page that is higher than wide: A4 becomes 297 by 210, while a page given as
        // 200 by 100 stays as it is. "portrait" swaps nothing, so it doesn't turn a wide page
        // upright.
        if (t.pageWidth < t.pageHeight)
            std::swap(t.pageWidth, t.pageHeight);
    } else if (!orientation.isEmpty() && orientation != QLatin1String("portrait")) {
        contentError(
            QStringLiteral("page: \"orientation\" skal være \"portrait\" eller \"landscape\"."));
    }
    // One number sets the four sides alike; an object may name some sides, and the others keep
    // their defaults.
    const QJsonValue margins = page.value(QLatin1String("margins"));
    if (margins.isDouble()) {
        t.marginLeft = t.marginTop = t.marginRight = t.marginBottom = margins.toDouble();
    } else if (margins.isObject()) {
        const QJsonObject m = margins.toObject();
        t.marginLeft = number(m, "left", t.marginLeft, QStringLiteral("page.margins"));
        t.marginTop = number(m, "top", t.marginTop, QStringLiteral("page.margins"));
        t.marginRight = number(m, "right", t.marginRight, QStringLiteral("page.margins"));
        t.marginBottom = number(m, "bottom", t.marginBottom, QStringLiteral("page.margins"));
    } else if (!margins.isUndefined()) {
        contentError(QStringLiteral("page: \"margins\" skal være et tal eller et objekt."));
    }
    // Must come before the widths and heights below are derived, as they rely on a positive area
    // within the margins.
    if (t.pageWidth <= 0 || t.pageHeight <= 0 || t.marginLeft + t.marginRight >= t.pageWidth ||
        t.marginTop + t.marginBottom >= t.pageHeight)
        contentError(QStringLiteral("page: siden har ingen plads inden for margenerne."));

    // Read before the bands and objects, which inherit it.
    t.font = readFont(root, FontSpec(), QString());
    const double width = t.pageWidth - t.marginLeft - t.marginRight;
    t.header = band(root, "header", width, t.font);
    t.footer = band(root, "footer", width, t.font);
    // On a page 297 high with margins of 10, a header of 20 and a footer of 15, the body has 242
    // left. A body of 0 is refused as well, since nothing could be placed in it.
    const double bodyHeight =
        t.pageHeight - t.marginTop - t.marginBottom - t.header.height - t.footer.height;
    if (bodyHeight <= 0)
        contentError(QStringLiteral("Sidehoved og sidefod fylder hele siden."));

    double areaWidth = width, areaHeight = bodyHeight;
    const QJsonValue labelsValue = root.value(QLatin1String("labels"));
    if (t.projectType == LabelProject) {
        const QJsonObject l = labelsValue.toObject();
        const QString p = QStringLiteral("labels");
        // Rows and columns are read first because the label size is divided by them; count() keeps
        // them at 1 or more, so there is no division by zero.
        t.labels.rows = count(l, "rows", 1, kMaxLabelRowsOrColumns, p);
        t.labels.columns = count(l, "columns", 1, kMaxLabelRowsOrColumns, p);
        t.labels.left = number(l, "left", 0, p);
        t.labels.top = number(l, "top", 0, p);
        // Labels without a size share the room evenly: 190 wide, no left offset and 2 columns give
        // labels of 95. The pitch falls back to the label's own size, which leaves no gap between
        // neighbours.
        t.labels.width = number(l, "width", (width - t.labels.left) / t.labels.columns, p);
        t.labels.height = number(l, "height", (bodyHeight - t.labels.top) / t.labels.rows, p);
        t.labels.columnPitch = number(l, "columnPitch", t.labels.width, p);
        t.labels.rowPitch = number(l, "rowPitch", t.labels.height, p);
        // Catches a size given as 0 and also a computed one: a left offset as wide as the area
        // leaves nothing to share, and number() doesn't check its fallback.
        if (t.labels.width <= 0 || t.labels.height <= 0)
            contentError(QStringLiteral("labels: etiketterne skal have en størrelse."));
        // From here an object's default width and height come from one label and no longer from
        // the page body.
        areaWidth = t.labels.width;
        areaHeight = t.labels.height;
    } else if (!labelsValue.isUndefined()) {
        contentError(QStringLiteral("Kun etiketskabeloner har \"labels\"."));
    }
    t.objects = readObjects(root, areaWidth, areaHeight, t.font, QString());
    // Checked after the reading, as object() doesn't know the kind of template it reads for.
    for (const ObjectDef &d : t.objects)
        if (d.type == ObjectDef::Type::Table && t.projectType == LabelProject)
            contentError(QStringLiteral("Etiketskabeloner kan ikke have tabeller."));

    const QJsonValue sums = root.value(QLatin1String("sums"));
    if (!sums.isUndefined() && !sums.isObject())
        contentError(QStringLiteral("\"sums\" skal være et objekt."));
    const QJsonObject sumObject = sums.toObject();
    // QJsonObject hands out its keys sorted, so the sums are stored in key order and not as
    // written in the template.
    for (auto it = sumObject.begin(); it != sumObject.end(); ++it) {
        SumVariable s;
        // The "@" is optional in the template but not in the stored name: "total" and "@total"
        // both become "@total". Messages keep the key as written.
        s.name = it.key().startsWith(QLatin1Char('@')) ? it.key() : QLatin1Char('@') + it.key();
        const QString p = QStringLiteral("sums.%1").arg(it.key());
        if (it.value().isString()) {
            // The short form, a bare text, is wrapped in an object so that expression() can read
            // it and report errors like the long form. Only the long form can set "perPage".
            QJsonObject wrapped;
            wrapped.insert(QStringLiteral("value"), it.value());
            s.value = expression(wrapped, "value", p);
        } else if (it.value().isObject()) {
            s.value = expression(it.value().toObject(), "value", p);
            s.perPage = boolean(it.value().toObject(), "perPage", false, p);
        } else {
            contentError(QStringLiteral("%1 skal være et udtryk eller et objekt.").arg(p));
        }
        t.sums.push_back(s);
    }
    const QJsonValue users = root.value(QLatin1String("userVariables"));
    if (!users.isUndefined() && !users.isObject())
        contentError(QStringLiteral("\"userVariables\" skal være et objekt."));
    const QJsonObject userObject = users.toObject();
    for (auto it = userObject.begin(); it != userObject.end(); ++it) {
        UserVariable u;
        u.name = it.key().startsWith(QLatin1Char('@')) ? it.key() : QLatin1Char('@') + it.key();
        // Wrapped like the short form of a sum. There is no long form here, so an object or a
        // number as the value fails in string().
        QJsonObject wrapped;
        wrapped.insert(QStringLiteral("value"), it.value());
        u.value = expression(wrapped, "value", QStringLiteral("userVariables.%1").arg(it.key()));
        t.userVariables.push_back(u);
    }
    return t;
}

// Lists the names used in the expressions of the bands, the objects, the sums and the user
// variables, without duplicates. The order is that of the walk, not of the page: the footer's
// names come before the body's.
QStringList Template::names() const
{
    QStringList out;
    collect(header.objects, out);
    collect(footer.objects, out);
    collect(objects, out);
    for (const SumVariable &s : sums)
        collect(s.value, out);
    for (const UserVariable &u : userVariables)
        collect(u.value, out);
    return out;
}

// Searches header, body and footer in that order, and the first match wins when a name occurs
// twice. Objects without a name are passed over, so an empty name finds nothing. The pointer leads
// into this template's own lists and is valid only while the template lives and those lists stay
// unchanged; nullptr means not found.
const ObjectDef *Template::findObject(const QString &name) const
{
    for (const QList<ObjectDef> *list : {&header.objects, &objects, &footer.objects})
        for (const ObjectDef &o : *list)
            if (!o.name.isEmpty() && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

} // namespace report
