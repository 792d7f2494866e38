#pragma once

#include "shell/forms/base_form.h"

#include <QStringList>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;

// The subject choice of the Greenland 10th-grade reports: every reportable subject, ticked; "OK"
// prints for the main classes with 10th-grade pupils at the work date and the ticked subjects.
class TfrmGLFagValg : public TBaseForm
{
    Q_OBJECT

public:
    TfrmGLFagValg(QWidget *Owner, const QString &Caption);

    // The main classes of the current school year with a 10th-grade pupil at the work date.
    QStringList GetKlasser() const;
    QStringList GetValgteFag() const;

    QLabel *lblVaelgFag;
    QListWidget *clbFag;
    QPushButton *btnVaelgAlle;
    QPushButton *btnVaelgIngen;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

protected:
    virtual void PrintValgte(const QStringList &Klasser, const QStringList &Fag) = 0;

    QHBoxLayout *knapRaekke;

private:
    void btnOKClick();
    void setAll(bool Ticked);
};

// "Indberetning til Inerisaavik/Skolens kopi" (114); its "Design" shows after a key pressed with
// Ctrl, Alt and Shift held.
class TfrmGLKarakterInerisaavik : public TfrmGLFagValg
{
    Q_OBJECT

public:
    explicit TfrmGLKarakterInerisaavik(QWidget *Owner);
    ~TfrmGLKarakterInerisaavik() override;

    QPushButton *btnDesign;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void PrintValgte(const QStringList &Klasser, const QStringList &Fag) override;
};

// "Censor og Lærer udskrifter" per class and subject.
class TfrmGLKarakterIndberetningInerisaavikForm : public TfrmGLFagValg
{
    Q_OBJECT

public:
    explicit TfrmGLKarakterIndberetningInerisaavikForm(QWidget *Owner);

protected:
    void PrintValgte(const QStringList &Klasser, const QStringList &Fag) override;
};

void ShowGLKarakterInerisaavik(QWidget *Owner);
void ShowGLKarakterIndberetningInerisaavik(QWidget *Owner);
// The designers of the report (114) and of the two censor and teacher printouts.
void DesignGLKarakterInerisaavik(QWidget *ParentHandle);
void DesignGLKarakterIndberetning(QWidget *ParentHandle);
void DesignGLKarakterIndberetningInerisaavik(QWidget *ParentHandle);
// The exam overview's "Prøvekarakterlister" and "Censor og Lærer udskrifter" for its chosen
// exams; without one it says "Vælg først en prøve" and prints nothing.
void PrintGLKarakterIndberetning(QWidget *ParentHandle, const QStringList &ExamIds);
