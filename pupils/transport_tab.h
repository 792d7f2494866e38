#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "shell/forms/base_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The statements of the pupil's TELEVOPLYSNINGER row, which the picture tab shares.
void SetupBefordringDataSet(db::DataSet &DataSet);

// The "Befordring/Mælk" tab: transport home-school and school-institution, the bus card and the
// school-milk order.
class TfrBefordring : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrBefordring(QWidget *Owner);
    ~TfrBefordring() override;

    void LoadPerson(int PersonId, int SkoleId, int SkoleaarId, bool Hovedskole);
    // Fills the milk box's list once per window (on every load for a main school).
    void LoadMilkList(int SkoleaarId, bool Hovedskole);
    void btnTildelClick();
    void btnSletTildelingClick();
    bool btnGemClick();
    void btnFortrydClick();
    void btnNulstilClick();
    // The milk box's text into MAELKEINFO when it differs from the stored text.
    void ValidateMaelk();

    bool SavePendingEdits() override { return btnGemClick(); }
    void DiscardPendingEdits() override { btnFortrydClick(); }

    int PersonId = 0;
    int SkoleId = 0;
    bool MilkListLoaded = false;

    db::Transaction trBefordring;
    db::DataSet dsBefordring;
    db::DataSet dsBuskort;

    QLineEdit *edHSKm;
    QLineEdit *edHSRute;
    QComboBox *cbHSKode;
    QLineEdit *edHSZone;
    QCheckBox *cbFarligSkolevej;
    QLineEdit *edSIKm;
    QLineEdit *edSIRute;
    QComboBox *cbSIKode;
    QLineEdit *edSIZone;
    QCheckBox *cbTransporttilladelse;
    QPushButton *btnTildel;
    QPushButton *btnSletTildeling;
    QLineEdit *edTildeltDato;
    QComboBox *cbMaelk;
    QPushButton *btnNulstil;
    QPushButton *btnFortryd;
    QPushButton *btnGem;

private:
    void showRow();
    void editRow();
    void setField(const QString &Field, const QVariant &Value);
    void updateButtons();
    QVariant current(const QString &Field) const;
    bool showing = false;
    bool buskortChanged = false;
};
