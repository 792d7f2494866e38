/*
 * Runs the program's save and open dialogs on QFileDialog and hands back the chosen file with the
 * number of its filter. A request passes through the installed service, which turns its filter
 * text into Qt name filters, picks a start folder, runs the dialog modally and converts the
 * result. Accepted files update one remembered folder, shared by both kinds of dialog, which later
 * requests fall back on when they propose no absolute path.
 */
#include "shell/save_dialog.h"

#include "shell/modal_runner.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace shell {

namespace {

// Empty until a file is accepted, which FileDialogFolder reads as nothing remembered.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

void startIn(QFileDialog &dialog, const QString &proposed)
{
    dialog.setDirectory(FileDialogFolder(proposed));
    if (!proposed.isEmpty())
        dialog.selectFile(FileDialogStart(proposed));
}

// Cancelling returns before the folder is remembered, so only an accepted file moves the next
// dialog. The filter number is the position in the list plus one: the second of three filters
// gives 2, and a filter not in the list gives 0.
std::optional<SaveDialogChoice> chosen(QFileDialog &dialog, const QStringList &filters)
{
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString file = dialog.selectedFiles().constFirst();
    RememberFileDialogFolder(file);
    return SaveDialogChoice{file, int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

class FileDialogService : public SaveDialogService
{
public:
    std::optional<SaveDialogChoice> askSaveFileName(const SaveDialogRequest &request) override
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        // Windows keeps its own dialog; elsewhere (and in tests) the widget dialog is used.
        if (QGuiApplication::platformName() != u"windows")
            dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        dialog.setSizeGripEnabled(true);
        const QStringList filters = qtNameFilters(request.filter);
        dialog.setNameFilters(filters);
        // A filter index outside 1 to the filter count is ignored, leaving the dialog's initial
        // filter selected.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
        dialog.setDefaultSuffix(request.defaultExt);
        if (request.defaultExt.isEmpty()) {
            // A name typed without extension gets the chosen filter's, so that the overwrite
            // question is asked about the file that will be written.
            static const QRegularExpression firstSuffix(QStringLiteral("\\*\\.(\\w+)"));
            // Takes the first pattern's suffix: "Images (*.PNG *.jpg)" gives "png". "Alle (*.*)"
            // has no match, so the capture is empty and no suffix is added.
            const auto follow = [&dialog](const QString &filter) {
                dialog.setDefaultSuffix(firstSuffix.match(filter).captured(1).toLower());
            };
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
            // The filter was selected before the signal was connected, so the suffix for the
            // initial filter has to be set by hand.
            follow(dialog.selectedNameFilter());
        }
        startIn(dialog, request.fileName);
        return chosen(dialog, filters);
    }

    // Uses neither defaultExt nor overwritePrompt from the request.
    std::optional<SaveDialogChoice> askOpenFileName(const SaveDialogRequest &request) override
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        if (QGuiApplication::platformName() != u"windows")
            dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setSizeGripEnabled(true);
        const QStringList filters = qtNameFilters(request.filter);
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
        startIn(dialog, request.fileName);
        return chosen(dialog, filters);
    }
};

FileDialogService defaultService;
// Never null, because setSaveDialogService puts the default in place of nullptr; SaveDialogs
// dereferences it unchecked.
SaveDialogService *installedService = &defaultService;

} // namespace

SaveDialogService *setSaveDialogService(SaveDialogService *service)
{
    SaveDialogService *previous = installedService;
    installedService = service ? service : &defaultService;
    return previous;
}

// A relative name, even one with a subfolder, does not decide the folder. The home folder is the
// last resort, when the documents folder is unknown or does not exist.
QString FileDialogFolder(const QString &proposed)
{
    const QFileInfo info(proposed);
    if (!proposed.isEmpty() && info.isAbsolute())
        return info.absolutePath();
    if (!lastFolder().isEmpty())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QString FileDialogStart(const QString &proposed)
{
    if (!proposed.isEmpty() && QFileInfo(proposed).isAbsolute())
        return proposed;
    return QDir(FileDialogFolder(proposed)).filePath(proposed);
}

void RememberFileDialogFolder(const QString &chosenFile)
{
    lastFolder() = chosenFile.isEmpty() ? QString() : QFileInfo(chosenFile).absolutePath();
}

// Keeps the order of the pairs, which filter indexes rely on. "Tekst (*.txt)|*.txt;*.log" becomes
// "Tekst (*.txt *.log)": the description's own trailing parentheses go first, so the pattern is
// not shown twice. A last part without a partner is dropped, and an empty filter gives an empty
// list.
QStringList qtNameFilters(const QString &filter)
{
    static const QRegularExpression trailingPattern(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPattern);
        filters << QStringLiteral("%1 (%2)").arg(description,
                                                 QString(parts[i + 1]).replace(u';', u' '));
    }
    return filters;
}

} // namespace shell

shell::SaveDialogService &SaveDialogs()
{
    return *shell::installedService;
}
