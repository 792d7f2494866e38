#pragma once

// The page "Ansættelser" of the staff window: the person's employments (one per type) with their
// salary form, degrees of employment and pay steps, and the standing pay lines of the chosen
// employment, with the pay-line clipboard. Everything goes through the staff window's
// transaction and change flag; the change-of-employment dialog belongs to the page.

#include "core/db/decimal.h"
#include "economy/payroll/ansaettelser_rules.h"
#include "economy/payroll/personale_oversigt.h"

#include <memory>
#include <QHash>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;
namespace db {
class DataSet;
}
namespace grid {
class GridView;
}

class TfrLoenAnsaettelser : public TfrLoenPersonaleSideFrame
{
    Q_OBJECT

public:
    explicit TfrLoenAnsaettelser(QWidget *Parent = nullptr);
    ~TfrLoenAnsaettelser() override;

    void Connect(db::Database &Database, db::Transaction &Transaction) override;
    void LoadPerson(int PersonId) override;
    void PostEdits() override;

    // Chooses the employment tab at Index (the last one may be "Ny").
    void VaelgFane(int Index);
    // "Opret": a new employment of the type chosen on the "Opret" page.
    void Opret();
    // "Slet ansættelse" of the current employment, after the question.
    void SletAnsaettelse();
    // "Skift": the change-of-employment dialog; the pages are reloaded after a saved change.
    void Skift();
    // A cell of one of the page's grids as typed or chosen; false when refused (the user is told).
    bool EditCell(db::DataSet &DataSet, int Row, const QString &Field, const QVariant &Value);
    // A new row of the degrees, pay steps or pay lines, posted at once.
    void NyGrad();
    void NytTrin();
    void NyLinje();
    // F8 / Shift+F8 on the pay lines.
    void KopierOvenstaaende(bool Ned);
    // "Beregn base sats": the dialog's base amount becomes the current line's rate.
    void BeregnBaseSats();
    void KopierLoenkoder();
    // Pastes the clipboard to the current person, or to the persons selected in the staff list.
    void IndsaetKopieretLoenkoder(bool TilAktuelPerson);

    int AnsaettelseId() const { return ansaettelseId; }
    int AnsaetTypeId() const { return ansaetTypeId; }
    const TLoenkodeUdklipsHolder &Udklip() const { return udklip; }
    db::DataSet &Ansaettelser() const { return *dsAnsaettelser; }
    db::DataSet &Grader() const { return *dsGrader; }
    db::DataSet &Loentrin() const { return *dsLoentrin; }
    db::DataSet &Linjer() const { return *dsLinjer; }
    db::DataSet &Loenkoder() const { return *dsLoenkoder; }

    QTabBar *tcAnsaettelser;
    QStackedWidget *stSider;
    QTabWidget *pcSider;
    QWidget *tsOpret, *tsAnsaettelse, *tsLoenkoder;
    QComboBox *cbOpretStilling;
    QPushButton *btnOpret;
    QLineEdit *edStilling;
    QComboBox *cbLoenForm;
    grid::GridView *cxgGrader, *cxgLoentrin, *cxgLinjer;
    QPushButton *btnSkift, *btnSletAnsaettelse, *btnSimuler;
    QLabel *lblForklaring;
    QAction *actBeregnBaseSats, *actKopierLoenkoder, *actIndsaetKopieretLoenkoder, *actKopierHoejre,
        *actKopierNed, *actSimuler;

private:
    TfrmLoenPersonaleOversigt *Vindue() const;
    void LaesTyper();
    void VisFaner();
    void LoadAnsaettelse();
    void OpdaterIndsaet();
    void Post(db::DataSet &DataSet);
    bool LinjeKeyHook(int Key, Qt::KeyboardModifiers Modifiers);
    QList<std::pair<QVariant, QString>> TypeItems() const;

    struct TLoenkodeInfo
    {
        QString Loenkode, Navn, Markering, RegMarkering;
        bool EnhederLaast = false, SatsLaast = false, Reguleres = false;
    };
    const TLoenkodeInfo *Loenkode(const QVariant &Id) const;

    db::Database *database = nullptr;
    db::Transaction *transaction = nullptr;
    std::unique_ptr<db::DataSet> dsAnsaettelser, dsTyper, dsGrader, dsLoentrin, dsLinjer,
        dsLoenkoder;
    QHash<int, TLoenkodeInfo> loenkoder;
    TLoenkodeUdklipsHolder udklip;
    int personId = 0;
    int ansaettelseId = 0;
    int ansaetTypeId = 0;
    QVariant overenskomstId;
    bool viser = false;
    int sidsteSide = 0;
};

// The frame of the "Ansættelser" page in every staff window opened afterwards.
void RegisterLoenAnsaettelserSide();

// "Skift ansættelse": choose the type the person's main employment changes to; the check's text
// is shown, and "Ok" saves the change in a transaction of its own.
class TfrmLoenSkiftAnsaettelse : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmLoenSkiftAnsaettelse(QWidget *Owner, int PersonId);

    // The check of the chosen type; "Ok" is enabled when the change is allowed.
    void Tjek(int AnsaetTypeId);
    // Saves the change: true when it was saved.
    bool Gem();

    QComboBox *cbStilling;
    QLabel *lblTekst;
    QPushButton *btnOk, *btnAnnuller;

private:
    int personId;
};

// True when a change of employment was saved.
bool ShowLoenSkiftAnsaettelse(QWidget *Owner, int PersonId);
