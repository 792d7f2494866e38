/*
 * Holds the rules behind the absence printouts: school-year dates, the period check, progress and
 * percentage figures, and the query itself. The date helpers build on one another, from calendar
 * year to first day to last day of a month. FravaersRapportSql picks columns, registration joins
 * and a closing sort by registration kind, then wraps them in joins and conditions that depend on
 * what was selected. It only returns text, so the caller binds the named dates and runs it.
 * Invalid selections are reported by throwing, an invalid period by a returned message.
 */
#include "absence/fravaers_rapport_rules.h"

#include "core/db/db_helper.h"
#include "core/dm/dm_common.h"

#include <cmath>
#include <QLocale>
#include <QStringList>
#include <stdexcept>

namespace absence {

// Both parts must be non-blank, otherwise the result is empty rather than a half-filled label. The
// parts are inserted untrimmed.
QString KlasseLaererTekst(const QString &Initialer, const QString &Navn)
{
    if (Initialer.trimmed().isEmpty() || Navn.trimmed().isEmpty())
        return {};
    return QStringLiteral("[%1] %2").arg(Initialer, Navn);
}

int MaanedensAar(int SchoolYear, int Maaned)
{
    // A school year runs from August to July and is named by its first calendar year: for 2023,
    // month 8 falls in 2023 and month 7 in 2024.
    return Maaned >= 8 ? SchoolYear : SchoolYear + 1;
}

QDate MaanedensFoersteDag(int SchoolYear, int Maaned)
{
    return QDate(MaanedensAar(SchoolYear, Maaned), Maaned, 1);
}

QDate MaanedensSidsteDag(int SchoolYear, int Maaned)
{
    // Stepping back from the first of the next month handles every month length and leap years:
    // school year 2023, month 2 goes 2024-02-01, 2024-03-01, 2024-02-29.
    return MaanedensFoersteDag(SchoolYear, Maaned).addMonths(1).addDays(-1);
}

// Returns the message to show, or an empty text when the period is valid. The school year is
// compared first, so reversed dates in different school years get the school-year message.
QString ValiderPeriode(const QDate &From, const QDate &To)
{
    if (SchoolYearOf(From) != SchoolYearOf(To))
        return QStringLiteral("Fra- og tildato skal være i samme skoleår.");
    if (To < From)
        return QStringLiteral("Tildato må ikke være mindre end fradato.");
    return {};
}

QString TrinListe(const QList<bool> &Ticked)
{
    // The position in the list is the grade itself, so ticks at 0, 2 and 3 give "0,2,3".
    QStringList trin;
    for (int i = 0; i < Ticked.size(); ++i)
        if (Ticked[i])
            trin << QString::number(i);
    // Eleven ticks, grades 0 to 10, collapse to an empty text, meaning no restriction on grade.
    return trin.size() == 11 ? QString() : trin.join(u',');
}

int ProgressHalvesToEven(int Position, int Count)
{
    if (Count <= 0)
        return 0;
    // In the default rounding mode nearbyint sends halves to the even neighbour: 1 of 8 is 12.5
    // and gives 12, 3 of 8 is 37.5 and gives 38.
    return int(std::nearbyint(double(Position) * 100.0 / double(Count)));
}

double FravaerProcent(int Dage, int Elevdage)
{
    // -1 marks that there are no pupil days to divide by, which keeps it apart from a real 0
    // percent. 5 days of 200 give 2.5.
    return Elevdage < 1 ? -1.0 : double(Dage) / double(Elevdage) * 100.0;
}

QString ProcentTekst(double Procent)
{
    return QLocale().toString(Procent, 'g', QLocale::FloatingPointShortest);
}

namespace {

// The ids as the IN condition of the column; whole numbers only.
QString rapportInClause(const QString &column, const QString &commaText)
{
    QStringList values;
    // Empty parts are skipped, so "3,,7" gives 3 and 7, but a part such as "4x" stops the whole
    // report instead of being dropped.
    for (const QString &part : commaText.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(part).toStdString());
        values << QString::number(value);
    }
    return TDBHelper::BuildInClause(column, values);
}

} // namespace

// Every kind uses :FRA_DATO and :TIL_DATO; lesson and day also use :WORKDATE. Throws
// std::invalid_argument for an unknown selection, a malformed id or an empty id list.
QString FravaersRapportSql(const TRapportValg &Valg)
{
    if (Valg.SelectionKind < 0 || Valg.SelectionKind > 2)
        throw std::invalid_argument("Ukendt udvælgelse");
    // Selection 2 holds school ids; 0 and 1 both hold ids from THOLD.
    const QString ids = rapportInClause(
        Valg.SelectionKind == 2 ? QStringLiteral("S.ID") : QStringLiteral("H.ID"), Valg.Ids);
    if (ids.isEmpty())
        throw std::invalid_argument("Der er ikke valgt noget at udskrive.");
    const QString trin = Valg.SelectionKind == 2
                             ? rapportInClause(QStringLiteral("H.KLASSETRIN"), Valg.Trin)
                             : QString();

    const bool lektion = Valg.Art == TFravaersArt::Lektion;
    const bool dag = Valg.Art == TFravaersArt::Dag;
    // An enrolment without an end date counts until the school year closes: SKOLEAR 2023 gives
    // 2024-07-31.
    const QString enrolmentEnd =
        QStringLiteral("COALESCE(ETH.TIL_DATO, CAST((SA.SKOLEAR + 1) || '-07-31' AS DATE))");

    QString select;
    QString registrations;
    QString tail;
    if (Valg.Art == TFravaersArt::Maaned) {
        select = QStringLiteral(
            "SELECT A.NAVN, S.ID AS SKOLE_ID, S.SKOLENAVN, S.SKOLEKODE, P.CPRNR, P.FORNAVN, "
            "P.EFTERNAVN, H.BETEGNELSE, H.KLASSETRIN, H.KLASSESPOR, FM.AAR, FM.MAANED, FM.ELEVID, "
            "FM.ANTALDAGE, COALESCE(SS.KEYVALUE, '0') AS KEYVALUE");
        // A monthly row has no day, so it is placed on the first of its month when compared with
        // the period and the enrolment.
        const QString monthDate =
            QStringLiteral("CAST(FM.AAR || '-' || FM.MAANED || '-1' AS DATE)");
        registrations = QStringLiteral(" LEFT JOIN TFRAVAR_MAANED FM ON FM.ELEVID = P.ID AND %1 "
                                       "BETWEEN :FRA_DATO AND :TIL_DATO AND %1 BETWEEN "
                                       "ETH.FRA_DATO AND %2")
                            .arg(monthDate, enrolmentEnd) +
                        QStringLiteral(" LEFT JOIN TFRAVARSARSAG A ON A.ID = FM.AARSAGID");
        tail = QStringLiteral("P.CPRNR, FM.AAR, FM.MAANED, A.NAVN");
    } else if (dag) {
        select = QStringLiteral(
            "SELECT DISTINCT A.NAVN, S.ID AS SKOLE_ID, S.SKOLENAVN, S.SKOLEKODE, P.CPRNR, "
            "P.FORNAVN, P.EFTERNAVN, P.ID, H.BETEGNELSE, H.KLASSETRIN, ETH.FRA_DATO, "
            "ETH.TIL_DATO, FD.DATO, FD.ELEVID, COALESCE(SS.KEYVALUE, '0') AS KEYVALUE, "
            "AD.KOMKOD");
        // The date limits belong in the ON clause. In WHERE they would remove enrolled pupils
        // without absence, who now come out with null registration columns.
        registrations = QStringLiteral(" LEFT JOIN TFRAVAR_DAG FD ON FD.ELEVID = P.ID AND FD.DATO "
                                       "BETWEEN :FRA_DATO AND :TIL_DATO AND FD.DATO BETWEEN "
                                       "ETH.FRA_DATO AND %1")
                            .arg(enrolmentEnd) +
                        QStringLiteral(" LEFT JOIN TFRAVARSARSAG A ON A.ID = FD.AARSAGID");
        // These sort columns are also in the select list, which SELECT DISTINCT commonly requires
        // of ORDER BY; keep the two in step.
        tail = QStringLiteral("P.CPRNR, ETH.FRA_DATO, FD.DATO, A.NAVN");
    } else {
        select = QStringLiteral(
            "SELECT DISTINCT A.NAVN, S.SKOLENAVN, S.SKOLEKODE, P.CPRNR, P.FORNAVN, P.EFTERNAVN, "
            "H.BETEGNELSE, H.KLASSETRIN, FL.ID, FL.DATO, FL.ELEVID, FL.HOLDID, F.FAGKODE, "
            "F.LANG_BETEGNELSE, F.KORT_BETEGNELSE, COALESCE(SS.KEYVALUE, '0') AS KEYVALUE, "
            "AD.KOMKOD");
        // A team's lesson is one of its subject, or, for a "TIL" team, one registered on it.
        const QString teamRule =
            Valg.SelectionKind == 1
                ? QStringLiteral(" AND (H.FAGID IS NULL OR (TF.KORT_BETEGNELSE <> 'TIL' AND "
                                 "TF.FAGKODE = FL.FAGKODE) OR (TF.KORT_BETEGNELSE = 'TIL' AND "
                                 "FL.HOLDID = H.ID))")
                : QString();
        // TF, the team's own subject, must be joined before FL because the team rule inside FL's
        // condition refers to it. F is the subject of the registered lesson.
        registrations =
            (Valg.SelectionKind == 1 ? QStringLiteral(" LEFT JOIN TFAG TF ON TF.ID = H.FAGID")
                                     : QString()) +
            QStringLiteral(" LEFT JOIN TFRAVAR_LEKTION FL ON FL.ELEVID = P.ID AND "
                           "FL.DATO BETWEEN :FRA_DATO AND :TIL_DATO AND FL.DATO "
                           "BETWEEN ETH.FRA_DATO AND %1%2")
                .arg(enrolmentEnd, teamRule) +
            QStringLiteral(" LEFT JOIN TFRAVARSARSAG A ON A.ID = FL.AARSAGID LEFT "
                           "JOIN TFAG F ON F.FAGKODE = FL.FAGKODE");
        tail = QStringLiteral("P.CPRNR, FL.DATO, FL.ID");
    }

    QString sql =
        select + QStringLiteral(" FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                                "INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID");
    // For whole schools, only grades with a FRAVAER_INDSTILLING row for this kind are included.
    // The enum's number is compared with stored values, so renumbering TFravaersArt would change
    // which grades match.
    if (Valg.SelectionKind == 2)
        sql += QStringLiteral(" INNER JOIN FRAVAER_INDSTILLING FI ON FI.SKOLE_ID = S.ID AND "
                              "FI.TRIN = H.KLASSETRIN AND FI.FRAVAER_TYPE = %1")
                   .arg(int(Valg.Art));
    // A school without the setting reads it as 0 and is reported like any other.
    sql += QStringLiteral(" LEFT JOIN TSCHOOLSETTINGS SS ON SS.SCHOOLID = S.ID AND SS.KEYNAME = "
                          "'UDVIDETFRAVAER' INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID AND "
                          "ETH.FRA_DATO <= :TIL_DATO AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO "
                          ">= :FRA_DATO) INNER JOIN TPERSON P ON P.ID = ETH.ELEVID");
    // The monthly select reads nothing from AD, so it skips this join. Being a left join, it keeps
    // pupils with no address valid on the work date.
    if (Valg.Art != TFravaersArt::Maaned)
        sql += QStringLiteral(" LEFT JOIN ADRESSE AD ON AD.PERSON_ID = P.ID AND AD.FRA_DATO <= "
                              ":WORKDATE AND (AD.TIL_DATO IS NULL OR AD.TIL_DATO >= :WORKDATE)");
    sql += registrations;

    QStringList where;
    // Monthly reports always keep to rows with STAMKLASSE = 1, daily ones do so except for
    // selection 1, and lesson reports never do.
    const bool mainClassesOnly = !lektion && (Valg.SelectionKind != 1 || !dag);
    if (mainClassesOnly)
        where << QStringLiteral("H.STAMKLASSE = 1");
    where << ids;
    if (!trin.isEmpty())
        where << trin;
    sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));

    sql += lektion ? QStringLiteral(" ORDER BY S.SKOLENAVN, S.SKOLEKODE, H.BETEGNELSE")
                   : QStringLiteral(" ORDER BY S.SKOLENAVN, S.SKOLEKODE");
    if (!Valg.SortColumns.trimmed().isEmpty())
        sql += QStringLiteral(", ") + Valg.SortColumns;
    // Rows the sort order leaves equal keep one order from run to run.
    sql += QStringLiteral(", ") + tail;
    return sql;
}

} // namespace absence
