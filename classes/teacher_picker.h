#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

class QAction;
class QPushButton;
class TControlHints;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// The picker's statement: the active, not deleted teachers of :SKOLEID without the excluded ids.
// The excluded ids (comma-separated, blanks allowed, empty for none) go into the statement as
// whole numbers; any other entry raises std::invalid_argument with the id-list message.
QString TilknytLaererSql(const QString &ExcludedIds);

// "Vælg lærer": one or more active teachers of a school, for a class or a team to take on.
class TfrmTilknytLaerer : public TBaseForm
{
    Q_OBJECT

public:
    TfrmTilknytLaerer(QWidget *Owner, int SkoleId, const QString &ExcludedIds);
    ~TfrmTilknytLaerer() override;

    db::DataSet &Laerere() const { return *dsLarer; }
    // The key of each selected row as text, in selection order.
    QStringList SelectedIds() const;

    void FormShow();
    void FormClose();
    void ActionList1Update();
    void actAutoWidthExecute();
    void actGroupPanelExecute();
    void Eksportervalgteposter1Click();
    void Ekporteralleposter1Click();
    void cxgLarerdbtvDblClick();

    grid::GridView *cxgLarerdbtv;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;
    QAction *actAutoWidth;
    QAction *actGroupPanel;
    QAction *Eksportervalgteposter1;
    QAction *Ekporteralleposter1;

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;

private:
    std::unique_ptr<db::DataSet> dsLarer;
    std::unique_ptr<db::DataSetModel> model;
    std::unique_ptr<TControlHints> hints;
};

// Shows the picker modally over the active teachers of the school, without the excluded ones.
// The chosen ids as decimal texts; nothing when the user cancels or chooses no row.
std::optional<QStringList> ShowTilknytLaerer(QWidget *Owner, int SkoleId,
                                             const QString &ExcludedIds);
