#pragma once

#include <QStringList>

class QWidget;

// The Greenland grade printouts that drive the print controller themselves: the standpoint
// grade list of the upper grades (84), the testimonial (83) and the leaving certificate (85) of
// one class level per pupil, and the exam grade list per exam (86). Ids that are no numbers are
// taken as 0; an empty pupil list shows "Ingen elever at vise!" and starts no job. They write no
// print record.
void PrintGLKarakterbladAeldstetrinnet(QWidget *ParentHandle, const QStringList &ElevIds);
void PrintGLVidnesbyrd(QWidget *ParentHandle, const QStringList &ElevIds, int Klassetrin);
void PrintGLAfgangsbevis(QWidget *ParentHandle, const QStringList &ElevIds, int Klassetrin);
void PrintGLProevekarakterliste(QWidget *ParentHandle, const QStringList &ProveIds);

void DesignGLKarakterbladAeldstetrinnet(QWidget *ParentHandle);
void DesignGLVidnesbyrd(QWidget *ParentHandle);
void DesignGLAfgangsbevis(QWidget *ParentHandle);
void DesignGLProevekarakterliste(QWidget *ParentHandle);

// True, after telling the user, when there is no pupil to print.
bool GLIngenElever(const QStringList &ElevIds);
