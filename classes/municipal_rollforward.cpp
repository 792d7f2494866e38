/*
 * Runs a wizard that moves a municipality's pupils at other schools and placements into the next
 * school year. Four stacked pages share the list raekker, which holds the user's choices;
 * dsFremskriv and the widgets in the grid only mirror it, so a change goes to raekker first and
 * then through visRaekke. Leaving the first page loads the rows, the third page sums them up, and
 * the last page does the work. The work has its own transaction, reached by the helpers through
 * koersel and genbrugt, which are set just while it runs. A failing pupil is undone alone, other
 * errors undo the whole run.
 */
#include "classes/municipal_rollforward.h"

#include "classes/rollforward_rules.h"
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The position in this list is the Oprykningstype stored in a row: 0 stays, 1 moves up, 2 ends.
// The combo boxes, the context menu and the run rely on that order, so texts may be reworded but
// not rearranged.
const QStringList &fvTyper()
{
    static const QStringList texts = {QStringLiteral("Oprykkes ikke"), QStringLiteral("Oprykkes"),
                                      QStringLiteral("Afsluttes")};
    return texts;
}

QPushButton *fvKnap(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Database errors carry their text in Message. Other exceptions are read as UTF-8, which matches
// the toStdString() used where this code throws with Danish text.
QString fvFejltekst(const std::exception &e)
{
    const auto *dbError = dynamic_cast<const EDBException *>(&e);
    return dbError ? dbError->Message : QString::fromUtf8(e.what());
}

} // namespace

TFFremskrivningFV::TFFremskrivningFV(QWidget *Owner)
    : TBaseForm(Owner)
    , dsFremskriv(std::make_unique<memtable::MemTable>())
{
    using memtable::FieldType;
    // The fields must be in place before the table is opened, and the model must exist before
    // byggTrin2 hands it to the grid, so the pages are built last.
    dsFremskriv->setObjectName(QStringLiteral("dsFremskriv"));
    dsFremskriv->addField(QStringLiteral("SKOLE_PLACERING"), FieldType::String, 100);
    dsFremskriv->addField(QStringLiteral("SKOLEKODE"), FieldType::String, 20);
    dsFremskriv->addField(QStringLiteral("FREMSKRIVMAXKLTRIN"), FieldType::Integer);
    dsFremskriv->addField(QStringLiteral("SKOLEEJERFORHOLD"), FieldType::String, 100);
    dsFremskriv->addField(QStringLiteral("SKOLETYPE"), FieldType::String, 100);
    dsFremskriv->addField(QStringLiteral("ELEVANTAL"), FieldType::String, 20);
    dsFremskriv->addField(QStringLiteral("OPRYKNINGSTEKST"), FieldType::String, 20);
    dsFremskriv->open();
    fremskrivModel = std::make_unique<memtable::MemTableModel>(dsFremskriv.get());
    setObjectName(QStringLiteral("FFremskrivningFV"));
    setWindowTitle(QStringLiteral("Guiden Fremskrivning af skoleår"));
    auto *layout = new QVBoxLayout(this);
    pcFremskrivning = new QStackedWidget(this);
    layout->addWidget(pcFremskrivning);
    // The order of these calls fixes the page numbers used by VisTrin: 0 to 3, where 0 is the page
    // labelled "Trin 1 af 3" and 3 is the page shown during the run.
    pcFremskrivning->addWidget(byggTrin1());
    pcFremskrivning->addWidget(byggTrin2());
    pcFremskrivning->addWidget(byggTrin3());
    pcFremskrivning->addWidget(byggTrin4());
    resize(900, 600);
}

// Defined here because the unique_ptr members need the complete types of the table, the model and
// the query to delete them.
TFFremskrivningFV::~TFFremskrivningFV() = default;

QWidget *TFFremskrivningFV::byggTrin1()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Trin 1 af 3"), page));
    auto *heading = new QLabel(QStringLiteral("Fremskrivning af skoleår"), page);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);
    auto *velkommen = new QLabel(
        QStringLiteral("Velkommen til guiden \"fremskrivning af skoleår\".\n\nGuiden vil hjælpe "
                       "dig med at oprette det nye skoleår, og automatiske oprykke dine "
                       "placeringer og elever på andre skoler.\n\nDu skal i guiden træffe nogle "
                       "få valg, som har indflydelse på måden, hvorpå eleverne bliver oprykket. "
                       "Du kan til enhver tid starte guiden igen for at samle op på elever, som "
                       "er blevet indskrevet på skolerne efter fremskrivningen."),
        page);
    velkommen->setWordWrap(true);
    v->addWidget(velkommen);
    v->addStretch();
    v->addWidget(new QLabel(QStringLiteral("Klik på NÆSTE for at fortsætte.."), page));
    auto *naeste = fvKnap(QStringLiteral("Næste >"), "btnNaeste1", page);
    // If loading throws, VisTrin is not reached and the user stays on the first page, where the
    // button can be tried again.
    connect(naeste, &QPushButton::clicked, this, [this] {
        dialogs::showErrorsOf([this] {
            FyldGrid();
            VisTrin(1);
        });
    });
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    auto *annuller = fvKnap(QStringLiteral("Annuller"), "btnAnnuller1", page);
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
    knapper->addWidget(annuller);
    knapper->addWidget(naeste);
    v->addLayout(knapper);
    return page;
}

QWidget *TFFremskrivningFV::byggTrin2()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Trin 2 af 3"), page));
    cxgFremskriv = new grid::GridView(page);
    cxgFremskriv->setObjectName(QStringLiteral("cxgFremskriv"));
    cxgFremskriv->setSourceModel(fremskrivModel.get());
    // Built apart from the others so that its filter can be switched off.
    grid::Column maxTrin(QStringLiteral("FREMSKRIVMAXKLTRIN"),
                         QStringLiteral("Max. oprykning - klassetrin"));
    maxTrin.filterable = false;
    // The names must equal the field names added to dsFremskriv in the constructor. celle also
    // looks up cells by these names to place the editors.
    cxgFremskriv->setColumns(
        {{QStringLiteral("SKOLE_PLACERING"), QStringLiteral("Skole / placering")},
         {QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")},
         maxTrin,
         {QStringLiteral("SKOLEEJERFORHOLD"), QStringLiteral("Ejerforhold")},
         {QStringLiteral("SKOLETYPE"), QStringLiteral("Skoletype")},
         {QStringLiteral("ELEVANTAL"), QStringLiteral("Elevantal")},
         {QStringLiteral("OPRYKNINGSTEKST"), QStringLiteral("Oprykningstype")}});
    cxgFremskriv->setMultiSelect(true);
    // Values are changed through the spin box and combo box that FyldGrid puts in the cells, and
    // through the context menu, so the grid's own editors stay off.
    cxgFremskriv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgFremskriv->setAutoColumnWidth(true);
    // With this policy Qt builds the context menu from the widget's actions, so the addAction
    // calls below decide its contents and order. Being added to the grid also makes the select-all
    // shortcut work there.
    cxgFremskriv->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *alle = new QAction(QStringLiteral("Marker alle"), cxgFremskriv);
    alle->setObjectName(QStringLiteral("actMarkerAlle"));
    alle->setShortcut(QKeySequence::SelectAll);
    connect(alle, &QAction::triggered, cxgFremskriv, &grid::GridView::selectAllRows);
    auto *ingen = new QAction(QStringLiteral("Fjern markering"), cxgFremskriv);
    ingen->setObjectName(QStringLiteral("actFjernMarkering"));
    connect(ingen, &QAction::triggered, cxgFremskriv, &grid::GridView::clearSelectedRows);
    auto *eksport = new QAction(QStringLiteral("Exporter markerede"), cxgFremskriv);
    eksport->setObjectName(QStringLiteral("actExporterMarkerede"));
    connect(eksport, &QAction::triggered, this,
            [this] { dialogs::showErrorsOf([this] { ExportGrid(true, *cxgFremskriv); }); });
    auto *saet = new QMenu(QStringLiteral("Sæt markerede til"), cxgFremskriv);
    // The menu position i is captured by value and is itself the Oprykningstype given to the
    // marked rows.
    for (int i = 0; i < fvTyper().size(); ++i)
        connect(saet->addAction(fvTyper()[i]), &QAction::triggered, this,
                [this, i] { SaetMarkerede(i); });
    cxgFremskriv->addAction(alle);
    cxgFremskriv->addAction(ingen);
    cxgFremskriv->addAction(eksport);
    cxgFremskriv->addAction(saet->menuAction());
    v->addWidget(cxgFremskriv);
    lblHjaelp = new QLabel(page);
    lblHjaelp->setObjectName(QStringLiteral("lblHjaelp"));
    lblHjaelp->setWordWrap(true);
    // The entries are joined with line breaks, so an empty QString() becomes a blank line between
    // paragraphs.
    lblHjaelp->setText(QStringList{
        QStringLiteral("Du skal fremskrive skoler der ikke selv har Zop. Zop skoler fremskriver "
                       "selv deres elever."),
        QString(),
        QStringLiteral("Fremskriv de skoler du med rimelighed kan antage, at eleverne forsætter "
                       "på, f.eks. privatskoler. Hvis en privatskole kun underviser til og med 9. "
                       "klasse, "),
        QStringLiteral("skal du "),
        QStringLiteral("vælge 8. som højeste klassetrin der skal fremskrives."), QString(),
        QStringLiteral("Du skal normalt ikke fremskrive efterskoler, da de fleste elever på disse "
                       "skoler ikke fortsætter flere år på samme skole."),
        QString(),
        QStringLiteral("Resultatet af fremskrivningen her, kan du kun betragte som vejledende. "
                       "Elevernes faktiske skolegang, i det nye skoleår, kan du først verificere "
                       "når du får "),
        QStringLiteral("5. "),
        QStringLiteral("september lister fra alle de skoler i landet, der underviser børn fra din "
                       "kommune.")}
                           .join(QLatin1Char('\n')));
    v->addWidget(lblHjaelp);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    auto *fortryd = fvKnap(QStringLiteral("Fortryd"), "btnFortryd", page);
    connect(fortryd, &QPushButton::clicked, this, &QDialog::reject);
    auto *naeste = fvKnap(QStringLiteral("Næste >"), "btnNaeste2", page);
    // Nothing is saved here; the choices are already in raekker, and VisTrin(2) builds the summary
    // from them.
    connect(naeste, &QPushButton::clicked, this, [this] { VisTrin(2); });
    knapper->addWidget(naeste);
    knapper->addWidget(fortryd);
    v->addLayout(knapper);
    return page;
}

QWidget *TFFremskrivningFV::byggTrin3()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Trin 3 af 3"), page));
    auto *kontrol = new QLabel(FremskrivningKontrolTekst(), page);
    kontrol->setWordWrap(true);
    v->addWidget(kontrol);
    // Left empty here and filled by VisTrin when the page is shown.
    memOmsummering = new QPlainTextEdit(page);
    memOmsummering->setObjectName(QStringLiteral("memOmsummering"));
    memOmsummering->setReadOnly(true);
    v->addWidget(memOmsummering);
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    auto *udfoer = fvKnap(QStringLiteral("Udfør oprykning"), "btnUdfoer", page);
    connect(udfoer, &QPushButton::clicked, this, &TFFremskrivningFV::btnUdfoerClick);
    auto *tilbage = fvKnap(QStringLiteral("< Tilbage"), "btnTilbage", page);
    // Goes back without loading again, so the choices made in the grid are kept.
    connect(tilbage, &QPushButton::clicked, this, [this] { VisTrin(1); });
    auto *annuller = fvKnap(QStringLiteral("Annuller"), "btnAnnuller3", page);
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
    knapper->addWidget(udfoer);
    knapper->addWidget(tilbage);
    knapper->addWidget(annuller);
    v->addLayout(knapper);
    return page;
}

QWidget *TFFremskrivningFV::byggTrin4()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Fremskrivning"), page));
    // Receives the progress text from status() while the run is under way.
    lblStatus = new QLabel(page);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    v->addWidget(lblStatus);
    memSide = new QPlainTextEdit(page);
    memSide->setReadOnly(true);
    // This text tells of a finished run, so btnUdfoerClick hides the box until the run has
    // succeeded.
    memSide->setPlainText(FremskrivningUdfoertTekst());
    v->addWidget(memSide);
    lblLuk = new QLabel(QStringLiteral("Klik på LUK for at fortsætte.."), page);
    v->addWidget(lblLuk);
    btnLuk = fvKnap(QStringLiteral("Luk"), "btnLuk", page);
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(btnLuk, 0, Qt::AlignRight);
    return page;
}

void TFFremskrivningFV::VisTrin(int Trin)
{
    // Rebuilt on each visit, so changes made after going back to the grid show up in the summary.
    // It is set before the page is switched, so the old text is not seen.
    if (Trin == 2)
        memOmsummering->setPlainText(Omsummering().join(QLatin1Char('\n')));
    pcFremskrivning->setCurrentIndex(Trin);
}

int TFFremskrivningFV::AktueltTrin() const
{
    return pcFremskrivning->currentIndex();
}

void TFFremskrivningFV::FyldGrid()
{
    // Loading once keeps the user's choices when the page is entered again. The flag is set after
    // the last row, so a load that threw halfway starts over, and the clearing below removes what
    // it had left.
    if (indlaest)
        return;
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    dm.pFIBTransactionWrite.startIfNeeded();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                QStringLiteral("SELECT SKOLE_PLACERING, SKOLEKODE, SKOLEID, MAXKLASSETRIN, "
                               "FREMSKRIVMAXKLTRIN, PLACERINGSID, SKOLEEJERFORHOLD, SKOLETYPE, "
                               "ELEVANTAL, OPRYKNINGSTYPE FROM SP_FV_FREMSKRIV_PROSPEKTS(:KOMKOD, "
                               ":SKOLEARID, :WORKDATE)"));
    // Without a current school the municipality is sent as 0.
    q.setParam(QStringLiteral("KOMKOD"), bruger.Skole ? bruger.Skole->KommuneId : 0);
    q.setParam(QStringLiteral("SKOLEARID"), bruger.SkoleaarId);
    q.setParam(QStringLiteral("WORKDATE"), bruger.Arbejdsdato);
    raekker.clear();
    dsFremskriv->emptyTable();
    for (q.execQuery(); !q.eof(); q.next()) {
        Raekke r;
        r.SkolePlacering = q.fieldByName("SKOLE_PLACERING").asString();
        r.Skolekode = q.fieldByName("SKOLEKODE").asString();
        r.SkoleId = q.fieldByName("SKOLEID").asInteger();
        r.MaxKlassetrin = q.fieldByName("MAXKLASSETRIN").asInteger();
        r.FremskrivMaxKlassetrin = q.fieldByName("FREMSKRIVMAXKLTRIN").asInteger();
        r.PlaceringsId = q.fieldByName("PLACERINGSID").asInteger();
        r.Ejerforhold = q.fieldByName("SKOLEEJERFORHOLD").asString();
        r.Skoletype = q.fieldByName("SKOLETYPE").asString();
        r.Elevantal = q.fieldByName("ELEVANTAL").asString();
        r.Oprykningstype = q.fieldByName("OPRYKNINGSTYPE").asInteger();
        raekker << r;
        const int row = int(raekker.size()) - 1;
        // An empty record is posted first because visRaekke edits an existing one. From here on,
        // the record number in dsFremskriv equals the index in raekker; adding, removing or
        // sorting in just one of them would break that link.
        dsFremskriv->append();
        dsFremskriv->post();
        visRaekke(row);
        auto *spin = new QSpinBox(cxgFremskriv);
        spin->setObjectName(QStringLiteral("seMaxTrin"));
        // The highest level that can be moved up is one below the school's last: a school ending
        // at 9 gives the range -1 to 8, as the help text advises. The max() keeps the range valid
        // when MaxKlassetrin is 0 or lower, where both ends become -1.
        spin->setRange(-1, std::max(-1, r.MaxKlassetrin - 1));
        // Set before the signal is connected, so showing the loaded value does not count as a
        // change by the user.
        spin->setValue(r.FremskrivMaxKlassetrin);
        // A row loaded with -1 is locked; SaetMaxTrin refuses it too.
        spin->setReadOnly(r.FremskrivMaxKlassetrin == -1);
        // The captured row is the index in raekker, not the position on screen, so it still fits
        // after the grid has been sorted.
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
                [this, row](int v) { SaetMaxTrin(row, v); });
        cxgFremskriv->setIndexWidget(celle(row, QStringLiteral("FREMSKRIVMAXKLTRIN")), spin);
        auto *typer = new QComboBox(cxgFremskriv);
        typer->setObjectName(QStringLiteral("cbOprykningstype"));
        typer->addItems(fvTyper());
        typer->setCurrentIndex(r.Oprykningstype);
        // activated is sent for a user's choice but not for setCurrentIndex. visRaekke can
        // therefore update the box without calling this handler again.
        connect(typer, qOverload<int>(&QComboBox::activated), this, [this, row](int i) {
            raekker[row].Oprykningstype = i;
            visRaekke(row);
        });
        cxgFremskriv->setIndexWidget(celle(row, QStringLiteral("OPRYKNINGSTEKST")), typer);
        // Lets the window repaint while a long list is read.
        QCoreApplication::processEvents();
    }
    indlaest = true;
}

// Row is an index in raekker. The grid shows its rows through a model of its own, so the index has
// to be mapped before it can be used with the view.
QModelIndex TFFremskrivningFV::celle(int Row, const QString &Felt) const
{
    return cxgFremskriv->gridModel()->mapFromSource(
        fremskrivModel->index(Row, dsFremskriv->fieldIndex(Felt)));
}

// Gives null when the cell holds no spin box, for instance before FyldGrid has placed one.
QSpinBox *TFFremskrivningFV::MaxTrinEditor(int Row) const
{
    return qobject_cast<QSpinBox *>(
        cxgFremskriv->indexWidget(celle(Row, QStringLiteral("FREMSKRIVMAXKLTRIN"))));
}

// Copies one row from raekker to the table behind the grid, and is to be called after a change to
// raekker. It moves the table's current record to Row and leaves it there.
void TFFremskrivningFV::visRaekke(int Row)
{
    const Raekke &r = raekker[Row];
    dsFremskriv->setRecNo(Row);
    dsFremskriv->edit();
    dsFremskriv->setFieldValue(QStringLiteral("SKOLE_PLACERING"), r.SkolePlacering);
    dsFremskriv->setFieldValue(QStringLiteral("SKOLEKODE"), r.Skolekode);
    dsFremskriv->setFieldValue(QStringLiteral("FREMSKRIVMAXKLTRIN"), r.FremskrivMaxKlassetrin);
    dsFremskriv->setFieldValue(QStringLiteral("SKOLEEJERFORHOLD"), r.Ejerforhold);
    dsFremskriv->setFieldValue(QStringLiteral("SKOLETYPE"), r.Skoletype);
    dsFremskriv->setFieldValue(QStringLiteral("ELEVANTAL"), r.Elevantal);
    // value() gives an empty text for a type outside 0 to 2, where operator[] would be an invalid
    // access.
    dsFremskriv->setFieldValue(QStringLiteral("OPRYKNINGSTEKST"),
                               fvTyper().value(r.Oprykningstype));
    dsFremskriv->post();
    // On the first call from FyldGrid the cell has no combo box yet, so the cast gives null and
    // the step is skipped. Later calls need it, as SaetMarkerede changes the type without going
    // through the box.
    if (auto *typer = qobject_cast<QComboBox *>(
            cxgFremskriv->indexWidget(celle(Row, QStringLiteral("OPRYKNINGSTEKST")))))
        typer->setCurrentIndex(r.Oprykningstype);
}

void TFFremskrivningFV::SaetMarkerede(int Oprykningstype)
{
    // These are source rows, so they index raekker directly, whatever the sorting on screen.
    for (int row : cxgFremskriv->selectedSourceRows()) {
        raekker[row].Oprykningstype = Oprykningstype;
        visRaekke(row);
    }
}

void TFFremskrivningFV::SaetMaxTrin(int Row, int MaxTrin)
{
    // -1 marks a row whose level is fixed, so the new value is dropped.
    if (raekker[Row].FremskrivMaxKlassetrin == -1)
        return;
    raekker[Row].FremskrivMaxKlassetrin = MaxTrin;
    visRaekke(Row);
}

// One line per row, in the order of raekker; rows for which the rule gives an empty line are left
// out. Both the third page and the final audit record use it, so the user confirms the same text
// that is logged.
QStringList TFFremskrivningFV::Omsummering() const
{
    QStringList lines;
    for (const Raekke &r : raekker)
        if (const QString line =
                ForvaltningSummaryLine(r.SkolePlacering, r.Elevantal, r.Oprykningstype);
            !line.isEmpty())
            lines << line;
    return lines;
}

void TFFremskrivningFV::status(const QString &Tekst)
{
    // The run keeps the user interface thread busy, so the label would not be redrawn without
    // handling events here. Other waiting events are handled too.
    lblStatus->setText(Tekst);
    QCoreApplication::processEvents();
}

void TFFremskrivningFV::sendAudit(const QString &Kort, const QString &Fuld, int HoldId, int ElevId,
                                  const QString &FraDato)
{
    // Posted on the log's own threads: the run never waits for them.
    auto record = CreateAuditLogFull(InstitutionCodeOf(Bruger().GetAktuelSkoleKode()), Kort, Fuld);
    if (!record)
        return;
    record->AddField(QStringLiteral("HoldId"), QString::number(HoldId));
    record->AddField(QStringLiteral("ElevId"), QString::number(ElevId));
    // The date is added for a new enrolment and left out when an old one is ended, as that call
    // passes none.
    if (!FraDato.isEmpty())
        record->AddField(QStringLiteral("FRA_DATO"), FraDato);
    LogRepository.SendAuditLog(std::move(record));
}

// Finds the id of the school's next school year: with the current year 2024 it asks for 2025. It
// works in the run's transaction, so koersel must be set.
int TFFremskrivningFV::hentSkoleaar(int SkoleId)
{
    db::Query q(DM().pFIBDatabase, *koersel,
                QStringLiteral("SELECT ID FROM SP_HENT_SKOLEAR(:SKOLEAR, :SKOLEID)"));
    q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar + 1);
    q.setParam(QStringLiteral("SKOLEID"), SkoleId);
    q.execQuery();
    return q.fieldByName(QStringLiteral("ID")).asInteger();
}

// Returns the standard class of the given school year and creates it if there is none. The new row
// has STAMKLASSE and STANDARDKLASSE set to 1, which are the very conditions of the search, so the
// next call finds it and no second one is made.
int TFFremskrivningFV::standardKlasse(int NextYearId)
{
    db::Query q(DM().pFIBDatabase, *koersel,
                QStringLiteral("SELECT ID FROM THOLD WHERE STAMKLASSE = 1 AND STANDARDKLASSE = 1 "
                               "AND SKOLEARID = :SKOLEARID"));
    q.setParam(QStringLiteral("SKOLEARID"), NextYearId);
    q.execQuery();
    if (!q.eof())
        return q.fieldByName(QStringLiteral("ID")).asInteger();
    // genbrugt is shared by several helpers, so it is closed before it gets new SQL and again once
    // the id has been read.
    genbrugt->close();
    genbrugt->setSQL(QStringLiteral(
        "INSERT INTO THOLD (ID, BETEGNELSE, SKOLEARID, MODTAGELSESKLASSE, STAMKLASSE, "
        "STANDARDKLASSE, KLASSETRIN, KLASSESPOR, KLASSETYPEID, SAMORDNET_INDSKOLING) VALUES (NEXT "
        "VALUE FOR THOLD_ID_GEN, 'STD', :SKOLEARID, 0, 1, 1, NULL, NULL, NULL, 0) RETURNING ID"));
    genbrugt->setParam(QStringLiteral("SKOLEARID"), NextYearId);
    genbrugt->execQuery();
    const int id = genbrugt->fieldByName(QStringLiteral("ID")).asInteger();
    genbrugt->close();
    return id;
}

// Finds or creates the class a placement's pupils go to next year. The match is on name and school
// year alone, so a class that already has the name is reused as it is; otherwise the present one
// is copied to the new year.
int TFFremskrivningFV::placeringensNaesteKlasse(int PlaceringsId, int NextYearId)
{
    // In the run's own transaction, so the pupils' rows that point to it commit or roll back
    // together with it.
    db::Database &db = DM().pFIBDatabase;
    db::Query cur(db, *koersel,
                  QStringLiteral("SELECT H.*, SK.SKOLEID AS SKOLEID FROM THOLD H INNER JOIN "
                                 "TSKOLEAR SK ON SK.ID = H.SKOLEARID WHERE H.ID = :HOLDID"));
    cur.setParam(QStringLiteral("HOLDID"), PlaceringsId);
    cur.execQuery();
    if (cur.eof())
        throw std::runtime_error("Nuværende klasse ikke fundet");
    const QString navn = cur.fieldByName(QStringLiteral("BETEGNELSE")).asString();
    db::Query find(db, *koersel,
                   QStringLiteral("SELECT H.* FROM THOLD H WHERE H.BETEGNELSE = :BETEGNELSE AND "
                                  "H.SKOLEARID = :SKOLEARID"));
    find.setParam(QStringLiteral("BETEGNELSE"), navn);
    find.setParam(QStringLiteral("SKOLEARID"), NextYearId);
    find.execQuery();
    if (!find.eof())
        return find.fieldByName(QStringLiteral("ID")).asInteger();
    // The id is drawn beforehand because the insert and the return value both need it. A Firebird
    // generator is not rolled back, so a failed run leaves a gap in the numbers, which does no
    // harm.
    db::Query gen(db, *koersel,
                  QStringLiteral("SELECT gen_id(THOLD_ID_GEN, 1) AS id FROM rdb$database"));
    gen.execQuery();
    const int id = gen.fieldByName(QStringLiteral("ID")).asInteger();
    db::Query ins(db, *koersel,
                  QStringLiteral("INSERT INTO THOLD (ID, BETEGNELSE, SKOLEARID, STAMKLASSE, "
                                 "STANDARDKLASSE, KLASSETRIN, KLASSESPOR) VALUES (:ID, "
                                 ":BETEGNELSE, :SKOLEARID, :STAMKLASSE, :STANDARDKLASSE, "
                                 ":KLASSETRIN, :KLASSESPOR) "));
    ins.setParam(QStringLiteral("ID"), id);
    ins.setParam(QStringLiteral("BETEGNELSE"), navn);
    ins.setParam(QStringLiteral("SKOLEARID"), NextYearId);
    // NULL is carried over as NULL; reading it as an integer first could turn an unknown level
    // into a real value. KLASSESPOR is handled apart below because it is text.
    for (const char *col : {"STAMKLASSE", "STANDARDKLASSE", "KLASSETRIN"}) {
        const db::Value v = cur.fieldByName(QLatin1String(col));
        ins.setParam(QLatin1String(col), v.isNull() ? QVariant() : QVariant(v.asInteger()));
    }
    const db::Value spor = cur.fieldByName(QStringLiteral("KLASSESPOR"));
    ins.setParam(QStringLiteral("KLASSESPOR"),
                 spor.isNull() ? QVariant() : QVariant(spor.asString()));
    ins.execQuery();
    return id;
}

// Puts one pupil in the new class and ends the old enrolment. A negative NytHoldId means there is
// no new class, so just the end date is set. Errors in these two steps are logged and not passed
// on, so the caller goes on with the next pupil; errors in the lookup or in the savepoint
// statements themselves do stop the run.
void TFFremskrivningFV::FremskrivElev(int ElevId, int GlHoldId, int NytHoldId)
{
    db::Database &db = DM().pFIBDatabase;
    const int skoleaar = Bruger().Skoleaar;
    genbrugt->close();
    genbrugt->setSQL(QStringLiteral("SELECT ELEVID FROM TELEVTILHOLD WHERE ELEVID = :ELEVID AND "
                                    "HOLDID = :HOLDID"));
    genbrugt->setParam(QStringLiteral("ELEVID"), ElevId);
    genbrugt->setParam(QStringLiteral("HOLDID"), NytHoldId);
    genbrugt->execQuery();
    // A pupil already in the new class is left untouched, so a repeated run does not enrol twice.
    // The shared query is closed before returning, since the next call sets new SQL on it.
    const bool findes = !genbrugt->eof();
    genbrugt->close();
    if (findes)
        return;

    // One savepoint per pupil: a failure leaves nothing of this pupil, the others go on.
    const QString sp = QStringLiteral("FV_ELEV_%1").arg(++savepoint);
    // The counter gives FV_ELEV_1, FV_ELEV_2 and so on, so a name is not used twice within a run.
    db::Query(db, *koersel, QStringLiteral("SAVEPOINT ") + sp).execQuery();
    // Declared outside the try so that the error record can name the step that failed.
    QString kort, fuld;
    try {
        if (NytHoldId >= 0) {
            // With the school year 2024 the new enrolment starts on 2025-08-01 and the old one
            // ends on 2025-07-31, so they meet without gap or overlap. The two dates must be
            // changed together.
            const QDate fra(skoleaar + 1, 8, 1);
            kort = FremskrivElevShort(ElevId);
            fuld = FremskrivElevHistorikFull(ElevId);
            // Sent before the procedure runs, so the log may hold a record of a step that then
            // fails. The record starting with "Fejl - " tells that it did.
            sendAudit(kort, fuld, NytHoldId, ElevId, fra.toString(Qt::ISODate));
            genbrugt->setSQL(QStringLiteral("SELECT * FROM SP_HISTORIK_INDSAET(:ELEVID, :HOLDID, "
                                            ":FRA_DATO, NULL, NULL, 0)"));
            genbrugt->setParam(QStringLiteral("ELEVID"), ElevId);
            genbrugt->setParam(QStringLiteral("HOLDID"), NytHoldId);
            genbrugt->setParam(QStringLiteral("FRA_DATO"), fra);
            genbrugt->execQuery();
            // The procedure reports a refusal as a status and not as a database error. Throwing
            // for a status other than 0 sends it down the same path as a real error, so the old
            // enrolment is not ended when the new one was refused.
            const int status = genbrugt->fieldByName(QStringLiteral("STATUS")).asInteger();
            genbrugt->close();
            if (status != 0)
                throw std::runtime_error(
                    QStringLiteral("Historikken tillader ikke klassen (status %1)")
                        .arg(status)
                        .toStdString());
        }
        kort = FremskrivElevShort(ElevId);
        fuld = FremskrivElevSlutdatoFull(ElevId);
        sendAudit(kort, fuld, GlHoldId, ElevId);
        genbrugt->setSQL(QStringLiteral(
            "EXECUTE PROCEDURE ELEVTILHOLD_SAET_SLUTDATO(:ELEV_ID, :HOLD_ID, :NY_TIL_DATO)"));
        genbrugt->setParam(QStringLiteral("ELEV_ID"), ElevId);
        genbrugt->setParam(QStringLiteral("HOLD_ID"), GlHoldId);
        genbrugt->setParam(QStringLiteral("NY_TIL_DATO"), QDate(skoleaar + 1, 7, 31));
        genbrugt->execQuery();
        genbrugt->close();
        db::Query(db, *koersel, QStringLiteral("RELEASE SAVEPOINT ") + sp).execQuery();
    } catch (const std::exception &e) {
        // The failing step may have left the shared query open, so it is closed before the work is
        // undone and the next pupil uses it.
        genbrugt->close();
        db::Query(db, *koersel, QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp).execQuery();
        sendAudit(QStringLiteral("Fejl - ") + kort, fuld + QLatin1Char(' ') + fvFejltekst(e),
                  GlHoldId, ElevId);
    }
}

// Carries out the choices in raekker in one transaction. Pupils who fail are undone by
// FremskrivElev and the rest is still committed; an error that gets past it rolls back the whole
// run, is logged and is thrown on to the caller.
void TFFremskrivningFV::UdfoerForvaltningsFremskrivning()
{
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    db::Transaction tr(dm.pFIBDatabase);
    db::TransactionGuard guard(tr);
    // Points to a local transaction, so it has to be cleared on both ways out; the helpers that
    // use it may be called just between these points.
    koersel = &tr;
    genbrugt = std::make_unique<db::Query>(dm.pFIBDatabase, tr);
    savepoint = 0;
    try {
        // The next school year of the user's own school, used for placements, which have no school
        // id of their own in the list.
        const int egetAar = hentSkoleaar(bruger.AktuelSkoleId);
        for (int row : cxgFremskriv->sourceRowsInViewOrder()) {
            const Raekke &r = raekker[row];
            // Type 0 means the pupils are not moved, so neither a new class nor an end date is
            // made.
            if (r.Oprykningstype == 0)
                continue;
            status(QStringLiteral("Behandler nu %1 ( %2 ) ...").arg(r.SkolePlacering, r.Skolekode));
            struct Elev
            {
                int id, holdId, trin;
            };
            // The pupils are read into a list and the query closed before one of them is moved,
            // because FremskrivElev changes TELEVTILHOLD, the table being read.
            QList<Elev> elever;
            int naesteKlasse = -1;
            if (r.SkoleId > 0) {
                // Picks the municipality's pupils enrolled at the school on the work date, where
                // an open end date counts as enrolled. Those who already have a class with
                // STAMKLASSE above 0 next year, at whatever school, are left out. That is why the
                // guide can be run again and take just the pupils who have been added since.
                db::Query q(dm.pFIBDatabase, tr,
                            QStringLiteral(
                                "SELECT P.FOEDDTO, EH.ELEVID, H.ID, EH.ELEVKLASSETRIN AS "
                                "KLASSETRIN, H.KLASSESPOR FROM TSKOLE S INNER JOIN TSKOLEAR SK ON "
                                "SK.SKOLEID = S.ID INNER JOIN THOLD H ON H.SKOLEARID = SK.ID "
                                "INNER JOIN TELEVTILHOLD EH ON EH.HOLDID = H.ID AND EH.FRA_DATO "
                                "<= :WORKDATE AND (EH.TIL_DATO >= :WORKDATE OR EH.TIL_DATO IS "
                                "NULL) INNER JOIN TPERSON P ON P.ID = EH.ELEVID WHERE P.KOMKOD = "
                                ":AKOMKOD AND S.ID = :SKOLEID AND P.ID NOT IN (SELECT EH1.ELEVID "
                                "FROM TELEVTILHOLD EH1 INNER JOIN THOLD H1 ON H1.ID = EH1.HOLDID "
                                "AND H1.STAMKLASSE > 0 INNER JOIN TSKOLEAR SK1 ON SK1.ID = "
                                "H1.SKOLEARID WHERE SK1.SKOLEAR = :NAESTEAAR)"));
                q.setParam(QStringLiteral("WORKDATE"), bruger.Arbejdsdato);
                q.setParam(QStringLiteral("AKOMKOD"), bruger.Skole ? bruger.Skole->KommuneId : 0);
                q.setParam(QStringLiteral("SKOLEID"), r.SkoleId);
                q.setParam(QStringLiteral("NAESTEAAR"), bruger.Skoleaar + 1);
                for (q.execQuery(); !q.eof(); q.next())
                    elever << Elev{q.fieldByName("ELEVID").asInteger(),
                                   q.fieldByName("ID").asInteger(),
                                   q.fieldByName("KLASSETRIN").isNull()
                                       ? 0
                                       : q.fieldByName("KLASSETRIN").asInteger()};
                q.close();
                status(QStringLiteral("Behandler nu %1 ( %2 ) ...")
                           .arg(r.SkolePlacering, r.Skolekode));
                const int naesteAar = hentSkoleaar(r.SkoleId);
                // For type 2 naesteKlasse stays at -1, and no standard class is looked up or
                // created.
                if (r.Oprykningstype == 1)
                    naesteKlasse = standardKlasse(naesteAar);
                // The level decides per pupil: ForvaltningTarget weighs it against the row's
                // highest level and picks the class that FremskrivElev gets. A pupil without a
                // level counts as 0.
                for (const Elev &e : elever)
                    FremskrivElev(e.id, e.holdId,
                                  ForvaltningTarget(r.Oprykningstype, e.trin,
                                                    r.FremskrivMaxKlassetrin, naesteKlasse));
            } else if (r.PlaceringsId > 0) {
                // A placement is itself a THOLD row, so its pupils are found by that id, without a
                // test on municipality or school. The rules on the work date and on next year's
                // class are the same as above.
                db::Query q(dm.pFIBDatabase, tr,
                            QStringLiteral(
                                "SELECT P.FOEDDTO, EH.ELEVID, H.ID FROM THOLD H INNER JOIN "
                                "TELEVTILHOLD EH ON EH.HOLDID = H.ID INNER JOIN TPERSON P ON P.ID "
                                "= EH.ELEVID WHERE H.ID = :HOLDID AND EH.FRA_DATO <= :WORKDATE "
                                "AND (EH.TIL_DATO >= :WORKDATE OR EH.TIL_DATO IS NULL) AND NOT "
                                "EXISTS (SELECT 1 FROM TELEVTILHOLD EH1 INNER JOIN THOLD H1 ON "
                                "H1.ID = EH1.HOLDID AND H1.STAMKLASSE > 0 INNER JOIN TSKOLEAR SK1 "
                                "ON SK1.ID = H1.SKOLEARID WHERE EH1.ELEVID = P.ID AND "
                                "SK1.SKOLEAR = :NAESTEAAR)"));
                q.setParam(QStringLiteral("HOLDID"), r.PlaceringsId);
                q.setParam(QStringLiteral("WORKDATE"), bruger.Arbejdsdato);
                q.setParam(QStringLiteral("NAESTEAAR"), bruger.Skoleaar + 1);
                for (q.execQuery(); !q.eof(); q.next())
                    elever << Elev{q.fieldByName("ELEVID").asInteger(), r.PlaceringsId, 0};
                q.close();
                // The class is created when there are pupils to put in it, so an empty placement
                // does not leave an empty class in the new year.
                if (r.Oprykningstype == 1 && !elever.isEmpty())
                    naesteKlasse = placeringensNaesteKlasse(r.PlaceringsId, egetAar);
                // Placements are not divided by level, so 0 and -1 stand in for the pupil's level
                // and the row's highest level.
                for (const Elev &e : elever)
                    FremskrivElev(e.id, r.PlaceringsId,
                                  ForvaltningTarget(r.Oprykningstype, 0, -1, naesteKlasse));
            }
        }
        // The shared query belongs to this transaction, so it is dropped before the transaction
        // ends.
        genbrugt.reset();
        guard.commit();
        koersel = nullptr;
    } catch (const std::exception &e) {
        genbrugt.reset();
        koersel = nullptr;
        // The error may come from the commit itself, so the transaction is rolled back only if it
        // is still open.
        if (tr.active())
            tr.rollback();
        auto record = CreateAuditLogFull(InstitutionCodeOf(bruger.GetAktuelSkoleKode()),
                                         QStringLiteral("Fejl i fremskrivning"),
                                         QStringLiteral("Fejl i fremskrivning ") + fvFejltekst(e));
        if (record)
            LogRepository.SendAuditLog(std::move(record));
        // Thrown on after logging, so that btnUdfoerClick sees that the run failed and the user
        // gets the message.
        throw;
    }
    // Written after the commit, so it stands for a run that was saved. The summary is built from
    // the choices in the grid and not from the outcome; pupils who failed have records of their
    // own.
    auto record = CreateAuditLogFull(InstitutionCodeOf(bruger.GetAktuelSkoleKode()),
                                     QStringLiteral("Forvaltnings fremskrivning"),
                                     QStringLiteral("Skoleår ") + bruger.GetSkoleaarTekst() +
                                         QLatin1Char('\n') + Omsummering().join(QLatin1Char('\n')));
    if (record)
        LogRepository.SendAuditLog(std::move(record));
}

void TFFremskrivningFV::btnUdfoerClick()
{
    // The page is shown first so that the progress text is visible, and the closing text and
    // button are hidden while the run is under way.
    VisTrin(3);
    btnLuk->setVisible(false);
    memSide->setVisible(false);
    lblLuk->setVisible(false);
    lblStatus->setVisible(true);
    bool ok = false;
    dialogs::showErrorsOf([&] {
        UdfoerForvaltningsFremskrivning();
        // Reached when the run returns without throwing, so the text about a finished run is not
        // shown after an error. Single pupils who failed do not count as an error here, since
        // FremskrivElev keeps those to itself.
        ok = true;
    });
    if (!ok)
        return;
    btnLuk->setVisible(true);
    memSide->setVisible(true);
    lblLuk->setVisible(true);
    lblStatus->setVisible(false);
}

void ShowFremskrivningFV(QWidget *Owner)
{
    // The window lives for this call alone, so opening the guide again starts at the first page
    // with a newly loaded list.
    TFFremskrivningFV window(Owner);
    shell::runModal(window);
}
