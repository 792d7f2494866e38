/*
 * Drives the letter window as a user would, by key presses, actions and ruler drags, and checks
 * the text, the file on disk, the status panels and the print. Questions, errors and file choices
 * are answered from scripts that have to be set up before the action that raises them. The tests
 * share three rules of the window: a failed or cancelled step leaves text and name alone, the
 * modified mark follows saving and not printing, and an untitled text is called UdenNavn. Two
 * tests go as far as a print job, one through a recording engine and one to a real PDF.
 */
#include "printing/letters/tests/letter_print_fixture.h"
#include "printing/letters/udskriv_hold.h"
#include "shell/rtf_document.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>
#include <QUrl>

namespace {

// The letter window offscreen on the demo school, to Emma (2001) and Oliver (2002) Hansen.
class UdskrivHoldTest : public letters::testing::LetterPrintFixture
{
protected:
    // Tests that need other ids than these two build the window themselves. The caller owns the
    // window, which goes away at the end of the test.
    std::unique_ptr<TFormUdskrivHold> open(bool tilForaeldre = false)
    {
        auto w = std::make_unique<TFormUdskrivHold>(QStringList{"2001", "2002"}, tilForaeldre);
        w->show();
        return w;
    }
    static void type(TFormUdskrivHold &w, const QString &text)
    {
        // Sending real key events makes the editor update its cursor, modified mark and current
        // format as it does for a user; text set on the document directly would bypass the typing
        // format.
        w.Editor->setFocus();
        QTest::keyClicks(w.Editor, text);
    }
    // Panel 0 shows the cursor's line and position, panel 1 whether the text is changed.
    static QString panel(TFormUdskrivHold &w, int i) { return w.StatusPanels[i]->text(); }
    QString write(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when f goes out of scope, so its bytes are on disk before a test
        // hands the path to the window.
        const QString path = dir.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a missing file fails a comparison
        // instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Questions and errors are matched by their full text, so a change of wording in the window
    // has to be made here too.
    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs saveDialogs;
};

TEST_F(UdskrivHoldTest, OpenAsksAboutChangesAndCancelKeepsTheText)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Udskrivning - UdenNavn");
    EXPECT_EQ(panel(*w, 1), "");
    type(*w, "Kære forældre");
    EXPECT_EQ(panel(*w, 1), "Ændret");
    // Positions count from 1: the text has 13 characters and the cursor stands after the last one,
    // hence 14.
    EXPECT_EQ(panel(*w, 0), "Lin:   1   Pos:  14");

    // The question comes before the file chooser, so after Cancel no file has to be chosen and
    // none is scripted.
    dialogs.expectQuestion("Gem ændringer som UdenNavn?", shell::Answer::Cancel);
    w->FileOpenCmd->trigger();
    EXPECT_EQ(w->Editor->toPlainText(), "Kære forældre");
    EXPECT_EQ(panel(*w, 1), "Ændret");

    // "Ny" discards without a question.
    w->FileNewCmd->trigger();
    EXPECT_EQ(w->Editor->toPlainText(), "");
    EXPECT_EQ(panel(*w, 1), "");
    EXPECT_EQ(w->FileName, "UdenNavn");
}

TEST_F(UdskrivHoldTest, SaveAsAppendsRtfAndAsksBeforeOverwriting)
{
    auto w = open();
    type(*w, "Brevtekst");
    // The name is given without an extension; the window adds .rtf, and the completed name is the
    // one it keeps and shows in its title.
    saveDialogs.choose(dir.file("brev"), 1);
    w->FileSaveCmd->trigger(); // an unnamed text is saved as
    EXPECT_TRUE(QFile::exists(dir.file("brev.rtf")));
    EXPECT_EQ(w->FileName, dir.file("brev.rtf"));
    EXPECT_EQ(w->windowTitle(), "Udskrivning - brev.rtf");
    EXPECT_EQ(panel(*w, 1), "");
    EXPECT_TRUE(read(dir.file("brev.rtf")).startsWith("{\\rtf1"));

    // An extension in capitals is not taken as .rtf, so the name gets a second one.
    saveDialogs.choose(dir.file("brev.RTF"), 1);
    w->FileSaveAsCmd->trigger();
    EXPECT_TRUE(QFile::exists(dir.file("brev.RTF.rtf")));

    // The existing name: No keeps the old file as it was.
    type(*w, " mere");
    // The window now carries the name brev.RTF.rtf, so brev.rtf is a different, older file. Its
    // bytes are kept to show that a No leaves it untouched even though the text has changed since.
    const QByteArray before = read(dir.file("brev.rtf"));
    saveDialogs.choose(dir.file("brev"), 1);
    // The check for an existing file is made on the completed name: "brev" was chosen, but the
    // question names brev.rtf.
    dialogs.expectQuestion("Vil du overskrive " + dir.file("brev.rtf"), shell::Answer::No);
    w->FileSaveAsCmd->trigger();
    EXPECT_EQ(read(dir.file("brev.rtf")), before);
    EXPECT_EQ(panel(*w, 1), "Ændret");
}

TEST_F(UdskrivHoldTest, AFailedWriteKeepsTheNameAndTheChanges)
{
    auto w = open();
    type(*w, "Tekst");
    // The folder mangler is never created, so the file cannot be opened for writing. The name and
    // the modified mark may change only after a write that succeeded, otherwise the window would
    // claim to have saved the text.
    const QString target = dir.file("mangler/brev.rtf");
    saveDialogs.choose(dir.file("mangler/brev"), 1);
    dialogs.expectError("Filen \"" + target + "\" kunne ikke skrives.");
    w->FileSaveAsCmd->trigger();
    EXPECT_EQ(w->FileName, "UdenNavn");
    EXPECT_EQ(panel(*w, 1), "Ændret");
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(UdskrivHoldTest, FilesAreReadAsRtfOrPlainTextAndAnUnreadableOneChangesNothing)
{
    auto w = open();
    const QString rtf = write("brev.rtf", "{\\rtf1\\ansi {\\b Fed} tekst\\par\\pard\\fi300\\li720 "
                                          "Indrykket}");
    saveDialogs.choose(rtf, 1);
    w->FileOpenCmd->trigger();
    EXPECT_EQ(w->Editor->toPlainText(), "Fed tekst\nIndrykket");
    EXPECT_EQ(w->FileName, rtf);
    EXPECT_EQ(panel(*w, 1), "");
    const QTextBlock second = w->Editor->document()->begin().next();
    // RTF measures in twentieths of a point: 720 is 36 points, which is 48 pixels at 96 to the
    // inch.
    EXPECT_EQ(second.blockFormat().leftMargin(), 48);

    // A leading brace alone does not make a file RTF, so this one is taken literally, and its
    // bytes are read as UTF-8.
    const QString txt = write("noter.txt", "{ikke rtf}\nLinje 2 æø");
    saveDialogs.choose(txt, 2);
    w->FileOpenCmd->trigger();
    EXPECT_EQ(w->Editor->toPlainText(), "{ikke rtf}\nLinje 2 æø");

    // The typed character marks the text as changed, so the question comes first. No only gives
    // leave to replace the text; as the chosen file cannot be read, the old text with its "!" and
    // the old name stay.
    type(*w, "!");
    dialogs.expectQuestion("Gem ændringer som " + txt + "?", shell::Answer::No);
    dialogs.expectError("Filen \"" + dir.file("mangler.rtf") + "\" kunne ikke læses.");
    saveDialogs.choose(dir.file("mangler.rtf"), 1);
    w->FileOpenCmd->trigger();
    EXPECT_EQ(w->FileName, txt);
    EXPECT_TRUE(w->Editor->toPlainText().contains("!"));
}

TEST_F(UdskrivHoldTest, ALetterTooLargeToLayOutOrNoLetterIsRefusedAndTheTextStays)
{
    auto w = open();
    type(*w, "Udkast");
    // Without the modified mark, opening a file raises no question, so only the error has to be
    // scripted for each case.
    w->Editor->document()->setModified(false);
    // Text as far as the window looks before it knows the size.
    const QString big = write("stort.rtf", "{\\rtf1\\ansi " + QByteArray(70000, 'a'));
    // Growing the file to 20,000,000 bytes takes it past the limit of 1,500,000, although it
    // begins as ordinary RTF.
    ASSERT_TRUE(QFile::resize(big, 20000000));
    const QString zip = write("arkiv.zip", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8));
    // 1 << 20 is 1,048,576 bytes, which is under the limit, so this file is refused for its
    // content and not for its size.
    ASSERT_TRUE(QFile::resize(zip, 1 << 20));
    // The length is given because the bytes contain zeros, at which a plain C string would end. FF
    // FE is the byte order mark of little-endian UTF-16.
    const QString utf16 = write("brev.txt", QByteArray("\xFF\xFEK\0\xE6\0r\0e\0", 10));
    const struct
    {
        QString file;
        QString message;
    } cases[] = {
        {big,
         "Filen \"" + big +
             "\" fylder 20.000.000 byte og kan ikke åbnes. Der kan højst åbnes 1.500.000 byte."},
        {zip, "Filen \"" + zip + "\" er ikke et brev."},
        {utf16, "Filen \"" + utf16 + "\" er ikke et brev."},
    };
    // A refusal leaves the text unmodified as well, so the next round again opens without a
    // question.
    for (const auto &c : cases) {
        dialogs.expectError(c.message);
        saveDialogs.choose(c.file, 1);
        w->FileOpenCmd->trigger();
        EXPECT_EQ(w->Editor->toPlainText(), "Udkast") << c.file.toStdString();
        EXPECT_EQ(w->FileName, "UdenNavn");
    }
}

TEST_F(UdskrivHoldTest, ADropOfSeveralFilesLoadsTheFirst)
{
    auto w = open();
    // The escape \'f8 is the byte F8, which is ø in the Western code page.
    const QString first = write("a.rtf", "{\\rtf1 Den f\\'f8rste}");
    const QString second = write("b.rtf", "{\\rtf1 Den anden}");
    w->DropFiles({first, second});
    EXPECT_EQ(w->Editor->toPlainText(), "Den første");
    EXPECT_EQ(w->FileName, first);

    // A drop on the editor comes to the window too.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(second)});
    // A file URL is opened as a letter instead of being inserted into the text as a link.
    w->Editor->insertFromMimeData(&mime);
    EXPECT_EQ(w->Editor->toPlainText(), "Den anden");
}

TEST_F(UdskrivHoldTest, PastedRichTextKeepsWhatTheWriterWrites)
{
    auto w = open();
    QMimeData mime;
    mime.setHtml("<p><b>Fed</b> og <img src=\"data:image/png;base64,iVBORw0KGgo=\"> billede</p>");
    w->Editor->insertFromMimeData(&mime);
    // The picture is dropped, and the spaces on either side of it both remain, hence two in a row.
    // Had it been kept, the plain text would hold an object replacement character between them.
    EXPECT_EQ(w->Editor->toPlainText(), "Fed og  billede");
    const QTextFragment bold = w->Editor->document()->begin().begin().fragment();
    EXPECT_EQ(bold.text(), "Fed");
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(UdskrivHoldTest, TheToolBarFollowsTheSelectionAndSetsItsFormat)
{
    auto w = open();
    EXPECT_GT(w->FontName->count(), 0);
    EXPECT_GT(w->StandardToolBar->actions().size(), 10);
    // With nothing selected, a format button sets the format of what is typed next, so each button
    // or size comes before its text.
    w->BoldButton->trigger();
    type(*w, "Fed");
    EXPECT_EQ(w->Editor->currentCharFormat().fontWeight(), QFont::Bold);
    w->FontSize->setValue(16);
    type(*w, "Stor");
    EXPECT_EQ(w->Editor->currentCharFormat().fontPointSize(), 16);
    w->BulletsButton->trigger();
    EXPECT_NE(w->Editor->textCursor().currentList(), nullptr);
    w->CenterAlign->trigger();
    EXPECT_TRUE(w->Editor->alignment() & Qt::AlignHCenter);

    // Moving back into the bold word shows it.
    QTextCursor c = w->Editor->textCursor();
    // Position 2 lies inside "Fed". The cursor takes its character format from the character
    // before it, which is bold. Bullets and centring belong to the paragraph, and everything was
    // typed in one, so those buttons show as well.
    c.setPosition(2);
    w->Editor->setTextCursor(c);
    EXPECT_TRUE(w->BoldButton->isChecked());
    EXPECT_TRUE(w->BulletsButton->isChecked());
    EXPECT_TRUE(w->CenterAlign->isChecked());
    EXPECT_FALSE(w->LeftAlign->isChecked());

    // The font dialog is replaceable.
    auto saved = TFormUdskrivHold::FontDialog();
    // The dialog is a function shared by all windows, so the saved one has to be put back or later
    // tests would get this replacement.
    TFormUdskrivHold::FontDialog() = [](const QFont &, QWidget *) {
        QFont f("DejaVu Serif");
        f.setPointSize(20);
        return std::optional<QFont>(f);
    };
    w->EditFontCmd->trigger();
    TFormUdskrivHold::FontDialog() = saved;
    EXPECT_EQ(w->FontSize->value(), 20);
    EXPECT_EQ(w->Editor->currentCharFormat().fontFamilies().toStringList().value(0),
              "DejaVu Serif");
}

TEST_F(UdskrivHoldTest, TheRulerSetsTheParagraphsIndents)
{
    auto w = open();
    type(*w, "Afsnit");
    w->SetParagraphIndents(30, 0, 0);
    EXPECT_EQ(w->CurrentFirstIndent(), 30);
    // A marker stands at the indent in pixels plus 2: 30 points are 40 pixels, which gives 42. The
    // left marker shows first and left indent together, so with a left indent of 0 it stands at
    // the same place.
    EXPECT_EQ(w->FirstInd->x(), 42);
    EXPECT_EQ(w->LeftInd->x(), 42);
    // The left-indent marker dragged 20 pixels to the right and let go.
    w->RulerItemMouseDown(w->LeftInd, 5);
    // The press at 5 and the move to 25 shift the marker by 20, from 42 to 62. The indent itself
    // is computed when the button is released.
    w->RulerItemMouseMove(w->LeftInd, 25);
    w->RulerItemMouseUp(w->LeftInd);
    EXPECT_EQ(w->CurrentFirstIndent(), 30);
    EXPECT_EQ(w->CurrentLeftIndent(), 15); // (62 + 5 - 6) * 3/4 = 45, less 30
    EXPECT_EQ(w->LeftInd->x(), 62);
    // The window counts the left indent from the first line, RTF the other way round. The
    // paragraph begins at 30 + 15 = 45 points, or 900 twentieths, and the first line at 600, so
    // its indent is written as 600 - 900 = -300.
    EXPECT_EQ(QString(RtfDocument::write(*w->Editor->document())).contains("\\fi-300\\li900"),
              true);
}

TEST_F(UdskrivHoldTest, APrintedLetterGoesToEachPupilWithItsRecordAndStaysModified)
{
    // Declared only in this test, because the PDF test below needs the real engine. It has to
    // exist before the print starts.
    tests::RecordingEngines engines;
    auto w = open();
    type(*w, "Hej");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    w->FilePrintCmd->trigger();
    const QStringList lines = engines.last().lines();
    // The project is reset once for each pupil, which makes each letter a print of its own.
    EXPECT_EQ(lines.filter("reset project").size(), 2);
    ASSERT_EQ(engines.last().labels().size(), 2);
    EXPECT_TRUE(engines.last().labels()[0].value("Brevtekst").contains("Hej"));
    EXPECT_EQ(panel(*w, 1), "Ændret");

    // Two letters share one record, which names both pupils and holds the text that was sent.
    const auto found = records("Udskrift af brev");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), (QStringList{"0206174021", "1403134038"}));
    EXPECT_TRUE(found[0]["_zop_rtftekst"].toString().startsWith("{\\rtf1"));

    // Closing afterwards still asks.
    dialogs.expectQuestion("Gem ændringer som UdenNavn?", shell::Answer::Cancel);
    w->FileExitCmd->trigger();
    EXPECT_TRUE(w->isVisible());
    dialogs.expectQuestion("Gem ændringer som UdenNavn?", shell::Answer::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(UdskrivHoldTest, ThePrintedLetterShowsBothRecipientsWithTheirFormattedText)
{
    auto w = open(true);
    // The text is built through a cursor, so that bold and list are exact and do not depend on the
    // tool bar.
    w->Editor->document()->setPlainText("");
    QTextCursor c(w->Editor->document());
    c.insertText("Skolen holder ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("sommerfest", bold);
    // An explicit empty format ends the bold; without it the inserted text would take over the
    // format before the cursor.
    c.insertText(" fredag.", QTextCharFormat());
    c.insertBlock();
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    c.createList(list);
    c.insertText("Medbring madpakke");
    const QString pdf = dir.file("brev.pdf");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(1, pdf);
    w->PrintLetter();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    // This needs the pdftotext program on the machine; if it cannot be started, the wait returns
    // false and the test stops here.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Emma's and Oliver's parents live together: a letter to both of them each time.
    EXPECT_EQ(text.count("Mette Hansen og Lars Hansen"), 2) << text.toStdString();
    // Each text occurs once in each letter, so a count of two shows that the second recipient got
    // the full content too.
    EXPECT_EQ(text.count("sommerfest"), 2);
    EXPECT_EQ(text.count(QString(QChar(0x2022))), 2);
    EXPECT_TRUE(text.contains("Medbring madpakke"));
    EXPECT_TRUE(text.contains("Fjordby Skole"));
    QProcess fonts;
    fonts.start("pdffonts", {pdf});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    // Text extraction says nothing about weight, so the bold word is checked by the name of an
    // embedded or referenced bold font.
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains("Bold"));
}

TEST_F(UdskrivHoldTest, AnIdThatIsNoWholeNumberPrintsNothing)
{
    // The user sees the refusal as an error message that quotes the bad id, and the valid 2001 is
    // neither printed nor recorded.
    TFormUdskrivHold w({"2001", "x"}, false);
    w.show();
    dialogs.expectError("Listen indeholder et ugyldigt id: \"x\". Et id skal være et heltal.");
    w.FilePrintCmd->trigger();
    EXPECT_TRUE(records("Udskrift af brev").isEmpty());
}

} // namespace
