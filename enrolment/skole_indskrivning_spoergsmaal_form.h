#pragma once

#include <memory>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace db {
class Database;
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// "Fritvalgsspørgsmål til distrikt- og anden skole": the municipality's optional questions of the
// current school year, in a transaction of the dialog's own: "Ok" and "Sorter" commit what was
// posted, "Annuller" rolls it back. At most three questions of a kind are active, and a question
// that has answers can only be made inactive. Only the administration changes anything.
class TfrmSkoleIndskrivningSpoergsmaal : public QDialog
{
    Q_OBJECT

public:
    TfrmSkoleIndskrivningSpoergsmaal(QWidget *Owner, int KommuneId, db::Database &Database);
    ~TfrmSkoleIndskrivningSpoergsmaal() override;

    // Posts a pending edit and commits the dialog's transaction.
    void Gem();
    // Saves, then reads the questions of the chosen kind again.
    void Opdater();
    // The green plus: a new required yes/no question after the others, unless three are active.
    void Tilfoej();
    void Slet();
    void btnOkClick();

    db::DataSet &Spoergsmaal() { return *dsSpoergsmaal; }
    bool MaaRedigere() const { return maaRedigere; }
    int AntalAktive() const;

    grid::GridView *grdSpoergsmaal = nullptr;
    QComboBox *cbSkoleart = nullptr; // not shown: the one kind this dialog edits
    QPushButton *btnTilfoej = nullptr;
    QPushButton *btnSlet = nullptr;
    QPushButton *btnSorter = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAnnuller = nullptr;
    QLabel *lblIBrug = nullptr;
    QLabel *lblTom = nullptr;

private:
    void fokusSkiftet();

    int kommuneId;
    bool maaRedigere;
    db::Database *database;
    std::unique_ptr<db::Transaction> trSkriv;
    std::unique_ptr<db::DataSet> dsSpoergsmaal;
    std::unique_ptr<db::DataSetModel> model;
};
