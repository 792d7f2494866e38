#pragma once

#include "classes/rollforward_rules.h"
#include "shell/forms/base_form.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QWidget;

// "Guiden Fremskrivning af skoleår": the school decides class by class how its classes go into
// the next school year, reviews the summary and starts the run.
class TFFremskrivning : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFFremskrivning(QWidget *Owner = nullptr);
    ~TFFremskrivning() override;

    // Step 1 to 4 (index 0 to 3).
    void VisTrin(int Trin);
    int AktueltTrin() const;
    // Step 2's list, read once; false (after the message) when no class has pupils.
    bool FyldKlasser();
    void btnGemClick();
    QStringList Omsummering() const;
    bool UdfoerFremskrivning();
    void btnUdfoerClick();

    const std::vector<TFremskrivningKlasse> &Klasser() const { return klasser; }

    QStackedWidget *pcFremskrivning;
    QLabel *lblVelkommen;
    QTreeWidget *lvKlasser;
    QGroupBox *gbIndstillinger;
    QComboBox *cbOprykningstype;
    QLabel *lblModtageskole;
    QLabel *lblFoerskole;
    QComboBox *cbModtageskole;
    QCheckBox *cbLarer;
    QCheckBox *chkAfslutAbonnementer;
    QLabel *lblNyKlasse;
    QLineEdit *edNyKlasse;
    QLabel *lblKlassetrin;
    QSpinBox *seKlassetrin;
    QLabel *lblKlassespor;
    QLineEdit *edKlassespor;
    QPushButton *btnGem;
    QPlainTextEdit *memOmsummering;
    QLabel *lblStatus;
    QPlainTextEdit *memSide;
    QLabel *lblLuk;
    QPushButton *btnLuk;

private:
    QWidget *byggTrin1();
    QWidget *byggTrin2();
    QWidget *byggTrin3();
    QWidget *byggTrin4();
    void fyldModtageskoler();
    void valgteAendret();
    void opdaterSynlighed(int Valg);
    void opdaterRaekke(int Index);
    QList<int> valgteIndex() const;

    std::vector<TFremskrivningKlasse> klasser;
    bool indlaest = false;
    bool indlaeser = false;
};

// Opens the school's wizard modally and frees it.
void ShowFremskrivning(QWidget *Owner);
