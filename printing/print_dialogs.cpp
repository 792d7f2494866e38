/*
 * Answers the dialog requests of a print run with real windows, unless another service has been
 * installed. Each method copies the request into a window, runs it modally and writes the answers
 * back only when the user accepts, so a cancelled dialog leaves the caller's values alone.
 * PrintDialogs looks up the installed service on each call and falls back to the standard one.
 */
#include "printing/print_dialogs.h"

#include "printing/controller/template_chooser.h"
#include "printing/engine/engine_dialogs.h"
#include "printing/engine/preview_window.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/template_editor.h"
#include "shell/save_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <stdexcept>

namespace printing {

namespace {

// Without a given parent the active window is used, so the dialog stays in front of it. That can
// be null too, and the dialog then has no parent.
QWidget *parentOr(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// The box lives with the print run, or until its parent window goes, whichever ends first.
class WidgetProgress : public PrintProgress
{
public:
    WidgetProgress(const QString &title, QWidget *parent)
        : box(new report::PrintProgressBox(title, parent))
    {}
    // When the parent window has already deleted the box, the QPointer is null and the delete does
    // nothing, so the box is not destroyed twice.
    ~WidgetProgress() override { delete box.data(); }
    void setText(const QString &text, int percent) override
    {
        if (box)
            box->setText(text, percent);
    }
    // Once the box is gone this reports false, so closing the parent window does not count as a
    // cancel.
    bool cancelled() const override { return box && box->cancelled(); }

private:
    QPointer<report::PrintProgressBox> box;
};

class WidgetPrintDialogs : public PrintDialogService
{
public:
    bool chooseTemplate(TemplateChooserRequest &request) override
    {
        TfrmUdskriftSkabelonVaelger chooser(parentOr(request.parent));
        chooser.setWindowTitle(request.title);
        chooser.SetTemplates(request.templates);
        chooser.Controller = request.controller;
        chooser.UdskriftId = request.udskriftId;
        chooser.ProjectType = request.projectType;
        chooser.Sortering = request.sortering;
        chooser.ShowSiblingFilter = request.showSiblingFilter;
        chooser.ShowIncludeProtected = request.showIncludeProtected;
        chooser.DesignMode = request.designMode;
        if (!chooser.Execute())
            return false;
        // Only the filters are copied back. The chosen template is the current row of
        // request.templates, which the chooser shares with the caller.
        request.siblingFilter = chooser.GetSiblingFilter();
        request.includeProtected = chooser.GetIncludeProtected();
        return true;
    }

    int printOptions(PrintOptions &options, const QString &title, QWidget *parent) override
    {
        report::PrintOptionsDialog dialog(title, parentOr(parent));
        dialog.setOptions(options);
        if (dialog.exec() != QDialog::Accepted)
            return report::Cancelled;
        options = dialog.options();
        return report::Ok;
    }

    int chooseLabelOffset(const LabelSheet &sheet, int &offset, QWidget *parent) override
    {
        report::LabelOffsetDialog dialog(sheet, parentOr(parent));
        dialog.setOffset(offset);
        if (dialog.exec() != QDialog::Accepted)
            return report::Cancelled;
        offset = dialog.offset();
        return report::Ok;
    }

    void showPreview(const PreviewRequest &request) override
    {
        if (!request.document)
            return;
        report::PreviewWindow window(*request.document, request.title, parentOr(request.parent));
        window.exec();
    }

    int design(DesignRequest &request) override
    {
        report::TemplateEditor editor(request, parentOr(request.parent));
        editor.exec();
        return report::Ok;
    }

    int selectProjectFile(const QString &title, int projectType, QString &fileName,
                          QWidget *parent) override
    {
        // Every project type other than a label project gets the lst filter.
        const QString ext =
            projectType == report::LabelProject ? QStringLiteral("lbl") : QStringLiteral("lst");
        const QString chosen = QFileDialog::getOpenFileName(
            parentOr(parent), title, shell::FileDialogStart(fileName),
            QStringLiteral("Skabeloner (*.%1);;Alle filer (*)").arg(ext));
        if (chosen.isEmpty())
            return report::Cancelled;
        shell::RememberFileDialogFolder(chosen);
        fileName = chosen;
        return report::Ok;
    }

    std::unique_ptr<PrintProgress> openProgress(const QString &title, QWidget *parent) override
    {
        return std::make_unique<WidgetProgress>(title, parentOr(parent));
    }
};

// Returns a reference to the pointer, so setPrintDialogService can assign through it. Null means
// the standard service.
PrintDialogService *&installed()
{
    static PrintDialogService *service = nullptr;
    return service;
}

} // namespace

// The caller keeps ownership, so a service must be replaced before it is destroyed. Passing the
// returned pointer back restores the earlier state, also when it is null.
PrintDialogService *setPrintDialogService(PrintDialogService *service)
{
    PrintDialogService *previous = installed();
    installed() = service;
    return previous;
}

} // namespace printing

printing::PrintDialogService &PrintDialogs()
{
    static printing::WidgetPrintDialogs standard;
    printing::PrintDialogService *service = printing::installed();
    return service ? *service : standard;
}
