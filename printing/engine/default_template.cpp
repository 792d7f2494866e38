/*
 * Builds a ready-made template as JSON text from the names a printout has defined. defaultTemplate
 * asks defaultLayoutFor for the layout, lets the matching builder make an object tree, and has
 * writeJson turn the tree into text. What stands under "value" and "visible" is an expression, so
 * names and texts from outside go through quoteName or literal first. Inserting a QJsonObject
 * copies it, so a child must be complete before it is put in its parent.
 */
#include "printing/engine/default_template.h"

#include "printing/engine/expression.h"
#include "printing/engine/result_codes.h"

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace report {

namespace {

// Makes a text into a string constant of the expression language. A quote inside it is doubled so
// that it doesn't end the constant early: Uge 5's hold becomes 'Uge 5''s hold'.
QString literal(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QJsonObject fontObject(double size, bool bold = false)
{
    QJsonObject f;
    f.insert(QStringLiteral("size"), size);
    if (bold)
        f.insert(QStringLiteral("bold"), true);
    return f;
}

// The value goes in unchanged as an expression; a caller with plain text must pass it through
// literal first.
QJsonObject textObject(double x, double y, double width, double height, const QString &value)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("text"));
    o.insert(QStringLiteral("x"), x);
    o.insert(QStringLiteral("y"), y);
    o.insert(QStringLiteral("width"), width);
    o.insert(QStringLiteral("height"), height);
    o.insert(QStringLiteral("value"), value);
    return o;
}

QJsonObject lineObject(double x, double y, double width)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("line"));
    o.insert(QStringLiteral("x"), x);
    o.insert(QStringLiteral("y"), y);
    o.insert(QStringLiteral("width"), width);
    o.insert(QStringLiteral("height"), 0);
    return o;
}

// A column's caption: the name without the part that names the thing ("Elev.Fornavn" ->
// "Fornavn"), unless another column would get the same caption.
QString caption(const QString &name, const QList<DefinedName> &all)
{
    // Cuts at the first dot, so "Elev.Far.Navn" gives "Far.Navn". A name whose first dot is its
    // first or last character stays whole; "Elev." would otherwise get an empty caption.
    const auto shortened = [](const QString &n) {
        const qsizetype dot = n.indexOf(QLatin1Char('.'));
        return dot > 0 && dot + 1 < n.size() ? n.mid(dot + 1) : n;
    };
    const QString mine = shortened(name);
    // Both sides of a clash keep the full name: with "Elev.Navn" and "Klasse.Navn" neither column
    // is headed just "Navn".
    for (const DefinedName &other : all)
        if (other.name != name && shortened(other.name).compare(mine, Qt::CaseInsensitive) == 0)
            return name;
    return mine;
}

// Shown as text: every type but pictures, which need a place of their own.
QList<DefinedName> printable(const QList<DefinedName> &names)
{
    QList<DefinedName> out;
    for (const DefinedName &n : names)
        if (n.type != TypePicture)
            out.push_back(n);
    return out;
}

// An address block of the names under one prefix ("Modtager"), as one expression whose empty
// lines drop out; empty when the prefix has no name and address.
QString addressExpression(const QList<DefinedName> &variables, const QString &prefix)
{
    // Finds a name without regard to case but returns it as it was defined, quoted for an
    // expression. Empty means not defined; it says nothing about the contents.
    const auto has = [&](const char *suffix) -> QString {
        const QString wanted = prefix + QLatin1Char('.') + QLatin1String(suffix);
        for (const DefinedName &n : variables)
            if (n.name.compare(wanted, Qt::CaseInsensitive) == 0)
                return quoteName(n.name);
        return {};
    };
    QStringList lines;
    const QString first = has("Fornavn"), last = has("Efternavn"), name = has("Navn");
    // First and last name together win over "Navn", and a first name alone comes last. A last name
    // alone gives no line, so such a prefix counts as having no name.
    if (!first.isEmpty() && !last.isEmpty())
        lines.push_back(first + QStringLiteral(" & ' ' & ") + last);
    else if (!name.isEmpty())
        lines.push_back(name);
    else if (!first.isEmpty())
        lines.push_back(first);
    if (lines.isEmpty())
        return {};
    bool hasAddress = false;
    // The order here is the order of the lines. All that are defined are taken, so "Adresse1" and
    // "Adresse" together give two lines.
    for (const char *a : {"Adresse1", "Adresse2", "Adresse"}) {
        const QString n = has(a);
        if (!n.isEmpty()) {
            lines.push_back(n);
            hasAddress = true;
        }
    }
    const QString postcode = has("Postnr");
    QString town = has("Postdistrikt");
    if (town.isEmpty())
        town = has("By");
    if (!postcode.isEmpty() && !town.isEmpty())
        lines.push_back(postcode + QStringLiteral(" & ' ' & ") + town);
    else if (!postcode.isEmpty() || !town.isEmpty())
        lines.push_back(postcode.isEmpty() ? town : postcode);
    // A postcode or town is not enough: without a street line the prefix is turned down, which
    // also keeps addressPrefix from choosing it.
    if (!hasAddress)
        return {};
    // The name line goes in untested. Each later line brings its own line break inside the If, so
    // that an empty one leaves no gap: lines a and b give a & If(Empty(b), '', '\n' & b).
    QString expr = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i)
        expr += QStringLiteral(" & If(Empty(%1), '', '\n' & %1)").arg(lines[i]);
    return expr;
}

// The prefix whose names make the best address, the shortest on a tie; `skip` is left out.
QString addressPrefix(const QList<DefinedName> &variables, const QString &skip = QString())
{
    // A prefix either gives an address or does not; among those that do, the shortest wins, so
    // "Elev" is taken before "Elev.Far". At equal length the one defined first stays.
    QString best;
    for (const DefinedName &n : variables) {
        // Cuts at the last dot, unlike caption, because addressExpression puts a single dot and
        // suffix after the prefix: "Elev.Far.Navn" is tried as "Elev.Far".
        const qsizetype dot = n.name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0)
            continue;
        const QString prefix = n.name.left(dot);
        if (prefix.compare(skip, Qt::CaseInsensitive) == 0)
            continue;
        if (addressExpression(variables, prefix).isEmpty())
            continue;
        if (best.isEmpty() || prefix.size() < best.size())
            best = prefix;
    }
    return best;
}

QJsonObject page(double left, double top, double right, double bottom)
{
    QJsonObject margins;
    margins.insert(QStringLiteral("left"), left);
    margins.insert(QStringLiteral("top"), top);
    margins.insert(QStringLiteral("right"), right);
    margins.insert(QStringLiteral("bottom"), bottom);
    QJsonObject p;
    p.insert(QStringLiteral("size"), QStringLiteral("A4"));
    p.insert(QStringLiteral("margins"), margins);
    return p;
}

// A non-empty visible is an expression that decides whether the page number shows; the letter uses
// it to leave the number off page 1.
QJsonObject pageFooter(double width, const QString &visible = QString())
{
    QJsonArray objects;
    QJsonObject number = textObject(0, 1.5, width, 5, QStringLiteral("'Side ' & Page()"));
    number.insert(QStringLiteral("align"), QStringLiteral("right"));
    number.insert(QStringLiteral("font"), fontObject(8));
    if (!visible.isEmpty())
        number.insert(QStringLiteral("visible"), visible);
    objects.push_back(number);
    QJsonObject footer;
    footer.insert(QStringLiteral("height"), 7);
    footer.insert(QStringLiteral("objects"), objects);
    return footer;
}

// Lays the page out from the top: heading, variables, pictures, then the table of fields. tableY
// carries the height used so far from one part to the next, so the parts must be built in this
// order.
QJsonObject listTemplate(const QList<DefinedName> &variables, const QList<DefinedName> &fields,
                         const QString &title)
{
    // A4's 210 mm less the two side margins of 15 mm passed to page below; margins and width must
    // change together.
    constexpr double width = 180;
    QJsonObject root;
    root.insert(QStringLiteral("type"), QStringLiteral("list"));
    root.insert(QStringLiteral("page"), page(15, 12, 15, 12));
    root.insert(QStringLiteral("font"), fontObject(9));

    QJsonArray headerObjects;
    QJsonObject heading = textObject(0, 0, width, 7, literal(title));
    heading.insert(QStringLiteral("font"), fontObject(13, true));
    headerObjects.push_back(heading);
    headerObjects.push_back(lineObject(0, 8, width));
    QJsonObject header;
    header.insert(QStringLiteral("height"), 11);
    header.insert(QStringLiteral("objects"), headerObjects);
    root.insert(QStringLiteral("header"), header);
    root.insert(QStringLiteral("footer"), pageFooter(width));

    // The variables once, on the first page, as caption and value in two columns.
    QJsonArray objects;
    const QList<DefinedName> shown = printable(variables);
    constexpr double rowHeight = 4.5, captionWidth = 46, pairWidth = 90;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Fills row by row: the fourth name, i = 3, lands at x = 90, y = 4.5. The division must
        // stay an integer one, or the second of a pair would sit half a row lower.
        const double x = (i % 2) * pairWidth, y = (i / 2) * rowHeight;
        QJsonObject label =
            textObject(x, y, captionWidth, rowHeight, literal(shown[i].name + QLatin1Char(':')));
        label.insert(QStringLiteral("font"), fontObject(8, true));
        label.insert(QStringLiteral("wrap"), false);
        // Ties the caption to page 1, like its value below; on later pages the table takes this
        // space.
        label.insert(QStringLiteral("visible"), QStringLiteral("Page() = 1"));
        objects.push_back(label);
        QJsonObject value = textObject(x + captionWidth, y, pairWidth - captionWidth - 2, rowHeight,
                                       quoteName(shown[i].name));
        value.insert(QStringLiteral("font"), fontObject(8));
        value.insert(QStringLiteral("wrap"), false);
        value.insert(QStringLiteral("visible"), QStringLiteral("Page() = 1"));
        objects.push_back(value);
    }
    // Rounds the rows up: 5 names take (5 + 1) / 2 = 3 rows, so the table starts at 3 * 4.5 + 4 =
    // 17.5.
    double tableY = shown.isEmpty() ? 0 : ((shown.size() + 1) / 2) * rowHeight + 4;

    // Pictures side by side below the variables, on the first page; as many as the width holds.
    constexpr double pictureWidth = 30, pictureHeight = 40, pictureGap = 4;
    int pictures = 0;
    for (const DefinedName &n : variables) {
        // A picture takes 34 with its gap: five need 170 and fit in 180, a sixth would need 204.
        // Those beyond the fifth are left out, not moved to a new row.
        if (n.type != TypePicture || (pictures + 1) * (pictureWidth + pictureGap) > width)
            continue;
        QJsonObject picture;
        picture.insert(QStringLiteral("type"), QStringLiteral("picture"));
        picture.insert(QStringLiteral("x"), pictures * (pictureWidth + pictureGap));
        picture.insert(QStringLiteral("y"), tableY);
        picture.insert(QStringLiteral("width"), pictureWidth);
        picture.insert(QStringLiteral("height"), pictureHeight);
        picture.insert(QStringLiteral("value"), quoteName(n.name));
        picture.insert(QStringLiteral("visible"), QStringLiteral("Page() = 1"));
        objects.push_back(picture);
        ++pictures;
    }
    if (pictures > 0)
        tableY += pictureHeight + pictureGap;

    const QList<DefinedName> columns = printable(fields);
    if (!columns.isEmpty()) {
        constexpr int perLine = 5;
        // Rounds up: 12 columns give (12 + 4) / 5 = 3 lines, the last with two cells.
        const int lineCount = static_cast<int>((columns.size() + perLine - 1) / perLine);
        QJsonArray headerLines, dataLines;
        for (int l = 0; l < lineCount; ++l) {
            QJsonArray captions, values;
            // The last line stops at the last column. Its cells keep the width of 180 / 5 = 36, so
            // they still line up with those above.
            for (int c = l * perLine; c < std::min<qsizetype>(columns.size(), (l + 1) * perLine);
                 ++c) {
                QJsonObject h;
                h.insert(QStringLiteral("width"), width / perLine);
                h.insert(QStringLiteral("value"), literal(caption(columns[c].name, columns)));
                QJsonObject d;
                d.insert(QStringLiteral("width"), width / perLine);
                d.insert(QStringLiteral("value"), quoteName(columns[c].name));
                // Caption and value are aligned alike, so that the heading of a number column
                // stands over its figures.
                if (columns[c].type == TypeNumber) {
                    h.insert(QStringLiteral("align"), QStringLiteral("right"));
                    d.insert(QStringLiteral("align"), QStringLiteral("right"));
                }
                captions.push_back(h);
                values.push_back(d);
            }
            QJsonObject h;
            h.insert(QStringLiteral("cells"), captions);
            h.insert(QStringLiteral("font"), fontObject(8, true));
            h.insert(QStringLiteral("background"), QStringLiteral("#e4e4e4"));
            // The border goes below the last line alone, so that several lines read as one row;
            // the data lines do the same.
            if (l == lineCount - 1)
                h.insert(QStringLiteral("borderBottom"), true);
            headerLines.push_back(h);
            QJsonObject d;
            d.insert(QStringLiteral("cells"), values);
            if (l == lineCount - 1)
                d.insert(QStringLiteral("borderBottom"), true);
            dataLines.push_back(d);
        }
        QJsonArray countCells;
        QJsonObject count;
        // @Antal is the sum declared under "sums" below; the name must be the same in both places.
        count.insert(QStringLiteral("value"), QStringLiteral("'Antal: ' & @Antal"));
        countCells.push_back(count);
        QJsonObject countLine;
        countLine.insert(QStringLiteral("cells"), countCells);
        countLine.insert(QStringLiteral("font"), fontObject(8, true));
        QJsonArray footerLines;
        footerLines.push_back(countLine);

        QJsonObject table;
        table.insert(QStringLiteral("type"), QStringLiteral("table"));
        table.insert(QStringLiteral("name"), QStringLiteral("Tabel"));
        table.insert(QStringLiteral("x"), 0);
        table.insert(QStringLiteral("y"), tableY);
        // What stands above the table shows on page 1 only, so from page 2 the table can start at
        // the top instead of at tableY.
        table.insert(QStringLiteral("nextY"), 0);
        table.insert(QStringLiteral("width"), width);
        table.insert(QStringLiteral("header"), headerLines);
        table.insert(QStringLiteral("data"), dataLines);
        table.insert(QStringLiteral("footer"), footerLines);
        objects.push_back(table);

        QJsonObject sums;
        sums.insert(QStringLiteral("@Antal"), QStringLiteral("1"));
        root.insert(QStringLiteral("sums"), sums);
    }
    root.insert(QStringLiteral("objects"), objects);
    return root;
}

// The grid fills A4 exactly: 3 * 70 = 210 across and 8 * 36 + 2 * 4.5 = 297 down, so margins,
// counts and label sizes must change together. The text object is placed within one label, 58 by
// 26 at (6, 5), which leaves 6 free at the sides and 5 above and below.
QJsonObject labelTemplate(const QList<DefinedName> &variables)
{
    QJsonObject root;
    root.insert(QStringLiteral("type"), QStringLiteral("label"));
    root.insert(QStringLiteral("page"), page(0, 4.5, 0, 4.5));
    root.insert(QStringLiteral("font"), fontObject(10));
    QJsonObject labels;
    labels.insert(QStringLiteral("rows"), 8);
    labels.insert(QStringLiteral("columns"), 3);
    labels.insert(QStringLiteral("width"), 70);
    labels.insert(QStringLiteral("height"), 36);
    root.insert(QStringLiteral("labels"), labels);

    QString value;
    // The school's own address is the sender's; the labels go to anybody else first.
    QString prefix = addressPrefix(variables, QStringLiteral("Skole"));
    // Reached when no prefix but "Skole" gives an address; this second search takes "Skole" in as
    // well.
    if (prefix.isEmpty())
        prefix = addressPrefix(variables);
    if (!prefix.isEmpty()) {
        value = addressExpression(variables, prefix);
    } else {
        // No address: the first names, a line each.
        const QList<DefinedName> shown = printable(variables);
        // At most six lines, with a line break before all but the first: a and b give a & '\n' &
        // b. Unlike in addressExpression, an empty value keeps its line.
        for (qsizetype i = 0; i < shown.size() && i < 6; ++i)
            value += (i ? QStringLiteral(" & '\n' & ") : QString()) + quoteName(shown[i].name);
    }
    QJsonArray objects;
    objects.push_back(textObject(6, 5, 58, 26, value));
    root.insert(QStringLiteral("objects"), objects);
    return root;
}

// Uses the label type with a single label to the page. Sender, recipient and date have fixed
// places on page 1 (0 to 25, 30 to 60 and 62 to 68 down), and the formatted text starts below them
// at 75. An address whose names are not defined drops out without moving the rest.
QJsonObject letterTemplate(const QList<DefinedName> &variables)
{
    // A4's 210 less margins of 20 on both sides. The right-hand blocks start at 100 and are 70
    // wide, so they end at this edge.
    constexpr double width = 170;
    QJsonObject root;
    root.insert(QStringLiteral("type"), QStringLiteral("label"));
    root.insert(QStringLiteral("page"), page(20, 15, 20, 12));
    root.insert(QStringLiteral("font"), fontObject(11));
    QJsonObject labels;
    labels.insert(QStringLiteral("rows"), 1);
    labels.insert(QStringLiteral("columns"), 1);
    root.insert(QStringLiteral("labels"), labels);
    root.insert(QStringLiteral("footer"), pageFooter(width, QStringLiteral("Page() > 1")));

    QJsonArray objects;
    const QString firstPage = QStringLiteral("Page() = 1");
    const QString senderPrefix = QStringLiteral("Skole");
    const QString sender = addressExpression(variables, senderPrefix);
    if (!sender.isEmpty()) {
        QJsonObject o = textObject(100, 0, 70, 25, sender);
        o.insert(QStringLiteral("align"), QStringLiteral("right"));
        o.insert(QStringLiteral("font"), fontObject(9));
        o.insert(QStringLiteral("visible"), firstPage);
        objects.push_back(o);
    }
    // Unlike the labels there is no second search: the sender's address must not turn up as the
    // recipient's too, so the block is left out when nobody else has one.
    const QString recipientPrefix = addressPrefix(variables, senderPrefix);
    if (!recipientPrefix.isEmpty()) {
        QJsonObject o = textObject(0, 30, 90, 30, addressExpression(variables, recipientPrefix));
        o.insert(QStringLiteral("visible"), firstPage);
        objects.push_back(o);
    }
    QJsonObject date =
        textObject(100, 62, 70, 6, QStringLiteral("FormatDate(Today(), 'd. MMMM yyyy')"));
    date.insert(QStringLiteral("align"), QStringLiteral("right"));
    date.insert(QStringLiteral("visible"), firstPage);
    objects.push_back(date);
    for (const DefinedName &n : variables) {
        // The first formatted text becomes the body and the break ends the search, as a second one
        // would be laid over it at the same place.
        if (n.type != TypeRtf)
            continue;
        QJsonObject body;
        body.insert(QStringLiteral("type"), QStringLiteral("rtf"));
        body.insert(QStringLiteral("name"), QStringLiteral("Brev"));
        body.insert(QStringLiteral("x"), 0);
        body.insert(QStringLiteral("y"), 75);
        body.insert(QStringLiteral("width"), width);
        body.insert(QStringLiteral("value"), quoteName(n.name));
        // Meant for a text longer than the page: nextY 0 starts the rest at the top, since the
        // blocks above it show on page 1 only.
        body.insert(QStringLiteral("flow"), true);
        body.insert(QStringLiteral("nextY"), 0);
        objects.push_back(body);
        break;
    }
    root.insert(QStringLiteral("objects"), objects);
    return root;
}

// JSON with the keys in reading order (what an object is, where, what it shows) rather than the
// alphabetical order of QJsonDocument, so that a template reads well in the editor.
int keyRank(const QString &key)
{
    static const QStringList order = {
        QStringLiteral("type"),        QStringLiteral("name"),
        QStringLiteral("page"),        QStringLiteral("size"),
        QStringLiteral("orientation"), QStringLiteral("margins"),
        QStringLiteral("left"),        QStringLiteral("top"),
        QStringLiteral("right"),       QStringLiteral("bottom"),
        QStringLiteral("labels"),      QStringLiteral("rows"),
        QStringLiteral("columns"),     QStringLiteral("x"),
        QStringLiteral("y"),           QStringLiteral("nextY"),
        QStringLiteral("width"),       QStringLiteral("height"),
        QStringLiteral("nextHeight"),  QStringLiteral("value"),
        QStringLiteral("visible"),     QStringLiteral("font"),
        QStringLiteral("align"),       QStringLiteral("wrap"),
        QStringLiteral("flow"),        QStringLiteral("header"),
        QStringLiteral("data"),        QStringLiteral("footer"),
        QStringLiteral("cells"),       QStringLiteral("objects"),
        QStringLiteral("sums"),        QStringLiteral("userVariables")};
    // A key that is not in the list, such as "@Antal", ranks after all the known ones. A key added
    // to a builder needs a place in the list to be written where it reads best.
    const qsizetype i = order.indexOf(key);
    return i < 0 ? static_cast<int>(order.size()) : static_cast<int>(i);
}

// Writes one value by recursion, four spaces to a level. The value starts where out ends, so the
// caller writes the indent before it and the comma after it; closing sets the end bracket level
// with the line the value began on.
void writeJson(const QJsonValue &value, int depth, QByteArray &out)
{
    const QByteArray indent(4 * (depth + 1), ' '), closing(4 * depth, ' ');
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        QStringList keys = o.keys();
        // keys() comes sorted by name, and a stable sort keeps that order among keys of equal
        // rank, so the same tree gives the same text each time.
        std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
            return keyRank(a) < keyRank(b);
        });
        out += "{\n";
        for (qsizetype i = 0; i < keys.size(); ++i) {
            out += indent;
            // The key takes the scalar branch, which quotes and escapes it.
            writeJson(keys[i], depth + 1, out);
            out += ": ";
            writeJson(o.value(keys[i]), depth + 1, out);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += closing + '}';
    } else if (value.isArray()) {
        const QJsonArray a = value.toArray();
        out += "[\n";
        for (qsizetype i = 0; i < a.size(); ++i) {
            out += indent;
            writeJson(a.at(i), depth + 1, out);
            out += i + 1 < a.size() ? ",\n" : "\n";
        }
        out += closing + ']';
    } else {
        // A scalar as QJsonDocument escapes it, without the array around it.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // Takes off the first and last byte, the array's brackets: [12] becomes 12.
        out += wrapped.mid(1, wrapped.size() - 2);
    }
}

} // namespace

// A formatted text counts for label projects only; with any other project type the list is chosen
// even when one is defined.
DefaultLayout defaultLayoutFor(int projectType, const QList<DefinedName> &variables)
{
    if (projectType != LabelProject)
        return DefaultLayout::List;
    for (const DefinedName &n : variables)
        if (n.type == TypeRtf)
            return DefaultLayout::Letter;
    return DefaultLayout::Labels;
}

// Fields and title reach the list alone; labels and letters are made from the variables.
QByteArray defaultTemplate(int projectType, const QList<DefinedName> &variables,
                           const QList<DefinedName> &fields, const QString &title)
{
    QJsonObject root;
    switch (defaultLayoutFor(projectType, variables)) {
    case DefaultLayout::List:
        root = listTemplate(variables, fields, title);
        break;
    case DefaultLayout::Labels:
        root = labelTemplate(variables);
        break;
    case DefaultLayout::Letter:
        root = letterTemplate(variables);
        break;
    }
    QByteArray out;
    writeJson(root, 0, out);
    return out + '\n';
}

} // namespace report
