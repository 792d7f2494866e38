/*
 * Searches the widgets of a laid-out window for texts a user would see wrong, and changes nothing.
 * RawColumnCaptions() tests the grids' date formats itself and hands the header of each visible
 * table and tree to checkHeader(), which compares the captions with patterns of database names.
 * CutOffLabels() measures header and label texts in their own fonts against the room they have.
 * Both return one line per finding, led by the path from nameOf(), so an empty list means nothing
 * was found.
 */
#include "tests/support/window_checks.h"

#include "shell/grid/grid_view.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

namespace tests {

namespace {

// Joins the object names from the window down to the widget and leaves out unnamed ones: a label
// "navn" in an unnamed box of "Dialog" gives "Dialog.navn". It stops at the first window, so a
// dialog's parent does not show up in the path.
QString nameOf(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty())
            path.prepend(p->objectName());
        if (p->isWindow())
            break;
    }
    return path.join(u'.');
}

bool looksLikeAColumnName(const QString &caption)
{
    // Needs an underscore and allows no lower case: "SKOLE_ID" matches, "CPR" and "Navn" do not.
    static const QRegularExpression raw(QStringLiteral("^[A-Z0-9_]*_[A-Z0-9_]*$"));
    // A name joined of words with capitals ("ControllerNavn", "UdskriftId").
    static const QRegularExpression joined(QStringLiteral("^[A-Za-z0-9]*[a-z][A-Z][A-Za-z0-9]*$"));
    // "ID" has no underscore and so needs a test of its own. The joined pattern wants a small
    // letter directly followed by a capital and no blanks: "SkoleId" matches, "Skole Id" does not.
    return caption == u"ID" || raw.match(caption).hasMatch() || joined.match(caption).hasMatch();
}

void checkHeader(const QAbstractItemView *view, const QHeaderView *header, QStringList &found)
{
    const QAbstractItemModel *model = view->model();
    if (!model || !header || header->isHidden())
        return;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A section of width 0 is as invisible as a hidden one.
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        // Trimmed, so a caption of blanks counts as missing.
        const QString caption = model->headerData(c, Qt::Horizontal).toString().trimmed();
        // A grid column without a caption of its own shows its field's name.
        const auto *grid = qobject_cast<const grid::GridView *>(view);
        static const QRegularExpression upper(QStringLiteral("^[A-Z0-9_]{2,}$"));
        // Catches what looksLikeAColumnName() lets through: "NAVN" has no underscore, but is
        // reported when the column's field is also called "NAVN". A caption equal to its field but
        // not all in capitals passes this test.
        const bool fieldName =
            grid && caption == grid->gridModel()->fieldOf(c) && upper.match(caption).hasMatch();
        // A section of 40 pixels passes without a caption, one of 41 is reported.
        if (caption.isEmpty()) {
            // A narrow column of ticks or icons may go without a caption.
            if (header->sectionSize(c) > 40)
                found << QStringLiteral("%1: column %2 without a caption (%3 pixels)")
                             .arg(nameOf(view))
                             .arg(c)
                             .arg(header->sectionSize(c));
        } else if (fieldName || looksLikeAColumnName(caption)) {
            found << QStringLiteral("%1: %2").arg(nameOf(view), caption);
        }
    }
}

} // namespace

QStringList RawColumnCaptions(QWidget &window)
{
    QStringList found;
    // A date format with minutes and no hours was meant to show the month.
    for (const grid::GridView *grid : window.findChildren<grid::GridView *>())
        for (const grid::Column &column : grid->columns())
            if (column.displayFormat.contains(QLatin1String("mm")) &&
                !column.displayFormat.contains(u'h') && !column.displayFormat.contains(u'H'))
                found << QStringLiteral("%1: %2 shown as %3")
                             .arg(nameOf(grid), column.field, column.displayFormat);
    // isVisibleTo() leaves out views on tab pages that are not in front, while the date formats
    // above are tested for hidden grids too.
    for (const QTableView *view : window.findChildren<QTableView *>())
        if (view->isVisibleTo(&window))
            checkHeader(view, view->horizontalHeader(), found);
    for (const QTreeView *view : window.findChildren<QTreeView *>())
        if (view->isVisibleTo(&window))
            checkHeader(view, view->header(), found);
    return found;
}

QStringList CutOffLabels(QWidget &window)
{
    QStringList found;
    for (const QHeaderView *header : window.findChildren<QHeaderView *>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(&window) ||
            !header->model())
            continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString caption = header->model()->headerData(c, Qt::Horizontal).toString();
            // The text needs the style's margin on both sides: 90 pixels of text with a margin of
            // 4 want 98, so a section of 97 is reported and one of 98 is not.
            const int wanted = header->fontMetrics().horizontalAdvance(caption) +
                               2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            if (!caption.trimmed().isEmpty() && wanted > header->sectionSize(c))
                found << QStringLiteral("%1: header \"%2\" (%3 of %4 pixels)")
                             .arg(nameOf(header), caption)
                             .arg(wanted)
                             .arg(header->sectionSize(c));
        }
    }
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // A wrapped label continues on the next line, so the width of its whole text says nothing.
        if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().isEmpty() ||
            !label->pixmap().isNull())
            continue;
        // Rich text is skipped because its tags would be measured as if they were shown. For
        // AutoText, Qt::mightBeRichText() decides.
        const Qt::TextFormat format = label->textFormat();
        if (format == Qt::RichText ||
            (format == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        // Leaves out the mark of a mnemonic, which takes no room: "&Navn" is measured as "Navn".
        const QString text = QString(label->text()).remove(u'&');
        // Line breaks in the text are kept when it is drawn, so the widest line counts.
        int wanted = 0;
        for (const QString &line : text.split(u'\n'))
            wanted = qMax(wanted, label->fontMetrics().horizontalAdvance(line));
        // contentsRect() already leaves out the frame. The margin counts on both sides, the indent
        // on one, and a negative indent, which is the default, counts as 0. A contents width of
        // 100 with margin 2 leaves 96; with the pixel of tolerance below, text of 97 passes and 98
        // is reported.
        const int room =
            label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        if (wanted > room + 1)
            found << QStringLiteral("%1: \"%2\" (%3 of %4 pixels)")
                         .arg(nameOf(label), text.left(40))
                         .arg(wanted)
                         .arg(room);
    }
    return found;
}

} // namespace tests
