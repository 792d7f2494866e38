/*
 * Works out dates, row colours, counters, notes and enabled commands for the enrolment overview,
 * as free functions over plain values. Database fields arrive as QVariant, and a null is tested
 * for before its number is used, since it would otherwise read as 0. Unusable text makes the date
 * function throw, while the class count comes back empty.
 */
#include "enrolment/skole_indskrivning_regler.h"

#include "core/db/db_helper.h"
#include "enrolment/indskrivning_farver.h"

#include <stdexcept>

TFoedselsinterval StandardFoedselsinterval(const QDate &WorkDate)
{
    // School year 2024 gives 1 January 2018 to 31 December 2020, three whole calendar years.
    const int aar = SchoolYearOf(WorkDate);
    return {QDate(aar - 6, 1, 1), QDate(aar - 4, 12, 31)};
}

QDate IndskrivningDatoFraTekst(const QString &Text)
{
    // "20240230" has the right length but is no real day, so it ends in the same exception as a
    // text of the wrong length.
    const QDate d =
        Text.size() == 8 ? QDate::fromString(Text, QStringLiteral("yyyyMMdd")) : QDate();
    if (!d.isValid())
        throw std::runtime_error("Forkert datoformat");
    return d;
}

QString IndskrivningDatoTilTekst(const QDate &Date)
{
    return Date.toString(QStringLiteral("yyyyMMdd"));
}

const QList<TFarveforklaring> &Farveforklaringer()
{
    // The legend and the row colours share this table, so they cannot differ. It is built once,
    // and the returned reference stays valid.
    static const QList<TFarveforklaring> list{
        {1, TIndskrivningFarver::FromBgr(9803995), QString::fromUtf8("Indskrivning ej påbegyndt")},
        {2, TIndskrivningFarver::FromBgr(8631266), QString::fromUtf8("Uden skoleønske")},
        {3, TIndskrivningFarver::FromBgr(9229273), QString::fromUtf8("Med skoleønske")},
        {4, TIndskrivningFarver::FromBgr(9755823), QString::fromUtf8("Med accepteret skoleønske")},
        {5, TIndskrivningFarver::FromBgr(10980963), QStringLiteral("Special Tilbud")},
        {10, QColor(192, 192, 192), QString::fromUtf8("Etableret på skole")},
    };
    return list;
}

QColor IndskrivningFarveAfStatus(const QVariant &ColorStatus)
{
    bool ok = false;
    const int status = ColorStatus.toInt(&ok);
    // A null of integer type can convert to 0 with ok set, hence the separate test.
    if (!ok || ColorStatus.isNull())
        return {};
    for (const TFarveforklaring &f : Farveforklaringer())
        if (f.ColorStatus == status)
            return f.Color;
    return {};
}

namespace {
bool erEt(const QVariant &v)
{
    return !v.isNull() && v.toInt() == 1;
}
} // namespace

TSammentaelling Sammentael(const QList<TSammentaellingRaekke> &Raekker)
{
    TSammentaelling t;
    for (const TSammentaellingRaekke &r : Raekker) {
        ++t.Ialt;
        if (erEt(r.Indskrivningstype))
            ++t.OnsketViaWeb;
        if (erEt(r.Startet))
            ++t.AabneIndskrivninger;
        else
            ++t.IkkeAabneIndskrivninger;
        if (r.Onske1SkoleId.isNull()) {
            ++t.UdenOnske;
            // Rows without a first wish take no part in the district counters, so those two add up
            // to MedOnske, not to Ialt.
            continue;
        }
        ++t.MedOnske;
        // Wish 12 with no known district school counts as a wish for another school.
        if (!r.DistriktSkoleId.isNull() && r.DistriktSkoleId.toInt() == r.Onske1SkoleId.toInt())
            ++t.OnskerDistriktsskole;
        else
            ++t.OnskerIkkeDistriktsskole;
    }
    return t;
}

bool ErFremmedKommune(const QVariant &Id, const QVariant &AccepteretEjerforhold,
                      const QVariant &AccepteretAdminKommuneId, int EgenAdminKommune)
{
    // Any null, also an unknown administering municipality, means not foreign.
    return !Id.isNull() && !AccepteretEjerforhold.isNull() && AccepteretEjerforhold.toInt() == 2 &&
           !AccepteretAdminKommuneId.isNull() &&
           AccepteretAdminKommuneId.toInt() != EgenAdminKommune;
}

QString HovedskoleNote(int AntalHovedskoler)
{
    if (AntalHovedskoler <= 0)
        return {};
    if (AntalHovedskoler == 1)
        return QStringLiteral("Du kan ikke acceptere hovedskole");
    return QStringLiteral("En eller flere af de accepteret er en hovedskole\nDisse er ikke blev "
                          "accepteret.");
}

std::optional<int> AntalKlasserFraTekst(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty() || t.size() > 2)
        return std::nullopt;
    // isDigit also accepts digits of other scripts, which the comparison with '9' shuts out. " 07
    // " gives 7, "-1" gives nothing.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    return t.toInt();
}

TIndskrivningKommandoer IndskrivningKommandoer(int AntalValgte, bool ErForvaltning,
                                               bool KunForvaltningKanIndskrive)
{
    TIndskrivningKommandoer k;
    // Three selected pupils, a user outside the administration and the restriction set: Aendre and
    // Etabler are off, VisPerson is on.
    const bool maa = ErForvaltning || !KunForvaltningKanIndskrive;
    k.Aendre = maa && AntalValgte > 0;
    k.Etabler = maa && AntalValgte > 0;
    k.FjernFraListe = true;
    k.VisPerson = AntalValgte > 0;
    return k;
}
