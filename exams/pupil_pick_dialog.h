#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

class QPushButton;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// The pupils offered for a team: members at the work date of a class (STAMKLASSE > 0) of the
// current school or one of its departments in the current school year, whose personal level lies
// in the range, without the excluded ids (whole numbers, else std::invalid_argument).
QString TilmeldEleverTilHoldSql(const QString &ExcludedIds);

// "Vælg de elever du vil tilmelde": pupils from a statement delivering ID, FORNAVN, EFTERNAVN,
// CPRNR and STAMKLASSE (ELEVKLASSETRIN, SKOLENAVN and FOEDDTO where it has them). The listing is
// written to the §19 log when the list is opened.
class TfrmTilmeldEleverDlg : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmTilmeldEleverDlg(QWidget *Owner);
    ~TfrmTilmeldEleverDlg() override;

    db::DataSet &Elever() const { return *dsElever; }
    // Opens the statement and logs the persons listed.
    void OpenAndLog();
    // The ids of the selected rows, in selection order.
    QStringList SelectedIds() const;

    grid::GridView *cxgElever;
    QPushButton *btnTilmeld;
    QPushButton *btnAnnuller;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::unique_ptr<db::DataSet> dsElever;
    std::unique_ptr<db::DataSetModel> model;
};

// The chosen pupil ids, or nothing when the dialog was cancelled.
// For an exam: the pupils of the school year whose main class is at the exam's level, or who have
// no main class, without the excluded ids.
std::optional<QStringList> SelectEleverTilProve(QWidget *Owner, const QString &ExcludedIds,
                                                int ProveId);
std::optional<QStringList> SelectEleverTilHold(QWidget *Owner, const QString &ExcludedIds,
                                               int FraKlassetrin, int TilKlassetrin);
// As above over the caller's statement; with no row the message "Af mulige elever, er alle
// tilmeldt!" is shown instead of the dialog and nothing is returned.
std::optional<QStringList> SelectEleverFraSql(QWidget *Owner, const QString &SelectSql);
