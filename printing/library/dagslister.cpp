/*
 * Prints and designs a school's milk lists, its lists of arriving and departing pupils and its
 * waiting list. A print run defines its variables and fields, lets the user choose and start the
 * printout, then sets the fields anew for each row before PrintRecord; PrintFieldsEnd and End
 * finish it. The define functions serve print and design alike, so a name added there reaches
 * both. Arrivals and departures share one path, steered by a Retning. The milk class list and the
 * movement lists log the CPR numbers before the first row, the waiting list after its last, when
 * the printed pupils are known.
 */
#include "printing/library/dagslister.h"

#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/print_values.h"
#include "printing/variables/variable_set.h"
#include "shell/date_dialogs.h"

#include <QCoreApplication>

using namespace printing;

// Only the text "1", with surrounding blanks ignored, means passive; null, empty and every other
// value come out as "Aktiv".
QString VentelisteStatus(const QVariant &Status)
{
    return Status.toString().trimmed() == QLatin1String("1") ? QStringLiteral("Passiv")
                                                             : QStringLiteral("Aktiv");
}

// Works on its own copy of the list, so the caller's order is untouched. The sort has to come
// first, since std::unique only removes equal neighbours: B, A, B becomes A, B, B and then A, B.
// Types after the first MaelkKolonneAntal in sort order get no column.
QStringList MaelkKolonner(QStringList Typer)
{
    std::sort(Typer.begin(), Typer.end());
    Typer.erase(std::unique(Typer.begin(), Typer.end()), Typer.end());
    return Typer.mid(0, MaelkKolonneAntal);
}

// Adds to what is already counted for the class and type; operator[] starts a new pair at 0, so
// repeated calls add up.
void TMaelkTaelling::Tilfoej(int HoldId, const QString &Type, int Antal)
{
    antal[{HoldId, Type}] += Antal;
}

// A pair that was never counted gives 0, and asking does not add it to the table.
int TMaelkTaelling::Antal(int HoldId, const QString &Type) const
{
    return antal.value({HoldId, Type}, 0);
}

namespace {

const QString dagUdskriver = QStringLiteral("Udskriver..");

// With field true the value goes to the engine as a field, which the lists here set per row;
// otherwise as a variable, which they set before PrintVariables.
void dagText(report::Engine &LL, bool field, const QString &name, const QString &value,
             int type = report::TypeText)
{
    if (field)
        LL.LlDefineFieldExt(name, value, type);
    else
        LL.LlDefineVariableExt(name, value, type);
}

// A null or unreadable date gives an empty text. The pattern is fixed and does not follow the
// machine's locale: 14 March 2013 becomes 14-03-2013.
QString systemDato(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

// The milk list's fields; a pupil row and a summary row in the designer.
void defineMaelkFelter(report::Engine &LL, const QString &liste)
{
    // Liste tells the two kinds of row apart: the print sends 0 with a pupil row and 1 with a
    // summary row. It must be set again whenever the kind changes.
    dagText(LL, true, QStringLiteral("Liste"), liste, report::TypeNumber);
    dagText(LL, true, QStringLiteral("Elev.Fornavn"), QStringLiteral("Emma"));
    dagText(LL, true, QStringLiteral("Elev.Efternavn"), QStringLiteral("Hansen"));
    dagText(LL, true, QStringLiteral("Elev.CPRNR"), QStringLiteral("1403134038"));
    dagText(LL, true, QStringLiteral("Elev.Fødselsdag"), QStringLiteral("14-03-2013"));
    dagText(LL, true, QStringLiteral("Elev.Elevnummer"), QStringLiteral("1"));
    dagText(LL, true, QStringLiteral("Elev.Mælk"), QStringLiteral("Sødmælk"));
    dagText(LL, true, QStringLiteral("Summering.Mælk"), QStringLiteral("Sødmælk"));
    dagText(LL, true, QStringLiteral("Summering.Antal"), QStringLiteral("12"), report::TypeNumber);
}

// Design runs the field definitions a second time with Liste 1, under the same names, while print
// needs them only once because it sets Liste itself for each row.
void defineMaelkKlasseliste(report::Engine &LL, bool design)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 1);
    defineMaelkFelter(LL, QStringLiteral("0"));
    if (design)
        defineMaelkFelter(LL, QStringLiteral("1"));
}

// In print the column headings and counts start out empty for all MaelkKolonneAntal columns. The
// print later fills only the columns that have a milk type, so the rest stay blank. Design puts in
// numbered samples instead.
void defineMaelkOversigt(report::Engine &LL, bool design)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 34);
    for (int j = 1; j <= MaelkKolonneAntal; ++j)
        dagText(LL, false, QStringLiteral("Kolonner.Col%1").arg(j),
                design ? QStringLiteral("%1. Mælketype").arg(j) : QString());
    dagText(LL, true, QStringLiteral("Klasse.Betegnelse"), QStringLiteral("1A"));
    for (int j = 1; j <= MaelkKolonneAntal; ++j)
        dagText(LL, true, QStringLiteral("Kolonner.Antal%1").arg(j),
                design ? QString::number(j) : QString(), report::TypeNumber);
}

// The movement lists share everything but the direction.
struct Retning
{
    // Print and design both take the printout's id from here, so they work on the same templates.
    int udskriftId;
    bool tilgang;
    // Goes into the field names: "tidligere" gives "Historik.tidligere skolekode" and
    // "Historik.tidligere skolenavn". A template refers to those names, so changing the word
    // breaks the link to them.
    const char *skole;    // "tidligere" or "fremtidig"
    const char *datoFelt; // "Historik.fra_dato" or "Historik.til_dato"
    const char *log;
};
const Retning tilgaaende{75, true, "tidligere", "Historik.fra_dato",
                         "Udskrift af tilgående elever"};
const Retning afgaaende{74, false, "fremtidig", "Historik.til_dato", "Udskrift af afgående elever"};

// The field names depend on the direction, so the template for arrivals knows other names than the
// one for departures. The values are samples that printBevaegelser overwrites for each pupil.
void defineBevaegelse(report::Engine &LL, const Retning &r, bool design)
{
    LL.LlPrintResetObjectStates();
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 11);
    const QString skole = QString::fromLatin1(r.skole);
    dagText(LL, true, QStringLiteral("Hold.betegnelse"), QStringLiteral("7.B"));
    dagText(LL, true, QStringLiteral("Historik.%1 skolekode").arg(skole), QStringLiteral("751001"),
            report::TypeNumber);
    dagText(LL, true, QStringLiteral("Historik.%1 skolenavn").arg(skole),
            QStringLiteral("Skovbakkeskolen"));
    if (design)
        // The designer shows the date in the system's short format.
        dagText(LL, true, QString::fromLatin1(r.datoFelt),
                QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")), 0x04000000);
    else
        dagText(LL, true, QString::fromLatin1(r.datoFelt),
                printvalues::dateValue(QDate::currentDate()), report::TypeDate);
}

// Common start of both movement queries. It ends in "AND " so that the conditions of one direction
// can follow directly. Only enrolments in classes with STAMKLASSE 1 count, and the left join keeps
// pupils whose postal code is not in TPOSTBY. It must stand before the two queries below, which
// are built from it when the program starts.
const QString bevaegelseKolonner = QStringLiteral(
    "SELECT P1.ID, P1.CPRNR, P1.FORNAVN, P1.EFTERNAVN, P1.ADRESSE1, P1.ADRESSE2, P1.CONVN, "
    "P1.POSTNR, PB.BYNAVN, P1.TLF_HJEM, P1.TLF_MOBIL, P1.TLF_ARB, P1.EMAIL, H.BETEGNELSE, "
    "EH.FRA_DATO, EH.TIL_DATO, EH.ELEVNUMMER, P1.NVNADRBESKHAENSTART, P1.NVNADRBESK_LISTER, "
    "P1.TLFNRBESK, P1.TLFNRBESK_LISTER FROM TSKOLEAR SA INNER JOIN THOLD H ON H.SKOLEARID = "
    "SA.ID INNER JOIN TELEVTILHOLD EH ON EH.HOLDID = H.ID INNER JOIN TPERSON P1 ON P1.ID = "
    "EH.ELEVID LEFT JOIN TPOSTBY PB ON PB.POSTNR = P1.POSTNR WHERE SA.SKOLEID = :SKOLEID AND "
    "H.STAMKLASSE = 1 AND ");

// An arrival is an enrolment that starts in the period with no other at the same school ending the
// day before. A pupil who leaves one class on 31 July and starts in another on 1 August has only
// changed class and is left out; if the earlier one ended on 30 July, the pupil counts as an
// arrival.
const QString tilgangSql =
    bevaegelseKolonner +
    QStringLiteral(
        "((EH.TIL_DATO >= :FRA_DATO) OR (EH.TIL_DATO IS NULL)) AND EH.FRA_DATO BETWEEN :FRA_DATO "
        "AND "
        ":TIL_DATO AND NOT EXISTS (SELECT 1 FROM TELEVTILHOLD ETH1 INNER JOIN THOLD H1 ON "
        "ETH1.HOLDID = H1.ID AND H1.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA1 ON SA1.ID = "
        "H1.SKOLEARID "
        "WHERE ETH1.ELEVID = P1.ID AND ETH1.TIL_DATO = DATEADD(DAY, -1, EH.FRA_DATO) AND "
        "SA1.SKOLEID = :SKOLEID) ");

// The mirror of the arrivals: the enrolment ends in the period and none at the same school starts
// the day after. An end on 31 July followed by a start on 1 August is no departure. An enrolment
// without an end date fails the BETWEEN and is never listed.
const QString afgangSql =
    bevaegelseKolonner +
    QStringLiteral(
        "EH.FRA_DATO <= :TIL_DATO AND EH.TIL_DATO BETWEEN :FRA_DATO AND :TIL_DATO AND NOT EXISTS "
        "(SELECT 1 FROM TELEVTILHOLD ETH1 INNER JOIN THOLD H1 ON ETH1.HOLDID = H1.ID AND "
        "H1.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA1 ON SA1.ID = H1.SKOLEARID WHERE ETH1.ELEVID = "
        "P1.ID AND ETH1.FRA_DATO = DATEADD(DAY, 1, EH.TIL_DATO) AND SA1.SKOLEID = :SKOLEID) ");

// The latest enrolment that began before the given date decides the school. There is no condition
// on the school itself, so a pupil who returns after a gap can get the same school as the previous
// one.
const QString tidligereSkoleSql = QStringLiteral(
    "SELECT FIRST 1 S.SKOLEKODE, S.SKOLENAVN FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON "
    "ETH.HOLDID = H.ID AND H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON H.SKOLEARID = SA.ID INNER "
    "JOIN TSKOLE S ON SA.SKOLEID = S.ID WHERE ETH.ELEVID = :ELEVID AND ETH.FRA_DATO < :FRA_DATO "
    "ORDER BY ETH.FRA_DATO DESC ");

// Takes the earliest enrolment starting on or after the end date, so one that starts on the very
// day the old one ends is found too.
const QString fremtidigSkoleSql = QStringLiteral(
    "SELECT FIRST 1 S.SKOLEKODE, S.SKOLENAVN FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON "
    "ETH.HOLDID = H.ID AND H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON H.SKOLEARID = SA.ID INNER "
    "JOIN TSKOLE S ON SA.SKOLEID = S.ID WHERE ETH.ELEVID = :ELEVID AND ETH.FRA_DATO >= :TIL_DATO "
    "ORDER BY ETH.FRA_DATO ");

// Prints one row per enrolment found by the query of the given direction. Cancelling the period or
// the choice of printout returns before any pupil is read or logged.
void printBevaegelser(QWidget *ParentHandle, const Retning &retning)
{
    TSkoleUdskrift run(ParentHandle, retning.udskriftId);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    defineBevaegelse(LL, retning, false);
    QDate fra = QDate::currentDate();
    // The suggested period runs from today to 31 July of the year after the one SchoolYearOf gives
    // for the working date: 2024 gives 31 July 2025. The user can change both dates in the dialog.
    QDate til(SchoolYearOf(Bruger().Arbejdsdato) + 1, 7, 31);
    bool annulleret = false;
    VaelgPeriode(fra, til, PrintParent(ParentHandle), &annulleret);
    if (annulleret)
        return;
    if (!run.ChooseAndStart())
        return;
    PrintVariables(LL);

    const QString sql = retning.tilgang ? tilgangSql : afgangSql;
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // The order is appended to the finished query, which is why both query texts end in a space.
    ds.setSelectSQL(sql + run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    ds.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
    ds.setParam(QStringLiteral("FRA_DATO"), fra);
    ds.setParam(QStringLiteral("TIL_DATO"), til);
    // The rows are copied to memory so that the restrictions can change them before anything is
    // logged or printed, and so that the data set is closed before the school lookups begin.
    TMemData elever;
    ds.open();
    elever.CopyFrom(ds);
    ds.close();
    // A protected address and secret numbers stay off the list unless released for lists.
    PupilPrintData().ApplyPrintRestrictions(elever, false, false, false, false, 0);
    run.Log(QString::fromUtf8(retning.log), CprListe(elever));

    // One query object serves all pupils; it is closed before each new set of parameters and run
    // again.
    db::Query skole(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    retning.tilgang ? tidligereSkoleSql : fremtidigSkoleSql);
    const QString skoleNavn = QString::fromLatin1(retning.skole);
    printvars::ColumnPlans plans;
    for (int r = 0; r < elever.RecordCount(); ++r) {
        run.Progress(dagUdskriver, ProgressPercent(r + 1, elever.RecordCount()));
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(elever, r, &plans), 11);
        dagText(LL, true, QStringLiteral("Hold.betegnelse"),
                elever.Text(r, QStringLiteral("BETEGNELSE")));
        skole.close();
        skole.setParam(QStringLiteral("ELEVID"), elever.Value(r, QStringLiteral("ID")));
        // Parameter and column have the same name in each direction: the previous school is sought
        // from the start date, the next one from the end date.
        skole.setParam(retning.tilgang ? QStringLiteral("FRA_DATO") : QStringLiteral("TIL_DATO"),
                       elever.Value(r, retning.tilgang ? QStringLiteral("FRA_DATO")
                                                       : QStringLiteral("TIL_DATO")));
        skole.execQuery();
        // A pupil with no other school gets empty texts. They must still be sent, or the row would
        // show the school of the pupil before.
        const bool fundet = !skole.eof();
        dagText(LL, true, QStringLiteral("Historik.%1 skolekode").arg(skoleNavn),
                fundet ? skole.fieldByName(QStringLiteral("SKOLEKODE")).asString() : QString(),
                report::TypeNumber);
        dagText(LL, true, QStringLiteral("Historik.%1 skolenavn").arg(skoleNavn),
                fundet ? skole.fieldByName(QStringLiteral("SKOLENAVN")).asString() : QString());
        skole.close();
        dagText(LL, true, QString::fromLatin1(retning.datoFelt),
                printvalues::dateValue(elever
                                           .Value(r, retning.tilgang ? QStringLiteral("FRA_DATO")
                                                                     : QStringLiteral("TIL_DATO"))
                                           .toDate()),
                report::TypeDate);
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void designBevaegelser(QWidget *ParentHandle, const Retning &retning)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), retning.udskriftId);
    defineBevaegelse(*controller.Job, retning, true);
    if (controller.ChooseTemplate())
        controller.Design();
}

// Continues the ON condition of a join, hence the leading " AND". It needs the alias ETH and the
// parameter WORKDATE. Both ends are included: a pupil whose enrolment ends on 31 July is still
// listed with that working date and gone on 1 August.
const char *const aktuelleElever =
    " AND ETH.FRA_DATO <= :WORKDATE AND ((ETH.TIL_DATO IS NULL) OR (ETH.TIL_DATO >= :WORKDATE))";

// Starts a new set of variables and fields, so whatever a caller adds of its own must come after
// this call.
void defineVenteliste(report::Engine &LL)
{
    LL.LlPrintResetObjectStates();
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineVariables(LL, 64);
    for (const int set : {1, 64, 69})
        GlobalPreferences().DefineFields(LL, set);
}

} // namespace

// Prints, class by class, the pupils with their milk and then a count per milk type. Classes come
// in the order of HoldIds, and the pupils within a class in the order chosen for the printout.
void PrintMaelkKlasseliste(QWidget *ParentHandle, const QStringList &HoldIds)
{
    const QStringList holdIds = CheckedIdList(HoldIds).split(u',', Qt::SkipEmptyParts);
    TSkoleUdskrift run(ParentHandle, 72);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    defineMaelkKlasseliste(LL, false);
    if (!run.ChooseAndStart())
        return;

    // The left join keeps pupils without a row in TELEVOPLYSNINGER, so the whole class is listed,
    // with the milk left empty where none is known.
    const QString eleverSql =
        QStringLiteral(
            "SELECT P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.FOEDDTO, ETH.ELEVNUMMER, EO.MAELKEINFO FROM "
            "THOLD H INNER JOIN TELEVTILHOLD ETH ON H.ID = :HOLDID AND H.ID = ETH.HOLDID") +
        QString::fromLatin1(aktuelleElever) +
        QStringLiteral(" INNER JOIN TPERSON P ON ETH.ELEVID = P.ID LEFT "
                       "JOIN TELEVOPLYSNINGER EO ON P.ID = EO.ELEVID ");
    db::DataSet elever(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    elever.setSelectSQL(eleverSql +
                        run.OrderBy(eleverSql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    db::DataSet summering(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // Counts only pupils with a milk type filled in, so the counts can add up to less than the
    // number of pupils listed: 20 pupils of whom 3 have none give a total of 17.
    summering.setSelectSQL(
        QStringLiteral(
            "SELECT EO.MAELKEINFO, COUNT(*) AS ANTAL FROM THOLD H INNER JOIN TELEVTILHOLD ETH ON "
            "H.ID = ETH.HOLDID AND H.ID = :HOLDID") +
        QString::fromLatin1(aktuelleElever) +
        QStringLiteral(" INNER JOIN TELEVOPLYSNINGER EO ON ETH.ELEVID = "
                       "EO.ELEVID AND EO.MAELKEINFO IS NOT NULL AND "
                       "EO.MAELKEINFO <> '' GROUP BY EO.MAELKEINFO ORDER BY "
                       "EO.MAELKEINFO"));

    // Every class is read first, so that the §19 record precedes the print.
    struct Klasse
    {
        // The unique_ptr makes Klasse movable but not copyable, so it has to be moved into the
        // vector.
        std::unique_ptr<TMemData> header;
        TMemData elever, summering;
    };
    std::vector<Klasse> klasser;
    QStringList cprs;
    // Both queries take the same two parameters, so one function runs either for a class. It
    // closes the data set first, because the same object is opened again for every class.
    const auto load = [&](db::DataSet &ds, TMemData &into, int holdId) {
        ds.close();
        ds.setParam(QStringLiteral("HOLDID"), holdId);
        ds.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        ds.open();
        into.CopyFrom(ds);
        ds.close();
    };
    for (const QString &id : holdIds) {
        Klasse k;
        k.header = PupilPrintData().CreateHoldHeaderData(id.toInt());
        load(elever, k.elever, id.toInt());
        load(summering, k.summering, id.toInt());
        // A class without CPR numbers is skipped, or the joined text would get an empty entry
        // between two commas.
        if (const QString c = CprListe(k.elever); !c.isEmpty())
            cprs << c;
        klasser.push_back(std::move(k));
    }
    run.Log(QStringLiteral("Udskrift af mælkeliste"), cprs.join(u','));

    printvars::ColumnPlans plans;
    for (size_t i = 0; i < klasser.size(); ++i) {
        const Klasse &k = klasser[i];
        // The class data are variables, so they must be set before PrintVariables and again for
        // each class.
        GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(*k.header, 0, &plans), 1);
        PrintVariables(LL);
        // Whole-number division comes first: three classes give 33, 66 and 99. With no classes the
        // loop never runs, so nothing is divided by zero.
        run.Progress(dagUdskriver, (100 / int(klasser.size())) * (int(i) + 1));
        for (int r = 0; r < k.elever.RecordCount(); ++r) {
            const auto t = [&](const char *c) { return k.elever.Text(r, QString::fromLatin1(c)); };
            dagText(LL, true, QStringLiteral("Liste"), QStringLiteral("0"), report::TypeNumber);
            dagText(LL, true, QStringLiteral("Elev.Fornavn"), t("FORNAVN"));
            dagText(LL, true, QStringLiteral("Elev.Efternavn"), t("EFTERNAVN"));
            dagText(LL, true, QStringLiteral("Elev.CPRNR"), t("CPRNR"));
            dagText(LL, true, QStringLiteral("Elev.Fødselsdag"),
                    systemDato(k.elever.Value(r, QStringLiteral("FOEDDTO"))));
            dagText(LL, true, QStringLiteral("Elev.Elevnummer"), t("ELEVNUMMER"));
            dagText(LL, true, QStringLiteral("Elev.Mælk"), t("MAELKEINFO"));
            PrintRecord(LL);
        }
        // The Elev fields still hold the last pupil's values during these rows; Liste 1 is what
        // lets the template pick the summary line instead.
        for (int r = 0; r < k.summering.RecordCount(); ++r) {
            dagText(LL, true, QStringLiteral("Liste"), QStringLiteral("1"), report::TypeNumber);
            dagText(LL, true, QStringLiteral("Summering.Mælk"),
                    k.summering.Text(r, QStringLiteral("MAELKEINFO")));
            dagText(LL, true, QStringLiteral("Summering.Antal"),
                    k.summering.Text(r, QStringLiteral("ANTAL")), report::TypeNumber);
            PrintRecord(LL);
        }
        // Must come after the last row of the class and before the next class's PrintVariables, so
        // that the template's objects start afresh for that class.
        LL.LlPrintResetObjectStates();
    }
    PrintFieldsEnd(LL);
    run.End();
}

void DesignMaelkKlasseliste(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), 72);
    defineMaelkKlasseliste(*controller.Job, true);
    if (controller.ChooseTemplate())
        controller.Design();
}

// Prints one row per class with a count for each milk type. HoldIds goes in as class ids and comes
// out as the class names in printed order; if the user cancels the choice, it keeps the ids.
void PrintMaelkOversigt(QWidget *ParentHandle, QStringList &HoldIds)
{
    const QString ids = CheckedIdList(HoldIds);
    TSkoleUdskrift run(ParentHandle, 73);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    defineMaelkOversigt(LL, false);
    if (!run.ChooseAndStart())
        return;

    // Shared by the query for the types and the one for the counts, so both cover the same pupils.
    // An empty choice becomes IN (0), since an empty bracket is not valid SQL.
    const QString fra =
        QStringLiteral(
            " FROM THOLD H INNER JOIN TELEVTILHOLD ETH ON H.ID = ETH.HOLDID AND H.ID IN (") +
        (ids.isEmpty() ? QStringLiteral("0") : ids) + u')' + QString::fromLatin1(aktuelleElever) +
        QStringLiteral(" INNER JOIN TELEVOPLYSNINGER EO ON ETH.ELEVID = "
                       "EO.ELEVID AND EO.MAELKEINFO IS NOT NULL AND "
                       "EO.MAELKEINFO <> '' ");
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT DISTINCT EO.MAELKEINFO, COUNT(*) AS ANTAL") + fra +
                    QStringLiteral("GROUP BY EO.MAELKEINFO ORDER BY EO.MAELKEINFO"));
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    QStringList typer;
    for (q.execQuery(); !q.eof(); q.next())
        typer << q.fieldByName(QStringLiteral("MAELKEINFO")).asString();
    q.close();
    const QStringList kolonner = MaelkKolonner(typer);
    // The headings are variables and must be in place before PrintVariables below. The names count
    // from 1, the list from 0.
    for (int j = 0; j < kolonner.size(); ++j)
        dagText(LL, false, QStringLiteral("Kolonner.Col%1").arg(j + 1), kolonner[j]);

    // Counted by class id: two chosen classes of the same name are counted apart.
    TMaelkTaelling taelling;
    q.setSQL(QStringLiteral("SELECT H.ID, H.BETEGNELSE, EO.MAELKEINFO, COUNT(*) AS ANTAL") + fra +
             QStringLiteral("GROUP BY H.BETEGNELSE, H.ID, EO.MAELKEINFO ORDER BY H.BETEGNELSE, "
                            "EO.MAELKEINFO"));
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    for (q.execQuery(); !q.eof(); q.next())
        taelling.Tilfoej(q.fieldByName(QStringLiteral("ID")).asInteger(),
                         q.fieldByName(QStringLiteral("MAELKEINFO")).asString(),
                         q.fieldByName(QStringLiteral("ANTAL")).asInteger());
    q.close();

    // Read separately from the counts so that a class where nobody has a milk type still gets its
    // row, with zeros. The sort by id after the name keeps classes of the same name in a fixed
    // order.
    QList<QPair<int, QString>> klasser;
    if (!ids.isEmpty()) {
        q.setSQL(QStringLiteral("SELECT H.ID, H.BETEGNELSE FROM THOLD H WHERE ID IN (") + ids +
                 QStringLiteral(") ORDER BY H.BETEGNELSE, H.ID"));
        for (q.execQuery(); !q.eof(); q.next())
            klasser.append({q.fieldByName(QStringLiteral("ID")).asInteger(),
                            q.fieldByName(QStringLiteral("BETEGNELSE")).asString()});
        q.close();
    }
    HoldIds.clear();
    for (const auto &k : klasser)
        HoldIds << k.second;

    PrintVariables(LL);
    for (qsizetype i = 0; i < klasser.size(); ++i) {
        run.Progress(dagUdskriver, (100 / int(klasser.size())) * (int(i) + 1));
        dagText(LL, true, QStringLiteral("Klasse.Betegnelse"), klasser[i].second);
        // Looks up the counts in the same order as the headings, so column j holds the same type
        // in both. A type the class lacks prints as 0, while a column without a type stays empty.
        for (int j = 0; j < kolonner.size(); ++j)
            dagText(LL, true, QStringLiteral("Kolonner.Antal%1").arg(j + 1),
                    QString::number(taelling.Antal(klasser[i].first, kolonner[j])),
                    report::TypeNumber);
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void DesignMaelkOversigt(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), 73);
    defineMaelkOversigt(*controller.Job, true);
    if (controller.ChooseTemplate())
        controller.Design();
}

void PrintTilgaaendeElever(QWidget *ParentHandle)
{
    printBevaegelser(ParentHandle, tilgaaende);
}

void DesignTilgaaendeElever(QWidget *ParentHandle)
{
    designBevaegelser(ParentHandle, tilgaaende);
}

void PrintAfgaaendeElever(QWidget *ParentHandle)
{
    printBevaegelser(ParentHandle, afgaaende);
}

void DesignAfgaaendeElever(QWidget *ParentHandle)
{
    designBevaegelser(ParentHandle, afgaaende);
}

// Joins two sets of rows: the personal data from LoadPupilPrintData and the waiting list entries
// from the query. The entries drive the loop, so the chosen order applies to them and a pupil with
// two entries is printed twice.
void PrintVenteliste(QWidget *ParentHandle, const QStringList &PupilIds, int SkoleaarForTrin,
                     int VentelisteSkoleaar)
{
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 56);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    defineVenteliste(LL);
    // Comes after defineVenteliste, which begins a new set of variables, and before the printout
    // is chosen and started.
    LL.LlDefineVariableExt(QStringLiteral("Sidehoved.Venteliste.Ventelisteskoleaar"),
                           QString::number(VentelisteSkoleaar), report::TypeNumber);
    if (!run.ChooseAndStart())
        return;
    PrintVariables(LL);

    std::unique_ptr<TMemData> elever =
        ids.isEmpty() ? std::make_unique<TMemData>() : PupilPrintData().LoadPupilPrintData(ids);
    // Protected addresses, secret numbers and persons who left the country stay off the list, as
    // on every other list of persons.
    PupilPrintData().ApplyPrintRestrictions(*elever, false, false, false, true, 3);
    // Finds a pupil's row by PID. It is built after the restrictions, because the row numbers
    // would no longer fit if rows were taken out afterwards.
    QHash<int, int> raekkeAf;
    for (int r = 0; r < elever->RecordCount(); ++r)
        raekkeAf.insert(elever->Value(r, QStringLiteral("PID")).toInt(), r);

    // TRIN is the grade the pupil would be in for the school year SkoleaarForTrin: a start in
    // grade 1 in 2024 gives 2026 - 2024 + 1 = 3 for 2026. The CAST gives the parameter a type,
    // which Firebird cannot work out from the expression alone.
    const QString sql =
        QStringLiteral(
            "SELECT V.ELEV_ID, V.OPTAGET_DATO, V.START_DATO, V.START_AAR, V.START_TRIN, "
            "V.SORTERING1, V.MARKERET_OPTAGET, ( IIF ( (SELECT HSPS.HAR_SOESKENDE FROM "
            "HAR_SOESKENDE_PA_SKOLE_NU_FREM (V.ELEV_ID, :SKOLE_ID) HSPS ) > 0, 'Ja', 'Nej' ) ) AS "
            "SOSKENDE, ( CAST(:SKOLEAR AS INTEGER) - V.START_AAR + V.START_TRIN ) AS TRIN FROM "
            "TVENTELISTE V INNER JOIN TPERSON P ON P.ID = V.ELEV_ID WHERE V.SKOLE_ID = :SKOLE_ID "
            "AND V.DELETED = 0 AND V.ELEV_ID IN (") +
        (ids.isEmpty() ? QStringLiteral("0") : ids) + QStringLiteral(") ");
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    ds.setSelectSQL(sql + run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    ds.setParam(QStringLiteral("SKOLEAR"), SkoleaarForTrin);
    ds.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    TMemData venteliste;
    ds.open();
    venteliste.CopyFrom(ds);
    ds.close();

    db::Query soeskende(dm.pFIBDatabase, dm.pFIBTransactionRead,
                        QStringLiteral("SELECT HSPS.HAR_SOESKENDE_PAA_VENTELISTE FROM "
                                       "HAR_SOESKENDE_PA_SKOLE_NU_FREM (:ELEV_ID, :ASKOLEID) "
                                       "HSPS"));
    printvars::ColumnPlans plans, ventePlans;
    // Collects the CPR numbers of the rows really printed, so that the log leaves out entries
    // skipped in the loop.
    TMemData printed;
    printed.SetFields({QStringLiteral("CPRNR")});
    for (int r = 0; r < venteliste.RecordCount(); ++r) {
        run.Progress(dagUdskriver, ProgressPercent(r + 1, venteliste.RecordCount()));
        const int elevId = venteliste.Value(r, QStringLiteral("ELEV_ID")).toInt();
        const auto found = raekkeAf.constFind(elevId);
        // An entry whose pupil is not among the loaded personal data, for instance after the
        // restrictions, is passed over without a row.
        if (found == raekkeAf.constEnd())
            continue;
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(*elever, *found, &plans), 1);
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(venteliste, r, &ventePlans), 64);
        soeskende.close();
        soeskende.setParam(QStringLiteral("ELEV_ID"), elevId);
        soeskende.setParam(QStringLiteral("ASKOLEID"), Bruger().GetAktuelSkoleId());
        soeskende.execQuery();
        // Reads from the open query, so the query may only be closed after this call.
        GlobalPreferences().SetDetailFields(LL, soeskende, 69);
        soeskende.close();
        printed.SetValue(printed.AppendRow(), QStringLiteral("CPRNR"),
                         elever->Value(*found, QStringLiteral("CPRNR")));
        PrintRecord(LL);
    }
    // Logged from the collected rows, so this has to stay after the loop.
    run.Log(QStringLiteral("Udskrift af venteliste"), CprListe(printed));
    PrintFieldsEnd(LL);
    run.End();
}

void DesignVenteliste(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), 56);
    defineVenteliste(*controller.Job);
    if (controller.ChooseTemplate())
        controller.Design();
}
