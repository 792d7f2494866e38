#pragma once

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/memtable/memtable.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <QStringList>

class QLabel;
class QPushButton;
class QTabBar;
class QVBoxLayout;
class TKarakter;

namespace grid {
class GridView;
}
namespace memtable {
class MemTableModel;
}

// The grade windows' question before they close with unsaved changes: Yes saves (a failed save
// keeps the window), No discards, Cancel keeps the window. True when the window may close.
bool KarakterLukkeSporgsmaal(const QString &caption, const std::function<bool()> &save,
                             const std::function<void()> &discard);

// The grade rows as the entry grids show them: an edit of a cell goes into the row and is posted
// into the data set's cache; the window hears of it before and after.
class TKarakterRaekkeModel : public db::DataSetModel
{
    Q_OBJECT

public:
    using db::DataSetModel::DataSetModel;
    // Runs between the new value and the post: the row is being edited, `foer` is the field's
    // value when the editing began.
    std::function<void(const QString &field, const QVariant &foer)> BeforePost;

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void Posted(int row);
};

// What the team and exam grade windows share: the grade rows of one team or exam in cached-update
// mode, the averages band under them, stepping through the caller's list, and the saves at OK,
// "<", ">", the print and the close with its question.
class TfrmKarakterRaekker : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKarakterRaekker(QWidget *Owner, TKarakter &Karakter, const QStringList &Ids, int Id);

    bool Modified = false;
    db::DataSet dsKarakterer;
    memtable::MemTable mdGennemsnit;
    grid::GridView *cxgKarakterer;
    grid::GridView *cxgGennemsnit;
    QTabBar *tcKarakterer;
    QLabel *lblIngenRaekker;
    QLabel *lblSkala;
    QWidget *pnlIndhold;
    QWidget *pnlForklaring;
    QPushButton *btnOK;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdskriv;

    int CurrentId() const { return currentId; }
    // Posts the pending edit, applies the cached rows (one SP_KARAKTER_GEM each) and commits the
    // grade write transaction; a failure raises and leaves the rows pending.
    void SaveChanges();
    void done(int result) override;

protected:
    // Loads the team or exam and shows its rows.
    virtual void Load(int id) = 0;
    // The band's grade columns: the band field and the grid field it averages.
    virtual QList<std::pair<QString, QString>> BandKolonner() const = 0;
    // Whether a row counts for a band row of the discipline (0: rows without a discipline).
    virtual bool BandRaekke(int row, int disciplin) const = 0;
    // The scale line for the focused grid field, empty to hide it.
    virtual QString SkalaLinje(const QString &field) const = 0;

    void StartLoad(int id);
    // The content shown or hidden, and OK and the print enabled with it.
    void ShowContent(bool on);
    void BuildBand();
    // Lines the band's averages up under the grid's grade columns.
    void AlignBand();
    void Recalculate();
    void ShowRows();
    // Saves first; false (the message shown) when the save failed.
    bool SaveFirst();
    QString Felt(int row, const QString &field) const;

    TKarakter &karakter;
    TKarakterRaekkeModel *model;
    memtable::MemTableModel *bandModel;
    QVBoxLayout *contentLayout;
    QStringList ids;
    int currentId = 0;

private:
    void Step(int delta);
    void UpdateScaleLine();
};
