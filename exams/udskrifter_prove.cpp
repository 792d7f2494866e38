/*
 * Prints the exam overview, censor letters, participant labels and text lists, and supplies the
 * names they use. Each run has the same shape: declare the names, let the user choose a template
 * and start, then fill in values and print exam by exam, and close with endProveRun. The job keeps
 * a value until it is overwritten, so persons are blanked before each exam is filled in. The name
 * tables drive both samples and real values through defineProveNavne. The person data sets are
 * read forward and must be rewound between exams.
 */
#include "exams/udskrifter_prove.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/udskrift_helper.h"
#include "exams/udskrifter_prove_rules.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/print_values.h"
#include "shell/busy_cursor.h"

#include <algorithm>
#include <QDate>
#include <QTime>
#include <vector>

using namespace udskrifterprove;

namespace {

constexpr int PT = report::TypeText;
constexpr int PN = report::TypeNumber;
constexpr int PD = report::TypeDate;
constexpr int PB = report::TypeBoolean;

// A column's value as the engine takes it: dates "yyyymmdd", times in the long format, Booleans
// "1"/"0", numbers with "." as decimal separator, NULL empty.
QString proveTekst(const db::Value &v, int type)
{
    // A Boolean must have a definite value, so NULL counts as false; every other type passes NULL
    // on as an empty text.
    if (v.isNull())
        return type == PB ? QStringLiteral("0") : QString();
    if (type == PD)
        return v.asDate().toString(QStringLiteral("yyyyMMdd"));
    if (type == PB)
        return v.asInteger() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    // The column's own type decides here, not the wanted one: START_KL is declared as text in the
    // name tables, and without this test it would be printed in whatever form asString gives.
    const QMetaType::Type t = QMetaType::Type(v.variant().typeId());
    if (t == QMetaType::QTime || t == QMetaType::QDateTime)
        return v.asTime().toString(QStringLiteral("hh:mm:ss"));
    QString text = v.asString();
    // A fixed-point column comes with all its decimals; the engine gets "12.5" for 12,50.
    if (type == PN && text.contains(u'.')) {
        // The test for a point above protects whole numbers: "100" stays "100". "12.50" loses one
        // zero and becomes "12.5"; "12.00" becomes "12." and then "12".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// One name of an exam: its column (empty for one computed from the row), type and sample.
struct ProveNavn
{
    const char *navn;
    const char *kolonne;
    int type;
    const char *eksempel;
};

bool proveGreenland()
{
    return CountrySettings().IsGreenland();
}

int proveartAf(const db::DataSet &prove)
{
    return prove.fieldByName(QStringLiteral("PROVEART")).asInteger();
}

enum class ProveSom { Variabel, Felt };

void defineProveNavn(report::Engine &LL, ProveSom som, const QString &navn, const QString &vaerdi,
                     int type)
{
    if (som == ProveSom::Variabel)
        LL.LlDefineVariableExt(navn, vaerdi, type);
    else
        LL.LlDefineFieldExt(navn, vaerdi, type);
}

// The names of a set with their samples, or with the row's values; "Prøveart" from the kind.
void defineProveNavne(report::Engine &LL, ProveSom som, const std::vector<ProveNavn> &navne,
                      const db::DataSet *prove)
{
    // No row means samples. "Prøveart" has to be tested before the column is read, since its
    // column name is empty; its text comes from the country and the PROVEART number of the row.
    // The other names go through proveTekst with the type of the table, so that type decides the
    // format.
    for (const ProveNavn &n : navne) {
        const QString navn = QString::fromUtf8(n.navn);
        QString v;
        if (!prove)
            v = QString::fromUtf8(n.eksempel);
        else if (navn == u"Prøveart")
            v = Proveart(proveGreenland(), proveartAf(*prove));
        else
            v = proveTekst(prove->fieldByName(QString::fromLatin1(n.kolonne)), n.type);
        defineProveNavn(LL, som, navn, v, n.type);
    }
}

const std::vector<ProveNavn> &oversigtFelter()
{
    // A name added here also becomes a variable of the censor letters, unless the filter in
    // censorbrevProveVariabler drops it. Each column must exist in the data set handed to
    // SetProveoversigtFields.
    static const std::vector<ProveNavn> s = {
        {"Prøvedato", "DATO", PD, "20030604"},
        {"Prøvedato2", "DATO2", PD, "20030605"},
        {"Start_kl", "START_KL", PT, "09:00"},
        {"Slut_kl", "SLUT_KL", PT, "15:00"},
        {"Start2_kl", "START_KL2", PT, "08:00"},
        {"Slut2_kl", "SLUT_KL2", PT, "14:00"},
        {"FagtekstKort", "FAGTEKST_KORT", PT, "DAN"},
        {"FagtekstLang", "FAGTEKST_LANG", PT, "Dansk"},
        {"Prøvetype", "PROVETYPEBETEGNELSE", PT, "Mundtlig"},
        {"Prøveart", "", PT, "FP9"},
        {"Betegnelse", "BETEGNELSE", PT, "9A"},
        {"Prøvelokaler", "PROVELOKALER", PT, "1.125, 23.234"},
        {"Forberedelseslokaler", "FORBEREDELSESLOKALER", PT, "1.126"},
        {"AntalTilmeldte", "ANTALTILMELDTE", PN, "23"},
        {"AntalSkoleComputer", "ANTALSKOLECOMPUTER", PN, "14"},
        {"AntalEgenComputer", "ANTALEGENCOMPUTER", PN, "9"},
    };
    return s;
}

const std::vector<ProveNavn> &censorbrevProveVariabler()
{
    // Filtered once, on the first call. Of the 16 names, the four with "_kl" and the two with
    // "Computer" are dropped, and 10 remain in the same order. The entries are copied, but their
    // texts are literals and stay valid.
    static const std::vector<ProveNavn> s = [] {
        std::vector<ProveNavn> v;
        for (const ProveNavn &n : oversigtFelter()) {
            const QString navn = QString::fromUtf8(n.navn);
            if (!navn.contains(QLatin1String("_kl")) && !navn.contains(QLatin1String("Computer")))
                v.push_back(n);
        }
        return v;
    }();
    return s;
}

const std::vector<ProveNavn> &etiketVariabler()
{
    static const std::vector<ProveNavn> s = {
        {"Prøveart", "", PT, "FP9"},
        {"Prøvedato", "DATO", PD, "20030604"},
        {"Holdbetegnelse", "BETEGNELSE", PT, "9AB"},
        {"Fagbetegnelse", "FAGTEKST_LANG", PT, "Dansk"},
        {"Disciplinbetegnelse", "PROVETYPEBETEGNELSE", PT, "Mundtlig"},
        {"Prøvetermin", "PROVETERMIN", PT, "Maj/juni 2003"},
    };
    return s;
}

const std::vector<ProveNavn> &tekstopgivelseVariabler()
{
    static const std::vector<ProveNavn> s = {
        {"Prøveart", "", PT, "FP9"},
        {"TekstopgivelseType", "TEKSTOPGIVELSE_TYPE", PN, "1"},
        {"GL_Prøveform", "GL_FYS_PROVEFORM", PT, "A"},
        {"Prøvedato", "DATO", PD, "20030604"},
        {"Prøvedato2", "DATO2", PD, "20030605"},
        {"Holdbetegnelse", "BETEGNELSE", PT, "9AB"},
        {"Fagbetegnelse", "FAGTEKST_LANG", PT, "Dansk"},
        {"Fagkode", "FAGTEKST_KORT", PT, "DAN"},
        {"Disciplinbetegnelse", "PROVETYPEBETEGNELSE", PT, "Mundtlig"},
        {"AntalTilmeldte", "ANTALTILMELDTE", PN, "21"},
        {"Prøvetermin", "PROVETERMIN", PT, "Maj/juni 2003"},
    };
    return s;
}

QString proveArbejdsdato()
{
    // The user's working date, not today's, so a printout made with another working date carries
    // that date.
    return Bruger().Arbejdsdato.toString(QStringLiteral("yyyyMMdd"));
}

// The addressed censor and the other one: name, school, address and contact.
struct CensorModtager
{
    // The order matters, because modtagerEksempel and modtagerAf fill the struct by position. A
    // default one has seven empty texts, which SetCensorbrevCensorVariables uses to blank a
    // missing censor.
    QString navn, skolenavn, skolekode, adresse1, adresse2, tlfnr, email;
};

void defineModtager(report::Engine &LL, const QString &prefix, const CensorModtager &m)
{
    const std::pair<const char *, const QString *> members[] = {
        {"Navn", &m.navn},         {"Skolenavn", &m.skolenavn}, {"Skolekode", &m.skolekode},
        {"Adresse1", &m.adresse1}, {"Adresse2", &m.adresse2},   {"Tlfnr", &m.tlfnr},
        {"Email", &m.email},
    };
    for (const auto &[name, value] : members)
        LL.LlDefineVariableExt(prefix + QString::fromLatin1(name), *value, PT);
}

CensorModtager modtagerEksempel()
{
    return {QStringLiteral("Karen Lind"),
            QStringLiteral("Vestergårdsskolen"),
            QStringLiteral("989003"),
            QStringLiteral("Skolevej 2B"),
            QStringLiteral("1234 Bysted"),
            QStringLiteral("86112233"),
            QStringLiteral("karen.lind@example.dk")};
}

CensorModtager modtagerAf(const db::DataSet &ds)
{
    const auto t = [&](const char *c) { return ds.fieldByName(QString::fromLatin1(c)).asString(); };
    // Positions follow the struct: adresse2 is postal code and town joined, so "8830" and
    // "Fjordby" give "8830 Fjordby".
    return {t("FORNAVN") + u' ' + t("EFTERNAVN"), t("SKOLENAVN"), t("SKOLEKODE"), t("ADRESSE1"),
            t("POSTNR") + u' ' + t("BYNAVN"),     t("TLF"),       t("EMAIL")};
}

QWidget *provePrintParent(QWidget *parent)
{
    return printing::PrintParent(parent);
}

// The exam of the id with the announcement, subject and counts, in the read transaction.
void openProveRow(db::DataSet &prove, int examId)
{
    TDM &dm = DM();
    prove.setDatabase(&dm.pFIBDatabase);
    prove.setTransaction(&dm.pFIBTransactionRead);
    // ProveSelect ends after its joins without a WHERE, so the condition can be appended. An
    // unknown id gives an empty data set, which callers test before they read a field.
    prove.setSelectSQL(TUdskrifterProve::ProveSelect() + QStringLiteral(" WHERE P.ID = :ID"));
    prove.setParam(QStringLiteral("ID"), examId);
    prove.open();
}

QStringList provePersonNavne(const QString &sql, int examId)
{
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
    q.setParam(QStringLiteral("ID"), examId);
    QStringList out;
    for (q.execQuery(); !q.eof(); q.next())
        out << q.fieldByName(QStringLiteral("FORNAVN")).asString() + u' ' +
                   q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
    q.close();
    return out;
}

// Ends the job and lets the controller finish; the controller goes in every case.
void endProveRun(TUdskriftController &controller)
{
    // The engine's job is ended first and the controller finishes after it. This is called only
    // once StartPrint has succeeded; a cancelled run returns without it.
    controller.Job->LlPrintEnd(0);
    controller.FinishPrint();
}

} // namespace

QString TUdskrifterProve::ProveSelect()
{
    // One row per exam, because the counts, the censor flag and the first teacher's name are
    // subqueries and not joins that would multiply rows. The inner join leaves out an exam without
    // an announcement; the left join keeps one whose announcement has no subject. COMPUTERBRUG 2
    // is counted as school computer and 1 as own computer, so 23 entries may split into 14 and 9,
    // and entries with another value are in ANTALTILMELDTE only. The text has no WHERE or ORDER BY
    // of its own at the end, so callers can add them.
    return QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM TPROVETILMELDING T WHERE T.PROVEID = P.ID) AS "
        "ANTALTILMELDTE, P.*, PB.PROVEART, PB.BETEGNELSE AS PROVETYPEBETEGNELSE, "
        "PB.TEKSTOPGIVELSE_TYPE, F.LANG_BETEGNELSE AS FAGTEKST_LANG, F.KORT_BETEGNELSE AS "
        "FAGTEKST_KORT, (SELECT COUNT(*) FROM TPROVETILMELDING T WHERE T.PROVEID = P.ID AND "
        "T.COMPUTERBRUG = 2) AS ANTALSKOLECOMPUTER, (SELECT COUNT(*) FROM TPROVETILMELDING T "
        "WHERE T.PROVEID = P.ID AND T.COMPUTERBRUG = 1) AS ANTALEGENCOMPUTER, IIF(EXISTS(SELECT "
        "1 FROM TPROVE_TILFORORDNET C WHERE C.PROVE_ID = P.ID AND C.TILFORORDNET_TYPE_ID = 1), "
        "1, 0) AS CensorAngivet, (SELECT FIRST 1 L.FORNAVN || ' ' || L.EFTERNAVN FROM "
        "TPROVE_TILFORORDNET L WHERE L.PROVE_ID = P.ID AND L.TILFORORDNET_TYPE_ID = 2 ORDER BY "
        "L.SORTERING, L.ID) AS LAERERNAVN FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE PB ON "
        "PB.ID = P.PROVEBEKENDTGORELSEID LEFT JOIN TFAG F ON F.ID = PB.FAGID");
}

void TUdskrifterProve::OpenTilforordnede(int Type, const QString &ExamIds, db::DataSet &DataSet)
{
    // Only gaps are filled, so a data set that already has a database or transaction keeps its
    // own. A new local one gets the read transaction here.
    if (!DataSet.database())
        DataSet.setDatabase(&DM().pFIBDatabase);
    if (!DataSet.transaction())
        DataSet.setTransaction(&DM().pFIBTransactionRead);
    TUdskriftHelper::OpenTilforordnede(Type, ExamIds, DataSet);
}

void TUdskrifterProve::DefineSkoleVariables(report::Engine *LL)
{
    TUdskriftHelper::DefineSkoleVariables(LL, Bruger());
}

void TUdskrifterProve::DefineCensorVariables(report::Engine *LL, bool WithSamples)
{
    TUdskriftHelper::DefineCensorVariables(LL, WithSamples);
}

void TUdskrifterProve::DefineLaererVariables(report::Engine *LL, bool WithSamples)
{
    TUdskriftHelper::DefineLaererVariables(LL, WithSamples);
}

void TUdskrifterProve::DefineCensorFields(report::Engine *LL, bool WithSamples)
{
    TUdskriftHelper::DefineCensorFields(LL, WithSamples);
}

void TUdskrifterProve::DefineLaererFields(report::Engine *LL, bool WithSamples)
{
    TUdskriftHelper::DefineLaererFields(LL, WithSamples);
}

void TUdskrifterProve::SetCensorVariables(report::Engine *LL, db::DataSet &DataSet, int ExamId)
{
    TUdskriftHelper::SetCensorVariables(LL, DataSet, ExamId);
}

void TUdskrifterProve::SetLaererVariables(report::Engine *LL, db::DataSet &DataSet, int ExamId)
{
    TUdskriftHelper::SetLaererVariables(LL, DataSet, ExamId);
}

void TUdskrifterProve::SetCensorFields(report::Engine *LL, db::DataSet &DataSet, int ExamId)
{
    TUdskriftHelper::SetCensorFields(LL, DataSet, ExamId);
}

void TUdskrifterProve::SetLaererFields(report::Engine *LL, db::DataSet &DataSet, int ExamId)
{
    TUdskriftHelper::SetLaererFields(LL, DataSet, ExamId);
}

void TUdskrifterProve::DefineOverskrift(report::Engine *LL, const QString &Heading)
{
    if (!LL)
        return;
    DefineSkoleVariables(LL);
    // Written on its own after the school's names, so the sample heading is simply overwritten
    // when PrintProveoversigt calls this again.
    LL->LlDefineVariableExt(QStringLiteral("Udskrift.Typeoverskrift"), Heading, PT);
}

void TUdskrifterProve::DefineProveoversigtSampleHeader(report::Engine *LL)
{
    DefineOverskrift(LL, QStringLiteral("Mundtlige prøver efter den 16.05.2003"));
}

void TUdskrifterProve::DefineProveoversigtSampleFields(report::Engine *LL)
{
    if (LL)
        defineProveNavne(*LL, ProveSom::Felt, oversigtFelter(), nullptr);
}

void TUdskrifterProve::SetProveoversigtFields(const db::DataSet &Prove, report::Engine *LL)
{
    if (LL)
        defineProveNavne(*LL, ProveSom::Felt, oversigtFelter(), &Prove);
}

void TUdskrifterProve::PrintProveoversigt(db::DataSet &Prover, db::DataSet &Censorer,
                                          db::DataSet &Laerere, QWidget *Parent)
{
    shell::BusyCursor cursor;
    // Local, so each return below also ends the controller; LL is a reference into its job and
    // must not be kept.
    TUdskriftController controller(provePrintParent(Parent), UdskriftProveoversigt);
    report::Engine &LL = *controller.Job;
    LL.LlSetOption(report::OptionPageBreaks, 1);
    LL.LlDefineVariableStart();
    // Names have to be known before ChooseTemplate. Persons are declared without samples, so they
    // are blank with Vis "0" until an exam is filled in.
    DefineProveoversigtSampleHeader(&LL);
    LL.LlDefineFieldStart();
    DefineProveoversigtSampleFields(&LL);
    DefineLaererFields(&LL, false);
    DefineCensorFields(&LL, false);
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;
    // The job still holds the sample heading, which must be replaced before the first
    // PrintVariables.
    DefineOverskrift(&LL, QStringLiteral("Udvalgte prøver"));
    printing::PrintVariables(LL);
    Laerere.first();
    Censorer.first();
    for (Prover.first(); !Prover.eof(); Prover.next()) {
        const int id = Prover.fieldByName(QStringLiteral("ID")).asInteger();
        // Blanks both persons first. If one exam has two censors and the next has one, Censor2
        // would otherwise show the earlier exam's second censor.
        DefineLaererFields(&LL, false);
        DefineCensorFields(&LL, false);
        SetLaererFields(&LL, Laerere, id);
        SetCensorFields(&LL, Censorer, id);
        SetProveoversigtFields(Prover, &LL);
        printing::PrintRecord(LL);
        // The Set calls have moved both data sets on, perhaps to the end, and the next exam's
        // persons may lie further up.
        Laerere.first();
        Censorer.first();
    }
    printing::PrintFieldsEnd(LL);
    endProveRun(controller);
}

void TUdskrifterProve::DefineCensorbrevVariables(report::Engine *LL, bool WithSamples)
{
    if (!LL)
        return;
    DefineSkoleVariables(LL);
    defineProveNavne(*LL, ProveSom::Variabel, censorbrevProveVariabler(), nullptr);
    DefineLaererVariables(LL, WithSamples);
    DefineCensorVariables(LL, WithSamples);
    defineModtager(*LL, QStringLiteral("Censor.Modtager."), modtagerEksempel());
    CensorModtager anden = modtagerEksempel();
    anden.navn = QStringLiteral("Peter Dahl");
    defineModtager(*LL, QStringLiteral("Censor.Anden."), anden);
}

void TUdskrifterProve::SetCensorbrevProveVariables(const db::DataSet &Prove, report::Engine *LL)
{
    if (!LL)
        return;
    DefineSkoleVariables(LL);
    defineProveNavne(*LL, ProveSom::Variabel, censorbrevProveVariabler(), &Prove);
}

void TUdskrifterProve::SetCensorbrevCensorVariables(db::DataSet &Censorer, int ExamId,
                                                    report::Engine *LL)
{
    if (!LL)
        return;
    // The rows are scanned twice, here for Censor.Modtager and Censor.Anden and again by
    // SetCensorVariables, so the starting position is kept.
    const int start = Censorer.recNo();
    CensorModtager modtagere[2];
    int found = 0;
    // Takes the first two rows of the exam in the data set's order, so the order of the rows
    // decides who is addressed.
    for (; !Censorer.eof() && found < 2; Censorer.next())
        if (Censorer.fieldByName(QStringLiteral("PROVE_ID")).asInteger() == ExamId)
            modtagere[found++] = modtagerAf(Censorer);
    // Both always, so that no earlier exam's second censor or a sample stays behind.
    defineModtager(*LL, QStringLiteral("Censor.Modtager."), modtagere[0]);
    defineModtager(*LL, QStringLiteral("Censor.Anden."), modtagere[1]);
    // With a negative number nothing is restored, and SetCensorVariables reads on from where the
    // loop left the data set.
    if (start >= 0)
        Censorer.setRecNo(start);
    SetCensorVariables(LL, Censorer, ExamId);
}

void TUdskrifterProve::PrintCensorbreve(db::DataSet &Prover, db::DataSet &Censorer,
                                        db::DataSet &Laerere, QWidget *Parent)
{
    shell::BusyCursor cursor;
    TUdskriftController controller(provePrintParent(Parent), UdskriftCensorbreve);
    report::Engine &LL = *controller.Job;
    LL.LlSetOption(report::OptionPageBreaks, 1);
    LL.LlDefineVariableStart();
    DefineCensorbrevVariables(&LL, false);
    LL.LlDefineFieldStart();
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;
    // The letters are repeated here, one exam's copies together, so the engine prints each once.
    const int kopier = std::max(1, LL.LlPrintGetOption(report::PrintOptionCopies));
    // The wanted number has to be read before it is set to 1; in the other order kopier would be 1
    // for every run. Zero or less is raised to 1, so each exam gets at least one letter.
    LL.LlPrintSetOption(report::PrintOptionCopies, 1);
    Laerere.first();
    Censorer.first();
    for (Prover.first(); !Prover.eof(); Prover.next()) {
        const int id = Prover.fieldByName(QStringLiteral("ID")).asInteger();
        DefineLaererVariables(&LL, false);
        DefineCensorVariables(&LL, false);
        SetLaererVariables(&LL, Laerere, id);
        SetCensorbrevCensorVariables(Censorer, id, &LL);
        // With kopier 3, exams 5 and 8 come out as 5 5 5 8 8 8.
        for (int k = 0; k < kopier; ++k) {
            SetCensorbrevProveVariables(Prover, &LL);
            printing::PrintVariables(LL);
        }
        Laerere.first();
        Censorer.first();
    }
    endProveRun(controller);
}

void TUdskrifterProve::DefineDeltagerEtiketVariables(report::Engine *LL, bool WithSamples)
{
    if (!LL)
        return;
    report::Engine &E = *LL;
    defineProveNavne(E, ProveSom::Variabel, etiketVariabler(), nullptr);
    E.LlDefineVariableExt(QStringLiteral("Prøvebeskrivelse"), QStringLiteral("Folkeskolens prøve"),
                          PT);
    E.LlDefineVariableExt(QStringLiteral("Udskrivningsdato"), QStringLiteral("20030604"), PD);
    DefineLaererVariables(LL, WithSamples);
    DefineCensorVariables(LL, WithSamples);
    DefineSkoleVariables(LL);
    // All values are given as text and the type says how to read them: "14" is a number and "True"
    // a Boolean.
    const std::pair<const char *, std::pair<const char *, int>> elev[] = {
        {"Elev.Fornavn", {"Mads", PT}},      {"Elev.Efternavn", {"Nielsen", PT}},
        {"Elev.CPRnr", {"123456-7890", PT}}, {"Elev.Stamklassebetegnelse", {"9A", PT}},
        {"Elev.Elevnummer", {"14", PN}},     {"Elev.Computerbrug", {"1", PN}},
        {"UNI.LOGIN", {"UNI Login", PT}},    {"UNI.LOGIN_IS_FIXED", {"True", PB}},
    };
    for (const auto &[name, v] : elev)
        E.LlDefineVariableExt(QString::fromUtf8(name), QString::fromUtf8(v.first), v.second);
}

void TUdskrifterProve::PrintDeltagerEtiketter(int ExamId, report::Engine *LL,
                                              const QString &SortClause)
{
    if (!LL)
        return;
    report::Engine &E = *LL;
    db::DataSet prove;
    openProveRow(prove, ExamId);
    // Only this exam is skipped: PrintDeltageretiketter goes on with its next id, and nothing of
    // this exam has been written to the job yet.
    if (prove.isEmpty()) {
        Dialogs().error(QStringLiteral("Prøven kunne ikke findes"));
        return;
    }
    const bool gl = proveGreenland();
    defineProveNavne(E, ProveSom::Variabel, etiketVariabler(), &prove);
    E.LlDefineVariableExt(QStringLiteral("Prøvebeskrivelse"),
                          ProvebeskrivelseEtiket(gl, proveartAf(prove)), PT);
    E.LlDefineVariableExt(QStringLiteral("Udskrivningsdato"), proveArbejdsdato(), PD);

    db::DataSet censorer;
    db::DataSet laerere;
    // Both data sets are new and have no database, so the wrapper in this class is needed rather
    // than the one in TUdskriftHelper, which sets none.
    OpenTilforordnede(1, QString::number(ExamId), censorer);
    OpenTilforordnede(2, QString::number(ExamId), laerere);
    // Has to come before the Set calls, which write only the persons they find; exams printed one
    // after another share the same job.
    DefineLaererVariables(LL, false);
    DefineCensorVariables(LL, false);
    laerere.first();
    SetLaererVariables(LL, laerere, ExamId);
    censorer.first();
    SetCensorVariables(LL, censorer, ExamId);
    DefineSkoleVariables(LL);

    TDM &dm = DM();
    // The two subqueries look up the student's home class placement on the working date: started
    // on or before it, and either open or not yet ended. A placement that ended the day before is
    // out, one that ends on the day itself counts, and of several the latest start wins. Both use
    // the same condition and order, so number and class should be changed together. SortClause is
    // added as plain text right after ":ID", so it must begin with a blank; an empty one leaves
    // the order to the database.
    db::Query elever(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral(
            "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, T.COMPUTERBRUG, O.UNI_LOGIN, "
            "COALESCE(O.UNI_LOGIN_IS_FIXED, 0) AS UNI_LOGIN_IS_FIXED, (SELECT FIRST 1 "
            "ETH.ELEVNUMMER FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID WHERE "
            "ETH.ELEVID = P.ID AND H.STAMKLASSE = 1 AND ETH.FRA_DATO <= :WORKDATE AND "
            "(ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) ORDER BY ETH.FRA_DATO DESC) AS "
            "ELEVNUMMER, (SELECT FIRST 1 H.BETEGNELSE FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON "
            "H.ID = ETH.HOLDID WHERE ETH.ELEVID = P.ID AND H.STAMKLASSE = 1 AND ETH.FRA_DATO <= "
            ":WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) ORDER BY "
            "ETH.FRA_DATO DESC) AS STAMKLASSE FROM TPROVETILMELDING T INNER JOIN TPERSON P ON P.ID "
            "= T.ELEVID LEFT JOIN TELEVOPLYSNINGER O ON O.ELEVID = P.ID WHERE T.PROVEID = :ID") +
            SortClause);
    elever.setParam(QStringLiteral("ID"), ExamId);
    // The name stands four times in the statement and is set once.
    elever.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    for (elever.execQuery(); !elever.eof(); elever.next()) {
        const auto v = [&](const char *c) { return elever.fieldByName(QString::fromLatin1(c)); };
        E.LlDefineVariableExt(QStringLiteral("Elev.Fornavn"), v("FORNAVN").asString(), PT);
        E.LlDefineVariableExt(QStringLiteral("Elev.Efternavn"), v("EFTERNAVN").asString(), PT);
        E.LlDefineVariableExt(QStringLiteral("Elev.CPRnr"),
                              FormatCprForPrint(v("CPRNR").asString()), PT);
        E.LlDefineVariableExt(QStringLiteral("Elev.Stamklassebetegnelse"),
                              v("STAMKLASSE").asString(), PT);
        E.LlDefineVariableExt(QStringLiteral("Elev.Elevnummer"), proveTekst(v("ELEVNUMMER"), PN),
                              PN);
        E.LlDefineVariableExt(QStringLiteral("Elev.Computerbrug"),
                              QString::number(v("COMPUTERBRUG").asInteger()), PN);
        E.LlDefineVariableExt(QStringLiteral("UNI.LOGIN"), v("UNI_LOGIN").asString(), PT);
        // A student without a row in TELEVOPLYSNINGER gets 0 from COALESCE and so "0" here.
        E.LlDefineVariableExt(QStringLiteral("UNI.LOGIN_IS_FIXED"),
                              proveTekst(v("UNI_LOGIN_IS_FIXED"), PB), PB);
        // Printing variables once per student gives one label each; the exam's own values set
        // above stay in the job for all of them.
        printing::PrintVariables(E);
    }
    elever.close();
}

void TUdskrifterProve::PrintDeltageretiketter(const QStringList &ExamIds, QWidget *Parent)
{
    // Checked before the controller exists, and joined and split again so that only whole numbers
    // are left. An empty list gives no ids at all, and the loop below does not run.
    const QStringList ids = printing::CheckedIdList(ExamIds).split(u',', Qt::SkipEmptyParts);
    shell::BusyCursor cursor;
    TUdskriftController controller(provePrintParent(Parent), UdskriftDeltageretiketter);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    DefineDeltagerEtiketVariables(&LL, false);
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;
    // Sortering may be null; the labels then come without an ORDER BY.
    const QString orderBy = controller.Sortering ? controller.Sortering->GetOrderBy() : QString();
    for (int i = 0; i < ids.size(); ++i) {
        LL.LlPrintSetBoxText(QStringLiteral("Udskriver.."),
                             printing::ProgressPercent(i, int(ids.size())));
        PrintDeltagerEtiketter(ids[i].toInt(), &LL, orderBy);
    }
    endProveRun(controller);
}

void TUdskrifterProve::DefineTekstopgivelseSampleVariables(report::Engine *LL)
{
    if (!LL)
        return;
    report::Engine &E = *LL;
    defineProveNavne(E, ProveSom::Variabel, tekstopgivelseVariabler(), nullptr);
    E.LlDefineVariableExt(QStringLiteral("Prøvebeskrivelse"), QStringLiteral("Folkeskolens prøve"),
                          PT);
    E.LlDefineVariableExt(QStringLiteral("Udskrivningsdato"), QStringLiteral("20030604"), PD);
    DefineSkoleVariables(LL);
    // Replaced for each recipient in PrintTekstopgivelser.
    E.LlDefineVariableExt(QStringLiteral("Attention"), QStringLiteral("Attention-variablen"), PT);
}

void TUdskrifterProve::DefineTekstopgivelseSampleFields(report::Engine *LL)
{
    if (!LL)
        return;
    // These three names must match those in PrintTekstopgivelseRows, or a template would show the
    // sample text in place of the line.
    LL->LlDefineFieldExt(QStringLiteral("Opgivelsestekst"), QStringLiteral("Noveller i udvalg"),
                         PT);
    LL->LlDefineFieldExt(QStringLiteral("AntalNormalsider"), QStringLiteral("25.3"), PN);
    LL->LlDefineFieldExt(QStringLiteral("LinieType"), QStringLiteral("8"), PN);
}

void TUdskrifterProve::SetTekstopgivelseVariables(const db::DataSet &Prove, report::Engine *LL)
{
    if (!LL)
        return;
    report::Engine &E = *LL;
    defineProveNavne(E, ProveSom::Variabel, tekstopgivelseVariabler(), &Prove);
    E.LlDefineVariableExt(QStringLiteral("Prøvebeskrivelse"),
                          ProvebeskrivelseTekstopgivelse(proveGreenland(), proveartAf(Prove)), PT);
    E.LlDefineVariableExt(QStringLiteral("Udskrivningsdato"), proveArbejdsdato(), PD);
    DefineSkoleVariables(LL);
}

void TUdskrifterProve::PrintTekstopgivelseRows(db::DataSet &Linjer, report::Engine *LL)
{
    if (!LL)
        return;
    // The rewind is needed here, because PrintTekstopgivelser passes the same open data set once
    // per recipient and it stands at the end after each pass. With no lines no record is printed.
    for (Linjer.first(); !Linjer.eof(); Linjer.next()) {
        LL->LlDefineFieldExt(QStringLiteral("Opgivelsestekst"),
                             Linjer.fieldByName(QStringLiteral("TEKST")).asString(), PT);
        LL->LlDefineFieldExt(QStringLiteral("AntalNormalsider"),
                             proveTekst(Linjer.fieldByName(QStringLiteral("NORMALSIDER")), PN), PN);
        LL->LlDefineFieldExt(QStringLiteral("LinieType"),
                             proveTekst(Linjer.fieldByName(QStringLiteral("LINIETYPE")), PN), PN);
        printing::PrintRecord(*LL);
    }
}

QStringList TUdskrifterProve::BuildFordelingsliste(int ExamId, const QStringList &Modtagere)
{
    // The type goes in through arg because the text is used twice, with 2 for teachers and 1 for
    // censors; the exam id stays a parameter.
    const QString tilforordnet = QStringLiteral(
        "SELECT FORNAVN, EFTERNAVN FROM TPROVE_TILFORORDNET WHERE PROVE_ID = :ID AND "
        "TILFORORDNET_TYPE_ID = %1 ORDER BY SORTERING, ID");
    TFordelingsPersoner personer;
    personer.laerere = provePersonNavne(tilforordnet.arg(2), ExamId);
    personer.censorer = provePersonNavne(tilforordnet.arg(1), ExamId);
    personer.elever = provePersonNavne(
        QStringLiteral("SELECT P.FORNAVN, P.EFTERNAVN FROM TPROVETILMELDING T INNER JOIN TPERSON "
                       "P ON P.ID = T.ELEVID WHERE T.PROVEID = :ID ORDER BY P.EFTERNAVN, "
                       "P.FORNAVN, P.ID"),
        ExamId);
    // Without a school, skolenavn stays empty.
    if (Bruger().Skole)
        personer.skolenavn = Bruger().Skole->Skolenavn;
    return Fordelingsliste(Modtagere, personer, proveGreenland());
}

void TUdskrifterProve::PrintTekstopgivelser(const QStringList &ExamIds,
                                            const QStringList &Modtagere)
{
    shell::BusyCursor cursor;
    TUdskriftController controller(provePrintParent(nullptr), UdskriftTekstopgivelser);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    DefineTekstopgivelseSampleVariables(&LL);
    DefineCensorVariables(&LL, false);
    DefineLaererVariables(&LL, false);
    DefineTekstopgivelseSampleFields(&LL);
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;
    for (int i = 0; i < ExamIds.size(); ++i) {
        bool ok = false;
        // A blank around the number is tolerated, so " 12" is exam 12. An entry that is no whole
        // number or too large for an int ends the loop, not just this entry.
        const int id = ExamIds[i].trimmed().toInt(&ok);
        if (!ok)
            break;
        // Built before the exam row is opened; an empty list ends the loop, and the exams after it
        // are not printed.
        const QStringList fordeling = BuildFordelingsliste(id, Modtagere);
        if (fordeling.isEmpty())
            break;
        db::DataSet prove;
        openProveRow(prove, id);
        // An exam gone meanwhile gets no sheets rather than the one before it's values.
        if (prove.isEmpty())
            continue;
        // Opened once per exam and read anew for each recipient.
        db::DataSet linjer(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
        linjer.setSelectSQL(QStringLiteral("SELECT NORMALSIDER, TEKST, LINIETYPE FROM "
                                           "TPROVEOPGIVELSER WHERE PROVEID = :ID ORDER BY "
                                           "SORT_ORDER ASC, ID"));
        linjer.setParam(QStringLiteral("ID"), id);
        linjer.open();
        db::DataSet censorer;
        db::DataSet laerere;
        OpenTilforordnede(1, QString::number(id), censorer);
        OpenTilforordnede(2, QString::number(id), laerere);
        for (int k = 0; k < fordeling.size(); ++k) {
            // The text counts exams and the percentage counts recipients, so for exam 2 of 3 with
            // four recipients it goes from 0 of 4 to 3 of 4 and starts over at the next exam.
            LL.LlPrintSetBoxText(
                QStringLiteral("Udskriver prøve %1 af %2...").arg(i + 1).arg(ExamIds.size()),
                printing::ProgressPercent(k, int(fordeling.size())));
            DefineLaererVariables(&LL, false);
            DefineCensorVariables(&LL, false);
            SetTekstopgivelseVariables(prove, &LL);
            laerere.first();
            SetLaererVariables(&LL, laerere, id);
            censorer.first();
            SetCensorVariables(&LL, censorer, id);
            LL.LlDefineVariableExt(QStringLiteral("Attention"), Attention(fordeling[k]), PT);
            // The order matters: the header variables must be complete before this call, the lines
            // follow as records, and PrintFieldsEnd closes the table before the states are reset.
            printing::PrintVariables(LL);
            PrintTekstopgivelseRows(linjer, &LL);
            printing::PrintFieldsEnd(LL);
            laerere.first();
            censorer.first();
            // Prepares the next sheet; without it the following recipient's table would continue
            // from the state of this one.
            LL.LlPrintResetProjectState();
            LL.LlPrintResetObjectStates();
        }
    }
    // Also after a stop, so that the sheets made before it are printed or previewed.
    endProveRun(controller);
}
