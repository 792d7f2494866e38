/*
 * Drives a four-page wizard that moves a school's classes into the next school year. The pages
 * share one list, klasser: FyldKlasser loads it with a proposal for each class, btnGemClick writes
 * the user's choices into it, Omsummering turns it into the summary text, and UdfoerFremskrivning
 * hands a copy to TFremskrivningKoersel, which does the database work. Editors on the second page
 * hold a class's values only until another row is picked or the choices are saved. Rows in
 * lvKlasser and entries in klasser have the same order, and the code depends on that when it goes
 * from one to the other.
 */
#include "classes/rollforward_wizard.h"

#include "classes/rollforward_run.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The school option that shows the box ending the pupils' subscriptions.
constexpr quint32 skoleoptionAbonnementer = 1u << 8;
// Item data role, on column 0, that holds the row's index into klasser.
constexpr int fremskrivIndexRole = Qt::UserRole;
const QString ingenSkole = QStringLiteral("<INGEN SKOLE VALGT>");

// Changes a copy of the label's own font, so family and size stay as the style gave them and only
// the weight differs.
QLabel *fremskrivBold(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The caller still has to place the button in a layout and connect it; name becomes the object
// name.
QPushButton *fremskrivKnap(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// Pages are added in the order VisTrin counts them, from 0 to 3, so inserting or moving one shifts
// the numbers used in the button handlers.
TFFremskrivning::TFFremskrivning(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("FFremskrivning"));
    setWindowTitle(QStringLiteral("Guiden Fremskrivning af skoleår"));
    auto *layout = new QVBoxLayout(this);
    pcFremskrivning = new QStackedWidget(this);
    pcFremskrivning->setObjectName(QStringLiteral("pcFremskrivning"));
    layout->addWidget(pcFremskrivning);
    pcFremskrivning->addWidget(byggTrin1());
    pcFremskrivning->addWidget(byggTrin2());
    pcFremskrivning->addWidget(byggTrin3());
    pcFremskrivning->addWidget(byggTrin4());

    // byggTrin2 creates this checkbox, so these lines must come after the pages are built. Without
    // the school option the box is hidden, but its value is still loaded and saved with the class.
    chkAfslutAbonnementer->setVisible(Bruger().SchoolHasRight(skoleoptionAbonnementer));
    // The date shown is the end of the current school year, not of the new one, written in the
    // default locale's short format.
    chkAfslutAbonnementer->setText(
        QStringLiteral("Afslut aktive uafsluttede abonnementer per %1")
            .arg(QLocale().toString(SchoolYearEndDate(Bruger().Skoleaar), QLocale::ShortFormat)));
    resize(760, 520);
}

TFFremskrivning::~TFFremskrivning() = default;

// Builds the welcome page. Nothing is read from the database until its Next button is pressed, so
// opening the window and cancelling costs no query.
QWidget *TFFremskrivning::byggTrin1()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTrin1"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Trin 1 af 3"), page));
    v->addWidget(fremskrivBold(QStringLiteral("Fremskrivning af skoleår"), page));
    lblVelkommen = new QLabel(page);
    lblVelkommen->setObjectName(QStringLiteral("lblVelkommen"));
    lblVelkommen->setWordWrap(true);
    lblVelkommen->setText(
        QStringLiteral("Velkommen til guiden \"Fremskrivning af skoleår\".\n\nGuiden vil hjælpe "
                       "dig med at oprette det nye skoleår, og automatisk oprykke dine klasser."
                       "\n\nDu skal i guiden træffe nogle få valg, som har indflydelse på måden, "
                       "hvorpå dine klasser bliver oprykket. Du kan til enhver tid starte guiden "
                       "igen for at samle op på elever, som er blevet indskrevet på din skole "
                       "efter fremskrivningen.\n\nHvis du vil overføre nogle af dine klasser til "
                       "en anden skole i kommunen (modtageskole), skal du sikre dig, at det nye "
                       "skoleår er blevet oprettet af sekretæren på modtageskolen."));
    v->addWidget(lblVelkommen);
    v->addStretch();
    v->addWidget(fremskrivBold(QStringLiteral("Klik på NÆSTE for at fortsætte."), page));
    auto *naeste = fremskrivKnap(QStringLiteral("Næste >"), "btnNaeste1", page);
    connect(naeste, &QPushButton::clicked, this, [this] {
        // A failing query is reported here and the page stays, so the user can press Next again.
        // When FyldKlasser gives false it has already closed the window, and no page change may
        // follow.
        dialogs::showErrorsOf([this] {
            if (FyldKlasser())
                VisTrin(1);
        });
    });
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    auto *annuller = fremskrivKnap(QStringLiteral("Annuller"), "btnAnnuller1", page);
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
    knapper->addWidget(annuller);
    knapper->addWidget(naeste);
    v->addLayout(knapper);
    return page;
}

// Builds the page with the class list to the left and the settings of the current class to the
// right. The two sides meet in valgteAendret, which fills the editors from klasser, and
// btnGemClick, which writes them back.
QWidget *TFFremskrivning::byggTrin2()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTrin2"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Trin 2 af 3"), page));
    auto *h = new QHBoxLayout;
    lvKlasser = new QTreeWidget(page);
    lvKlasser->setObjectName(QStringLiteral("lvKlasser"));
    lvKlasser->setRootIsDecorated(false);
    // Several classes can be marked at once so that one save gives them the same type, school,
    // teacher and subscription choices.
    lvKlasser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvKlasser->setHeaderLabels({QStringLiteral("Klasse"), QStringLiteral("Antal elever"),
                                QStringLiteral("Oprykningstype"), QStringLiteral("Ny klasse")});
    connect(lvKlasser, &QTreeWidget::itemSelectionChanged, this, &TFFremskrivning::valgteAendret);
    h->addWidget(lvKlasser, 3);

    gbIndstillinger = new QGroupBox(page);
    gbIndstillinger->setObjectName(QStringLiteral("gbIndstillinger"));
    auto *form = new QFormLayout(gbIndstillinger);
    cbOprykningstype = new QComboBox(gbIndstillinger);
    cbOprykningstype->setObjectName(QStringLiteral("cbOprykningstype"));
    // The position in this list is used directly as the Oprykningstype value, both when a class is
    // shown and when it is saved, so the texts must stay in the order of those values.
    cbOprykningstype->addItems(OprykningstypeTekster());
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Showing
    // a stored class in valgteAendret therefore does not reset its receiving school.
    connect(cbOprykningstype, qOverload<int>(&QComboBox::activated), this, [this](int valg) {
        if (valg == AndenSkole)
            cbModtageskole->setCurrentIndex(0);
        // Uses the choice in the box, not the stored one, so the fields follow the user before
        // anything is saved.
        opdaterSynlighed(valg);
    });
    form->addRow(cbOprykningstype);
    lblModtageskole = new QLabel(QStringLiteral("Anden skole (modtageskole)"), gbIndstillinger);
    lblFoerskole = fremskrivBold(QStringLiteral("Du kan ændre klassetypen på førskoleklasser i det "
                                                "nye skoleår, efter du har fremskrevet."),
                                 gbIndstillinger);
    lblFoerskole->setObjectName(QStringLiteral("lblFoerskole"));
    lblFoerskole->setWordWrap(true);
    form->addRow(lblFoerskole);
    cbModtageskole = new QComboBox(gbIndstillinger);
    cbModtageskole->setObjectName(QStringLiteral("cbModtageskole"));
    form->addRow(lblModtageskole, cbModtageskole);
    cbLarer = new QCheckBox(
        QStringLiteral("Opryk klasselærer (klasselærer overføres til den nye klasse)"),
        gbIndstillinger);
    cbLarer->setObjectName(QStringLiteral("cbLarer"));
    form->addRow(cbLarer);
    chkAfslutAbonnementer = new QCheckBox(gbIndstillinger);
    chkAfslutAbonnementer->setObjectName(QStringLiteral("chkAfslutAbonnementer"));
    form->addRow(chkAfslutAbonnementer);
    lblNyKlasse = new QLabel(QStringLiteral("Ny klassebetegnelse"), gbIndstillinger);
    edNyKlasse = new QLineEdit(gbIndstillinger);
    edNyKlasse->setObjectName(QStringLiteral("edNyKlasse"));
    form->addRow(lblNyKlasse, edNyKlasse);
    lblKlassetrin = new QLabel(QStringLiteral("Trin"), gbIndstillinger);
    seKlassetrin = new QSpinBox(gbIndstillinger);
    seKlassetrin->setObjectName(QStringLiteral("seKlassetrin"));
    // The spin box clamps what it is given: a proposed grade of 11 would be shown as 10, and a
    // preschool class is shown as 0.
    seKlassetrin->setRange(0, 10);
    form->addRow(lblKlassetrin, seKlassetrin);
    lblKlassespor = new QLabel(QStringLiteral("Spor"), gbIndstillinger);
    edKlassespor = new QLineEdit(gbIndstillinger);
    edKlassespor->setObjectName(QStringLiteral("edKlassespor"));
    form->addRow(lblKlassespor, edKlassespor);
    btnGem = fremskrivKnap(QStringLiteral("Gem ændringer"), "btnGem", gbIndstillinger);
    connect(btnGem, &QPushButton::clicked, this, &TFFremskrivning::btnGemClick);
    form->addRow(btnGem);
    h->addWidget(gbIndstillinger, 2);
    v->addLayout(h);

    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    auto *fortryd = fremskrivKnap(QStringLiteral("Fortryd"), "btnFortryd", page);
    connect(fortryd, &QPushButton::clicked, this, &QDialog::reject);
    auto *naeste = fremskrivKnap(QStringLiteral("Næste >"), "btnNaeste2", page);
    // Moves on without reading the editors, so the summary and the run use what btnGemClick last
    // stored, or the proposal if nothing was saved.
    connect(naeste, &QPushButton::clicked, this, [this] { VisTrin(2); });
    knapper->addWidget(fortryd);
    knapper->addWidget(naeste);
    v->addLayout(knapper);
    return page;
}

// Builds the confirmation page. The summary box is left empty here because VisTrin fills it each
// time the page is opened.
QWidget *TFFremskrivning::byggTrin3()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTrin3"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Trin 3 af 3"), page));
    auto *kontrol = new QLabel(FremskrivningKontrolTekst(), page);
    kontrol->setWordWrap(true);
    v->addWidget(kontrol);
    memOmsummering = new QPlainTextEdit(page);
    memOmsummering->setObjectName(QStringLiteral("memOmsummering"));
    memOmsummering->setReadOnly(true);
    v->addWidget(memOmsummering);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    auto *tilbage = fremskrivKnap(QStringLiteral("< Tilbage"), "btnTilbage", page);
    // Going back keeps klasser as it is, so saved choices are still there and can be changed
    // again.
    connect(tilbage, &QPushButton::clicked, this, [this] { VisTrin(1); });
    auto *udfoer = fremskrivKnap(QStringLiteral("Udfør oprykning"), "btnUdfoer", page);
    connect(udfoer, &QPushButton::clicked, this, &TFFremskrivning::btnUdfoerClick);
    auto *annuller = fremskrivKnap(QStringLiteral("Annuller"), "btnAnnuller3", page);
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
    knapper->addWidget(tilbage);
    knapper->addWidget(udfoer);
    knapper->addWidget(annuller);
    v->addLayout(knapper);
    return page;
}

// Builds the last page, which serves both as progress display and as the final message.
// btnUdfoerClick switches between the two by hiding and showing these widgets.
QWidget *TFFremskrivning::byggTrin4()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTrin4"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Udført"), page));
    memSide = new QPlainTextEdit(page);
    memSide->setObjectName(QStringLiteral("memSide"));
    memSide->setReadOnly(true);
    memSide->setPlainText(FremskrivningUdfoertTekst());
    v->addWidget(memSide);
    lblStatus = new QLabel(page);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);
    lblLuk = new QLabel(QStringLiteral("Klik på LUK for at fortsætte.."), page);
    v->addWidget(lblLuk);
    btnLuk = fremskrivKnap(QStringLiteral("Luk"), "btnLuk", page);
    // Closing from here gives the dialog result Accepted, while the cancel buttons on the earlier
    // pages give Rejected.
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(btnLuk, 0, Qt::AlignRight);
    return page;
}

// Trin counts from 0 and is thus one lower than the step number printed on the page: VisTrin(1)
// opens "Trin 2 af 3".
void TFFremskrivning::VisTrin(int Trin)
{
    // Built anew at each visit, so changes saved after a trip back to the class list are included.
    // UdfoerFremskrivning later copies this text into the audit log.
    if (Trin == 2)
        memOmsummering->setPlainText(Omsummering().join(QLatin1Char('\n')));
    pcFremskrivning->setCurrentIndex(Trin);
}

// Uses the same count from 0 as VisTrin.
int TFFremskrivning::AktueltTrin() const
{
    return pcFremskrivning->currentIndex();
}

// Loads the classes once and fills the list. True means that the class page can be shown; false
// means that no class was found and the window has been closed. A later call returns at once and
// so leaves the user's saved choices alone.
bool TFFremskrivning::FyldKlasser()
{
    if (indlaest)
        return true;
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    dm.pFIBTransactionRead.startIfNeeded();
    // Counts memberships that have begun by the work date and have no end date. Of 24 rows for a
    // class, with 2 ended and 1 starting later, 21 are counted. The inner join drops a class with
    // no such pupil, so it does not appear in the wizard at all.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT H.ID, H.BETEGNELSE, H.KLASSESPOR, H.KLASSETRIN, "
                               "H.KLASSETYPEID, COUNT(*) AS ANTAL_ELEVER FROM THOLD H INNER JOIN "
                               "TELEVTILHOLD ETH ON H.ID = ETH.HOLDID WHERE H.SKOLEARID = "
                               ":SKOLEARID AND H.STAMKLASSE = 1 AND H.STANDARDKLASSE = 0 AND "
                               "ETH.FRA_DATO <= :WORKDATE AND ETH.TIL_DATO IS NULL GROUP BY "
                               "H.ID, H.BETEGNELSE, H.KLASSESPOR, H.KLASSETRIN, H.KLASSETYPEID "
                               "ORDER BY H.KLASSETRIN, H.KLASSESPOR"));
    q.setParam(QStringLiteral("SKOLEARID"), bruger.SkoleaarId);
    q.setParam(QStringLiteral("WORKDATE"), bruger.Arbejdsdato);
    // An earlier attempt that failed halfway may have left entries behind, and they would
    // otherwise appear twice.
    klasser.clear();
    for (q.execQuery(); !q.eof(); q.next()) {
        // A missing grade or class type is passed on as nullopt, so ProposeFremskrivning can tell
        // it from a real value of 0.
        const db::Value trin = q.fieldByName(QStringLiteral("KLASSETRIN"));
        const db::Value type = q.fieldByName(QStringLiteral("KLASSETYPEID"));
        klasser.push_back(ProposeFremskrivning(
            q.fieldByName(QStringLiteral("ID")).asInteger(),
            q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
            q.fieldByName(QStringLiteral("ANTAL_ELEVER")).asInteger(),
            trin.isNull() ? std::nullopt : std::optional<int>(trin.asInteger()),
            q.fieldByName(QStringLiteral("KLASSESPOR")).asString(),
            type.isNull() ? std::nullopt : std::optional<int>(type.asInteger())));
    }
    // The code further down uses row 0 without a check, so an empty list has to stop here.
    if (klasser.empty()) {
        Dialogs().information(QStringLiteral("Der blev ikke fundet ikke-oprykkede elever på din "
                                             "skole. Guiden afsluttes."));
        reject();
        return false;
    }
    // Clearing and filling the tree can send selection signals; the flag makes valgteAendret
    // ignore them while the rows and the school box are incomplete.
    indlaeser = true;
    lvKlasser->clear();
    for (int i = 0; i < static_cast<int>(klasser.size()); ++i) {
        // Creating the item with the tree as parent appends it, so row i belongs to klasser[i]. It
        // must exist before opdaterRaekke looks it up by that index.
        auto *item = new QTreeWidgetItem(lvKlasser);
        item->setData(0, fremskrivIndexRole, i);
        opdaterRaekke(i);
    }
    fyldModtageskoler();
    indlaeser = false;
    // Set only after the queries have succeeded, so an error above leads to a complete reload at
    // the next attempt.
    indlaest = true;
    // Current and selected are separate states in Qt: valgteAendret shows the current row, while
    // valgteIndex and saving go by the selected ones. Both are set so that they agree from the
    // start.
    lvKlasser->setCurrentItem(lvKlasser->topLevelItem(0));
    lvKlasser->topLevelItem(0)->setSelected(true);
    valgteAendret();
    cbModtageskole->setVisible(false);
    lblModtageskole->setVisible(false);
    return true;
}

// Fills the box with other schools in the same municipality that already have a row for the next
// school year. The data stored per entry is the id of that school-year row, not the school's id,
// and the entry at index 0 with data 0 means no choice.
void TFFremskrivning::fyldModtageskoler()
{
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    cbModtageskole->clear();
    cbModtageskole->addItem(ingenSkole, 0);
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT SA.ID, S.SKOLENAVN FROM TSKOLEAR SA INNER JOIN TSKOLE S ON "
                               "SA.SKOLEID = S.ID WHERE SA.SKOLEAR = :SKOLEAR AND S.KOMMUNEID = "
                               ":KOMMUNEID AND S.DELETED = 0 AND S.FORVALTNING = 0 AND S.ID <> "
                               ":SKOLEID ORDER BY S.SKOLENAVN"));
    // With 2024 as the current year, only schools that have a row for 2025 are offered.
    q.setParam(QStringLiteral("SKOLEAR"), bruger.Skoleaar + 1);
    q.setParam(QStringLiteral("KOMMUNEID"), bruger.Skole ? bruger.Skole->KommuneId : 0);
    q.setParam(QStringLiteral("SKOLEID"), bruger.AktuelSkoleId);
    for (q.execQuery(); !q.eof(); q.next())
        cbModtageskole->addItem(q.fieldByName(QStringLiteral("SKOLENAVN")).asString(),
                                q.fieldByName(QStringLiteral("ID")).asInteger());
    // A count of 1 is just the placeholder. The box is then disabled, and btnGemClick refuses the
    // other-school type because index 0 stays chosen.
    cbModtageskole->setEnabled(cbModtageskole->count() > 1);
}

// Index is used for both klasser and the tree, which works as long as the rows are not sorted or
// removed.
void TFFremskrivning::opdaterRaekke(int Index)
{
    const TFremskrivningKlasse &k = klasser[Index];
    QTreeWidgetItem *item = lvKlasser->topLevelItem(Index);
    item->setText(0, k.Betegnelse);
    item->setText(1, QString::number(k.AntalElever));
    item->setText(2, OprykningstypeKolonne(k));
    item->setText(3, k.NyKlasse);
}

// Gives the selected rows from top to bottom. The row numbers can be used directly as indexes into
// klasser.
QList<int> TFFremskrivning::valgteIndex() const
{
    QList<int> index;
    for (int i = 0; i < lvKlasser->topLevelItemCount(); ++i)
        if (lvKlasser->topLevelItem(i)->isSelected())
            index << i;
    return index;
}

// Loads the current class into the editors, replacing anything typed there but not saved. With
// several rows selected, the values shown are those of the current row alone.
void TFFremskrivning::valgteAendret()
{
    if (indlaeser)
        return;
    QTreeWidgetItem *item = lvKlasser->currentItem();
    if (!item)
        return;
    const TFremskrivningKlasse &k = klasser[item->data(0, fremskrivIndexRole).toInt()];
    gbIndstillinger->setTitle(QStringLiteral("Oprykningsindstillinger for %1").arg(k.Betegnelse));
    cbOprykningstype->setCurrentIndex(k.Oprykningstype);
    cbLarer->setChecked(k.OprykKlasselaerer);
    chkAfslutAbonnementer->setChecked(k.AfslutAbonnementer);
    edNyKlasse->setText(k.NyKlasse);
    seKlassetrin->setValue(k.ErFoerskoleklasse ? 0 : k.NyKlassetrin);
    edKlassespor->setText(k.NyKlassespor);
    // A class with no receiving school, or one whose school is not in the box, gives -1 from
    // findData and falls back to the placeholder.
    const int skole = cbModtageskole->findData(k.ModtageSkoleArId);
    cbModtageskole->setCurrentIndex(skole < 0 ? 0 : skole);
    opdaterSynlighed(k.Oprykningstype);
    // Name, grade and track belong to one class, so they are open only when exactly one row is
    // selected. btnGemClick makes the same distinction when it stores them, and the two tests must
    // stay in step.
    const bool enkelt = valgteIndex().size() == 1;
    edNyKlasse->setEnabled(enkelt);
    // For a preschool class the name can be edited, but grade and track stay locked.
    seKlassetrin->setEnabled(enkelt && !k.ErFoerskoleklasse);
    edKlassespor->setEnabled(enkelt && !k.ErFoerskoleklasse);
    lblFoerskole->setVisible(k.ErFoerskoleklasse);
    if (k.ErFoerskoleklasse)
        lblModtageskole->setVisible(false);
}

// Shows the editors that EditorsForChoice lists for the choice. Hidden editors keep their
// contents, so a change of type does not clear what was entered.
void TFFremskrivning::opdaterSynlighed(int Valg)
{
    const FremskrivningEditors e = EditorsForChoice(Valg);
    // isVisibleTo tells whether the label would show once its group box does. isVisible would give
    // false while the page itself is not on screen, as during loading.
    const bool foerskole = lblFoerskole->isVisibleTo(gbIndstillinger);
    cbModtageskole->setVisible(e.modtageskole);
    lblModtageskole->setVisible(e.modtageskole && !foerskole);
    cbLarer->setVisible(e.klasselaerer);
    // The casts give the list one common element type; without them the compiler cannot deduce it
    // from labels, line edits and a spin box.
    for (QWidget *w : {static_cast<QWidget *>(lblNyKlasse), static_cast<QWidget *>(edNyKlasse),
                       static_cast<QWidget *>(lblKlassetrin), static_cast<QWidget *>(seKlassetrin),
                       static_cast<QWidget *>(lblKlassespor), static_cast<QWidget *>(edKlassespor)})
        w->setVisible(e.navnTrinSpor);
}

// Stores the editors in each selected class. Both checks come before the loop, so a refused save
// changes none of them. With three classes selected, all three get the same type, school, teacher
// and subscription choice but keep their own name, grade and track.
void TFFremskrivning::btnGemClick()
{
    const int valg = cbOprykningstype->currentIndex();
    // Covers the placeholder at index 0 as well as -1, Qt's value for no current entry.
    if (valg == AndenSkole && cbModtageskole->currentIndex() <= 0) {
        Dialogs().error(QStringLiteral("Du skal vælge en fremmed skole at fremskrive klassen til."),
                        QStringLiteral("Fremskrivning"));
        return;
    }
    const QList<int> valgte = valgteIndex();
    // With several classes selected the name is not written, so it is not checked either.
    if (valgte.size() == 1) {
        if (const QString fejl = ValidateNyKlasse(edNyKlasse->text()); !fejl.isEmpty()) {
            Dialogs().error(fejl, QStringLiteral("Fremskrivning"));
            return;
        }
    }
    for (int i : valgte) {
        TFremskrivningKlasse &k = klasser[i];
        k.Oprykningstype = valg;
        // Holds the school-year row id from fyldModtageskoler; without a chosen school it is 0,
        // and the name beside it is the placeholder text.
        k.ModtageSkoleArId = cbModtageskole->currentData().toInt();
        k.ModtageSkoleNavn = cbModtageskole->currentText();
        k.OprykKlasselaerer = cbLarer->isChecked();
        k.AfslutAbonnementer = chkAfslutAbonnementer->isChecked();
        if (valgte.size() == 1) {
            k.NyKlasse = edNyKlasse->text();
            k.NyKlassetrin = NyKlassetrinFromText(seKlassetrin->text());
            k.NyKlassespor = edKlassespor->text();
        }
        opdaterRaekke(i);
    }
}

// One line per class, in list order, built from the stored choices and not from the editors.
QStringList TFFremskrivning::Omsummering() const
{
    QStringList lines;
    for (const TFremskrivningKlasse &k : klasser)
        lines << FremskrivningSummaryLine(k);
    return lines;
}

// Runs the roll-forward and writes the audit log. False means that the main pass was rolled back
// and its error shown; an error in the preparation leaves as an exception, which btnUdfoerClick
// must handle.
bool TFFremskrivning::UdfoerFremskrivning()
{
    TFremskrivningKoersel koersel(DM());
    koersel.Status = [this](const QString &tekst) {
        lblStatus->setText(tekst);
        // The run blocks this thread, so without this call the label would not be repainted until
        // the run had ended. It also lets other events through, clicks included.
        QCoreApplication::processEvents();
    };
    // The iterator pair builds a new list, so the run works on a copy of klasser.
    const bool ok = koersel.UdfoerFremskrivning({klasser.begin(), klasser.end()});
    if (ok) {
        QString fuld = QStringLiteral("Skoleår ") + Bruger().GetSkoleaarTekst() +
                       QLatin1Char('\n') + memOmsummering->toPlainText();
        // Pupils refused by the history check do not make the run fail; they are named in the log
        // entry of an otherwise completed run.
        if (!koersel.AfvisteElever.isEmpty())
            fuld += QStringLiteral("\nIkke fremskrevet: ") +
                    koersel.AfvisteElever.join(QStringLiteral(", "));
        // Reached only after a successful run. When no record is created nothing is sent, and the
        // result of the run stays true.
        if (auto record = CreateAuditLogFull(InstitutionCodeOf(Bruger().GetAktuelSkoleKode()),
                                             QStringLiteral("Skole fremskrivning"), fuld))
            LogRepository.SendAuditLog(std::move(record));
    }
    return ok;
}

// Separates three outcomes: the preparation threw (koert stays false), the run was rolled back (ok
// is false and the window closes), or the run succeeded and the final message appears.
void TFFremskrivning::btnUdfoerClick()
{
    VisTrin(3);
    // The status callback processes events during the run, so a visible close button could be
    // pressed before the work was done. The final texts are hidden too, since they announce a
    // finished run.
    btnLuk->setVisible(false);
    memSide->setVisible(false);
    lblLuk->setVisible(false);
    lblStatus->setVisible(true);
    bool ok = false;
    bool koert = false;
    // A failed preparation leaves the window on this page; a failed run has shown its error.
    dialogs::showErrorsOf([&] {
        ok = UdfoerFremskrivning();
        // Reached only if the call above returned normally, which is how an exception is told
        // apart from a plain false.
        koert = true;
    });
    if (!koert)
        return;
    if (!ok) {
        reject();
        return;
    }
    // The reverse of the hiding before the run: the status line gives way to the final message and
    // the close button.
    btnLuk->setVisible(true);
    memSide->setVisible(true);
    lblLuk->setVisible(true);
    lblStatus->setVisible(false);
}

// The window lives on the stack, so the modal loop has to end before this function returns and
// destroys it along with its pages.
void ShowFremskrivning(QWidget *Owner)
{
    TFFremskrivning window(Owner);
    shell::runModal(window);
}
