#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QSet>
#include <QString>

class QAction;
class QMenu;
class QTabWidget;
class TfrAbonnement;
class TfrFamilie;
class TUvoIntegration;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// "Søskende per husstand": the school's pupils with their household and sibling numbers at the
// work date, the subscriptions or the family of the pupil under the cursor, and the printout of
// the list.
class TfrmSoskendePerHusstand : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmSoskendePerHusstand(QWidget *Owner = nullptr);
    ~TfrmSoskendePerHusstand() override;

    // Opens the list and logs it and the active tab.
    void LoadSiblings();
    // Reloads after a change in the family frame, staying on the pupil.
    void RefreshSiblings();
    void LogTabViewed();
    void ShowPersonInTab();
    void actUdskrivExecute();
    // Warns about the selected pupils without a payer, then gives the selected pupils
    // subscriptions through the subscription frame.
    void actTildelAbonnementExecute();
    void actFjernAbonnementExecute();

    db::DataSet &Siblings() { return *dsSoskende; }
    void setVisible(bool visible) override;

    grid::GridView *cxgSoskende;
    QTabWidget *pcMain;
    QWidget *tsAbonnement;
    TfrAbonnement *frAbonnement;
    TfrFamilie *frFamilie;
    QMenu *pmSoskende;
    QAction *actTildelAbonnement;
    QAction *actFjernAbonnement;
    QAction *actUdskrivSoskende;

private:
    void tabChanged();
    void showAddressNumbering();
    QString selectedPupilIds() const;
    void reloadSubscriptions();

    std::unique_ptr<TUvoIntegration> uvo;
    std::unique_ptr<db::DataSet> dsSoskende;
    std::unique_ptr<db::DataSetModel> model;
    QSet<QString> loggedTabs;
    bool yngsteFoerst = false;
};

void ShowSoskendePerHusstand(QWidget *Owner);
// The designer of printout 61.
void DesignSoskendePerHusstand(QWidget *Owner);
