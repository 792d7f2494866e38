/*
 * Prints one exam enrolment form per pupil. Pupils and exam rows are first copied into memory,
 * each with one query for all chosen pupils, and are then matched by pupil id while printing. A
 * form gets the pupil's data and the caller's computer answers as variables, and the exams as
 * table rows. The user chooses the template after the reading, and the record of printed persons
 * is written only once the print has started.
 */
#include "printing/library/proevetilmelding.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"

using namespace printing;

void PrintProevetilmeldingsblanketter(const QStringList &PupilIds, int DanskSprog, int Matematik,
                                      int KanBrugeSkolensComputer, int KanBrugeEgenComputer,
                                      QWidget *ParentHandle)
{
    // Checked first, since the text goes straight into the SQL below and also as a parameter to
    // the exam procedure.
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 41);
    TDM &dm = DM();
    TBruger &user = Bruger();

    // A pupil with two main classes at the work date prints the one joined last.
    TMemData pupils;
    {
        // The data set lives only in this block; the printing works on the copy in memory.
        db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        // The inner select picks at most one class, with the enrolment id settling two that began
        // on the same day. As it sits in a left join, a pupil without a class still gets a form,
        // with empty class columns. An empty id list becomes IN (NULL), which is valid SQL and
        // matches nobody.
        ds.setSelectSQL(
            QStringLiteral(
                "SELECT P.ID AS ELEVID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, H.KLASSETRIN, "
                "H.BETEGNELSE AS KLASSENAVN FROM TPERSON P LEFT JOIN THOLD H ON H.ID = (SELECT "
                "FIRST 1 H.ID FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID WHERE "
                "(ETH.ELEVID = P.ID) AND (ETH.FRA_DATO <= :WORKDATE) AND ((ETH.TIL_DATO IS NULL) "
                "OR (ETH.TIL_DATO >= :WORKDATE)) AND H.STAMKLASSE = 1 AND H.SKOLEARID = "
                ":SKOLEARID ORDER BY ETH.FRA_DATO DESC, ETH.ID DESC) WHERE P.ID IN (") +
            (ids.isEmpty() ? QStringLiteral("NULL") : ids) +
            QStringLiteral(") ORDER BY P.EFTERNAVN, P.FORNAVN"));
        ds.setParam(QStringLiteral("WORKDATE"), user.Arbejdsdato);
        ds.setParam(QStringLiteral("SKOLEARID"), user.GetSkoleaarId());
        ds.open();
        pupils.CopyFrom(ds);
    }
    TMemData exams;
    {
        db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds.setSelectSQL(QStringLiteral("SELECT * FROM SP_PROVETILMELDINGSBLANKET(:ELEVLISTE, "
                                       ":SKOLEAR, :SKOLEARID, :WORKDATE)"));
        ds.setParam(QStringLiteral("ELEVLISTE"), ids);
        ds.setParam(QStringLiteral("SKOLEAR"), user.Skoleaar);
        ds.setParam(QStringLiteral("SKOLEARID"), user.GetSkoleaarId());
        ds.setParam(QStringLiteral("WORKDATE"), user.Arbejdsdato);
        ds.open();
        exams.CopyFrom(ds);
    }

    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 17);
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineFields(LL, 17);
    if (!run.ChooseAndStart())
        return;
    // Stands after the choice, so a cancelled print leaves no record.
    run.Log(QStringLiteral("Udskrift af prøvetilmeldingsblanketter"), CprListe(pupils));

    // Any answer other than 0 counts as yes.
    const auto flag = [](int answer) {
        return answer != 0 ? QStringLiteral("1") : QStringLiteral("0");
    };
    // Kept outside the loops and handed to every record of the same source. There is one for each
    // source because pupils and exams have different columns.
    printvars::ColumnPlans pupilPlans, examPlans;
    for (int p = 0; p < pupils.RecordCount(); ++p) {
        run.Progress(QStringLiteral("Udskriver..."), ProgressPercent(p + 1, pupils.RecordCount()));
        GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(pupils, p, &pupilPlans), 17);
        // The four answers are the same for all pupils, but they must be defined before
        // PrintVariables prints the form's header.
        LL.LlDefineVariableExt(QStringLiteral("Computer.DanskSprog"), flag(DanskSprog),
                               report::TypeBoolean);
        LL.LlDefineVariableExt(QStringLiteral("Computer.Matematik"), flag(Matematik),
                               report::TypeBoolean);
        LL.LlDefineVariableExt(QStringLiteral("Computer.KanBrugeSkolensComputer"),
                               flag(KanBrugeSkolensComputer), report::TypeBoolean);
        LL.LlDefineVariableExt(QStringLiteral("Computer.KanBrugeEgenComputer"),
                               flag(KanBrugeEgenComputer), report::TypeBoolean);
        PrintVariables(LL);
        const QVariant elevId = pupils.Value(p, QStringLiteral("ELEVID"));
        // Goes through all exam rows for each pupil and skips the others', so the rows need not be
        // grouped by pupil. Within a form they keep the order in which the procedure gave them.
        for (int e = 0; e < exams.RecordCount(); ++e) {
            if (exams.Value(e, QStringLiteral("PID")).toInt() != elevId.toInt())
                continue;
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(exams, e, &examPlans), 17);
            PrintRecord(LL);
        }
        // Also called for a pupil without exams, whose form then has no exam rows.
        PrintFieldsEnd(LL);
        // Each pupil's form starts afresh.
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
    }
    run.End();
}
