/*
 * Prints three grade reports, each with a heading and a table of pupils per block. Static tables
 * tie each template name to a result column and a sample value, so the designer and the printing
 * use the same names. The report with grade columns is driven through the overrides OpenData,
 * NextVariables and NextRecord, which share the current class and subject ids. The two censor and
 * teacher printouts run their own loops instead and share the helpers that define names and print
 * one block. In both of those, the names are defined before a template is chosen, and the blocks
 * follow after that.
 */
#include "grades/gl_inerisaavik_udskrift.h"

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/gl_karakter_rules.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"

namespace {

// One template name, the column that supplies its value in a print run, and the sample text it is
// first defined with. Template names may hold Danish letters, as in "Klasse.Lærer", and are read
// as UTF-8; column names are plain ASCII.
struct GLNavn
{
    const char *navn;
    const char *kolonne;
    const char *eksempel;
};

// These are column headings, not grades: the _TEKST columns come from the heading query, while the
// grades themselves come from the pupil query through InerisaavikFelter.
const GLNavn InerisaavikKolonner[] = {
    {"Kolonne.Aarskarakter1", "AARSKARAKTER_1_TEKST", "Skriftlig"},
    {"Kolonne.Aarskarakter2", "AARSKARAKTER_2_TEKST", "Mundtlig"},
    {"Kolonne.Prvkarakter1", "PRVKARAKTER_1_TEKST", "Skriftlig"},
    {"Kolonne.Prvkarakter2", "PRVKARAKTER_2_TEKST", "Mundtlig"},
    {"Kolonne.Prvkarakter3", "PRVKARAKTER_3_TEKST", "Orden"},
};

// The heading both censor and teacher printouts and the Inerisaavik report share; the two
// printouts add the exam term.
const GLNavn SkoleKlasseFag[] = {
    {"Skole.Navn", "SKOLE_NAVN", "Qeqqata Atuarfia"},
    {"Skole.Adresse", "SKOLE_ADRESSE", "Aqqusinersuaq 4"},
    {"Skole.Postnr", "SKOLE_POSTNR", "3911"},
    {"Skole.Postdistrikt", "SKOLE_BYNAVN", "Sisimiut"},
    {"Skole.Telefon", "SKOLE_TLF", "12345678"},
    {"Skole.Email", "SKOLE_EMAIL", "skole@example.gl"},
    {"Skole.Skolekode", "SKOLE_KODE", "123456"},
    {"Skole.Leder", "SKOLE_LEDER", "Hans Lynge"},
    {"Klasse.Betegnelse", "KLASSE_BETEGNELSE", "10A"},
    {"Klasse.AntalElever", "ANTAL_ELEVER", "22"},
    {"Klasse.Lærer", "LAERER_NAVN", "Naja Petersen"},
    {"Fag.Betegnelse", "FAG_BETEGNELSE", "Dansk"},
    {"Disciplin.Betegnelse", "DISCIPLIN_BETEGNELSE", "Færdighed"},
};

const GLNavn ProveTermin = {"Prove.Termin", "PROVETERMIN", "Maj/juni 2006"};

// The order matters. The censor and teacher printouts use only the first two entries, by index, so
// CPRNR and ELEVNAVN must stay in front; their pupil queries select no other columns.
const GLNavn InerisaavikFelter[] = {
    {"Elev.Cprnr", "CPRNR", "0101104011"},         {"Elev.Navn", "ELEVNAVN", "Aputsiaq Lynge"},
    {"Elev.Aarskarakter1", "AARSKARAKTER_1", "A"}, {"Elev.Aarskarakter2", "AARSKARAKTER_2", "B"},
    {"Elev.Prvkarakter1", "PRVKARAKTER_1", "C"},   {"Elev.Prvkarakter2", "PRVKARAKTER_2", "D"},
    {"Elev.Prvkarakter3", "PRVKARAKTER_3", "E"},
};

QString glText(const char *s)
{
    return QString::fromUtf8(s);
}

// An empty result gives an empty text instead of a field read. The name is still redefined with
// it, so a block without a heading row does not keep the sample or the previous block's value.
QString glColumnText(const db::DataSet &data, const char *column)
{
    return data.isEmpty() ? QString() : data.fieldByName(QString::fromLatin1(column)).asString();
}

void glDefineVariable(report::Engine &LL, const GLNavn &n, const QString &value)
{
    LL.LlDefineVariableExt(glText(n.navn), value, report::TypeText);
}

void glSetField(report::Engine &LL, const GLNavn &n, const QString &value)
{
    LL.LlDefineFieldExt(glText(n.navn), value, report::TypeText);
}

// The fourteen heading variables and the two fields of both censor and teacher printouts.
void defineIndberetningNames(report::Engine &LL)
{
    LL.LlDefineVariableStart();
    for (const GLNavn &n : SkoleKlasseFag)
        glDefineVariable(LL, n, glText(n.eksempel));
    glDefineVariable(LL, ProveTermin, glText(ProveTermin.eksempel));
    LL.LlDefineFieldStart();
    // Stops after the number and the name, since these printouts have no grade fields.
    for (int i = 0; i < 2; ++i)
        glSetField(LL, InerisaavikFelter[i], glText(InerisaavikFelter[i].eksempel));
}

// Redefines the same names as defineIndberetningNames, now from the current row of the header; the
// caller moves that cursor.
void setIndberetningVariables(report::Engine &LL, const db::DataSet &header)
{
    for (const GLNavn &n : SkoleKlasseFag)
        glDefineVariable(LL, n, glColumnText(header, n.kolonne));
    glDefineVariable(LL, ProveTermin, glColumnText(header, ProveTermin.kolonne));
}

// One block: its heading, then every pupil's line, then the end of the table.
void printIndberetningBlock(report::Engine &LL, const db::DataSet &header, db::DataSet &elever)
{
    // The reset lets the template's objects print again for a new block. The heading values must
    // be defined before PrintVariables and the pupil's fields before PrintRecord, as each call
    // prints what is defined at that moment. With no pupils the loop is skipped, but the heading
    // and the end of the table are still printed.
    LL.LlPrintResetObjectStates();
    setIndberetningVariables(LL, header);
    printing::PrintVariables(LL);
    for (elever.first(); !elever.eof(); elever.next()) {
        for (int i = 0; i < 2; ++i)
            glSetField(LL, InerisaavikFelter[i],
                       glColumnText(elever, InerisaavikFelter[i].kolonne));
        printing::PrintRecord(LL);
    }
    printing::PrintFieldsEnd(LL);
}

// Sends a single entry through GLIdListe so that ids are converted the same way as whole lists.
// The index must lie within the list and the entry must convert to a number.
int glIdAt(const QStringList *ids, int index)
{
    return GLIdListe({ids->at(index)}).front();
}

} // namespace

TGLKarakterInerisaavikUdskrift::TGLKarakterInerisaavikUdskrift(QWidget *ParentHandle)
    : TGLKarakterInerisaavikUdskrift(ParentHandle, nullptr, nullptr)
{}

TGLKarakterInerisaavikUdskrift::TGLKarakterInerisaavikUdskrift(QWidget *ParentHandle,
                                                               const QStringList *ClassIds,
                                                               const QStringList *SubjectIds)
    : TUdskrift(ParentHandle, 2)
    , classIds(ClassIds)
    , subjectIds(SubjectIds)
    , qryVars(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    , qryElever(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
{
    Title = QStringLiteral("Indberetning til Inerisaavik");
    // The SQL is set once; each block closes the query, binds new parameters and opens it again.
    // Both procedures take the same three parameters.
    qryVars.setSelectSQL(
        QStringLiteral("SELECT * FROM SP_KAR_INERISAAVIK_VARS(:HOLD_ID, :WORKDATE, :FAG_ID)"));
    qryElever.setSelectSQL(
        QStringLiteral("SELECT * FROM SP_KAR_INERISAAVIK(:HOLD_ID, :WORKDATE, :FAG_ID)"));
}

// Registers 18 variables, 5 column headings and 13 for the school, class and subject, plus 7 pupil
// fields, all with sample values. NextVariables and NextRecord later redefine exactly these names.
void TGLKarakterInerisaavikUdskrift::DefineData()
{
    TUdskrift::DefineData();
    for (const GLNavn &n : InerisaavikKolonner)
        glDefineVariable(*Job, n, glText(n.eksempel));
    for (const GLNavn &n : SkoleKlasseFag)
        glDefineVariable(*Job, n, glText(n.eksempel));
    for (const GLNavn &n : InerisaavikFelter)
        glSetField(*Job, n, glText(n.eksempel));
}

// This check is what allows NextVariables to use both list pointers and their first entries
// without testing them.
void TGLKarakterInerisaavikUdskrift::Print()
{
    if (!classIds || !subjectIds || classIds->isEmpty() || subjectIds->isEmpty())
        return;
    TUdskrift::Print();
}

// The subject index starts at -1 because NextVariables steps before it reads. Clearing eleverAabne
// forces a fresh pupil query: in a second run with the same single class and subject, the bound
// parameters would still match and the old cursor would be at its end.
void TGLKarakterInerisaavikUdskrift::OpenData()
{
    klasseIndex = 0;
    fagIndex = -1;
    eleverAabne = false;
}

// Steps to the next pair and loads its ids and headings whatever Naeste answers; the answer is
// only passed on as the return value. KlasseId and FagId set here are what NextRecord compares
// with, so this must run before a block's first record.
bool TGLKarakterInerisaavikUdskrift::NextVariables()
{
    TGLInerisaavikPosition position{klasseIndex, fagIndex};
    const bool more = position.Naeste(int(classIds->size()), int(subjectIds->size()));
    klasseIndex = position.KlasseIndex;
    fagIndex = position.FagIndex;
    KlasseId = glIdAt(classIds, klasseIndex);
    FagId = glIdAt(subjectIds, fagIndex);

    qryVars.close();
    qryVars.setParam(QStringLiteral("HOLD_ID"), KlasseId);
    qryVars.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    qryVars.setParam(QStringLiteral("FAG_ID"), FagId);
    qryVars.open();
    // The raw variant goes to GLKolonneOverskrift, which makes the heading from it; without a row
    // all five headings become empty.
    for (const GLNavn &n : InerisaavikKolonner)
        glDefineVariable(*Job, n,
                         qryVars.isEmpty() ? QString()
                                           : GLKolonneOverskrift(
                                                 qryVars.fieldByName(glText(n.kolonne)).variant()));
    for (const GLNavn &n : SkoleKlasseFag)
        glDefineVariable(*Job, n, glColumnText(qryVars, n.kolonne));
    return more;
}

// Notices a new block by comparing the ids bound in the open query with the current ones. Going
// from subject 3 to 4 in class 12, FAG_ID still holds 3, so the query is reopened for 4. Later
// calls in the same block only move the cursor.
bool TGLKarakterInerisaavikUdskrift::NextRecord()
{
    if (!eleverAabne || qryElever.param(QStringLiteral("HOLD_ID")).toInt() != KlasseId ||
        qryElever.param(QStringLiteral("FAG_ID")).toInt() != FagId) {
        qryElever.close();
        qryElever.setParam(QStringLiteral("HOLD_ID"), KlasseId);
        qryElever.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        qryElever.setParam(QStringLiteral("FAG_ID"), FagId);
        qryElever.open();
        qryElever.first();
        eleverAabne = true;
    }
    if (qryElever.eof())
        return false;
    for (const GLNavn &n : InerisaavikFelter)
        glSetField(*Job, n, glColumnText(qryElever, n.kolonne));
    // Moves on only after the fields are filled; stepping earlier would leave out the block's
    // first pupil.
    qryElever.next();
    return true;
}

TGLKarakterIndberetningUdskrift::TGLKarakterIndberetningUdskrift(QWidget *ParentHandle,
                                                                 const QStringList *ExamIds)
    : parentHandle(ParentHandle)
    , examIds(ExamIds)
{}

// Works without exam ids, since only the names and samples are needed. They are defined before the
// template is chosen, and a declined choice opens no designer.
void TGLKarakterIndberetningUdskrift::Design()
{
    TDesignUdskriftController controller(printing::PrintParent(parentHandle), GetUdskriftId());
    defineIndberetningNames(*controller.Job);
    if (controller.ChooseTemplate())
        controller.Design();
}

void TGLKarakterIndberetningUdskrift::Print()
{
    if (!examIds || examIds->isEmpty())
        return;
    QStringList ids;
    // The ids become numbers and then one comma-separated parameter: "12" and "15" are sent as
    // "12,15".
    for (const int id : GLIdListe(*examIds))
        ids << QString::number(id);
    printing::TSkoleUdskrift run(parentHandle, GetUdskriftId());
    db::DataSet header(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
    header.setSelectSQL(
        QStringLiteral("SELECT * FROM SP_KAR_GL_INDBERETNING_VARS(:PROVE_ID_LIST)"));
    header.setParam(QStringLiteral("PROVE_ID_LIST"), ids.join(u','));
    header.open();
    db::DataSet elever(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
    elever.setSelectSQL(
        QStringLiteral("SELECT CPRNR, ELEVNAVN FROM SP_KAR_GL_INDBERETNING(:PROVEID)"));

    report::Engine &LL = run.LL();
    defineIndberetningNames(LL);
    if (!run.ChooseAndStart())
        return;
    // Each heading row is one exam, and its PROVEID selects the pupils, so the query is reopened
    // for every row.
    for (header.first(); !header.eof(); header.next()) {
        elever.close();
        elever.setParam(QStringLiteral("PROVEID"),
                        header.fieldByName(QStringLiteral("PROVEID")).asInteger());
        elever.open();
        printIndberetningBlock(LL, header, elever);
    }
    run.Progress(QStringLiteral("Udskriver... "), 50);
    run.End();
}

TGLKarakterIndberetningInerisaavikUdskrift::TGLKarakterIndberetningInerisaavikUdskrift(
    QWidget *ParentHandle)
    : TGLKarakterIndberetningInerisaavikUdskrift(ParentHandle, nullptr, nullptr)
{}

TGLKarakterIndberetningInerisaavikUdskrift::TGLKarakterIndberetningInerisaavikUdskrift(
    QWidget *ParentHandle, const QStringList *ClassIds, const QStringList *SubjectIds)
    : TUdskrift(ParentHandle, 2)
    , classIds(ClassIds)
    , subjectIds(SubjectIds)
    , qryVars(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    , qryElever(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
{
    qryVars.setSelectSQL(
        QStringLiteral("SELECT * FROM SP_KAR_INDB_INERISAAVIK_VARS(:HOLD_ID, :WORKDATE, :FAG_ID)"));
    // No subject is bound here, so a class gets the same pupils under each of its subjects.
    qryElever.setSelectSQL(
        QStringLiteral("SELECT CPRNR, ELEVNAVN FROM SP_KAR_INDB_INERISAAVIK(:HOLD_ID, :WORKDATE)"));
}

void TGLKarakterIndberetningInerisaavikUdskrift::DefineData()
{
    defineIndberetningNames(*Job);
}

// Overrides the whole run, so the base's record loop is not used; that is why NextVariables just
// returns false and OpenData is empty.
void TGLKarakterIndberetningInerisaavikUdskrift::Print()
{
    if (!classIds || !subjectIds || classIds->isEmpty() || subjectIds->isEmpty())
        return;
    printing::TSkoleUdskrift run(ParentHandle.data(), GetUdskriftId());
    Job = &run.LL();
    // Job points into run's engine only during this call. The scope holds a reference to the
    // pointer and clears it on every exit, including the early return below. Declared after run,
    // it is destroyed first, so Job is null before the engine goes away.
    struct JobScope
    {
        report::Engine *&job;
        ~JobScope() { job = nullptr; }
    } scope{Job};
    DefineData();
    if (!run.ChooseAndStart())
        return;
    // Read once, so all blocks of the printout use the same date.
    const QDate workDate = Bruger().Arbejdsdato;
    for (const QPair<int, int> &blok :
         GLIndberetningBlokke(int(classIds->size()), int(subjectIds->size()))) {
        const int klasseId = glIdAt(classIds, blok.first);
        qryVars.close();
        qryVars.setParam(QStringLiteral("HOLD_ID"), klasseId);
        qryVars.setParam(QStringLiteral("WORKDATE"), workDate);
        qryVars.setParam(QStringLiteral("FAG_ID"), glIdAt(subjectIds, blok.second));
        qryVars.open();
        // A class and subject can give several heading rows, each printed as its own block; the
        // pupil query is reopened for each one.
        for (qryVars.first(); !qryVars.eof(); qryVars.next()) {
            qryElever.close();
            qryElever.setParam(QStringLiteral("HOLD_ID"), klasseId);
            qryElever.setParam(QStringLiteral("WORKDATE"), workDate);
            qryElever.open();
            printIndberetningBlock(*Job, qryVars, qryElever);
        }
        // True for the last class in the list: with 3 classes it is index 2, so progress is
        // reported as a subject's classes are finished.
        if (blok.first == classIds->size() - 1)
            run.Progress(QStringLiteral("Udskriver... "), 50);
    }
    run.End();
}
