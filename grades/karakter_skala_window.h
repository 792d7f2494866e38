#pragma once

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_form.h"

#include <QColor>

class QAction;
class QPushButton;
class TKarakter;

namespace grid {
class GridView;
}

// The data module's silver of read-only grid cells.
QColor KarakterGitterBaggrund();

// The scales as the editor's grid shows them: a scale with ";" between its values, built-in rows
// silver and closed to edits, and a typed scale checked before it is posted.
class TKarakterSkalaModel : public db::DataSetModel
{
    Q_OBJECT

public:
    using db::DataSetModel::DataSetModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool brugeroprettet(int row) const;
    QString fieldOf(const QModelIndex &index) const;
};

// "Karakterskalaer": the built-in scales and those the users made. Posts and deletes run at once
// in the grade write transaction; the opener commits.
class TfrmKarakterSkalaRediger : public TBaseForm
{
    Q_OBJECT

public:
    // Preselects the scale with this id when there is one.
    TfrmKarakterSkalaRediger(QWidget *Owner, TKarakter &Karakter, int SkalaId);

    // The id of the current scale (the choice after OK); 0 when there is none.
    int SelectedId() const;

    db::DataSet dsSkalaer;
    grid::GridView *cxgSkalaer;
    QAction *actTilfoejSkala;
    QAction *actSletSkala;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void actTilfoejSkalaExecute();
    void actSletSkalaExecute();

private:
    void UpdateActions();

    TKarakter &karakter;
    TKarakterSkalaModel *model;
};

// Opens the editor on the scale; on OK the id of the scale chosen in it. Returns the modal result.
int ShowKarakterSkalaRediger(QWidget *Owner, TKarakter &Karakter, int &SkalaId);
