#pragma once

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <QSortFilterProxyModel>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTabWidget;
class TKarakter;
struct KarakterMaskRaekke;

namespace grid {
class GridView;
}

// The mask rows as a grid shows them: national rows and closed kinds silver, only a school-made
// row's subject and discipline open to edits, and the database's refusals told in Danish.
class TKarakterMaskModel : public db::DataSetModel
{
    Q_OBJECT

public:
    using db::DataSetModel::DataSetModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Called after a row was posted from the grid.
    std::function<void()> Posted;

private:
    int intValue(int row, const char *field) const;
    QString fieldOf(const QModelIndex &index) const;
};

// Only the rows open for standpoint or exam grades; closed rows stay in the data set.
class TKarakterMaskAabneRaekker : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

// "Karaktermaske": the subjects and disciplines graded per school year, class level and exam
// kind, and the scales of each level. Mask rows are posted into the grade write transaction and
// committed at the save points.
class TfrmKarakterMask : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKarakterMask(QWidget *Owner, int SkoleId, bool LavereKlassetrin, TKarakter &Karakter);
    ~TfrmKarakterMask() override;

    int Skoleaar() const { return skoleaar; }
    int Klassetrin() const { return klassetrin; }
    bool Changed = false;

    QComboBox *cbSkoleaar;
    QTabBar *tcKlassetrin;
    QTabWidget *pcKarakterer;
    QWidget *tsFP9;
    QWidget *tsFP10;
    db::DataSet dsKarakterMaskFP9;
    db::DataSet dsKarakterMaskFP10;
    grid::GridView *cxgFP9;
    grid::GridView *cxgFP10;
    db::DataSet dsFag;
    db::DataSet dsDiscipliner;
    db::DataSet dsSkalaer;
    db::DataSet dsSkalaMask;

    QGroupBox *gbKarakterskalaer;
    QLabel *lblSkalaStandpunkt;
    QLabel *lblSkalaArbejdsindsats;
    QLabel *lblSkalaProve;
    QComboBox *lcbSkalaStandpunkt;
    QComboBox *lcbSkalaArbejdsindsats;
    QComboBox *lcbSkalaProve;
    QPushButton *btnRedigerStandpunkt;
    QPushButton *btnRedigerArbejdsindsats;
    QPushButton *btnRedigerProve;

    QGroupBox *gbVaerktoejer;
    QPushButton *btnKopierKlassetrin;
    QPushButton *btnKopierSkoleaar;
    QPushButton *btnTilfoejFag;
    QPushButton *btnOK;

    QMenu *pmMask = nullptr;
    QAction *actTilfoejFag = nullptr;
    QAction *actStandpunkt = nullptr;
    QAction *actProve = nullptr;
    QAction *actFlytOp = nullptr;
    QAction *actFlytNed = nullptr;
    QAction *actSletFag = nullptr;

    // The commands; they work on the grid of the current page.
    void TilfoejFag();
    void SkiftStandpunkt();
    void SkiftProve();
    void Flyt(int Retning);
    void SletFag();
    void Kopier(int Side);
    void RedigerSkala(QComboBox *Liste);
    // Makes the row with the id current in the grid of the current page; false when it is not
    // shown there.
    bool LocateId(const QVariant &Id);
    // The menu's texts and the moves' states for the focused row.
    void UpdateActions();

    void done(int result) override;

private:
    void LoadSkoleaarKlassetrin();
    void LoadSkalaMask();
    void FillSkalaLister();
    void SkalaValgt(QComboBox *Liste);
    void Gem();
    db::DataSet &CurrentDataSet();
    grid::GridView *CurrentGrid();
    TKarakterMaskAabneRaekker *CurrentFilter();
    int FocusedRow();         // of the current data set, or -1
    QList<int> ChosenRows();  // selected rows of the current data set, in selection order
    QList<int> VisibleRows(); // rows of the current data set in grid order
    QList<KarakterMaskRaekke> Raekker(const QList<int> &rows);
    // Posts the current row; a refusal is shown and the edit cancelled. False when refused.
    bool PostRow(db::DataSet &ds);
    void Reload(db::DataSet &ds, const QVariant &currentId);
    void SkiftArt(const char *field);

    TKarakter &karakter;
    int skoleId;
    bool lavereKlassetrin;
    bool egenDatabase;
    int skoleaar = 0;
    int klassetrin = 10;
    bool loading = false;
    TKarakterMaskModel *modelFP9;
    TKarakterMaskModel *modelFP10;
    TKarakterMaskAabneRaekker *filterFP9;
    TKarakterMaskAabneRaekker *filterFP10;
};
