#pragma once

#include "core/db/dataset.h"
#include "printing/base/udskrift.h"

#include <QStringList>

// The Greenland standpoint and exam protocol (123): per pupil the standpoints of levels 8 to 10
// and the exam grade, discipline by discipline; what cannot be or was not given prints "--".
class TUdskriftGLStandpunktsOgProeveprotkol : public TUdskrift
{
public:
    explicit TUdskriftGLStandpunktsOgProeveprotkol(QWidget *ParentHandle);

    // Set by the caller before printing; not owned.
    const QStringList *ElevIdList = nullptr;

    void DefineData() override;
    bool NextRecord() override;
    bool NextVariables() override;
    void OpenData() override;
    int GetUdskriftId() override { return 123; }
    // An empty list shows "Ingen elever at vise!" and starts no job.
    void Print() override;

private:
    int position = -1;
    db::DataSet qryElev, qryRaekker;
};

// The protocol of the pupils, as the pupil window and the grade sheet print it.
void PrintGLStandpunktsOgProeveprotokol(QWidget *ParentHandle, const QStringList &ElevIds);
// The protocol's designer, with the samples.
void DesignGLStandpunktsOgProeveprotokol(QWidget *ParentHandle);
