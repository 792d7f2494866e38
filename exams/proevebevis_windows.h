#pragma once

#include "core/memtable/memtable.h"
#include "shell/forms/base_form.h"

#include <QDate>
#include <QStringList>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TBruger;

namespace memtable {
class MemTableModel;
}

// The leaving date proposed for a school year: 31 July of the year after its start.
QDate ProevebevisUdskrevetDato(int skoleAar);

// The template row chosen in a template grid.
struct TProevebevisSkabelon
{
    int UdskriftId = 0;
    QString ControllerNavn;
    QString Locale;
};

// The service's certificate templates of the school year in a read-only grid, "Navn" sorted
// descending; both certificate windows choose from it.
class TProevebevisSkabelonGrid
{
public:
    explicit TProevebevisSkabelonGrid(QWidget *parent);
    // Clears the fields and loads the templates; raises the service's errors.
    void Load();
    // False, with "Du skal valge en skabelon" shown, unless exactly one row is selected; raises
    // for a template whose printout id is no number.
    bool Selected(TProevebevisSkabelon &skabelon) const;
    void ShowOnly(const QStringList &columns);

    memtable::MemTable mdSkabeloner;
    memtable::MemTableModel *model = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    QTableView *cxgSkabeloner = nullptr;

private:
    QStringList shown;
    void applyColumns();
};

// "Udskriv prøvebevis": the exam certificates of the chosen pupils on a template of the service,
// archived by the service and queued for the national grade database.
class TfrmProevebevisUdskriv : public TBaseForm
{
    Q_OBJECT

public:
    TfrmProevebevisUdskriv(QWidget *Owner, TBruger &User, const QStringList &PersonIds);

    void actUdskrivExecute();
    const QStringList &GetPersonIds() const { return PersonIds; }

    TProevebevisSkabelonGrid Skabeloner;
    QDateEdit *deUnderskriftsdato = nullptr;
    QDateEdit *deUdskrevetDato = nullptr;
    QLineEdit *edUnderskriversNavn = nullptr;
    QPushButton *btnUdskriv = nullptr;
    QPushButton *btnAnnuller = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TBruger &User;
    QStringList PersonIds;
    bool loaded = false;
};

// Runs the print window modally and returns its result.
int ShowProevebevisUdskriv(QWidget *Owner, TBruger &User, const QStringList &PersonIds);

// "Design Prøvebevis": the designer on a certificate template with the service's design data.
class TfrmDesignProevebevisValgForm : public TBaseForm
{
    Q_OBJECT

public:
    TfrmDesignProevebevisValgForm(QWidget *Owner, TBruger &User);

    void actValgExecute();

    TProevebevisSkabelonGrid Skabeloner;
    QPushButton *btnValg = nullptr;
    QPushButton *btnAnnuller = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TBruger &User;
    bool loaded = false;
};
