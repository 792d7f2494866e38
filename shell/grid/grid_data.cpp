/*
 * Reads values out of a grid for three uses: access log records, export files and the clipboard.
 * Row values are collected as delimited text, either for the rows shown or for the selected ones,
 * and always in terms of source rows. The logging functions take ownership of the record, fill it
 * from that text and the visible captions, and hand it on to the repository. The exports share
 * ExportGridToFile, which settles the name and format before one of the grid writers runs.
 */
#include "shell/grid/grid_data.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/value.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "shell/grid/grid_export.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "shell/save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {

QString joinRows(const grid::GridView &view, const QList<int> &rows, const QString &fieldName,
                 QChar separator)
{
    QString text;
    // Each row takes one place in the text, repeated values included: 7, 7, 9 with a comma gives
    // "7,7,9". No rows give an empty text.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += separator;
        text += db::Value(view.value(rows[i], fieldName)).asString();
    }
    return text;
}

} // namespace

QString GetVisibleColumnCaptions(const grid::GridView &View)
{
    QStringList captions;
    for (const int column : View.visibleColumnsInOrder())
        captions << grid::bandedCaption(View, column);
    return captions.join(u',');
}

QString GetAllRowValues(const grid::GridView &View, const QString &FieldName, QChar Separator)
{
    return joinRows(View, View.sourceRowsInViewOrder(), FieldName, Separator);
}

QString GetSelectedRowValues(const grid::GridView &View, const QString &FieldName, QChar Separator)
{
    return joinRows(View, View.selectedSourceRows(), FieldName, Separator);
}

void LogGridParagraf19(const grid::GridView &View, const QString &CprFieldName,
                       TLogRepository &Repository, std::unique_ptr<TZopParagraf19LogFormat> Record)
{
    // With no record or no rows shown nothing is sent, and the record is destroyed when the
    // function returns.
    if (!Record || View.sourceRowsInViewOrder().isEmpty())
        return;
    Record->AddPersonsDelimited(GetAllRowValues(View, CprFieldName, u','), u',');
    Record->SetAccessKind(0);
    Record->AddField(QStringLiteral("visiblevalues"), GetVisibleColumnCaptions(View));
    Repository.SendParagraf19Log(std::move(Record));
}

void LogGridParagraf19WithInstitutions(const grid::GridView &View, const QString &CprFieldName,
                                       const QString &InstitutionFieldName,
                                       TLogRepository &Repository,
                                       std::unique_ptr<TZopParagraf19LogFormat> Record)
{
    if (!Record || View.sourceRowsInViewOrder().isEmpty())
        return;
    Record->AddPersonsDelimited(GetAllRowValues(View, CprFieldName, u','), u',');
    // Both texts are built from the same rows in the same order without skipping any, so the n-th
    // institution stands for the same row as the n-th person.
    AddInstitutionCodesDelimited(*Record, GetAllRowValues(View, InstitutionFieldName, u','), u',');
    Record->SetAccessKind(0);
    Record->AddField(QStringLiteral("visiblevalues"), GetVisibleColumnCaptions(View));
    Repository.SendParagraf19Log(std::move(Record));
}

void LogGridExport(bool SelectedOnly, const grid::GridView &View, const QString &KeyFieldName,
                   std::unique_ptr<TZopParagraf19LogFormat> Record, TLogRepository &Repository)
{
    // Only a missing record stops the logging here; unlike the two functions above, an empty grid
    // or selection still sends one.
    if (!Record)
        return;
    Record->SetAccessKind(2);
    Record->AddField(QStringLiteral("visiblevalues"), GetVisibleColumnCaptions(View));
    Record->AddPersonsDelimited(SelectedOnly ? GetSelectedRowValues(View, KeyFieldName, u',')
                                             : GetAllRowValues(View, KeyFieldName, u','),
                                u',');
    Repository.SendParagraf19Log(std::move(Record));
}

QString ExportGridToFile(bool SelectedOnly, const grid::GridView &Grid, const QString &FileName,
                         int FilterIndex)
{
    // A given name is used without asking. With an empty one the dialog decides both the name and
    // the format, and its filter index replaces the argument. Returns the name written to, or an
    // empty text when the dialog was cancelled or the index is not 1 to 4.
    QString fileName = FileName;
    if (fileName.isEmpty()) {
        shell::SaveDialogRequest request;
        request.filter = TDMCommon::ExportFilter;
        request.filterIndex = 1;
        request.overwritePrompt = true;
        const std::optional<shell::SaveDialogChoice> choice =
            SaveDialogs().askSaveFileName(request);
        if (!choice || choice->fileName.isEmpty())
            return {};
        fileName = choice->fileName;
        FilterIndex = choice->filterIndex;
    }
    // The order must match the cases of the switch below and the filters of the dialog, whose
    // index counts from 1.
    static const char *const extensions[] = {"xlsx", "html", "xml", "txt"};
    // Tested before the index is used to look up the extension; it also means the default case
    // below can only be 4.
    if (FilterIndex < 1 || FilterIndex > 4)
        return {};
    const QFileInfo info(fileName);
    // The extension follows the format, not the name: with index 1 both "elever" and "elever.txt"
    // become "elever.xlsx". Only the last suffix is replaced, so "a.b.txt" gives "a.b.xlsx".
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    fileName = QDir(info.path()).filePath(base + u'.' + QLatin1String(extensions[FilterIndex - 1]));
    switch (FilterIndex) {
    case 1:
        grid::exportToXlsx(Grid, fileName, SelectedOnly);
        break;
    case 2:
        grid::exportToHtml(Grid, fileName, SelectedOnly);
        break;
    case 3:
        grid::exportToXml(Grid, fileName, SelectedOnly);
        break;
    default:
        grid::exportToText(Grid, fileName, SelectedOnly);
        break;
    }
    return fileName;
}

QString ExportGridSelection(bool SelectedOnly, const grid::GridView &Grid, const QString &FileName,
                            int FilterIndex)
{
    return ExportGridToFile(SelectedOnly, Grid, FileName, FilterIndex);
}

QString ExportGridWithLog(bool SelectedOnly, const grid::GridView &Grid,
                          const QString &KeyFieldName,
                          std::unique_ptr<TZopParagraf19LogFormat> Record,
                          TLogRepository &Repository)
{
    // The record is handed over before the export starts, and both steps get the same
    // SelectedOnly, so the log covers the same choice of rows.
    LogGridExport(SelectedOnly, Grid, KeyFieldName, std::move(Record), Repository);
    // The index 0 is not a format; with an empty name the dialog's choice takes its place.
    return ExportGridToFile(SelectedOnly, Grid, QString(), 0);
}

QString ExportGrid(bool selectedOnly, const grid::GridView &grid)
{
    return ExportGridToFile(selectedOnly, grid, QString(), 1);
}

void GetGridFieldValues(const grid::GridView &view, const QString &fieldName, bool selectedOnly,
                        QString &text, const QString &separator)
{
    const QList<int> rows = selectedOnly ? view.selectedSourceRows() : view.sourceRowsInViewOrder();
    QStringList values;
    for (int row : rows)
        values << db::Value(view.value(row, fieldName)).asString();
    // Replaces what text held before; with no rows it becomes empty. The separator may be longer
    // than one character here.
    text = values.join(separator);
}

void CopyGridIdsToClipboard(const grid::GridView *grid, int itemType, const QString &idFieldName,
                            TDMCommon &common)
{
    if (!grid)
        throw std::runtime_error("[CopyErr] -Invalid sender!");
    const QList<int> rows = grid->selectedSourceRows();
    // An empty selection ends quietly before the checks of the data, so those errors arise only
    // when there is something to copy.
    if (rows.isEmpty())
        return;
    const QAbstractItemModel *model = grid->sourceModel();
    if (!model)
        throw std::runtime_error("[CopyErr] -No dataset!");
    // Only a model over a dataset can be inactive; other source models skip this check.
    if (const auto *dsm = qobject_cast<const db::DataSetModel *>(model)) {
        if (!dsm->dataSet() || !dsm->dataSet()->active())
            throw std::runtime_error("[CopyErr] -Dataset not active!");
    }
    bool found = false;
    // Stops at the first column whose field name matches, ignoring case. Without this search a
    // wrong field name would not be reported as an error here.
    for (int c = 0; c < model->columnCount() && !found; ++c)
        found = grid::fieldNameOf(model, c).compare(idFieldName, Qt::CaseInsensitive) == 0;
    if (!found)
        throw std::runtime_error("[CopyErr] -Dataset ID field not found!");

    QStringList ids;
    for (int row : rows)
        ids << db::Value(grid->value(row, idFieldName)).asString();
    // The ids go over in the order of the selection, one per selected row.
    common.CopyIdsToClipboard(itemType, ids);
}
