/*
 * Passes each option straight through to the user settings of DM(), so a getter and its setter are
 * tied together only by using the same key text.
 */
#include "grades/karakter_bruger_indstillinger.h"

#include "core/dm/dm.h"

namespace {

// Blanks around the number are dropped, so " -12 " gives -12, while "3,5" fails the conversion and
// gives 0, which a caller cannot tell from a stored 0.
int readInt(const char *key)
{
    bool ok = false;
    const int value =
        TKarakterBrugerIndstillinger::ReadValue(QString::fromLatin1(key)).trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString TKarakterBrugerIndstillinger::ReadValue(const QString &Key)
{
    return DM().GetUserSetting(Key, QString());
}

void TKarakterBrugerIndstillinger::WriteValue(const QString &Key, const QString &Value)
{
    DM().SetUserSetting(Key, Value);
}

int TKarakterBrugerIndstillinger::GetAfgangsbevisOffsetX()
{
    return readInt("AFGANGSBEVIS_OFFSETX");
}

void TKarakterBrugerIndstillinger::SetAfgangsbevisOffsetX(int Value)
{
    WriteValue(QStringLiteral("AFGANGSBEVIS_OFFSETX"), QString::number(Value));
}

int TKarakterBrugerIndstillinger::GetAfgangsbevisOffsetY()
{
    return readInt("AFGANGSBEVIS_OFFSETY");
}

void TKarakterBrugerIndstillinger::SetAfgangsbevisOffsetY(int Value)
{
    WriteValue(QStringLiteral("AFGANGSBEVIS_OFFSETY"), QString::number(Value));
}
