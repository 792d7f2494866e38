#pragma once

#include <QDate>
#include <QString>

// Rules of the Danish personal number (CPR number): ten digits, ddmmyy and a four-digit sequence
// whose first digit selects the century. Every function first reduces its text to the digits.
class TPersonNummerHelper
{
public:
    TPersonNummerHelper() = delete;

    // "999999-9999;0;_": six digits, a literal hyphen that is not kept, four digits.
    static QString GetEditMask();
    static QString DigitsOnly(const QString &text);
    static bool IsValid(const QString &cprNr);
    // False for the birth dates that were handed out without a valid check digit.
    static bool NeedsModulusCheck(const QString &cprNr);
    // A null date when no date can be formed, or when validate is set and the number is invalid.
    static QDate BirthDate(const QString &cprNr, bool validate);
};
