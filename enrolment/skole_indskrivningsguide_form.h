#pragma once

#include "enrolment/skole_indskrivningsguide_regler.h"
#include "shell/forms/base_form.h"

#include <array>
#include <memory>
#include <QDate>
#include <QList>

class AUnitOfWork;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataObject;
class TDataObjectDataSource;
class TIndskrivning;
class TIndskrivningSvar;
class TPerson;
class TRvSkoleVaelger;
class TSprog;

namespace db {
class Database;
}
namespace grid {
class GridView;
}

// "Indskrivningsguide": one child's enrolment of the school year as the administration enters
// it: the child found by CPR number, up to three school wishes, further details, the phone
// numbers and e-mail addresses of the child and its parents, and the answers to the
// municipality's questions. Its objects live in the opener's unit of work; "OK" writes them in
// one commit and a failed commit leaves the wizard open with everything typed.
class TSkoleIndskrivningsguide : public TBaseForm
{
    Q_OBJECT

public:
    TSkoleIndskrivningsguide(QWidget *Owner, const QList<Skole::TSkole *> &DistriktSkoleSource,
                             AUnitOfWork &UnitOfWork, const QDate &WorkDate, int KommuneId,
                             db::Database &Database);
    ~TSkoleIndskrivningsguide() override;

    static std::unique_ptr<TSkoleIndskrivningsguide>
    CreateGuide(QWidget *Owner, const QList<Skole::TSkole *> &DistriktSkoleSource,
                AUnitOfWork &UnitOfWork, const QDate &WorkDate, int KommuneId,
                db::Database &Database);

    // The number the wizard looks up when it is shown, and the one it ended with after "OK".
    void SetStartCpr(const QString &Cpr);
    QString StartCpr() const { return startCpr; }
    QString SlutCpr() const { return slutCpr; }

    // Every change of the CPR text: forget the child, then look up ten digits.
    void CprChanged();
    // "OK": checks the addresses and numbers, writes everything and closes with OK.
    void btnAfslutClick();

    TPerson *Barn() const { return barn; }
    TIndskrivning *Indskrivning() const { return indskrivning; }
    bool Etableret() const { return etableret; }
    const QList<TIndskrivningSvar *> &Svar() const { return svar; }

    QTabWidget *pcGuide = nullptr;
    QLineEdit *edCprnr = nullptr;
    QLabel *lblFornavn = nullptr;
    QLabel *lblEfternavn = nullptr;
    QLabel *lblAdresse = nullptr;
    QLabel *lblPostnrBy = nullptr;
    QLineEdit *edTelefon = nullptr;
    QLineEdit *edMobil = nullptr;
    QLineEdit *edEmail = nullptr;
    QLabel *lblDistriktsskole = nullptr;
    std::array<QLabel *, 3> lblPrioritet{};
    std::array<TRvSkoleVaelger *, 3> Vaelgere{};
    std::array<QComboBox *, 3> cbAfdeling{};
    QComboBox *cbAlternativAfdeling = nullptr;
    std::array<QComboBox *, 3> cbSFO{};
    std::array<QComboBox *, 3> cbTermin{};
    QLineEdit *edBornehave = nullptr;
    QCheckBox *chkMaUdveksleBornehave = nullptr;
    QComboBox *cbModersmal = nullptr;
    QLineEdit *edSprogscreening = nullptr;
    QPlainTextEdit *mmKommentar = nullptr;
    QPlainTextEdit *mmPladsfordelersNotat = nullptr;
    QCheckBox *chkFototilladelse = nullptr;
    QCheckBox *chkTransporttilladelse = nullptr;
    QCheckBox *chkSpecialTilbud = nullptr;
    grid::GridView *grdSvar = nullptr;
    struct TForaelderPanel
    {
        QGroupBox *Panel = nullptr;
        QLabel *Navn = nullptr;
        QLineEdit *Hjem = nullptr;
        QLineEdit *Mobil = nullptr;
        QLineEdit *Arbejde = nullptr;
        QLineEdit *Email = nullptr;
        QCheckBox *Hemmeligt = nullptr;
        TPerson *Person = nullptr;
    };
    TForaelderPanel Mor;
    TForaelderPanel Far;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnnuller = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildSkoleoenskeTab(QWidget *tab);
    void buildForaeldreTab(QWidget *tab);
    void nulstil();
    void findBarn(const QString &Cpr);
    void fyldOnsker();
    void fyldYderligere();
    void fyldForaeldre();
    void indlaesSvar();
    void skoleValgt(int Raekke);
    void opdaterAktivering();
    void opdaterKnapper();
    TOnskeRaekker onskeRaekker() const;
    // The first invalid address or number of the child and its parents, and the editor to go to.
    bool kontrollerKontakt();

    db::Database *database;
    AUnitOfWork *unitOfWork;
    QList<Skole::TSkole *> distriktSkoleSource;
    QDate workDate;
    int kommuneId;
    int skoleAar;
    QList<TSprog *> sprog;
    TPerson *barn = nullptr;
    TIndskrivning *indskrivning = nullptr;
    bool etableret = false;
    bool indlaeser = false;
    bool fylder = false;
    QString startCpr;
    QString slutCpr;
    QList<TIndskrivningSvar *> svar;
    QList<TDataObject *> svarObjekter;
    TDataObjectDataSource *svarSource = nullptr;
};
