#pragma once

// The window that lists the dimension values attached to one record, and the Ctrl+D of the
// economy grids that opens it.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <qnamespace.h>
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

class TfrmVisVedhaeftedeDimension : public TBaseFormUvo
{
    Q_OBJECT

public:
    // Non-modal, freed on close; read in Transaction. Captioned "Vedhæftede dimensioner for "
    // + Caption, or + "TableName/TableId" when Caption is empty.
    static TfrmVisVedhaeftedeDimension *ShowDimensions(QWidget *Owner, const QString &TableName,
                                                       int TableId, db::Transaction &Transaction,
                                                       const QString &Caption);
    // On Ctrl+D shows the record's dimensions (true: the key was taken); other keys do nothing.
    static bool HandleShortcut(int Key, Qt::KeyboardModifiers Shift, QWidget *Owner,
                               const QString &TableName, int TableId, db::Transaction &Transaction,
                               const QString &Caption);

    ~TfrmVisVedhaeftedeDimension() override;

    db::DataSet &Dimensioner() const { return *dsDimensioner; }
    grid::GridView *cxgDimensioner;
    QPushButton *btnLuk;

private:
    explicit TfrmVisVedhaeftedeDimension(QWidget *Owner);

    std::unique_ptr<db::DataSet> dsDimensioner;
    std::unique_ptr<db::DataSetModel> model;
};
