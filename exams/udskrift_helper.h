#pragma once

// The print names every exam printout shares: the current school's header and the two censors and
// the two teachers assigned to an exam, as variables or as fields. Each operation takes the
// running job and does nothing without one.

#include <QString>

class TBruger;

namespace db {
class DataSet;
}
namespace report {
class Engine;
}

class TUdskriftHelper
{
public:
    // Censor.Vis .. Censor2.Beskikket, and Lærer.Vis .. Lærer2.MobilTlfnr: each person empty (Vis
    // false), then, when asked, again with the designer's samples.
    static void DefineCensorFields(report::Engine *Job, bool WithSamples);
    static void DefineLaererFields(report::Engine *Job, bool WithSamples);
    static void DefineCensorVariables(report::Engine *Job, bool WithSamples);
    static void DefineLaererVariables(report::Engine *Job, bool WithSamples);

    // Skole.Skolekode .. Skole.Ledernavn of the user's current school, real values always.
    static void DefineSkoleVariables(report::Engine *Job, TBruger &User);

    // The persons of type 1 (censors) or 2 (teachers) assigned to the exams of ExamIds (a comma
    // list of whole numbers; empty: every exam), in their order; with school, town and, for a
    // teacher, the staff member's initials and phone protection.
    static void OpenTilforordnede(int Type, const QString &ExamIds, db::DataSet &DataSet);

    // The first two persons of the exam, read from the data set's current row on.
    static void SetCensorFields(report::Engine *Job, db::DataSet &DataSet, int ExamId);
    static void SetLaererFields(report::Engine *Job, db::DataSet &DataSet, int ExamId);
    static void SetCensorVariables(report::Engine *Job, db::DataSet &DataSet, int ExamId);
    static void SetLaererVariables(report::Engine *Job, db::DataSet &DataSet, int ExamId);
};
