#pragma once

#include <QString>

class QWidget;

// "Oversigt over prøver": the school year's exams, modal. IgnoreFilter true (the main window)
// shows every exam whatever an earlier opener asked.
void ShowProeveOversigt(QWidget *Owner, bool IgnoreFilter);
// Opened on the exams of a subject (the grid's "Fag"), positioned on the exam; true when exam
// data was saved or pupils were unenrolled.
bool ShowProeveOversigtFiltreret(QWidget *Owner, const QString &Fag, int ProveId);
// Opened positioned on the exam; the result as above.
bool ShowProeveOversigtVedProve(QWidget *Owner, int ProveId);
