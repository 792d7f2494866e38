/*
 * Prints and designs the reports that spread a municipality's pupils over schools, districts,
 * class levels and years of birth. A print opens a TSkoleUdskrift for its printout number, defines
 * the variable and field sets, lets the user choose a template, then reads its figures from the
 * database and sends them to the engine one record at a time. Each Design function names the same
 * numbered sets as its Print function, so a set changed in one must be changed in the other. The
 * municipality, work date and school year come from the current user, Bruger().
 */
#include "printing/library/fordeling_skoler.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/fordeling.h"
#include "printing/library/fordeling_dialogs.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"
#include "shell/date_dialogs.h"
#include "shell/modal_runner.h"

#include <QLocale>
#include <vector>

using namespace printing;

namespace {

// The pointer is dereferenced at once, so the user must have a current school before a print
// starts. Callers take KommuneId from it for the statements, and AdminKommune for the mother
// tongue chooser.
const TSkole &fordelingSkole()
{
    return *Bruger().Skole;
}

// Serves the printouts whose names come wholly from numbered sets. Printout 57 defines its fields
// by hand and therefore has a designer function of its own. The sets are defined before the
// template is chosen, so that the job knows the names when the designer opens.
void designSets(int udskriftId, int variableSet, int fieldSet, QWidget *parentHandle)
{
    TDesignUdskriftController controller(PrintParent(parentHandle), udskriftId);
    report::Engine &LL = *controller.Job;
    GlobalPreferences().DefineVariables(LL, variableSet);
    GlobalPreferences().DefineFields(LL, fieldSet);
    // When no template is chosen the designer stays closed and nothing else has to be undone here.
    if (controller.ChooseTemplate())
        controller.Design();
}

// Each row of the open data set through the field set.
void printRows(TSkoleUdskrift &run, db::DataSet &ds, int fieldSet, const QString &progress)
{
    report::Engine &LL = run.LL();
    // The count serves the progress display only; the loop itself runs until eof. With an empty
    // data set the loop body is skipped, so ProgressPercent is not called with zero rows.
    const int rows = ds.recordCount();
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        // The counter is raised before the call: the first of 200 rows reports 1 of 200 and the
        // last 200 of 200.
        run.Progress(progress, ProgressPercent(++n, rows));
        // The fields must be set before PrintRecord, which is given only the engine and so prints
        // the values it holds at that moment.
        GlobalPreferences().SetFields(LL, ds, fieldSet);
        PrintRecord(LL);
    }
}

} // namespace

// Builds a matrix with schools as rows and districts as columns. Columns, schools and counts are
// all read before the first page, because each page walks the whole school list again for its own
// slice of the columns.
void PrintEleverPrDistrikt(QWidget *ParentHandle)
{
    TfrmUdskrivFordeling_EleverPerDistrikt options(PrintParent(ParentHandle));
    if (shell::runModal(options) != QDialog::Accepted)
        return;
    // The boxes say what to include while the procedure's parameters say what to leave out, so the
    // values are turned round: a ticked box gives 0, an empty one 1.
    const int uden10 = options.Medtag10klasse() ? 0 : 1;
    const int udenSpec = options.MedtagSpecialelever() ? 0 : 1;
    const bool medFremmede = options.MedtagPaaSkoleIFremmedKommune();

    TDM &dm = DM();
    const TBruger &bruger = Bruger();
    const int komkod = fordelingSkole().KommuneId;
    TSkoleUdskrift run(ParentHandle, 44);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 59);
    GlobalPreferences().DefineFields(LL, 59);
    if (!run.ChooseAndStart())
        return;
    // The column count is a variable of the template, so it can be read only after the template
    // has been chosen. With 9 in "@AntalKolonner" a page holds 10 columns, numbered 0 to 9.
    const int n = ReadUserNumber(LL, QStringLiteral("@AntalKolonner"));
    CheckKolonnerPrSide(n, QStringLiteral("@AntalKolonner"));
    const int perPage = n + 1;

    QList<int> kolonner;
    {
        // A district becomes a column when an address in the municipality is valid on the work
        // date: begun by then, and either open-ended or not yet ended. The statement does not ask
        // whether the person is a pupil, so a column may end up without counts.
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral(
                        "SELECT DISTINCT A.DISTRIKT FROM ADRESSE A INNER JOIN TPERSON P ON P.ID = "
                        "A.PERSON_ID WHERE A.KOMKOD = :KOMKOD AND (A.FRA_DATO <= :AWORKDATE AND "
                        "(A.TIL_DATO IS NULL OR A.TIL_DATO >= :AWORKDATE)) AND A.DISTRIKT IS NOT "
                        "NULL ORDER BY DISTRIKT"));
        q.setParam(QStringLiteral("KOMKOD"), komkod);
        q.setParam(QStringLiteral("AWORKDATE"), bruger.Arbejdsdato);
        q.execQuery();
        for (; !q.eof(); q.next())
            kolonner.append(q.fieldByName(QStringLiteral("DISTRIKT")).asInteger());
        q.close();
    }
    // The total is appended after the sorted districts, which makes it the last column of the last
    // page. It is part of the list before the pages are cut, so it takes up a place like a
    // district does.
    kolonner.append(TotalDistrikt);

    TMemData skoler;
    {
        db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        // Both statements must deliver SKOLEID, SKOLEKODE and SKOLENAVN, since the code below
        // reads the copy without knowing which one ran. The school year and work date are
        // parameters of the first statement alone; KOMKOD is common to both and is set after the
        // branch.
        if (medFremmede) {
            ds.setSelectSQL(QStringLiteral("SELECT SKOLEID, SKOLEKODE, SKOLENAVN FROM "
                                           "HENT_KOM_AKTUEL_SKOLER_EGNE_FRE(:SKOLEAAR, "
                                           ":AWORKDATE, :KOMKOD)"));
            ds.setParam(QStringLiteral("SKOLEAAR"), bruger.Skoleaar);
            ds.setParam(QStringLiteral("AWORKDATE"), bruger.Arbejdsdato);
        } else {
            ds.setSelectSQL(QStringLiteral(
                "SELECT S.ID AS SKOLEID, S.SKOLEKODE, S.SKOLENAVN FROM TSKOLE S INNER JOIN "
                "TEGNESKOLER ES ON ES.ID = S.SKOLETYPEID WHERE S.KOMMUNEID = :KOMKOD AND "
                "S.DELETED = 0 ORDER BY S.SKOLEKODE"));
        }
        ds.setParam(QStringLiteral("KOMKOD"), komkod);
        ds.open();
        // The rows are copied to memory because the data set goes out of scope here, while the
        // list is read again on every page.
        skoler.CopyFrom(ds);
    }

    DistriktTaelling taelling;
    {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT DISTRIKT, SKOLEID, ANTAL FROM "
                                   "HENT_ELEVER_PR_DISTRIKT(:AWORKDATE, :KOMKOD, "
                                   ":UDEN_FREMMEDE_SKOLER, :UDEN_10_KL, :UDEN_SPEC_ELEVER)"));
        q.setParam(QStringLiteral("AWORKDATE"), bruger.Arbejdsdato);
        q.setParam(QStringLiteral("KOMKOD"), komkod);
        // This follows the same choice as the school list above. If the two differed, counts could
        // arrive for schools that have no row.
        q.setParam(QStringLiteral("UDEN_FREMMEDE_SKOLER"), medFremmede ? 0 : 1);
        q.setParam(QStringLiteral("UDEN_10_KL"), uden10);
        q.setParam(QStringLiteral("UDEN_SPEC_ELEVER"), udenSpec);
        q.execQuery();
        for (; !q.eof(); q.next())
            taelling.Add(q.fieldByName(QStringLiteral("SKOLEID")).asInteger(),
                         q.fieldByName(QStringLiteral("DISTRIKT")).asInteger(),
                         q.fieldByName(QStringLiteral("ANTAL")).asInteger());
        q.close();
    }

    const int skoleAntal = skoler.RecordCount();
    std::vector<QList<int>> vaerdier;
    vaerdier.reserve(size_t(skoleAntal));
    // One list of values per school, in the order of kolonner. The printing loop relies on that
    // order when it finds a cell by its position alone.
    for (int r = 0; r < skoleAntal; ++r)
        vaerdier.push_back(DistriktVaerdier(taelling, kolonner,
                                            skoler.Value(r, QStringLiteral("SKOLEID")).toInt()));

    LL.LlPrintResetProjectState();
    const QList<QList<int>> sider = DistriktSider(kolonner, perPage);
    TMemData sidehoved;
    // The page header has no data of its own, but SetVariables needs a record to read from, so it
    // gets a single row without values.
    sidehoved.AppendRow();
    printvars::ColumnPlans plans;
    const QString skoleVariabel = QStringLiteral("Skole.Variabel");
    const QString variabel = QStringLiteral("Variabel");
    for (int side = 0; side < sider.size(); ++side) {
        const QList<int> &kolonnerPaaSiden = sider[side];
        // The table was ended by PrintFieldsEnd on the previous page; resetting the object states
        // lets it start again with the next columns.
        LL.LlPrintResetObjectStates();
        GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(sidehoved, 0), 59);
        // All perPage headings are defined, also on a short last page. With 10 places and 3
        // columns left, Variabel3 to Variabel9 become empty instead of keeping the headings of the
        // page before.
        for (int i = 0; i < perPage; ++i)
            LL.LlDefineVariableExt(
                variabel + QString::number(i),
                i < kolonnerPaaSiden.size() ? DistriktOverskrift(kolonnerPaaSiden[i]) : QString(),
                report::TypeText);
        PrintVariables(LL);
        // Position of the page's first column in the full list. With 10 columns a page, side 2
        // starts at 20, and its fourth column (i = 3) reads value 23 of the school. This holds as
        // long as DistriktSider cuts the list into runs of perPage.
        const int first = side * perPage;
        for (int r = 0; r < skoleAntal; ++r) {
            // Progress runs over all pages together. With 20 schools and 3 pages, the fifth school
            // of the second page is number 4 + 1 + 20 * 1 = 25 of 60.
            run.Progress(
                QStringLiteral("Udskriver"),
                ProgressPercent(r + 1 + skoleAntal * side, skoleAntal * int(sider.size())));
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(skoler, r, &plans), 59);
            for (int i = 0; i < kolonnerPaaSiden.size(); ++i)
                LL.LlDefineFieldExt(skoleVariabel + QString::number(i),
                                    QString::number(vaerdier[size_t(r)][first + i]),
                                    report::TypeNumber);
            PrintRecord(LL);
        }
        // Ends the table once per page, after the last school, so that every slice of columns gets
        // its own table end.
        PrintFieldsEnd(LL);
    }
    run.End();
}

void DesignEleverPrDistrikt(QWidget *ParentHandle)
{
    designSets(44, 59, 59, ParentHandle);
}

// One body for four printouts: the number selects the parameters through FordelingParametreFor,
// and the same procedure delivers the rows. The mother tongue question comes before the job is
// created, so a cancelled choice leaves no print behind.
void PrintFordeling(QWidget *ParentHandle, int UdskriftId)
{
    const FordelingParametre p = FordelingParametreFor(UdskriftId);
    const TBruger &bruger = Bruger();
    QString liste;
    if (p.vaelgModersmaal) {
        QStringList ids;
        if (!VaelgModersmaal(PrintParent(ParentHandle), fordelingSkole().AdminKommune,
                             bruger.Arbejdsdato, ids))
            return;
        liste = ModersmaalListe(ids);
        // Two commas with nothing between them mean that no id was chosen, and the print ends
        // without a message.
        if (liste == QStringLiteral(",,"))
            return;
    }
    TSkoleUdskrift run(ParentHandle, UdskriftId);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 33);
    if (!run.ChooseAndStart())
        return;
    PrintVariables(LL);
    TDM &dm = DM();
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    ds.setSelectSQL(QStringLiteral(
        "SELECT * FROM SP_ELEVTAL_KLASSEVIS_PR_SKOLE( :WORKDATE, :KOMKOD, :SKOLETYPE, "
        ":AVALGT_MODERSMAAL_ID_LISTE, :MODERSMAL_FORSK_DANSK) ORDER BY SKOLENAVN"));
    ds.setParam(QStringLiteral("WORKDATE"), bruger.Arbejdsdato);
    ds.setParam(QStringLiteral("KOMKOD"), fordelingSkole().KommuneId);
    ds.setParam(QStringLiteral("SKOLETYPE"), p.skoletype);
    // For printouts that don't ask for mother tongues the chooser was skipped and this list is
    // still empty.
    ds.setParam(QStringLiteral("AVALGT_MODERSMAAL_ID_LISTE"), liste);
    ds.setParam(QStringLiteral("MODERSMAL_FORSK_DANSK"), p.modersmaalForskDansk);
    ds.open();
    printRows(run, ds, 33, QStringLiteral("Udskriver.."));
    PrintFieldsEnd(LL);
    run.End();
}

void DesignFordeling(QWidget *ParentHandle, int UdskriftId)
{
    designSets(UdskriftId, 34, 33, ParentHandle);
}

// This and the following wrappers only fix the printout number, so that menus need not know it. A
// new variant also needs its parameters in FordelingParametreFor.
void PrintEleverIPrivatskole(QWidget *ParentHandle)
{
    PrintFordeling(ParentHandle, 43);
}

void PrintEleverPrLaerer(QWidget *ParentHandle)
{
    PrintFordeling(ParentHandle, 45);
}

void PrintEleverIEgneSkoler(QWidget *ParentHandle)
{
    PrintFordeling(ParentHandle, 46);
}

void PrintEleverIEgneSkolerModersmaal(QWidget *ParentHandle)
{
    PrintFordeling(ParentHandle, 87);
}

void DesignEleverIPrivatskole(QWidget *ParentHandle)
{
    DesignFordeling(ParentHandle, 43);
}

void DesignEleverPrLaerer(QWidget *ParentHandle)
{
    DesignFordeling(ParentHandle, 45);
}

void DesignEleverIEgneSkoler(QWidget *ParentHandle)
{
    DesignFordeling(ParentHandle, 46);
}

void DesignEleverIEgneSkolerModersmaal(QWidget *ParentHandle)
{
    DesignFordeling(ParentHandle, 87);
}

void PrintEleverIEgneSkolerDetaljeret(QWidget *ParentHandle, const QStringList &SkoleKoder)
{
    // The procedure reads each code as a whole number; checked here so that nothing prints.
    const QString koder = CheckedIdList(SkoleKoder);
    // The check stands before the job is created, so the user gets the message instead of the
    // template choice.
    if (koder.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen skoler er valgt."));
        return;
    }
    TSkoleUdskrift run(ParentHandle, 115);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 68);
    if (!run.ChooseAndStart())
        return;
    PrintVariables(LL);
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT SKOLE_ID, SKOLENAVN, SKOLEKODE, KLASSE_TEKST, "
                               "ANTAL_SPOR_PR_TRIN, ANTAL_ELEVER_SPOR_1, ANTAL_ELEVER_SPOR_2, "
                               "ANTAL_ELEVER_SPOR_3, ANTAL_ELEVER_SPOR_4, ANTAL_ELEVER_SPOR_5, "
                               "ANTAL_ELEVER_SPOR_6, ANTAL_ELEVER_SPOR_7, ANTAL_ELEVER_SPOR_8, "
                               "TOTAL_ELEVER_FOR_TRIN, KVOTIENT, KLASSETRIN FROM "
                               "ELEVTAL_EGNE_VALGT_SKOLER_DETAL(:AWORKDATE, :ASKOLEKODER)"));
    q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    // The whole code list is passed as one text parameter and taken apart by the procedure, not
    // written into the statement.
    q.setParam(QStringLiteral("ASKOLEKODER"), koder);
    q.execQuery();
    // Reads from the query's current row, so it may be used only between execQuery and close, and
    // gives new values after each next.
    const auto text = [&](const char *column) {
        return q.fieldByName(QLatin1String(column)).asString();
    };
    const QLocale system = QLocale::system();
    for (; !q.eof(); q.next()) {
        run.Progress(QStringLiteral("Udskriver.."), 0);
        LL.LlDefineFieldExt(QStringLiteral("Skole.Skolenavn"), text("SKOLENAVN"), report::TypeText);
        LL.LlDefineFieldExt(QStringLiteral("Skole.Skolekode"), text("SKOLEKODE"),
                            report::TypeNumber);
        LL.LlDefineFieldExt(QStringLiteral("Klasse.KlasseTekst"), text("KLASSE_TEKST"),
                            report::TypeText);
        LL.LlDefineFieldExt(QStringLiteral("Klasse.AntalSporPrTrin"), text("ANTAL_SPOR_PR_TRIN"),
                            report::TypeNumber);
        // The field names and the column names share the track number: spor 3 reads
        // ANTAL_ELEVER_SPOR_3 into Klasse.Spor3Antal. The limit of 8 must match the columns listed
        // in the statement.
        for (int spor = 1; spor <= 8; ++spor)
            LL.LlDefineFieldExt(
                QStringLiteral("Klasse.Spor%1Antal").arg(spor),
                q.fieldByName(QStringLiteral("ANTAL_ELEVER_SPOR_%1").arg(spor)).asString(),
                report::TypeNumber);
        LL.LlDefineFieldExt(QStringLiteral("Klasse.Elever_Pr_Trin_Tot"),
                            text("TOTAL_ELEVER_FOR_TRIN"), report::TypeNumber);
        // The quotient is written with two decimals and the decimal sign of the system's locale:
        // 21.456 becomes 21,46 under Danish settings.
        LL.LlDefineFieldExt(
            QStringLiteral("Klasse.Kvotient"),
            system.toString(q.fieldByName(QStringLiteral("KVOTIENT")).asDouble(), 'f', 2),
            report::TypeNumber);
        PrintRecord(LL);
    }
    q.close();
    PrintFieldsEnd(LL);
    run.End();
}

void DesignEleverIEgneSkolerDetaljeret(QWidget *ParentHandle)
{
    designSets(115, 34, 68, ParentHandle);
}

void PrintFordelingAlleElever(QWidget *ParentHandle)
{
    TSkoleUdskrift run(ParentHandle, 42);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 47);
    if (!run.ChooseAndStart())
        return;
    PrintVariables(LL);
    const TBruger &bruger = Bruger();
    TDM &dm = DM();
    run.Progress(QStringLiteral("Henter data"), -1);
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // Sorting by KATEGORI first keeps the schools of a category together; within it they follow
    // their code.
    ds.setSelectSQL(QStringLiteral("SELECT * FROM SP_FORDELING_ELEVANTAL_PR_SKOLE(:WORKDATE, "
                                   ":SKOLEAR, :KOMKOD) ORDER BY KATEGORI, SKOLEKODE"));
    ds.setParam(QStringLiteral("WORKDATE"), bruger.Arbejdsdato);
    ds.setParam(QStringLiteral("SKOLEAR"), bruger.Skoleaar);
    ds.setParam(QStringLiteral("KOMKOD"), fordelingSkole().KommuneId);
    ds.open();
    printRows(run, ds, 47, QStringLiteral("Forbereder udskrift"));
    PrintFieldsEnd(LL);
    run.End();
}

void DesignFordelingAlleElever(QWidget *ParentHandle)
{
    designSets(42, 34, 47, ParentHandle);
}

namespace {

// Used both for sample values before the template is chosen and for each real row, which keeps
// names and types equal in the two. Aargang is text, so a year such as 02 keeps its leading zero.
void defineAargangFields(report::Engine &LL, const QString &aargang, const QString &distrikt,
                         const QString &antal)
{
    LL.LlDefineFieldExt(QStringLiteral("Aargang"), aargang, report::TypeText);
    LL.LlDefineFieldExt(QStringLiteral("Distrikt"), distrikt, report::TypeText);
    LL.LlDefineFieldExt(QStringLiteral("Antal"), antal, report::TypeNumber);
}

} // namespace

// Unlike the other prints, this one asks for its years after the template has been chosen and its
// type checked.
void PrintAargangeFordeltPaaDistrikt(QWidget *ParentHandle)
{
    TSkoleUdskrift run(ParentHandle, 57);
    report::Engine &LL = run.LL();
    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    GlobalPreferences().DefineVariables(LL, 39);
    LL.LlDefineFieldStart();
    // Sample values: they make the three fields known to the job before a template is chosen. The
    // loop below replaces them before the first record is printed.
    defineAargangFields(LL, QStringLiteral("02"), QStringLiteral("2"), QStringLiteral("250"));
    if (!run.ChooseAndStart())
        return;
    // The type is declared by the template, so the check has to wait until one has been chosen.
    CheckUdskriftstype(LL, QStringLiteral("ELEVSTATISTIK"));
    int fra = 0;
    int til = 0;
    if (!VaelgAargange(PrintParent(ParentHandle), fra, til))
        return;
    LL.LlSetOption(10, 1);
    PrintVariables(LL);
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT AARGANG, DISTRIKT, ANTAL FROM "
                               "SP_FORDELING_BOERN_PR_DISTRIKT(:KOMKODE, :FRA_ARGANG, "
                               ":TIL_ARGANG, :AWORKDATE)"));
    q.setParam(QStringLiteral("KOMKODE"), fordelingSkole().KommuneId);
    q.setParam(QStringLiteral("FRA_ARGANG"), fra);
    q.setParam(QStringLiteral("TIL_ARGANG"), til);
    q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        // The query gives no row count beforehand, so the progress stands at a fixed 95 while the
        // rows are printed.
        run.Progress(QStringLiteral("Udskriver.."), 95);
        defineAargangFields(LL, q.fieldByName(QStringLiteral("AARGANG")).asString(),
                            q.fieldByName(QStringLiteral("DISTRIKT")).asString(),
                            q.fieldByName(QStringLiteral("ANTAL")).asString());
        PrintRecord(LL);
    }
    q.close();
    // Without the end of the table its footer would never print.
    PrintFieldsEnd(LL);
    run.End();
}

// Repeats the definitions of the print with the same sample row, so the designer shows the fields
// under the names and types used when printing.
void DesignAargangeFordeltPaaDistrikt(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), 57);
    report::Engine &LL = *controller.Job;
    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    GlobalPreferences().DefineVariables(LL, 39);
    LL.LlDefineFieldStart();
    defineAargangFields(LL, QStringLiteral("02"), QStringLiteral("2"), QStringLiteral("250"));
    if (controller.ChooseTemplate())
        controller.Design();
}
