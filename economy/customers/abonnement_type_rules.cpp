/*
 * Checks, prices and user texts for subscription types, with no state between calls. Prices are
 * worked out in whole øre as 64-bit integers, so no binary fraction enters them. The Tjek
 * functions answer with the refusal text, and an empty string means the action may go on.
 */
#include "economy/customers/abonnement_type_rules.h"

#include <utility>
#include <vector>

db::Decimal BeregnRatepris(int Antal, const db::Decimal &Salgspris, int AntalTerminer)
{
    if (AntalTerminer <= 0)
        return db::Decimal(0, 2);
    const db::Decimal pris = Salgspris.rescaled(2);
    const qint64 total = qint64(Antal) * pris.units;
    const qint64 n = AntalTerminer;
    // Doubling the total and adding n before dividing by 2n rounds a half up without fractions.
    // This is done on the magnitude so that negatives round away from zero too: 0.05 over 2 terms
    // gives (10 + 2) / 4 = 3, so 0.03, and -0.05 gives -0.03.
    const qint64 magnitude = ((total < 0 ? -total : total) * 2 + n) / (2 * n);
    return db::Decimal(total < 0 ? -magnitude : magnitude, 2);
}

db::Decimal BeregnIalt(int Antal, const db::Decimal &Salgspris)
{
    return db::Decimal(qint64(Antal) * Salgspris.rescaled(2).units, 2);
}

bool KanTilfoejeTermin(int AntalTerminer)
{
    return AntalTerminer < MaksAntalTerminer;
}

QString TjekForfald(const QDate &Dato, const QDate &Forfald)
{
    if (!Forfald.isValid())
        return QStringLiteral("Forfaldsdato skal udfyldes.");
    if (Dato.isValid() && Forfald < Dato)
        return QString::fromUtf8("Forfaldsdato må ikke være mindre end terminsdatoen");
    return {};
}

QString TjekSletTermin(bool IBrug)
{
    return IBrug ? QStringLiteral("Terminen kan ikke slettes da den er i brug.") : QString();
}

QString TerminsdatoIBrugFejl()
{
    return QStringLiteral("Terminsdatoen er allerede i brug");
}

QString SletAbonnementstypeSpoergsmaal(const QString &Navn)
{
    return QStringLiteral("Vil du slette abonnementstypen \"") + Navn + u'"';
}

QString SletLinjeSpoergsmaal(const QString &VareNr, const QString &VareBetegnelse)
{
    return QStringLiteral("Vil du slette linjen \"") + VareNr + u' ' + VareBetegnelse + u'"';
}

QString SletVareSpoergsmaal(const QString &VareNr)
{
    return QStringLiteral("Vil du slette varen \"") + VareNr + u'"';
}

QString OpdaterAbonnementstyperSpoergsmaal()
{
    return QStringLiteral("Vil du opdatere de abonnementstyper som benytter denne vare?") + u'\r' +
           QString::fromUtf8("OBS! Dette vil have betydning for fremtidige abonnementskørsler.");
}

QString AbonnementstypeNavnFraVare(const QString &Skabelon, const QString &VareNr,
                                   const QString &Betegnelse)
{
    struct Erstatning
    {
        qsizetype pos;
        // Points at the caller's argument, which outlives this local list.
        const QString *med;
    };
    std::vector<Erstatning> erstatninger;
    const qsizetype n = Skabelon.indexOf(QStringLiteral("%N"));
    const qsizetype t = Skabelon.indexOf(QStringLiteral("%T"));
    if (n >= 0)
        erstatninger.push_back({n, &VareNr});
    if (t >= 0)
        erstatninger.push_back({t, &Betegnelse});
    // The loop below needs rising positions. With "%T %N" the list starts as 3, 0 and is swapped
    // to 0, 3, so the code at 3 is replaced first and position 0 still holds.
    if (erstatninger.size() == 2 && erstatninger[0].pos > erstatninger[1].pos)
        std::swap(erstatninger[0], erstatninger[1]);
    QString navn = Skabelon;
    // From the back, so that the first replacement does not move the second.
    for (auto it = erstatninger.rbegin(); it != erstatninger.rend(); ++it)
        navn.replace(it->pos, 2, *it->med);
    return navn;
}
