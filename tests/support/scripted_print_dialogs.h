#pragma once

#include "printing/engine/document.h"
#include "printing/print_dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <QStringList>

namespace tests {

// Stands in for the print dialog service while it lives: answers the print dialogs from a script,
// each dialog from its own answers in the order given, and records what was shown. A dialog without
// a scripted answer fails the test and is cancelled, so no test waits for a window; answers left
// over at the end fail the test too.
class ScriptedPrintDialogs : public printing::PrintDialogService
{
public:
    ScriptedPrintDialogs();
    ~ScriptedPrintDialogs() override;
    ScriptedPrintDialogs(const ScriptedPrintDialogs &) = delete;
    ScriptedPrintDialogs &operator=(const ScriptedPrintDialogs &) = delete;

    // The chooser closes with OK on the template with that `ID` (0: the proposed one).
    void chooseTemplate(int templateId = 0, int siblingFilter = 0, bool includeProtected = false);
    void closeTemplateChooser();
    // The options dialog closes with OK on this destination (and PDF file, and copies).
    void answerOptions(int destination, const QString &pdfFile = QString(), int copies = 1);
    void cancelOptions();
    void answerLabelOffset(int offset);
    void cancelLabelOffset();
    // The designer runs `action` on its request (to save a text, say) and is closed.
    void answerDesigner(std::function<void(printing::DesignRequest &)> action);
    void answerProjectFile(const QString &fileName);
    void cancelProjectFile();
    // The next print's progress box says it was cancelled once it has shown `texts` texts.
    void cancelPrintingAfter(int texts);

    // One line a dialog: "chooser <title>", "options <title>", "offset <rows>x<columns>",
    // "preview <title> (<n> pages)", "design <title>", "select file <title>", "progress <title>".
    const QStringList &shown() const { return records; }
    // The texts every progress box showed, as "<text> <percent>%".
    const QStringList &progressTexts() const { return boxTexts; }
    // The pages of the last preview; null when the engine rendered none.
    const report::Document *lastPreview() const { return preview ? &*preview : nullptr; }
    const printing::TemplateChooserRequest *lastChooserRequest() const
    {
        return chooser ? &*chooser : nullptr;
    }

    bool chooseTemplate(printing::TemplateChooserRequest &request) override;
    int printOptions(printing::PrintOptions &options, const QString &title,
                     QWidget *parent) override;
    int chooseLabelOffset(const printing::LabelSheet &sheet, int &offset, QWidget *parent) override;
    void showPreview(const printing::PreviewRequest &request) override;
    int design(printing::DesignRequest &request) override;
    int selectProjectFile(const QString &title, int projectType, QString &fileName,
                          QWidget *parent) override;
    std::unique_ptr<printing::PrintProgress> openProgress(const QString &title,
                                                          QWidget *parent) override;

private:
    struct Answer
    {
        enum class Dialog { Chooser, Options, Offset, Designer, ProjectFile };
        Dialog dialog = Dialog::Chooser;
        bool ok = true;
        int number = 0; // template id, destination or offset
        int copies = 1;
        int siblingFilter = 0;
        bool includeProtected = false;
        QString text; // PDF file or project file
        std::function<void(printing::DesignRequest &)> action;
    };
    std::optional<Answer> take(Answer::Dialog dialog, const char *name);

    printing::PrintDialogService *previous;
    std::deque<Answer> script;
    std::optional<int> cancelAfter;
    QStringList records;
    QStringList boxTexts;
    std::optional<report::Document> preview;
    std::optional<printing::TemplateChooserRequest> chooser;
};

} // namespace tests
