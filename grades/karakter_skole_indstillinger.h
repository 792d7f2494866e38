#pragma once

#include <QString>

// The grade options of the current school, kept as school settings ("1"/"0" for yes and no, the
// count in decimal). Nothing is held in memory: every read goes to the store and every write is
// stored and committed at once. A missing, empty or non-numeric value reads as the default. The
// grade data object holds one, through which the windows reach the settings.
class TKarakterSkoleIndstillinger
{
public:
    static QString ReadValue(const QString &Key);
    static void WriteValue(const QString &Key, const QString &Value);

    // 2 or 3 standpoint grades a year; default 3. Other counts raise and store nothing.
    static int GetKarakterSpAntal();
    static void SetKarakterSpAntal(int Value);
    static int GetKarakterArbAktivt(); // default 1
    static void SetKarakterArbAktivt(int Value);
    // The rest default to 0.
    static int GetKarakterSp1Aktiv();
    static void SetKarakterSp1Aktiv(int Value);
    static int GetKarakterSp2Aktiv();
    static void SetKarakterSp2Aktiv(int Value);
    static int GetKarakterSpsAktiv();
    static void SetKarakterSpsAktiv(int Value);
    static int GetKarakterTp1Aktiv();
    static void SetKarakterTp1Aktiv(int Value);
    static int GetKarakterTp2Aktiv();
    static void SetKarakterTp2Aktiv(int Value);
    static int GetFravaerPaKarakterblad();
    static void SetFravaerPaKarakterblad(int Value);
    static int GetAlleUdtalelserPaKarakterblad();
    static void SetAlleUdtalelserPaKarakterblad(int Value);
    static int GetSenesteUdtalelsePaKarakterblad();
    static void SetSenesteUdtalelsePaKarakterblad(int Value);
    static int GetIngenUdtalelserPaKarakterblad();
    static void SetIngenUdtalelserPaKarakterblad(int Value);
    static int GetTilladWebUdgKarakterbladStdpktProt();
    static void SetTilladWebUdgKarakterbladStdpktProt(int Value);
};
