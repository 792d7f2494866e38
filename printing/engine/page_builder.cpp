/*
 * Builds a paged document from a template and two value lookups, one for variables and one for
 * fields. For lists, print() lays the page objects, each printFields() call adds a row to the
 * current table, and printFieldsEnd() adds its footer and moves on to the next table. For labels,
 * each print() call fills the next place on the sheet. LL_WRN_REPEAT_DATA means that the caller
 * must make the same call again with the same data, because something is still unprinted. Page
 * items collect in one open page, which closePage() completes with the footer and appends to the
 * document; finish() hands that document over.
 */
#include "printing/engine/page_builder.h"

#include "printing/engine/result_codes.h"

#include <QImage>
#include <QImageReader>

namespace report {

namespace {

constexpr double kCellPaddingX = 1.0 * UnitsPerMm;
constexpr double kCellPaddingY = 0.4 * UnitsPerMm;
constexpr double kBorderWidth = 0.2 * UnitsPerMm;
constexpr double kSlack = 0.5; // units; rounding of measured heights

// Template measures are in millimetres, while page items and the cursor positions are in units, so
// each template measure passes through here once.
double mm(double v)
{
    return v * UnitsPerMm;
}

} // namespace

PageBuilder::PageBuilder(Template t, Lookup variable, Lookup field)
    : tpl(std::move(t))
    , variableLookup(std::move(variable))
    , fieldLookup(std::move(field))
{
    // One state for each template object, tables or not, so that an index into tpl.objects also
    // serves for tables.
    tables.resize(tpl.objects.size());
    for (const SumVariable &s : tpl.sums) {
        // Sums exist at zero from the start, under lower-case keys, so a lookup before the first
        // row finds 0 and not an unknown name.
        sums.insert(s.name.toLower(), db::Decimal(0, 0));
        sumNames.insert(s.name.toLower(), s.name);
    }
}

// The lookup captures this builder, so a context must not outlive it. The page number is fixed
// when the context is made, so a context for a new page has to be made after openPage(). It is at
// least 1, even while no page has been opened.
EvaluationContext PageBuilder::context(Scope scope, QSet<QString> *unknown)
{
    EvaluationContext ctx;
    ctx.lookup = [this, scope](const QString &name) { return lookup(name, scope, 0); };
    ctx.page = std::max(1, pageNumber);
    ctx.unknownNames = unknown;
    return ctx;
}

// Names that start with "@" are tried as sums first, then as user variables, so a sum hides a user
// variable of the same name. If neither matches, the name still goes to the two lookups. The scope
// only decides which lookup is asked first; the other one is the fallback.
std::optional<Value> PageBuilder::lookup(const QString &name, Scope scope, int depth)
{
    if (name.startsWith(QLatin1Char('@'))) {
        const QString key = name.toLower();
        const auto sum = sums.constFind(key);
        if (sum != sums.constEnd())
            return Value::number(*sum);
        for (const UserVariable &u : tpl.userVariables) {
            if (u.name.compare(name, Qt::CaseInsensitive) == 0) {
                // The chain ends with an empty value, not nullopt, so the name still counts as
                // known. Depth starts at 0 and grows by one with each nested user variable, so the
                // lookup at depth 17 is the first to be cut off.
                if (depth > 16) // a user variable that refers to itself
                    return Value();
                // This context has no set for unknown names, so a name that is missing inside a
                // user variable is not recorded through it.
                EvaluationContext ctx;
                ctx.lookup = [this, scope, depth](const QString &n) {
                    return lookup(n, scope, depth + 1);
                };
                ctx.page = std::max(1, pageNumber);
                return u.value.evaluate(ctx);
            }
        }
    }
    const Lookup &first = scope == Scope::Fields ? fieldLookup : variableLookup;
    const Lookup &second = scope == Scope::Fields ? variableLookup : fieldLookup;
    if (first)
        if (auto v = first(name))
            return v;
    if (second)
        if (auto v = second(name))
            return v;
    return std::nullopt;
}

// The set holds lower-case names. An object without a name cannot be switched off.
bool PageBuilder::isEnabled(const ObjectDef &o) const
{
    return o.name.isEmpty() || !disabled.contains(o.name.toLower());
}

// The area between header and footer, in units. A page 297 high with margins of 10, a header of 20
// and a footer of 15 leaves 297 - 10 - 10 - 20 - 15 = 242 mm, starting 30 mm from the top.
QRectF PageBuilder::bodyRect() const
{
    const double top = mm(tpl.marginTop + tpl.header.height);
    const double height = mm(tpl.pageHeight - tpl.marginTop - tpl.marginBottom - tpl.header.height -
                             tpl.footer.height);
    return QRectF(mm(tpl.marginLeft), top, mm(tpl.pageWidth - tpl.marginLeft - tpl.marginRight),
                  height);
}

// Places are counted from 0 along each row: with 3 columns, place 4 is row 1, column 1. The column
// count must not be zero.
QRectF PageBuilder::labelRect(int s) const
{
    const QRectF body = bodyRect();
    const int row = s / tpl.labels.columns, column = s % tpl.labels.columns;
    return QRectF(body.left() + mm(tpl.labels.left + column * tpl.labels.columnPitch),
                  body.top() + mm(tpl.labels.top + row * tpl.labels.rowPitch), mm(tpl.labels.width),
                  mm(tpl.labels.height));
}

// Starts a page but draws nothing on it; callers follow with renderPageObjects(). The page number
// goes up first, so that the header already sees the new one.
void PageBuilder::openPage()
{
    page = Page();
    page.size = QSizeF(mm(tpl.pageWidth), mm(tpl.pageHeight));
    pageOpen = true;
    pageOverflowed = false;
    ++pageNumber;
    pageRows = 0;
    pageCursor = 0;
    // Only the place on the page is forgotten. Whether a table had rows or has ended carries over
    // to the next page.
    for (TableState &t : tables)
        t.onPage = false;
    // Page sums are cleared here and not in closePage(), so the footer of the page before could
    // still print its totals.
    for (const SumVariable &s : tpl.sums)
        if (s.perPage)
            sums[s.name.toLower()] = db::Decimal(0, 0);
    // Only the first sheet of the job starts at the offset, which allows for a sheet with some
    // labels already used.
    slot = firstPageOfJob ? firstOffset : 0;
    firstPageOfJob = false;
    // A copy of the flowing texts as they stood before this page, so that printList() can lay the
    // same page again from the same point.
    flowsAtPageStart = flows;
}

// The footer is rendered last, when the sums hold all rows of the page. Does nothing when no page
// is open, so callers need not check.
void PageBuilder::closePage()
{
    if (!pageOpen)
        return;
    const QRectF footer(
        mm(tpl.marginLeft), mm(tpl.pageHeight - tpl.marginBottom - tpl.footer.height),
        mm(tpl.pageWidth - tpl.marginLeft - tpl.marginRight), mm(tpl.footer.height));
    renderObjects(tpl.footer.objects, footer, nullptr, false);
    doc.pages.push_back(std::move(page));
    page = Page();
    pageOpen = false;
}

// On a list the body objects belong to the page and are laid here. On labels they are left to
// printLabel(), which lays them once for each place.
void PageBuilder::renderPageObjects(QSet<QString> *unknown)
{
    const QRectF header(mm(tpl.marginLeft), mm(tpl.marginTop),
                        mm(tpl.pageWidth - tpl.marginLeft - tpl.marginRight),
                        mm(tpl.header.height));
    renderObjects(tpl.header.objects, header, unknown, false);
    if (tpl.projectType == ListProject)
        pageOverflowed = renderObjects(tpl.objects, bodyRect(), unknown, true);
}

bool PageBuilder::renderObjects(const QList<ObjectDef> &objects, const QRectF &area,
                                QSet<QString> *unknown, bool allowFlow)
{
    bool overflow = false;
    // Tables are skipped, since they grow row by row through printFields(). The call stands before
    // the "||" so that each object is rendered even after one has overflowed.
    for (const ObjectDef &o : objects)
        if (o.type != ObjectDef::Type::Table)
            overflow = renderObject(o, area, unknown, allowFlow) || overflow;
    return overflow;
}

// Returns true only when a flowing text has lines left for another page. Its state then keeps the
// laid out block and the next line to print.
bool PageBuilder::renderObject(const ObjectDef &o, const QRectF &area, QSet<QString> *unknown,
                               bool allowFlow)
{
    if (!isEnabled(o))
        return false;
    const EvaluationContext ctx = context(Scope::Variables, unknown);
    // The state is keyed by the address of the object in the template, so the template's object
    // lists must not change while a text is flowing.
    FlowState *flow = allowFlow && o.flow ? &flows[&o] : nullptr;
    const bool continuing = flow && flow->pending;
    // The condition counts only where a text begins. Once begun, the text is continued even if the
    // condition has become false, or its tail would be lost. An empty condition counts as true.
    if (!continuing && !o.visible.isTrue(ctx))
        return false;
    QRectF rect(area.left() + mm(o.x), area.top() + mm(o.y), mm(o.width), mm(o.height));
    switch (o.type) {
    case ObjectDef::Type::Line: {
        PageItem item;
        item.kind = PageItem::Kind::Line;
        item.position = rect.topLeft();
        // Width and height are the offsets of the end point, so a height of 0 gives a horizontal
        // line.
        item.end = QPointF(rect.left() + mm(o.width), rect.top() + mm(o.height));
        item.penWidth = mm(o.lineWidth);
        page.items.push_back(item);
        return false;
    }
    case ObjectDef::Type::Rect: {
        PageItem item;
        item.kind = PageItem::Kind::Rect;
        item.rect = rect;
        item.penWidth = mm(o.lineWidth);
        page.items.push_back(item);
        return false;
    }
    case ObjectDef::Type::Picture: {
        const Value v = o.value.evaluate(ctx);
        const QString file = v.kind() == Value::Kind::Picture ? v.raw() : v.toText();
        if (file.isEmpty())
            return false;
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) // a missing picture leaves its place empty
            return false;
        // The picture is fitted into the place without distortion and kept at the top left: 400 x
        // 200 in a place of 100 x 100 becomes 100 x 50.
        QSizeF size = image.size();
        size.scale(rect.size(), Qt::KeepAspectRatio);
        PageItem item;
        item.kind = PageItem::Kind::Image;
        item.rect = QRectF(rect.topLeft(), size);
        item.image = image;
        page.items.push_back(item);
        return false;
    }
    case ObjectDef::Type::Text:
    case ObjectDef::Type::Rtf:
        break;
    case ObjectDef::Type::Table:
        return false;
    }

    TextBlock block;
    int first = 0;
    // The rest comes from the stored block, not from a new evaluation, so values that changed in
    // between cannot shift the lines. Without a height for following pages, the place runs to the
    // bottom of the area.
    if (continuing) {
        block = flow->block;
        first = flow->next;
        const double nextY = mm(o.nextY.value_or(0));
        rect.moveTop(area.top() + nextY);
        rect.setHeight(o.nextHeight ? mm(*o.nextHeight) : std::max(0.0, area.height() - nextY));
    } else {
        const Value v = o.value.evaluate(ctx);
        const RichText text =
            o.type == ObjectDef::Type::Rtf
                ? RichText::read(v.kind() == Value::Kind::Rtf ? v.raw() : v.toText())
                : RichText::fromPlainText(v.toText());
        block = layoutText(text, o.font, rect.width(), o.align, o.wrap);
    }
    // Takes as many whole lines as fit. With lines of 4 units in a place of 10, two take 8 and
    // fit, while three take 12, above 10.5, so two are placed.
    int last = first;
    while (last < block.lines.size() && block.height(first, last + 1) <= rect.height() + kSlack)
        ++last;
    // This also makes sure that a flowing text advances by at least one line a page; otherwise the
    // caller would be asked to repeat without end.
    if (last == first && first < block.lines.size())
        last = first + 1; // a line taller than its place is shown cut rather than never
    placeLines(block, first, last, rect.topLeft(), rect, page);
    if (o.frame) {
        PageItem frame;
        frame.kind = PageItem::Kind::Rect;
        frame.rect = rect;
        frame.penWidth = mm(o.lineWidth);
        page.items.push_back(frame);
    }
    // A text that does not flow ends here, and lines beyond its place are dropped.
    if (flow) {
        flow->pending = last < block.lines.size();
        flow->block = flow->pending ? block : TextBlock();
        flow->next = last;
        return flow->pending;
    }
    return false;
}

bool PageBuilder::anyFlowPending() const
{
    for (const FlowState &f : flows)
        if (f.pending)
            return true;
    return false;
}

// Adds the current values to the sums. Call it once for each record that was really printed. A
// value that is not a number, or an addition that gives no result, leaves the sum as it was.
void PageBuilder::addSums(Scope scope, QSet<QString> *unknown)
{
    const EvaluationContext ctx = context(scope, unknown);
    for (const SumVariable &s : tpl.sums) {
        if (s.value.isEmpty())
            continue;
        const auto n = s.value.evaluate(ctx).toNumber();
        if (!n)
            continue;
        const QString key = s.name.toLower();
        if (const auto total = addNumbers(sums.value(key), *n))
            sums[key] = *total;
    }
}

int PageBuilder::print()
{
    return tpl.projectType == LabelProject ? printLabel() : printList();
}

// Lays the page objects for new data. A fresh page is taken only when the open one has table
// content or an unfinished text; otherwise the open page is laid again in place.
int PageBuilder::printList()
{
    QSet<QString> unknown;
    if (!pageOpen) {
        openPage();
    } else if (pageRows > 0 || pageOverflowed) {
        // A new page for new data: tables that were ended start afresh on it.
        if (!pageOverflowed)
            for (TableState &t : tables)
                t = TableState();
        closePage();
        openPage();
    } else {
        // Nothing but the page objects is on the page yet: print them again with the new values.
        page.items.clear();
        // Without going back to the copy, a text that had already moved on would lose the lines
        // just cleared from the page.
        flows = flowsAtPageStart;
    }
    renderPageObjects(&unknown);
    // Unfinished text takes precedence over unknown names, since the caller has to call again in
    // any case.
    if (pageOverflowed)
        return LL_WRN_REPEAT_DATA;
    return unknown.isEmpty() ? Ok : LL_ERR_UNKNOWNVARIABLE;
}

int PageBuilder::printLabel()
{
    QSet<QString> unknown;
    // Read before anything is rendered, because rendering changes the pending state and the sums
    // below need to know whether this label had begun earlier.
    const bool continuing = anyFlowPending();
    if (!pageOpen) {
        openPage();
        renderPageObjects(&unknown);
    } else if (slot >= itemsPerPage()) {
        // A full sheet stays open until another label arrives. Nothing of that label has been
        // printed or summed yet, so repeating it counts it once.
        closePage();
        if (!continuing)
            return LL_WRN_REPEAT_DATA; // the sheet is full; the same label goes on the next one
        openPage();
        renderPageObjects(&unknown);
    }
    const bool overflow = renderObjects(tpl.objects, labelRect(slot), &unknown, true);
    ++slot;
    // A label spread over several places is added to the sums with its first piece only.
    if (!continuing)
        addSums(Scope::Variables, &unknown);
    if (overflow) {
        if (slot >= itemsPerPage())
            closePage(); // the rest of the label goes on the next sheet
        return LL_WRN_REPEAT_DATA;
    }
    return unknown.isEmpty() ? Ok : LL_ERR_UNKNOWNVARIABLE;
}

// The first table in template order that is enabled and not ended. Tables are thus filled one
// after another, and ending one makes the next current. Gives -1 when none is left.
int PageBuilder::currentTable() const
{
    for (int i = 0; i < tpl.objects.size(); ++i) {
        const ObjectDef &o = tpl.objects[i];
        if (o.type == ObjectDef::Type::Table && isEnabled(o) && !tables[i].ended)
            return i;
    }
    return -1;
}

QStringList PageBuilder::boundTables() const
{
    QStringList out;
    for (const ObjectDef &o : tpl.objects)
        if (o.type == ObjectDef::Type::Table && isEnabled(o) && !o.dataTable.isEmpty())
            out.push_back(o.dataTable);
    return out;
}

QString PageBuilder::currentDataTable() const
{
    const int index = currentTable();
    return index < 0 ? QString() : tpl.objects[index].dataTable;
}

// A table starts at its own position or below the content of the tables before it, whichever is
// lower on the page, so that a long table pushes the next one down.
double PageBuilder::tableTop(const ObjectDef &table) const
{
    const double y = pageNumber > 1 && table.nextY ? *table.nextY : table.y;
    return std::max(bodyRect().top() + mm(y), pageCursor);
}

// A height of 0 or less lets the table run to the end of the body. A set height counts from the
// given top but never reaches past the body.
double PageBuilder::tableBottom(const ObjectDef &table, double top) const
{
    const double bodyBottom = bodyRect().bottom();
    return table.height > 0 ? std::min(bodyBottom, top + mm(table.height)) : bodyBottom;
}

// Evaluates and measures lines without drawing them, so that callers can test the fit first. The
// result points into the template's lines, which must stay in place until it is drawn.
QList<PageBuilder::LaidLine> PageBuilder::layLines(const QList<TableLine> &lines,
                                                   QSet<QString> *unknown)
{
    QList<LaidLine> out;
    const EvaluationContext ctx = context(Scope::Fields, unknown);
    for (const TableLine &line : lines) {
        // The whole line is left out, never a single cell, so the cells of a laid line match those
        // of its definition index by index.
        if (!line.visible.isTrue(ctx))
            continue;
        LaidLine laid;
        laid.def = &line;
        double height = mm(line.height);
        for (const TableCell &cell : line.cells) {
            const QString text = cell.value.evaluate(ctx).toText();
            TextBlock block =
                layoutPlainText(text, cell.font, std::max(1.0, mm(cell.width) - 2 * kCellPaddingX),
                                cell.align, true);
            // The tallest cell sets the height and the template height is a minimum: text 7 mm
            // high in a line of 5 mm gives 7 + 2 * 0.4 = 7.8 mm.
            height = std::max(height, block.height() + 2 * kCellPaddingY);
            laid.cells.push_back(std::move(block));
        }
        laid.height = height;
        out.push_back(std::move(laid));
    }
    return out;
}

double PageBuilder::heightOf(const QList<LaidLine> &lines)
{
    double h = 0;
    for (const LaidLine &l : lines)
        h += l.height;
    return h;
}

// Draws the lines from top downwards and returns the y below the last one, where the next row
// goes. Does not check the fit; that is for the caller.
double PageBuilder::drawLines(const ObjectDef &table, const QList<LaidLine> &lines, double top,
                              double bottom)
{
    const double left = bodyRect().left() + mm(table.x);
    double y = top;
    for (const LaidLine &line : lines) {
        // Backgrounds and rules span the table, also under lines of fewer cells.
        double width = mm(table.width);
        if (width <= 0)
            for (const TableCell &c : line.def->cells)
                width += mm(c.width);
        // A line that passes the bottom is cut there, and one that starts below it gets height 0,
        // so y never moves past the bottom.
        const double height = std::min(line.height, std::max(0.0, bottom - y));
        // The background is added before the text and the rules, so that it lies beneath them when
        // items are painted in list order.
        if (line.def->background.isValid()) {
            PageItem fill;
            fill.kind = PageItem::Kind::Rect;
            fill.rect = QRectF(left, y, width, height);
            fill.fill = line.def->background;
            page.items.push_back(fill);
        }
        double x = left;
        for (qsizetype i = 0; i < line.cells.size(); ++i) {
            const double cellWidth = mm(line.def->cells[i].width);
            const TextBlock &block = line.cells[i];
            const QRectF clip(x, y, cellWidth, height);
            placeLines(block, 0, static_cast<int>(block.lines.size()),
                       QPointF(x + kCellPaddingX, y + kCellPaddingY), clip, page);
            x += cellWidth;
        }
        for (const bool atTop : {true, false}) {
            if (atTop ? !line.def->borderTop : !line.def->borderBottom)
                continue;
            PageItem rule;
            rule.kind = PageItem::Kind::Line;
            rule.position = QPointF(left, atTop ? y : y + height);
            rule.end = QPointF(left + width, atTop ? y : y + height);
            rule.penWidth = kBorderWidth;
            page.items.push_back(rule);
        }
        y += height;
    }
    return y;
}

// Prints one row of the current table, with the table header before it if this is the table's
// first row on the page. When the row does not fit, the page is closed and the repeated call opens
// the next one.
int PageBuilder::printFields()
{
    if (tpl.projectType == LabelProject)
        return LL_ERR_NO_TABLEOBJECT;
    const int index = currentTable();
    if (index < 0) {
        for (const ObjectDef &o : tpl.objects)
            if (o.type == ObjectDef::Type::Table)
                return Ok; // every table is switched off or ended
        return LL_ERR_NO_TABLEOBJECT;
    }
    QSet<QString> unknown;
    if (!pageOpen) {
        openPage();
        // Unknown names in the page objects are not collected, so the return code speaks only of
        // the table.
        renderPageObjects(nullptr);
    }
    const ObjectDef &table = tpl.objects[index];
    TableState &state = tables[index];
    const QList<LaidLine> header =
        state.onPage ? QList<LaidLine>() : layLines(table.header, &unknown);
    const QList<LaidLine> data = layLines(table.data, &unknown);
    const double top = state.onPage ? state.y : tableTop(table);
    // The bottom is measured from where the table began on this page. Measured from the current
    // row, a table of fixed height would slide down with each row and never fill.
    const double bottom = tableBottom(table, state.onPage ? state.top : top);
    // With top at 200, a row of 8 and a bottom of 207, 208 is above 207.5 and the row moves on. On
    // a page without rows it is printed anyway and cut, since a new page would offer no more room
    // and the repeat would not end.
    if (top + heightOf(header) + heightOf(data) > bottom + kSlack && pageRows > 0) {
        closePage();
        return LL_WRN_REPEAT_DATA;
    }
    double y = top;
    if (!state.onPage) {
        y = drawLines(table, header, y, bottom);
        state.onPage = true;
        state.top = top;
    }
    y = drawLines(table, data, y, bottom);
    state.y = y;
    state.hadRows = true;
    ++pageRows;
    pageCursor = std::max(pageCursor, y);
    // Comes after the page break test, so a row sent to the next page is summed once and is
    // missing from the totals in the footer of the page it left.
    addSums(Scope::Fields, &unknown);
    // The row is already on the page at this point. The code only reports that a name was unknown,
    // and the row should not be sent again.
    return unknown.isEmpty() ? Ok : LL_ERR_UNKNOWNFIELD;
}

// Prints the footer of the current table and marks it as ended. When no table is left, it returns
// Ok without doing anything.
int PageBuilder::printFieldsEnd()
{
    if (tpl.projectType == LabelProject)
        return LL_ERR_NO_TABLEOBJECT;
    const int index = currentTable();
    if (index < 0)
        return Ok;
    if (!pageOpen) {
        openPage();
        renderPageObjects(nullptr);
    }
    const ObjectDef &table = tpl.objects[index];
    TableState &state = tables[index];
    QSet<QString> unknown;
    // A table without rows still shows its header above the footer.
    const QList<LaidLine> header =
        !state.onPage && !state.hadRows ? layLines(table.header, &unknown) : QList<LaidLine>();
    const QList<LaidLine> footer = layLines(table.footer, &unknown);
    const double top = state.onPage ? state.y : tableTop(table);
    const double bottom = tableBottom(table, state.onPage ? state.top : top);
    const double needed = heightOf(header) + heightOf(footer);
    // Unlike in printFields(), the next page is opened at once. The table is not ended yet, so the
    // repeated call finds it again, and with no rows on the new page it cannot break a second
    // time.
    if (needed > 0 && top + needed > bottom + kSlack && pageRows > 0) {
        closePage();
        openPage();
        renderPageObjects(nullptr);
        return LL_WRN_REPEAT_DATA;
    }
    double y = drawLines(table, header, top, bottom);
    y = drawLines(table, footer, y, bottom);
    // The footer counts as page content, so the next print() starts a new page. With nothing to
    // draw, the cursor and the row count stay as they were.
    if (needed > 0) {
        ++pageRows;
        pageCursor = std::max(pageCursor, y);
    }
    state.y = y;
    state.ended = true;
    return unknown.isEmpty() ? Ok : LL_ERR_UNKNOWNFIELD;
}

void PageBuilder::resetProjectState()
{
    // Must come first: the footer of the last page still needs its page number and sums. Finished
    // pages stay in the document.
    closePage();
    pageNumber = 0;
    for (auto it = sums.begin(); it != sums.end(); ++it)
        *it = db::Decimal(0, 0);
    resetObjectStates();
    slot = 0;
}

void PageBuilder::resetObjectStates()
{
    for (TableState &t : tables)
        t = TableState();
    // Both go together, or laying a page again could bring back a text from before the reset.
    flows.clear();
    flowsAtPageStart.clear();
}

// Accepts the name with or without a leading colon. The change takes effect with the next objects
// rendered; what is already on the page stays.
int PageBuilder::enableObject(const QString &name, bool enabled)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    if (!tpl.findObject(n))
        return LL_ERR_UNKNOWNOBJECT;
    if (enabled)
        disabled.remove(n.toLower());
    else
        disabled.insert(n.toLower());
    return Ok;
}

void PageBuilder::setFirstLabelOffset(int offset)
{
    // With 24 places, an offset of 30 becomes 23. The inner max keeps the upper limit from falling
    // below the lower one, which std::clamp does not allow.
    firstOffset = std::clamp(offset, 0, std::max(0, itemsPerPage() - 1));
    // The first sheet may already be open with no label on it, and openPage() has then set the
    // place, so it is moved here.
    if (pageOpen && doc.pages.isEmpty() && slot == 0)
        slot = firstOffset;
}

// Names are accepted with or without "@": "Total" and "@total" both set the key "@total". A name
// that the template does not define becomes a new sum, which expressions can then read.
void PageBuilder::setSum(const QString &name, const db::Decimal &value)
{
    const QString key =
        (name.startsWith(QLatin1Char('@')) ? name : QLatin1Char('@') + name).toLower();
    sums[key] = value;
    if (!sumNames.contains(key))
        sumNames.insert(key, name);
}

// Looks in the same order as lookup(), sums before user variables, so the caller gets the value
// that the page shows. Gives nullopt when the name is neither.
std::optional<QString> PageBuilder::userVariable(const QString &name)
{
    const QString spelled = name.startsWith(QLatin1Char('@')) ? name : QLatin1Char('@') + name;
    const auto sum = sums.constFind(spelled.toLower());
    if (sum != sums.constEnd())
        return Value::number(*sum).toText();
    for (const UserVariable &u : tpl.userVariables)
        if (u.name.compare(spelled, Qt::CaseInsensitive) == 0)
            return u.value.evaluate(context(Scope::Variables, nullptr)).toText();
    return std::nullopt;
}

// Closes the open page, so its footer is included, and leaves an empty document behind.
Document PageBuilder::finish()
{
    closePage();
    Document out = std::move(doc);
    doc = Document();
    return out;
}

// Runs the normal printing calls with sample values and keeps the first page only. The loops stop
// as soon as a page has been closed, since anything later would not be shown.
Document PageBuilder::sample(const Template &tpl, const Lookup &variable, const Lookup &field)
{
    PageBuilder b(tpl, variable, field);
    if (tpl.projectType == LabelProject) {
        // One sheet: every label of it, or as much of one label as fills the page.
        for (int i = 0; i < b.itemsPerPage() && b.doc.pages.isEmpty(); ++i)
            if (b.print() == LL_WRN_REPEAT_DATA)
                break;
    } else {
        // The header, up to three rows and the footer of the first table are enough for a sample.
        // The footer is skipped when the rows have already filled the page.
        b.print();
        for (int i = 0; i < 3 && b.doc.pages.isEmpty(); ++i) {
            if (b.printFields() == LL_WRN_REPEAT_DATA)
                break;
        }
        if (b.doc.pages.isEmpty())
            b.printFieldsEnd();
    }
    Document d = b.finish();
    // Ending the table or closing the open page may have added a second page.
    while (d.pages.size() > 1)
        d.pages.removeLast();
    return d;
}

} // namespace report
