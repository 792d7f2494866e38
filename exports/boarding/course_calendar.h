#pragma once

#include "core/db/database.h"
#include "exports/boarding/course_calendar_rules.h"
#include "shell/forms/base_form.h"

#include <QAbstractTableModel>
#include <QSet>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace boarding {

// The rows of the course calendar, one per course week; rows are neither added nor removed. A
// typed date that the calendar refuses is shown to the user and not taken.
class KursusugeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColUgenr, ColFra, ColTil, ColKvartal, ColRatenr, ColumnCount };

    KursusugeModel(int Skoleaar, QObject *parent = nullptr);

    void setWeeks(QList<KursusUge> weeks);
    const QList<KursusUge> &weeks() const { return rows; }
    KursusUge &week(int row) { return rows[row]; }
    bool isChanged(int row) const { return changed.contains(row); }
    void setStored(int row, const QVariant &id);
    // The proposal of an empty row's start-date picker: the quarter and accrual month are copied
    // into the row; the date is what the picker opens on (null when there is none).
    QDate proposeStart(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void weeksChanged();

private:
    void markChanged(int row);

    int skoleaar;
    QList<KursusUge> rows;
    QSet<int> changed;
};

} // namespace boarding

// "Kursuskalender for skoleåret %d/%d": the course weeks of a boarding school's school year.
// Each changed row is stored when it is left, in a transaction of the window's own that "&OK"
// commits and "Nej" to the closing question rolls back.
class TfrmEfterskoleGrundkalender : public TBaseForm
{
    Q_OBJECT

public:
    TfrmEfterskoleGrundkalender(QWidget *Owner, db::Database &Database, int SchoolId,
                                int SchoolYear);
    ~TfrmEfterskoleGrundkalender() override;

    // Opens the window modally; returns its result.
    static int CreateForYear(QWidget *Owner, db::Database &Database, int SchoolId, int SchoolYear);

    boarding::KursusugeModel &Model() { return model; }
    // Stores a changed row; false (with the message shown) when the database refuses it.
    bool PostRow(int Row);
    // What "&OK" does before closing: the changed rows and the flag stored, then committed.
    bool Gem();
    bool HasChanges() const;

protected:
    void reject() override;

private:
    void load();
    void updateSummary();
    void currentRowChanged(int current, int previous);
    void btnOKClick();
    void btnUdskrivClick();
    bool postChangedRows();

    db::Database &database;
    db::Transaction transaction;
    int skoleId;
    int skoleaar;
    bool kalenderFindes = false;
    bool flagChanged = false;
    bool returning = false;
    boarding::KursusugeModel model;
    QTableView *grdKursusuger;
    QCheckBox *chkAfkortet;
    QLabel *lblAntalHele;
    QLabel *lblFra;
    QLabel *lblTil;
    QPushButton *btnUdskriv;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
};
