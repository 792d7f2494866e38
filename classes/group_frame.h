#pragma once

#include "classes/window_support.h"

#include <memory>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TvndLookup;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

// The person groups one person belongs to in one school year, with the remark of each
// membership: the pupil window's tab "Grupper" and the group panel of the staff window. It writes
// in a transaction of its own, so that its commits never carry the host window's pending edits.
class TfrGrupper : public QWidget
{
    Q_OBJECT

public:
    explicit TfrGrupper(QWidget *Parent);
    ~TfrGrupper() override;

    // Set before LoadPerson; nothing is loaded while it is 0 or less.
    void SetSkoleAarId(int SkoleAarId);
    void LoadPerson(int PersonId);

    void btnTilmeldClick();
    // Enrols the person in the groups chosen in the lookup (the lookup's selection).
    void EnrolInChosenGroups();
    void btnAfmeldClick();
    void mniRedigerTilknytningClick();
    void mniVisGrupperClick();
    void Paste();
    void Copy();
    void UpdateActions();

    int PersonId = 0;
    int SkoleAarId = 0;
    // The remark offered for new memberships.
    QString StandardTilknytning;

    db::DataSet &GruppeTilmeldinger() const { return *dsGruppeTilmeldinger; }
    db::DataSet &LuGrupper() const { return *dsluGrupper; }
    TvndLookup &Lookup() const { return *vndLookup; }

    QLabel *lblGruppetilmeldinger;
    grid::GridView *cxgGruppeTilmeldingerdbtv;
    grid::GridView *gvluGrupper;
    QPushButton *btnTilmeld;
    QPushButton *btnAfmeld;
    QAction *mniTilmeld;
    QAction *mniAfmeld;
    QAction *mniRedigerTilknytning;
    QAction *mniVisGrupper;
    QMenu *pmGrupper;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void reload();
    int nextOrderNumber(int GruppeId);

    TOwnTransaction trWrite;
    std::unique_ptr<db::DataSet> dsGruppeTilmeldinger;
    std::unique_ptr<db::DataSet> dsluGrupper;
    std::unique_ptr<db::DataSetModel> tilmeldingerModel;
    std::unique_ptr<db::DataSetModel> luModel;
    TvndLookup *vndLookup;
};
