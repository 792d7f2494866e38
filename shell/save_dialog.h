#pragma once

#include <optional>
#include <QString>

namespace shell {

// A save-file dialog as the windows describe it. The filter is written as pairs of a description
// and a pattern joined by "|" ("Tekst|*.txt|Alle|*.*"); filter indexes count from 1.
struct SaveDialogRequest
{
    QString title;
    QString filter;
    int filterIndex = 1;
    QString fileName;   // proposed name, may hold a folder
    QString defaultExt; // without the dot; added to a name that has none
    bool overwritePrompt = true;
};

struct SaveDialogChoice
{
    QString fileName;
    int filterIndex = 1; // the filter chosen, from 1
};

// Every save-file and open-file dialog of the program goes through the installed service, so that
// tests can choose the file instead of facing a modal window.
class SaveDialogService
{
public:
    virtual ~SaveDialogService() = default;
    // The chosen file and filter, or nothing when the user cancels.
    virtual std::optional<SaveDialogChoice> askSaveFileName(const SaveDialogRequest &request) = 0;
    // The same for a file to be read: only an existing file can be chosen, and nothing is asked
    // about overwriting.
    virtual std::optional<SaveDialogChoice> askOpenFileName(const SaveDialogRequest &request) = 0;
};

// Installs `service` (not owned) and returns the one it replaces; nullptr reinstalls the default,
// a QFileDialog over the active window.
SaveDialogService *setSaveDialogService(SaveDialogService *service);

// The folder a file dialog opens in: the proposed name's own folder, else the folder of the last
// file chosen in this run, else the user's documents folder.
QString FileDialogFolder(const QString &proposed);
// The name to propose to a file dialog: a name without a folder is put in FileDialogFolder, since
// the dialog would otherwise open in the program's working folder.
QString FileDialogStart(const QString &proposed);
// Remembers the chosen file's folder for the next dialog; an empty name forgets it.
void RememberFileDialogFolder(const QString &chosenFile);

// The filter as QFileDialog takes it: one "description (pattern)" per pair.
QStringList qtNameFilters(const QString &filter);

} // namespace shell

// The installed save dialog service.
shell::SaveDialogService &SaveDialogs();
