#pragma once

#include <functional>
#include <QString>

// Groups phone numbers by the current school's phone format ("xxxx xxxx", "xx xx xx xx",
// "xxxxxxxx"). The format is read at every call, so a change of school takes effect at once.
class TFormatTelefonnummer
{
public:
    TFormatTelefonnummer() = delete;

    // The current school sets this; without a source the format is empty and every function
    // returns its input unchanged.
    static void SetFormatSource(std::function<QString()> source);

    static QString FormatNumber(const QString &number);
    // As FormatNumber, keeping a leading "*" (the mark of a secret number) in front.
    static QString FormatKeepMark(const QString &number);
    // Removes tabs and blanks, but only when the school has a phone format.
    static QString StripFormatting(const QString &number);
};
