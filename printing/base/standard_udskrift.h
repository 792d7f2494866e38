#pragma once

#include <memory>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <stdexcept>

class TUdskriftController;

namespace report {
class Engine;
}

namespace printing {

// An engine answer that is a failure, with its code.
class EngineError : public std::runtime_error
{
public:
    EngineError(int code, const QString &message);
    int code() const { return errorCode; }

private:
    int errorCode;
};

} // namespace printing

// Passes 0 and -99 (cancelled); raises printing::EngineError with the code's text for any other.
void CheckLLResult(int Code);

// The base of the economy printouts: a list printout whose subclass defines its variables and
// fields and prints its pages and rows (PrintData); the base chooses the template, starts and
// ends the job and turns any failure into one message naming the printout.
class TStandardUdskrift
{
public:
    TStandardUdskrift(QWidget *ParentHandle, int UdskriftId);
    virtual ~TStandardUdskrift();
    TStandardUdskrift(const TStandardUdskrift &) = delete;
    TStandardUdskrift &operator=(const TStandardUdskrift &) = delete;

    // Set while Print or Design runs.
    report::Engine *Job = nullptr;
    std::unique_ptr<TUdskriftController> Controller;
    int UdskriftId = 0;
    QPointer<QWidget> ParentHandle;
    QString ProjectFile; // the default template file, or the one SelectFileAndStart chose
    QString Title;
    quint8 ProjectType = 2;

    virtual void DefineVariables() = 0;
    virtual void DefineFields() = 0;
    // Lets the user choose a template file, starts the job on it and shows the options dialog;
    // stops at a cancel (Result -99).
    virtual void SelectFileAndStart(quint8 ProjectType, const QString &Title, int &Destination,
                                    int &Result);
    // The pages and rows; printing/base/print_loop.h has the repeat rules.
    virtual void PrintData() = 0;
    virtual void EndPrint();

    void Print();
    void Design();

    void DefineData();
    // Raises the engine's error text when the definition fails.
    void DefineVariable(const QString &Name, const QString &Value, int Type);
    void DefineField(const QString &Name, const QString &Value, int Type);
    // "yyyymmdd"; empty for no date (day 0 of the old date count, 30 December 1899).
    static QString DateText(const QDate &Date);

private:
    void endRun();
};
