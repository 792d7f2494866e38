#pragma once

#include <QStringList>

class QWidget;

// Printout 34: per pupil the exams of the school year with their first two censors and teachers.
// When none of the pupils has an exam the user is told so and nothing is shown.
void PrintElevvisProeveoversigt(QWidget *ParentHandle, const QStringList &PupilIds);
void DesignElevvisProeveoversigt(QWidget *ParentHandle);
