#include "shell/letter_file.h"

#include "shell/rtf_document.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>

namespace shell {

namespace {

QString shownName(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QString bytesText(qint64 bytes)
{
    return QLocale(QLocale::Danish).toString(bytes) + QStringLiteral(" byte");
}

// Text holds no control character but tab, line feed, page break and carriage return; that keeps
// out UTF-16, which is full of NUL bytes, and binary files.
bool isTextControl(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool hasForeignControls(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && !isTextControl(u)) || (u >= 0x7F && u < 0xA0))
            return true;
    }
    return false;
}

// Bytes no RTF file or text file of ours holds, whatever its encoding: in RTF a NUL, in text any
// control character but tab, line feed, page break and carriage return.
bool hasBinaryBytes(const QByteArray &bytes)
{
    const bool rtf = bytes.startsWith("{\\rtf");
    for (const char b : bytes) {
        const uchar c = uchar(b);
        if (c == 0 || (!rtf && ((c < 0x20 && !isTextControl(c)) || c == 0x7F)))
            return true;
    }
    return false;
}

LetterFile refused(LetterFile::Result result, const QString &error)
{
    LetterFile file;
    file.result = result;
    file.error = error;
    return file;
}

} // namespace

QString LetterNotALetterMessage(const QString &FileName)
{
    return QStringLiteral("Filen \"%1\" er ikke et brev.").arg(shownName(FileName));
}

QString LetterTooLargeMessage(const QString &FileName, qint64 Size, qint64 MaxBytes)
{
    return QStringLiteral("Filen \"%1\" fylder %2 og kan ikke åbnes. Der kan højst åbnes %3.")
        .arg(shownName(FileName), bytesText(Size), bytesText(MaxBytes));
}

LetterFile ReadLetterBytes(const QByteArray &Bytes, const QString &FileName)
{
    LetterFile file;
    if (hasBinaryBytes(Bytes))
        return refused(LetterFile::Result::NotALetter, LetterNotALetterMessage(FileName));
    if (Bytes.startsWith("{\\rtf")) {
        // RTF is 7-bit text; its other characters are escapes.
        file.rtf = true;
        file.text = QString::fromLatin1(Bytes);
        return file;
    }
    // Stateless: a sequence cut off at the end is an error, not left pending. The decoder drops a
    // leading byte-order mark itself.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(Bytes);
    if (utf8.hasError()) {
        text = RtfDocument::fromCodePage1252(Bytes);
        // The five bytes code page 1252 leaves unassigned stand for no letter's text.
        if (text.contains(QChar(0xFFFD)))
            return refused(LetterFile::Result::NotALetter, LetterNotALetterMessage(FileName));
    }
    if (hasForeignControls(text))
        return refused(LetterFile::Result::NotALetter, LetterNotALetterMessage(FileName));
    file.text = text;
    return file;
}

LetterFile ReadLetterFile(const QString &FileName, qint64 MaxBytes)
{
    QFile in(FileName);
    if (!in.open(QIODevice::ReadOnly))
        return refused(LetterFile::Result::Unreadable, in.errorString());
    // A file too large to open is named for what it is when its beginning shows that already.
    if (hasBinaryBytes(in.peek(65536)))
        return refused(LetterFile::Result::NotALetter, LetterNotALetterMessage(FileName));
    // A device or pipe has no size: it is read no further than the limit.
    const qint64 size = in.size();
    if (size > MaxBytes)
        return refused(LetterFile::Result::TooLarge,
                       LetterTooLargeMessage(FileName, size, MaxBytes));
    const QByteArray bytes = in.read(MaxBytes + 1);
    if (in.error() != QFileDevice::NoError)
        return refused(LetterFile::Result::Unreadable, in.errorString());
    if (bytes.size() > MaxBytes)
        return refused(LetterFile::Result::TooLarge,
                       LetterTooLargeMessage(FileName, bytes.size(), MaxBytes));
    return ReadLetterBytes(bytes, FileName);
}

} // namespace shell
