#pragma once

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_form.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace grid {
class GridView;
}
namespace tests {
class TestDatabase;
}

// A window as the program's windows are made: a list of pupils of the test table TDEMOELEV in a
// grid, a button row and a status bar with the school year and the work date.
class TfrmDemo : public TBaseForm
{
    Q_OBJECT

public:
    TfrmDemo(QWidget *Owner, db::Database &Database, db::Transaction &Transaction);
    ~TfrmDemo() override;

    // Creates TDEMOELEV with five pupils.
    static void CreateTable(tests::TestDatabase &Base);

    db::DataSet dsElever;
    db::DataSetModel mdElever;
    grid::GridView *cxgElever;
    QPushButton *btnNy;
    QPushButton *btnLuk;
    QStatusBar *sbStatus;
    QLabel *lblSkoleaar;
    QLabel *lblArbejdsdato;
};
