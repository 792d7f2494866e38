#pragma once

// The running subscriptions of one pupil or of several, whose end dates are set before the pupil
// leaves: a frame with the list, and the dialog "Sæt slutdato for aktive abonnementer på eleven"
// that hosts it.

#include "shell/forms/base_form.h"
#include "shell/forms/base_frame.h"

#include <memory>
#include <QDate>
#include <QSet>
#include <QString>

class QPushButton;
class TUvoIntegration;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrStopAbonnementer : public TfrBaseFrame
{
    Q_OBJECT

public:
    explicit TfrStopAbonnementer(QWidget *Owner);
    ~TfrStopAbonnementer() override;

    // Subscriptions that end before this date are not listed.
    QDate Dato = QDate::currentDate();
    // Whether any subscription is listed.
    bool HarAbonnementer = false;

    void LoadPerson(int PupilId) override;
    void LoadPupils(const QString &PupilIds);
    void Reload();
    // Every listed subscription without an end date gets EndDate, kept until ApplyChanges.
    void SetOpenEndDates(const QDate &EndDate);
    // Writes the kept end dates in a committed transaction of the frame's own.
    void ApplyChanges();
    // The listed rows of the data set.
    QList<int> ListedRows() const;

    void actOpretExecute() override {}
    void actRedigerExecute() override {}
    void actFjernExecute() override {}

    db::DataSet &Abonnementer() const { return *dsAbonnementer; }
    grid::GridView *cxgAbonnementer;

private:
    bool listed(int Row) const;

    std::unique_ptr<TUvoIntegration> uvo;
    std::unique_ptr<db::Transaction> write;
    std::unique_ptr<db::DataSet> dsAbonnementer;
    std::unique_ptr<db::DataSetModel> model;
    int pupilId = 0;
    QString pupilIds;
    QSet<int> listedIds;
};

class TfrmStopAbonnementerForm : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmStopAbonnementerForm(QWidget *Owner);
    ~TfrmStopAbonnementerForm() override;

    // One pupil, or (when PupilId is 0) a comma list of pupils.
    int PupilId = 0;
    QString PupilIds;
    QDate Dato = QDate::currentDate();

    void btnOKClick();

    TfrStopAbonnementer *frStopAbonnementer;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool loaded = false;
};

// The dialog for the pupils (a comma list) with the date; true when it was closed with OK, and the
// end dates were written.
bool StopAbonnementer(QWidget *Owner, const QString &PupilIds, const QDate &Dato);
