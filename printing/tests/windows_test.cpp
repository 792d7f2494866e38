/*
 * Tries the print engine's windows one at a time: preview, template editor, print options, label
 * position and progress box. A small set of named sample values feeds the default template; the
 * page builder turns it into a class list for the preview, and the same names fill the editor.
 * Widgets are looked up by object name and then worked with clicks, keys or direct calls. Messages
 * and questions are scripted before the step that raises them.
 */
#include "printing/engine/default_template.h"
#include "printing/engine/engine_dialogs.h"
#include "printing/engine/page_builder.h"
#include "printing/engine/preview_window.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/template_editor.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace report;

namespace {

// Contents are kept as text whatever the type, with dates as yyyymmdd. The editor test addresses
// the names by row, variables first and then fields, so a change of order or number here changes
// the rows it expects.
const QList<DefinedName> kVariables = {
    {DefinedName::Kind::Variable, "Sidehoved.Klasse", "3A", TypeText},
    {DefinedName::Kind::Variable, "Skole.Navn", "Vindrop Skolen", TypeText},
    {DefinedName::Kind::Variable, "Arbejdsdato", "20240305", TypeDate},
};
// classList() overwrites entries 0 and 3 by index, the first name and the pupil number, so these
// must keep their places.
const QList<DefinedName> kFields = {
    {DefinedName::Kind::Field, "Elev.Fornavn", "Anna", TypeText},
    {DefinedName::Kind::Field, "Elev.Efternavn", "Berg", TypeText},
    {DefinedName::Kind::Field, "Elev.Fødselsdato", "20100215", TypeDate},
    {DefinedName::Kind::Field, "Elev.Elevnummer", "17", TypeNumber},
};

// The returned function holds its own copy of the list: it may outlive the argument, but it
// doesn't see later changes to it. A name not found gives nullopt, and with duplicates the first
// one counts.
PageBuilder::Lookup lookupIn(const QList<DefinedName> &names)
{
    return [names](const QString &n) -> std::optional<Value> {
        for (const DefinedName &d : names)
            if (d.name == n)
                return Value::fromContents(d.contents, d.type);
        return std::nullopt;
    };
}

// A class list of three pages.
Document classList()
{
    QList<DefinedName> fields = kFields;
    // The variables are fixed, so one lookup serves throughout. The fields change for each pupil,
    // so their lookup is made afresh at every call from the list held by reference. Passing
    // lookupIn(fields) directly would freeze the copy, and every line would read "Anna" and 17.
    PageBuilder b(Template::parse(defaultTemplate(ListProject, kVariables, kFields, "Klasseliste")),
                  lookupIn(kVariables),
                  [&fields](const QString &n) { return lookupIn(fields)(n); });
    b.print();
    // 130 pupils are enough to fill three pages, the count the preview test asserts.
    for (int i = 1; i <= 130; ++i) {
        fields[0].contents = QStringLiteral("Elev %1").arg(i);
        fields[3].contents = QString::number(i);
        // LL_WRN_REPEAT_DATA means that the line wasn't taken. print() moves on and the same pupil
        // is tried again; without the loop, that pupil would be missing from the list.
        while (b.printFields() == LL_WRN_REPEAT_DATA)
            b.print();
    }
    // Closing the table can ask to be repeated as well, so it is called until it no longer does,
    // and only then is the document finished.
    while (b.printFieldsEnd() == LL_WRN_REPEAT_DATA) {
    }
    return b.finish();
}

// Screenshots for a look by eye: written when ZOP_SCREENSHOT_DIR names a folder.
void keepScreenshot(QWidget &w, const QString &name)
{
    // The picture is taken on every run, so the window has to paint even when no file is written.
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("ZOP_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(name));
}

} // namespace

TEST(PreviewWindow, PagesThroughTheDocument)
{
    const Document d = classList();
    // The page texts and the number of clicks below hold only for three pages.
    ASSERT_EQ(d.pageCount(), 3);
    PreviewWindow window(d, "Klasseliste");
    window.show();
    auto *page = window.findChild<QLabel *>("lblPage");
    auto *previous = window.findChild<QPushButton *>("btnPrevious");
    auto *next = window.findChild<QPushButton *>("btnNext");
    ASSERT_TRUE(page && previous && next);
    EXPECT_EQ(window.windowTitle(), "Vis udskrift - Klasseliste");
    EXPECT_EQ(page->text(), "Side 1 af 3");
    EXPECT_FALSE(previous->isEnabled());
    keepScreenshot(window, "preview.png");

    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(page->text(), "Side 3 af 3");
    EXPECT_FALSE(next->isEnabled());
    QTest::keyClick(&window, Qt::Key_PageUp);
    // currentPage() counts from 0 while the label counts from 1: from "Side 3 af 3", which is
    // index 2, Page Up leads to index 1.
    EXPECT_EQ(window.currentPage(), 1);

    // The size is noted before the click, because zooming puts a new pixmap in the label.
    const QSize before = window.findChild<QLabel *>("lblPageImage")->pixmap().size();
    QTest::mouseClick(window.findChild<QPushButton *>("btnZoomIn"), Qt::LeftButton);
    EXPECT_GT(window.findChild<QLabel *>("lblPageImage")->pixmap().width(), before.width());
}

TEST(PreviewWindow, DocumentWithoutPagesSaysSo)
{
    // A default Document has no pages, so the label needs a text of its own instead of a page
    // number, and there is nothing to go on to.
    PreviewWindow window(Document(), "Tom");
    EXPECT_EQ(window.findChild<QLabel *>("lblPage")->text(), "Ingen sider");
    EXPECT_FALSE(window.findChild<QPushButton *>("btnNext")->isEnabled());
}

TEST(TemplateEditor, ShowsTheNamesPreviewsAndSavesThroughTheRequest)
{
    tests::ScriptedDialogs dialogs;
    // Declared before the editor, as the save callback writes to it by reference for as long as
    // the editor lives.
    QStringList saved;
    printing::DesignRequest request;
    request.title = "Design skabelon: Klasseliste";
    request.projectType = ListProject;
    request.names = kVariables + kFields;
    request.text =
        QString::fromUtf8(defaultTemplate(ListProject, kVariables, kFields, "Klasseliste"));
    // Parses the text anew at each call and draws the first page from the sample values. On a
    // template error it gives an empty image and puts the reason in *error, which the editor then
    // shows as its status.
    request.renderPreview = [](const QString &text, QString *error) -> QImage {
        try {
            return PageBuilder::sample(Template::parse(text.toUtf8()), lookupIn(kVariables),
                                       lookupIn(kFields))
                .renderPage(0, 60);
        } catch (const TemplateError &e) {
            *error = e.message();
            return {};
        }
    };
    // Returning false refuses the text, with the reason in *error. Only a text that parses gets
    // into saved, so the size of that list counts the successful saves.
    request.save = [&](const QString &text, QString *error) {
        try {
            Template::parse(text.toUtf8());
        } catch (const TemplateError &e) {
            *error = e.message();
            return false;
        }
        saved.push_back(text);
        return true;
    };

    TemplateEditor editor(request);
    editor.show();
    auto *names = editor.findChild<QTableWidget *>("twNames");
    ASSERT_TRUE(names);
    // Three variables in rows 0 to 2 and four fields in rows 3 to 6. The columns are name, kind,
    // type and sample contents.
    ASSERT_EQ(names->rowCount(), 7);
    EXPECT_EQ(names->item(2, 0)->text(), "Arbejdsdato");
    EXPECT_EQ(names->item(2, 2)->text(), "Dato");
    EXPECT_EQ(names->item(3, 1)->text(), "Felt");
    EXPECT_EQ(names->item(6, 3)->text(), "17");
    // Status and picture are ready once the editor is shown, without a call to refreshPreview().
    EXPECT_EQ(editor.statusText(), "Skabelonen er i orden.");
    EXPECT_FALSE(editor.findChild<QLabel *>("lblPreview")->pixmap().isNull());
    keepScreenshot(editor, "editor.png");

    // A broken text says why, and is not saved.
    editor.setText("{\"type\": \"list\", \"objects\": [{\"type\": \"text\", \"value\": \"a +\"}]}");
    // The text is valid JSON, but its expression "a +" lacks a right-hand side, so the error names
    // the object by its index. The status must be up to date here, as the message expected next is
    // built from it.
    editor.refreshPreview();
    EXPECT_TRUE(editor.statusText().startsWith("objects[0]: Fejl i udtrykket \"a +\""));
    dialogs.expectError("Skabelonen er ikke gemt.\n" + editor.statusText());
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(saved.isEmpty());

    // Double-clicking a name puts it into the text.
    auto *text = editor.findChild<QPlainTextEdit *>("edTemplate");
    text->setPlainText(
        "{\"type\": \"list\", \"objects\": [{\"type\": \"text\", \"value\": \"\"}]}");
    // The search finds the empty value just before the closing brace, and one step further puts
    // the cursor between its quotes. The name is inserted bare, so it lands inside them as
    // "Skole.Navn".
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(static_cast<int>(text->toPlainText().indexOf("\"\"}")) + 1);
    text->setTextCursor(cursor);
    // The signal is emitted by hand in place of a real double click; row 1 is the second variable,
    // Skole.Navn.
    emit names->cellDoubleClicked(1, 0);
    EXPECT_TRUE(text->toPlainText().contains("\"value\": \"Skole.Navn\""));
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(saved, QStringList{text->toPlainText()});
    EXPECT_FALSE(editor.isModified());

    // Leaving with changes asks first.
    text->appendPlainText(" ");
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::Cancel);
    editor.reject();
    EXPECT_TRUE(editor.isVisible());
    // Cancel kept the editor open; No closes it and drops the change, so saved still holds one
    // text.
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", shell::Answer::No);
    editor.reject();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(saved.size(), 1);
}

TEST(PrintOptionsDialog, ReadsAndGivesTheDestination)
{
    tests::ScriptedDialogs dialogs;
    PrintOptionsDialog dialog("Opsætning af Klasseliste");
    printing::PrintOptions options;
    options.destination = DestinationFile;
    options.fileName = "/tmp/liste.pdf";
    dialog.setOptions(options);
    EXPECT_EQ(dialog.windowTitle(), "Opsætning af Klasseliste");
    // The destination alone decides which input is open: the file name for a PDF, and not the
    // printer list.
    EXPECT_TRUE(dialog.findChild<QRadioButton *>("rbPdf")->isChecked());
    EXPECT_TRUE(dialog.findChild<QLineEdit *>("edPdfFile")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QComboBox *>("cbPrinter")->isEnabled());

    // A PDF file needs a name; the dialog stays open until it has one.
    dialog.show();
    dialog.findChild<QLineEdit *>("edPdfFile")->clear();
    dialogs.expectError("Angiv navnet på PDF-filen.");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());

    // The file name is still empty, but a preview doesn't need one, so the same accept() now goes
    // through.
    dialog.findChild<QRadioButton *>("rbPreview")->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.options().destination, DestinationPreview);
}

TEST(LabelOffsetDialog, GivesThePositionClicked)
{
    // A sheet of 8 by 3 has 24 labels. The buttons are numbered 1 to 24 and the offset runs from 0
    // to 23, so button 5 gives 4 and there is no button 25.
    LabelOffsetDialog dialog({8, 3});
    EXPECT_EQ(dialog.offset(), 0);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QToolButton *>("btnLabel5"), Qt::LeftButton);
    EXPECT_EQ(dialog.offset(), 4);
    dialog.setOffset(23);
    EXPECT_EQ(dialog.offset(), 23);
    EXPECT_FALSE(dialog.findChild<QToolButton *>("btnLabel25"));
}

TEST(PrintProgress, CancelIsHeardAndTheBoxMayOutliveItsWindow)
{
    // Made with new, so that the test can delete it while progress is still in use.
    auto *window = new QWidget;
    auto progress = PrintDialogs().openProgress("Udskrift af Klasseliste", window);
    progress->setText("Udskriver..", 40);
    auto *box = window->findChild<PrintProgressBox *>();
    ASSERT_TRUE(box);
    // The parent window is never shown, so the box can be visible only as a window of its own.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->findChild<QProgressBar *>("pbProgress")->value(), 40);
    EXPECT_FALSE(progress->cancelled());
    QTest::mouseClick(box->findChild<QPushButton *>("btnAnnuller"), Qt::LeftButton);
    // Cancelling is a state the printing code has to ask for; the click itself interrupts nothing
    // here.
    EXPECT_TRUE(progress->cancelled());
    delete window; // takes the box with it
    // progress outlives its box, so setting the text must cope with the box being gone, and
    // reset() must not delete it a second time.
    progress->setText("Udskriver..", 50);
    progress.reset();
}
