#pragma once

#include "printing/variables/print_values.h"

#include <functional>
#include <QString>

namespace db {
class DataSet;
class Query;
} // namespace db
namespace report {
class Engine;
}
namespace printvars {
class Record;
}

// What one numbered set of shared print variables does in each operation; an operation a set
// leaves empty defines nothing of its own.
struct TVariableSetOperations
{
    std::function<void(report::Engine &LL)> DefineVariables;
    std::function<void(report::Engine &LL, const printvars::Record &Record)> SetVariables;
    std::function<void(report::Engine &LL)> DefineFields;
    std::function<void(report::Engine &LL, const printvars::Record &Record)> SetFields;
    std::function<void(report::Engine &LL, const db::Query &Query)> SetDetailFields;
};

// The sets of a kind enter the catalogue through a function of the kind's own file.
class TVariableSetCatalogue
{
public:
    virtual ~TVariableSetCatalogue() = default;
    virtual void Add(int Set, TVariableSetOperations Operations) = 0;
};

// The shared print variables: a printout asks for a numbered set and gets its names defined,
// with samples for the designer or with the values of its current record. Holds nothing between
// calls; everything comes from the arguments, the signed-in user and the current school.
class TGlobalPreferences
{
public:
    // Arbejdsdato, then the set's variables with samples (real values where the set has them).
    void DefineVariables(report::Engine &LL, int Set);
    // Arbejdsdato, then the set's variables from the current record. Text and Value are read by
    // no set yet.
    void SetVariables(report::Engine &LL, const db::DataSet &DataSet, int Set,
                      const QString &Text = {}, int Value = 0);
    // The same from a row of rows held in memory (printvars::MemDataRecord).
    void SetVariables(report::Engine &LL, const printvars::Record &Record, int Set);
    void DefineFields(report::Engine &LL, int Set);
    void SetFields(report::Engine &LL, const db::DataSet &DataSet, int Set);
    void SetFields(report::Engine &LL, const printvars::Record &Record, int Set);
    // The fields of one detail row from the current row of an open query.
    void SetDetailFields(report::Engine &LL, const db::Query &Query, int Set);

    // The department letterhead of the current school, and of one of its departments (an id
    // that is none gives empty names and Skole.Afdeling.Postnr "0").
    void DefineAfdelingVariables(report::Engine &LL);
    void SetAfdelingVariables(report::Engine &LL, int SchoolId);

    // The free-choice fields of the municipality and of the school, as far as the current school
    // has them; in print the person's values.
    void DefineFritvalgsfelter(report::Engine &LL);
    void SetFritvalgsfelter(report::Engine &LL, int PersonId);
    void DefineFritvalgsfeltFields(db::DataSet &DataSet, report::Engine &LL, const QString &Owner);
    // All twenty names of the owner empty, then the values of the data set's rows numbered 1 to
    // 10, a later row overwriting an earlier one.
    void SetFritvalgsfeltFields(db::DataSet &DataSet, report::Engine &LL, const QString &Owner);

    // A kind of sets of a higher layer adds or replaces sets here at start-up.
    static void RegisterSet(int Set, TVariableSetOperations Operations);
};

// The one instance, alive while the program runs.
TGlobalPreferences &GlobalPreferences();

// The kinds of sets this folder holds, each in its own file.
void RegisterLetterheadSets(TVariableSetCatalogue &Catalogue);
void RegisterListSets(TVariableSetCatalogue &Catalogue);
void RegisterPupilSets(TVariableSetCatalogue &Catalogue);
void RegisterBeskedSets(TVariableSetCatalogue &Catalogue);
void RegisterStatisticsSets(TVariableSetCatalogue &Catalogue);
void RegisterAbsenceExamSets(TVariableSetCatalogue &Catalogue);
