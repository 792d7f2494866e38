#pragma once

// The pupil window's "Tiltag" tab: the pupil's own measures and those derived from the pupil's
// special classes, created, edited and removed through the measure dialog.

#include "shell/forms/base_frame.h"

#include <memory>

class QPushButton;
class TFTiltagRedigering;
class THenvisningsAarsagListe;
class TPeriodeModel;
class TTiltagTyperListe;

namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

class TfrTiltag : public TfrBaseFrame
{
    Q_OBJECT

    // The frame's own: a refused measure rolls back nothing of another tab's.
    std::unique_ptr<db::Transaction> write;
    std::unique_ptr<db::DataSet> tiltag; // before the references to them
    std::unique_ptr<db::DataSet> typer;
    std::unique_ptr<db::DataSet> henvisninger;

public:
    explicit TfrTiltag(QWidget *Owner = nullptr);
    ~TfrTiltag() override;

    static QString SelectSQL();

    db::DataSet &dsTiltag;
    db::DataSet &dsTiltagTyper;
    db::DataSet &dsHenvisningsAarsag;

    void LoadPerson(int ElevId) override;
    void actOpretExecute() override;
    void actRedigerExecute() override;
    void actFjernExecute() override;

    // The dialog with the type and reason lists read afresh; the caller sets the rest.
    std::unique_ptr<TFTiltagRedigering> CreateTiltagRedigering();

    grid::GridView *cxgTiltag;
    QPushButton *btnOpret;
    QPushButton *btnRediger;
    QPushButton *btnFjern;

private:
    void writeDialog(const TFTiltagRedigering &Dialog, bool New);
    bool runUntilWritten(TFTiltagRedigering &Dialog, bool New, const QString &ErrorCaption);
    void updateActions();
    void logViewed();

    std::unique_ptr<TPeriodeModel> model;
};
