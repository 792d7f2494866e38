/*
 * Runs the two template windows for certificates: one prints for given pupils, the other opens a
 * template's design. Both hold a TProevebevisSkabelonGrid, fill it from the service the first time
 * they are shown and read the chosen row back through Selected. Their main action runs inside
 * showErrors: it fetches data, hands it to TUdskriftProeveBevis and sets a flag that closes the
 * window. The print window also logs, archives and queues, and the order of these steps decides
 * what has been done when one of them fails.
 */
#include "exams/proevebevis_windows.h"

#include "core/db/db_error.h"
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/memtable/json_memtable.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_json.h"
#include "exams/proevebevis_service.h"
#include "exams/task_queue.h"
#include "exams/udskrift_proevebevis.h"
#include "shell/dialog_service.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kVaelgSkabelon = QStringLiteral("Du skal valge en skabelon");

// Runs a step of a window and shows what went wrong; true when it went through.
template <typename Step> bool showErrors(Step step)
{
    // Exceptions caught here do not travel on through Qt's event handling, which does not support
    // them. A step that returns early counts as gone through, so a caller that must know whether
    // the work was done keeps a flag of its own.
    try {
        step();
        return true;
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
    } catch (const std::exception &e) {
        // EProeveBevisError stores its message as UTF-8, so the Danish letters need fromUtf8 to
        // come back right.
        Dialogs().error(QString::fromUtf8(e.what()));
    }
    return false;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Null and an empty list both stop the calling step with a message. A list that passes is handed
// back, and the caller owns it again.
std::unique_ptr<TpzJSONlist> requireList(std::unique_ptr<TpzJSONlist> list)
{
    if (!list || list->GetCount() == 0)
        throw EProeveBevisError(
            QStringLiteral("Prøvebevistjenesten sendte ingen prøvebevisdata, så der er intet "
                           "at udskrive."));
    return list;
}

} // namespace

namespace {

// The templates sorted, with captions in place of the service's field names.
class SkabelonProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Changes only what the column headers display. Lookups by field name go to the dataset, so a
    // new caption here does not affect them.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QHash<QString, QString> captions = {
            {QStringLiteral("Navn"), QStringLiteral("Navn")},
            {QStringLiteral("ControllerNavn"), QStringLiteral("Bevistype")},
            {QStringLiteral("UdskriftId"), QStringLiteral("Udskrift-id")},
            {QStringLiteral("Locale"), QStringLiteral("Sprog")},
            {QStringLiteral("SkoleAar"), QStringLiteral("Skoleår")}};
        const QVariant header = QSortFilterProxyModel::headerData(section, orientation, role);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return header;
        // A field without an entry is shown under its own name.
        return captions.value(header.toString(), header.toString());
    }
};

} // namespace

// School year 2023 gives 31 July 2024.
QDate ProevebevisUdskrevetDato(int skoleAar)
{
    return QDate(skoleAar + 1, 7, 31);
}

// Model, proxy and view become children of parent, which deletes them. The model points to
// mdSkabeloner and the lambda to this object, so a grid must stay where it was built.
TProevebevisSkabelonGrid::TProevebevisSkabelonGrid(QWidget *parent)
{
    model = new memtable::MemTableModel(&mdSkabeloner, parent);
    proxy = new SkabelonProxy(parent);
    proxy->setSourceModel(model);
    cxgSkabeloner = new QTableView(parent);
    cxgSkabeloner->setObjectName(QStringLiteral("cxgSkabeloner"));
    cxgSkabeloner->setModel(proxy);
    cxgSkabeloner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgSkabeloner->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be marked at once; Selected turns down a choice of more or fewer than one.
    cxgSkabeloner->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxgSkabeloner->horizontalHeader()->setStretchLastSection(true);
    cxgSkabeloner->verticalHeader()->hide();
    // A reset can bring other columns, so hiding and sorting are done again after it.
    QObject::connect(proxy, &QAbstractItemModel::modelReset, cxgSkabeloner,
                     [this] { applyColumns(); });
}

// The names are kept, so this can be called before Load: without fields there is nothing to hide
// yet, and applyColumns uses the same names once there are.
void TProevebevisSkabelonGrid::ShowOnly(const QStringList &columns)
{
    shown = columns;
    applyColumns();
}

void TProevebevisSkabelonGrid::applyColumns()
{
    // The proxy sorts rows but leaves columns in place, so a column number of the dataset is also
    // valid in the view.
    for (int c = 0; c < mdSkabeloner.fieldCount(); ++c)
        cxgSkabeloner->setColumnHidden(c, !shown.contains(mdSkabeloner.fieldName(c)));
    // Names are sorted downwards, "B" above "A". Before the first load the field does not exist
    // and no sort is set.
    const int navn = mdSkabeloner.fieldIndex(QStringLiteral("Navn"));
    if (navn >= 0)
        proxy->sort(navn, Qt::DescendingOrder);
}

void TProevebevisSkabelonGrid::Load()
{
    // Done before the request, so the old columns are already gone if GetMetadata throws.
    mdSkabeloner.close();
    mdSkabeloner.clearFields();
    TProeveBevisService service;
    const auto list = service.GetMetadata();
    // Null and an empty list are no error here; the grid just stays without columns.
    if (list && list->GetCount() > 0)
        TJSONUtil::JsonToDataset(list.get(), mdSkabeloner, TJSONTooLong::Refuse);
    applyColumns();
}

// False means that the user has already been told to choose, so the caller only has to stop.
// Unusable data in the row raises instead, and the callers leave that to showErrors.
bool TProevebevisSkabelonGrid::Selected(TProevebevisSkabelon &skabelon) const
{
    const QModelIndexList rows = cxgSkabeloner->selectionModel()
                                     ? cxgSkabeloner->selectionModel()->selectedRows()
                                     : QModelIndexList();
    if (rows.size() != 1) {
        Dialogs().information(kVaelgSkabelon, cxgSkabeloner->window()->windowTitle());
        return false;
    }
    // The view counts rows in sorted order, the dataset in its own. With "A", "B" and "C" loaded
    // in that order, the top row shows "C" and maps to source row 2.
    const int row = proxy->mapToSource(rows.first()).row();
    const auto value = [&](const char *field) {
        const int column = mdSkabeloner.fieldIndex(QLatin1String(field));
        // Names the missing field instead of reading from a negative column.
        if (column < 0)
            throw EProeveBevisError(
                QStringLiteral("Field not found (%1)").arg(QLatin1String(field)));
        return mdSkabeloner.value(row, column).toString();
    };
    // toInt gives 0 for "12a" or an empty text, so only ok tells a bad id from a real 0.
    bool ok = false;
    skabelon.UdskriftId = value("UdskriftId").toInt(&ok);
    if (!ok)
        throw EProeveBevisError(
            QStringLiteral("Skabelonens UdskriftId er ikke et tal: %1").arg(value("UdskriftId")));
    skabelon.ControllerNavn = value("ControllerNavn");
    skabelon.Locale = value("Locale");
    return true;
}

TfrmProevebevisUdskriv::TfrmProevebevisUdskriv(QWidget *owner, TBruger &user,
                                               const QStringList &personIds)
    : TBaseForm(owner)
    , Skabeloner(this)
    , User(user)
    , PersonIds(personIds)
{
    setObjectName(QStringLiteral("frmProevebevisUdskriv"));
    setWindowTitle(QStringLiteral("Udskriv prøvebevis"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("<b>Prøvebevis</b><br>Valg af skabelon eller en "
                                             "tidligere udskrift af Prøvebevis"),
                              this);
    header->setObjectName(QStringLiteral("lblHeader"));
    layout->addWidget(header);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcProevebevis"));
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsUdskrivNyt"));
    auto *pageLayout = new QVBoxLayout(page);
    // The grid made the view a child of the window; it moves to the page that shows it.
    Skabeloner.cxgSkabeloner->setParent(page);
    pageLayout->addWidget(Skabeloner.cxgSkabeloner);
    auto *datoer = new QGroupBox(QStringLiteral("Datoer"), page);
    datoer->setObjectName(QStringLiteral("gbDatoer"));
    auto *form = new QFormLayout(datoer);
    deUnderskriftsdato = new QDateEdit(datoer);
    deUnderskriftsdato->setObjectName(QStringLiteral("deUnderskriftsdato"));
    deUdskrevetDato = new QDateEdit(datoer);
    deUdskrevetDato->setObjectName(QStringLiteral("deUdskrevetDato"));
    edUnderskriversNavn = new QLineEdit(datoer);
    edUnderskriversNavn->setObjectName(QStringLiteral("edUnderskriversNavn"));
    for (QDateEdit *d : {deUnderskriftsdato, deUdskrevetDato}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    form->addRow(QStringLiteral("Underskriftsdato"), deUnderskriftsdato);
    form->addRow(QStringLiteral("Dato udskrevet fra skolen"), deUdskrevetDato);
    form->addRow(QStringLiteral("Underskrivers navn"), edUnderskriversNavn);
    pageLayout->addWidget(datoer);
    pages->addTab(page, QStringLiteral("Udskriv nyt prøvebevis"));
    layout->addWidget(pages);
    auto *buttons = new QHBoxLayout;
    btnUdskriv = button(this, "btnUdskriv", QStringLiteral("Udskriv"));
    btnUdskriv->setDefault(true);
    btnAnnuller = button(this, "btnAnnuller", QStringLiteral("Annuller"));
    buttons->addStretch();
    buttons->addWidget(btnUdskriv);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    // No templates are loaded yet, so this choice of columns takes effect in Load.
    Skabeloner.ShowOnly({QStringLiteral("Navn")});

    // These are suggestions: printing reads the edit fields, not User. With Skoleaar 2023 the
    // second date starts at 31.07.2024.
    deUnderskriftsdato->setDate(User.Arbejdsdato);
    deUdskrevetDato->setDate(ProevebevisUdskrevetDato(User.Skoleaar));
    // Without a school the name starts out empty and is sent that way unless the user fills it in.
    if (User.Skole)
        edUnderskriversNavn->setText(User.Skole->NavnLeder);

    connect(btnUdskriv, &QPushButton::clicked, this, &TfrmProevebevisUdskriv::actUdskrivExecute);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a template prints at once, with the dates and the name as they stand.
    connect(Skabeloner.cxgSkabeloner, &QTableView::doubleClicked, this,
            &TfrmProevebevisUdskriv::actUdskrivExecute);
}

void TfrmProevebevisUdskriv::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Show events come again when a hidden window is shown again. The flag is set before loading,
    // so neither a later event nor a failed call starts another load.
    if (loaded)
        return;
    loaded = true;
    showErrors([this] { Skabeloner.Load(); });
}

// Prints the chosen template for PersonIds and closes the window when the sequence went through. A
// step that throws leaves the window open but undoes none of the earlier ones: an error while
// archiving, for instance, comes after the printing.
void TfrmProevebevisUdskriv::actUdskrivExecute()
{
    bool closeWindow = false;
    showErrors([this, &closeWindow] {
        TProevebevisSkabelon skabelon;
        // closeWindow is still false here, so the window stays open for a new choice although
        // showErrors returns true.
        if (!Skabeloner.Selected(skabelon))
            return;
        TUdskriftProeveBevis udskrift(this, skabelon.ControllerNavn, skabelon.UdskriftId);
        TProeveBevisService service;
        const QDate underskrift = deUnderskriftsdato->date(), udskrevet = deUdskrevetDato->date();
        const QString navn = edUnderskriversNavn->text();
        // Design data comes first, with arkiver "False": if there is none, requireList throws
        // before anything is logged or requested with arkiver "True".
        const auto designListe =
            requireList(service.GetBevisData(skabelon.ControllerNavn, PersonIds, true,
                                             skabelon.Locale, underskrift, udskrevet, navn));
        // Logged before the data to print is fetched, so an exception from the logging keeps that
        // request from being sent. Ids "1" and "2" are passed as "1,2".
        LogPersonIdsParagraf19(
            PersonIds.join(u','), 1, LogRepository,
            CreatePrintParagraf19LogFull(QStringLiteral("Udskriver prøvebevis"), QString()));
        const auto dataListe = requireList(service.GetBevisDataArkiver(
            skabelon.ControllerNavn, PersonIds, skabelon.Locale, underskrift, udskrevet, navn));
        // The pointers are only lent: designListe and dataListe stay the owners and must live as
        // long as udskrift works with the data.
        udskrift.DesignListe = designListe.get();
        udskrift.DataListe = dataListe.get();
        udskrift.Print();
        // A cancelled print is neither archived nor queued, yet the window closes as it does after
        // a finished one.
        if (!udskrift.IsAnnulleret()) {
            QStringList ids;
            udskrift.GetArkiveringIds(ids);
            TProeveBevisArkivService arkiv;
            // The returned lists are dropped; failure shows as an exception. It ends the loop, so
            // the ids before it are archived, the later ones are not, and nothing is queued below.
            for (const QString &id : ids)
                arkiv.Arkiver(id, udskrift.GetSkabelonId());
            // Queued once for all pupils together, after the last id has been archived.
            TTaskQueue().IndsendProeveBeviser(PersonIds.join(u','),
                                              QString::number(TProeveBevisService::SkoleKode()),
                                              skabelon.ControllerNavn, User.Skoleaar);
        }
        closeWindow = true;
    });
    // The window closes outside the step, when udskrift, which was given this window, is already
    // destroyed.
    if (closeWindow)
        accept();
}

// The window is a local object and is gone with its widgets on return; the caller gets only the
// result of the modal run.
int ShowProevebevisUdskriv(QWidget *owner, TBruger &user, const QStringList &personIds)
{
    TfrmProevebevisUdskriv window(owner, user, personIds);
    return shell::runModal(window);
}

TfrmDesignProevebevisValgForm::TfrmDesignProevebevisValgForm(QWidget *owner, TBruger &user)
    : TBaseForm(owner)
    , Skabeloner(this)
    , User(user)
{
    setObjectName(QStringLiteral("frmDesignProevebevisValgForm"));
    setWindowTitle(QStringLiteral("Design Prøvebevis"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Skabeloner.cxgSkabeloner);
    auto *buttons = new QHBoxLayout;
    btnValg = button(this, "btnValg", QStringLiteral("Valg"));
    btnValg->setDefault(true);
    btnAnnuller = button(this, "btnAnnuller", QStringLiteral("Annuller"));
    buttons->addStretch();
    buttons->addWidget(btnValg);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    // These are field names of the dataset, not captions: ControllerNavn is shown as "Bevistype".
    // Their order here has no effect, as the columns keep the order of the dataset.
    Skabeloner.ShowOnly({QStringLiteral("Navn"), QStringLiteral("ControllerNavn"),
                         QStringLiteral("UdskriftId"), QStringLiteral("Locale")});
    connect(btnValg, &QPushButton::clicked, this, &TfrmDesignProevebevisValgForm::actValgExecute);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(Skabeloner.cxgSkabeloner, &QTableView::doubleClicked, this,
            &TfrmDesignProevebevisValgForm::actValgExecute);
}

void TfrmDesignProevebevisValgForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // There is one attempt for each window object: after a failed load the window has to be opened
    // anew to try again.
    if (loaded)
        return;
    loaded = true;
    showErrors([this] { Skabeloner.Load(); });
}

// Opens the design of the chosen template without any pupils. Nothing is logged, archived or
// queued here, and DataListe is not set.
void TfrmDesignProevebevisValgForm::actValgExecute()
{
    bool closeWindow = false;
    showErrors([this, &closeWindow] {
        TProevebevisSkabelon skabelon;
        if (!Skabeloner.Selected(skabelon))
            return;
        TUdskriftProeveBevis udskrift(this, skabelon.ControllerNavn, skabelon.UdskriftId);
        TProeveBevisService service;
        // The empty id list leaves elevIdList without a value in the path. The fixed text takes
        // the place of the signer's name and goes out as "udskrivers%20Navn%2C%20igoneres".
        const auto designListe = requireList(service.GetBevisData(
            skabelon.ControllerNavn, {}, true, skabelon.Locale, User.Arbejdsdato, User.Arbejdsdato,
            QStringLiteral("udskrivers Navn, igoneres")));
        // designListe keeps the ownership, so it has to stay alive until Design returns.
        udskrift.DesignListe = designListe.get();
        udskrift.Design();
        // Reached only when no step above threw, so after an error the window stays open for
        // another try.
        closeWindow = true;
    });
    if (closeWindow)
        accept();
}
