#pragma once

// The window that lists the dimension values attached to one record. It is what the Ctrl+D of
// the economy grids (TfrmVisVedhaeftedeDimension::HandleShortcut) shows once the program has
// installed ShowDimensions there.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QString>

class QPushButton;
namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrmVedhaeftedeDimensioner : public TBaseFormUvo
{
    Q_OBJECT

public:
    // Non-modal, freed on close; read in Transaction. Captioned "Vedhæftede dimensioner for "
    // + Caption, or + "TableName/TableId" when Caption is empty.
    static TfrmVedhaeftedeDimensioner *ShowDimensions(QWidget *Owner, const QString &TableName,
                                                      int TableId, db::Transaction &Transaction,
                                                      const QString &Caption);
    // Makes ShowDimensions what the economy grids' Ctrl+D shows.
    static void Install();

    ~TfrmVedhaeftedeDimensioner() override;

    db::DataSet &Dimensioner() const { return *dsDimensioner; }
    grid::GridView *cxgDimensioner;
    QPushButton *btnLuk;

private:
    explicit TfrmVedhaeftedeDimensioner(QWidget *Owner);

    std::unique_ptr<db::DataSet> dsDimensioner;
    std::unique_ptr<db::DataSetModel> model;
};
