#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/persons/fritvalgsfelt_service.h"
#include "shell/forms/base_frame.h"

#include <memory>
#include <QVariant>

class QLabel;
class QPushButton;
namespace db {
class DataSetModel;
}
namespace grid {
class GridView;
}

// The most characters a free-choice value and a field title may have (the columns' lengths).
constexpr int FritvalgsVaerdiMaxLength = 250;
constexpr int FritvalgsFeltnavnMaxLength = 100;

// Saving a value row: an edited row whose value is now empty removes the stored value.
bool FritvalgsVaerdiSkalSlettes(bool Modified, const QVariant &Vardi);

// The "Fritvalgsfelter" tab of the pupil window: the pupil's values in the municipality's and the
// school's free-choice fields. The values typed are pending until "&Gem"; the window asks
// before they are left.
class TfrFritvalgsfelter : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrFritvalgsfelter(QWidget *Owner);
    ~TfrFritvalgsfelter() override;

    void LoadPerson(int PersonId);
    void SaveValues();
    void Fortryd();
    bool HasChanges() const;

    bool SavePendingEdits() override;
    void DiscardPendingEdits() override;

    int PersonId = 0;
    bool AskOnSave = true;

    // Before the data sets that post in it: it must outlive them.
    db::Transaction trWrite;
    db::DataSet dsKommuneVaerdier;
    db::DataSet dsSkoleVaerdier;
    QLabel *lblKommunaleFelter;
    QLabel *lblSkoleFelter;
    grid::GridView *cxgKommunaleFelter;
    grid::GridView *cxgSkoleFelter;
    QPushButton *btnGem;
    QPushButton *btnFortryd;

private:
    void logView(const db::DataSet &DataSet, const grid::GridView &Grid);
    void enableButtons(bool On);
    void stateChanged();

    TFritvalgsfeltService service;
    std::unique_ptr<db::DataSetModel> kommuneModel, skoleModel;
    bool loading = false;
};

// The preferences window's "Fritvalgsfelter" tab: the fields themselves, created, renamed and
// removed in the cache until the window's OK saves them.
class TfrFritvalgsfelterIndstillinger : public QWidget
{
    Q_OBJECT

public:
    explicit TfrFritvalgsfelterIndstillinger(QWidget *Owner);
    ~TfrFritvalgsfelterIndstillinger() override;

    // Asks for a title and appends the field to the data set's cache; an empty title adds
    // nothing.
    void AddFelt(db::DataSet &DataSet);
    void RemoveFelt(db::DataSet &DataSet, grid::GridView &Grid);
    // Writes both lists' changes in the data module's write transaction; the window commits it.
    void SaveChanges();
    // After the window's commit: the written changes are no longer pending.
    void ChangesCommitted();

    db::DataSet dsSkoleFelter;
    db::DataSet dsKommuneFelter;
    QWidget *pnlSkoleFelter;
    QWidget *pnlKommuneFelter;
    grid::GridView *cxgSkoleFelter;
    grid::GridView *cxgKommuneFelter;
    QPushButton *btnTilfoejSkole;
    QPushButton *btnFjernSkole;
    QPushButton *btnTilfoejKommune;
    QPushButton *btnFjernKommune;

private:
    TFritvalgsfeltService service;
    std::unique_ptr<db::DataSetModel> skoleModel, kommuneModel;
};
