/*
 * Implements three windows around printing certificates: one prints a new certificate or reprints
 * an earlier one, one adjusts the print offsets, and one picks the school to be named as issuer.
 * The print window loads the list of each tab when that tab is first shown, and its print button
 * and double-clicks go through Udskriv, which picks the path from the current tab. A new
 * certificate may need an issuing school and a subject before the print starts. Printing and
 * saving run as guarded steps, so a window closes on success and stays open after an error. The
 * school window shows its data set through a sorting proxy, so combo rows must be mapped back
 * before a record is read.
 */
#include "grades/afgangsbevis_windows.h"

#include "core/db/dataset_model.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/afgangsbevis_rules.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_udskrifter.h"
#include "printing/engine/page_printer.h"
#include "printing/print_dialogs.h"
#include "shell/button_row.h"
#include "shell/dialog_service.h"
#include "shell/widget_names.h"

#include <functional>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

using shell::named;

namespace {

// Runs a step of a certificate window and shows what went wrong; true when it went through.
bool afgangsbevisStep(const std::function<void()> &step)
{
    // The flag is set after the step has returned, so an exception thrown inside it skips the
    // assignment and the caller gets false.
    bool done = false;
    shell::showErrorsOf([&] {
        step();
        done = true;
    });
    return done;
}

// Sets up a read-only list where one whole row is chosen at a time. Column sorting is left off,
// which currentRow relies on when it takes a grid row for a data set row. The view does not own
// its model, so callers give the model a parent of its own.
QTableView *afgangsbevisGrid(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *grid = named(new QTableView(parent), name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    return grid;
}

// The earlier certificates with the time of printing as "dd.mm.yyyy hh:mm".
class TidligereModel : public QIdentityProxyModel
{
public:
    // The column is a position in the source model's field list, not a field name, so reordering
    // the fields there means changing the number passed here.
    TidligereModel(db::DataSetModel *source, int oprettetColumn, QObject *parent)
        : QIdentityProxyModel(parent)
        , oprettet(oprettetColumn)
    {
        setSourceModel(source);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == oprettet) {
            // The edit role is asked for to get the typed value instead of text already formatted
            // for display. A value that is not a date-time, such as a null, falls through to the
            // source model's own text. In the pattern, MM is the month and mm the minutes.
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            if (v.typeId() == QMetaType::QDateTime)
                return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    int oprettet;
};

// The data set row of the grid's current row; -1 without one.
int currentRow(const QTableView *grid)
{
    // The row can be used on the data set because the models behind these grids keep the source
    // order. With a sorting or filtering proxy in between it would have to be mapped first, as the
    // school window does.
    const QModelIndex index = grid->currentIndex();
    return index.isValid() ? index.row() : -1;
}

} // namespace

TfrmAfgangsbevisUdskriv::TfrmAfgangsbevisUdskriv(QWidget *Owner, const QStringList &ElevIds,
                                                 TKarakter &Karakter)
    : TBaseForm(Owner)
    , karakter(Karakter)
    , elevIds(ElevIds)
{
    setObjectName(QStringLiteral("frmAfgangsbevisUdskriv"));
    setWindowTitle(QStringLiteral("Udskriv afgangsbevis"));
    TBruger &b = Bruger();

    auto *gbPrinter = named(new QGroupBox(QStringLiteral("Vælg printer"), this), "gbPrinter");
    lblPrinter = named(new QLabel(gbPrinter), "lblPrinter");
    btnVaelgPrinter =
        named(new QPushButton(QStringLiteral("Vælg printer.."), gbPrinter), "btnVaelgPrinter");
    btnKalibrering =
        named(new QPushButton(QStringLiteral("Udskriv kalibrering"), gbPrinter), "btnKalibrering");
    auto *printerLayout = new QGridLayout(gbPrinter);
    printerLayout->addWidget(new QLabel(QStringLiteral("Printer:"), gbPrinter), 0, 0);
    printerLayout->addWidget(lblPrinter, 0, 1, 1, 2);
    printerLayout->addWidget(btnVaelgPrinter, 1, 1);
    printerLayout->addWidget(btnKalibrering, 1, 2);
    printerLayout->setColumnStretch(1, 1);

    gbDatoer = named(new QGroupBox(QStringLiteral("Datoer"), this), "gbDatoer");
    const auto dateEdit = [&](const char *name, const QDate &date) {
        auto *e = named(new QDateEdit(date, gbDatoer), name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        return e;
    };
    // The signature date starts at the user's work date and the leaving date at 31 July after the
    // school year: school year 2023 gives 31-07-2024. Both can be changed before printing and
    // apply to new certificates.
    deUnderskriftsdato =
        dateEdit("deUnderskriftsdato", afgangsbevis::StandardUnderskriftsdato(b.Arbejdsdato));
    deUdskrevetDato = dateEdit("deUdskrevetDato", afgangsbevis::StandardUdskrevetDato(b.Skoleaar));
    auto *dates = new QFormLayout(gbDatoer);
    dates->addRow(QStringLiteral("Underskriftsdato"), deUnderskriftsdato);
    dates->addRow(QStringLiteral("Dato udskrevet fra skolen"), deUdskrevetDato);

    // The models are tied to data sets that are still empty here; PageShown fills them later. The
    // key field ID is not among the columns, yet the print methods read it from the data set.
    typerModel = new db::DataSetModel(&dsTyper, this);
    typerModel->setFields({QStringLiteral("BESTILLINGSNUMMER"), QStringLiteral("TITEL")});
    typerModel->setCaption(QStringLiteral("BESTILLINGSNUMMER"),
                           QStringLiteral("Bestillingsnummer"));
    typerModel->setCaption(QStringLiteral("TITEL"), QStringLiteral("Titel"));
    tidligereModel = new db::DataSetModel(&dsTidligere, this);
    tidligereModel->setFields({QStringLiteral("BESTILLINGSNUMMER"), QStringLiteral("TITEL"),
                               QStringLiteral("FAG"), QStringLiteral("OPRETTET"),
                               QStringLiteral("SKOLE")});
    const QList<std::pair<const char *, const char *>> captions = {
        {"BESTILLINGSNUMMER", "Bestillingsnummer"},
        {"TITEL", "Titel"},
        {"FAG", "Fag"},
        {"OPRETTET", "Udskrevet"},
        {"SKOLE", "Udskrevet af"}};
    for (const auto &[field, caption] : captions)
        tidligereModel->setCaption(QLatin1String(field), QString::fromUtf8(caption));

    pcUdskriv = named(new QTabWidget(this), "pcUdskriv");
    tsNytAfgangsbevis = named(new QWidget(pcUdskriv), "tsNytAfgangsbevis");
    cxgTyper = afgangsbevisGrid(tsNytAfgangsbevis, "cxgTyper", typerModel);
    (new QVBoxLayout(tsNytAfgangsbevis))->addWidget(cxgTyper);
    pcUdskriv->addTab(tsNytAfgangsbevis, QStringLiteral("Udskriv nyt afgangsbevis"));
    tsTidligereAfgangsbeviser = named(new QWidget(pcUdskriv), "tsTidligereAfgangsbeviser");
    // Column 3 is OPRETTET, counted from 0 in the field list given to tidligereModel above.
    cxgTidligere = afgangsbevisGrid(tsTidligereAfgangsbeviser, "cxgTidligere",
                                    new TidligereModel(tidligereModel, 3, this));
    (new QVBoxLayout(tsTidligereAfgangsbeviser))->addWidget(cxgTidligere);
    // Earlier certificates are those of one pupil only.
    if (elevIds.size() == 1)
        pcUdskriv->addTab(tsTidligereAfgangsbeviser,
                          QStringLiteral("Udskriv tidligere udskrevne afgangsbeviser"));
    else
        tsTidligereAfgangsbeviser->hide();

    btnUdskriv = named(new QPushButton(QStringLiteral("Udskriv"), this), "btnUdskriv");
    btnUdskriv->setDefault(true);
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");

    auto *top = new QHBoxLayout;
    top->addWidget(gbPrinter, 1);
    top->addWidget(gbDatoer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pcUdskriv, 1);
    layout->addLayout(shell::OkCancelRow(btnUdskriv, btnAnnuller));
    resize(640, 420);

    connect(btnVaelgPrinter, &QPushButton::clicked, this, [this] { VaelgPrinter(); });
    connect(btnKalibrering, &QPushButton::clicked, this,
            [this] { karakter.ShowAfgangsbevisKalibrering(this); });
    connect(btnUdskriv, &QPushButton::clicked, this, [this] { Udskriv(); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxgTyper, &QTableView::doubleClicked, this, [this] { Udskriv(); });
    connect(cxgTidligere, &QTableView::doubleClicked, this, [this] { Udskriv(); });
    // Connected after the tabs were added, because adding the first tab already changes the
    // current page. The first list is therefore loaded by the explicit PageShown call below.
    connect(pcUdskriv, &QTabWidget::currentChanged, this, [this] { PageShown(); });
    ShowPrinterName();
    PageShown();
}

void TfrmAfgangsbevisUdskriv::ShowPrinterName()
{
    lblPrinter->setText(report::ApplicationPagePrinter().deviceName());
}

// The dialog works on a local copy of the options. A result other than 0 leaves the application's
// destination as it was; 0 installs the copy for the whole application, not just this window, and
// refreshes the label from the printer now in force.
void TfrmAfgangsbevisUdskriv::VaelgPrinter()
{
    printing::PrintOptions options = report::ApplicationPageDestination();
    if (PrintDialogs().printOptions(options, QStringLiteral("Vælg printer"), this) != 0)
        return;
    report::SetApplicationPageDestination(options);
    ShowPrinterName();
}

void TfrmAfgangsbevisUdskriv::PageShown()
{
    const bool nyt = pcUdskriv->currentWidget() == tsNytAfgangsbevis;
    // The dates are hidden for earlier certificates, since a reprint is given its archive id and
    // takes no dates from this window.
    gbDatoer->setVisible(nyt);
    afgangsbevisStep([&] {
        if (nyt && !typerLoaded) {
            // The flag is set before the load, so a load that fails shows its error once and is
            // not repeated each time the user returns to the tab. The same holds for the earlier
            // certificates below.
            typerLoaded = true;
            karakter.Data().OpenAfgangsbevisTyper(dsTyper);
        } else if (!nyt && !tidligereLoaded) {
            tidligereLoaded = true;
            karakter.Data().OpenTidligereAfgangsbeviser(dsTidligere, elevIds.first().toInt());
        }
    });
    QTableView *grid = nyt ? cxgTyper : cxgTidligere;
    // Makes the first row current so that the print button works at once. A row the user has
    // already chosen survives switching tabs, and an empty list is left without a current row.
    if (!grid->currentIndex().isValid() && grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
}

void TfrmAfgangsbevisUdskriv::Udskriv()
{
    if (pcUdskriv->currentWidget() == tsNytAfgangsbevis)
        UdskrivNyt();
    else
        UdskrivTidligere();
}

// Gathers what the print needs in order: the form, the issuing school if an administration is
// printing, and the subject if the form calls for one. The print itself comes last, so stopping at
// an earlier question puts nothing on paper.
void TfrmAfgangsbevisUdskriv::UdskrivNyt()
{
    const int row = currentRow(cxgTyper);
    // Without a current row, as with an empty or failed list, there is nothing to print and the
    // window simply stays open. The upper bound guards against an index beyond the records now in
    // the data set.
    if (row < 0 || row >= dsTyper.recordCount())
        return;
    const int typeId = dsTyper.value(row, dsTyper.fieldIndex(QStringLiteral("ID"))).toInt();
    const QString bestillingsnummer =
        dsTyper.value(row, dsTyper.fieldIndex(QStringLiteral("BESTILLINGSNUMMER"))).toString();
    TBruger &b = Bruger();
    QString adresse, leder;
    const int skoleId = b.GetAktuelSkoleId();
    // A school flagged Forvaltning prints on behalf of others, so the user names the issuer;
    // leader and address come back from that window, with any edits made there. For other users
    // both strings stay empty. Cancelling returns to this window with the choices intact.
    if (b.Skole && b.Skole->Forvaltning) {
        int valgt = skoleId;
        if (karakter.PickUdstedendeSkole(this, valgt, leder, adresse) != QDialog::Accepted)
            return;
    }
    // Stays an invalid QVariant for forms that are not issued per subject and is passed on like
    // that. For an order number such as "0000-181" it must hold a subject before the print may
    // start.
    QVariant fagId;
    if (afgangsbevis::KraeverFag(bestillingsnummer)) {
        QVariant disciplinId;
        const int result = karakter.PickFag(this, QStringLiteral("Vælg fag"), b.Skoleaar, skoleId,
                                            true, false, fagId, disciplinId);
        // Cancelling, or accepting without a subject, closes the window with nothing printed. An
        // accepted result from this window is therefore no proof that a certificate was printed.
        if (result != QDialog::Accepted || fagId.isNull() || !fagId.isValid()) {
            accept();
            return;
        }
    }
    // The dates are read from the widgets at this moment, so the user's last changes count. The
    // window closes when the print went through; after an error it stays open with the same
    // choices, ready for another attempt.
    if (afgangsbevisStep([&] {
            karakter.Udskrifter().PrintAfgangsbeviser(
                elevIds, typeId, fagId, skoleId, true, adresse, leder, b.Arbejdsdato,
                deUdskrevetDato->date(), deUnderskriftsdato->date());
        }))
        accept();
}

// Reprints from the archive by id alone. The issuer and the subject are not asked for again,
// unlike in UdskrivNyt.
void TfrmAfgangsbevisUdskriv::UdskrivTidligere()
{
    const int row = currentRow(cxgTidligere);
    if (row < 0 || row >= dsTidligere.recordCount())
        return;
    const int arkivId =
        dsTidligere.value(row, dsTidligere.fieldIndex(QStringLiteral("ID"))).toInt();
    if (afgangsbevisStep([&] { karakter.Udskrifter().PrintArkiveretAfgangsbevis(arkivId); }))
        accept();
}

TfrmAfgangsbevisKalibrering::TfrmAfgangsbevisKalibrering(QWidget *Owner, TKarakter &Karakter)
    : TBaseForm(Owner)
    , karakter(Karakter)
{
    setObjectName(QStringLiteral("frmAfgangsbevisKalibrering"));
    setWindowTitle(QStringLiteral("Kalibrering af afgangsbevis"));
    RememberLayout = false;
    btnUdskrivKalibreringsside =
        named(new QPushButton(QStringLiteral("Udskriv kalibreringsside"), this),
              "btnUdskrivKalibreringsside");
    // The text quotes the button's caption and the printer's name, so the button has to exist
    // first. The name is read once, while the window is being built.
    lblForklaring = named(
        new QLabel(QStringLiteral("Når du klikker på knappen '%1' vil der blive udskrevet en side "
                                  "til printeren '%2' med et stort kryds på. Du skal bruge en "
                                  "linial til at måle afstanden fra krydset og ud til henholdsvis "
                                  "venstre og øverste kant.Den afstand du måler, skal du indtaste "
                                  "i felterne nedenfor.")
                       .arg(btnUdskrivKalibreringsside->text(),
                            report::ApplicationPagePrinter().deviceName()),
                   this),
        "lblForklaring");
    lblForklaring->setWordWrap(true);
    const auto spin = [&](const char *name, int offset) {
        auto *s = named(new QSpinBox(this), name);
        // The range must be set before the value: a new spin box goes from 0 to 99 and would cut
        // the neutral value 100 down to 99. An offset of 3 is shown as 103, one of -3 as 97.
        s->setRange(-200, 200);
        s->setValue(afgangsbevis::KalibreringFelt(offset));
        return s;
    };
    TKarakterBrugerIndstillinger &u = karakter.Data().BrugerIndstillinger();
    seOffsetX = spin("seOffsetX", u.GetAfgangsbevisOffsetX());
    seOffsetY = spin("seOffsetY", u.GetAfgangsbevisOffsetY());
    btnStandardvaerdi =
        named(new QPushButton(QStringLiteral("Standardværdi"), this), "btnStandardvaerdi");
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Afstand fra papirets venstre kant til krydsets "
                                           "lodrette streg i millimeter:"),
                            this),
                 seOffsetX);
    form->addRow(new QLabel(QStringLiteral("Afstand fra toppen af papiret til krydsets vandrette "
                                           "streg i millimeter:"),
                            this),
                 seOffsetY);
    auto *actions = new QHBoxLayout;
    actions->addWidget(btnUdskrivKalibreringsside);
    actions->addWidget(btnStandardvaerdi);
    actions->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblForklaring);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addLayout(shell::OkCancelRow(btnOK, btnAnnuller));
    resize(520, 240);

    // Printing the page neither saves the fields nor closes the window, so the user can print,
    // measure, type in the distances and then press OK.
    connect(btnUdskrivKalibreringsside, &QPushButton::clicked, this, [this] {
        afgangsbevisStep([this] { karakter.Udskrifter().PrintKalibreringsside(); });
    });
    connect(btnStandardvaerdi, &QPushButton::clicked, this, [this] {
        // 100 in a field stands for offset 0, that is no correction. Nothing is stored until OK
        // runs Gem.
        seOffsetX->setValue(100);
        seOffsetY->setValue(100);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (afgangsbevisStep([this] { Gem(); }))
            accept();
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Each axis is handled on its own: a field of 0 or less leaves that axis at its stored offset
// while the other is still saved. Entering 103 and 0 stores a horizontal offset of 3 and keeps the
// vertical one. An error leaves the window open through the guarded step around the call.
void TfrmAfgangsbevisKalibrering::Gem()
{
    TKarakterBrugerIndstillinger &u = karakter.Data().BrugerIndstillinger();
    if (const auto x = afgangsbevis::KalibreringOffset(seOffsetX->value()))
        u.SetAfgangsbevisOffsetX(*x);
    if (const auto y = afgangsbevis::KalibreringOffset(seOffsetY->value()))
        u.SetAfgangsbevisOffsetY(*y);
}

TfrmAfgangsbevisVaelgSkole::TfrmAfgangsbevisVaelgSkole(QWidget *Owner, TKarakter &Karakter)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmAfgangsbevisVaelgSkole"));
    setWindowTitle(QStringLiteral("Vælg skole"));
    RememberLayout = false;
    // Runs outside a guarded step, so an error raised here leaves the constructor and the caller
    // has to deal with it.
    Karakter.Data().OpenUdstedendeSkoler(dsSkoler);

    lblForklaring = named(
        new QLabel(QStringLiteral("Du er ved at udskrive dette afgangsbevis via Zop-forvaltning. "
                                  "Vælg den skole der skal anføres som udstedende i bunden af ") +
                       (CountrySettings().IsGreenland() ? QStringLiteral("afgangsbeviset.")
                                                        : QStringLiteral("prøvebeviset.")),
                   this),
        "lblForklaring");
    lblForklaring->setWordWrap(true);

    auto *model = new db::DataSetModel(&dsSkoler, this);
    model->setFields(
        {QStringLiteral("SKOLENAVN"), QStringLiteral("KOMMUNENAVN"), QStringLiteral("SKOLEKODE")});
    model->setCaption(QStringLiteral("SKOLENAVN"), QStringLiteral("Skole"));
    model->setCaption(QStringLiteral("KOMMUNENAVN"), QStringLiteral("Kommune"));
    model->setCaption(QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode"));
    auto *sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    // Column 1 is KOMMUNENAVN, so schools are listed by municipality, while the closed combo box
    // shows its default column 0, the school name. Combo rows no longer match data set rows from
    // here on.
    sorted->sort(1, Qt::AscendingOrder);
    lcbSkole = named(new QComboBox(this), "lcbSkole");
    auto *view = new QTableView(lcbSkole);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    lcbSkole->setModel(sorted);
    lcbSkole->setView(view);
    // Column 2 exists in the header once setView has handed the combo box's model to the view, so
    // the width settings cannot move above that call.
    view->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    view->setColumnWidth(2, 80);
    // Setting a model makes the combo box select its first entry. Clearing that forces a
    // deliberate choice, and since the signal is connected further down, SkoleValgt does not run
    // for it.
    lcbSkole->setCurrentIndex(-1);

    mmSkolenavn = named(new QPlainTextEdit(this), "mmSkolenavn");
    mmSkoleleder = named(new QPlainTextEdit(this), "mmSkoleleder");
    mmSkoleleder->setMaximumHeight(60);
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setEnabled(false);
    btnOK->setDefault(true);
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Skole"), lcbSkole);
    form->addRow(QStringLiteral("Skolenavn:"), mmSkolenavn);
    form->addRow(QStringLiteral("Skoleleder:"), mmSkoleleder);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblForklaring);
    layout->addLayout(form);
    layout->addLayout(shell::OkCancelRow(btnOK, btnAnnuller));
    resize(480, 320);

    connect(lcbSkole, &QComboBox::currentIndexChanged, this, [this] { SkoleValgt(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Searches the combo rows in sorted order and maps each one back to its record to compare ids.
// Selecting a new row triggers SkoleValgt, which fills the text fields and enables OK. An unknown
// id leaves the current selection as it is.
void TfrmAfgangsbevisVaelgSkole::SetSkoleId(int SkoleId)
{
    const int id = dsSkoler.fieldIndex(QStringLiteral("ID"));
    const auto *proxy = static_cast<const QSortFilterProxyModel *>(lcbSkole->model());
    // The cast in the line above holds because the constructor gave the combo box this proxy type
    // as its model; replacing the model means changing this method, GetSkoleId and SkoleValgt
    // together.
    for (int r = 0; r < lcbSkole->count(); ++r) {
        const int source = proxy->mapToSource(proxy->index(r, 0)).row();
        if (dsSkoler.value(source, id).toInt() == SkoleId) {
            lcbSkole->setCurrentIndex(r);
            return;
        }
    }
}

int TfrmAfgangsbevisVaelgSkole::GetSkoleId() const
{
    const auto *proxy = static_cast<const QSortFilterProxyModel *>(lcbSkole->model());
    // 0 means that no school is selected; without this test the proxy would be asked for row -1.
    if (lcbSkole->currentIndex() < 0)
        return 0;
    const int source = proxy->mapToSource(proxy->index(lcbSkole->currentIndex(), 0)).row();
    return dsSkoler.value(source, dsSkoler.fieldIndex(QStringLiteral("ID"))).toInt();
}

// Returns the field as it stands, with its line breaks and the user's corrections, and not the
// record of the selected school. GetSkoleleder does the same for the leader.
QString TfrmAfgangsbevisVaelgSkole::GetSkoleNavnAdresse() const
{
    return mmSkolenavn->toPlainText();
}

QString TfrmAfgangsbevisVaelgSkole::GetSkoleleder() const
{
    return mmSkoleleder->toPlainText();
}

void TfrmAfgangsbevisVaelgSkole::SkoleValgt()
{
    // OK follows the selection, so the window cannot be accepted through it without a school. When
    // the selection is cleared, the texts of the previous school remain in the fields.
    btnOK->setEnabled(lcbSkole->currentIndex() >= 0);
    if (lcbSkole->currentIndex() < 0)
        return;
    const auto *proxy = static_cast<const QSortFilterProxyModel *>(lcbSkole->model());
    const int row = proxy->mapToSource(proxy->index(lcbSkole->currentIndex(), 0)).row();
    const auto text = [&](const char *field) {
        return db::DataSetModel::displayText(
            dsSkoler.value(row, dsSkoler.fieldIndex(QLatin1String(field))));
    };
    // Replaces both texts at every change of school, including what the user typed for the one
    // before. The block has three lines: the name, the street address, then postcode and town
    // separated by a space, as in "1234 Byen".
    mmSkolenavn->setPlainText(text("SKOLENAVN") + u'\n' + text("ADRESSE1") + u'\n' +
                              text("POSTNR") + u' ' + text("BYNAVN"));
    mmSkoleleder->setPlainText(text("NAVN_LEDER"));
}
