#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "shell/forms/base_frame.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace shell {
class DateEdit;
}

// The "SFO" tab: the pupil's place in the current school's after-school care, with the chosen
// module, the twenty times, the settlement period, a free place and the weekly hours.
class TfrSFO : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrSFO(QWidget *Owner);
    ~TfrSFO() override;

    void LoadPerson(int PersonId, int SkoleId, bool Hovedskole);
    // False when a check or the write failed; the edits stay on screen.
    bool actSFOSaveExecute();
    void actSFOCancelExecute();
    void btnBeregnClick();
    void btnNulstilClick();
    // The module box's choice; ignored while the tab loads.
    void ModulChanged(int ModulId);

    bool SavePendingEdits() override { return actSFOSaveExecute(); }
    void DiscardPendingEdits() override { actSFOCancelExecute(); }

    int PersonId = 0;
    int SkoleId = 0;
    int IndlaestModulId = 0;
    bool Loading = false;

    db::Transaction trWrite;
    db::DataSet dsSFO;
    db::DataSet dsluSFOModules;

    QComboBox *cbModul;
    std::array<QLineEdit *, 20> edTider{};
    QLineEdit *edTimetal;
    shell::DateEdit *deFraDato;
    shell::DateEdit *deTilDato;
    QCheckBox *cbFriplads;
    QPushButton *btnBeregn;
    QPushButton *btnNulstil;
    QAction *actSFOSave;
    QAction *actSFOCancel;
    QPushButton *btnGem;
    QPushButton *btnFortryd;

private:
    void openSFO();
    void showRow();
    void editRow();
    void setField(const QString &Field, const QVariant &Value);
    void timeEdited(int Index);
    void updateButtons();
    QVariant current(const QString &Field) const;
    bool showing = false;
};
