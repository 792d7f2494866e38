#pragma once

#include "shell/forms/base_form.h"

#include <QList>
#include <QString>

class AUnitOfWork;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class TBornehave;
class TDataObject;
class TDataObjectDataSource;
class TIndskrivningIndstillinger;
class TSkoleTermin;

namespace db {
class Database;
}
namespace grid {
class GridView;
}
namespace Skole {
class TSkole;
}

// "Terminer": the start terms of the schools that take children on a rolling start. Every
// addition, removal and change is committed at once through the unit of work holding the schools.
class TfrmIndskrivningTerminer : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmIndskrivningTerminer(QWidget *Owner);
    ~TfrmIndskrivningTerminer() override;

    // Shows the schools, focuses the given one (when it is listed) and runs the dialog.
    void VisTerminer(const QList<Skole::TSkole *> &Skoler, Skole::TSkole *Skole);
    // The same without running it, for the window's own callers.
    void SetSkoler(const QList<Skole::TSkole *> &Skoler, Skole::TSkole *Skole);

    void TilfoejTermin();
    void FjernTermin();
    // A start date typed in the terms grid; false (with the message shown) when refused.
    bool SetStartDato(TSkoleTermin &Termin, const QDate &Dato);

    Skole::TSkole *FokuseretSkole() const;
    TSkoleTermin *FokuseretTermin() const;

    grid::GridView *grdSkoler = nullptr;
    grid::GridView *grdTerminer = nullptr;
    QPushButton *btnTilfoejTermin = nullptr;
    QPushButton *btnFjernTermin = nullptr;
    QPushButton *btnLuk = nullptr;

private:
    void skoleFokuseret();
    void terminFokuseret();
    void visTerminer(Skole::TSkole *Skole);
    static int kommendeSkoleaar();

    QList<Skole::TSkole *> skoler;
    QList<TDataObject *> skoleObjekter;
    QList<TDataObject *> terminObjekter;
    TDataObjectDataSource *skoleSource = nullptr;
    TDataObjectDataSource *terminSource = nullptr;
};

// One entry of the texts dialog: the settings attribute and the text being edited.
struct TTekstValue
{
    QString Attribut;
    QString Tekst;
};

// "Tekster": the texts of the parents' web enrolment form. Only "OK" changes the settings object
// and commits it; "Annuller" leaves it as it was.
class TfrmSkoleIndskrivningTekster : public TBaseForm
{
    Q_OBJECT

public:
    TfrmSkoleIndskrivningTekster(QWidget *Owner, TIndskrivningIndstillinger &Indstillinger);
    ~TfrmSkoleIndskrivningTekster() override;

    // The captions of the entries, in order, with the attribute each edits.
    static const QList<std::pair<QString, QString>> &Tekster();

    void VaelgTekst(int Index);
    void btnOKClick();

    QListWidget *lbTekster = nullptr;
    QPlainTextEdit *mmTekst = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnnuller = nullptr;
    const QList<TTekstValue> &Vaerdier() const { return vaerdier; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TIndskrivningIndstillinger *indstillinger;
    QList<TTekstValue> vaerdier;
};

// "Børnehaver": the municipality's kindergartens. The changes are collected in the unit of work
// the dialog is given (one of its own, which the opener drops after) and written by "OK" only.
class TfrmIndskrivningBornehaver : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmIndskrivningBornehaver(QWidget *Owner);
    ~TfrmIndskrivningBornehaver() override;

    // Loads the kindergartens into the unit of work, shows them and runs the dialog.
    int VisBornehaver(db::Database &Database, AUnitOfWork &UnitOfWork, int KommuneId);
    void Indlaes(db::Database &Database, AUnitOfWork &UnitOfWork, int KommuneId);

    void Tilfoej();
    void Fjern();
    // A name typed in the grid; false (with the message shown) when refused.
    bool Omdoeb(TBornehave &Bornehave, const QString &Navn);
    // "OK": kindergartens without a name go, the rest is committed, the dialog closes.
    void btnOKClick();

    const QList<TBornehave *> &Bornehaver() const { return bornehaver; }
    grid::GridView *grdBornehaver = nullptr;
    QPushButton *btnTilfoej = nullptr;
    QPushButton *btnFjern = nullptr;
    QPushButton *btnOK = nullptr;

private:
    void visListe();
    QStringList andreNavne(const TBornehave *Undtagen) const;

    db::Database *database = nullptr;
    AUnitOfWork *unitOfWork = nullptr;
    int kommuneId = 0;
    QList<TBornehave *> bornehaver;
    QList<TDataObject *> objekter;
    TDataObjectDataSource *source = nullptr;
};

// "Accepter på andenskole": the municipality's own schools to accept children at.
class TSkoleIndskrivningMasseaendringForm : public TBaseForm
{
    Q_OBJECT

public:
    TSkoleIndskrivningMasseaendringForm(QWidget *Owner, int KommuneId, bool MedHovedskoler,
                                        db::Database &Database);
    ~TSkoleIndskrivningMasseaendringForm() override;

    // The id of the school of the box's current row; 0 when the list is empty.
    int ValgtSkoleId() const;

    QComboBox *cbSkole = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnnuller = nullptr;

private:
    QStandardItemModel *model = nullptr;
};
