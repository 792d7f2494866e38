/*
 * Turns named school settings into integers and back, with the store itself reached through DM().
 * Two static functions move the raw text, and two local helpers parse and print the numbers on top
 * of them. The count of standpoint grades checks its range before it writes, while a macro makes
 * the remaining pairs from a key and a default. No value is cached, so a getter asks the store on
 * each call.
 */
#include "grades/karakter_skole_indstillinger.h"

#include "core/dm/dm.h"

#include <stdexcept>

namespace {

// Blanks around the number are trimmed, so " 2 " reads as 2, while an empty text or "ja" fails
// toInt and gives the default.
int readInt(const char *key, int defaultValue)
{
    bool ok = false;
    const int value =
        TKarakterSkoleIndstillinger::ReadValue(QString::fromLatin1(key)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void writeInt(const char *key, int value)
{
    TKarakterSkoleIndstillinger::WriteValue(QString::fromLatin1(key), QString::number(value));
}

} // namespace

QString TKarakterSkoleIndstillinger::ReadValue(const QString &Key)
{
    return DM().GetSchoolSetting(Key);
}

void TKarakterSkoleIndstillinger::WriteValue(const QString &Key, const QString &Value)
{
    DM().SetSchoolSetting(Key, Value);
}

int TKarakterSkoleIndstillinger::GetKarakterSpAntal()
{
    return readInt("KARAKTER_SP_ANTAL", 3);
}

void TKarakterSkoleIndstillinger::SetKarakterSpAntal(int Value)
{
    // Tested before the write, so a refused count leaves the stored one as it was: 1 and 4 throw,
    // 2 and 3 go on.
    if (Value < 2 || Value > 3)
        throw std::invalid_argument(
            QStringLiteral("Værdien \"%1\" er ikke gyldig for antal standpunktskarakterer.")
                .arg(Value)
                .toStdString());
    writeInt("KARAKTER_SP_ANTAL", Value);
}

// Getter and setter get the same Key argument, so the two sides of a setting cannot drift apart.
// The setter stores the integer as given.
#define ZOP_KARAKTER_SETTING(Name, Key, Default)                                                   \
    int TKarakterSkoleIndstillinger::Get##Name()                                                   \
    {                                                                                              \
        return readInt(Key, Default);                                                              \
    }                                                                                              \
    void TKarakterSkoleIndstillinger::Set##Name(int Value)                                         \
    {                                                                                              \
        writeInt(Key, Value);                                                                      \
    }

// The last argument is what a school with no stored value reads: 1 for this first setting, 0 for
// the other ten.
ZOP_KARAKTER_SETTING(KarakterArbAktivt, "KARAKTER_ARB_AKTIVT", 1)
ZOP_KARAKTER_SETTING(KarakterSp1Aktiv, "KARAKTER_SP1_AKTIV", 0)
ZOP_KARAKTER_SETTING(KarakterSp2Aktiv, "KARAKTER_SP2_AKTIV", 0)
ZOP_KARAKTER_SETTING(KarakterSpsAktiv, "KARAKTER_SPS_AKTIV", 0)
ZOP_KARAKTER_SETTING(KarakterTp1Aktiv, "KARAKTER_TP1_AKTIV", 0)
ZOP_KARAKTER_SETTING(KarakterTp2Aktiv, "KARAKTER_TP2_AKTIV", 0)
ZOP_KARAKTER_SETTING(FravaerPaKarakterblad, "FRAVAR_PA_KARAKTERBLAD", 0)
ZOP_KARAKTER_SETTING(AlleUdtalelserPaKarakterblad, "ALLE_UDTALELSER_PA_KARAKTERBLAD", 0)
ZOP_KARAKTER_SETTING(SenesteUdtalelsePaKarakterblad, "SENESTE_UDTALELSE_PA_KARAKTERBLAD", 0)
ZOP_KARAKTER_SETTING(IngenUdtalelserPaKarakterblad, "INGEN_UDTALELSER_PA_KARAKTERBLAD", 0)
ZOP_KARAKTER_SETTING(TilladWebUdgKarakterbladStdpktProt, "TILLAD_WEB_UDG_KARAKTERBLAD_STDPKT_PROT",
                     0)

#undef ZOP_KARAKTER_SETTING
