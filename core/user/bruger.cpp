#include "core/user/bruger.h"

TBruger &Bruger()
{
    static TBruger user;
    return user;
}

TBruger::TBruger()
    : Skole(std::make_unique<TSkole>(1))
{
}

void TBruger::Clear()
{
    Navn.clear();
    BrugerId = -1;
    SkoleIds.clear();
    SkoleKoder.clear();
    UnitId = -1;
    Niveau = -1;
}

bool TBruger::SchoolHasRight(quint32 mask) const
{
    return Skole && (Skole->OptionsBitvector & mask) == mask;
}

bool TBruger::HasRight(quint32 mask) const
{
    return SchoolHasRight(mask) && (OptionsBitvector & mask) == mask;
}

int TBruger::GetAktuelSkoleId()
{
    if (Skole)
        AktuelSkoleId = Skole->Id;
    return AktuelSkoleId;
}

QString TBruger::GetAktuelSkoleKode()
{
    if (Skole)
        AktuelSkoleKode = QString::number(Skole->Skolekode);
    return AktuelSkoleKode;
}

QString TBruger::GetAktuelSkoleNavn()
{
    if (Skole)
        AktuelSkoleNavn = Skole->Skolenavn;
    return AktuelSkoleNavn;
}

QString TBruger::GetSkoleaarTekst() const
{
    return QString::number(Skoleaar) + '/' + QString::number(Skoleaar + 1).right(2);
}

void TBruger::SplitTeacherUserName(const QString &text, const QString &separator, QString &name,
                                   int &schoolCode)
{
    const qsizetype p = text.indexOf(separator); // 0-based; -1 when there is none
    name = p < 0 ? QString() : text.left(p);
    const QString code = p < 0 ? text.left(6) : text.mid(p + separator.size(), 6);
    bool ok = false;
    schoolCode = code.toInt(&ok);
    if (!ok)
        schoolCode = 0;
}
