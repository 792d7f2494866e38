#pragma once

#include "shell/forms/base_form.h"

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
struct TEksportRun;
namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// "Eksport til skolefotograf": the school's photographers; the chosen one's export type is the
// variant of the photographer export.
class TfrmEksportTilSkolefotograf : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmEksportTilSkolefotograf(QWidget *Owner);
    ~TfrmEksportTilSkolefotograf() override;

    // 1 to 4 after "&Eksportér" on a photographer of such a type, else 0.
    int Variant() const { return variant; }
    db::DataSet &Fotografer() const { return *dsFotograf; }
    // Focuses the photographer of that name; false when there is none.
    bool ChooseFotograf(const QString &Navn);

    void FormShow();
    void cxgFotografFocusedRecordChanged();
    void btnEksporterClick();

    QGroupBox *gbFotograf;
    grid::GridView *cxgFotograf;
    QLabel *lblValgtFotograf;
    QPushButton *btnEksporter;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;

private:
    std::unique_ptr<db::DataSet> dsFotograf;
    std::unique_ptr<db::DataSetModel> model;
    int variant = 0;
};

// The variant of the photographer export that the type of a photographer gives: 0 unless 1 to 4.
int FotoEksportVariant(int EksportTypeId);

// The chooser, modally; its variant, 0 when cancelled or none.
int VaelgFotografVariant(QWidget *Owner);

// The catalogue's "Eksport til skolefotograf".
void ExportSkolefotograf(TEksportRun &Run);
