/*
 * Answers the print dialogs from one queue in which every entry is tagged with the dialog it
 * belongs to. The scripting methods append entries, and the service methods note the dialog in the
 * records, then fetch their entry through take() and write it into the caller's request or
 * options. Previews and progress boxes need no entry: a preview's pages are kept for
 * lastPreview(), and progress texts gather in one list across all boxes. The constructor installs
 * the object as the service and the destructor reinstates the earlier one.
 */
#include "tests/support/scripted_print_dialogs.h"

#include "core/db/dataset.h"
#include "printing/engine/result_codes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tests {

namespace {

// The progress box of one print: it passes its texts on to the owner's list and counts them to
// decide when to report a cancel.
class ScriptedProgress : public printing::PrintProgress
{
public:
    ScriptedProgress(QStringList &texts, std::optional<int> cancelAfter)
        : texts(texts)
        , cancelAfter(cancelAfter)
    {}
    void setText(const QString &text, int percent) override
    {
        // The text "Page 2" at 40 percent is stored as "Page 2 40%".
        texts.push_back(QStringLiteral("%1 %2%").arg(text).arg(percent));
        ++count;
    }
    // With a limit of 2 this is false after the first text and true from the second on; a limit of
    // 0 cancels before any text. Without a limit it stays false.
    bool cancelled() const override { return cancelAfter && count >= *cancelAfter; }

private:
    // Refers to the list in ScriptedPrintDialogs, so the texts outlast the box, but the box must
    // not outlive that object.
    QStringList &texts;
    std::optional<int> cancelAfter;
    int count = 0;
};

} // namespace

ScriptedPrintDialogs::ScriptedPrintDialogs()
    : previous(printing::setPrintDialogService(this))
{}

ScriptedPrintDialogs::~ScriptedPrintDialogs()
{
    // The number in the failure is the place in Answer::Dialog: 0 chooser, 1 options, 2 offset, 3
    // designer, 4 project file.
    for (const Answer &left : script)
        ADD_FAILURE() << "A scripted print dialog answer was never asked for (dialog "
                      << static_cast<int>(left.dialog) << ")";
    printing::setPrintDialogService(previous);
}

void ScriptedPrintDialogs::chooseTemplate(int templateId, int siblingFilter, bool includeProtected)
{
    Answer a;
    a.dialog = Answer::Dialog::Chooser;
    a.number = templateId;
    a.siblingFilter = siblingFilter;
    a.includeProtected = includeProtected;
    script.push_back(a);
}

void ScriptedPrintDialogs::closeTemplateChooser()
{
    Answer a;
    a.dialog = Answer::Dialog::Chooser;
    a.ok = false;
    script.push_back(a);
}

void ScriptedPrintDialogs::answerOptions(int destination, const QString &pdfFile, int copies)
{
    Answer a;
    a.dialog = Answer::Dialog::Options;
    a.number = destination;
    a.text = pdfFile;
    a.copies = copies;
    script.push_back(a);
}

void ScriptedPrintDialogs::cancelOptions()
{
    Answer a;
    a.dialog = Answer::Dialog::Options;
    a.ok = false;
    script.push_back(a);
}

void ScriptedPrintDialogs::answerLabelOffset(int offset)
{
    Answer a;
    a.dialog = Answer::Dialog::Offset;
    a.number = offset;
    script.push_back(a);
}

void ScriptedPrintDialogs::cancelLabelOffset()
{
    Answer a;
    a.dialog = Answer::Dialog::Offset;
    a.ok = false;
    script.push_back(a);
}

void ScriptedPrintDialogs::answerDesigner(std::function<void(printing::DesignRequest &)> action)
{
    Answer a;
    a.dialog = Answer::Dialog::Designer;
    a.action = std::move(action);
    script.push_back(a);
}

void ScriptedPrintDialogs::answerProjectFile(const QString &fileName)
{
    Answer a;
    a.dialog = Answer::Dialog::ProjectFile;
    a.text = fileName;
    script.push_back(a);
}

void ScriptedPrintDialogs::cancelProjectFile()
{
    Answer a;
    a.dialog = Answer::Dialog::ProjectFile;
    a.ok = false;
    script.push_back(a);
}

void ScriptedPrintDialogs::cancelPrintingAfter(int texts)
{
    // Kept outside the script, so a limit that no progress box picks up is not reported at the
    // end.
    cancelAfter = texts;
}

// Removes and returns the oldest answer meant for this dialog, skipping those for others. With
// options, offset, options in the script, a label offset dialog takes the middle entry and the two
// options answers keep their order. Empty, with a test failure, when there is none.
std::optional<ScriptedPrintDialogs::Answer> ScriptedPrintDialogs::take(Answer::Dialog dialog,
                                                                       const char *name)
{
    const auto it = std::find_if(script.begin(), script.end(),
                                 [dialog](const Answer &a) { return a.dialog == dialog; });
    if (it == script.end()) {
        ADD_FAILURE() << "Unscripted print dialog: " << name;
        return std::nullopt;
    }
    // Moved out first, since erase() destroys the entry and invalidates the iterator.
    Answer a = std::move(*it);
    script.erase(it);
    return a;
}

bool ScriptedPrintDialogs::chooseTemplate(printing::TemplateChooserRequest &request)
{
    records.push_back(QStringLiteral("chooser %1").arg(request.title));
    // Copied before the answer is applied, so lastChooserRequest() shows the filter and flag as
    // the program proposed them.
    chooser = request;
    const auto a = take(Answer::Dialog::Chooser, "template chooser");
    if (!a || !a->ok)
        return false;
    // The pick is made by locating the row in the request's templates, not by setting a field.
    // With 0 no row is looked up and the proposal stands.
    if (a->number != 0) {
        if (!request.templates || !request.templates->locate(QStringLiteral("ID"), a->number)) {
            ADD_FAILURE() << "The chooser has no template " << a->number;
            return false;
        }
    }
    request.siblingFilter = a->siblingFilter;
    request.includeProtected = a->includeProtected;
    return true;
}

int ScriptedPrintDialogs::printOptions(printing::PrintOptions &options, const QString &title,
                                       QWidget *)
{
    records.push_back(QStringLiteral("options %1").arg(title));
    const auto a = take(Answer::Dialog::Options, "print options");
    if (!a || !a->ok)
        return report::Cancelled;
    // Destination and copies are overwritten every time, so an answer scripted without copies sets
    // 1. The proposed file name survives unless the script names another.
    options.destination = a->number;
    options.copies = a->copies;
    if (!a->text.isEmpty())
        options.fileName = a->text;
    return report::Ok;
}

int ScriptedPrintDialogs::chooseLabelOffset(const printing::LabelSheet &sheet, int &offset,
                                            QWidget *)
{
    records.push_back(QStringLiteral("offset %1x%2").arg(sheet.rows).arg(sheet.columns));
    const auto a = take(Answer::Dialog::Offset, "label offset");
    if (!a || !a->ok)
        return report::Cancelled;
    offset = a->number;
    return report::Ok;
}

void ScriptedPrintDialogs::showPreview(const printing::PreviewRequest &request)
{
    records.push_back(
        QStringLiteral("preview %1 (%2 pages)").arg(request.title).arg(request.pageCount));
    // Without a document the earlier one is dropped, so lastPreview() cannot return the pages of a
    // previous print.
    if (request.document)
        preview = *request.document;
    else
        preview.reset();
}

int ScriptedPrintDialogs::design(printing::DesignRequest &request)
{
    records.push_back(QStringLiteral("design %1").arg(request.title));
    const auto a = take(Answer::Dialog::Designer, "designer");
    // Only a missing entry cancels: the designer has no scripted cancel, so the ok flag is not
    // looked at.
    if (!a)
        return report::Cancelled;
    if (a->action)
        a->action(request);
    return report::Ok;
}

// The project type is neither recorded nor compared, and the file name is changed only when the
// answer is OK.
int ScriptedPrintDialogs::selectProjectFile(const QString &title, int, QString &fileName, QWidget *)
{
    records.push_back(QStringLiteral("select file %1").arg(title));
    const auto a = take(Answer::Dialog::ProjectFile, "template file");
    if (!a || !a->ok)
        return report::Cancelled;
    fileName = a->text;
    return report::Ok;
}

std::unique_ptr<printing::PrintProgress> ScriptedPrintDialogs::openProgress(const QString &title,
                                                                            QWidget *)
{
    records.push_back(QStringLiteral("progress %1").arg(title));
    auto progress = std::make_unique<ScriptedProgress>(boxTexts, cancelAfter);
    // The limit holds for one box only; the next print runs uncancelled unless a new limit is set.
    cancelAfter.reset();
    return progress;
}

} // namespace tests
