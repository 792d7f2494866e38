/*
 * Guides the user through four pages that collect school classes and then load the eligible voters
 * of those classes through the service. The choice lives in one TValgteKlasser list; the grid
 * models are copies, refilled by visKlasser after each successful move, page change or new choice
 * of other school. Buttons lead to Flyt, which changes the choice, or to Naeste and Forrige, which
 * go through GaaTil. SletListe and TilfoejKlasse are called only from Udfoer, so until then the
 * choice exists only in memory.
 */
#include "enrolment/election/election_wizard.h"

#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/progress_window.h"
#include "shell/school_picker.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

using Klasse = TSkoleBestValgService::Klasse;

namespace {

// Shared by Tilfoej and Fjern for an empty marking. A non-empty return from a move means that it
// was refused and the choice is unchanged.
const QString ingenMarkeret = QStringLiteral("Du skal markere en eller flere klasser!");

// The pointer refers into the caller's list, so it is valid only while that list stays unchanged.
// An id that is not listed gives null, which Tilfoej uses to skip it.
const Klasse *findKlasse(const QList<Klasse> &klasser, int id)
{
    for (const Klasse &k : klasser)
        if (k.Id == id)
            return &k;
    return nullptr;
}

} // namespace

// Returns copies in the order in which the classes were chosen.
QList<TValgteKlasser::Valgt> TValgteKlasser::AfArt(bool egenSkole) const
{
    QList<Valgt> af;
    for (const Valgt &v : valgte)
        if (v.EgenSkole == egenSkole)
            af << v;
    return af;
}

// Compares the id alone and ignores EgenSkole, so a class chosen on one page also counts as chosen
// on the other.
bool TValgteKlasser::ErValgt(int holdId) const
{
    return std::any_of(valgte.begin(), valgte.end(),
                       [holdId](const Valgt &v) { return v.Klasse.Id == holdId; });
}

// Keeps the order of the given list, so a class that is taken out of the choice returns to its old
// place among the not chosen.
QList<Klasse> TValgteKlasser::IkkeValgte(const QList<Klasse> &listet) const
{
    QList<Klasse> ikke;
    for (const Klasse &k : listet)
        if (!ErValgt(k.Id))
            ikke << k;
    return ikke;
}

QString TValgteKlasser::Tilfoej(const QList<int> &markerede, const QList<Klasse> &listet,
                                bool egenSkole)
{
    if (markerede.isEmpty())
        return ingenMarkeret;
    for (const int id : markerede) {
        const Klasse *k = findKlasse(listet, id);
        // The choice is asked anew for each id, so marking 3, 7, 3 with 7 already chosen adds 3
        // once. Skipped ids give no message.
        if (k && !ErValgt(id))
            valgte.append({*k, egenSkole});
    }
    return {};
}

QString TValgteKlasser::TilfoejAlle(const QList<Klasse> &listet, bool egenSkole)
{
    // The difference is taken before anything is appended and is not checked again in the loop, so
    // the given list must hold each id once. An empty list and a list that is already fully chosen
    // get the same message.
    const QList<Klasse> ikke = IkkeValgte(listet);
    if (ikke.isEmpty())
        return QStringLiteral("Der var ikke nogen klasser at flytte!");
    for (const Klasse &k : ikke)
        valgte.append({k, egenSkole});
    return {};
}

// Needs no page kind: the adding methods test ids across both kinds, so an id points to the same
// class whichever page it was chosen on. Marked ids that are not in the choice are ignored.
QString TValgteKlasser::Fjern(const QList<int> &markerede)
{
    if (markerede.isEmpty())
        return ingenMarkeret;
    valgte.removeIf([&](const Valgt &v) { return markerede.contains(v.Klasse.Id); });
    return {};
}

// Touches only the page's own kind: with own classes 1 and 2 and class 9 from another school, true
// removes 1 and 2 and leaves 9.
QString TValgteKlasser::FjernAlle(bool egenSkole)
{
    if (AfArt(egenSkole).isEmpty())
        return QStringLiteral("Der var ikke nogen klasser at fjerne!");
    valgte.removeIf([egenSkole](const Valgt &v) { return v.EgenSkole == egenSkole; });
    return {};
}

namespace {

// Sets up the model and a read-only, multi-select view on it. The header labels spell the same
// names as the columns and the key field, and fill writes its cells in that same order, so the
// three must be changed together. ID gets no visible column but is still needed as the key for
// reading the marking.
grid::GridView *klasseGrid(QWidget *parent, const char *name, QStandardItemModel *model,
                           bool medSkole)
{
    model->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("BETEGNELSE"),
                                      QStringLiteral("SKOLEAR"), QStringLiteral("SKOLEKODE"),
                                      QStringLiteral("SKOLENAVN")});
    auto *view = new grid::GridView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setSourceModel(model);
    QList<grid::Column> columns{{QStringLiteral("BETEGNELSE"), QStringLiteral("Klasse")},
                                {QStringLiteral("SKOLEAR"), QStringLiteral("Skoleår")}};
    if (medSkole) {
        columns << grid::Column(QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode"))
                << grid::Column(QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn"));
    }
    view->setColumns(columns);
    view->setKeyField(QStringLiteral("ID"));
    view->setMultiSelect(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

// Only the rows are removed, since clearing the whole model would also drop the header labels set
// in klasseGrid.
void fill(QStandardItemModel &model, const QList<Klasse> &klasser)
{
    model.removeRows(0, model.rowCount());
    for (const Klasse &k : klasser) {
        QList<QStandardItem *> row;
        for (const QVariant &v : {QVariant(k.Id), QVariant(k.Betegnelse), QVariant(k.Skoleaar),
                                  QVariant(k.Skolekode), QVariant(k.Skolenavn)}) {
            auto *item = new QStandardItem;
            // Storing a QVariant keeps the id a number instead of text, and QStandardItem also
            // shows the EditRole value as its display text.
            item->setData(v, Qt::EditRole);
            row << item;
        }
        model.appendRow(row);
    }
}

// Drops the own-school flag, which the grids do not show. The sort is stable, so classes of one
// school keep the order they were chosen in: B 1a, A 2b, B 3c becomes A 2b, B 1a, B 3c.
QList<Klasse> klasserAf(const QList<TValgteKlasser::Valgt> &valgte, bool sorteretEfterSkole)
{
    QList<Klasse> klasser;
    for (const TValgteKlasser::Valgt &v : valgte)
        klasser << v.Klasse;
    if (sorteretEfterSkole)
        std::stable_sort(klasser.begin(), klasser.end(), [](const Klasse &a, const Klasse &b) {
            return a.Skolenavn.localeAwareCompare(b.Skolenavn) < 0;
        });
    return klasser;
}

QPushButton *flytKnap(QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Builds the pages and the button row. The models are created in the initialiser list because the
// page building hands them to the grids.
TSkoleBestValgHentValgberettigede::TSkoleBestValgHentValgberettigede(QWidget *owner,
                                                                     TSkoleBestValgService &service)
    : TBaseForm(owner)
    , service(service)
    , mEgneIkkeValgte(new QStandardItemModel(this))
    , mEgneValgte(new QStandardItemModel(this))
    , mAndreIkkeValgte(new QStandardItemModel(this))
    , mAndreValgte(new QStandardItemModel(this))
    , mOpsummering(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("SkoleBestValgHentValgberettigedeForm"));
    setWindowTitle(QStringLiteral("Hent stemmeberettigede"));
    RememberLayout = false;
    pcSider = new QStackedWidget(this);
    pcSider->setObjectName(QStringLiteral("pcSider"));

    auto *side1 = new QWidget(pcSider);
    side1->setObjectName(QStringLiteral("tsTilfoejEllerSlet"));
    auto *l1 = new QVBoxLayout(side1);
    l1->addWidget(new QLabel(QStringLiteral("Tilføj eller slet"), side1));
    rbSletListe = new QRadioButton(QStringLiteral("Slet hele listen og indlæs påny"), side1);
    rbSletListe->setObjectName(QStringLiteral("rbSletListe"));
    rbTilfoejNye =
        new QRadioButton(QStringLiteral("Tilføj kun nye til listen, men slet ingen"), side1);
    rbTilfoejNye->setObjectName(QStringLiteral("rbTilfoejNye"));
    // Adding is the default, so deleting the list takes a deliberate choice. The two buttons share
    // a parent and therefore exclude each other; Udfoer reads only rbSletListe.
    rbTilfoejNye->setChecked(true);
    l1->addWidget(rbSletListe);
    l1->addWidget(rbTilfoejNye);
    l1->addStretch();
    // The pages must be added in the order of the Side enum, because GaaTil uses the enum value as
    // the stack index: sideAndreSkoler is 2, the page built with false.
    pcSider->addWidget(side1);
    pcSider->addWidget(buildKlasseSide(true));
    pcSider->addWidget(buildKlasseSide(false));

    auto *side4 = new QWidget(pcSider);
    side4->setObjectName(QStringLiteral("tsOpsummering"));
    auto *l4 = new QVBoxLayout(side4);
    auto *note = new QLabel(
        QStringLiteral("Når du trykker \"Udfør\", hentes de stemmeberettigede forældre til "
                       "eleverne i disse klasser. Er listen forkert, kan den laves igen, så længe "
                       "ingen er tilføjet med hånden."),
        side4);
    note->setWordWrap(true);
    l4->addWidget(note);
    cxgOpsummering = klasseGrid(side4, "cxgOpsummering", mOpsummering, true);
    l4->addWidget(cxgOpsummering);
    pcSider->addWidget(side4);

    btnForrige = new QPushButton(QStringLiteral("< Forrige"), this);
    btnForrige->setObjectName(QStringLiteral("btnForrige"));
    btnNaeste = new QPushButton(QStringLiteral("Næste >"), this);
    btnNaeste->setObjectName(QStringLiteral("btnNaeste"));
    btnUdfoer = new QPushButton(QStringLiteral("Udfør"), this);
    btnUdfoer->setObjectName(QStringLiteral("btnUdfoer"));
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    // Qt does not support exceptions leaving a slot, and the service calls behind these buttons
    // can throw, so the handlers run inside showErrorsOf.
    connect(btnForrige, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Forrige(); }); });
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Naeste(); }); });
    connect(btnUdfoer, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Udfoer(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    knapper->addWidget(btnForrige);
    knapper->addWidget(btnNaeste);
    knapper->addWidget(btnUdfoer);
    knapper->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcSider);
    layout->addLayout(knapper);
    setFixedSize(703, 496);
    // Has to come last, as it uses the stack, the models, the school picker and the navigation
    // buttons.
    GaaTil(sideTilfoejEllerSlet);
}

TSkoleBestValgHentValgberettigede::~TSkoleBestValgHentValgberettigede() = default;

// Builds either class page: egen selects the models, the object names and which grid members are
// set, and only the page for other schools gets a school picker. Both variants must be built
// before GaaTil can serve all pages.
QWidget *TSkoleBestValgHentValgberettigede::buildKlasseSide(bool egen)
{
    auto *side = new QWidget(pcSider);
    side->setObjectName(egen ? QStringLiteral("tsEgenSkole") : QStringLiteral("tsAndreSkoler"));
    auto *layout = new QVBoxLayout(side);
    if (egen) {
        layout->addWidget(new QLabel(QStringLiteral("Vælg klasser der skal indgå i grundlaget for "
                                                    "valg- og gennemsynslister."),
                                     side));
    } else {
        auto *note = new QLabel(QStringLiteral("Dette trin er kun nødvendigt, hvis klasser fra "
                                               "andre skoler skal indgå."),
                                side);
        note->setWordWrap(true);
        layout->addWidget(note);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Vælg anden skole"), side));
        svAndenSkole = new TRvSkoleVaelger(side, false);
        svAndenSkole->setObjectName(QStringLiteral("svAndenSkole"));
        // The picker only gets its connection here; GaaTil activates it when the page is first
        // entered.
        svAndenSkole->SetDatabase(&DM().pFIBDatabase);
        svAndenSkole->SetTransaction(&DM().pFIBTransactionRead);
        row->addWidget(svAndenSkole);
        layout->addLayout(row);
        connect(svAndenSkole, &TRvSkoleVaelger::OnSkoleChange, this,
                [this] { shell::showErrorsOf([this] { AndenSkoleValgt(); }); });
    }
    QStandardItemModel *ikkeModel = egen ? mEgneIkkeValgte : mAndreIkkeValgte;
    QStandardItemModel *valgtModel = egen ? mEgneValgte : mAndreValgte;
    auto *ikke =
        klasseGrid(side, egen ? "cxgEgneIkkeValgte" : "cxgAndreIkkeValgte", ikkeModel, false);
    // The chosen classes can come from several other schools, so that grid shows the school
    // columns. The left grid lists one school at a time and does without them.
    auto *valgt = klasseGrid(side, egen ? "cxgEgneValgte" : "cxgAndreValgte", valgtModel, !egen);
    (egen ? cxgEgneIkkeValgte : cxgAndreIkkeValgte) = ikke;
    (egen ? cxgEgneValgte : cxgAndreValgte) = valgt;
    auto *grids = new QHBoxLayout;
    auto *venstre = new QVBoxLayout;
    venstre->addWidget(new QLabel(QStringLiteral("Ikke valgte"), side));
    venstre->addWidget(ikke);
    auto *midte = new QVBoxLayout;
    const QString prefix = egen ? QStringLiteral("btnEgen") : QStringLiteral("btnAndre");
    // The button text is also the command that Flyt compares with, so a changed label needs the
    // same change there.
    for (const auto &[text, name] :
         {std::pair<QString, QString>{QStringLiteral(">"), QStringLiteral("Tilfoej")},
          {QStringLiteral("<"), QStringLiteral("Fjern")},
          {QStringLiteral(">>"), QStringLiteral("TilfoejAlle")},
          {QStringLiteral("<<"), QStringLiteral("FjernAlle")}}) {
        QPushButton *button = flytKnap(side, text, prefix + name);
        // The handler outlives the loop and needs its own copy; a structured binding cannot be
        // captured directly before C++20.
        const QString knap = text;
        connect(button, &QPushButton::clicked, this,
                [this, egen, knap] { shell::showErrorsOf([&] { Flyt(egen, knap); }); });
        midte->addWidget(button);
    }
    midte->addStretch();
    auto *hoejre = new QVBoxLayout;
    hoejre->addWidget(new QLabel(QStringLiteral("Valgte"), side));
    hoejre->addWidget(valgt);
    grids->addLayout(venstre);
    grids->addLayout(midte);
    grids->addLayout(hoejre);
    layout->addLayout(grids);
    // Works like ">" and so moves everything marked in the left grid, not specifically the row
    // that was clicked.
    connect(ikke, &QAbstractItemView::doubleClicked, this,
            [this, egen] { shell::showErrorsOf([&] { Flyt(egen, QStringLiteral(">")); }); });
    return side;
}

// The grid returns its keys as text; they are the ID values that fill wrote, turned back into
// numbers.
QList<int> TSkoleBestValgHentValgberettigede::markerede(const grid::GridView &view,
                                                        const QStandardItemModel &) const
{
    QList<int> ids;
    for (const QString &id : view.selectedIds())
        ids << id.toInt();
    return ids;
}

// Carries out one move on the given page. The single arrows use the marking, ">" from the left
// grid and "<" from the right, while the double arrows ignore it. A refused move shows its message
// and leaves the grids as they are.
void TSkoleBestValgHentValgberettigede::Flyt(bool egen, const QString &knap)
{
    const QList<Klasse> &listet = egen ? egne : andre;
    grid::GridView &ikke = egen ? *cxgEgneIkkeValgte : *cxgAndreIkkeValgte;
    grid::GridView &valgt = egen ? *cxgEgneValgte : *cxgAndreValgte;
    QString besked;
    if (knap == QStringLiteral(">"))
        besked = valgte.Tilfoej(markerede(ikke, *mEgneIkkeValgte), listet, egen);
    else if (knap == QStringLiteral(">>"))
        besked = valgte.TilfoejAlle(listet, egen);
    else if (knap == QStringLiteral("<"))
        besked = valgte.Fjern(markerede(valgt, *mEgneValgte));
    else if (knap == QStringLiteral("<<"))
        besked = valgte.FjernAlle(egen);
    if (!besked.isEmpty()) {
        Dialogs().error(besked);
        return;
    }
    visKlasser();
}

// All five models are refilled because one move can reach beyond its page: it changes the summary,
// and also the other page's left grid if that lists the same class.
void TSkoleBestValgHentValgberettigede::visKlasser()
{
    fill(*mEgneIkkeValgte, valgte.IkkeValgte(egne));
    fill(*mEgneValgte, klasserAf(valgte.AfArt(true), false));
    fill(*mAndreIkkeValgte, valgte.IkkeValgte(andre));
    fill(*mAndreValgte, klasserAf(valgte.AfArt(false), true));
    fill(*mOpsummering, klasserAf(valgte.Alle(), true));
}

void TSkoleBestValgHentValgberettigede::AndenSkoleValgt()
{
    const int id = svAndenSkole->ValgtSkoleId();
    // A repeated signal for the same school is dropped here, which saves a new query.
    if (id == andenSkoleId)
        return;
    andenSkoleId = id;
    // Without a school the list becomes empty. Classes already chosen from an earlier school stay,
    // since the choice holds copies, so several schools can be gone through in turn.
    andre = id > 0 ? service.Klasser(id) : QList<Klasse>();
    visKlasser();
}

void TSkoleBestValgHentValgberettigede::GaaTil(int side)
{
    // The own classes are fetched once, on the first visit. This happens before the page changes,
    // and the flag is set only after the fetch, so a failure leaves the user on the current page
    // and the next attempt fetches again.
    if (side == sideEgenSkole && !egneHentet) {
        egne = service.Klasser(service.SkoleId());
        egneHentet = true;
    }
    if (side == sideAndreSkoler && !svAndenSkole->Active())
        svAndenSkole->SetActive(true);
    pcSider->setCurrentIndex(side);
    visKlasser();
    // Next and Execute are never shown together: on page 3 Next is hidden and Execute visible,
    // while on page 0 Previous is disabled.
    btnForrige->setEnabled(side > sideTilfoejEllerSlet);
    btnNaeste->setVisible(side < sideOpsummering);
    btnUdfoer->setVisible(side == sideOpsummering);
}

void TSkoleBestValgHentValgberettigede::Naeste()
{
    // Stops at the last page: from page 3 the result is min(4, 3) = 3. The cast gives std::min two
    // arguments of the same type.
    GaaTil(std::min(pcSider->currentIndex() + 1, int(sideOpsummering)));
}

void TSkoleBestValgHentValgberettigede::Forrige()
{
    GaaTil(std::max(pcSider->currentIndex() - 1, int(sideTilfoejEllerSlet)));
}

// Runs the whole job: optional deletion, then one service call per class with a progress step
// after each.
void TSkoleBestValgHentValgberettigede::Udfoer()
{
    const QList<TValgteKlasser::Valgt> klasser = valgte.Alle();
    TFProgress &progress = FProgress();
    progress.Reset();
    // With no classes there is nothing to count, so the progress window stays hidden, but a chosen
    // deletion below is still carried out.
    if (!klasser.isEmpty()) {
        progress.SetMax(int(klasser.size()));
        progress.SetNote(QStringLiteral("Henter stemmeberettigede..."));
        progress.ShowCancelButton();
        progress.show();
    }
    try {
        // Deletion must come first, or it would also take the voters added in this run.
        if (rbSletListe->isChecked())
            service.SletListe();
        for (const TValgteKlasser::Valgt &v : klasser) {
            service.TilfoejKlasse(v.Klasse.Id);
            progress.StepIt();
            // Checked after each class, so the one under way is finished. Cancelling during the
            // second of five classes means two calls and three classes left out, and the wizard
            // still closes as accepted.
            if (progress.Cancelled())
                break;
        }
    } catch (...) {
        // The progress window must go before the error travels on to showErrorsOf. As accept is
        // not reached, the wizard stays open with its choice intact.
        progress.hide();
        throw;
    }
    progress.hide();
    accept();
}
