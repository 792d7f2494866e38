/*
 * Defines the variables for printing one message, registered as set 29. One table serves both
 * runs: the design callback shows its samples, and the print callback reads the same rows from the
 * record.
 */
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"

namespace {

using namespace printvars;

// A message: the data set has FRA_SKOLEKODE, luAFSENDER, SENDDATO, luMODTAGER, EMNE and INDHOLD.
const Table &set29()
{
    // The rule on SENDDATO drops the time of day, so a message sent on 15 January 2024 at 14:30
    // prints that date alone. Indhold is of type 'R' and its sample is RTF.
    static const Table table = {
        {"Besked.UdskrevetAfSkole", 'T', column("FRA_SKOLEKODE"), "751001"},
        {"Besked.Afsender", 'T', column("luAFSENDER"), "751001 - Skovbakkeskolen"},
        {"Besked.Afsendelsesdato", 'D',
         rule({"SENDDATO"},
              [](const Values &v) { return printvalues::dateValue(v[0].asDateTime().date()); }),
         "20240115"},
        {"Besked.Modtager", 'T', column("luMODTAGER"), "751002 - Vestergårdsskolen"},
        {"Besked.Emne", 'T', column("EMNE"), "Elev indmeldt"},
        {"Besked.Indhold", 'R', column("INDHOLD"),
         "{\\rtf1\\ansi Eleven er indmeldt pr. \\b 1. februar\\b0 .}"},
    };
    return table;
}

} // namespace

void RegisterBeskedSets(TVariableSetCatalogue &Catalogue)
{
    TVariableSetOperations set;
    set.DefineVariables = [](report::Engine &LL) { defineDesign(LL, Kind::Variable, set29()); };
    set.SetVariables = [](report::Engine &LL, const Record &record) {
        definePrint(LL, Kind::Variable, set29(), 29, record);
    };
    Catalogue.Add(29, std::move(set));
}
