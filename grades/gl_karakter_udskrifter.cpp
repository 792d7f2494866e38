/*
 * Prints four kinds of grade printouts and opens their templates for design. Each print function
 * turns its ids into numbers, defines the engine's names, lets the user choose a template and then
 * loops over the ids: it reopens the datasets for that id, sets the variables, prints a record per
 * row and ends the table. Design and print share the functions that define names, so a name added
 * there outside the sample branches reaches both. One engine job serves all ids, so each id's
 * values must be set before the calls that print them.
 */
#include "grades/gl_karakter_udskrifter.h"

#include "core/db/dataset.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/gl_karakter_rules.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"

using namespace printing;

namespace {

enum : int {
    UdskriftGLVidnesbyrd = 83,
    UdskriftGLKarakterbladAeldstetrinnet = 84,
    UdskriftGLAfgangsbevis = 85,
    UdskriftGLProevekarakterliste = 86,
};

// The template may use page breaks.
constexpr int GLOptionSideskift = 10;

// Both pupil queries below use this list, so each must join TPERSON as P and TPOSTBY as PB. It has
// to stand above them, because objects of one source file are initialised from top to bottom.
const QString GLPersonKolonner = QStringLiteral(
    "P.ID, P.CPRNR, P.FOEDDTO, P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, P.ADRESSE2, P.POSTNR, "
    "PB.BYNAVN, P.TLF_HJEM, P.TLF_MOBIL, P.TLF_ARB, P.EMAIL");

// The pupil with the main class of the membership joined last of those valid at the work date;
// no row without one.
const QString GLElevMedStamklasseSql =
    QStringLiteral("SELECT ") + GLPersonKolonner +
    QStringLiteral(
        ", COALESCE(E.ELEVKLASSETRIN, H.KLASSETRIN) AS KLASSETRIN, H.ID AS HOLD_ID FROM TPERSON P "
        "LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR JOIN TELEVTILHOLD E ON E.ID = (SELECT "
        "FIRST 1 E2.ID FROM TELEVTILHOLD E2 JOIN THOLD H2 ON H2.ID = E2.HOLDID WHERE E2.ELEVID = "
        "P.ID AND H2.STAMKLASSE = 1 AND E2.FRA_DATO <= :WORKDATE AND (E2.TIL_DATO IS NULL OR "
        "E2.TIL_DATO >= :WORKDATE) ORDER BY E2.FRA_DATO DESC, E2.ID DESC) JOIN THOLD H ON H.ID = "
        "E.HOLDID WHERE P.ID = :PERSON_ID");

// Finds the pupil even without a main class, since here the level comes from the caller. The left
// join keeps a pupil whose postal code has no match.
const QString GLElevSql = QStringLiteral("SELECT ") + GLPersonKolonner +
                          QStringLiteral(" FROM TPERSON P LEFT JOIN TPOSTBY PB ON PB.POSTNR = "
                                         "P.POSTNR WHERE P.ID = :ELEVID");

// The remarks are joined on the level that the procedure returns, and by a left join, so the class
// information still gives a row when no remarks are stored for that level.
const QString GLKlasseInfoSql = QStringLiteral(
    "SELECT K.KLASSETRIN, K.GENNEMF_UVTIMER_IALT, K.PL_UVTIMER_IALT, K.LARERE, "
    "K.KLASSEBETEGNELSE, K.TIL_DATO, B.ELEVENS_DELTAGELSE, B.ANMAERKNINGER FROM "
    "GL_KAR_HENT_KLASSEINFO(:PERSON_ID, :SKOLE_ID, :KLASSETRIN, :AWORKDATE) K LEFT JOIN "
    "TKAR_BLAD_OPLYSNING_GL B ON B.PERSON_ID = :PERSON_ID AND B.KLASSETRIN = K.KLASSETRIN");

// A query on the read transaction whose SQL is set once and which is run again for each pupil or
// exam with new parameters.
struct GLDataSet : db::DataSet
{
    explicit GLDataSet(const QString &sql)
        : db::DataSet(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    {
        setSelectSQL(sql);
    }
    // Closes the old result before setting parameters and runs the query anew, leaving the dataset
    // open for the caller. A name that stands several times in the SQL, such as WORKDATE, is given
    // once here.
    void reopenWith(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        close();
        for (const auto &[name, value] : values)
            setParam(QString::fromLatin1(name), value);
        open();
    }
};

// Gives an empty text when the query found no row, so a pupil without remarks needs no case of its
// own at the call.
QString glTextOf(const db::DataSet &data, const char *column)
{
    return data.isEmpty() ? QString() : data.fieldByName(QString::fromLatin1(column)).asString();
}

void glDefineText(report::Engine &LL, const QString &name, const QString &value)
{
    LL.LlDefineVariableExt(name, value, report::TypeText);
}

// The names the designers of the testimonial and the certificate offer beyond the print's.
void glDefineKlasseInfoSamples(report::Engine &LL)
{
    glDefineText(LL, QStringLiteral("KlasseInfo.Gennemførte_uvtimer_ialt"), QStringLiteral("880"));
    glDefineText(LL, QStringLiteral("KlasseInfo.Planlagte_uvtimer_ialt"), QStringLiteral("900"));
    glDefineText(LL, QStringLiteral("Tidsanmærkninger"), QStringLiteral("Kommer til tiden."));
}

// Group 45 is later filled from the pupil and group 44 from the grade rows. Group 44 is defined
// both as variables and as fields, because the first row supplies the variables and each row in
// turn supplies the fields of the table.
void defineKarakterbladNames(report::Engine &LL)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 45);
    GlobalPreferences().DefineVariables(LL, 44);
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 44);
}

// In design the samples give the template something to show; in print the remark starts as an
// empty text, and the real one is set for each pupil before that pupil's variables are printed.
void defineVidnesbyrdNames(report::Engine &LL, bool withSamples)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 45);
    GlobalPreferences().DefineVariables(LL, 43);
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 43);
    glDefineText(LL, QStringLiteral("SupplerendeBemærkning"),
                 withSamples ? QStringLiteral("Et godt år.") : QString());
    if (withSamples)
        glDefineKlasseInfoSamples(LL);
}

void defineAfgangsbevisNames(report::Engine &LL, bool withSamples)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 45);
    GlobalPreferences().DefineVariables(LL, 43);
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineFields(LL, 66);
    // Tells a testimonial line from a grade line within the one table. The print sets it to
    // "vidnesbyrd" or "karakter" before each record, so a template that tests it depends on these
    // exact words.
    LL.LlDefineFieldExt(QStringLiteral("Linietype"),
                        withSamples ? QStringLiteral("karakter") : QString(), report::TypeText);
    glDefineText(LL, QStringLiteral("Projektopgave"),
                 withSamples ? QStringLiteral("Fangerkulturen i Vestgrønland.") : QString());
    glDefineText(LL, QStringLiteral("SupplerendeBemærkning"),
                 withSamples ? QStringLiteral("Fortsætter på gymnasiet.") : QString());
    if (withSamples)
        glDefineKlasseInfoSamples(LL);
}

void defineProevekarakterlisteNames(report::Engine &LL)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineVariables(LL, 67);
    GlobalPreferences().DefineFields(LL, 67);
}

// The engine belongs to the controller, so the option and the names are set on its job before a
// template is chosen. If no template is chosen, the designer does not open.
void glDesign(QWidget *ParentHandle, int UdskriftId, bool Sideskift,
              const std::function<void(report::Engine &)> &define)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), UdskriftId);
    report::Engine &LL = *controller.Job;
    if (Sideskift)
        LL.LlSetOption(GLOptionSideskift, 1);
    define(LL);
    if (controller.ChooseTemplate())
        controller.Design();
}

// Ends one pupil's or exam's pages so that the next starts with its own page numbers.
void glEndItem(report::Engine &LL)
{
    LL.LlPrintResetProjectState();
    LL.LlPrintResetObjectStates();
}

} // namespace

bool GLIngenElever(const QStringList &ElevIds)
{
    if (!ElevIds.isEmpty())
        return false;
    Dialogs().information(QStringLiteral("Ingen elever at vise!"));
    return true;
}

void DesignGLKarakterbladAeldstetrinnet(QWidget *ParentHandle)
{
    glDesign(ParentHandle, UdskriftGLKarakterbladAeldstetrinnet, true, defineKarakterbladNames);
}

void DesignGLVidnesbyrd(QWidget *ParentHandle)
{
    glDesign(ParentHandle, UdskriftGLVidnesbyrd, true,
             [](report::Engine &LL) { defineVidnesbyrdNames(LL, true); });
}

void DesignGLAfgangsbevis(QWidget *ParentHandle)
{
    glDesign(ParentHandle, UdskriftGLAfgangsbevis, true,
             [](report::Engine &LL) { defineAfgangsbevisNames(LL, true); });
}

void DesignGLProevekarakterliste(QWidget *ParentHandle)
{
    glDesign(ParentHandle, UdskriftGLProevekarakterliste, true, defineProevekarakterlisteNames);
}

// Runs two queries per pupil in a chain: the first finds the level and class valid at the work
// date, and these become parameters of the second, which gives the grades. Progress counts pupils,
// so the second of four reports step 2 of 4.
void PrintGLKarakterbladAeldstetrinnet(QWidget *ParentHandle, const QStringList &ElevIds)
{
    if (GLIngenElever(ElevIds))
        return;
    const QList<int> ids = GLIdListe(ElevIds);
    TSkoleUdskrift run(ParentHandle, UdskriftGLKarakterbladAeldstetrinnet);
    const QDate workDate = Bruger().Arbejdsdato;
    GLDataSet elev(GLElevMedStamklasseSql);
    // The class name and level repeat on each grade row, so that any row can fill the heading
    // variables. The cast gives the level a type, which a bare parameter in a select list lacks.
    GLDataSet karakterer(QStringLiteral(
        "SELECT S.FAG_BETEGNELSE, S.DISCIPLIN_BETEGNELSE, S.KARAKTER_SP1, S.KARAKTER_SP2, "
        "S.KARAKTER_SPS, (SELECT H.BETEGNELSE FROM THOLD H WHERE H.ID = :HOLD_ID) AS "
        "KLASSEBETEGNELSE, CAST(:KLASSETRIN AS INTEGER) AS KLASSETRIN FROM "
        "SP_KAR_STANDPUNKTSLISTE(:PERSON_ID, :KLASSETRIN, :WORKDATE) S"));

    report::Engine &LL = run.LL();
    LL.LlSetOption(GLOptionSideskift, 1);
    defineKarakterbladNames(LL);
    if (!run.ChooseAndStart())
        return;
    for (int i = 0; i < ids.size(); ++i) {
        run.Progress(QStringLiteral("Udskriver..."), ProgressPercent(i + 1, int(ids.size())));
        elev.reopenWith({{"PERSON_ID", ids[i]}, {"WORKDATE", workDate}});
        // Without a main class the grade query runs with level 0 and team 0, and finds nothing.
        const int trin =
            elev.isEmpty() ? 0 : elev.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
        const int hold =
            elev.isEmpty() ? 0 : elev.fieldByName(QStringLiteral("HOLD_ID")).asInteger();
        karakterer.reopenWith({{"PERSON_ID", ids[i]},
                               {"KLASSETRIN", trin},
                               {"HOLD_ID", hold},
                               {"WORKDATE", workDate}});
        GlobalPreferences().SetVariables(LL, elev, 45);
        // Puts the dataset on its first row, which fills the group 44 variables. The loop below
        // calls first again, so that this row also prints as a record.
        karakterer.first();
        GlobalPreferences().SetVariables(LL, karakterer, 44);
        GlobalPreferences().DefineVariables(LL, 34);
        PrintVariables(LL);
        for (karakterer.first(); !karakterer.eof(); karakterer.next()) {
            GlobalPreferences().SetFields(LL, karakterer, 44);
            PrintRecord(LL);
        }
        PrintFieldsEnd(LL);
        glEndItem(LL);
    }
    run.End();
}

namespace {

// The pupil, the class information of the level and the variables both pupil printouts share.
struct GLElevOgKlasse
{
    GLDataSet elev{GLElevSql};
    GLDataSet klasseInfo{GLKlasseInfoSql};

    // The level is the caller's, while school and work date come from the current user. Must run
    // before setVariables, which reads both datasets as they stand.
    void open(int ElevId, int Klassetrin)
    {
        TBruger &user = Bruger();
        elev.reopenWith({{"ELEVID", ElevId}});
        klasseInfo.reopenWith({{"PERSON_ID", ElevId},
                               {"SKOLE_ID", user.GetAktuelSkoleId()},
                               {"KLASSETRIN", Klassetrin},
                               {"AWORKDATE", user.Arbejdsdato}});
    }
    void setVariables(report::Engine &LL)
    {
        GlobalPreferences().SetVariables(LL, elev, 45);
        GlobalPreferences().SetVariables(LL, klasseInfo, 43);
        GlobalPreferences().DefineVariables(LL, 34);
    }
};

} // namespace

void PrintGLVidnesbyrd(QWidget *ParentHandle, const QStringList &ElevIds, int Klassetrin)
{
    if (GLIngenElever(ElevIds))
        return;
    const QList<int> ids = GLIdListe(ElevIds);
    TSkoleUdskrift run(ParentHandle, UdskriftGLVidnesbyrd);
    TBruger &user = Bruger();
    GLElevOgKlasse data;
    GLDataSet klasseVidnesbyrd(
        QStringLiteral("SELECT PERSON_ID, SKOLEAR, KLASSETRIN, VIDNESBYRD FROM "
                       "GL_TKAR_VIDNESBYRD_PR_KLASSE(:PERSON_ID, :SKOLEAR, :KLASSETRIN)"));
    GLDataSet fagVidnesbyrd(QStringLiteral(
        "SELECT FAG_LANG_BETEGNELSE, FAG_KORT_BETEGNELSE, VIDNESBYRD_1STP, VIDNESBYRD_2STP, "
        "VIDNESBYRD_3STP, KOMMENTAR_1STP, KOMMENTAR_2STP, KOMMENTAR_3STP FROM "
        "SP_KAR_VIDNESBYRD(:ELEVID, :WORKDATE, :KLASSETRIN)"));

    report::Engine &LL = run.LL();
    defineVidnesbyrdNames(LL, false);
    if (!run.ChooseAndStart())
        return;
    for (const int id : ids) {
        data.open(id, Klassetrin);
        klasseVidnesbyrd.reopenWith(
            {{"PERSON_ID", id}, {"SKOLEAR", user.Skoleaar}, {"KLASSETRIN", Klassetrin}});
        // Starts empty for each pupil, so a pupil with no row at this level does not show the
        // remark of the pupil before.
        QString supplerende;
        if (klasseVidnesbyrd.locate(QStringLiteral("KLASSETRIN"), Klassetrin))
            supplerende = klasseVidnesbyrd.fieldByName(QStringLiteral("VIDNESBYRD")).asString();
        glDefineText(LL, QStringLiteral("SupplerendeBemærkning"), supplerende);
        data.setVariables(LL);
        PrintVariables(LL);
        fagVidnesbyrd.reopenWith(
            {{"ELEVID", id}, {"WORKDATE", user.Arbejdsdato}, {"KLASSETRIN", Klassetrin}});
        // Progress restarts for each pupil and counts subjects, so row 3 of 8 is passed as 3 and
        // 8. With no rows the loop body does not run and the count of 0 is not used.
        const int count = fagVidnesbyrd.recordCount();
        int row = 0;
        for (fagVidnesbyrd.first(); !fagVidnesbyrd.eof(); fagVidnesbyrd.next()) {
            run.Progress(QStringLiteral("Udskriver..."), ProgressPercent(++row, count));
            GlobalPreferences().SetFields(LL, fagVidnesbyrd, 43);
            PrintRecord(LL);
        }
        PrintFieldsEnd(LL);
        glEndItem(LL);
    }
    run.End();
}

// Reads a pupil's lines once, lets the plan decide which to print, and then goes through the same
// rows twice: first for testimonials, then for grades. A line outside the project that has both is
// printed in both passes.
void PrintGLAfgangsbevis(QWidget *ParentHandle, const QStringList &ElevIds, int Klassetrin)
{
    if (GLIngenElever(ElevIds))
        return;
    const QList<int> ids = GLIdListe(ElevIds);
    TSkoleUdskrift run(ParentHandle, UdskriftGLAfgangsbevis);
    TBruger &user = Bruger();
    GLElevOgKlasse data;
    GLDataSet linjer(QStringLiteral(
        "SELECT FAGKODE, FAG_LANG_BETEGNELSE, DISCIPLIN_BETEGNELSE, VIDNESBYRD, KARAKTER_SP, "
        "KARAKTER_PROVE FROM SP_KAR_AFGANGSBEVIS(:PERSON_ID, :WORKDATE, :KLASSETRIN)"));
    GLDataSet bemaerkninger(QStringLiteral(
        "SELECT BEMARKNINGER_AFGANGSBEVIS FROM TKAR_BEMARKNINGER WHERE PERSON_ID = :PERSON_ID"));

    report::Engine &LL = run.LL();
    LL.LlSetOption(GLOptionSideskift, 1);
    defineAfgangsbevisNames(LL, false);
    if (!run.ChooseAndStart())
        return;
    for (const int id : ids) {
        data.open(id, Klassetrin);
        linjer.reopenWith(
            {{"PERSON_ID", id}, {"WORKDATE", user.Arbejdsdato}, {"KLASSETRIN", Klassetrin}});
        bemaerkninger.reopenWith({{"PERSON_ID", id}});
        data.setVariables(LL);

        // Copied in row order, so that an index in the plan is the row's place in the dataset
        // counted from 0. The values stay variants because the plan tells NULL from a given grade.
        QList<TGLAfgangsbevisLinje> lines;
        for (linjer.first(); !linjer.eof(); linjer.next())
            lines << TGLAfgangsbevisLinje{
                linjer.fieldByName(QStringLiteral("FAGKODE")).asString(),
                linjer.fieldByName(QStringLiteral("VIDNESBYRD")).variant(),
                linjer.fieldByName(QStringLiteral("KARAKTER_SP")).variant(),
                linjer.fieldByName(QStringLiteral("KARAKTER_PROVE")).variant()};
        const TGLAfgangsbevisPlan plan = GLAfgangsbevisPlan(lines);
        // Both texts are defined anew for each pupil, also when empty, which clears the text of
        // the pupil before. They must be in place before the printing calls below.
        glDefineText(LL, QStringLiteral("Projektopgave"), plan.Projektopgave);
        glDefineText(LL, QStringLiteral("SupplerendeBemærkning"),
                     glTextOf(bemaerkninger, "BEMARKNINGER_AFGANGSBEVIS"));
        LL.LlPrint();
        LL.LlPrint();

        const int count = int(lines.size());
        // Goes through all lines by index and prints those in the given list. With three lines,
        // testimonials {0, 2} and grades {2}, the two calls print 0 and 2 as "vidnesbyrd" and then
        // 2 as "karakter". Skipped lines count in the progress too, so each call runs up to the
        // full count.
        const auto printLines = [&](const QList<int> &which, const QString &linietype) {
            int row = 0;
            for (int i = 0; i < count; ++i) {
                run.Progress(QStringLiteral("Udskriver..."), ProgressPercent(++row, count));
                if (!which.contains(i))
                    continue;
                linjer.setRecNo(i);
                GlobalPreferences().SetFields(LL, linjer, 66);
                LL.LlDefineFieldExt(QStringLiteral("Linietype"), linietype, report::TypeText);
                PrintRecord(LL);
            }
        };
        printLines(plan.VidnesbyrdLinjer, QStringLiteral("vidnesbyrd"));
        printLines(plan.KarakterLinjer, QStringLiteral("karakter"));
        // No LlPrint before the table's end: after the lines it would start a page of its own
        // that holds nothing but the page's heading.
        LL.LlPrintFieldsEnd();
        glEndItem(LL);
    }
    run.End();
}

void PrintGLProevekarakterliste(QWidget *ParentHandle, const QStringList &ProveIds)
{
    // Unlike the pupil printouts, an empty list ends here without a message.
    if (ProveIds.isEmpty())
        return;
    const QList<int> ids = GLIdListe(ProveIds);
    TSkoleUdskrift run(ParentHandle, UdskriftGLProevekarakterliste);
    const QDate workDate = Bruger().Arbejdsdato;
    GLDataSet karakterer(QStringLiteral("SELECT CPRNR, FORNAVN, EFTERNAVN, VAERDI AS "
                                        "KARAKTER_PROVE FROM SP_KAR_PROVE(:PROVE_ID, :WORKDATE)"));
    GLDataSet prove(QStringLiteral(
        "SELECT P.BETEGNELSE, F.LANG_BETEGNELSE AS FAG_TEKST, PB.BETEGNELSE AS DISCIPLIN_TEKST "
        "FROM TPROVE P JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = P.PROVEBEKENDTGORELSEID LEFT JOIN "
        "TFAG F ON F.ID = PB.FAGID WHERE P.ID = :PROVE_ID"));

    report::Engine &LL = run.LL();
    LL.LlSetOption(GLOptionSideskift, 1);
    defineProevekarakterlisteNames(LL);
    if (!run.ChooseAndStart())
        return;
    for (int i = 0; i < ids.size(); ++i) {
        run.Progress(QStringLiteral("Udskriver..."), ProgressPercent(i + 1, int(ids.size())));
        karakterer.reopenWith({{"PROVE_ID", ids[i]}, {"WORKDATE", workDate}});
        prove.reopenWith({{"PROVE_ID", ids[i]}});
        GlobalPreferences().DefineVariables(LL, 34);
        // The heading comes from the exam's own row and not from the grades, so the variables do
        // not depend on the exam having grades.
        GlobalPreferences().SetVariables(LL, prove, 67);
        PrintVariables(LL);
        for (karakterer.first(); !karakterer.eof(); karakterer.next()) {
            GlobalPreferences().SetFields(LL, karakterer, 67);
            PrintRecord(LL);
        }
        PrintFieldsEnd(LL);
        glEndItem(LL);
    }
    run.End();
}
