#pragma once

// "Overfør elev": a school enrols one pupil, found or made by CPR number, into one of its classes,
// or unenrols one, optionally to a receiving school, and tells the other school.

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TRvSkoleVaelger;

namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable
namespace shell {
class DateEdit;
}

// The pupil and the two schools of one transfer.
struct TOverfoerInfo
{
    QString Cprnr;
    QString Fornavn;
    QString Efternavn;
    QString Skolenavn;
    QString Skolekode;
    QString Klassebetegnelse;
    int PersonId = 0;
    int FraSkoleId = 0;
    int TilSkoleId = -1;
    int KlasseId = 0;
    int Kon = 0;
    QDate Foedselsdato;
    QDate Dato;
    bool NyPerson = false;

    // Every field the CPR look-up fills.
    void ClearOpslag();
};

class TOverfoerElev : public TBaseForm
{
    Q_OBJECT

public:
    enum Mode { Indskriv = 0, Udmeld = 1 };

    TOverfoerElev(QWidget *Owner, int Mode);
    ~TOverfoerElev() override;

    void SetKlasseId(int Value) { Info.KlasseId = Value; }
    int KlasseId() const { return Info.KlasseId; }
    void SetKlasseSkoleId(int Value) { klasseSkoleId = Value; }
    void SetKlasseSkoleaarId(int Value) { klasseSkoleaarId = Value; }
    void SetPersonId(int Value) { Info.PersonId = Value; }
    int PersonId() const { return Info.PersonId; }
    int mode() const { return modus; }

    // What the controls call; public so that a test drives the wizard as the user would.
    void FormShow();
    void cxMECPRPropertiesChange();
    void btnDanFiktivtClick();
    void cxButtonClickNext();
    void cxButtonClickPrevious();
    // The checks and the stores of leaving the current page; false keeps the page.
    bool cxPCOverfoerPageChanging();
    void btnUdfoerClick();

    TOverfoerInfo Info;

    QTabWidget *cxPCOverfoer;
    QWidget *tsIndskriv;
    QWidget *tsTilmeldHold;
    QWidget *tsUdmeld;
    QWidget *tsAbonnementer;
    QWidget *tsBeskeder;
    QLabel *lblCprStatus = nullptr; // why the number is refused
    QLineEdit *cxMECPR;
    QLineEdit *edFornavn;
    QLineEdit *edEfternavn;
    shell::DateEdit *deFoedt;
    QComboBox *cbKoen;
    shell::DateEdit *deStartdato;
    QLabel *lblUdmeldesFra;
    QGroupBox *gbFiktivtCpr;
    shell::DateEdit *deFiktivFoedselsdato;
    QRadioButton *rbFiktivPige;
    QRadioButton *rbFiktivDreng;
    QPushButton *btnDanFiktivt;
    QPushButton *btnNaesteIndskriv;
    grid::GridView *cxgHold;
    QLineEdit *edUdmeldCpr;
    QLineEdit *edUdmeldFornavn;
    QLineEdit *edUdmeldEfternavn;
    shell::DateEdit *deUdmelddato;
    QRadioButton *rbUdmeld;
    QRadioButton *rbUdmeldTilSkole;
    TRvSkoleVaelger *edTilSkole;
    QPushButton *btnNaesteUdmeld;
    QLabel *lblBesked;
    QPlainTextEdit *mmBesked;
    QPushButton *btnUdfoer;
    std::unique_ptr<memtable::MemTable> mtHold;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *addPage(const char *Name, const QString &Caption, int Tag);
    QPushButton *addButton(QWidget *Page, const char *Name, const QString &Text);
    void buildIndskriv();
    void buildTilmeldHold();
    void buildUdmeld();
    void buildBeskeder();
    void opslag(const QString &Cpr);
    void visPerson();
    void visSenereSider(bool Vis);
    void aabnHold();
    void sendParagraf19(const QString &Cpr);
    void visUdmeld();
    void visBeskeder();
    bool pageVisible(QWidget *Page) const;
    void setPageVisible(QWidget *Page, bool Visible);
    void goTo(int Step);
    bool venteListeCheck(int &VentelisteId, int &VentelisteElevId, bool &CprStart);
    void sendSkoleBesked(const QString &Kommentar);
    int andenSkoleId() const;
    QString klassebetegnelse() const;
    QStringList accepteredeSkoler() const;

    int modus;
    int klasseSkoleId = -1;
    int klasseSkoleaarId = 0;
    QString ventelisteCpr;
    bool holdAabnet = false;
    bool holdHarRaekker = false;
    bool vist = false;
    bool tilSkoleValgtEngang = false;
    std::unique_ptr<memtable::MemTableModel> holdModel;
};
