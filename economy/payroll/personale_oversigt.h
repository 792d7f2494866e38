#pragma once

// "Personale oversigt": the payroll's staff register. The staff of the current set of books on the
// left, with each person's field check; on the right the person's pages, the master data
// ("Stamdata") among them. Everything is read and written in the window's own transaction; one
// change flag and one save cover every page.

#include "core/db/decimal.h"
#include "economy/core/uvo_base_form.h"

#include <functional>
#include <map>
#include <memory>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
namespace db {
class Database;
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// The pages of the window's right side that other parts of the payroll fill.
enum class TLoenPersonaleSide {
    Ansaettelser,
    Skattekort,
    Pension,
    FerieRegnskab,
    Primosaldi,
    Loenstatistik
};

// A page of the staff window: it binds its data sets to the window's transaction, loads the
// person the window turns to, posts its pending edits when the window saves or changes person,
// and emits Changed after every post, insert or delete, so that the window's save covers it.
class TfrLoenPersonaleSideFrame : public TBaseFrameUvo
{
    Q_OBJECT

public:
    using TBaseFrameUvo::TBaseFrameUvo;

    virtual void Connect(db::Database &Database, db::Transaction &Transaction) = 0;
    virtual void LoadPerson(int PersonId) = 0;
    virtual void PostEdits() = 0;

Q_SIGNALS:
    void Changed();
};

using TLoenPersonaleSideFactory = std::function<TfrLoenPersonaleSideFrame *(QWidget *Parent)>;
// Every window opened afterwards hosts the page made by Factory.
void RegisterLoenPersonaleSide(TLoenPersonaleSide Side, TLoenPersonaleSideFactory Factory);

class TfrmLoenPersonaleOversigt : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmLoenPersonaleOversigt(QWidget *Owner = nullptr);
    ~TfrmLoenPersonaleOversigt() override;

    // When the window is open it is brought to the front; otherwise it is made, loaded and shown
    // without waiting. A failed opening raises its text and shows nothing.
    static void Open(QWidget *Owner);

    // Transfers the school's staff, opens the staff list and reads the two regulation
    // percentages; raises "Fejl ved overførsel af personale fra Zop." or "Fejl." with the cause.
    void Load();
    // Turns to the staff row at Row of the list: the field check, the pages' pending edits, and
    // the person's pages when the person is another.
    void ChangePerson(int Row);
    // Posts what is pending and, when something changed, commits after the field check of the
    // current person; with Ask the user may instead throw the changes away.
    void Save(bool Ask);
    // The field check of every person of the list, written into the rows and committed.
    void OpdaterFelterOk();
    // Soft-deletes the current staff row after its check and the user's OK (saved later).
    void SletPersonale();

    bool Changed() const { return changed; }
    int ChangedPersonId() const { return changedPersonId; }
    int LoadedPersonId() const { return loadedPersonId; }
    db::Decimal ReguleringBagud() const { return reguleringBagud; }
    db::Decimal ReguleringForud() const { return reguleringForud; }
    db::DataSet &Personale() const { return *dsPersonale; }
    // The current staff row's field as the master-data page shows it: an edit not yet posted, or
    // the stored value.
    QVariant FieldValue(const QString &Field) const;
    bool HasPendingEdits() const { return !pending.isEmpty(); }
    db::Transaction &Transaction() const { return *trWrite; }
    // Makes the type the current person's main employment type, posted with the staff row.
    void SetHovedAnsaetType(int TypeId);
    // The person ids of the rows selected in the staff list, in the order selected.
    QStringList ValgtePersonIds() const;
    // The frame hosted on a page, or nullptr.
    TfrLoenPersonaleSideFrame *Side(TLoenPersonaleSide Side) const;

    grid::GridView *cxgPersonale;
    QLabel *lblFejlTekst;
    QTabWidget *pcMain;
    QWidget *tsAnsaettelser, *tsStamdata, *tsSkattekort, *tsPension, *tsFerieRegnskab,
        *tsPrimosaldi, *tsLoenstatistik;
    QLineEdit *edCprnr, *edNavn, *edAdresse1, *edAdresse2, *edPostnr, *edPostby, *edEmail,
        *edTlfHjem, *edTlfMobil, *edTlfArb, *edStilling;
    QLineEdit *edRegnr, *edKontonr;
    QCheckBox *chkBrugNemKonto;
    shell::DateEdit *deAnsaetStart, *deAnsaetSlut;
    QComboBox *cbForudBagud;
    QMenu *pmPersonale;
    QAction *actGem, *actLuk, *actLoenkoersler, *actOpdaterFelterOk, *actLoenkladdeMasseaendring,
        *actBestilSkattekort, *actVisLoensedler, *actIndsaetKopieretLoenkoder,
        *actRegistrererFravaer, *actVisLoenkodeoversigt, *actSletPersonale, *actVisPersonId;

    // The master-data page's field handlers, called when a field is left or changed.
    void BankFeltForladt(QLineEdit *Edit);
    void BrugNemKontoSkiftet(bool Ticked);
    void AnsaetStartForladt();
    void AnsaetSlutForladt();
    void ForudBagudValgt(int Index);

    void setVisible(bool visible) override;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *MakeStamdata();
    void SetChanged();
    QString FieldCheck(int PersonId);
    void ShowStamdata();
    void PostPersonale();
    void PostSides();
    void LoadPages(int PersonId);
    int CurrentPersonId() const;
    void SetPending(const QString &Field, const QVariant &Value);
    db::Decimal ReadRegulering(const QDate &Dato);

    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsPersonale;
    std::map<TLoenPersonaleSide, TfrLoenPersonaleSideFrame *> sides;
    bool changed = false;
    int changedPersonId = 0;
    int loadedPersonId = 0;
    int hovedAnsaettelseId = 0;
    db::Decimal reguleringBagud, reguleringForud;
    // Rows changed by a rollback, a re-read or the window itself while it saves are no user's
    // change.
    bool quiet = false;
    bool showingFields = false;
    // The window moves through the list itself: no change of person.
    bool navigating = false;
    int checkedPersonId = 0;
    // The staff row's edits not yet posted, of one person.
    QVariantMap pending;
    int pendingPersonId = 0;
    bool closing = false;
    bool settingsRestored = false;
};

// Economy menu command 58 opens the window.
void RegisterLoenPersonaleCommands();
