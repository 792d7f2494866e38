#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class DataSet;
}
namespace report {
class Engine;
}

// The exam printouts: the text-requirement sheets (30), the exam overview list (31), the letters
// and labels to censors (32) and the participant labels (33), their names for the engine with
// the designer's samples, the filling from an exam's row and the runs. Keeps no state.
class TUdskrifterProve
{
public:
    enum : int {
        UdskriftTekstopgivelser = 30,
        UdskriftProveoversigt = 31,
        UdskriftCensorbreve = 32,
        UdskriftDeltageretiketter = 33
    };

    // The exam rows' statement: every TPROVE column (alias P) with the announcement's PROVEART,
    // name (PROVETYPEBETEGNELSE) and TEKSTOPGIVELSE_TYPE, the subject's names (FAGTEKST_LANG,
    // FAGTEKST_KORT), the enrolments (ANTALTILMELDTE first, so that "ORDER BY 1" sorts by them),
    // those on the school's and on their own computer, CensorAngivet and LAERERNAVN; PB is the
    // announcement and F the subject. Conditions follow, beginning with "WHERE".
    static QString ProveSelect();

    // Forwarders to the shared person and school names.
    static void OpenTilforordnede(int Type, const QString &ExamIds, db::DataSet &DataSet);
    static void DefineSkoleVariables(report::Engine *LL);
    static void DefineCensorVariables(report::Engine *LL, bool WithSamples);
    static void DefineLaererVariables(report::Engine *LL, bool WithSamples);
    static void DefineCensorFields(report::Engine *LL, bool WithSamples);
    static void DefineLaererFields(report::Engine *LL, bool WithSamples);
    static void SetCensorVariables(report::Engine *LL, db::DataSet &DataSet, int ExamId);
    static void SetLaererVariables(report::Engine *LL, db::DataSet &DataSet, int ExamId);
    static void SetCensorFields(report::Engine *LL, db::DataSet &DataSet, int ExamId);
    static void SetLaererFields(report::Engine *LL, db::DataSet &DataSet, int ExamId);

    // The exam overview list (31).
    static void DefineOverskrift(report::Engine *LL, const QString &Heading);
    static void DefineProveoversigtSampleHeader(report::Engine *LL);
    static void DefineProveoversigtSampleFields(report::Engine *LL);
    static void SetProveoversigtFields(const db::DataSet &Prove, report::Engine *LL);
    // Prints the exam rows with their persons; nothing when the chooser or the options dialog is
    // closed.
    static void PrintProveoversigt(db::DataSet &Prover, db::DataSet &Censorer, db::DataSet &Laerere,
                                   QWidget *Parent);

    // The censor letters and labels (32).
    static void DefineCensorbrevVariables(report::Engine *LL, bool WithSamples);
    static void SetCensorbrevProveVariables(const db::DataSet &Prove, report::Engine *LL);
    // The censors of the exam and, as addressee and other censor, its first and second censor;
    // a missing one empty. The data set is read from its current row on.
    static void SetCensorbrevCensorVariables(db::DataSet &Censorer, int ExamId, report::Engine *LL);
    // Each exam's letter as many times in a row as copies were asked, the engine's own copy
    // count set to 1.
    static void PrintCensorbreve(db::DataSet &Prover, db::DataSet &Censorer, db::DataSet &Laerere,
                                 QWidget *Parent);

    // The participant labels (33) of one exam in a running job, the pupils in SortClause's order;
    // "Prøven kunne ikke findes" when there is no such exam.
    static void DefineDeltagerEtiketVariables(report::Engine *LL, bool WithSamples);
    static void PrintDeltagerEtiketter(int ExamId, report::Engine *LL, const QString &SortClause);
    // The labels of the exams in one job with the printout's sort order.
    static void PrintDeltageretiketter(const QStringList &ExamIds, QWidget *Parent);

    // The text-requirement sheets (30).
    static void DefineTekstopgivelseSampleVariables(report::Engine *LL);
    static void DefineTekstopgivelseSampleFields(report::Engine *LL);
    static void SetTekstopgivelseVariables(const db::DataSet &Prove, report::Engine *LL);
    static void PrintTekstopgivelseRows(db::DataSet &Linjer, report::Engine *LL);
    // One sheet per distribution line of each exam. An id that is no number, or an exam without
    // a line, ends the run there; what was printed before comes out.
    static void PrintTekstopgivelser(const QStringList &ExamIds, const QStringList &Modtagere);
    static QStringList BuildFordelingsliste(int ExamId, const QStringList &Modtagere);
};
