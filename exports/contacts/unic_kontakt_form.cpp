/*
 * Runs the import as a wizard of three pages: settings and date, the fetched rows, and the
 * writing. Leaving the first page saves changed settings and fills dsImport from the service; the
 * grid shows that table through TKontaktModel, and the last page writes its chosen rows. The
 * visible page decides which buttons are shown, through pcClientChange. The settings in konfig and
 * the write transaction are shared by the fetch and the import, and the flags importerer and
 * annulleret let the cancel button reach a running import.
 */
#include "exports/contacts/unic_kontakt_form.h"

#include "core/db/database.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "exports/contacts/kontakt_rules.h"
#include "exports/import_wizard.h"
#include "pupils/pupil_window.h"
#include "shell/busy_cursor.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These are tab positions, so they must follow the order of the addTab calls in the constructor.
// btnNaesteClick and btnForrigeClick step between them by adding or subtracting one.
enum { kontaktIntro = 0, kontaktData = 1, kontaktUdfor = 2 };

// The four display columns stand on the current values' fields: each shows the change and is
// coloured by the new value's validity.
class TKontaktModel : public memtable::MemTableModel
{
public:
    using memtable::MemTableModel::MemTableModel;

    // The column number is used as a field number of the table, and the matching "Ny" and
    // "ValidNy" fields are read from the same row although the grid has no columns for them. Other
    // fields and other roles go to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const memtable::MemTable *t = table();
        const QString field = t && index.isValid() ? t->fieldName(index.column()) : QString();
        if (!t || !(field == u"TlfHjem" || field == u"TlfMobil" || field == u"TlfArb" ||
                    field == u"Email"))
            return memtable::MemTableModel::data(index, role);
        const auto value = [&](const QString &f) {
            return t->value(index.row(), t->fieldIndex(f));
        };
        const QVariant nu = value(field);
        const QVariant ny = value(QStringLiteral("Ny") + field);
        if (role == Qt::DisplayRole)
            return kontakt::VisAendring(nu, ny);
        if (role == Qt::BackgroundRole) {
            switch (kontakt::StilForAendring(nu, ny, value(QStringLiteral("ValidNy") + field))) {
            case kontakt::Stil::Roed:
                return QColor(255, 150, 150);
            case kontakt::Stil::Gul:
                return QColor(255, 255, 150);
            case kontakt::Stil::Groen:
                return QColor(170, 240, 170);
            // Leaves the switch and falls through to the base model, so an unchanged cell keeps
            // its ordinary background.
            case kontakt::Stil::Standard:
                break;
            }
        }
        return memtable::MemTableModel::data(index, role);
    }
};

} // namespace

// Builds the pages and the button bar, connects the signals and lastly calls FormCreate, which
// needs all the widgets in place. The table is made before the model, which holds a plain pointer
// to it.
TfrmUnicKontaktoplysningerImport::TfrmUnicKontaktoplysningerImport(QWidget *Owner)
    : TBaseForm(Owner)
    , dsImport(std::make_unique<memtable::MemTable>(true))
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
{
    setObjectName(QStringLiteral("frmUnicKontaktoplysningerImport"));
    setWindowTitle(QStringLiteral("Unic Kontaktoplysninger Import"));
    dsImport->setObjectName(QStringLiteral("dsImport"));
    // The fields must exist before the table is opened and before the model and the grid's columns
    // refer to them.
    kontakt::OpretImportFelter(*dsImport);
    dsImport->open();

    pcClient = new QTabWidget(this);
    pcClient->setObjectName(QStringLiteral("pcClient"));

    tsIntro = new QWidget(pcClient);
    tsIntro->setObjectName(QStringLiteral("tsIntro"));
    auto *intro = new QVBoxLayout(tsIntro);
    auto *skoleIntra = new QGroupBox(QStringLiteral("Oplysninger om skolens SkoleIntra"), tsIntro);
    auto *skoleIntraLayout = new QFormLayout(skoleIntra);
    edtWebadresse = new QLineEdit(skoleIntra);
    edtWebadresse->setObjectName(QStringLiteral("edtWebadresse"));
    edtWebadresse->setMaxLength(255);
    edtInstKode = new QLineEdit(skoleIntra);
    edtInstKode->setObjectName(QStringLiteral("edtInstKode"));
    edtInstKode->setMaxLength(50);
    skoleIntraLayout->addRow(QStringLiteral("Webadresse:"), edtWebadresse);
    skoleIntraLayout->addRow(QStringLiteral("InstitutionsID:"), edtInstKode);
    auto *udtraek = new QGroupBox(QStringLiteral("Udtræk"), tsIntro);
    auto *udtraekLayout = new QFormLayout(udtraek);
    edtDato = new shell::DateEdit(udtraek);
    edtDato->setObjectName(QStringLiteral("edtDato"));
    udtraekLayout->addRow(QStringLiteral("Hent ændringer fra den:"), edtDato);
    udtraekLayout->addRow(
        new QLabel(QStringLiteral("(Ændringer fra den valgte dato til d.d. hentes)"), udtraek));
    intro->addWidget(skoleIntra);
    intro->addWidget(udtraek);
    intro->addStretch(1);
    pcClient->addTab(tsIntro, QStringLiteral("Intro"));

    tsData = new QWidget(pcClient);
    tsData->setObjectName(QStringLiteral("tsData"));
    auto *data = new QVBoxLayout(tsData);
    dbImport = new grid::GridView(tsData);
    dbImport->setObjectName(QStringLiteral("dbImport"));
    dbImport->setMultiSelect(true);
    importModel = std::make_unique<TKontaktModel>(dsImport.get());
    dbImport->setSourceModel(importModel.get());
    QList<grid::Column> columns = {{QStringLiteral("CHECKED"), QStringLiteral("Valgt")},
                                   {QStringLiteral("Cprnr"), QStringLiteral("Cprnr")},
                                   {QStringLiteral("Fornavn"), QStringLiteral("Fornavn")},
                                   {QStringLiteral("Efternavn"), QStringLiteral("Efternavn")},
                                   {QStringLiteral("Klasse"), QStringLiteral("Klasse")},
                                   {QStringLiteral("TlfHjem"), QStringLiteral("Telefon")},
                                   {QStringLiteral("TlfMobil"), QStringLiteral("Mobil")},
                                   {QStringLiteral("TlfArb"), QStringLiteral("Tlf. arbejde")},
                                   {QStringLiteral("Email"), QStringLiteral("Email")}};
    columns[0].checkBox = true;
    // The change columns show both values.
    for (int c = 5; c < columns.size(); ++c)
        columns[c].width = c == 8 ? 260 : 190;
    dbImport->setColumns(columns);
    pmImport = new QMenu(this);
    pmImport->setObjectName(QStringLiteral("pmImport"));
    mniVisielevvindue = pmImport->addAction(QStringLiteral("Vis i elevvindue..."));
    mniVisielevvindue->setObjectName(QStringLiteral("mniVisielevvindue"));
    // Without this policy the grid does not emit the signal connected below. The position it sends
    // is relative to the grid, so it is mapped to the screen before the menu opens.
    dbImport->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbImport, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { pmImport->popup(dbImport->mapToGlobal(At)); });
    auto *choose = new QHBoxLayout;
    btnIngen = ImportKnap(tsData, QStringLiteral("Vælg ingen"), "btnIngen");
    btnAlle = ImportKnap(tsData, QStringLiteral("Vælg alle"), "btnAlle");
    choose->addWidget(btnIngen);
    choose->addWidget(btnAlle);
    choose->addStretch(1);
    data->addWidget(dbImport, 1);
    data->addLayout(choose);
    pcClient->addTab(tsData, QStringLiteral("Data"));

    const UdforSide udfor = OpretUdforSide(pcClient);
    tsUdfor = udfor.side;
    lblOpsummering = udfor.opsummering;
    lblArbejder = udfor.arbejder;
    pbProgress = udfor.progress;
    pcClient->addTab(tsUdfor, QStringLiteral("Udfor"));

    // The bar's buttons stand where the wizard's rules put them, not in a layout.
    pnlBund = new QWidget(this);
    pnlBund->setObjectName(QStringLiteral("pnlBund"));
    // The height of 41 leaves 8 above and below the buttons, which are 25 high and placed at y 8.
    pnlBund->setFixedHeight(41);
    btnAnnuller = ImportKnap(pnlBund, QStringLiteral("Annuller"), "btnAnnuller");
    btnForrige = ImportKnap(pnlBund, QStringLiteral("< &Forrige"), "btnForrige");
    btnNaeste = ImportKnap(pnlBund, QStringLiteral("&Næste >"), "btnNaeste");
    btnNaeste->setDefault(true);
    // Stays off until the first page is filled in; IntroEditChange and pcClientChange turn it on.
    btnNaeste->setEnabled(false);
    btnUdfor = ImportKnap(pnlBund, QStringLiteral("&Udfør"), "btnUdfor");
    for (QPushButton *b : {btnAnnuller, btnForrige, btnNaeste, btnUdfor})
        b->setGeometry(0, 8, 80, 25);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pcClient, 1);
    outer->addWidget(pnlBund);
    resize(1100, 550);

    // Each edit on the first page re-evaluates the next button at once. FormCreate sets these same
    // fields, so its loaded values pass through here too.
    for (QLineEdit *edit : {edtWebadresse, edtInstKode})
        connect(edit, &QLineEdit::textChanged, this, [this] { IntroEditChange(); });
    connect(edtDato, &QDateEdit::dateChanged, this, [this] { IntroEditChange(); });
    // The handlers that reach the database, the service or another window run inside showErrorsOf,
    // since an exception must not escape from a slot into Qt's event loop.
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnNaesteClick(); }); });
    connect(btnForrige, &QPushButton::clicked, this, [this] { btnForrigeClick(); });
    connect(btnAnnuller, &QPushButton::clicked, this, [this] { btnAnnullerClick(); });
    connect(btnUdfor, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdforClick(); }); });
    connect(pcClient, &QTabWidget::currentChanged, this, [this] { pcClientChange(); });
    connect(btnAlle, &QPushButton::clicked, this, [this] { btnAlleClick(); });
    connect(btnIngen, &QPushButton::clicked, this, [this] { btnIngenClick(); });
    connect(mniVisielevvindue, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { mniVisielevvindueClick(); }); });

    FormCreate();
}

// The grid is a child widget and would otherwise be deleted by the QWidget destructor, which runs
// after this class's members, the model among them, are already gone.
TfrmUnicKontaktoplysningerImport::~TfrmUnicKontaktoplysningerImport()
{
    // The grid goes before the model it shows.
    delete dbImport;
}

void TfrmUnicKontaktoplysningerImport::FormCreate()
{
    // With the tabs hidden the user changes page only with the buttons, so the rows cannot be
    // reached without a fetch.
    pcClient->tabBar()->hide();
    pcClient->setCurrentIndex(kontaktIntro);
    // Kept as loaded, so that HentKontaktoplysninger can tell whether the user changed the address
    // or the id.
    konfig =
        kontakt::HentKonfig(DM().pFIBDatabase, DM().pFIBTransactionRead, Bruger().AktuelSkoleId);
    edtWebadresse->setText(konfig.Webadresse);
    edtInstKode->setText(konfig.InstKode);
    edtDato->setValue(konfig.SenestImporteret);
    // Both handlers are called directly because Qt emits no change signal when a text or page is
    // set to what it already is, as with empty settings or the first page.
    IntroEditChange();
    pcClientChange();
}

// Judges what stands in the fields now, not the saved settings, so new values need not be saved
// first.
bool TfrmUnicKontaktoplysningerImport::KanFortsaette() const
{
    return kontakt::KanFortsaette(edtDato->value(), edtWebadresse->text(), edtInstKode->text());
}

// Only the first page depends on these fields; on the other pages the button's state is left
// alone.
void TfrmUnicKontaktoplysningerImport::IntroEditChange()
{
    if (pcClient->currentIndex() == kontaktIntro)
        btnNaeste->setEnabled(KanFortsaette());
}

void TfrmUnicKontaktoplysningerImport::btnNaesteClick()
{
    const int page = pcClient->currentIndex();
    // The fetch comes before the page change. If it raises, the page change is skipped and the
    // wizard stays here with the settings still open for editing. The inner block ends the busy
    // cursor before the next page appears.
    if (page == kontaktIntro) {
        shell::BusyCursor cursor;
        HentKontaktoplysninger();
    }
    if (page < kontaktUdfor)
        pcClient->setCurrentIndex(page + 1);
}

// Going back keeps the fetched rows, but going forward from the first page fetches again, which
// replaces them and marks every row as chosen.
void TfrmUnicKontaktoplysningerImport::btnForrigeClick()
{
    if (pcClient->currentIndex() > kontaktIntro)
        pcClient->setCurrentIndex(pcClient->currentIndex() - 1);
}

void TfrmUnicKontaktoplysningerImport::btnAnnullerClick()
{
    // During the import the button stops it; the import then rolls back.
    if (importerer) {
        // Only a flag is set here, because this click is handled in the middle of the import, from
        // the processEvents call in its progress callback. That callback returns false right
        // afterwards, which ends the import.
        annulleret = true;
        return;
    }
    reject();
}

// Only x is moved; y stays as the constructor set it. btnNaeste and btnUdfor share one place
// because pcClientChange shows just one of them at a time: in a bar 1100 wide both stand at 936.
void TfrmUnicKontaktoplysningerImport::PlacerKnapper()
{
    const int width = pnlBund->width();
    btnAnnuller->move(8, btnAnnuller->y());
    btnNaeste->move(width - 164, btnNaeste->y());
    btnUdfor->move(width - 164, btnUdfor->y());
    btnForrige->move(width - 245 + (btnNaeste->isVisible() ? 0 : 81), btnForrige->y());
}

// No layout manages the buttons, so those measured from the right edge must be moved whenever the
// width changes.
void TfrmUnicKontaktoplysningerImport::resizeEvent(QResizeEvent *Event)
{
    TBaseForm::resizeEvent(Event);
    PlacerKnapper();
}

void TfrmUnicKontaktoplysningerImport::pcClientChange()
{
    const int page = pcClient->currentIndex();
    btnNaeste->setVisible(page != kontaktUdfor);
    btnForrige->setVisible(page != kontaktIntro);
    btnUdfor->setVisible(page == kontaktUdfor);
    // The data page never blocks the next button, even with no rows chosen; the first page asks
    // KanFortsaette again, since the user may have come back to it.
    btnNaeste->setEnabled(page != kontaktIntro || KanFortsaette());
    PlacerKnapper();
    // The count is taken anew on each visit, as the choice may have changed on the page before.
    if (page == kontaktUdfor)
        tsUdforShow();
}

void TfrmUnicKontaktoplysningerImport::btnAlleClick()
{
    kontakt::SaetValgtForAlle(*dsImport, 1);
}

void TfrmUnicKontaktoplysningerImport::btnIngenClick()
{
    kontakt::SaetValgtForAlle(*dsImport, 0);
}

// Works on the rows selected in the grid, not on those ticked for import. Rows without a person id
// are left out, and with no ids left no window opens.
void TfrmUnicKontaktoplysningerImport::mniVisielevvindueClick()
{
    QStringList ids;
    for (const int row : dbImport->selectedSourceRows()) {
        const QVariant id = dsImport->value(row, dsImport->fieldIndex(QStringLiteral("PersonId")));
        if (id.isValid() && !id.isNull())
            ids << QString::number(id.toInt());
    }
    if (!ids.isEmpty())
        ShowElever(this, &ids);
}

// The number of ticked rows is also the bar's maximum, because the import calls its callback once
// after each chosen row and each call moves the bar by one.
void TfrmUnicKontaktoplysningerImport::tsUdforShow()
{
    const int antal = kontakt::AntalMarkerede(*dsImport);
    lblOpsummering->setText(kontakt::OpsummeringTekst(antal));
    pbProgress->setMaximum(antal);
}

// Saves changed settings, then asks for the changes since the chosen date and reads the reply into
// dsImport. A bad status or an unusable reply raises from LaesKontaktoplysninger with the table
// empty.
void TfrmUnicKontaktoplysningerImport::HentKontaktoplysninger()
{
    if (edtWebadresse->text() != konfig.Webadresse || edtInstKode->text() != konfig.InstKode) {
        // The changes are made on a copy, and konfig takes them over only once GemKonfig has
        // returned. If saving raises, konfig still differs from the fields and the next attempt
        // saves again. The last import date goes along unchanged.
        kontakt::Konfig changed = konfig;
        changed.Webadresse = edtWebadresse->text();
        changed.InstKode = edtInstKode->text();
        kontakt::GemKonfig(DM().pFIBDatabase, *write, changed);
        konfig = changed;
    }
    // Emptied before the request is sent, so that a request that raises leaves no rows from an
    // earlier date behind.
    dsImport->emptyTable();
    // The school's own code is preferred; AktuelSkoleKode is used when no school is loaded or its
    // code is 0.
    const int skolekode = Bruger().Skole && Bruger().Skole->Skolekode != 0
                              ? Bruger().Skole->Skolekode
                              : Bruger().AktuelSkoleKode.toInt();
    THTMLResponse response;
    CreateRestClient()->GetResponse(RestUrl(kontakt::Sti(skolekode, edtDato->value())), response);
    kontakt::LaesKontaktoplysninger(response.StatusCode, response.ErrorText, response.Body,
                                    *dsImport);
    if (!dsImport->isEmpty())
        dbImport->setCurrentSourceRow(0);
}

void TfrmUnicKontaktoplysningerImport::IndlaesKontaktoplysninger()
{
    const kontakt::IndlaesResultat result = kontakt::IndlaesKontaktoplysninger(
        DM().pFIBDatabase, *write, *dsImport, konfig, QDate::currentDate(), [this] {
            pbProgress->setValue(pbProgress->value() + 1);
            // Handles waiting events so that the bar is repainted and a click on the cancel button
            // gets through. Without it annulleret could not change while the rows are written.
            QApplication::processEvents();
            return !annulleret;
        });
    // After a cancelled import nothing has been written, so a list of persons not found would
    // mislead.
    if (!result.Annulleret && !result.IkkeFundet.isEmpty())
        Dialogs().warning(kontakt::IkkeFundetTekst(result.IkkeFundet));
}

// Runs the import with the page locked. If the user cancels while the third of ten rows is
// written, the callback returns false after that row, all three are rolled back, and the wizard
// stays open for another try.
void TfrmUnicKontaktoplysningerImport::btnUdforClick()
{
    // Its destructor restores the page on every way out: success, cancel or an exception on its
    // way to showErrorsOf. It leaves annulleret alone.
    struct Restore
    {
        TfrmUnicKontaktoplysningerImport &w;
        ~Restore()
        {
            w.importerer = false;
            w.btnUdfor->setEnabled(true);
            w.btnForrige->setEnabled(true);
            w.lblArbejder->hide();
            w.pbProgress->hide();
        }
    };
    pbProgress->setValue(0);
    pbProgress->show();
    lblArbejder->show();
    // The import handles events while it runs, so an enabled button could start a second import
    // inside the first or leave the page.
    btnUdfor->setEnabled(false);
    btnForrige->setEnabled(false);
    // Cleared on each run, as a cancelled run leaves it set. importerer is set before the import
    // begins, so that the cancel button stops the import instead of closing the window.
    annulleret = false;
    importerer = true;
    Restore restore{*this};
    shell::BusyCursor cursor;
    IndlaesKontaktoplysninger();
    // annulleret still holds the outcome here, so a cancelled import does not close the wizard as
    // accepted.
    if (!annulleret)
        accept();
}

// The form lives on the stack, so its table, settings and transaction last exactly as long as the
// modal run.
void ShowUnicKontaktoplysningerImport(QWidget *Owner)
{
    TfrmUnicKontaktoplysningerImport w(Owner);
    shell::runModal(w);
}
