#pragma once

// "Opdatere fraværs periode": one absence cause on every working day of a period for several
// persons at once, or the period cleared, in one transaction of its own.

#include "economy/core/uvo_base_form.h"

#include <memory>
#include <QDate>
#include <QList>

class QComboBox;
class QPushButton;
class TFieldKalender;
namespace db {
class Transaction;
}
namespace memtable {
class MemTable;
}
namespace shell {
class DateEdit;
}

class TfrmLoenFravaerPeriodeOpd : public TBaseFormUvo
{
    Q_OBJECT

public:
    // PersonIds: the persons' ids as comma text.
    TfrmLoenFravaerPeriodeOpd(QWidget *Owner, const QString &PersonIds);
    ~TfrmLoenFravaerPeriodeOpd() override;

    // The base calendar for today (a failure leaves none), then the causes.
    void Load();
    // The calendar to use instead of the service's; null for none.
    void SetKalenderData(std::unique_ptr<memtable::MemTable> Data);
    void FillCauses();

    // The checks, then the writes; true when written and committed.
    bool Ok();
    void btnOkClick();

    QList<int> PersonIds() const { return personIds; }
    QDate KalenderStart() const { return kalenderStart; }

    QComboBox *cbAarsag;
    shell::DateEdit *deFra;
    shell::DateEdit *deTil;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    void write(const QList<QDate> &Days, int Aarsag);

    QList<int> personIds;
    std::unique_ptr<memtable::MemTable> kalenderData;
    std::unique_ptr<TFieldKalender> kalender;
    QDate kalenderStart;
    std::unique_ptr<db::Transaction> transaction;
};

// Brings an open dialog to the front, else shows a new one modally for the persons.
void ShowLoenFravaerPeriodeOpd(QWidget *Owner, const QString &PersonIds);
