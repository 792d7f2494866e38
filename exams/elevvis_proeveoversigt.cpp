/*
 * Prints, pupil by pupil, the exams of the school year with their censors and teachers, and opens
 * the same printout in the template designer. Both paths declare their names through one helper,
 * with sample values for designing and empty ones for printing, so a template sees the same names
 * either way. The pupils are read once in the order the run supplies; exams, censors and teachers
 * are read again for each pupil. Pupil data travels as variables and exam data as fields, so the
 * variables have to be set before the pupil's first record is printed.
 */
#include "exams/elevvis_proeveoversigt.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exams/udskrift_helper.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"

using namespace printing;

namespace {

// The designer and the print run are both opened with this number. defineOversigtNames repeats it
// as a plain 34, so a change has to be made in both places.
constexpr int UdskriftElevvisProeveoversigt = 34;

// Set 45 is later filled from the pupil row and field set 46 from each exam row, so the numbers
// here must match those in the print loop. The caller starts the variable list first; the field
// list is started in here.
void defineOversigtNames(report::Engine &LL, bool withSamples)
{
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineVariables(LL, 45);
    // This name and the pupil number below are set by hand in the print loop too, outside the
    // numbered sets, so a rename has to be made in both places.
    LL.LlDefineVariableExt(QStringLiteral("Klassenavn"),
                           withSamples ? QStringLiteral("10B") : QString(), report::TypeText);
    LL.LlDefineVariableExt(QStringLiteral("Elev.Elevnummer"),
                           withSamples ? QStringLiteral("12") : QString(), report::TypeText);
    // Names defined before this call are variables, with one value per pupil. Those after it are
    // fields, which change with each exam printed.
    LL.LlDefineFieldStart();
    TUdskriftHelper::DefineCensorFields(&LL, withSamples);
    TUdskriftHelper::DefineLaererFields(&LL, withSamples);
    GlobalPreferences().DefineFields(LL, 46);
}

} // namespace

void DesignElevvisProeveoversigt(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), UdskriftElevvisProeveoversigt);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    // With samples on, the designer has something to show, such as class 10B and pupil number 12.
    defineOversigtNames(LL, true);
    if (controller.ChooseTemplate())
        controller.Design();
}

void PrintElevvisProeveoversigt(QWidget *ParentHandle, const QStringList &PupilIds)
{
    // The list is joined into the SQL text instead of being bound, so only the result of
    // CheckedIdList may go there. An empty list becomes IN (NULL), which matches no pupil and is
    // still valid SQL, where IN () would not parse.
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, UdskriftElevvisProeveoversigt);
    TDM &dm = DM();
    TBruger &user = Bruger();

    // The main class joined last of those the pupil attends at the work date.
    const QString sql =
        QStringLiteral(
            "SELECT P.ID, P.CPRNR, P.FOEDDTO, P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, P.ADRESSE2, "
            "P.POSTNR, PB.BYNAVN, P.EMAIL, P.TLF_HJEM, P.TLF_MOBIL, P.TLF_ARB, H.BETEGNELSE AS "
            "KLASSENAVN, ETH.ELEVNUMMER FROM TPERSON P LEFT JOIN TPOSTBY PB ON PB.POSTNR = "
            "P.POSTNR LEFT JOIN TELEVTILHOLD ETH ON ETH.ID = (SELECT FIRST 1 E2.ID FROM "
            "TELEVTILHOLD E2 INNER JOIN THOLD H2 ON H2.ID = E2.HOLDID WHERE E2.ELEVID = P.ID AND "
            "H2.STAMKLASSE = 1 AND E2.FRA_DATO <= :WORKDATE AND (E2.TIL_DATO IS NULL OR "
            "E2.TIL_DATO >= :WORKDATE) ORDER BY E2.FRA_DATO DESC, E2.ID DESC) LEFT JOIN THOLD H "
            "ON H.ID = ETH.HOLDID WHERE P.ID IN (") +
        (ids.isEmpty() ? QStringLiteral("NULL") : ids) + QStringLiteral(") ");
    // The clause is worked out from the finished statement and then appended to it; the statement
    // ends in a space so that the two do not run together.
    const QString orderBy = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
    db::DataSet pupils(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    pupils.setSelectSQL(sql + orderBy);
    pupils.setParam(QStringLiteral("WORKDATE"), user.Arbejdsdato);
    pupils.open();
    db::DataSet exams(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    exams.setSelectSQL(
        QStringLiteral("SELECT * FROM SP_ELEVVIS_PROVEOVERSIGT(:ELEVID, :SKOLEARID)"));

    report::Engine &LL = run.LL();
    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    defineOversigtNames(LL, false);
    // Leaving here, before the log entry, means that a printout which was never started is not
    // logged.
    if (!run.ChooseAndStart())
        return;
    run.Log(QStringLiteral("Udskrift af prøveoversigt"), CprListe(pupils));
    LL.LlSetOption(10, 1);

    db::DataSet censors(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    db::DataSet laerere(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    const int count = pupils.recordCount();
    int position = 0;
    int printedExams = 0;
    for (pupils.first(); !pupils.eof(); pupils.next()) {
        exams.close();
        exams.setParam(QStringLiteral("ELEVID"),
                       pupils.fieldByName(QStringLiteral("ID")).asInteger());
        exams.setParam(QStringLiteral("SKOLEARID"), user.GetSkoleaarId());
        exams.open();
        // The exams are walked twice: first to collect the ids, so that one call each can fetch
        // the censors and teachers of all of them, and then from the start again for printing.
        QStringList examIds;
        for (exams.first(); !exams.eof(); exams.next())
            examIds << exams.fieldByName(QStringLiteral("PROVEID")).asString();
        // Pupils without exams are counted as well, so the last of four pupils reports position 4
        // of 4 whatever was printed.
        run.Progress(QStringLiteral("Udskriver..."), ProgressPercent(++position, count));
        if (!examIds.isEmpty()) {
            // Type 1 fetches the censors and type 2 the teachers.
            TUdskriftHelper::OpenTilforordnede(1, examIds.join(u','), censors);
            TUdskriftHelper::OpenTilforordnede(2, examIds.join(u','), laerere);
            GlobalPreferences().SetVariables(LL, pupils, 45);
            LL.LlDefineVariableExt(QStringLiteral("Klassenavn"),
                                   pupils.fieldByName(QStringLiteral("KLASSENAVN")).asString(),
                                   report::TypeText);
            LL.LlDefineVariableExt(QStringLiteral("Elev.Elevnummer"),
                                   pupils.fieldByName(QStringLiteral("ELEVNUMMER")).asString(),
                                   report::TypeText);
            PrintVariables(LL);
            for (exams.first(); !exams.eof(); exams.next()) {
                ++printedExams;
                GlobalPreferences().SetFields(LL, exams, 46);
                // The previous exam's persons must not show on an exam with fewer.
                TUdskriftHelper::DefineCensorFields(&LL, false);
                TUdskriftHelper::DefineLaererFields(&LL, false);
                const int examId = exams.fieldByName(QStringLiteral("PROVEID")).asInteger();
                // The set holds the persons of all the pupil's exams and the previous exam has
                // moved its cursor, so it is rewound before the persons of this exam are picked
                // out. The teachers are handled the same way.
                censors.first();
                TUdskriftHelper::SetCensorFields(&LL, censors, examId);
                laerere.first();
                TUdskriftHelper::SetLaererFields(&LL, laerere, examId);
                PrintRecord(LL);
            }
        }
        PrintFieldsEnd(LL);
        // The print objects are reset after each pupil so that the next one's exams start afresh
        // instead of continuing this pupil's table.
        LL.LlPrintResetObjectStates();
    }
    // The job is already running by now, so it has to be ended even though no record was printed.
    if (printedExams == 0) {
        LL.LlPrintEnd(0);
        Dialogs().warning(QStringLiteral("Der er ingen prøver for de valgte elever."),
                          QStringLiteral("Ingen prøver"));
        return;
    }
    run.End();
}
