/*
 * Implements four set-up dialogs for enrolment: school terms, web form texts, kindergartens and a
 * school chooser. They differ in when they save. The terms dialog commits each addition, removal
 * or date change at once and undoes it in memory when the commit fails; the texts and kindergarten
 * dialogs collect changes and commit on "OK"; the chooser only reads and leaves the result to its
 * caller. The grids get their rows from OpsaetningSource, which passes a cell edit to a handler of
 * the dialog. Handlers that can raise are run through dialogs::showErrorsOf.
 */
#include "enrolment/indskrivning_opsaetning_dialoger.h"

#include "core/dataobjects/skole_objects.h"
#include "core/dataobjects/unit_of_work.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/user/bruger.h"
#include "enrolment/bornehave.h"
#include "enrolment/indskrivning_indstillinger.h"
#include "enrolment/indskrivning_opsaetning_regler.h"
#include "shell/date_dialogs.h"
#include "shell/grid/data_object_source.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A grid over data objects whose cells are only edited through the handler given (if any).
class OpsaetningSource : public TDataObjectDataSource
{
public:
    using Handler = std::function<bool(TDataObject &, const QVariant &)>;
    // Without a handler the grid is read-only: flags takes the editable bit away and setData
    // refuses every value. The list of schools uses it that way.
    OpsaetningSource(grid::GridView *View, Handler Edit = {})
        : TDataObjectDataSource(View, View)
        , edit(std::move(Edit))
    {}
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The bit set by the base class is removed first, so that the handler alone decides
        // whether a cell can be edited.
        Qt::ItemFlags f = TDataObjectDataSource::flags(index) & ~Qt::ItemIsEditable;
        return edit ? f | Qt::ItemIsEditable : f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!edit || role != Qt::EditRole || !index.isValid() || !GetList())
            return false;
        // The row counts in the source list, not in the sorted view. A row outside the list gives
        // a null pointer, which is tested before the handler is called.
        TDataObject *o = GetList()->value(index.row());
        // Stays false when the handler refuses the value or raises, so the view is told of a
        // change only when one was made.
        bool ok = false;
        dialogs::showErrorsOf([&] { ok = o && edit(*o, value); });
        if (ok)
            Q_EMIT dataChanged(index, index);
        return ok;
    }

private:
    Handler edit;
};

// A date typed in a grid cell: a date value, or the text as the grid shows dates.
QDate DatoAfTekst(const QVariant &v)
{
    // A date value is taken as it is; only other values go through the text formats.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString t = v.toString().trimmed();
    // The formats are tried in turn and the first valid date wins. "05-03-2025" matches the first,
    // while "5.3.2025" has no leading zeros and is read by "d.M.yyyy", both as 5 March 2025. Day
    // comes before month in all but the last format.
    for (const char *format : {"dd-MM-yyyy", "dd.MM.yyyy", "d-M-yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    // The last attempt follows the user's locale. A text that cannot be read gives an invalid
    // date, which SetStartDato reports to the user.
    return QLocale().toDate(t, QLocale::ShortFormat);
}

QPushButton *opsaetningKnap(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// --- Terms

TfrmIndskrivningTerminer::TfrmIndskrivningTerminer(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmIndskrivningTerminer"));
    setWindowTitle(QStringLiteral("Terminer"));
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    grdSkoler = new grid::GridView(this);
    grdSkoler->setObjectName(QStringLiteral("grdSkoler"));
    // No handler is given, so names and codes of schools cannot be edited here.
    skoleSource = new OpsaetningSource(grdSkoler);
    skoleSource->SetColumns({QStringLiteral("Navn"), QStringLiteral("Skolekode")});
    grdSkoler->setSourceModel(skoleSource);
    {
        grid::Column navn(QStringLiteral("Navn"), QStringLiteral("Skolenavn"));
        grid::Column kode(QStringLiteral("Skolekode"), QStringLiteral("Skolekode"));
        navn.filterable = kode.filterable = false;
        grdSkoler->setColumns({navn, kode});
    }
    grdSkoler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    h->addWidget(grdSkoler, 2);

    grdTerminer = new grid::GridView(this);
    grdTerminer->setObjectName(QStringLiteral("grdTerminer"));
    // The cast holds because visTerminer puts nothing but TSkoleTermin objects in the list of this
    // source. An edit that SetStartDato refuses makes setData return false.
    terminSource = new OpsaetningSource(grdTerminer, [this](TDataObject &o, const QVariant &v) {
        return SetStartDato(static_cast<TSkoleTermin &>(o), DatoAfTekst(v));
    });
    terminSource->SetColumns({QStringLiteral("StartDato")});
    grdTerminer->setSourceModel(terminSource);
    {
        grid::Column start(QStringLiteral("StartDato"), QStringLiteral("Startdato"));
        // The column must be editable as well as the source, otherwise the handler is never
        // reached.
        start.editable = true;
        grdTerminer->setColumns({start});
    }
    h->addWidget(grdTerminer, 1);
    v->addLayout(h, 1);

    auto *buttons = new QHBoxLayout;
    btnTilfoejTermin =
        opsaetningKnap(this, "btnTilfoejTermin", QString::fromUtf8("Tilføj termin..."));
    btnFjernTermin = opsaetningKnap(this, "btnFjernTermin", QStringLiteral("Fjern termin..."));
    btnLuk = opsaetningKnap(this, "btnLuk", QStringLiteral("Luk"));
    connect(btnTilfoejTermin, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { TilfoejTermin(); }); });
    connect(btnFjernTermin, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { FjernTermin(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btnTilfoejTermin);
    buttons->addWidget(btnFjernTermin);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    v->addLayout(buttons);

    // Focusing a school refills the list of terms, and focusing a term decides whether it can be
    // removed.
    connect(grdSkoler, &grid::GridView::currentSourceRowChanged, this,
            [this] { dialogs::showErrorsOf([this] { skoleFokuseret(); }); });
    connect(grdTerminer, &grid::GridView::currentSourceRowChanged, this,
            [this] { dialogs::showErrorsOf([this] { terminFokuseret(); }); });
    resize(600, 400);
    // There are no schools yet, so this call empties the list of terms and disables the buttons
    // for adding and removing.
    skoleFokuseret();
}

TfrmIndskrivningTerminer::~TfrmIndskrivningTerminer() = default;

int TfrmIndskrivningTerminer::kommendeSkoleaar()
{
    // Terms are always added for the year after the user's current school year: with 2024 as the
    // current one, the new term belongs to 2025.
    return Bruger().Skoleaar + 1;
}

void TfrmIndskrivningTerminer::SetSkoler(const QList<Skole::TSkole *> &Skoler, Skole::TSkole *Skole)
{
    // skoler and skoleObjekter hold the same schools in the same order, so a source row of the
    // grid is also an index into skoler. Sorting the grid does not disturb this, as only the view
    // is reordered.
    skoler = Skoler;
    skoleObjekter.clear();
    for (Skole::TSkole *s : skoler)
        skoleObjekter << s;
    skoleSource->SetList(&skoleObjekter);
    grdSkoler->sortByField(QStringLiteral("Navn"));
    // A null school, or one that is not in the list, gives -1 and leaves the focus where it is.
    const int row = Skole ? int(skoler.indexOf(Skole)) : -1;
    if (row >= 0) {
        grdSkoler->setCurrentSourceRow(row);
        grdSkoler->setFocus();
    }
    // Called directly as well, so that the terms match the new list even when the focused row
    // number did not change and no signal came.
    skoleFokuseret();
}

void TfrmIndskrivningTerminer::VisTerminer(const QList<Skole::TSkole *> &Skoler,
                                           Skole::TSkole *Skole)
{
    SetSkoler(Skoler, Skole);
    shell::runModal(*this);
}

Skole::TSkole *TfrmIndskrivningTerminer::FokuseretSkole() const
{
    // Uses the source row, since the grid is sorted by name and its visible row would point at
    // another school.
    const int row = grdSkoler->currentSourceRow();
    return row >= 0 ? skoler.value(row) : nullptr;
}

TSkoleTermin *TfrmIndskrivningTerminer::FokuseretTermin() const
{
    // Counts in terminObjekter, which must therefore match what the grid shows; visTerminer keeps
    // the two together.
    const int row = grdTerminer->currentSourceRow();
    return row >= 0 ? static_cast<TSkoleTermin *>(terminObjekter.value(row)) : nullptr;
}

// Shows the terms of the school, or none for a null pointer. It has to be called after each change
// to the school's own list, because terminObjekter is a copy of the pointers in it.
void TfrmIndskrivningTerminer::visTerminer(Skole::TSkole *Skole)
{
    terminObjekter.clear();
    if (Skole)
        for (TSkoleTermin *t : Skole->GetSkoleTerminer()->GetList())
            terminObjekter << t;
    terminSource->SetList(&terminObjekter);
    // The focused term may have changed with the list, so the remove button is set again.
    terminFokuseret();
}

void TfrmIndskrivningTerminer::skoleFokuseret()
{
    Skole::TSkole *skole = FokuseretSkole();
    visTerminer(skole);
    btnTilfoejTermin->setEnabled(skole != nullptr);
}

void TfrmIndskrivningTerminer::terminFokuseret()
{
    TSkoleTermin *termin = FokuseretTermin();
    // Only a term that is not in use can be removed; FjernTermin tests the same condition again.
    btnFjernTermin->setEnabled(termin && termin->IsUnused());
}

void TfrmIndskrivningTerminer::TilfoejTermin()
{
    Skole::TSkole *skole = FokuseretSkole();
    if (!skole)
        return;
    // No date is suggested. An invalid result, or a date up to and including 31 December 1899,
    // counts as no choice and ends the method without a message.
    const QDate dato = TfrmVaelgDato::ExecuteWithCaption(QStringLiteral("Start dato:"), this, {});
    if (!dato.isValid() || dato <= QDate(1899, 12, 31))
        return;
    TSkoleTerminListe *liste = skole->GetSkoleTerminer();
    // The dates already present go into the check together with the coming school year; an empty
    // answer from TerminFejl means that the date can be used.
    QList<QDate> datoer;
    for (TSkoleTermin *t : liste->GetList())
        datoer << t->StartDato();
    const QString fejl = TerminFejl(dato, kommendeSkoleaar(), datoer);
    if (!fejl.isEmpty()) {
        Dialogs().showMessage(fejl, QStringLiteral("Startdato"), dialogs::MessageKind::Error);
        return;
    }
    auto *termin = TDataObject::CreateNew<TSkoleTermin>(*skole->Database, *skole->UnitOfWork);
    termin->SetSkole_Id(skole->GetId().toInt());
    // The year is set before the date, because SetStartDato refuses a date that lies outside the
    // term's school year.
    termin->SetSkoleaar(kommendeSkoleaar());
    termin->SetStartDato(dato);
    try {
        // Commits the whole unit of work of the school, so other changes waiting in it are written
        // too.
        skole->UnitOfWork->Commit();
    } catch (...) {
        termin->MarkBlank(); // a refused term is not written by a later commit
        throw;
    }
    // The term joins the school's list only after the commit has succeeded, so a refused one is
    // never shown.
    liste->Add(termin);
    visTerminer(skole);
}

void TfrmIndskrivningTerminer::FjernTermin()
{
    Skole::TSkole *skole = FokuseretSkole();
    TSkoleTermin *termin = FokuseretTermin();
    // Tested here too and not only through the button, so that the method can be called without
    // regard to the button's state.
    if (!skole || !termin || !termin->IsUnused())
        return;
    if (Dialogs().ask(QStringLiteral("Vil du slette terminen \"") +
                          ShortDateText(termin->StartDato()) + QStringLiteral("\" for skolen \"") +
                          skole->GetNavn() + QStringLiteral("\"?"),
                      QStringLiteral("Slet termin"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Question) != dialogs::Answer::Yes)
        return;
    TSkoleTerminListe *liste = skole->GetSkoleTerminer();
    // Taken out of the list before the commit, since the commit frees the object and the list
    // would otherwise be left with a dangling pointer.
    liste->Remove(termin);
    termin->MarkDeleted();
    try {
        skole->UnitOfWork->Commit(); // frees the term
    } catch (...) {
        // After a failed commit the object still exists: the deletion mark is removed, so that a
        // later commit does not delete it, and the term goes back into the list.
        termin->MarkClean();
        liste->Add(termin);
        throw;
    }
    // Until this call terminObjekter still holds the pointer of the freed term, so nothing may use
    // the grid's list between the commit and here.
    visTerminer(skole);
}

// Handles an edit in the term grid and returns true only when the new date has been committed. An
// unchanged date returns false without a message, so leaving a cell as it was writes nothing.
bool TfrmIndskrivningTerminer::SetStartDato(TSkoleTermin &Termin, const QDate &Dato)
{
    Skole::TSkole *skole = FokuseretSkole();
    if (!skole || Dato == Termin.StartDato())
        return false;
    if (!Dato.isValid()) {
        Dialogs().showMessage(QStringLiteral("Datoen er ikke gyldig."), QStringLiteral("Startdato"),
                              dialogs::MessageKind::Error);
        return false;
    }
    // The term itself is skipped by address; another term of the same school with this date stops
    // the change.
    for (TSkoleTermin *t : skole->GetSkoleTerminer()->GetList())
        if (t != &Termin && t->StartDato() == Dato) {
            Dialogs().showMessage(QStringLiteral("Termin med startdato \"") + ShortDateText(Dato) +
                                      QStringLiteral("\" findes allerede"),
                                  QStringLiteral("Startdato"), dialogs::MessageKind::Error);
            return false;
        }
    // Kept so that the object can be put back to what the database holds if the commit fails. A
    // date that SetStartDato itself refuses raises before the try block, where nothing has to be
    // restored.
    const QDate foer = Termin.StartDato();
    Termin.SetStartDato(Dato); // refuses a date of another school year
    try {
        skole->UnitOfWork->Commit();
    } catch (...) {
        Termin.SetStartDato(foer);
        throw;
    }
    return true;
}

// --- Texts

const QList<std::pair<QString, QString>> &TfrmSkoleIndskrivningTekster::Tekster()
{
    // The first text is the caption in the list, the second the property name in
    // TIndskrivningIndstillinger. The order here is the order of lbTekster and of vaerdier, so one
    // row number serves all three.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("Tekst: Distriktsskole"), QStringLiteral("TekstFolkeskole")},
        {QStringLiteral("Tekst: Anden skole"), QStringLiteral("TekstAndenskole")},
        {QStringLiteral("Tekst: Privatskole"), QStringLiteral("TekstPrivatskole")},
        {QStringLiteral("Tekst: Udsat skolestart"), QStringLiteral("TekstUdsatSkolestart")},
        {QStringLiteral("Tekst: DataLovgivning"), QStringLiteral("TekstDataLovgivning")},
        {QStringLiteral("Kvitteringstekst: Distriktsskole"),
         QStringLiteral("TekstKvitteringDistriktsskole")},
        {QStringLiteral("Kvitteringstekst: Anden skole"),
         QStringLiteral("TekstKvitteringAndenSkole")},
        {QStringLiteral("Kvitteringstekst: Privatskole"),
         QStringLiteral("TekstKvitteringPrivatskole")},
        {QStringLiteral("Kvitteringstekst: Udsat skolestart"),
         QStringLiteral("TekstKvitteringUdsatSkolestart")},
    };
    return list;
}

// Keeps a pointer to the settings, which must outlive the dialog. The texts are copied into
// vaerdier, so "Annuller" can drop the edits without touching the settings object.
TfrmSkoleIndskrivningTekster::TfrmSkoleIndskrivningTekster(
    QWidget *Owner, TIndskrivningIndstillinger &Indstillinger)
    : TBaseForm(Owner)
    , indstillinger(&Indstillinger)
{
    setObjectName(QStringLiteral("frmSkoleIndskrivningTekster"));
    setWindowTitle(QStringLiteral("Tekster"));
    auto *v = new QVBoxLayout(this);
    auto *hint = new QLabel(QString::fromUtf8("Vis forældre alternativ tekst for url. Eksempel: "
                                              "https://www.kommune.dk/skole <Læs om skolerne>\n"
                                              "Husk mellemrum mellem url og alternativ tekst."),
                            this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setTextFormat(Qt::PlainText); // the angle brackets are part of the example
    v->addWidget(hint);
    auto *h = new QHBoxLayout;
    lbTekster = new QListWidget(this);
    lbTekster->setObjectName(QStringLiteral("lbTekster"));
    mmTekst = new QPlainTextEdit(this);
    mmTekst->setObjectName(QStringLiteral("mmTekst"));
    // Nothing can be typed until a text is chosen; VaelgTekst enables the editor.
    mmTekst->setEnabled(false);
    // Sends the editor's events through eventFilter, which copies the typed text into vaerdier.
    mmTekst->installEventFilter(this);
    h->addWidget(lbTekster, 1);
    h->addWidget(mmTekst, 3);
    v->addLayout(h, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = opsaetningKnap(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnAnnuller = opsaetningKnap(this, "btnAnnuller", QStringLiteral("Annuller"));
    connect(btnOK, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    v->addLayout(buttons);

    // One entry and one list row are added in each round, which keeps their indexes equal.
    for (const auto &[caption, attribut] : Tekster()) {
        QVariant tekst;
        indstillinger->GetAttribute(attribut, tekst);
        vaerdier.append({attribut, tekst.toString()});
        lbTekster->addItem(caption);
    }
    // Connected after the list has been filled, so that filling it cannot call VaelgTekst.
    connect(lbTekster, &QListWidget::currentRowChanged, this,
            &TfrmSkoleIndskrivningTekster::VaelgTekst);
    resize(700, 450);
}

TfrmSkoleIndskrivningTekster::~TfrmSkoleIndskrivningTekster() = default;

void TfrmSkoleIndskrivningTekster::VaelgTekst(int Index)
{
    // Lets the method be called directly as well as by the signal. Changing the row sends the
    // signal, which calls this method again with the row now current; the test then fails and the
    // recursion ends.
    if (lbTekster->currentRow() != Index)
        lbTekster->setCurrentRow(Index);
    // An index outside the list, such as -1 for no selection, clears and disables the editor.
    const bool valgt = Index >= 0 && Index < vaerdier.size();
    mmTekst->setEnabled(valgt);
    mmTekst->setPlainText(valgt ? vaerdier[Index].Tekst : QString());
}

bool TfrmSkoleIndskrivningTekster::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only the entry changes here; the settings object waits for "OK".
    if (Watched == mmTekst && Event->type() == QEvent::KeyRelease) {
        // The current row tells which entry the editor shows. Storing the text at each key release
        // means that it is already saved when another row is chosen and the editor is refilled.
        const int i = lbTekster->currentRow();
        if (i >= 0 && i < vaerdier.size())
            vaerdier[i].Tekst = mmTekst->toPlainText();
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfrmSkoleIndskrivningTekster::btnOKClick()
{
    // Takes over what the editor holds now, including a change to the current text that came
    // without a key release.
    const int i = lbTekster->currentRow();
    if (i >= 0 && i < vaerdier.size())
        vaerdier[i].Tekst = mmTekst->toPlainText();
    // Writes all nine texts; those that are unchanged do not mark the settings. A text over 4000
    // characters raises here, before the commit, and the dialog stays open.
    for (const TTekstValue &t : vaerdier)
        indstillinger->SetAttribute(t.Attribut, t.Tekst);
    indstillinger->UnitOfWork->Commit();
    // Reached only when the commit succeeded, so a failure leaves the dialog open with the texts
    // still in it.
    accept();
}

// --- Kindergartens

TfrmIndskrivningBornehaver::TfrmIndskrivningBornehaver(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmIndskrivningBornehaver"));
    setWindowTitle(QString::fromUtf8("Børnehaver"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QString::fromUtf8("Børnehaver i kommunen:"), this));
    grdBornehaver = new grid::GridView(this);
    grdBornehaver->setObjectName(QStringLiteral("grdBornehaver"));
    // The source lists only TBornehave objects, filled in by visListe, which is what makes the
    // cast valid.
    source = new OpsaetningSource(grdBornehaver, [this](TDataObject &o, const QVariant &value) {
        return Omdoeb(static_cast<TBornehave &>(o), value.toString());
    });
    source->SetColumns({QStringLiteral("Navn")});
    grdBornehaver->setSourceModel(source);
    {
        grid::Column navn(QStringLiteral("Navn"), QStringLiteral("Navn"));
        navn.editable = true;
        // Limits typing in the cell; a name typed in the dialog of Tilfoej does not pass through
        // this column.
        navn.maxLength = 100;
        grdBornehaver->setColumns({navn});
    }
    v->addWidget(grdBornehaver, 1);
    auto *buttons = new QHBoxLayout;
    btnTilfoej = opsaetningKnap(this, "btnTilfoej", QString::fromUtf8("&Tilføj"));
    btnFjern = opsaetningKnap(this, "btnFjern", QStringLiteral("&Fjern"));
    btnOK = opsaetningKnap(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    connect(btnTilfoej, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Tilfoej(); }); });
    connect(btnFjern, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Fjern(); }); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnOKClick(); }); });
    buttons->addWidget(btnTilfoej);
    buttons->addWidget(btnFjern);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    v->addLayout(buttons);
    resize(400, 450);
}

TfrmIndskrivningBornehaver::~TfrmIndskrivningBornehaver() = default;

// Must run before the buttons are of use: Tilfoej and btnOKClick return at once while there is no
// unit of work. Database and unit of work are kept as pointers and must outlive the dialog.
void TfrmIndskrivningBornehaver::Indlaes(db::Database &Database, AUnitOfWork &UnitOfWork,
                                         int KommuneId)
{
    database = &Database;
    unitOfWork = &UnitOfWork;
    kommuneId = KommuneId;
    bornehaver = TBornehavePopulator(Database, UnitOfWork).LoadForKommune(KommuneId);
    visListe();
    grdBornehaver->sortByField(QStringLiteral("Navn"));
}

int TfrmIndskrivningBornehaver::VisBornehaver(db::Database &Database, AUnitOfWork &UnitOfWork,
                                              int KommuneId)
{
    Indlaes(Database, UnitOfWork, KommuneId);
    // The caller gets the result of the dialog, which is accepted only after a successful commit.
    return shell::runModal(*this);
}

void TfrmIndskrivningBornehaver::visListe()
{
    // objekter repeats bornehaver in the same order, so a source row of the grid can be used as an
    // index into bornehaver.
    objekter.clear();
    for (TBornehave *b : bornehaver)
        objekter << b;
    source->SetList(&objekter);
}

// Collects the names that a new or changed name is checked against. A null pointer leaves nobody
// out, as for a new kindergarten; on renaming, the kindergarten itself is left out, so that its
// present name does not count as a duplicate.
QStringList TfrmIndskrivningBornehaver::andreNavne(const TBornehave *Undtagen) const
{
    QStringList navne;
    for (const TBornehave *b : bornehaver)
        if (b != Undtagen)
            navne << b->Navn();
    return navne;
}

void TfrmIndskrivningBornehaver::Tilfoej()
{
    if (!unitOfWork)
        return;
    const std::optional<QString> svar = Dialogs().askText(
        QString::fromUtf8("Ny børnehave"), QString::fromUtf8("Børnehavens navn"), QString());
    // No value means that the question was cancelled, which is different from an empty answer; the
    // latter goes on to the name check.
    if (!svar)
        return;
    // The check returns both an error text and the name to use. What is stored is the returned
    // name, not the answer as it was typed.
    const TBornehaveNavn navn = BornehaveNavn(*svar, andreNavne(nullptr));
    if (!navn.Fejl.isEmpty()) {
        Dialogs().showMessage(navn.Fejl, QString::fromUtf8("Ny børnehave"),
                              dialogs::MessageKind::Error);
        return;
    }
    // The object is created and shown but not committed here; it is written by the commit in
    // btnOKClick.
    auto *b = TDataObject::CreateNew<TBornehave>(*database, *unitOfWork);
    b->SetKommune_Id(kommuneId);
    b->SetNavn(navn.Navn);
    bornehaver << b;
    visListe();
}

// Takes a name edited in the grid and returns false when it is refused, which makes setData report
// no change. Nothing is committed here.
bool TfrmIndskrivningBornehaver::Omdoeb(TBornehave &Bornehave, const QString &Navn)
{
    // A cleared name is taken: the kindergarten goes when "OK" is pressed.
    if (!Navn.trimmed().isEmpty()) {
        const TBornehaveNavn navn = BornehaveNavn(Navn, andreNavne(&Bornehave));
        if (!navn.Fejl.isEmpty()) {
            Dialogs().showMessage(navn.Fejl, QString::fromUtf8("Børnehaver"),
                                  dialogs::MessageKind::Error);
            return false;
        }
        Bornehave.SetNavn(navn.Navn);
    } else {
        // A name of spaces only is stored as empty, just like a cleared one, and skips the check
        // against the other names.
        Bornehave.SetNavn(QString());
    }
    return true;
}

void TfrmIndskrivningBornehaver::Fjern()
{
    const int row = grdBornehaver->currentSourceRow();
    // Uses the source row, as the grid is sorted by name while bornehaver keeps its loading order.
    TBornehave *b = row >= 0 ? bornehaver.value(row) : nullptr;
    if (!b)
        return;
    if (Dialogs().ask(QString::fromUtf8("Vil du slette børnehaven \"") + b->Navn() +
                          QStringLiteral("\"?"),
                      QString::fromUtf8("Slet børnehave"), dialogs::Buttons::YesNo,
                      dialogs::MessageKind::Question) != dialogs::Answer::Yes)
        return;
    // Only marks the kindergarten; the row is deleted by the commit on "OK".
    b->MarkDeleted();
    // Removing it from the list also takes its name out of andreNavne, so the name can be used
    // again before the commit.
    bornehaver.removeAll(b);
    visListe();
}

void TfrmIndskrivningBornehaver::btnOKClick()
{
    if (!unitOfWork)
        return;
    // Kindergartens whose names were cleared in the grid are marked now, so they are deleted by
    // the same commit that writes the other changes.
    for (TBornehave *b : bornehaver)
        if (b->Navn().trimmed().isEmpty())
            b->MarkDeleted();
    unitOfWork->Commit();
    // Skipped when the commit raises, which keeps the dialog open.
    accept();
}

// --- School chooser

TSkoleIndskrivningMasseaendringForm::TSkoleIndskrivningMasseaendringForm(QWidget *Owner,
                                                                         int KommuneId,
                                                                         bool MedHovedskoler,
                                                                         db::Database &Database)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("SkoleIndskrivningMasseaendringForm"));
    setWindowTitle(QString::fromUtf8("Accepter på andenskole"));
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Skole"), this));
    cbSkole = new QComboBox(this);
    cbSkole->setObjectName(QStringLiteral("cbSkole"));
    model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Skolenavn"), QStringLiteral("Skolekode"), QStringLiteral("ID")});
    // The schools come from a selectable stored procedure that takes the municipality as its
    // argument, not from a table.
    QString sql = QStringLiteral(
        "SELECT ID, SKOLEKODE, SKOLENAVN FROM INDSKRIVNING_HENT_EGNE_SKOLER(:AKOMMUNEID)");
    // In SQL a comparison with NULL is not true, so this condition drops rows where ER_HOVEDSKOLE
    // is NULL along with the main schools.
    if (!MedHovedskoler)
        sql += QStringLiteral("\nWHERE ER_HOVEDSKOLE <> 1");
    db::Query q(&Database, Database.defaultTransaction(), sql);
    q.setParam(QStringLiteral("AKOMMUNEID"), KommuneId);
    // Executing the query places it on the first row, so an empty result ends the loop at once and
    // leaves the box empty.
    for (q.execQuery(); !q.eof(); q.next())
        model->appendRow({new QStandardItem(q.fieldByName(QStringLiteral("SKOLENAVN")).asString()),
                          new QStandardItem(q.fieldByName(QStringLiteral("SKOLEKODE")).asString()),
                          new QStandardItem(q.fieldByName(QStringLiteral("ID")).asString())});
    // A table as the drop-down lets the user see name and code side by side; whole rows are
    // selected, so either cell picks the school.
    auto *view = new QTableView(cbSkole);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    cbSkole->setModel(model);
    cbSkole->setView(view);
    // Done after setView, which gives the table its model; before that it has no columns to hide.
    // The ID is hidden from the user but stays in the model for ValgtSkoleId.
    view->hideColumn(2);
    // The closed box shows the school name.
    cbSkole->setModelColumn(0);
    cbSkole->setMinimumWidth(300);
    h->addWidget(cbSkole, 1);
    v->addLayout(h);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = opsaetningKnap(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnAnnuller = opsaetningKnap(this, "btnAnnuller", QStringLiteral("Annuller"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    v->addLayout(buttons);
}

TSkoleIndskrivningMasseaendringForm::~TSkoleIndskrivningMasseaendringForm() = default;

int TSkoleIndskrivningMasseaendringForm::ValgtSkoleId() const
{
    const int row = cbSkole->currentIndex();
    // Gives 0 when no school is chosen, as with an empty list. Otherwise the ID text in column 2
    // of the chosen row is converted, "42" to 42. The rows are not sorted, so the index of the box
    // is also the row of the model.
    return row < 0 ? 0 : model->item(row, 2)->text().toInt();
}
