#pragma once

// "Flyt elever": an administration moves the chosen pupils to another school as of a date, after
// a look at the history the move overwrites and at the pupils' personal levels, and tells the
// schools.

#include "shell/forms/base_form.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TRvSkoleVaelger;

namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable
namespace shell {
class DateEdit;
}

// One pupil going into a chosen class of a school that does not use Zop.
struct TElevTilHoldOverfoersel
{
    int PersonId = 0;
    int HoldId = 0;
    std::optional<int> KlasseTypeId;
    std::optional<int> Klassetrin;
};
using TElevTilHoldOverfoerselListe = std::vector<TElevTilHoldOverfoersel>;

class TFMasseFlyt2 : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFMasseFlyt2(QWidget *Owner = nullptr);
    ~TFMasseFlyt2() override;

    QStringList ElevIds;

    // What the buttons call; public so that a test drives the steps as the user would.
    void mbOkClick();
    void cxButton1Click();
    void cxButton2Click();
    void btnTilbageClick();
    void tbsNyHistorikShow();
    void btnOpretKlasserClick();
    void cxButton3Click();
    void btnUdfoerClick();

    // The personal level the grid holds for the pupil, limited to 0 to 10.
    std::optional<int> PersonligtTrin(int PersonId) const;

    QTabWidget *pcFlyt;
    QWidget *tbsForbered;
    QWidget *tbsFlyt;
    QWidget *tbsNyHistorik;
    shell::DateEdit *deDato;
    QCheckBox *cbSletEfterfoelgende;
    TRvSkoleVaelger *SkoleVaelger;
    QTreeWidget *lvElever;
    grid::GridView *cxgNyHistorik;
    QPushButton *mbOk;
    QPushButton *cxButton1;
    QPushButton *btnTilbage;
    QPushButton *cxButton2;
    QPushButton *btnOpretKlasser;
    QPushButton *cxButton3;
    QPushButton *btnUdfoer;
    std::unique_ptr<memtable::MemTable> dsNyHistorik;

    struct TKlasse
    {
        QVariant Id;
        QString Betegnelse;
        std::optional<int> KlasseTypeId;
        std::optional<int> Klassetrin;
    };
    QList<TKlasse> dsluKlasser;

    QStringList Fravalgte;
    QStringList UdenKlasse;
    TElevTilHoldOverfoerselListe Overfoersler;
    int TilSkoleId = 0;
    QString TilSkoleNavn;
    bool TilSkoleZop = false;
    int Flyttet = 0;

private:
    void buildWindow();
    void historikCheck();
    void loadKlasser();
    void setKlasserVisible(bool on);
    void gruppeOverfoersel();
    void enkeltOverfoersler();
    void sendBeskeder();
    QString elevListe(const QStringList &Ids) const;
    void setTrin(int ElevTilHoldId, std::optional<int> Trin);
    int flytSkoleaar() const;

    std::unique_ptr<memtable::MemTableModel> nyHistorikModel;
    QSet<int> flyttede;
};
