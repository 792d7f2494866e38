#pragma once

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_form.h"

#include <QStringList>

class QPushButton;
class TKarakter;

namespace grid {
class GridView;
}

// "Karakteroversigt": every team of the school with, per standpoint term, whether its grades are
// given and the teacher's finished mark, which is stored as soon as it is ticked.
class TfrmKarakterHoldKontrol : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKarakterHoldKontrol(QWidget *Owner, TKarakter &Karakter);

    db::DataSet dsHold;
    grid::GridView *cxgHold;
    QPushButton *btnVisKarakterer;
    QPushButton *btnLuk;

    // The team ids in the order the rows were loaded.
    QStringList HoldIds() const;
    void VisKarakterer();
    void done(int result) override;

private:
    void SavePending();

    TKarakter &karakter;
    db::DataSetModel *model;
};
