#pragma once

#include "printing/engine/definitions.h"

#include <functional>
#include <memory>
#include <QImage>
#include <QList>
#include <QString>

class QWidget;
class TUdskriftController;
class TUdskriftSortering;

namespace db {
class DataSet;
}

namespace report {
class Document;
}

namespace printing {

// What the print options dialog shows and answers.
struct PrintOptions
{
    int destination = 2; // 0 printer, 1 PDF file, 2 preview
    QString printerName; // empty: the default printer
    QString fileName;    // of the PDF file
    int copies = 1;
    bool offerPreview = true; // false for destinations that have no preview
};

// The template chooser of a print or design run: the controller's templates, current row on the
// proposed template; on OK the current row is the chosen template.
struct TemplateChooserRequest
{
    db::DataSet *templates = nullptr;
    int udskriftId = 0;
    int projectType = 2;
    TUdskriftSortering *sortering = nullptr;
    bool showSiblingFilter = false;
    bool showIncludeProtected = false;
    bool designMode = false;
    QString title;
    QWidget *parent = nullptr;
    // Writes what the design commands change.
    TUdskriftController *controller = nullptr;
    // Answers.
    int siblingFilter = 0; // 0 all, 1 youngest, 2 oldest
    bool includeProtected = false;
};

struct LabelSheet
{
    int rows = 1;
    int columns = 1;
};

struct PreviewRequest
{
    QString title;
    const report::Document *document = nullptr; // null from engines that render nothing
    int pageCount = 0;
    QWidget *parent = nullptr;
};

// The designer on one template file.
struct DesignRequest
{
    QString title;
    int projectType = 2;
    QString fileName;
    QString text; // the template; the default template when the file was empty
    QList<report::DefinedName> names;
    QList<int> prohibitedActions;
    // The first page printed with the names' sample contents; empty when the engine renders
    // nothing. On an error the image is null and `error` says why.
    std::function<QImage(const QString &text, QString *error)> renderPreview;
    // Stores the text in the file and reports the save; false with the reason in `error`.
    std::function<bool(const QString &text, QString *error)> save;
    QWidget *parent = nullptr;
};

// The progress box of a running print.
class PrintProgress
{
public:
    virtual ~PrintProgress() = default;
    virtual void setText(const QString &text, int percent) = 0;
    virtual bool cancelled() const = 0;
};

// Every dialog of a print run goes through the installed service, so that tests can answer them
// from a script instead of facing a modal window.
class PrintDialogService
{
public:
    virtual ~PrintDialogService() = default;

    // False when the user closed the chooser.
    virtual bool chooseTemplate(TemplateChooserRequest &request) = 0;
    // 0, or report::Cancelled.
    virtual int printOptions(PrintOptions &options, const QString &title, QWidget *parent) = 0;
    // The first label position (0-based, row by row); 0 or report::Cancelled.
    virtual int chooseLabelOffset(const LabelSheet &sheet, int &offset, QWidget *parent) = 0;
    virtual void showPreview(const PreviewRequest &request) = 0;
    // 0 when the designer closed, report::Cancelled when it could not open.
    virtual int design(DesignRequest &request) = 0;
    // 0, or report::Cancelled.
    virtual int selectProjectFile(const QString &title, int projectType, QString &fileName,
                                  QWidget *parent) = 0;
    virtual std::unique_ptr<PrintProgress> openProgress(const QString &title, QWidget *parent) = 0;
};

// Installs `service` (not owned) and returns the one it replaces; nullptr reinstalls the default,
// which shows the program's windows.
PrintDialogService *setPrintDialogService(PrintDialogService *service);

} // namespace printing

// The installed print dialog service.
printing::PrintDialogService &PrintDialogs();
