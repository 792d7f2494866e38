#pragma once

#include <QStringList>

class QWidget;

// Printout 41: a form per pupil with the pupil's exam enrolments of the school year, and the
// caller's four answers about computer use (0 or 1).
void PrintProevetilmeldingsblanketter(const QStringList &PupilIds, int DanskSprog, int Matematik,
                                      int KanBrugeSkolensComputer, int KanBrugeEgenComputer,
                                      QWidget *ParentHandle);
