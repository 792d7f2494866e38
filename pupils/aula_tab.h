#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_frame.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
class TvndLookup;
namespace grid {
class GridView;
}

// The "AULA" tab: the pupil's secondary class of the school year for the school platform.
class TfrAula : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrAula(QWidget *Owner);
    ~TfrAula() override;

    void LoadSecondaryClass(int PersonId);
    // The look-up of base classes; the chosen one goes into the cache.
    void ChooseSecondaryClass();
    // Delete or Backspace: the row leaves the cache; any other key opens the look-up.
    void BoxKey(int Key);
    bool btnGemClick();
    void btnFortrydClick();

    bool SavePendingEdits() override { return btnGemClick(); }
    void DiscardPendingEdits() override { btnFortrydClick(); }

    int PersonId = 0;
    db::Transaction trWrite;
    db::DataSet dsElevSekundarklasse;
    db::DataSet dsluSekundaerklasse;

    QLineEdit *edSekundaerKlasse;
    QToolButton *btnVaelg;
    grid::GridView *gvluSekundaerklasse;
    TvndLookup *tbxLookup1;
    QPushButton *btnGem;
    QPushButton *btnFortryd;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void setChanged(bool On);
    std::unique_ptr<db::DataSetModel> luModel;
};
