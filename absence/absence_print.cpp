/*
 * Feeds the print engine with the names and values that absence printouts have in common. A caller
 * runs one of the teacher queries through LaesKlasselaerere and passes the result to
 * SetKlasselaerere, which writes it into the page head. DefineAbsenceLayout opens a printout's
 * variables and fields, and ResetForNextGroup prepares the engine for the following card. No state
 * is kept here; it lives in the Query and Engine passed in.
 */
#include "absence/absence_print.h"

#include "core/db/query.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/print_values.h"

namespace absence {

// 3 February 2024 becomes "20240203"; an invalid date becomes an empty string.
QString LlDato(const QDate &Dato)
{
    return Dato.toString(u"yyyyMMdd");
}

TKlasselaerere LaesKlasselaerere(db::Query &Query, int HoldId)
{
    TKlasselaerere out;
    // Closing first lets the same prepared query be run again for the next class.
    Query.close();
    Query.setParam(QStringLiteral("HOLDID"), HoldId);
    Query.execQuery();
    // PrimaereKlasselaerereSql selects no INITIALER. Blank entries then keep both lists equally
    // long, so index i means the same teacher in each.
    const bool initialer = Query.hasField(QStringLiteral("INITIALER"));
    for (; !Query.eof() && out.Navne.size() < 3; Query.next()) {
        out.Navne << Query.fieldByName(QStringLiteral("NAVN")).asString();
        out.Initialer << (initialer ? Query.fieldByName(QStringLiteral("INITIALER")).asString()
                                    : QString());
    }
    Query.close();
    return out;
}

void SetKlasselaerere(report::Engine &LL, const TKlasselaerere &Laerere, bool WithInitials)
{
    static const char *const navne[] = {"Sidehoved.Klasselærer", "Sidehoved.Klasselærer2",
                                        "Sidehoved.Klasselærer3"};
    static const char *const initialer[] = {"Sidehoved.KlasselærerInitialer",
                                            "Sidehoved.Klasselærer2Initialer",
                                            "Sidehoved.Klasselærer3Initialer"};
    // Runs over all three names even when the class has fewer teachers: value(i) past the end is
    // an empty string, which overwrites what the previous class left there.
    for (int i = 0; i < 3; ++i) {
        LL.LlDefineVariableExt(QString::fromUtf8(navne[i]), Laerere.Navne.value(i),
                               report::TypeText);
        if (WithInitials)
            LL.LlDefineVariableExt(QString::fromUtf8(initialer[i]), Laerere.Initialer.value(i),
                                   report::TypeText);
    }
}

QString AlleKlasselaerereSql()
{
    // The test on L.ID drops links whose teacher row is gone, and HTL.ID settles the order among
    // equals.
    return QStringLiteral("SELECT L.FORNAVN || ' ' || L.EFTERNAVN AS NAVN, L.INITIALER, "
                          "HTL.PRIMAER FROM THOLDTILLARER HTL LEFT JOIN TLARER L ON L.ID = "
                          "HTL.LARERID WHERE HTL.HOLDID = :HOLDID AND L.ID IS NOT NULL ORDER BY "
                          "HTL.PRIMAER DESC, HTL.ID");
}

QString PrimaereKlasselaerereSql()
{
    return QStringLiteral("SELECT L.FORNAVN || ' ' || L.EFTERNAVN AS NAVN FROM THOLDTILLARER HTL "
                          "LEFT JOIN TLARER L ON L.ID = HTL.LARERID WHERE HTL.HOLDID = :HOLDID AND "
                          "HTL.PRIMAER = 1 AND L.ID IS NOT NULL ORDER BY HTL.ID");
}

QString ElevIKlassenSql()
{
    // Both ends of the enrolment count: a pupil whose TIL_DATO is the work date is still included.
    return QStringLiteral(
        "SELECT ETH.ELEVNUMMER, P.ID, P.CPRNR, P.FORNAVN || ' ' || P.EFTERNAVN AS ELEVNAVN FROM "
        "THOLD H INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID INNER JOIN TPERSON P ON P.ID = "
        "ETH.ELEVID WHERE H.ID = :HOLDID AND (ETH.FRA_DATO <= :WORKDATE) AND ((ETH.TIL_DATO IS "
        "NULL) OR (ETH.TIL_DATO >= :WORKDATE))");
}

void DefinePupilFields(report::Engine &LL, const db::Query &Pupil, bool WithNumber)
{
    LL.LlDefineFieldExt(QStringLiteral("Elevnavn"),
                        Pupil.fieldByName(QStringLiteral("ELEVNAVN")).asString(), report::TypeText);
    if (WithNumber)
        LL.LlDefineFieldExt(QStringLiteral("Elevnummer"),
                            Pupil.fieldByName(QStringLiteral("ELEVNUMMER")).asString(),
                            report::TypeNumber);
    LL.LlDefineFieldExt(QStringLiteral("CPR"),
                        FormatCprForPrint(Pupil.fieldByName(QStringLiteral("CPRNR")).asString()),
                        report::TypeText);
}

void DefineAbsenceLayout(report::Engine &LL, int Kind)
{
    // The lists are started before the shared set is defined, so a printout adds its own names
    // after this call.
    LL.LlPrintResetObjectStates();
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, Kind);
    GlobalPreferences().DefineFields(LL, Kind);
}

void ResetForNextGroup(report::Engine &LL, int Kind)
{
    LL.LlPrintResetProjectState();
    LL.LlPrintResetObjectStates();
    GlobalPreferences().DefineVariables(LL, Kind);
}

} // namespace absence
