/*
 * Decides history questions from plain values alone, with no window, database or clock: callers
 * pass in today's date. The checks that can refuse return the user's message, and an empty string
 * means accepted. Both end-date rules treat a missing end date as still running.
 */
#include "pupils/history_rules.h"

#include "core/db/db_helper.h"

QString ValidateOpretHistorik(const TOpretHistorikInput &Input)
{
    if (Input.SkoleId <= 0)
        return QStringLiteral("Skole skal udfyldes!");
    if (!Input.FraDato.isValid())
        return QStringLiteral("Fradato skal være udfyldt!");
    if (!Input.TilDato.isValid())
        return QStringLiteral("Tildato skal være udfyldt!");
    // Both dates are known to be valid from here on, so the comparison and the school year
    // look-ups need no checks of their own. Equal dates pass, giving a line of one day.
    if (Input.TilDato < Input.FraDato)
        return QStringLiteral("Tildato må ikke ligge før fradato!");
    if (SchoolYearOf(Input.FraDato) != SchoolYearOf(Input.TilDato))
        return QStringLiteral("Fra og til dato er ikke i samme skoleår!");
    if (!Input.KlasseValgt)
        return QStringLiteral("Klasse skal være udfyldt!");
    if (Input.HarPersonligtTrin && !Input.PersonligtTrinValgt)
        return QStringLiteral("Personligt klassetrin skal udfyldes.");
    return {};
}

bool HistorikKlasseSkalRyddes(int LoadedSkoleId, int LoadedSkoleAar, int SkoleId, int SkoleAar)
{
    return LoadedSkoleAar != SkoleAar || LoadedSkoleId != SkoleId;
}

int HistorikSkoleAar(const QDate &Dato)
{
    return Dato.isValid() ? SchoolYearOf(Dato) : 0;
}

bool RedigerFornyerAbonnement(const QDate &GammelTilDato, const QDate &NyTilDato, const QDate &Idag)
{
    const bool nyAfsluttet = NyTilDato.isValid() && NyTilDato < Idag;
    const bool gammelAfsluttet = GammelTilDato.isValid() && GammelTilDato < Idag;
    // With today 10 March, moving the end from 1 to 5 March gives false, while moving it from 1 to
    // 20 March gives true.
    return !(nyAfsluttet && gammelAfsluttet);
}

bool FjernRoererAbonnementer(const QDate &TilDato, const QDate &Idag)
{
    // A line ending today still counts as running.
    return !TilDato.isValid() || TilDato >= Idag;
}

QString PersonligtTrinFejl(const TPersonligtTrinLinje &Linje)
{
    // A missing status passes; a status other than 1 refuses.
    if (Linje.KanSkifte && *Linje.KanSkifte != 1)
        return QStringLiteral(
            "Du forsøger at skifte personligt trin på eleven. Eleven har fået karakter på det "
            "nuværende trin. Disse karakterer skal slettes, før det personlige trin kan ændres.");
    const QString intro = QStringLiteral(
        "Du kan give elever individuelle trin i special-, modtage- og ikke-årgangsdelte "
        "normalklasser. ");
    if (Linje.KlassetypeId == 1 && !Linje.Standardklasse)
        return intro + QStringLiteral("Årgangsdelte normalklasser tillader ikke manuel redigering "
                                      "af det personlige klassetrin.");
    if ((Linje.KlassetypeId == 98 || Linje.KlassetypeId == 99) && !Linje.Elevklassetrin)
        return intro + QStringLiteral("Førskole- og 'Andre' klasser kan ikke have et personlige "
                                      "klassetrin.");
    return {};
}
