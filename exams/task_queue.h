#pragma once

#include <QString>
#include <QStringList>

// The parameters of a "KarakterDatabasen_Indsend_Provebevis" task, laid out as the servers read
// them: {"SkoleAar": 2015, "CprNr": "0101114007", "BevisNavn": "Proevebevis9" }. The texts are
// written by the JSON writer, so a quote or backslash in them stays inside its string.
QString ProevebevisTaskJson(int skoleAar, const QString &cprNr, const QString &bevisNavn);

// Orders jobs of the maker's servers through TASK_QUEUE of the shared database. Keeps no state.
class TTaskQueue
{
public:
    static constexpr const char *IndsendProevebevis = "KarakterDatabasen_Indsend_Provebevis";
    static constexpr const char *WaitingForActivation = "WaitingForActivation";

    // Inserts one row waiting for activation and commits it; the caller holds the shared
    // database.
    void AddTask(const QString &skoleKode, const QString &opgaveType, const QString &jsonParams);
    // One submission row per person, each committed on its own; the shared database is held
    // for the run and released also when an insert fails, which ends the run with its error.
    void IndsendProeveBeviser(const QString &personIds, const QString &skoleKode,
                              const QString &bevisNavn, int skoleAar);
    // CPRNR of each listed person that exists (empty when none is stored), in list order.
    QStringList GetCprListe(const QString &personIds);
};
