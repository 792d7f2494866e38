#pragma once

#include "enrolment/election/election_service.h"
#include "shell/forms/base_form.h"

#include <QList>
#include <QString>

class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class TRvSkoleVaelger;

namespace grid {
class GridView;
}

// The classes chosen in the voter wizard, with what the moving buttons do to them. Each move
// returns the message to show, or empty.
class TValgteKlasser
{
public:
    struct Valgt
    {
        TSkoleBestValgService::Klasse Klasse;
        bool EgenSkole = true;
    };

    const QList<Valgt> &Alle() const { return valgte; }
    QList<Valgt> AfArt(bool EgenSkole) const;
    bool ErValgt(int HoldId) const;
    // The listed classes that are not chosen.
    QList<TSkoleBestValgService::Klasse>
    IkkeValgte(const QList<TSkoleBestValgService::Klasse> &Listet) const;

    // ">": the chosen ones of the listed, skipping those already chosen or no longer listed.
    QString Tilfoej(const QList<int> &Markerede, const QList<TSkoleBestValgService::Klasse> &Listet,
                    bool EgenSkole);
    // ">>": every listed class not yet chosen.
    QString TilfoejAlle(const QList<TSkoleBestValgService::Klasse> &Listet, bool EgenSkole);
    // "<": the marked chosen ones; "<<": every chosen class of the page's kind.
    QString Fjern(const QList<int> &Markerede);
    QString FjernAlle(bool EgenSkole);

private:
    QList<Valgt> valgte;
};

// "Hent stemmeberettigede": fills the voter list from chosen classes of the own school, its
// departments and other schools.
class TSkoleBestValgHentValgberettigede : public TBaseForm
{
    Q_OBJECT

public:
    enum Side { sideTilfoejEllerSlet, sideEgenSkole, sideAndreSkoler, sideOpsummering };

    TSkoleBestValgHentValgberettigede(QWidget *Owner, TSkoleBestValgService &Service);
    ~TSkoleBestValgHentValgberettigede() override;

    void GaaTil(int Side);
    void Naeste();
    void Forrige();
    void Udfoer();
    void AndenSkoleValgt();
    // The page's moves: ">" "<" ">>" "<<".
    void Flyt(bool EgenSkole, const QString &Knap);

    TValgteKlasser &Valgte() { return valgte; }
    const QList<TSkoleBestValgService::Klasse> &EgneKlasser() const { return egne; }
    const QList<TSkoleBestValgService::Klasse> &AndreKlasser() const { return andre; }

    QStackedWidget *pcSider;
    QRadioButton *rbSletListe;
    QRadioButton *rbTilfoejNye;
    TRvSkoleVaelger *svAndenSkole;
    grid::GridView *cxgEgneIkkeValgte;
    grid::GridView *cxgEgneValgte;
    grid::GridView *cxgAndreIkkeValgte;
    grid::GridView *cxgAndreValgte;
    grid::GridView *cxgOpsummering;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdfoer;
    QPushButton *btnAnnuller;

private:
    QWidget *buildKlasseSide(bool egen);
    void visKlasser();
    QList<int> markerede(const grid::GridView &grid, const QStandardItemModel &model) const;

    TSkoleBestValgService &service;
    TValgteKlasser valgte;
    QList<TSkoleBestValgService::Klasse> egne;
    QList<TSkoleBestValgService::Klasse> andre;
    bool egneHentet = false;
    int andenSkoleId = 0;
    QStandardItemModel *mEgneIkkeValgte;
    QStandardItemModel *mEgneValgte;
    QStandardItemModel *mAndreIkkeValgte;
    QStandardItemModel *mAndreValgte;
    QStandardItemModel *mOpsummering;
};
