#pragma once

#include "core/db/dataset.h"
#include "printing/base/udskrift.h"

#include <QStringList>

// The report of the 10th-grade pupils' year and exam grades to Inerisaavik and the school's copy
// (114): a block per class and chosen subject, class by class, with the headings of the
// subject's five grade columns. The id lists belong to the caller.
class TGLKarakterInerisaavikUdskrift : public TUdskrift
{
public:
    // For design: no lists.
    explicit TGLKarakterInerisaavikUdskrift(QWidget *ParentHandle);
    TGLKarakterInerisaavikUdskrift(QWidget *ParentHandle, const QStringList *ClassIds,
                                   const QStringList *SubjectIds);

    void DefineData() override;
    bool NextRecord() override;
    bool NextVariables() override;
    void OpenData() override;
    int GetUdskriftId() override { return 114; }
    // Prints nothing without a class or a subject.
    void Print() override;

    int KlasseId = 0, FagId = 0;

private:
    const QStringList *classIds = nullptr;
    const QStringList *subjectIds = nullptr;
    int klasseIndex = 0, fagIndex = -1;
    db::DataSet qryVars, qryElever;
    bool eleverAabne = false;
};

// The censor and teacher lists per exam (150): a block per exam of the list with its enrolled
// pupils. The id list belongs to the caller.
class TGLKarakterIndberetningUdskrift
{
public:
    TGLKarakterIndberetningUdskrift(QWidget *ParentHandle, const QStringList *ExamIds);

    static int GetUdskriftId() { return 150; }
    void Design();
    // Prints nothing without an exam.
    void Print();

private:
    QWidget *parentHandle;
    const QStringList *examIds;
};

// The censor and teacher lists per class and subject: subject by subject and, within it, class
// by class, a block per row of the heading procedure with every pupil of the class. It has a
// printout id of its own: its names are not those of the Inerisaavik report, so their templates
// cannot be shared.
class TGLKarakterIndberetningInerisaavikUdskrift : public TUdskrift
{
public:
    explicit TGLKarakterIndberetningInerisaavikUdskrift(QWidget *ParentHandle);
    TGLKarakterIndberetningInerisaavikUdskrift(QWidget *ParentHandle, const QStringList *ClassIds,
                                               const QStringList *SubjectIds);

    void DefineData() override;
    int GetUdskriftId() override { return 151; }
    void Print() override;
    bool NextVariables() override { return false; }
    void OpenData() override {}

private:
    const QStringList *classIds = nullptr;
    const QStringList *subjectIds = nullptr;
    db::DataSet qryVars, qryElever;
};
