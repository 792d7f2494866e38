#pragma once

#include "enrolment/venteliste_opskriv_regler.h"
#include "shell/forms/base_form.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>

struct TCprDirektePerson;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;

namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// "Optag på venteliste": puts a child on the school's waiting list. The child is looked up by CPR
// number (in the database, else in the CPR register), its data completed, the school year and
// level chosen, future class memberships removed and the relations recorded; "Udfør" writes it
// all in one transaction.
class TfrmVentelisteOpskriv : public TBaseForm
{
    Q_OBJECT

public:
    enum Side { sideElevData, sideSkoleaar, sideFremtidig, sideRelation, sideUdfoer };

    explicit TfrmVentelisteOpskriv(QWidget *Owner);
    ~TfrmVentelisteOpskriv() override;

    // What the opening procedure sets before showing, and what showing does.
    void SetKlassetrin(int Klassetrin);
    void SetSkoleaar(int Skoleaar);
    void Reset();
    void FormShow();

    Side AktuelSide() const;
    // The page buttons; a failed check keeps the page.
    void Naeste();
    void Forrige();
    bool GaaTil(Side Til);

    // Leaving the child's CPR edit: the entry state, the look-up and the log.
    void edtCprnrExit();
    bool CheckCpr();
    // Leaving the relation's CPR edit: the child's own number is refused, a known person fills
    // the entry.
    void edtRelCprnrExit();
    // "Gem relation"; false when the entry was refused.
    bool btnTilfojRelationClick();
    // "Fjern relation"
    void btnFjernRelationClick();
    bool CheckPendingRelation();
    // "Udfør"
    void actUdfoerExecute();

    std::optional<int> PersonId() const { return personId; }
    TVentelisteTilstand Tilstand() const { return tilstand; }
    const QList<TVentelisteRelation> &Relationer() const { return relationer; }
    QDate StartDato() const { return startDato; }
    QDate Foedselsdato() const { return foedselsdato; }
    int Klassetrin() const { return klassetrin; }

    QStackedWidget *pcSider;
    QLabel *lblOverskrift;
    QLabel *lblInstruktion;
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdfoer;

    QLineEdit *edtCprnr;
    QLineEdit *edtFornavn;
    QLineEdit *edtEfternavn;
    QLineEdit *edtAdresse;
    QLineEdit *edtStednavn;
    QLineEdit *edtPostnr;
    QLabel *lblPostBy;
    QLineEdit *edtTlfHjem;
    QLineEdit *edtTlfMobil;
    QLineEdit *edtTlfArbejde;
    QComboBox *cbKoen;
    QLineEdit *edtEmail;
    QCheckBox *cbOpretCprAbonnement;
    QPlainTextEdit *mmNotat;
    QLabel *lblBeskyttelse;

    shell::DateEdit *deOprettet;
    QSpinBox *seSkoleaar;
    QLabel *lblSkoleaar;
    QSpinBox *seKlassetrin;
    QLabel *lblVaeretPaaListen;

    QLabel *lblFremtidig;
    grid::GridView *cxgFremtidig;

    QLineEdit *edtRelCprnr;
    QLineEdit *edtRelFornavn;
    QLineEdit *edtRelEfternavn;
    QLineEdit *edtRelAdresse;
    QLineEdit *edtRelStednavn;
    QLineEdit *edtRelPostnr;
    QComboBox *cbRelKoen;
    QLineEdit *edtRelTlfHjem;
    QLineEdit *edtRelTlfMobil;
    QLineEdit *edtRelTlfArb;
    QLineEdit *edtRelEmail;
    QComboBox *cbRelation;
    QPushButton *btnTilfojRelation;
    QPushButton *btnFjernRelation;
    grid::GridView *cxgRelationer;

    QLabel *lblOpsummering;

    // The edits of one person on a page, the child's or the relation's.
    struct PersonEdits
    {
        QLineEdit *Fornavn, *Efternavn, *Adresse, *Stednavn, *Postnr, *Email, *TlfHjem, *TlfMobil,
            *TlfArb;
        QString TlfArbNavn;
    };

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *buildElevSide();
    QWidget *buildSkoleaarSide();
    QWidget *buildFremtidigSide();
    QWidget *buildRelationSide();
    QWidget *buildUdfoerSide();
    void visSide(Side Side);
    bool sideVises(Side Side) const;

    TVentelisteTilstand FindEntryState(const QString &Cpr);
    bool LoadPersonByCpr(const QString &Cpr);
    bool LoadRelationByCpr(const QString &Cpr);
    void LoadLastEntry(int ElevId);
    void LoadFutureMemberships(int Child, const QDate &StartDate);
    void DeleteFutureMemberships(db::Transaction &Tr, int Child, int HoldId);
    void fyldFraRegister(const TCprDirektePerson &Person);
    void sendParagraf19(const QString &Cpr);
    void seSkoleaarChange(int Aar);
    void cbRelationChange();
    void visPostBy(QLineEdit *Postnr, QLabel *By);
    void markerCpr(QLineEdit *Edit);
    bool checkElevData();
    bool checkRelationData();
    PersonEdits elevEdits() const;
    PersonEdits relationEdits() const;
    TVentelisteRelation relationEntry() const;
    void ryddRelationEntry();
    void visRelationer();
    // "Udfør"'s write in one transaction: the ticked memberships go, the child is written (true
    // for a new person), then its relations and its entry (a gone one comes back).
    void gemVenteliste();
    void sletFremtidige(db::Transaction &Tr);
    bool gemElev(db::Transaction &Tr);
    void gemRelationer(db::Transaction &Tr);
    void gemPlads(db::Transaction &Tr, bool Ny);
    void opdaterAbonnementer();

    std::optional<int> personId;
    int klassetrin = 0;
    QDate startDato;
    QDate foedselsdato;
    QString referenceEmail;
    QString relationReferenceEmail;
    bool fremtidigeHentet = false;
    bool relationRedigeret = false;
    TVentelisteTilstand tilstand = TVentelisteTilstand::Ingen;
    QString sidstSlaaetOp;
    QString relationSidstSlaaetOp;
    QVariant relationId;
    QList<TVentelisteRelation> relationer;
    QStandardItemModel *mFremtidig;
    QStandardItemModel *mRelationer;
};

// Opens the wizard for the class level and school year; true when a child was put on the list.
bool ShowVentelisteOpskriv(QWidget *Owner, int ClassLevel, int SchoolYear);
