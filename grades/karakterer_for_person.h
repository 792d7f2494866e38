#pragma once

#include "core/db/dataset.h"
#include "grades/karakterer_for_person_rules.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <QHash>
#include <QList>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QVBoxLayout;
class TKarakter;
class TKarakterRaekkeModel;

namespace db {
class DataSetModel;
}
namespace grid {
class GridView;
}

// "Karakterer" of one pupil: the grades of each class level and school year, the single
// subjects, the marks and remarks of the certificate and its annex, the special certificate and
// the statements; "<" and ">" step through the caller's pupils.
class TfrmKaraktererForPerson : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKaraktererForPerson(QWidget *Owner, const QStringList &PersonIds, int PersonId,
                            TKarakter &Karakter);
    ~TfrmKaraktererForPerson() override;

    bool Changed = false;
    int PersonId() const { return personId; }

    db::DataSet dsKlassetrin;
    db::DataSet dsFP9;
    db::DataSet dsFP10;
    db::DataSet dsEnkeltfag;
    db::DataSet dsBemaerkninger;
    db::DataSet dsSpecial;
    db::DataSet dsUdtalelser;
    QStringList Skala4;
    // The fields that identify a grade row in the school year shown.
    QStringList GridKeys;

    QTabWidget *pcKarakterer;
    QWidget *tsKarakterer, *tsMarkeringer, *tsBemaerkninger, *tsBilag, *tsEnkeltfag, *tsSpecial,
        *tsUdtalelser;
    QTabBar *tcKlassetrin;
    QLabel *lblFP9;
    QLabel *lblFP10;
    grid::GridView *cxgFP9;
    grid::GridView *cxgFP10;
    QLabel *lblIngenKarakterer;
    QWidget *pnlForklaring;
    QLabel *lblSP2Forklaring;
    QLabel *lblARBForklaring;
    QLabel *lblSkala;
    QAction *actSygeproeve;

    QLabel *lblMarkeringerForklaring;
    QLineEdit *edFagPaa1Til7;

    QTabBar *tcEnkeltfag;
    grid::GridView *cxgEnkeltfag;
    QPushButton *btnOpretFag;
    QAction *actFjernEnkeltfag;

    QWidget *pnlSpecial;
    QPushButton *btnKopierFraSidsteStandpunkt;

    QTabBar *tcUdtalelser;
    QWidget *pnlUdtalelser;
    QLabel *lblIngenUdtalelser;
    grid::GridView *cxgUdtalelseFag;
    QLabel *lblUdtalelserForFaget;
    QLabel *lblSP1Udtalelse, *lblSP2Udtalelse, *lblSPSUdtalelse;
    QPlainTextEdit *memSP1Udtalelse, *memSP2Udtalelse, *memSPSUdtalelse;
    QCheckBox *cbPaaAfgangsbevisbilag;

    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdskriv;
    QPushButton *btnOK;
    QMenu *pmUdskriv;

    // The check box, memo or text field bound to a remarks field.
    QWidget *BemaerkningFelt(const QString &field) const;

    void LoadPerson(int PersonId, bool Stepping);
    // Posts the editors and the sets, applies the cached grade rows and commits; a failure
    // raises and keeps everything pending.
    void Save();
    void done(int result) override;

    // The sick-exam item of the grid's menu, set up for its focused row; then chosen.
    void PrepareSygeproeve(grid::GridView *grid);
    void ToggleSygeproeve(grid::GridView *grid);
    void KopierFraSidsteStandpunkt();
    // The item of the single-subject grid's menu, set up for its focused row; then chosen.
    void PrepareFjernEnkeltfag();
    void FjernEnkeltfag();
    void OpretFag();
    void PrintKarakterblad();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QWidget *widget;
        QString field;
    };

    void BuildKaraktererPage();
    void BuildMarkeringerPage();
    void BuildBemaerkningerPage();
    void BuildBilagPage();
    void BuildEnkeltfagPage();
    void BuildSpecialPage();
    void BuildUdtalelserPage();
    void BuildPrintMenu();
    void BindBemaerkningBoxes();
    void AddBemaerkningMemo(QWidget *page, QVBoxLayout *layout, const char *field,
                            const char *caption);
    void ApplyCountryTexts();
    grid::GridView *NewGradeGrid(const QString &name, TKarakterRaekkeModel *model, db::DataSet &ds,
                                 bool enkeltfag);
    void SetGradeColumns(grid::GridView *grid, bool enkeltfag);

    void CloseSets();
    void LoadActivePage();
    void LoadKarakterer();
    void LoadEnkeltfag(std::optional<KarakterTrin> trin);
    void ApplyUdtalelseTab();
    void ShowUdtalelse();
    void ShowBemaerkninger();
    void BuildSpecialPanels();
    void SetMasks(grid::GridView *grid, const QString &standpunkt, const QString &arbejdsindsats,
                  const QString &prove);
    void UpdateScaleLine(grid::GridView *grid);
    void HideScaleLine();
    void PutLegendOn(QWidget *page);

    // Puts the set's row in editing (posting another edited row first) and sets the field.
    void EditField(db::DataSet &ds, int row, const QString &field, const QVariant &value);
    bool PostSet(db::DataSet &ds);
    void PostSets();
    bool SaveFirst();
    void Step(int delta);
    void RunPrint(const std::function<void(const QStringList &)> &print);

    TKarakter &karakter;
    QStringList personIds;
    int personId = 0;
    int rememberedFagId = -1;
    bool loading = false;
    bool shownOnce = false;
    QString skalaStandpunkt, skalaArbejdsindsats, skalaProve;
    QString navnStandpunkt, navnArbejdsindsats, navnProve;
    KarakterPersonKolonner kolonner;
    TKarakterRaekkeModel *modelFP9;
    TKarakterRaekkeModel *modelFP10;
    TKarakterRaekkeModel *modelEnkeltfag;
    db::DataSetModel *modelUdtalelser;
    QList<Binding> bemaerkninger;
    QList<QWidget *> legendPages;
    QVBoxLayout *specialLayout;
    int lastTab = 0;
    QList<QAction *> printActions;
    // Memos whose set is posted when they lose the focus, before a grid can move its row.
    QHash<QObject *, db::DataSet *> postOnLeave;
};
