#pragma once

// The two side dialogs of the pay-code editor: "Tags", the eIndkomst tags of a pay code's update
// id with its first-priority tag, and "Lønkode kontonumre", an arrears and an advance account per
// employment type. Each works in a write transaction of its own.

#include "economy/core/uvo_base_form.h"

#include <memory>

class QComboBox;
class QPushButton;
namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrmLoenLoenkodeTags : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmLoenLoenkodeTags(QWidget *Owner, int UpdateId);
    ~TfrmLoenLoenkodeTags() override;

    void Load();
    void AddTag(int TagId);
    void DeleteCurrentTag();
    // The first-priority tag, posted at once on the first pay code of the update id.
    void SetFirstPriorityTag(int TagId);
    bool Changed() const { return changed; }
    db::DataSet &Tags() const { return *dsLoenkodeTags; }

    QComboBox *lcbTag;
    QComboBox *lcbTagRecordType;
    grid::GridView *cxgTags;
    QPushButton *btnTilfoej;
    QPushButton *btnSlet;

protected:
    void done(int result) override;

private:
    int updateId;
    bool changed = false;
    bool loading = false;
    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsTag, dsLoenkodeTags, dsLoenkoder;
};

class TfrmLoenLoenkodeKontonr : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmLoenLoenkodeKontonr(QWidget *Owner, int LoenKodeId);
    ~TfrmLoenLoenkodeKontonr() override;

    void Load();
    void btnOkClick();
    void btnCancelClick();
    bool Changed() const { return changed; }
    db::DataSet &Rows() const { return *dsKontonr; }
    db::DataSet &Accounts() const { return *dsKonti; }

    grid::GridView *cxgKontonr;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    void done(int result) override;

private:
    int loenKodeId;
    bool changed = false;
    bool handled = false;
    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsKonti, dsKontonr;
};

// Opens "Tags" once for the update id, not modal.
void ShowLoenkodeTags(QWidget *Owner, int UpdateId);
// Opens "Lønkode kontonumre" once for the pay code, modal.
void ShowLoenkodeKontonr(QWidget *Owner, int LoenKodeId);
