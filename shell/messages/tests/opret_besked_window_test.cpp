/*
 * Drives the message window through its tool buttons and action methods, the way a user would, and
 * checks the editor, the status label and the files on disk. Questions, errors and file choices
 * are answered by scripts: a test queues the expected text and its answer first, then calls the
 * action that meets them. The fixture gives each test its own window, scripts and temporary
 * directory, so no state passes from one test to the next.
 */
#include "shell/messages/opret_besked_window.h"
#include "shell/rtf_document.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

namespace {

class OpretBeskedTest : public ::testing::Test
{
protected:
    // findChild gives null when no child has that object name, so a renamed button makes the test
    // crash on the click instead of failing an expectation.
    QToolButton *tool(const char *name) { return w.findChild<QToolButton *>(name); }
    QString status() { return w.findChild<QLabel *>("pnlStatus1")->text(); }

    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs files;
    tests::TempDir dir;
    // Declared last, so the window is built after the scripts and the directory and destroyed
    // before them.
    TFOpretBesked w{nullptr};
};

TEST_F(OpretBeskedTest, FormattingGoesToTheSelectionOrToWhatIsTypedNext)
{
    QTextEdit *editor = w.Editor();
    editor->setPlainText("Hej med dig");
    QTextCursor cursor(editor->document());
    // Positions lie between characters: 4 to 7 covers exactly "med" in "Hej med dig".
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    tool("btnFed")->click();
    // With nothing selected, the italic button can only set the format for text typed next, so
    // just " igen" should become italic.
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    tool("btnKursiv")->click();
    editor->insertPlainText(" igen");
    tool("btnCentreret")->click();
    tool("btnPunkter")->click();

    QTextDocument read;
    // Reading the produced RTF into a separate document checks what would be stored, not merely
    // what the editor shows.
    RtfDocument::read(w.Indhold(), read);
    const QTextBlock block = read.begin();
    EXPECT_EQ(block.text(), "Hej med dig igen");
    QStringList styled;
    // A fragment is a run of characters with one format, so each change of style starts a new
    // entry in the list.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        styled << it.fragment().text() + (f.fontWeight() >= QFont::Bold ? "/b" : "") +
                      (f.fontItalic() ? "/i" : "");
    }
    // " dig" coming back plain shows that bold ended with the selection, and "/i" on " igen" alone
    // that italic did not reach backwards.
    EXPECT_EQ(styled, (QStringList{"Hej ", "med/b", " dig", " igen/i"}));
    EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_NE(block.textList(), nullptr);
    EXPECT_TRUE(tool("btnPunkter")->isChecked());
    // The button is a toggle: a second click takes the paragraph out of its list again.
    tool("btnPunkter")->click();
    EXPECT_EQ(editor->textCursor().currentList(), nullptr);
}

TEST_F(OpretBeskedTest, SavingAndOpeningAskBeforeTheyOverwriteAnything)
{
    EXPECT_FALSE(tool("btnGem")->isEnabled());
    EXPECT_EQ(status(), "");
    w.Editor()->insertPlainText(QStringLiteral("Første udkast"));
    EXPECT_TRUE(w.Modified());
    EXPECT_TRUE(tool("btnGem")->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("Ændret"));

    const QString file = dir.file("udkast.rtf");
    {
        // The inner scope closes the file, and so flushes it, before the window reads or replaces
        // it.
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("gammelt");
    }
    files.choose(file, 1);
    dialogs.expectQuestion("Vil du overskrive: " + QDir::toNativeSeparators(file),
                           shell::Answer::No);
    w.actGemExecute();
    // After a No the old bytes must be untouched; the second round below repeats the same choice
    // with a Yes.
    EXPECT_EQ(tests::fileBytes(file), "gammelt");
    files.choose(file, 1);
    dialogs.expectQuestion("Vil du overskrive: " + QDir::toNativeSeparators(file),
                           shell::Answer::Yes);
    w.actGemExecute();
    // The RTF body is compared as one byte per character, so the file must hold exactly what
    // Indhold() returns.
    EXPECT_EQ(tests::fileBytes(file), w.Indhold().toLatin1());
    EXPECT_FALSE(w.Modified());
    EXPECT_EQ(status(), "");
    // One request per save: the refused attempt does not leave a file name behind that the second
    // save would reuse without asking.
    ASSERT_EQ(files.requests().size(), 2u);
    EXPECT_EQ(files.requests()[0].filter, "Rich Text Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt");
    EXPECT_EQ(files.requests()[0].defaultExt, "rtf");

    // Opening over a body asks first; No keeps it.
    w.Editor()->setPlainText("Andet udkast");
    const QString overwrite = QStringLiteral("Du er ved at overskrive postbeskedens indhold.\r\n"
                                             "Ønsker du at fortsætte?");
    // No file choice is queued for this round, because a No has to end the action before a file is
    // asked for.
    dialogs.expectQuestion(overwrite, shell::Answer::No);
    w.actAabenExecute();
    EXPECT_EQ(w.Editor()->toPlainText(), "Andet udkast");
    dialogs.expectQuestion(overwrite, shell::Answer::Yes);
    files.choose(file, 1);
    w.actAabenExecute();
    EXPECT_EQ(w.Editor()->toPlainText(), QStringLiteral("Første udkast"));
    // Text that has just been loaded counts as unchanged, just as it does after a save.
    EXPECT_FALSE(w.Modified());

    const QString text = dir.file("tekst.txt");
    {
        QFile plain(text);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        // The braces must survive as plain characters instead of being read as an RTF group, and
        // CR LF must arrive as a single line break.
        plain.write("Linje {1}\r\nLinje \xe6\xf8\xe5"); // the ANSI code page, not UTF-8
    }
    dialogs.expectQuestion(overwrite, shell::Answer::Yes);
    files.choose(text, 2);
    w.actAabenExecute();
    EXPECT_EQ(w.Editor()->toPlainText(), QStringLiteral("Linje {1}\nLinje æøå"));

    dialogs.expectQuestion(QStringLiteral("Du er ved at rydde indholdet i postbeskeden.\r\n"
                                          "Ønsker du at fortsætte?"),
                           shell::Answer::Yes);
    w.actRydExecute();
    EXPECT_TRUE(w.Editor()->document()->isEmpty());
}

// Each refused file goes through the whole path: the user agrees to overwrite, picks the file,
// gets the error, and still has the old body. The window may therefore replace the text only after
// the file has been accepted.
TEST_F(OpretBeskedTest, ABodyLargerThanAMessageHoldsOrNoLetterIsRefused)
{
    w.Editor()->setPlainText("Udkast");
    // Writes head and then, for a positive size, stretches the file to that length, so a 20 MB
    // file needs no 20 MB buffer. A size of -1 leaves the file as long as head.
    const auto make = [&](const char *name, const QByteArray &head, qint64 size) {
        const QString path = dir.file(name);
        QFile f(path);
        // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot be
        // used in a lambda that returns a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        if (size > 0)
            EXPECT_TRUE(f.resize(size));
        return path;
    };
    // Text as far as the window looks before it knows the size.
    const QString big = make("stort.rtf", "{\\rtf1\\ansi " + QByteArray(70000, 'a'), 20000000);
    // More than the million characters the message table holds, less than a letter may be.
    const QString overAMillion = make("lang.txt", QByteArray(1000001, 'a'), -1);
    // The explicit length 8 keeps the zero bytes, where a plain C string would end at the first
    // one. The file is 1,048,576 bytes, above the limit of 1,000,000, yet the expected message is
    // about its kind, so that check has to come before the one on size.
    const QString zip = make("arkiv.zip", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8), 1 << 20);
    const auto native = [](const QString &f) { return QDir::toNativeSeparators(f); };
    const struct
    {
        QString file;
        QString message;
    } cases[] = {
        {big,
         "Filen \"" + native(big) +
             "\" fylder 20.000.000 byte og kan ikke åbnes. Der kan højst åbnes 1.000.000 byte."},
        {overAMillion,
         "Filen \"" + native(overAMillion) +
             "\" fylder 1.000.001 byte og kan ikke åbnes. Der kan højst åbnes 1.000.000 byte."},
        {zip, "Filen \"" + native(zip) + "\" er ikke et brev."},
    };
    for (const auto &c : cases) {
        dialogs.expectQuestion(QStringLiteral("Du er ved at overskrive postbeskedens indhold.\r\n"
                                              "Ønsker du at fortsætte?"),
                               shell::Answer::Yes);
        dialogs.expectError(c.message);
        files.choose(c.file, 1);
        w.actAabenExecute();
        // The streamed file name tells which of the cases failed.
        EXPECT_EQ(w.Editor()->toPlainText(), "Udkast") << c.file.toStdString();
    }
}

} // namespace
