#pragma once

#include "shell/forms/base_frame.h"

#include <memory>
#include <QDate>
#include <QHash>
#include <QString>

class QAction;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableView;
class TTelefonModel;

namespace db {
class DataSet;
}

// "Telefonnumre": every phone number of the pupil and of the pupil's related persons, edited in
// the grid and kept until saved, and the pupil's own secret-number flags, written at once.
class TfrTelefon : public TfrBaseFrame
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> data; // before the reference to it

public:
    explicit TfrTelefon(QWidget *Owner);
    ~TfrTelefon() override;

    db::DataSet &dsTelefonnumre;

    void actOpretExecute() override {}
    void actRedigerExecute() override {}
    void actFjernExecute() override {}
    void LoadPerson(int PersonId) override;

    void SetWorkDate(const QDate &Value) { WorkDate = Value; }
    void SetSkoleAar(int Value) { SkoleAar = Value; }
    void SetSkoleId(int Value) { SkoleId = Value; }

    // The error text of the invalid numbers; empty when all may be saved (the frame is then
    // being edited, so that the save that follows writes).
    QString ValidateAll();
    void actGemExecute();
    void WriteAll();
    void SaveSecretFlags();
    void Fortryd();
    void UpdateHjemTlfForAllePaaAdressen();
    // "&Gem": validates, shows what failed, else saves without asking.
    void btnGemClick();
    // Leaving the tab or the pupil: saves valid changes; false keeps the user here.
    bool FrameExit();
    bool HasChanges() const;

    // The numbers typed into the grid are the pending edits; the secret flags are written at once.
    bool SavePendingEdits() override;
    void DiscardPendingEdits() override;
    bool SavesWhenLeft() const override { return true; }

    // The number the grid's row shows for editing, and the user's edit of it.
    QString Number(int Row) const;
    void SetNumber(int Row, const QString &Value);

    bool Loading = false;
    bool AskOnSave = true;
    QString HomePhone;
    QString NewHomePhone;
    QDate WorkDate;
    int SkoleAar = 0;
    int SkoleId = 0;

    QTableView *cxgTelefonnumre;
    QGroupBox *gbHjemTelefon;
    QCheckBox *cbTLFNRBESK;
    QCheckBox *cbTLFNRBESK_LISTER;
    QPushButton *btnGem;
    QPushButton *btnFortryd;
    QAction *actFortryd;

private:
    void reopen();
    void notePending();
    void rememberChecks();
    void secretChanged();
    void updateSpans();
    QString key(int Row) const;

    std::unique_ptr<TTelefonModel> model;
    QHash<QString, QString> edits; // by person id and type
    bool editing = false;
    bool rememberedSecret = false;
    bool rememberedLister = false;
    bool settingChecks = false;
};
