#include "economy/core/uvo_functions.h"

QString UvoAddMod10CheckDigit(const QString &Digits)
{
    // From the rightmost digit every other digit is doubled; a two-digit product counts as the sum
    // of its digits.
    int sum = 0;
    bool doubled = true;
    for (qsizetype i = Digits.size() - 1; i >= 0; --i) {
        int value = Digits.at(i).digitValue();
        if (value < 0)
            value = 0;
        if (doubled) {
            value *= 2;
            if (value > 9)
                value -= 9;
        }
        sum += value;
        doubled = !doubled;
    }
    return Digits + QString::number((10 - sum % 10) % 10);
}
