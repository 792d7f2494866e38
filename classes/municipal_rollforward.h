#pragma once

#include "shell/forms/base_form.h"

#include <QDate>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable
namespace db {
class Query;
class Transaction;
} // namespace db

// "Guiden Fremskrivning af skoleår" of a municipality administration: its pupils at schools that
// do not roll forward themselves, and those of its own placements, into the next school year.
class TFFremskrivningFV : public TBaseForm
{
    Q_OBJECT

public:
    struct Raekke
    {
        QString SkolePlacering;
        QString Skolekode;
        int SkoleId = 0;
        int MaxKlassetrin = 0;
        int FremskrivMaxKlassetrin = -1;
        int PlaceringsId = 0;
        QString Ejerforhold;
        QString Skoletype;
        QString Elevantal;
        int Oprykningstype = 0;
    };

    explicit TFFremskrivningFV(QWidget *Owner = nullptr);
    ~TFFremskrivningFV() override;

    void VisTrin(int Trin);
    int AktueltTrin() const;
    // Step 2's grid, filled once; errors pass on.
    void FyldGrid();
    // Sets the type of every selected row.
    void SaetMarkerede(int Oprykningstype);
    void SaetMaxTrin(int Row, int MaxTrin);
    // The spin of a row's "Max. oprykning - klassetrin".
    QSpinBox *MaxTrinEditor(int Row) const;
    QStringList Omsummering() const;
    // The run in a transaction of its own; raises after rolling back on failure.
    void UdfoerForvaltningsFremskrivning();
    void FremskrivElev(int ElevId, int GlHoldId, int NytHoldId);
    void btnUdfoerClick();

    const QList<Raekke> &Raekker() const { return raekker; }

    QStackedWidget *pcFremskrivning;
    grid::GridView *cxgFremskriv;
    QLabel *lblHjaelp;
    QPlainTextEdit *memOmsummering;
    QLabel *lblStatus;
    QPlainTextEdit *memSide;
    QLabel *lblLuk;
    QPushButton *btnLuk;

private:
    QWidget *byggTrin1();
    QWidget *byggTrin2();
    QWidget *byggTrin3();
    QWidget *byggTrin4();
    QModelIndex celle(int Row, const QString &Felt) const;
    void visRaekke(int Row);
    void status(const QString &Tekst);
    int hentSkoleaar(int SkoleId);
    int standardKlasse(int NextYearId);
    int placeringensNaesteKlasse(int PlaceringsId, int NextYearId);
    void sendAudit(const QString &Kort, const QString &Fuld, int HoldId, int ElevId,
                   const QString &FraDato = {});

    QList<Raekke> raekker;
    // What the grid shows of raekker, row for row, so the grid's export serves it.
    std::unique_ptr<memtable::MemTable> dsFremskriv;
    std::unique_ptr<memtable::MemTableModel> fremskrivModel;
    bool indlaest = false;
    db::Transaction *koersel = nullptr;
    std::unique_ptr<db::Query> genbrugt;
    int savepoint = 0;
};

// Opens the administration's wizard modally and frees it.
void ShowFremskrivningFV(QWidget *Owner);
