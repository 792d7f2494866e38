/*
 * Prints the chosen messages in one job, newest first whatever the order of the ids. The messages
 * are read in the shared read transaction, the variables are defined, a template is chosen, and
 * then each record refills the variables and is printed. An empty id list ends the call before a
 * controller is made.
 */
#include "shell/messages/besked_print.h"

#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/base/standard_udskrift.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/variables/global_preferences.h"

void PrintBeskeder(QWidget *Parent, const QStringList &Ids,
                   const std::function<QString(int Skolekode)> &SkoleTekst)
{
    if (Ids.isEmpty())
        return;
    TUdskriftController controller(Parent, BeskedUdskriftId);
    db::DataSet beskeder(controller.SharedDb, &DM().trZOPSharedRead);
    beskeder.setSelectSQL(QStringLiteral("SELECT B.ID, B.EMNE, B.INDHOLD, B.SENDDATO, "
                                         "B.FRA_SKOLEKODE, B.TIL_SKOLEKODE FROM VBESKED B WHERE ") +
                          TDBHelper::BuildInClause(QStringLiteral("B.ID"), Ids) +
                          QStringLiteral(" ORDER BY B.SENDDATO DESC"));
    // SkoleTekst is captured by reference, which holds because the data set does not outlive this
    // call.
    beskeder.addCalculatedField(QStringLiteral("luAFSENDER"), [&](const db::DataSet::Record &r) {
        return QVariant(SkoleTekst(r.fieldByName(QStringLiteral("FRA_SKOLEKODE")).asInteger()));
    });
    beskeder.addCalculatedField(QStringLiteral("luMODTAGER"), [&](const db::DataSet::Record &r) {
        return QVariant(SkoleTekst(r.fieldByName(QStringLiteral("TIL_SKOLEKODE")).asInteger()));
    });
    beskeder.open();

    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    GlobalPreferences().DefineVariables(LL, BeskedVariabelsaet);
    // ChooseTemplate is asked first, so no print is started without a template.
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;
    for (beskeder.first(); !beskeder.eof(); beskeder.next()) {
        // Without the resets a message would carry on from the state the one before it left in the
        // template.
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
        GlobalPreferences().SetVariables(LL, beskeder, BeskedVariabelsaet);
        if (printing::PrintVariables(LL) == report::Cancelled)
            break;
    }
    // Reached after a cancelled loop too, so a print that StartPrint began is also ended.
    LL.LlPrintEnd(0);
    controller.FinishPrint();
}
