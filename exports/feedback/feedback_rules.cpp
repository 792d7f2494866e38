/*
 * Small stateless helpers for the feedback wizard: they cut a track letter from a class name, hand
 * the school-year arithmetic to the shared date functions and build the Danish texts from a count,
 * a service name or CPR numbers.
 */
#include "exports/feedback/feedback_rules.h"

#include "core/db/db_helper.h"
#include "util/registry.h"

QString SporAfKlasse(const QString &Klasse)
{
    // The case is kept and letters outside A-Z are passed over: "9.b" gives "b", "7" falls through
    // to "A".
    for (const QChar c : Klasse) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return QString(c);
    }
    return QStringLiteral("A");
}

int SkoleaarAfFradato(const QDate &Fradato)
{
    return SchoolYearOf(Fradato);
}

QDate StandardFraDato(int Skoleaar)
{
    return SchoolYearStartDate(Skoleaar);
}

QDate StandardTilDato(int Skoleaar)
{
    return SchoolYearEndDate(Skoleaar);
}

QString TilbagemeldingTjenesteNavn()
{
    const QString name =
        util::openZopRegistry()->value(QStringLiteral("Tilbagemelding/Navn")).toString().trimmed();
    // The value was trimmed above, so a setting of only spaces counts as unset.
    return name.isEmpty() ? QStringLiteral("Tilbagemeldinger") : name;
}

QString OpsummeringTekst(int Antal, const QString &TjenesteNavn)
{
    // The name is appended after arg() has run, so a percent sign in it is left alone.
    return QStringLiteral("Ved at klikke på Udfør vil %1 poster blive indlæst fra ").arg(Antal) +
           TjenesteNavn + QStringLiteral(" til Zop.");
}

QString IkkeIndlaesteTekst(const QStringList &CprNumre)
{
    return QStringLiteral("Følgende elever kunne ikke indlæses: \r%1").arg(CprNumre.join(u'\r'));
}

QString AnnulleretMarkeretTekst(const QString &TjenesteNavn)
{
    return QStringLiteral("Indlæsningen er annulleret, og intet er indlæst. Posterne er dog "
                          "allerede markeret som behandlet hos %1; de kan hentes igen med "
                          "\"Hent kun behandlede\".")
        .arg(TjenesteNavn);
}
