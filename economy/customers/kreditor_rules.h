#pragma once

// The rules of the creditor window without widgets: which payment fields may be filled, the
// padding on leaving them, the FI creditor number's length and the creditor number's checks.

#include <QString>

// Bank transfer (registration and account number) and FI card (card type and FI creditor
// number) exclude each other.
struct KreditorFeltTilstand
{
    bool Regnr = true;
    bool Kontonr = true;
    bool Kortart = true;
    bool FiKreditornr = true;
};
KreditorFeltTilstand KreditorFelterAktive(const QString &Regnr, const QString &Kontonr,
                                          const QString &Kortart, const QString &FiKreditornr);

// A whole number as 4 digits with leading zeros; anything else unchanged.
QString PadKreditorRegnr(const QString &Regnr);
// A whole number as 10 digits with leading zeros; anything else unchanged.
QString PadKreditorKontonr(const QString &Kontonr);
// A whole number with leading zeros to the card type's creditor-number length; as typed while
// no supported card type is chosen.
QString PadFiKreditornr(const QString &FiKreditornr, const QString &Kortart);

// Empty, or "Kreditornr skal være på 8 cifre på kortart 71" when a card type is set and the FI
// creditor number has another length.
QString FiKreditornrLaengdeFejl(const QString &Kortart, const QString &FiKreditornr);

// The creditor number's checks in order: empty, used by another creditor, not a whole number
// ("0" passes). Empty text when the number may be kept.
QString ValiderKreditornr(const QString &Kreditornr, bool IBrugAfAnden);
