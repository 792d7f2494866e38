#pragma once

// "Vælg tilskudstype": the subsidy types of a school year (and those of every year) for the
// current school's kind; OK hands back the chosen type.

#include "core/db/decimal.h"
#include "shell/forms/base_form.h"

#include <memory>

class QPushButton;
class QSpinBox;
class TUvoIntegration;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

class TfrmVaelgTilskudsType : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmVaelgTilskudsType(QWidget *Owner);
    ~TfrmVaelgTilskudsType() override;

    // Lists the types of the year in "Skoleår".
    void Opdater();
    // The focused type; false when the list is empty.
    bool ValgtType(int &TypeId, db::Decimal &TerminsBeloeb, int &Aar, bool &ErSuTilskud) const;

    QSpinBox *seSkoleaar;
    QPushButton *btnOpdater;
    grid::GridView *cxgTilskudsTyper;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

private:
    std::unique_ptr<TUvoIntegration> uvo;
    std::unique_ptr<db::DataSet> dsTyper;
    std::unique_ptr<db::DataSetModel> model;
};
