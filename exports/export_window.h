#pragma once

#include "exports/export_formats.h"
#include "exports/export_selection.h"
#include "shell/forms/base_form.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class TMemData;
struct TEksportRun;
namespace db {
class DataSet;
}

// "Eksporter": the export catalogue. The user picks a file format and a folder; the format's
// producer turns the opener's selection of pupils into the file.
class TformEksport : public TBaseForm
{
    Q_OBJECT

public:
    // The selection is copied; the opener keeps its own table.
    static TformEksport *CreateForSelection(QWidget *Owner, const ExportSelection &Selection);
    TformEksport(QWidget *Owner, const ExportSelection &Selection);
    ~TformEksport() override;

    void SetPersonIds(const QString &CommaText) { PersonIds = CommaText; }
    void FormCreate();
    void lvFilformaterSelectItem();
    void btnOKClick();

    void AddLine(const QString &Value, bool AppendSeparator, const QString &Separator,
                 bool ConvertDos);
    void AppendField(const QString &Value, bool AppendSeparator, const QString &Separator,
                     bool ConvertDos);
    // The common write step: asks, then writes the lines to the chosen folder; true when written.
    bool WriteListToFolder();
    void LogExport(const QString &Caption, const QString &FieldList);

    // The target folder: the folder chosen in the tree.
    QString SelectedFolder() const { return folder; }
    void SetFolder(const QString &Path);
    // The entry with this caption becomes the chosen one; false when the list has none enabled.
    bool ChooseFormat(const QString &Caption);

    ExportSelection Selection;
    QString PersonIds;
    QStringList Lines;
    QString FileName;

    QListWidget *lvFilformater;
    QPlainTextEdit *mmBeskrivelse;
    QTreeView *tvMapper;
    QFileSystemModel *folderModel;
    QLabel *lblBemaerk;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

private:
    void buildWindow();
    const TEksportFormat *chosenFormat() const;

    QList<TEksportFormat> formats;
    QString folder;
};

// The pupil window's "Eksportér...": the pupils (read with their parents' columns through Source,
// the pupil print data set) in the catalogue, modally. The data module's read transaction runs
// again afterwards, also after an error.
void ShowEksportForPupils(QWidget *Owner, const QStringList &PersonIds, db::DataSet &Source);
// The catalogue over a selection that the opener has read.
void ShowEksport(QWidget *Owner, const TMemData &Selection, const QString &PersonIds);
