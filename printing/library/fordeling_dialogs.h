#pragma once

#include "shell/forms/base_form.h"

#include <QDate>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTableWidget;

// A push button with its component name, for the small dialogs of the library.
QPushButton *NavngivetKnap(QWidget *Parent, const char *Name, const QString &Text);

// "Udskriv fordeling - Elever per distrikt": which pupils printout 44 counts.
class TfrmUdskrivFordeling_EleverPerDistrikt : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUdskrivFordeling_EleverPerDistrikt(QWidget *Owner = nullptr);

    bool Medtag10klasse() const;
    bool MedtagSpecialelever() const;
    bool MedtagPaaSkoleIFremmedKommune() const;

    QCheckBox *chkMedtag10klasse;
    QCheckBox *chkMedtagSpecialelever;
    QCheckBox *chbMedtagPaaSkoleIFremmedKommune;
};

// "Vælg modersmål": the mother tongues other than Danish in use at the municipality's schools,
// of which the user ticks those to print.
class TfrmVaelgModersmaal : public TBaseForm
{
    Q_OBJECT

public:
    TfrmVaelgModersmaal(QWidget *Owner, int KomKode, const QDate &WorkDate);

    // The ids of the ticked rows, after OK.
    QStringList Valgte;

    void btnVaelgAlleClick();
    void btnVaelgIngenClick();
    void btnOKClick();
    void FormShow();

    QTableWidget *grdModersmaal;

private:
    void setAll(bool valgt);

    int komKode;
    QDate workDate;
};

// Shows the chooser; true with the chosen ids when it was closed with OK.
bool VaelgModersmaal(QWidget *Owner, int KomKode, const QDate &WorkDate, QStringList &Ids);
