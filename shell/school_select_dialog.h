#pragma once

#include <memory>
#include <QDialog>
#include <QStringList>

namespace db {
class Database;
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class QPushButton;

// "Vælg skoler": several schools of the municipal administration of the current school, for a
// municipal printout or export.
class TfrmVaelgSkoler : public QDialog
{
    Q_OBJECT

public:
    // The schools whose administration is KommuneId, of the database's own school types, with
    // their school-year row of Skoleaar.
    TfrmVaelgSkoler(QWidget *Owner, db::Database &Database, db::Transaction &Transaction,
                    int KommuneId, int Skoleaar);
    ~TfrmVaelgSkoler() override;

    // Loads the schools and shows the window; true when it was closed with OK. Database errors
    // propagate.
    bool Execute();

    // After OK, in the order the rows were selected: the school code of each selected row; the
    // school-year id of each selected row that has one.
    void GetSelectedSkolekoder(QStringList &List) const;
    void GetSelectedSkoleaarIds(QStringList &List) const;

    static QString SelectSQL();

private:
    void UpdateOk();

    std::unique_ptr<db::DataSet> dsSkoler;
    std::unique_ptr<db::DataSetModel> model;
    grid::GridView *cxgSkoler;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;
};
