#pragma once

// "Opret elev historik": a new line of a pupil's class history, in a base class of any school for
// a period within one school year, with a level of the pupil's own where the class type has one.

#include "shell/forms/base_form.h"

#include <memory>
#include <QString>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TRvSkoleVaelger;

namespace db {
class Transaction;
}
namespace shell {
class DateEdit;
}

// A base class of the list, as the window needs it.
struct THold
{
    int Id = 0;
    int Klassetrin = -1; // -1: the class has no level
    bool HarPersonligtTrin = false;
};

class TOpretElevHistorik : public TBaseForm
{
    Q_OBJECT

public:
    explicit TOpretElevHistorik(QWidget *Owner);
    ~TOpretElevHistorik() override;

    int ElevId = 0;
    int SkoleId = 0; // 0: no school chosen
    QString FejlTekst;

    // What the controls call; public so that a test can drive them as the user would.
    void FormShow();
    void SkoleVaelgerExit();
    void deFraDatoChange();
    void deFraDatoExit();
    void cbKlasseEnter();
    void cbKlasseCloseUp();
    void cbPersonligtTrinEnter();
    void UpdateActions();
    void actOkExecute();
    void actRedigerKlasserExecute();

    const std::vector<THold> &Klasser() const { return klasser; }
    const THold *ValgtKlasse() const;

    TRvSkoleVaelger *SkoleVaelger = nullptr; // made when the window is first shown
    QWidget *pMain;
    shell::DateEdit *deFraDato;
    shell::DateEdit *deTilDato;
    QLabel *lblSkoleaar;
    QComboBox *cbKlasse;
    QComboBox *cbPersonligtTrin;
    QAction *actOk;
    QAction *actRedigerKlasser;
    QPushButton *btnOk;
    QPushButton *btnRedigerKlasser;
    QPushButton *btnAnnuller;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void dependencyRule();
    void loadKlasser(bool Force);
    void applyPersonligtTrin();
    int skoleAar() const;

    std::unique_ptr<db::Transaction> write;
    std::vector<THold> klasser;
    int loadedSkoleId = 0;
    int loadedSkoleAar = 0;
};
