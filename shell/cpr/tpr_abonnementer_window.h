#pragma once

#include "shell/forms/base_form.h"

#include <memory>

namespace db {
class Database;
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class QAction;
class QTabWidget;

// "CPR Abonnementer": the current CPR-register subscriptions of the school, those of its pupils
// (in a base class or on the waiting list) on one tab and those of other persons on the other;
// a subscription of a person who is in no class can be removed.
class TfrmTPRAbonnementer : public TBaseForm
{
    Q_OBJECT

public:
    TfrmTPRAbonnementer(QWidget *Owner, db::Database &Database, db::Transaction &Read,
                        db::Transaction &Write, int SkoleId);
    ~TfrmTPRAbonnementer() override;

    static QString SelectSQL();
    static QString ElevFilter()
    {
        return QStringLiteral("HOLD_ID IS NOT NULL OR VENTELISTE_ID IS NOT NULL");
    }
    static QString AndreFilter()
    {
        return QStringLiteral("HOLD_ID IS NULL AND VENTELISTE_ID IS NULL");
    }

    // Opens the subscriptions of the first tab and logs the CPR numbers shown.
    void Load();
    db::DataSet &Abonnementer() { return *dsAbonnementer; }
    grid::GridView &Grid() { return *cxgAbonnementer; }

    void actFjernAbonnementExecute();

private:
    void ShowTab(int index);

    db::Database &database;
    db::Transaction &read;
    db::Transaction &write;
    int skoleId;
    std::unique_ptr<db::DataSet> dsAbonnementer;
    std::unique_ptr<db::DataSetModel> model;
    QTabWidget *pcAbonnementer;
    grid::GridView *cxgAbonnementer;
    QAction *actFjernAbonnement;
};

// Opens the window on the school database for the current school.
void ShowTPRAbonnementer(QWidget *Owner);
