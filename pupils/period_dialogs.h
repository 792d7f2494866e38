#pragma once

// The period dialogs of the pupil window: a start and an end date ("Rediger historik"), with a
// municipality for paying municipalities, and with the measure fields for the measures tab.

#include "pupils/period_rules.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace shell {
class DateEdit;
}

class TFRedigerHistorik : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFRedigerHistorik(QWidget *Owner);
    ~TFRedigerHistorik() override;

    int SkoleAar = 0;
    bool CheckSkoleAar = false;
    QDate FraDato;
    QDate TilDato; // null: open
    QString Notat;
    double TotalTimer = 0;
    double TimerUdenfor = 0;

    void SetFraDato(const QDate &Value) { FraDato = Value; }
    void SetTilDato(const QDate &Value) { TilDato = Value; }
    void SetNotat(const QString &Value) { Notat = Value; }
    // "Ikke afsluttet" as shown, instead of following the end date (an open period edited as
    // one that must be closed or ticked again).
    void SetIkkeAfsluttet(bool Value) { ikkeAfsluttetVedVisning = Value; }

    QDate GetFraDato() const;
    QDate GetTilDato() const; // null when "Ikke afsluttet" is ticked
    QString GetNotat() const { return Notat; }
    double GetTotalTimer() const { return TotalTimer; }
    double GetTimerUdenfor() const { return TimerUdenfor; }

    // The end field's limits now; null: none.
    QDate TidligsteTilDato() const { return graenser.Tidligst; }
    QDate SenesteTilDato() const { return graenser.Senest; }

public Q_SLOTS:
    // The show handler; subclasses fill their own fields after the base.
    virtual void FormShow();

public:
    void btnOKClick();

    shell::DateEdit *deFraDato;
    shell::DateEdit *deTilDato;
    QCheckBox *cbIkkeAfsluttet;
    QLabel *lblValg;
    QComboBox *cbValg;
    QWidget *pnlTiltag;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
    QPushButton *btnHjaelp;

protected:
    void showEvent(QShowEvent *Event) override;
    // What a subclass adds to the checks of OK.
    virtual TPeriodeInput periodeInput() const;
    // False when a field refused what was typed (the user has been told).
    virtual bool takePendingEdits() { return true; }
    // Paying municipalities have no latest end date.
    virtual bool medSenesteDato() const { return true; }

    void fraDatoChanged();
    void ikkeAfsluttetToggled(bool Ticked);
    void tilDatoEdited();

private:
    TSlutDatoGraenser graenser;
    std::optional<bool> ikkeAfsluttetVedVisning;
    bool coupling = false;
};

class TFOpretBetalHistorik : public TFRedigerHistorik
{
    Q_OBJECT

public:
    explicit TFOpretBetalHistorik(QWidget *Owner);

    int KommuneId = 0;
    int GetKommuneId() const { return KommuneId; }
    // Chooses the municipality when the list has it; otherwise the choice stays.
    void SetKommuneId(int Value);

protected:
    TPeriodeInput periodeInput() const override;
    bool medSenesteDato() const override { return false; }
};

struct TTiltagType
{
    int Id = 0;
    QString Tekst;
};

class TTiltagTyperListe
{
public:
    void Add(int Id, const QString &Tekst) { items.push_back({Id, Tekst}); }
    int Count() const { return int(items.size()); }
    const TTiltagType &Items(int Index) const { return items.at(size_t(Index)); }

private:
    std::vector<TTiltagType> items;
};

struct THenvisningsAarsag
{
    int Id = 0;
    QString Tekst;
};

class THenvisningsAarsagListe
{
public:
    void Add(int Id, const QString &Tekst) { items.push_back({Id, Tekst}); }
    int Count() const { return int(items.size()); }
    const THenvisningsAarsag &Items(int Index) const { return items.at(size_t(Index)); }

private:
    std::vector<THenvisningsAarsag> items;
};

class TFTiltagRedigering : public TFRedigerHistorik
{
    Q_OBJECT

public:
    // The dialog owns both lists.
    TFTiltagRedigering(QWidget *Owner, std::unique_ptr<TTiltagTyperListe> Typer,
                       std::unique_ptr<THenvisningsAarsagListe> Aarsager);
    ~TFTiltagRedigering() override;

    int TiltagTypeId = 0;
    int HenvisId = -1;
    bool IsTiltag = true;
    int KlasseHenvId = 0;
    double TotalTimerHold = 0;
    bool HenvistAfPPR = false;

    void SetTiltagTypeId(int Value) { TiltagTypeId = Value; }
    void SetHenvisId(int Value) { HenvisId = Value; }
    void SetIsTiltag(bool Value) { IsTiltag = Value; }
    void SetKlasseHenvId(int Value) { KlasseHenvId = Value; }
    void SetTotalTimer(double Value) { TotalTimer = Value; }
    void SetTimerUdenfor(double Value) { TimerUdenfor = Value; }
    void SetTotalTimerHold(double Value) { TotalTimerHold = Value; }
    void SetHenvistAfPPR(bool Value) { HenvistAfPPR = Value; }

    const TTiltagTyperListe &Typer() const { return *typer; }
    const THenvisningsAarsagListe &Aarsager() const { return *aarsager; }

    void FormShow() override;
    void btnHjaelpClick();
    // What the hours fields hand over when left; false when the text was refused.
    bool TotalTimerEntered();
    bool TimerUdenforEntered();

    QComboBox *cbHenvisning;
    QLineEdit *edTotalTimer;
    QLineEdit *edTimerUdenfor;
    QCheckBox *cbHenvistAfPPR;
    QPlainTextEdit *mNotat;

protected:
    TPeriodeInput periodeInput() const override;
    bool takePendingEdits() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void typeChosen(int Index);
    void applyFelter();
    bool timerEntered(QLineEdit *Field, double &Value);

    std::unique_ptr<TTiltagTyperListe> typer;
    std::unique_ptr<THenvisningsAarsagListe> aarsager;
    bool showing = false;
};
