/*
 * Turns values about a team's pupils and exams into Danish texts, a date range, a recipient list,
 * yes/no decisions and one SQL statement. The functions keep no state, read no database and do not
 * call each other; the caller fetches the rows and shows or runs the result. The two deletion
 * questions share one closing warning.
 */
#include "classes/team_pupils_rules.h"

#include <algorithm>

QString ProeveArtTekst(std::optional<int> Proveart, bool Groenland)
{
    // An empty optional is unequal to every number, so an unknown kind passes both tests and gives
    // an empty text.
    if (Proveart == 1)
        return Groenland ? QStringLiteral("FSA") : QStringLiteral("FP9");
    if (Proveart == 2)
        return Groenland ? QStringLiteral("FSAU") : QStringLiteral("FP10");
    return QString();
}

QString ProeveDatoTekst(const QDate &Dato, const QDate &Dato2)
{
    if (!Dato.isValid())
        return QString();
    // 3 and 5 May 2024 give "3-05.05.24": only the day of the first date is shown, without a
    // leading zero.
    if (Dato2.isValid())
        return QString::number(Dato.day()) + u'-' + Dato2.toString(QStringLiteral("dd.MM.yy"));
    return Dato.toString(QStringLiteral("dd.MM.yy"));
}

QString IndberetningsTypeTekst(const QString &Type)
{
    if (Type == QLatin1String("W"))
        return QStringLiteral("Web");
    if (Type == QLatin1String("T"))
        return QStringLiteral("Zop");
    return QString();
}

QString CprVisning(const QString &Cpr)
{
    // "1234567890" becomes "123456-7890". A number that already has its hyphen is 11 characters
    // long and gives an empty text.
    if (Cpr.size() != 10)
        return QString();
    return Cpr.left(6) + u'-' + Cpr.right(4);
}

QString ProeveFagFilter(const QString &KortBetegnelse, const QString &Betegnelse)
{
    return KortBetegnelse + QStringLiteral(" [") + Betegnelse + u']';
}

TTilmeldingsperiode StandardTilmeldingsperiode(int Skoleaar)
{
    // School year 2023 gives 1 August 2023 to 31 July 2024.
    return {QDate(Skoleaar, 8, 1), QDate(Skoleaar + 1, 7, 31)};
}

QString AutoTilmeldIngenElever(const QString &Holdnavn)
{
    return QStringLiteral("Der er ingen elever at tilmelde med betegnelsen \"") + Holdnavn + u'"';
}

QString AutoTilmeldSpoergsmaal(const QString &Holdnavn, int Antal)
{
    return QStringLiteral("Vil du automatisk tilmelde %1's elever(%2) til det aktuelle hold?")
        .arg(Holdnavn)
        .arg(Antal);
}

QString AutoTilmeldUdfoert(int Antal)
{
    return QStringLiteral("%1 elever tilmeldt!").arg(Antal);
}

namespace {
const QString nb = QStringLiteral("\rNB! Denne handling kan ikke fortrydes!");
}

QString SletHoldTilmeldingerSpoergsmaal(int Antal)
{
    // Only exactly 1 gives the singular wording; 0 is worded as a plural with the number.
    return (Antal == 1 ? QStringLiteral("Vil du slette elevens holdtilmelding?")
                       : QStringLiteral("Vil du slette %1 elevers holdtilmelding?").arg(Antal)) +
           nb;
}

QString SletProeveTilmeldingerSpoergsmaal(int Antal)
{
    // Here 0 and 1 both give the singular wording, unlike the question about team enrolments.
    return (Antal < 2 ? QStringLiteral("Vil du slette tilmeldingen?")
                      : QStringLiteral("Vil du slette %1 tilmeldinger?").arg(Antal)) +
           nb;
}

QString TilmeldingsVisningTekst(const QString &Anledning)
{
    const QString tekst = QStringLiteral("Visning af tilmeldinger");
    // Both texts go in with one arg call, so a "%1" inside the occasion is not replaced in turn.
    return Anledning.isEmpty() ? tekst : QStringLiteral("%1 - %2").arg(tekst, Anledning);
}

QString ProeveTilmeldingsVisningTekst(const QString &Brugernavn, int BrugerId,
                                      const QString &Skolekode)
{
    return QStringLiteral("%1 (brugerid: %2) fra aktuel skole %3 - har trukket en person liste "
                          "over prøve tilmeldlinger")
        .arg(Brugernavn)
        .arg(BrugerId)
        .arg(Skolekode);
}

TFlytCheck FlytCheck(const QList<TFlytElev> &Elever)
{
    TFlytCheck check;
    QStringList uden;
    bool foerste = true;
    for (const TFlytElev &e : Elever) {
        // Left out of the range, since -1 would otherwise become the lowest level.
        if (e.Klassetrin == -1) {
            uden << e.Cprnr;
            continue;
        }
        // The first level is taken as it stands, because MinTrin starts at 0 and min(0, 5) would
        // stay 0. Levels 5, 7 and 6 end as 5 and 7.
        check.MinTrin = foerste ? e.Klassetrin : std::min(check.MinTrin, e.Klassetrin);
        check.MaxTrin = foerste ? e.Klassetrin : std::max(check.MaxTrin, e.Klassetrin);
        foerste = false;
    }
    // A single pupil without a level is enough to refuse: Ok stays false, and the range found for
    // the others must not be used.
    if (!uden.isEmpty()) {
        check.Besked =
            QStringLiteral("Ingen klassetrin fundet for elever med følgende CPRNR: \r\n") +
            uden.join(QStringLiteral("\r\n"));
        return check;
    }
    // An empty list is refused too, but without a message.
    check.Ok = !Elever.isEmpty();
    return check;
}

TRelationModtagere RelationModtagere(const QList<std::pair<QString, QVariant>> &Raekker)
{
    TRelationModtagere m;
    for (const auto &[navn, id] : Raekker) {
        // Pupils without a relation add nothing. Ids and Navne grow together, so the same index
        // means the same person; a relation shared by two pupils appears twice.
        if (!id.isValid() || id.isNull())
            continue;
        const QString tekst = id.toString();
        m.Ids << tekst;
        m.Navne << tekst + u'=' + navn;
    }
    return m;
}

int KonForCpr(const QString &CprDigits)
{
    if (CprDigits.isEmpty() || !CprDigits.back().isDigit())
        return 1;
    // A last digit of 3 gives 2 and one of 4 gives 1. An empty text or a last character that is no
    // digit has already given 1, so 1 does not prove an even digit.
    return CprDigits.back().digitValue() % 2 == 1 ? 2 : 1;
}

bool SkalSaetteGroenlandNiveauForElev(bool Groenland, std::optional<int> TilKlassetrin)
{
    // Without a level the answer is no; 12 itself counts.
    return Groenland && TilKlassetrin && *TilKlassetrin >= 12;
}

QString ProeveKandidaterSql(int HoldId, const QList<int> &Tilmeldte)
{
    // STAMKLASSE comes back as a blank text column; the statement does not look the class up.
    QString sql =
        QStringLiteral(
            "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, CAST(' ' AS VARCHAR(100)) AS "
            "STAMKLASSE, P.FOEDDTO FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = "
            "ETH.HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE S "
            "ON S.ID = SA.SKOLEID INNER JOIN TPERSON P ON P.ID = ETH.ELEVID WHERE "
            "ETH.HOLDID = ") +
        QString::number(HoldId);
    // With nobody enrolled the condition is left out, because an empty IN () is not valid SQL.
    if (!Tilmeldte.isEmpty()) {
        QStringList ids;
        for (int id : Tilmeldte)
            ids << QString::number(id);
        sql += QStringLiteral(" AND NOT ETH.ELEVID IN (") + ids.join(u',') + u')';
    }
    return sql;
}
