#pragma once

#include <memory>
#include <QPointer>
#include <QString>
#include <QWidget>

class TUdskriftController;

namespace report {
class Engine;
}

// The base of the printouts that are objects. It runs a print or design run in one order; a
// printout says which one it is (GetUdskriftId), defines its names (DefineData), fetches its rows
// (OpenData), sets the variables of each item (NextVariables) and, for a list, the fields of each
// table line (NextRecord).
class TUdskrift
{
public:
    TUdskrift(QWidget *ParentHandle, quint8 ProjectType);
    virtual ~TUdskrift();
    TUdskrift(const TUdskrift &) = delete;
    TUdskrift &operator=(const TUdskrift &) = delete;

    QPointer<QWidget> ParentHandle;
    QString Title; // shown after "Udskriver " in the progress box
    quint8 ProjectType = 2;
    // Set while Print or Design runs.
    report::Engine *Job = nullptr;
    std::unique_ptr<TUdskriftController> Controller;

    // Starts the definitions: variables, and for a list fields too. Overrides call it first.
    virtual void DefineData();
    // After the last item, before the job ends.
    virtual void AfterPrint() {}
    // The fields of the next table line; false when the item has no more.
    virtual bool NextRecord() { return false; }
    // The variables of the current item; true while more items follow.
    virtual bool NextVariables() = 0;
    // Runs after the template was chosen and the job started.
    virtual void OpenData() = 0;
    // Runs in every case, also after a cancel or an error.
    virtual void CloseData() {}
    virtual int GetUdskriftId() = 0;
    virtual std::unique_ptr<TUdskriftController> CreateController();
    virtual void Design();
    virtual void Print();

    void ShowProgress(int Percent);
    // True when the chosen template uses the field or variable; a name may end in "*".
    bool IsUsed(const QString &Name);

private:
    void runItems();
    void endRun();
};
