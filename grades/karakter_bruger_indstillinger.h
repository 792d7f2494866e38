#pragma once

#include <QString>

// The grade options of the signed-in user: the printer offsets of the leaving certificate in
// millimetres, kept as signed decimal text in the user's settings. Nothing is held in memory; a
// missing, empty or non-numeric value reads as 0, and every write is stored and committed at once.
class TKarakterBrugerIndstillinger
{
public:
    static QString ReadValue(const QString &Key);
    static void WriteValue(const QString &Key, const QString &Value);

    static int GetAfgangsbevisOffsetX();
    static void SetAfgangsbevisOffsetX(int Value);
    static int GetAfgangsbevisOffsetY();
    static void SetAfgangsbevisOffsetY(int Value);
};
