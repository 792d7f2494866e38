#pragma once

// The staff window's pages "Skattekort", "Pension", "Ferie regnskab", "Indtastning af primosaldi"
// and "Lønstatistik" for the chosen person. Each reads the person's rows of the current set of
// books and writes them through the window's transaction; every post, insert and delete sets
// the window's change flag.

#include "core/db/decimal.h"
#include "economy/payroll/personale_oversigt.h"

#include <functional>
#include <memory>
#include <QDate>
#include <QHash>
#include <QVariant>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class DataSet;
}
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// What the pages share: the window's transaction, the person, the checked cell edit.
class TfrLoenPersonaleSideBase : public TfrLoenPersonaleSideFrame
{
    Q_OBJECT

public:
    using TfrLoenPersonaleSideFrame::TfrLoenPersonaleSideFrame;

    void PostEdits() override;
    // A cell as typed or chosen, checked and posted at once; false when refused (the user is
    // told).
    bool EditCell(db::DataSet &DataSet, int Row, const QString &Field, const QVariant &Value);
    int PersonId() const { return personId; }

protected:
    TfrmLoenPersonaleOversigt *Vindue() const;
    std::unique_ptr<db::DataSet> MakeDataSet();
    void Post(db::DataSet &DataSet);
    // The refusal of Value for Field of the row (empty: taken); Value may be converted.
    virtual QString CheckCell(db::DataSet &DataSet, int Row, const QString &Field, QVariant &Value);
    // After a cell was posted.
    virtual void CellPosted(db::DataSet &DataSet, const QString &Field);
    QList<db::DataSet *> dataSets;

    db::Database *database = nullptr;
    db::Transaction *transaction = nullptr;
    int personId = 0;
};

class TfrLoenSkattekort : public TfrLoenPersonaleSideBase
{
    Q_OBJECT

public:
    explicit TfrLoenSkattekort(QWidget *Parent = nullptr);
    ~TfrLoenSkattekort() override;

    void Connect(db::Database &Database, db::Transaction &Transaction) override;
    void LoadPerson(int PersonId) override;

    // A new hand-entered tax card, posted at once.
    void NytKort();
    // Soft-deletes the current card, without asking.
    void SletKort();
    // "Tilføj": the extra withholding of "Ekstra træk procent" from "Fra dato".
    void TilfoejEkstraTraek();

    db::DataSet &Skattekort() const { return *dsSkattekort; }
    db::Decimal FrikortBrugt() const { return frikortBrugt; }

    grid::GridView *cxgSkattekort;
    QLineEdit *edEkstraProcent;
    shell::DateEdit *deEkstraFra;
    QPushButton *btnTilfoej;

protected:
    QString CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                      QVariant &Value) override;

private:
    std::unique_ptr<db::DataSet> dsSkattekort;
    QList<std::pair<QVariant, QString>> typer;
    db::Decimal frikortBrugt{0, 2};
};

class TfrLoenPension : public TfrLoenPersonaleSideBase
{
    Q_OBJECT

public:
    explicit TfrLoenPension(QWidget *Parent = nullptr);
    ~TfrLoenPension() override;

    void Connect(db::Database &Database, db::Transaction &Transaction) override;
    void LoadPerson(int PersonId) override;

    void NyPension();
    void SletPension();

    db::DataSet &Pensioner() const { return *dsPension; }
    db::DataSet &Ordninger() const { return *dsOrdninger; }

    grid::GridView *cxgPension;

protected:
    QString CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                      QVariant &Value) override;
    void CellPosted(db::DataSet &DataSet, const QString &Field) override;

private:
    std::unique_ptr<db::DataSet> dsPension, dsOrdninger;
    QList<std::pair<QVariant, QString>> typer;
};

class TfrLoenFerieRegnskab : public TfrLoenPersonaleSideBase
{
    Q_OBJECT

public:
    explicit TfrLoenFerieRegnskab(QWidget *Parent = nullptr);
    ~TfrLoenFerieRegnskab() override;

    void Connect(db::Database &Database, db::Transaction &Transaction) override;
    void LoadPerson(int PersonId) override;

    // A hand-entered holiday day of today, stored at once.
    void NyFerieDag();
    // Soft-deletes the current row when it was entered by hand.
    void SletFerieDag();
    // True when the row was entered by hand (only such rows take edits and deletes).
    bool Manuel(int Row) const;

    db::DataSet &Ferie() const { return *dsFerie; }

    grid::GridView *cxgFerie;

protected:
    QString CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                      QVariant &Value) override;
    void CellPosted(db::DataSet &DataSet, const QString &Field) override;

private:
    void Genlaes();
    std::unique_ptr<db::DataSet> dsFerie;
    QHash<QString, db::Decimal> gruppeSum;
};

class TfrLoenPrimosaldi : public TfrLoenPersonaleSideBase
{
    Q_OBJECT

public:
    explicit TfrLoenPrimosaldi(QWidget *Parent = nullptr);
    ~TfrLoenPrimosaldi() override;

    void Connect(db::Database &Database, db::Transaction &Transaction) override;
    void LoadPerson(int PersonId) override;
    // Opens the page's tables for the person when they are not open (entering the page).
    void Aabn();

    void NySum();
    void SletSum();
    void NyOptjent();
    void SletOptjent();

    db::DataSet &Summer() const { return *dsSummer; }
    db::DataSet &Optjent() const { return *dsOptjent; }

    grid::GridView *cxgSummer, *cxgOptjent;
    QAction *actEksporterAlle, *actEksporterValgte;

protected:
    QString CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                      QVariant &Value) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<db::DataSet> dsSummer, dsOptjent, dsFerieTyper;
    int aabnetFor = 0;
};

class TfrLoenLoenstatistik : public TfrLoenPersonaleSideBase
{
    Q_OBJECT

public:
    explicit TfrLoenLoenstatistik(QWidget *Parent = nullptr);
    ~TfrLoenLoenstatistik() override;

    void Connect(db::Database &Database, db::Transaction &Transaction) override;
    void LoadPerson(int PersonId) override;

    void NyVaerdi();
    void SletVaerdi();

    db::DataSet &Vaerdier() const { return *dsStat; }

    grid::GridView *cxgLoenstatistik;

protected:
    QString CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                      QVariant &Value) override;

private:
    std::unique_ptr<db::DataSet> dsStat, dsFelter;
};

// The five pages in every staff window opened afterwards.
void RegisterLoenPersonaleSider();
