/*
 * Prints the waiting-list totals per class level and opens the same report for design. Both paths
 * first pass through defineOversigt, so a template meets the same names in either case. Print then
 * lets the user choose, queries the stored procedure and sends one record per row, while Design
 * fills the fields with sample values and reads no waiting-list rows.
 */
#include "enrolment/venteliste_oversigt.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"

using namespace printing;

namespace {

// Each pair holds the report field's name and the result column that fills it. Print looks up
// every second name in its data set, so a new pair also needs its column in the SELECT there.
const char *const oversigtFelter[][2] = {
    {"AntalPassive", "ANTAL_PASSIVE"},
    {"AntalAktive", "ANTAL_AKTIVE"},
    {"AntalPassiveDrenge", "ANTAL_PASSIVE_DRENGE"},
    {"AntalAktiveDrenge", "ANTAL_AKTIVE_DRENGE"},
    {"AntalPassivePiger", "ANTAL_PASSIVE_PIGER"},
    {"AntalAktivePiger", "ANTAL_AKTIVE_PIGER"},
};

// 2027 gives "2027/2028". A year of 0, the default when no caller sets one, gives an empty text
// instead of "0000/0001".
QString oversigtAar(int Year)
{
    return Year <= 0 ? QString()
                     : QStringLiteral("%1/%2")
                           .arg(Year, 4, 10, QLatin1Char('0'))
                           .arg(Year + 1, 4, 10, QLatin1Char('0'));
}

// Runs before the template is chosen, in Print as in Design. For printing, the fields are defined
// empty and get their values row by row later.
void defineOversigt(report::Engine &LL, int Skoleaar, bool Design)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 34);
    LL.LlDefineVariableExt(QString::fromUtf8("Skoleår"), oversigtAar(Skoleaar), report::TypeText);
    LL.LlDefineFieldExt(QStringLiteral("Klassetrin"), Design ? QStringLiteral("1") : QString(),
                        report::TypeText);
    for (const auto &f : oversigtFelter) {
        const QString name = QString::fromLatin1(f[0]);
        // The prefix also matches the boys' and girls' passive fields, so these show 1 and the
        // active ones 2. The sample total below is 3 to agree with 1 passive plus 2 active.
        const QString sample = name.startsWith(QLatin1String("AntalPassive")) ? QStringLiteral("1")
                                                                              : QStringLiteral("2");
        LL.LlDefineFieldExt(name, Design ? sample : QString(), report::TypeNumber);
    }
    LL.LlDefineFieldExt(QStringLiteral("Total"), Design ? QStringLiteral("3") : QString(),
                        report::TypeNumber);
}

} // namespace

// Stores its arguments only. The public year and hide flags are read when Print or Design runs, so
// they must be set before that call.
TVenteListeOversigtUdskrift::TVenteListeOversigtUdskrift(QWidget *ParentHandle, int UdskriftId)
    : parent(ParentHandle)
    , udskriftId(UdskriftId)
{}

void TVenteListeOversigtUdskrift::Print()
{
    TSkoleUdskrift run(parent, udskriftId);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    defineOversigt(LL, Skoleaar, false);
    // A false result ends the printout before the database is queried.
    if (!run.ChooseAndStart())
        return;
    const QString sql = QStringLiteral(
        "SELECT KLASSETRIN, ANTAL_PASSIVE, ANTAL_AKTIVE, ANTAL_PASSIVE_DRENGE, "
        "ANTAL_AKTIVE_DRENGE, "
        "ANTAL_PASSIVE_PIGER, ANTAL_AKTIVE_PIGER FROM SP_VENTELISTE_OVRSGT(:SKOLEAAR, :SKOLEID, "
        ":SKJUL_OPTAGET, :SKJUL_SENERE_STARTAAR)");
    // The chosen sort order is appended to the SELECT. When it is blank, rows sort by the first
    // column, KLASSETRIN.
    QString order = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
    if (order.trimmed().isEmpty())
        order = QStringLiteral(" ORDER BY 1");
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    ds.setSelectSQL(sql + order);
    ds.setParam(QStringLiteral("SKOLEAAR"), Skoleaar);
    ds.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
    ds.setParam(QStringLiteral("SKJUL_OPTAGET"), SkjulOptaget ? 1 : 0);
    ds.setParam(QStringLiteral("SKJUL_SENERE_STARTAAR"), SkjulSenereStartaar ? 1 : 0);
    ds.open();
    PrintVariables(LL);
    // With no rows the loop is skipped, but the closing calls after it still run.
    for (int r = 0; r < ds.recordCount(); ++r) {
        ds.setRecNo(r);
        LL.LlDefineFieldExt(QStringLiteral("Klassetrin"),
                            ds.fieldByName(QStringLiteral("KLASSETRIN")).asString(),
                            report::TypeText);
        for (const auto &f : oversigtFelter)
            LL.LlDefineFieldExt(
                QString::fromLatin1(f[0]),
                QString::number(ds.fieldByName(QString::fromLatin1(f[1])).asInteger()),
                report::TypeNumber);
        // Added from the two overall counts, not from the counts by sex: 3 passive and 12 active
        // give 15.
        LL.LlDefineFieldExt(
            QStringLiteral("Total"),
            QString::number(ds.fieldByName(QStringLiteral("ANTAL_PASSIVE")).asInteger() +
                            ds.fieldByName(QStringLiteral("ANTAL_AKTIVE")).asInteger()),
            report::TypeNumber);
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void TVenteListeOversigtUdskrift::Design()
{
    TDesignUdskriftController controller(PrintParent(parent), udskriftId);
    defineOversigt(*controller.Job, Skoleaar, true);
    if (controller.ChooseTemplate())
        controller.Design();
}
