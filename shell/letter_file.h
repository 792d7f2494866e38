#pragma once

#include <QByteArray>
#include <QString>

// A file opened into the letter window or the message composer: RTF, or text in UTF-8 or code
// page 1252. Anything else, and a file too large to lay out in a few seconds or to store, is
// refused with a Danish message that names the file.
namespace shell {

// The most the editors lay out in about two seconds (bench/letter_open_bench: about 0.9 MB a
// second for RTF, more for plain text).
constexpr qint64 LetterMaxBytes = 1500000;

struct LetterFile
{
    enum class Result { Read, Unreadable, TooLarge, NotALetter };
    Result result = Result::Read;
    bool rtf = false;
    QString text;  // RTF: its bytes as Latin-1, as the RTF reader takes them; else the plain text
    QString error; // the message of a refusal; for Unreadable the file's own error
};

// The bytes of a file: RTF when they begin with "{\rtf" and hold no NUL byte; otherwise text
// when they are UTF-8 (a byte-order mark is dropped) or code page 1252 and hold no control
// characters but tab, line and page breaks; otherwise "Filen "<name>" er ikke et brev.".
LetterFile ReadLetterBytes(const QByteArray &Bytes, const QString &FileName);

// The file, refused unread when it is larger than MaxBytes; as no letter already when its first
// 64 kB hold bytes that neither RTF nor text holds, whatever its size.
LetterFile ReadLetterFile(const QString &FileName, qint64 MaxBytes);

QString LetterNotALetterMessage(const QString &FileName);
// "Filen "<name>" fylder 20.000.000 byte og kan ikke åbnes. Der kan højst åbnes 1.500.000 byte."
QString LetterTooLargeMessage(const QString &FileName, qint64 Size, qint64 MaxBytes);

} // namespace shell
