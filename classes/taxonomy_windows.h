#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QString>

namespace db {
class DataSet;
class Database;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class QKeyEvent;
class QLabel;
class QPushButton;
class TListeModel;
class TListeDelegate;

// "Klassetaksonomi - Undervisningsområde": the fixed teaching areas, each with a "Ret" button
// that opens its offer categories in the municipality.
class TfrmKlasseTaksonomiUndervisningstyper : public TBaseForm
{
    Q_OBJECT

public:
    TfrmKlasseTaksonomiUndervisningstyper(QWidget *AOwner, int KommuneId, db::Database *Database);
    ~TfrmKlasseTaksonomiUndervisningstyper() override;

    db::DataSet &Undervisningstyper() { return *dsUndervisningstyper; }
    // "Ret" on the row of the list's data set.
    void RetClick(int Row);

    QLabel *lblUndervisningsomraade;
    grid::GridView *cxgUndervisningstyper;
    QPushButton *btnLuk;

private:
    int kommuneId;
    db::Database *database;
    std::unique_ptr<db::Transaction> trRead;
    std::unique_ptr<db::DataSet> dsUndervisningstyper;
    TListeModel *model;
};

// What the category and offer-type windows share: an editable list of names valid from and to a
// school year, "Ny", "Slet", "Gem" and "Fortryd". They write in a transaction of their own, so
// that neither commits nor rolls back what the window that opened them has pending.
class TfrmKlasseTaksonomiListe : public TBaseForm
{
    Q_OBJECT

public:
    ~TfrmKlasseTaksonomiListe() override;

    db::DataSet &Liste() { return *dsListe; }
    db::Transaction &Transaktion() { return *trWrite; }
    // Posted or deleted rows that are not committed yet.
    bool HarAendringer() const;

    void NyClick();
    void SletClick();
    void GemClick();
    void FortrydClick();
    // An edit of one cell of a row, as the list's editor posts it; false when it was not taken.
    bool RetFelt(int Row, const QString &Field, const QVariant &Value);

    // Closing by the border icon asks about uncommitted changes; Esc undoes them.
    void reject() override;

    QLabel *lblOverskrift;
    grid::GridView *cxgListe;
    QPushButton *btnNy, *btnSlet, *btnGem, *btnFortryd;

protected:
    TfrmKlasseTaksonomiListe(QWidget *AOwner, db::Database *Database);
    // Builds the list: the select, insert, update and delete statements are the subclass's.
    void Byg(const QString &Overskrift, bool MedRetKnap);
    // Posts the current row when it is being edited; false (the error shown) when it failed.
    bool PostRaekke();
    bool Commit();

    virtual QString Generator() const = 0;
    virtual void NyRaekke() = 0; // fills the columns of a new row
    virtual QString SletSpoergsmaal(const QString &Betegnelse, int Id) = 0;
    virtual QString SletTitel() const = 0;
    virtual void Ret(int) {}
    void keyPressEvent(QKeyEvent *event) override;

    db::Database *database;
    std::unique_ptr<db::Transaction> trRead;
    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsListe;
    TListeModel *model = nullptr;
    TListeDelegate *delegate = nullptr;
    bool aendret = false;
};

// "Klassetaksonomi - Tilbudskategorier": the offer categories of a teaching area in a
// municipality; "Ret" commits and opens the category's offer types.
class TfrmKlasseTaksonomiKlassekategorier : public TfrmKlasseTaksonomiListe
{
    Q_OBJECT

public:
    TfrmKlasseTaksonomiKlassekategorier(QWidget *AOwner, const QString &UndervisningstypeNavn,
                                        int UndervisningstypeId, int KommuneId,
                                        db::Database *Database);

    void RetClick(int Row);

protected:
    QString Generator() const override;
    void NyRaekke() override;
    QString SletSpoergsmaal(const QString &Betegnelse, int Id) override;
    QString SletTitel() const override;
    void Ret(int Row) override { RetClick(Row); }

private:
    int undervisningstypeId;
    int kommuneId;
};

// "Klassetaksonomi - Tilbudstyper": the offer types of one category.
class TfrmKlasseTaksonomiTilbudstyper : public TfrmKlasseTaksonomiListe
{
    Q_OBJECT

public:
    TfrmKlasseTaksonomiTilbudstyper(QWidget *AOwner, const QString &KlassekategoriNavn,
                                    int KlassekategoriId, int KommuneId, db::Database *Database);

protected:
    QString Generator() const override;
    void NyRaekke() override;
    QString SletSpoergsmaal(const QString &Betegnelse, int Id) override;
    QString SletTitel() const override;

private:
    int klassekategoriId;
};

// Opens the taxonomy of the municipality on the database modally.
void ShowKlasseTaksonomi(QWidget *Owner, int KommuneId, db::Database &Database);
