#pragma once

// "Overfør elev fra KMD": the wizard that brings a pupil's class history and grades over from the
// municipality's KMD school system, beside what the pupil has here, in one transaction.

#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TKmdPersonViewModel;

namespace db {
class DataSet;
class DataSetModel;
class Query;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable

class TfrmImportereKmdElevdata : public TBaseForm
{
    Q_OBJECT

public:
    TfrmImportereKmdElevdata(QWidget *Owner, const QString &Cpr);
    ~TfrmImportereKmdElevdata() override;

    QString Cpr;
    QVariant PersonId; // null when no person has the number

    void FormShow();
    void btnHentDataClick();
    void btnNaesteClick();
    void btnForrigeClick();
    void btnUdfoerClick();
    void UpdateNavigation();
    // CHECKED in every row of the page's KMD table, or in the grades grid's selected rows.
    void SetAllChecked(bool Historik, bool Checked);
    void SetSelectedGradesChecked(bool Checked);

    TKmdPersonViewModel *Model() const { return model.get(); }
    db::DataSet &ZopHistorik() const { return *dsZopHistorik; }

    QTabWidget *pcWizard;
    QPushButton *btnHentData;
    QLabel *lblVaelgHistorik;
    QLabel *lblVaelgKarakter;
    QLabel *lblPreview;
    grid::GridView *cxgKmdHistorik;
    grid::GridView *cxgZopHistorik;
    grid::GridView *cxgKmdKarakter;
    grid::GridView *cxgHistorikPreview;
    grid::GridView *cxgKarakterPreview;
    QPlainTextEdit *mmPreview;
    QPushButton *btnVaelgAlleHistorik;
    QPushButton *btnVaelgIngenHistorik;
    QPushButton *btnVaelgAlleKarakter;
    QPushButton *btnVaelgIngenKarakter;
    QPushButton *btnVaelg;
    QPushButton *btnFravaelg;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdfoer;
    QPushButton *btnAnnuller;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void bindModels();
    void fillPreview();
    // Each preview row through the procedure, in the write transaction; a row refused gets the
    // procedure's text. False when any was refused.
    using KmdValue = std::function<QVariant(const char *)>;
    using KmdBinder = std::function<void(db::Query &, const KmdValue &)>;
    bool importRows(memtable::MemTable &Preview, const QString &Sql, const KmdBinder &Bind);
    bool importHistorik();
    bool importKarakter();

    std::unique_ptr<db::Transaction> write;
    std::unique_ptr<db::DataSet> dsZopHistorik;
    std::unique_ptr<db::DataSet> dsZopKarakter;
    std::unique_ptr<db::DataSetModel> zopHistorikModel;
    std::unique_ptr<TKmdPersonViewModel> model;
    std::unique_ptr<memtable::MemTableModel> kmdHistorikModel;
    std::unique_ptr<memtable::MemTableModel> kmdKarakterModel;
    std::unique_ptr<memtable::MemTableModel> historikPreviewModel;
    std::unique_ptr<memtable::MemTableModel> karakterPreviewModel;
    bool shown = false;
};
