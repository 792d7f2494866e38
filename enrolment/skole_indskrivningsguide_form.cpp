/*
 * Lets a user record a child's school wishes, further details, parents' contact data and answers
 * to extra questions for one school year. A change of the CPR text empties the dialog, looks the
 * child up, finds or creates the enrolment and fills the widgets from these objects. Choosing a
 * school refills the boxes of its row, and what may be edited is then worked out again from the
 * child, the chosen schools and the class history. OK checks the contact data, copies the widgets
 * back into the objects and commits the unit of work shared with the caller. The child and
 * enrolment pointers are null while no child is shown, so the lookup has to succeed before
 * anything can be saved.
 */
#include "enrolment/skole_indskrivningsguide_form.h"

#include "core/dataobjects/unit_of_work.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/dialogs/dialog_service.h"
#include "core/log/log_format.h"
#include "enrolment/indskrivning.h"
#include "enrolment/indskrivning_populator.h"
#include "enrolment/indskrivning_svar.h"
#include "enrolment/indskrivningsonske.h"
#include "enrolment/person.h"
#include "enrolment/sprog.h"
#include "shell/grid/data_object_source.h"
#include "shell/grid/grid_view.h"
#include "shell/school_picker.h"
#include "shell/validator.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Title of the window and also of the message boxes the dialog opens itself.
const QString guideCaption = QStringLiteral("Indskrivningsguide");

// Only the answer is edited; a refused answer is shown, not thrown into the event loop.
class GuideSvarSource : public TDataObjectDataSource
{
public:
    using TDataObjectDataSource::TDataObjectDataSource;
    // Strips the edit flag the base class may give, then puts it back for the answer column alone.
    // The column is found by its name in Columns(), so a changed column order does not open
    // another field for editing.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TDataObjectDataSource::flags(index) & ~Qt::ItemIsEditable;
        if (index.isValid() && Columns().value(index.column()) == QLatin1String("Svar"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Returns false both for a cell that may not be edited and for a value the base class refuses
    // by throwing: ok is still false when showErrorsOf has shown the error. The value is passed on
    // as text whatever type the caller sent.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!(flags(index) & Qt::ItemIsEditable))
            return false;
        bool ok = false;
        dialogs::showErrorsOf(
            [&] { ok = TDataObjectDataSource::setData(index, value.toString(), role); });
        return ok;
    }
};

// Gives null both for no current entry (index -1) and for the blank entry at the top, so callers
// need not tell them apart. T must be the type the box was filled with, because the stored void
// pointer carries no type to check the cast against.
template <class T> T *valgtObjekt(const QComboBox *box)
{
    return box->currentIndex() < 0 ? nullptr : static_cast<T *>(box->currentData().value<void *>());
}

// Empty first, so a choice can be taken back.
template <class T>
void fyldBoks(QComboBox *box, const QList<T *> &objekter, const std::function<QString(T *)> &tekst)
{
    // With no objects the box stays without entries, not even the blank one.
    box->clear();
    if (objekter.isEmpty())
        return;
    box->addItem(QString(), QVariant::fromValue<void *>(nullptr));
    for (T *o : objekter)
        box->addItem(tekst(o), QVariant::fromValue<void *>(o));
    // Qt makes the first entry current when it is added to an empty box, so the choice is taken
    // away again here.
    box->setCurrentIndex(-1);
}

// Looks the object up by its address, not by an id or text. An object that is not in the box gives
// -1 from findData and so shows as no choice; the box must therefore be filled before this is
// called.
void vaelgObjekt(QComboBox *box, const void *objekt)
{
    box->setCurrentIndex(objekt ? box->findData(QVariant::fromValue(const_cast<void *>(objekt)))
                                : -1);
}

} // namespace

// Both tabs must be built before the languages are filled in and nulstil runs, since those touch
// widgets of either tab. The school year is worked out once from WorkDate and then used for each
// child looked up in this dialog.
TSkoleIndskrivningsguide::TSkoleIndskrivningsguide(
    QWidget *Owner, const QList<Skole::TSkole *> &DistriktSkoleSource, AUnitOfWork &UnitOfWork,
    const QDate &WorkDate, int KommuneId, db::Database &Database)
    : TBaseForm(Owner)
    , database(&Database)
    , unitOfWork(&UnitOfWork)
    , distriktSkoleSource(DistriktSkoleSource)
    , workDate(WorkDate)
    , kommuneId(KommuneId)
    , skoleAar(SchoolYearOf(WorkDate))
{
    setObjectName(QStringLiteral("SkoleIndskrivningsguide"));
    setWindowTitle(guideCaption);
    resize(897, 669);
    auto *v = new QVBoxLayout(this);
    pcGuide = new QTabWidget(this);
    pcGuide->setObjectName(QStringLiteral("pcGuide"));
    auto *tsSkoleoenske = new QWidget(pcGuide);
    tsSkoleoenske->setObjectName(QStringLiteral("tsSkoleoenske"));
    buildSkoleoenskeTab(tsSkoleoenske);
    pcGuide->addTab(tsSkoleoenske, QString::fromUtf8("Skoleønske"));
    auto *tsForaeldre = new QWidget(pcGuide);
    tsForaeldre->setObjectName(QStringLiteral("tsForaeldre"));
    buildForaeldreTab(tsForaeldre);
    pcGuide->addTab(tsForaeldre, QString::fromUtf8("Forældre"));
    v->addWidget(pcGuide, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // The contact check in btnAfslutClick runs outside that method's own try block, so an
    // exception from it is caught and shown here.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnAfslutClick(); }); });
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    // Measured while the button reads "Annuller", so it does not shrink when opdaterKnapper
    // changes the text to the shorter "Luk".
    btnAnnuller->setMinimumWidth(btnAnnuller->sizeHint().width());
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    v->addLayout(buttons);

    // The languages do not depend on the child, so they are loaded once and stay in the box;
    // nulstil only takes the choice away. Sorting by locale puts the Danish letters where the
    // user's language setting wants them.
    TSprogPopulator sprogPopulator(Database, UnitOfWork);
    sprog = sprogPopulator.LoadAll();
    std::sort(sprog.begin(), sprog.end(),
              [](TSprog *a, TSprog *b) { return a->Navn().localeAwareCompare(b->Navn()) < 0; });
    fyldBoks<TSprog>(cbModersmal, sprog, [](TSprog *s) { return s->Navn(); });
    nulstil();
}

TSkoleIndskrivningsguide::~TSkoleIndskrivningsguide() = default;

// The returned pointer owns the dialog. The unit of work and the database are kept by address and
// must outlive it.
std::unique_ptr<TSkoleIndskrivningsguide> TSkoleIndskrivningsguide::CreateGuide(
    QWidget *Owner, const QList<Skole::TSkole *> &DistriktSkoleSource, AUnitOfWork &UnitOfWork,
    const QDate &WorkDate, int KommuneId, db::Database &Database)
{
    return std::make_unique<TSkoleIndskrivningsguide>(Owner, DistriktSkoleSource, UnitOfWork,
                                                      WorkDate, KommuneId, Database);
}

// Builds the widgets and connects their signals but loads no child. The grid and the pickers
// created here are what nulstil and findBarn later empty and fill.
void TSkoleIndskrivningsguide::buildSkoleoenskeTab(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto line = [tab](const char *name, int maxLength) {
        auto *e = new QLineEdit(tab);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    auto label = [tab](const char *name) {
        auto *l = new QLabel(tab);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    auto *gbBarn = new QGroupBox(QStringLiteral("Barn"), tab);
    gbBarn->setObjectName(QStringLiteral("gbBarn"));
    auto *bg = new QGridLayout(gbBarn);
    edCprnr = line("edCprnr", 10);
    // Lets the user type digits only, and fewer than ten, so an unfinished number is accepted in
    // the field; CprTilOpslag judges the text on each change.
    edCprnr->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), edCprnr));
    connect(edCprnr, &QLineEdit::textChanged, this,
            [this] { dialogs::showErrorsOf([this] { CprChanged(); }); });
    lblFornavn = label("lblFornavn");
    lblEfternavn = label("lblEfternavn");
    lblAdresse = label("lblAdresse");
    lblPostnrBy = label("lblPostnrBy");
    edTelefon = line("edTelefon", 20);
    edMobil = line("edMobil", 20);
    edEmail = line("edEmail", 100);
    const std::pair<const char *, QWidget *> barnFelter[] = {
        {"CPRNR:", edCprnr},       {"Fornavn:", lblFornavn},     {"Efternavn:", lblEfternavn},
        {"Adresse:", lblAdresse},  {"Postnr/By:", lblPostnrBy},  {"Telefonnummer:", edTelefon},
        {"Mobilnummer:", edMobil}, {"E-mail-adresse:", edEmail},
    };
    int r = 0;
    for (const auto &[caption, w] : barnFelter) {
        bg->addWidget(new QLabel(QString::fromUtf8(caption), gbBarn), r / 2, (r % 2) * 2);
        bg->addWidget(w, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    v->addWidget(gbBarn);

    auto *gbSkole = new QGroupBox(QStringLiteral("Skole"), tab);
    gbSkole->setObjectName(QStringLiteral("gbSkole"));
    auto *sg = new QGridLayout(gbSkole);
    sg->addWidget(new QLabel(QStringLiteral("Distriktsskole:"), gbSkole), 0, 0);
    lblDistriktsskole = label("lblDistriktsskole");
    sg->addWidget(lblDistriktsskole, 0, 1, 1, 3);
    // Column 0 is left for the priority labels. The headings must stand in the same order as the
    // columns given to the picker (1) and the boxes (2 to 5) below.
    int c = 1;
    for (const char *h : {"Skoleønske", "Afdeling", "Alternativ afdeling", "SFO", "Termin"})
        sg->addWidget(new QLabel(QString::fromUtf8(h), gbSkole), 1, c++);
    for (int n = 0; n < 3; ++n) {
        lblPrioritet[n] = new QLabel(QStringLiteral("Prioritet %1:").arg(n + 1), gbSkole);
        sg->addWidget(lblPrioritet[n], n + 2, 0);
        Vaelgere[n] = new TRvSkoleVaelger(gbSkole, true);
        Vaelgere[n]->setObjectName(QStringLiteral("svSkoleoenske%1").arg(n + 1));
        Vaelgere[n]->SetVisForvaltninger(true);
        Vaelgere[n]->SetDatabase(database);
        Vaelgere[n]->SetTransaction(database->defaultTransaction());
        Vaelgere[n]->SetActive(true);
        // The row number is captured by value, because the loop variable is gone by the time the
        // signal comes.
        connect(Vaelgere[n], &TRvSkoleVaelger::OnSkoleChange, this,
                [this, n] { dialogs::showErrorsOf([this, n] { skoleValgt(n); }); });
        sg->addWidget(Vaelgere[n], n + 2, 1);
        auto combo = [&](const QString &name, int column) {
            auto *b = new QComboBox(gbSkole);
            b->setObjectName(name);
            b->setMinimumWidth(120);
            sg->addWidget(b, n + 2, column);
            return b;
        };
        cbAfdeling[n] = combo(QStringLiteral("cbAfdeling%1").arg(n + 1), 2);
        // Just the first priority has an alternative department, which is why the other methods
        // treat row 0 separately.
        if (n == 0)
            cbAlternativAfdeling = combo(QStringLiteral("cbAlternativAfdeling"), 3);
        cbSFO[n] = combo(QStringLiteral("cbSFO%1").arg(n + 1), 4);
        cbTermin[n] = combo(QStringLiteral("cbTermin%1").arg(n + 1), 5);
    }
    sg->setColumnStretch(1, 1);
    v->addWidget(gbSkole);

    auto *gbYderligere = new QGroupBox(QStringLiteral("Yderligere oplysninger"), tab);
    gbYderligere->setObjectName(QStringLiteral("gbYderligereOplysninger"));
    auto *yg = new QGridLayout(gbYderligere);
    edBornehave = line("edBornehave", 100);
    cbModersmal = new QComboBox(gbYderligere);
    cbModersmal->setObjectName(QStringLiteral("cbModersmal"));
    edSprogscreening = line("edSprogscreening", 50);
    mmKommentar = new QPlainTextEdit(gbYderligere);
    mmKommentar->setObjectName(QStringLiteral("mmKommentar"));
    mmPladsfordelersNotat = new QPlainTextEdit(gbYderligere);
    mmPladsfordelersNotat->setObjectName(QStringLiteral("mmPladsfordelersNotat"));
    // The memos stop at the 255 characters of their columns.
    for (QPlainTextEdit *m : {mmKommentar, mmPladsfordelersNotat}) {
        m->setMaximumHeight(48);
        // Setting the text inside its own change signal sends the signal once more, but the text
        // is then 255 long and the second call does nothing. A pasted text of 300 characters keeps
        // its first 255. The cursor is moved because setPlainText puts it at the start.
        connect(m, &QPlainTextEdit::textChanged, m, [m] {
            const QString t = m->toPlainText();
            if (t.size() > 255) {
                m->setPlainText(t.left(255));
                m->moveCursor(QTextCursor::End);
            }
        });
    }
    auto check = [gbYderligere](const char *name, const char *caption) {
        auto *b = new QCheckBox(QString::fromUtf8(caption), gbYderligere);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    chkMaUdveksleBornehave = check("chkMaUdveksleBornehave", "Må udveksle data med børnehave");
    chkFototilladelse = check("chkFototilladelse", "Fototilladelse");
    chkTransporttilladelse = check("chkTransporttilladelse", "Transporttilladelse");
    chkSpecialTilbud = check("chkSpecialTilbud", "Special Tilbud");
    yg->addWidget(new QLabel(QString::fromUtf8("Nuværende børnehave:")), 0, 0);
    yg->addWidget(edBornehave, 0, 1);
    yg->addWidget(chkMaUdveksleBornehave, 0, 2);
    yg->addWidget(new QLabel(QString::fromUtf8("Modersmål:")), 1, 0);
    yg->addWidget(cbModersmal, 1, 1);
    yg->addWidget(new QLabel(QStringLiteral("Sprogscreening:")), 2, 0);
    yg->addWidget(edSprogscreening, 2, 1);
    yg->addWidget(new QLabel(QStringLiteral("Kommentar:")), 3, 0);
    yg->addWidget(mmKommentar, 3, 1);
    yg->addWidget(new QLabel(QStringLiteral("Pladsfordelers notat:")), 3, 2);
    yg->addWidget(mmPladsfordelersNotat, 3, 3);
    yg->addWidget(chkFototilladelse, 4, 0);
    yg->addWidget(chkTransporttilladelse, 4, 1);
    yg->addWidget(chkSpecialTilbud, 4, 2);
    v->addWidget(gbYderligere);

    auto *gbSpoergsmaal = new QGroupBox(QString::fromUtf8("Yderligere spørgsmål"), tab);
    gbSpoergsmaal->setObjectName(QStringLiteral("gbYderligereSpoergsmaal"));
    auto *qv = new QVBoxLayout(gbSpoergsmaal);
    grdSvar = new grid::GridView(gbSpoergsmaal);
    grdSvar->setObjectName(QStringLiteral("grdSvar"));
    grdSvar->horizontalHeader()->hide();
    svarSource = new GuideSvarSource(grdSvar, grdSvar);
    // eventFilter writes to column 2, so "Svar" has to stay the third name in this list.
    svarSource->SetColumns(
        {QStringLiteral("Titel"), QStringLiteral("Spoergsmaal"), QStringLiteral("Svar")});
    grdSvar->setSourceModel(svarSource);
    {
        using grid::Column;
        Column svarColumn(QStringLiteral("Svar"), QStringLiteral("Svar"));
        svarColumn.editable = true;
        svarColumn.maxLength = 50;
        grdSvar->setColumns({Column(QStringLiteral("Titel"), QStringLiteral("Titel")),
                             Column(QStringLiteral("Spoergsmaal"), QStringLiteral("Spoergsmaal")),
                             svarColumn});
    }
    grdSvar->setAutoColumnWidth(true);
    // The filter sees keys sent to the grid itself; it is not installed on a cell editor, where
    // typing goes on as usual.
    grdSvar->installEventFilter(this);
    qv->addWidget(grdSvar);
    v->addWidget(gbSpoergsmaal, 1);
}

void TSkoleIndskrivningsguide::buildForaeldreTab(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto *gb = new QGroupBox(QString::fromUtf8("Forældre"), tab);
    gb->setObjectName(QStringLiteral("gbForaeldre"));
    auto *h = new QHBoxLayout(gb);
    // One builder serves both parents, with hvem worked into captions and object names: for "Mor"
    // the panel is named "pnlMor", the home number "edMorHjem" and its caption reads "Mor
    // hjemmenummer:".
    auto panel = [&](TForaelderPanel &p, const QString &hvem) {
        p.Panel = new QGroupBox(gb);
        p.Panel->setObjectName(QStringLiteral("pnl") + hvem);
        auto *g = new QGridLayout(p.Panel);
        p.Navn = new QLabel(p.Panel);
        p.Navn->setObjectName(QStringLiteral("lbl") + hvem);
        g->addWidget(p.Navn, 0, 0, 1, 2);
        auto edit = [&](const QString &name, const QString &caption, int row, int maxLength) {
            auto *e = new QLineEdit(p.Panel);
            e->setObjectName(QStringLiteral("ed") + hvem + name);
            e->setMaxLength(maxLength);
            g->addWidget(new QLabel(hvem + u' ' + caption, p.Panel), row, 0);
            g->addWidget(e, row, 1);
            return e;
        };
        p.Hjem = edit(QStringLiteral("Hjem"), QStringLiteral("hjemmenummer:"), 1, 20);
        p.Mobil = edit(QStringLiteral("Mobil"), QStringLiteral("mobilnummer:"), 2, 20);
        p.Arbejde = edit(QStringLiteral("Arbejde"), QStringLiteral("arbejdsnummer:"), 3, 20);
        p.Email = edit(QStringLiteral("Email"), QStringLiteral("e-mail-adresse:"), 4, 100);
        p.Hemmeligt = new QCheckBox(QStringLiteral("Hemmeligt nummer"), p.Panel);
        p.Hemmeligt->setObjectName(QStringLiteral("chk") + hvem + QStringLiteral("Hemmeligt"));
        g->addWidget(p.Hemmeligt, 5, 0, 1, 2);
        h->addWidget(p.Panel);
    };
    panel(Mor, QStringLiteral("Mor"));
    panel(Far, QStringLiteral("Far"));
    v->addWidget(gb);
    v->addStretch();
}

// QLineEdit sends textChanged only when the text differs, so the same number, or an empty one in a
// fresh dialog, has to start the lookup by a direct call. Otherwise setText starts it through the
// signal, and calling CprChanged as well would look the child up twice.
void TSkoleIndskrivningsguide::SetStartCpr(const QString &Cpr)
{
    startCpr = Cpr;
    if (edCprnr->text() == Cpr)
        CprChanged();
    else
        edCprnr->setText(Cpr);
}

// Brings the dialog back to the state without a child. The CPR field is left alone: it is what the
// user is typing in, and clearing it would call CprChanged, which calls this method. The pointers
// are nulled before the pickers are set to 0, because a school change runs opdaterAktivering,
// which reads them.
void TSkoleIndskrivningsguide::nulstil()
{
    fylder = true;
    barn = nullptr;
    indskrivning = nullptr;
    etableret = false;
    for (QLabel *l : {lblFornavn, lblEfternavn, lblAdresse, lblPostnrBy, lblDistriktsskole})
        l->clear();
    for (QLineEdit *e : {edTelefon, edMobil, edEmail, edBornehave, edSprogscreening})
        e->clear();
    mmKommentar->clear();
    mmPladsfordelersNotat->clear();
    for (QCheckBox *b :
         {chkMaUdveksleBornehave, chkFototilladelse, chkTransporttilladelse, chkSpecialTilbud})
        b->setChecked(false);
    cbModersmal->setCurrentIndex(-1);
    for (TRvSkoleVaelger *s : Vaelgere)
        s->SetValgtSkoleId(0);
    for (TForaelderPanel *p : {&Mor, &Far}) {
        p->Person = nullptr;
        p->Navn->setText(p == &Mor ? QStringLiteral("Mor: ") : QStringLiteral("Far: "));
        for (QLineEdit *e : {p->Hjem, p->Mobil, p->Arbejde, p->Email})
            e->clear();
        p->Hemmeligt->setChecked(false);
        p->Panel->setEnabled(false);
    }
    // Answers of a child left behind must not be written with the next one.
    for (TIndskrivningSvar *s : svar)
        s->MarkBlank();
    // The list behind the grid is emptied along with svar and handed over again, so that the grid
    // shows no rows of the former child.
    svar.clear();
    svarObjekter.clear();
    svarSource->SetList(&svarObjekter);
    fylder = false;
    opdaterAktivering();
    opdaterKnapper();
}

// Runs on each change of the text. The dialog is emptied first, so a half-typed or wrong number
// does not stand beside the data of the former child. An empty Cpr without an error just leaves
// the dialog empty.
void TSkoleIndskrivningsguide::CprChanged()
{
    nulstil();
    const TCprOpslag opslag = CprTilOpslag(edCprnr->text());
    if (!opslag.Fejl.isEmpty()) {
        Dialogs().showMessage(opslag.Fejl, guideCaption, dialogs::MessageKind::Error);
        return;
    }
    if (opslag.Cpr.isEmpty())
        return;
    try {
        findBarn(opslag.Cpr);
    } catch (const ENotFound &e) {
        // findBarn may have set some of its fields before it threw, so they are emptied again
        // before the message opens.
        nulstil();
        Dialogs().showMessage(QString::fromUtf8(e.what()), guideCaption,
                              dialogs::MessageKind::Error);
    }
}

// Loads in the order the steps depend on each other: child, enrolment, class history, then the
// widgets. A missing child is passed on to CprChanged as ENotFound, while a missing enrolment is
// normal and gives a new one for this municipality and school year.
void TSkoleIndskrivningsguide::findBarn(const QString &Cpr)
{
    barn = TPerson::FindByCpr(*database, *unitOfWork, Cpr);
    try {
        indskrivning = TIndskrivning::FindFor(*database, *unitOfWork, kommuneId, skoleAar,
                                              barn->GetId().toInt());
    } catch (const ENotFound &) {
        indskrivning = TIndskrivning::Create(*database, kommuneId, skoleAar, barn, *unitOfWork);
    }
    indskrivning->SetDistriktSkoleSource(&distriktSkoleSource);
    // etableret is read from whether this pointer is set after the load, so a value from before
    // must not be left to count as a find.
    indskrivning->KlasseHistorikData = nullptr;
    // The history is asked for as of 1 August in the calendar year after skoleAar: with skoleAar
    // 2024 that is 1 August 2025.
    TIndskrivningPopulator(*database, *unitOfWork)
        .LoadKlasseHistorik({indskrivning}, QDate(skoleAar + 1, 8, 1));
    etableret = indskrivning->KlasseHistorikData != nullptr;

    fylder = true;
    lblFornavn->setText(barn->Fornavn());
    lblEfternavn->setText(barn->Efternavn());
    lblAdresse->setText(barn->Adresse1());
    // A postcode of 0 is left out, so the town stands alone without a leading "0".
    lblPostnrBy->setText((barn->PostNr() > 0 ? QString::number(barn->PostNr()) + u' ' : QString()) +
                         barn->ByNavn());
    fyldOnsker();
    fyldYderligere();
    edTelefon->setText(barn->TlfHjem());
    edMobil->setText(barn->TlfMobil());
    edEmail->setText(barn->Email());
    fyldForaeldre();
    fylder = false;
    indlaesSvar();
    opdaterAktivering();
    opdaterKnapper();

    // Comes last, so a lookup that ended in an exception is not logged as a child shown. No record
    // from CreateParagraf19Log means no logging, and a record is handed over to the repository, so
    // it must not be used after the call.
    if (auto record = CreateParagraf19Log(QString::fromUtf8("Bruger har trykket Nyt skoleønske"))) {
        record->AddPerson(Cpr);
        record->SetAccessKind(3);
        LogRepository.SendParagraf19Log(std::move(record));
    }
}

// Index n holds priority n + 1; a priority without a wish keeps the empty row nulstil left.
void TSkoleIndskrivningsguide::fyldOnsker()
{
    for (int n = 0; n < 3; ++n) {
        TIndskrivningsonske *onske = indskrivning->Onsker()->Items(n);
        if (!onske)
            continue;
        Skole::TSkole *skole = onske->Skole();
        // The school must be set before the other choices: the boxes of the row are filled in
        // skoleValgt, which answers the picker's change signal, and vaelgObjekt finds nothing in
        // an empty box.
        Vaelgere[n]->SetValgtSkoleId(skole ? skole->GetId().toInt() : 0);
        vaelgObjekt(cbSFO[n], onske->SFO());
        vaelgObjekt(cbAfdeling[n], onske->Afdeling());
        if (n == 0)
            vaelgObjekt(cbAlternativAfdeling, onske->AlternativAfdeling());
        vaelgObjekt(cbTermin[n], onske->Termin());
    }
    Skole::TSkole *distrikt = indskrivning->FindDistriktSkole(distriktSkoleSource);
    lblDistriktsskole->setText(distrikt ? distrikt->GetNavn() : QString());
}

// The counterpart of the TYderligereOplysninger block in btnAfslutClick; a field added in one
// place is needed in the other, or OK would save an empty value over the stored one. The mother
// tongue is read from the child, the rest from the enrolment.
void TSkoleIndskrivningsguide::fyldYderligere()
{
    vaelgObjekt(cbModersmal, barn->Modersmal());
    edBornehave->setText(indskrivning->Bornehave());
    chkMaUdveksleBornehave->setChecked(indskrivning->MaUdveksleBornehave());
    edSprogscreening->setText(indskrivning->Sprogscreening());
    mmKommentar->setPlainText(indskrivning->Kommentar());
    mmPladsfordelersNotat->setPlainText(indskrivning->PladsfordelersNotat());
    chkFototilladelse->setChecked(indskrivning->FotoTilladelse());
    chkTransporttilladelse->setChecked(indskrivning->TransportTilladelse());
    chkSpecialTilbud->setChecked(indskrivning->SpecialTilbud());
}

// A null Person marks a parent who is not known: the panel stays disabled, and both the check and
// the saving skip it.
void TSkoleIndskrivningsguide::fyldForaeldre()
{
    for (TForaelderPanel *p : {&Mor, &Far}) {
        p->Person = p == &Mor ? barn->Mor() : barn->Far();
        p->Panel->setEnabled(p->Person != nullptr);
        if (!p->Person)
            continue;
        p->Navn->setText((p == &Mor ? QStringLiteral("Mor: ") : QStringLiteral("Far: ")) +
                         p->Person->Fornavn() + u' ' + p->Person->Efternavn());
        p->Hjem->setText(p->Person->TlfHjem());
        p->Mobil->setText(p->Person->TlfMobil());
        p->Arbejde->setText(p->Person->TlfArbejde());
        p->Email->setText(p->Person->Email());
        p->Hemmeligt->setChecked(p->Person->HemmeligtNummer());
    }
}

// svar and svarObjekter are filled in the same order, so a source row of the grid can be used as
// an index in svar. While indlaeser is set, eventFilter leaves the keys alone and does not touch
// lists that are being replaced.
void TSkoleIndskrivningsguide::indlaesSvar()
{
    indlaeser = true;
    svar = TIndskrivningSvar::LoadFor(*database, *unitOfWork, *indskrivning);
    svarObjekter.clear();
    for (TIndskrivningSvar *s : svar)
        svarObjekter << s;
    svarSource->SetList(&svarObjekter);
    indlaeser = false;
}

// Serves both a choice by the user and the one set by fyldOnsker. The boxes are cleared first,
// since departments, SFOs and terms belong to one school; choices made for the former school are
// lost. With id 0 the boxes just stay empty.
void TSkoleIndskrivningsguide::skoleValgt(int Raekke)
{
    const int id = Vaelgere[Raekke]->ValgtSkoleId();
    Skole::TSkole *skole =
        id > 0 ? TDataObject::FindOrLoad<Skole::TSkole>(*database, *unitOfWork, id) : nullptr;
    QList<QComboBox *> boxes{cbAfdeling[Raekke], cbSFO[Raekke], cbTermin[Raekke]};
    if (Raekke == 0)
        boxes << cbAlternativAfdeling;
    for (QComboBox *b : boxes)
        b->clear();
    if (skole) {
        const QList<Skole::TSkole *> afdelinger = skole->GetAfdelinger();
        auto navn = [](Skole::TSkole *s) { return s->GetNavn(); };
        fyldBoks<Skole::TSkole>(cbAfdeling[Raekke], afdelinger, navn);
        if (Raekke == 0)
            fyldBoks<Skole::TSkole>(cbAlternativAfdeling, afdelinger, navn);
        fyldBoks<SFO::TSFO>(cbSFO[Raekke], skole->GetSFOer()->GetList(),
                            [](SFO::TSFO *s) { return s->Navn(); });
        fyldBoks<TSkoleTermin>(cbTermin[Raekke], skole->GetSkoleTerminer()->GetSortedNewestFirst(),
                               [](TSkoleTermin *t) { return ShortDateText(t->StartDato()); });
    }
    opdaterAktivering();
}

// GuideAktivering decides from three things: whether there is a child, which rows have a school,
// and etableret. It must therefore be called again after a change in one of them, as nulstil,
// findBarn and skoleValgt do.
void TSkoleIndskrivningsguide::opdaterAktivering()
{
    const std::array<bool, 3> harSkole{Vaelgere[0]->ValgtSkoleId() > 0,
                                       Vaelgere[1]->ValgtSkoleId() > 0,
                                       Vaelgere[2]->ValgtSkoleId() > 0};
    const TGuideAktivering a = GuideAktivering(barn != nullptr, harSkole, etableret);
    for (int n = 0; n < 3; ++n) {
        Vaelgere[n]->setEnabled(a.Vaelger[n]);
        for (QComboBox *b : {cbAfdeling[n], cbSFO[n], cbTermin[n]})
            b->setEnabled(a.Raekke[n]);
        // The first label follows the child alone; the others also stay lit when their picker is
        // locked but holds a school.
        lblPrioritet[n]->setEnabled(n == 0 ? barn != nullptr : a.Vaelger[n] || harSkole[n]);
    }
    cbAlternativAfdeling->setEnabled(a.Raekke[0]);
    // Read-only rather than disabled, so numbers and addresses can still be marked and copied. A
    // check box has no such state in Qt and is disabled instead.
    for (QLineEdit *e : {edTelefon, edMobil, edEmail})
        e->setReadOnly(etableret);
    for (TForaelderPanel *p : {&Mor, &Far}) {
        for (QLineEdit *e : {p->Hjem, p->Mobil, p->Arbejde, p->Email})
            e->setReadOnly(etableret);
        p->Hemmeligt->setEnabled(!etableret);
    }
}

// Without a child there is nothing to save, so OK is hidden and the other button merely closes.
void TSkoleIndskrivningsguide::opdaterKnapper()
{
    btnOK->setVisible(barn != nullptr);
    btnOK->setEnabled(barn != nullptr);
    btnAnnuller->setText(barn ? QStringLiteral("Annuller") : QStringLiteral("Luk"));
}

// Rows keep their priority: with schools in rows 1 and 3, indexes 0 and 2 are filled and index 1
// stays as constructed. Gaps are not closed here. A box without a choice gives a null pointer in
// its field.
TOnskeRaekker TSkoleIndskrivningsguide::onskeRaekker() const
{
    TOnskeRaekker raekker;
    for (int n = 0; n < 3; ++n) {
        const int id = Vaelgere[n]->ValgtSkoleId();
        if (id <= 0)
            continue;
        raekker[n].Skole = TDataObject::FindOrLoad<Skole::TSkole>(*database, *unitOfWork, id);
        raekker[n].SFO = valgtObjekt<SFO::TSFO>(cbSFO[n]);
        raekker[n].Afdeling = valgtObjekt<Skole::TSkole>(cbAfdeling[n]);
        if (n == 0)
            raekker[n].AlternativAfdeling = valgtObjekt<Skole::TSkole>(cbAlternativAfdeling);
        raekker[n].Termin = valgtObjekt<TSkoleTermin>(cbTermin[n]);
    }
    return raekker;
}

// Returns true when the data may be saved. E-mail addresses are checked before telephone numbers,
// and each failure has shown its message before false is returned. Parents without a Person are
// skipped.
bool TSkoleIndskrivningsguide::kontrollerKontakt()
{
    // True means an error that has been shown. An empty address, or one of blanks only, is
    // accepted.
    auto emailFejl = [this](QLineEdit *e) {
        if (e->text().trimmed().isEmpty() || TValidator::IsValidEmail(e->text().trimmed()))
            return false;
        Dialogs().showMessage(TValidator::EmailRegler(), guideCaption, dialogs::MessageKind::Error);
        return true;
    };
    if (emailFejl(edEmail)) {
        pcGuide->setCurrentIndex(0);
        edEmail->setFocus();
        return false;
    }
    bool fejl = false;
    // The loop does not stop at the first error, so faulty addresses for both parents give two
    // messages in one go.
    for (TForaelderPanel *p : {&Mor, &Far})
        if (p->Person && emailFejl(p->Email))
            fejl = true;
    if (fejl)
        return false;

    TValidator validator;
    QString tekst;
    // CheckTelefonNumre answers true when something is wrong and puts the reason in tekst, the
    // opposite sense of this method's own result. Unused places in the list are given as empty
    // texts.
    if (validator.CheckTelefonNumre({edTelefon->text(), edMobil->text(), {}, {}, {}, {}, {}},
                                    tekst)) {
        Dialogs().showMessage(tekst, guideCaption, dialogs::MessageKind::Error);
        return false;
    }
    for (TForaelderPanel *p : {&Mor, &Far}) {
        tekst.clear();
        if (p->Person &&
            validator.CheckTelefonNumre(
                {p->Hjem->text(), p->Mobil->text(), p->Arbejde->text(), {}, {}, {}, {}}, tekst)) {
            // The panel's label, such as "Mor: " and the name, goes in front so the user can tell
            // whose number is meant.
            Dialogs().showMessage(p->Navn->text().trimmed() + QStringLiteral("\r\n") + tekst,
                                  guideCaption, dialogs::MessageKind::Error);
            return false;
        }
    }
    return true;
}

// Copies widgets to objects, commits, and closes the dialog only when the commit went through. On
// an exception the message is shown and the dialog stays open with what was typed.
void TSkoleIndskrivningsguide::btnAfslutClick()
{
    if (!barn || !indskrivning || !kontrollerKontakt())
        return;
    try {
        indskrivning->MarkDirty(); // a new enrolment is given its id here
        // Must follow MarkDirty, so that the wishes are saved on an enrolment that already has its
        // id.
        GemSkoleOnsker(*indskrivning, onskeRaekker());
        TYderligereOplysninger info;
        info.Bornehave = edBornehave->text();
        info.MaUdveksleBornehave = chkMaUdveksleBornehave->isChecked();
        info.Sprogscreening = edSprogscreening->text();
        info.Kommentar = mmKommentar->toPlainText();
        info.PladsfordelersNotat = mmPladsfordelersNotat->toPlainText();
        info.Modersmal = valgtObjekt<TSprog>(cbModersmal);
        info.FotoTilladelse = chkFototilladelse->isChecked();
        info.TransportTilladelse = chkTransporttilladelse->isChecked();
        info.SpecialTilbud = chkSpecialTilbud->isChecked();
        GemYderligereOplysninger(*indskrivning, info);
        barn->SetTlfHjem(edTelefon->text().trimmed());
        barn->SetTlfMobil(edMobil->text().trimmed());
        barn->SetEmail(edEmail->text().trimmed());
        for (TForaelderPanel *p : {&Mor, &Far}) {
            if (!p->Person)
                continue;
            p->Person->SetTlfHjem(p->Hjem->text().trimmed());
            p->Person->SetTlfMobil(p->Mobil->text().trimmed());
            p->Person->SetTlfArbejde(p->Arbejde->text().trimmed());
            p->Person->SetEmail(p->Email->text().trimmed());
            p->Person->SetHemmeligtNummer(p->Hemmeligt->isChecked());
        }
        // The answers are objects of the same unit of work: one commit writes them all.
        unitOfWork->Commit();
    } catch (const std::exception &e) {
        Dialogs().showMessage(QString::fromUtf8(e.what()), guideCaption,
                              dialogs::MessageKind::Error);
        return;
    }
    // Set after the commit, so it is not touched by an OK that was refused or failed.
    slutCpr = edCprnr->text();
    accept();
}

// Lets a yes/no question be answered with a single key on its row, without opening an editor.
// Other keys, other answer types and a grid without a current row go on to the base class.
bool TSkoleIndskrivningsguide::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == grdSvar &&
        (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) && !indlaeser) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // The source row is used because svar follows the source's order, not the order on the
        // screen. value() gives null for a row outside the list.
        const int row = grdSvar->currentSourceRow();
        TIndskrivningSvar *s = row >= 0 ? svar.value(row) : nullptr;
        if (s && s->SvarType() == int(TSvarType::JaNej) &&
            (key == Qt::Key_J || key == Qt::Key_N || key == Qt::Key_Backspace ||
             key == Qt::Key_Delete)) {
            // The answer changes on release, but the press is swallowed too, or the grid would act
            // on it first. Writing through setData keeps the column check and has a refused answer
            // shown as for a typed one.
            if (Event->type() == QEvent::KeyRelease)
                svarSource->setData(svarSource->index(row, 2),
                                    SvarEfterTast(s->SvarType(), key, s->Svar()), Qt::EditRole);
            return true;
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}
