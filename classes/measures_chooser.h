#pragma once

#include "shell/forms/base_form.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

// The pupils whose open measures of one type are carried into the next school year: all start
// ticked; "&OK" needs at least one.
class TfrVaelgEleverTiltagFremskriv : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrVaelgEleverTiltagFremskriv(QWidget *Owner = nullptr);

    void SetSkoleAarId(int Id) { SkoleAarId = Id; }
    void SetTiltagType(int Type) { TiltagType = Type; }
    // Reads the pupils and logs the view; call before showing.
    void Indlaes();
    void VaelgAlle(bool Valgt);
    void btnOKClick();

    int SkoleAarId = 0;
    int TiltagType = 0;
    QStringList ValgteElever;

    QTableWidget *cxgElever;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
    QPushButton *btnVaelgAlle;
    QPushButton *btnVaelgIngen;

private:
    void logVisning(const QStringList &Cpr, const QStringList &Skolekoder);
};

// The "&Fremskriv" > "Tiltag" command: choose the pupils, carry their measures forward, tell the
// number.
void FremskrivTiltag(QWidget *Owner, int TiltagType, const QString &TypeName);
