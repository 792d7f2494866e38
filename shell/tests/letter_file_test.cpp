/*
 * Checks how bytes and files are sorted into letters and refusals, and what a refusal does to an
 * open editor. The first test hands bytes straight to the reader, the second adds the size limit
 * on real files, and the third goes through the editor. The helpers build the input: one writes a
 * file into a temporary directory that lasts as long as its test, the other encodes text as
 * UTF-16. Refusals are compared down to the Danish message, so a change of wording there breaks
 * these tests.
 */
#include "shell/letter_file.h"
#include "shell/letter_open.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTextEdit>

namespace {

using shell::LetterFile;
using Result = shell::LetterFile::Result;

// With the default size of -1 the file keeps exactly the bytes written. The QFile is closed when
// the function returns, so the caller can open the path at once.
QString write(const tests::TempDir &dir, const QString &name, const QByteArray &bytes,
              qint64 size = -1)
{
    const QString path = dir.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // A large file is made sparse: its size is all that matters before it is read.
    if (size >= 0)
        EXPECT_TRUE(f.resize(size));
    return path;
}

// Puts the little-endian mark FF FE before the string's 16-bit units as they lie in memory, so the
// two agree on a little-endian machine. size() counts units, hence the doubling to get bytes.
QByteArray utf16(const QString &text)
{
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

TEST(LetterFile, RtfAndTextInUtf8OrCodePage1252OpenAndAnythingElseIsNoLetter)
{
    // Cases holding NUL bytes give their length explicitly, since a QByteArray made from a plain
    // literal ends at the first NUL. Where a hex escape is followed by a letter such as E, the
    // literal is split, or the letter would be taken as another hex digit.
    const struct
    {
        const char *what;
        QByteArray bytes;
        Result result;
        bool rtf;
        // Compared only when the result is Read. For RTF it is the markup itself, unconverted.
        QString text;
    } cases[] = {
        {"RTF", "{\\rtf1\\ansi K\\'e6re\\par }", Result::Read, true,
         "{\\rtf1\\ansi K\\'e6re\\par }"},
        {"UTF-8", "Kære forældre\r\n\tside 2\f", Result::Read, false,
         "Kære forældre\r\n\tside 2\f"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFKære", Result::Read, false, "Kære"},
        {"code page 1252", "K\xE6re \x80 \x93ja\x94", Result::Read, false, "Kære € “ja”"},
        // A UTF-8 sequence cut off at the end is no UTF-8; its bytes are read as 1252.
        {"UTF-8 cut off", "K\xC3\xA6re \xC3", Result::Read, false, "KÃ¦re Ã"},
        {"empty", "", Result::Read, false, ""},
        {"UTF-16 with its mark", utf16("Kære forældre"), Result::NotALetter, false, ""},
        {"UTF-16 without", utf16("Kære").mid(2), Result::NotALetter, false, ""},
        {"zip", QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + "data", Result::NotALetter,
         false, ""},
        {"binary",
         QByteArray("\x7F"
                    "ELF\x02\x01\x01",
                    7),
         Result::NotALetter, false, ""},
        {"RTF with a NUL", QByteArray("{\\rtf1 a\0b}", 11), Result::NotALetter, false, ""},
        {"unassigned in 1252", "Tekst \x81", Result::NotALetter, false, ""},
        {"C1 control in UTF-8", "Tekst \xC2\x85", Result::NotALetter, false, ""},
        {"escape", "Tekst \x1B[0m", Result::NotALetter, false, ""},
    };
    for (const auto &c : cases) {
        // The same .rtf path goes with each case, and plain text must still come back with rtf
        // false, so the bytes decide the kind and not the extension.
        const LetterFile read = shell::ReadLetterBytes(c.bytes, QStringLiteral("/tmp/brev.rtf"));
        EXPECT_EQ(read.result, c.result) << c.what;
        if (c.result == Result::Read) {
            EXPECT_EQ(read.rtf, c.rtf) << c.what;
            EXPECT_EQ(read.text, c.text) << c.what;
            EXPECT_EQ(read.error, "") << c.what;
        } else {
            EXPECT_EQ(read.error, "Filen \"/tmp/brev.rtf\" er ikke et brev.") << c.what;
        }
    }
}

TEST(LetterFile, AFileTooLargeIsRefusedUnreadWithItsSizeAndTheLimit)
{
    tests::TempDir dir;
    const QByteArray head = "{\\rtf1\\ansi ";
    // The filler brings the file to exactly 1000 bytes, header included, and the limit of 1000
    // still lets it through: the limit is inclusive.
    const QString atLimit = write(dir, "stor.rtf", head + QByteArray(1000 - head.size(), 'a'));
    EXPECT_EQ(shell::ReadLetterFile(atLimit, 1000).result, Result::Read);

    // Text as far as the reader looks before it knows the size.
    const QString past = write(dir, "for-stor.rtf", head + QByteArray(70000, 'a'), 20000000);
    // After the 70,000 letters the file holds only zeros, and a NUL makes content no letter.
    // TooLarge therefore also shows that the zeros were not what decided.
    const LetterFile big = shell::ReadLetterFile(past, shell::LetterMaxBytes);
    EXPECT_EQ(big.result, Result::TooLarge);
    EXPECT_EQ(big.error, QStringLiteral("Filen \"%1\" fylder 20.000.000 byte og kan ikke "
                                        "åbnes. Der kan højst åbnes 1.500.000 byte.")
                             .arg(past));
    // A large file whose beginning is binary is named for what it is.
    const QString zip = write(dir, "arkiv.zip", QByteArray("PK\x03\x04\x14\x00", 6), 20000000);
    EXPECT_EQ(shell::ReadLetterFile(zip, shell::LetterMaxBytes).error,
              QStringLiteral("Filen \"%1\" er ikke et brev.").arg(zip));
    // This name was never written to the directory, so the file cannot be opened.
    EXPECT_EQ(shell::ReadLetterFile(dir.file("mangler.rtf"), 1000).result, Result::Unreadable);
}

TEST(LetterFile, ARefusedFileLeavesTheEditorAsItWas)
{
    tests::TempDir dir;
    QTextEdit editor;
    // The draft is the marker: it must still be there after the refusal below.
    editor.setPlainText(QStringLiteral("Mit udkast"));
    const QString utf16File = write(dir, "brev.txt", utf16("Kære"));
    EXPECT_EQ(shell::OpenLetterFile(editor, utf16File, shell::LetterMaxBytes).result,
              Result::NotALetter);
    EXPECT_EQ(editor.toPlainText(), "Mit udkast");

    // A large letter that passes opens, under the wait notice.
    QByteArray rtf = "{\\rtf1\\ansi ";
    // Whole paragraphs are added until the threshold is reached, so the size passes it by less
    // than one paragraph. The result must also stay within LetterMaxBytes, or the file would be
    // refused.
    while (rtf.size() < shell::LetterProgressBytes)
        rtf += "K\\'e6re for\\'e6ldre, vi minder om \\b skolefesten\\b0 .\\par ";
    const QString large = write(dir, "lang.rtf", rtf + "}");
    EXPECT_EQ(shell::OpenLetterFile(editor, large, shell::LetterMaxBytes).result, Result::Read);
    // The editor must show converted text, not markup: \'e6 becomes æ, and the space after \b0
    // only ends the control word, so the full stop follows "skolefesten" directly.
    EXPECT_TRUE(editor.toPlainText().startsWith("Kære forældre, vi minder om skolefesten."))
        << editor.toPlainText().left(100).toStdString();
}

} // namespace
