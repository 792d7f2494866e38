#pragma once

#include "printing/base/udskrift.h"

#include <memory>
#include <QList>
#include <QStringList>

class QWidget;
class TIndskrivning;
class TIndskrivningFarver;
class TPersonPrintDef;
class TSkolePrintDef;
class TSFOPrintDef;
class TSkoleTerminPrintDef;
class TIndskrivningPrintDef;
class TKlasseHistorikPrintDef;
class TPerson;

// What the household rule needs of one parent relation of the child.
struct TForaelderRelation
{
    bool Findes = false;
    bool Postmodtager = false;
    bool Samboende = false;
};

// The parents one record is addressed to.
struct TModtagere
{
    bool Mor = false;
    bool Far = false;
    bool operator==(const TModtagere &) const = default;
};

// The records of one child. A list names both parents in one record. A label goes to the parents
// who live with the child, else to the mother, else the father, when they receive post; a parent
// left out of the first label gets one of his or her own when the template prints parent fields.
QList<TModtagere> IndskrivningModtagere(const TForaelderRelation &Mor,
                                        const TForaelderRelation &Far, bool Etiket,
                                        bool SkabelonBrugerForaeldre);

// Printout 7: the list of the chosen enrolments with the child, the parents, the wishes, the
// accepted and established school and up to six siblings. Every enrolment needs its district
// school source, and for the established class its class history.
class TIndskrivningUdskrift : public TUdskrift
{
public:
    explicit TIndskrivningUdskrift(QWidget *ParentHandle);
    ~TIndskrivningUdskrift() override;

    static std::unique_ptr<TIndskrivningUdskrift> Create(QWidget *ParentHandle);
    static std::unique_ptr<TIndskrivningUdskrift>
    CreateForList(QWidget *ParentHandle, const QList<TIndskrivning *> &Enrolments);

    QList<TIndskrivning *> Enrolments; // the caller's

    void DefineData() override;
    void AfterPrint() override;
    bool NextRecord() override;
    bool NextVariables() override;
    void OpenData() override;
    void CloseData() override;
    int GetUdskriftId() override { return 7; }
    // No enrolments start no job. Raises "DistriktsSkoleSource is nil" before anything is
    // printed when an enrolment lacks its district school source.
    void Print() override;

protected:
    TIndskrivningUdskrift(QWidget *ParentHandle, quint8 ProjectType);
    // Fills the records of the enrolment at the index and moves on; the first of two records is
    // printed here, the last is left to the caller.
    void fillNext();
    void setSchoolVariables();
    int index = 0;

private:
    void defineFarveKode(const QString &Value);
    void fillRecord(TIndskrivning &Indskrivning, TPerson *Mor, TPerson *Far);
    void printPending();
    void noteCpr(const QString &Cpr);

    std::unique_ptr<TPersonPrintDef> person;
    std::unique_ptr<TSkolePrintDef> skole, afdeling, alternativAfdeling;
    std::unique_ptr<TSFOPrintDef> sfo;
    std::unique_ptr<TSkoleTerminPrintDef> termin;
    std::unique_ptr<TIndskrivningPrintDef> indskrivning;
    std::unique_ptr<TKlasseHistorikPrintDef> klasseHistorik;
    std::unique_ptr<TIndskrivningFarver> farver;
    QStringList cprnumre;
};

// Printout 8: the same enrolments as labels, one label a record.
class TIndskrivningUdskriftEtiket : public TIndskrivningUdskrift
{
public:
    explicit TIndskrivningUdskriftEtiket(QWidget *ParentHandle);

    static std::unique_ptr<TIndskrivningUdskriftEtiket> Create(QWidget *ParentHandle);
    static std::unique_ptr<TIndskrivningUdskriftEtiket>
    CreateForList(QWidget *ParentHandle, const QList<TIndskrivning *> &Enrolments);

    bool NextVariables() override;
    int GetUdskriftId() override { return 8; }
};
