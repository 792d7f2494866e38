/*
 * Builds a modal window with two tabs of certificates awaiting archiving, one list fetched from a
 * web service and one read from the grade database. Each tab shows a memory table through a proxy
 * model that adds tick boxes, row colours and captions, so both loaders, the buttons and the
 * delete actions work on the tables and the grids follow. The web list is loaded while the window
 * is being built, the database list when its tab is opened and its table is empty. Archiving takes
 * the ticked rows of the current tab, while deleting takes the highlighted rows and then reads
 * that list again.
 */
#include "grades/afgangsbevis_arkivering.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_json.h"
#include "exams/proevebevis_service.h"
#include "grades/afgangsbevis_rules.h"
#include "grades/karakter_data.h"
#include "shell/dialog_service.h"
#include "shell/form_settings.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"

#include <algorithm>
#include <QAction>
#include <QColor>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

using memtable::FieldType;
using shell::named;

namespace {

const QString kArkiveret = QStringLiteral(
    "De valgte afgangsbeviser er sendt til arkivering. Bemærk at der kan gå op til et par timer "
    "før afgangsbeviserne er synlige i arkivsystemet.");
const QString kIngenValgt = QStringLiteral("Ingen afgangsbeviser valgt til arkivering.");
// Asked by both delete actions, so the wording has to suit either list.
const QString kSletSpoergsmaal = QStringLiteral(
    "Er du sikker på du vil slette de valgte afgangsbeviser? Efter sletning vil det ikke længere "
    "være muligt at arkivere disse afgangsbeviser.");

// A list of the archive window over its memory table: the captions, the row colour of the style
// field, the tick box of the selected field on white, and only the tick and the birth date
// editable.
class ArkivModel : public QIdentityProxyModel
{
public:
    ArkivModel(memtable::MemTable &table, QString selectedField, QString styleField,
               QString birthField, QObject *parent)
        : QIdentityProxyModel(parent)
        , table(table)
        , selectedField(std::move(selectedField))
        , styleField(std::move(styleField))
        , birthField(std::move(birthField))
    {
        // The proxy makes its own source model over the same table. An identity proxy keeps rows
        // and columns one to one, so the methods below use index.row() and index.column() directly
        // as record and field numbers. Sorting or filtering added here would break that, and also
        // the row lookup in highlighted().
        setSourceModel(new memtable::MemTableModel(&table, this));
    }

    // Field name to column heading, filled by the window after construction. A field without an
    // entry keeps the heading of the source model, as headerData falls through to it.
    QHash<QString, QString> captions;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QString field = table.fieldName(index.column());
        if (role == Qt::BackgroundRole) {
            // Tested before the style, so the tick column stays white in a coloured row as well.
            if (field == selectedField)
                return QColor(Qt::white);
            // The style is read from the row's style field whatever column is being painted, which
            // colours the whole row although that field itself is hidden. Text other than the two
            // known styles gives no colour.
            const QString style = table.value(index.row(), table.fieldIndex(styleField)).toString();
            if (style == afgangsbevis::Groen)
                return QColor(175, 220, 148);
            if (style == afgangsbevis::Orange)
                return QColor(226, 179, 131);
            return {};
        }
        if (field == selectedField) {
            // Only the value 1 counts as ticked; 0, null and other numbers show an empty box.
            // Arkiver uses the same test, so what is seen ticked is what gets archived.
            const bool ticked = table.value(index.row(), index.column()).toInt() == 1;
            if (role == Qt::CheckStateRole)
                return ticked ? Qt::Checked : Qt::Unchecked;
            // An empty display text keeps the raw 0 or 1 from being drawn beside the tick box.
            // Other roles, the edit role among them, still reach the stored number.
            if (role == Qt::DisplayRole)
                return {};
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = table.fieldName(section);
            if (captions.contains(field))
                return captions.value(field);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The flags are built from scratch and not taken from the source model, so a column that
        // is neither the tick nor the birth date stays read-only even if the source would allow
        // editing.
        const QString field = table.fieldName(index.column());
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (field == selectedField)
            f |= Qt::ItemIsUserCheckable;
        else if (field == birthField)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The view sends a check state, but the table holds an integer. Qt::Checked, which is 2,
        // is therefore stored as 1, and the other states as 0, through the source model's edit
        // role. Passing the state on unchanged would store 2, which data() and Arkiver do not take
        // as ticked.
        if (table.fieldName(index.column()) == selectedField && role == Qt::CheckStateRole)
            return QIdentityProxyModel::setData(index, value.toInt() == Qt::Checked ? 1 : 0,
                                                Qt::EditRole);
        return QIdentityProxyModel::setData(index, value, role);
    }

private:
    memtable::MemTable &table;
    QString selectedField, styleField, birthField;
};

// Whole rows are selected and several can be highlighted at once, which the delete actions rely
// on. This highlighting is separate from the tick boxes that choose rows for archiving.
QTableView *arkivGrid(QWidget *parent, const char *name, ArkivModel *model)
{
    auto *grid = named(new QTableView(parent), name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    return grid;
}

// Hides the fields not named in shown and moves the named ones to the front in that order. Only
// the header changes; the field numbers of the table and model stay as they are.
void showOnly(QTableView *grid, const memtable::MemTable &table, const QStringList &shown)
{
    for (int c = 0; c < table.fieldCount(); ++c) {
        const int at = int(shown.indexOf(table.fieldName(c)));
        grid->setColumnHidden(c, at < 0);
    }
    // The shown columns in the order given.
    for (int i = 0; i < shown.size(); ++i) {
        const int logical = table.fieldIndex(shown[i]);
        if (logical < 0)
            continue;
        // Each move shifts the sections after it, so the visual position is asked for anew each
        // time. In mdBevis, Selected is field 10 and goes from position 10 to 0; Fornavn, field 8,
        // has then been pushed to position 9 and goes from there to 1.
        const int visual = grid->horizontalHeader()->visualIndex(logical);
        grid->horizontalHeader()->moveSection(visual, i);
    }
}

// The CPR numbers in chunks, each a statement with bound values only.
constexpr int kCprPerQuery = 200;

} // namespace

TfrmAfgangsbevisArkivering::TfrmAfgangsbevisArkivering(QWidget *Owner)
    : TBaseForm(Owner)
    , KarakterData(std::make_unique<TKarakterData>(DM().GetConnectedDatabase()))
{
    setObjectName(QStringLiteral("frmAfgangsbevisArkivering"));
    setWindowTitle(QStringLiteral("Bevisarkivering"));
    const bool greenland = CountrySettings().IsGreenland();

    const auto field = [](memtable::MemTable &t, const char *name, FieldType type, int size,
                          int tag) { t.addField(QLatin1String(name), type, size, tag); };
    // The fields must be in place before the table is opened. The five with tag 1 are written by
    // LoadBevisListe for each row or each person found; Foedselsdato has tag 0 but is also
    // overwritten there when the person is found.
    field(mdBevis, "Id", FieldType::String, 30, 0);
    field(mdBevis, "Cprnr", FieldType::String, 20, 0);
    field(mdBevis, "Oprettet", FieldType::DateTime, 0, 0);
    field(mdBevis, "SkoleKode", FieldType::String, 20, 0);
    field(mdBevis, "SkoleAar", FieldType::Integer, 0, 0);
    field(mdBevis, "SkabelonId", FieldType::Integer, 0, 0);
    field(mdBevis, "BevisNavn", FieldType::String, 200, 0);
    field(mdBevis, "Foedselsdato", FieldType::Date, 0, 0);
    field(mdBevis, "Fornavn", FieldType::String, 50, 1);
    field(mdBevis, "Efternavn", FieldType::String, 50, 1);
    field(mdBevis, "Selected", FieldType::Integer, 0, 1);
    field(mdBevis, "RecId", FieldType::Integer, 0, 1);
    field(mdBevis, "Style", FieldType::String, 32, 1);
    mdBevis.open();

    // The first ten fields must stay in the order of the source columns listed in
    // LoadAfgangsbevisListe, which fills them by position: 0 is AFGANGSBEVIS_ID and 9 is
    // Foedselsdato, from FOEDDATO. STYLE comes last and is set by name.
    field(mdAfgangsbevis, "AFGANGSBEVIS_ID", FieldType::Integer, 0, 0);
    field(mdAfgangsbevis, "PERSON_ID", FieldType::Integer, 0, 0);
    field(mdAfgangsbevis, "CPRNR", FieldType::String, 50, 0);
    field(mdAfgangsbevis, "FORNAVN", FieldType::String, 50, 0);
    field(mdAfgangsbevis, "EFTERNAVN", FieldType::String, 50, 0);
    field(mdAfgangsbevis, "AFGANGSBEVIS_TITEL", FieldType::String, 100, 0);
    field(mdAfgangsbevis, "BESTLLINGSNUMMER", FieldType::String, 100, 0);
    field(mdAfgangsbevis, "OPRETTET_TID", FieldType::DateTime, 0, 0);
    field(mdAfgangsbevis, "SELECTED", FieldType::Integer, 0, 0);
    field(mdAfgangsbevis, "Foedselsdato", FieldType::Date, 0, 0);
    field(mdAfgangsbevis, "STYLE", FieldType::String, 32, 0);
    mdAfgangsbevis.open();

    auto *bevisModel = new ArkivModel(mdBevis, QStringLiteral("Selected"), QStringLiteral("Style"),
                                      QStringLiteral("Foedselsdato"), this);
    bevisModel->captions = {{"Selected", "Valgt"},      {"Fornavn", "Fornavn"},
                            {"Efternavn", "Efternavn"}, {"BevisNavn", "Bevis"},
                            {"Oprettet", "Tidspunkt"},  {"Foedselsdato", "Fødselsdato"}};
    auto *afgangsbevisModel =
        new ArkivModel(mdAfgangsbevis, QStringLiteral("SELECTED"), QStringLiteral("STYLE"),
                       QStringLiteral("Foedselsdato"), this);
    afgangsbevisModel->captions = {
        {"SELECTED", "Valgt"},
        {"FORNAVN", "Fornavn"},
        {"EFTERNAVN", "Efternavn"},
        {"AFGANGSBEVIS_TITEL", greenland ? "Afgangsbevis" : "Prøvebevis"},
        {"BESTLLINGSNUMMER", "Blanket"},
        {"OPRETTET_TID", "Tidspunkt"},
        {"Foedselsdato", "Fødselsdato"}};

    pcArkivering = named(new QTabWidget(this), "pcArkivering");
    tsBevisArkivering = named(new QWidget(pcArkivering), "tsBevisArkivering");
    cxgBevis = arkivGrid(tsBevisArkivering, "cxgBevis", bevisModel);
    (new QVBoxLayout(tsBevisArkivering))->addWidget(cxgBevis);
    pcArkivering->addTab(tsBevisArkivering, QStringLiteral("Bevis arkivering"));
    tsAfgangsbevisArkivering = named(new QWidget(pcArkivering), "tsAfgangsbevisArkivering");
    cxgAfgangsbevis = arkivGrid(tsAfgangsbevisArkivering, "cxgAfgangsbevis", afgangsbevisModel);
    (new QVBoxLayout(tsAfgangsbevisArkivering))->addWidget(cxgAfgangsbevis);
    pcArkivering->addTab(tsAfgangsbevisArkivering, QStringLiteral("Afgangsbevis arkivering"));
    // A list read anew resets the header, and with it the hidden columns: shown again after
    // every reset.
    const auto bevisKolonner = [this] {
        showOnly(cxgBevis, mdBevis,
                 {"Selected", "Fornavn", "Efternavn", "Foedselsdato", "BevisNavn", "Oprettet"});
    };
    const auto afgangsbevisKolonner = [this] {
        showOnly(cxgAfgangsbevis, mdAfgangsbevis,
                 {"SELECTED", "FORNAVN", "EFTERNAVN", "Foedselsdato", "AFGANGSBEVIS_TITEL",
                  "BESTLLINGSNUMMER", "OPRETTET_TID"});
    };
    // Called once by hand for the first layout, then on each reset. The connections are made after
    // the grids got their models, so the header has already handled a reset when the columns are
    // arranged again.
    bevisKolonner();
    afgangsbevisKolonner();
    connect(bevisModel, &QAbstractItemModel::modelReset, this, bevisKolonner);
    connect(afgangsbevisModel, &QAbstractItemModel::modelReset, this, afgangsbevisKolonner);

    // The action belongs to the grid and is offered through the grid's own context menu, so each
    // tab offers only its own deletion.
    actSletBevis = named(new QAction(QStringLiteral("Slet bevis..."), cxgBevis), "actSletBevis");
    cxgBevis->addAction(actSletBevis);
    cxgBevis->setContextMenuPolicy(Qt::ActionsContextMenu);
    actSletAfgangsbevis = named(new QAction(greenland ? QStringLiteral("Slet afgangsbevis")
                                                      : QStringLiteral("Slet prøvebevis"),
                                            cxgAfgangsbevis),
                                "actSletAfgangsbevis");
    cxgAfgangsbevis->addAction(actSletAfgangsbevis);
    cxgAfgangsbevis->setContextMenuPolicy(Qt::ActionsContextMenu);

    btnVaelgAlle = named(new QPushButton(QStringLiteral("Vælg alle"), this), "btnVaelgAlle");
    btnVaelgIngen = named(new QPushButton(QStringLiteral("Vælg ingen"), this), "btnVaelgIngen");
    btnArkiver = named(new QPushButton(QStringLiteral("Arkiver"), this), "btnArkiver");
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnVaelgAlle);
    buttons->addWidget(btnVaelgIngen);
    buttons->addStretch();
    buttons->addWidget(btnArkiver);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcArkivering, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(btnVaelgAlle, &QPushButton::clicked, this, [this] { VaelgAlle(1); });
    connect(btnVaelgIngen, &QPushButton::clicked, this, [this] { VaelgAlle(0); });
    connect(btnArkiver, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Arkiver(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(actSletBevis, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SletBevis(); }); });
    connect(actSletAfgangsbevis, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { SletAfgangsbevis(); }); });
    // Connected after both tabs are added, so the change signal from adding the first tab does not
    // reach it. The database list is read when its tab is opened with an empty table; once it
    // holds rows, switching back and forth keeps them and their ticks.
    connect(pcArkivering, &QTabWidget::currentChanged, this, [this] {
        if (!bevisSide() && mdAfgangsbevis.isEmpty())
            shell::showErrorsOf([this] { LoadAfgangsbevisListe(); });
    });

    // Not wrapped in showErrorsOf: an exception here leaves the constructor and is caught in
    // ShowAfgangsbevisArkivering, which then opens no window.
    LoadBevisListe();
    pcArkivering->setCurrentWidget(tsBevisArkivering);
}

TfrmAfgangsbevisArkivering::~TfrmAfgangsbevisArkivering()
{
    // Settings are saved only if the window was shown at some time. Otherwise the default size
    // from the constructor would be written over the stored one. The number 3 must match the one
    // in setVisible.
    if (restored)
        shell::showErrorsOf([this] { SaveWindowSettings(this, 3); });
}

void TfrmAfgangsbevisArkivering::setVisible(bool visible)
{
    // Restores the stored settings just before the first showing, and only then, so hiding and
    // showing again keeps what the user has changed since. The flag is set before the attempt, so
    // a failed restore is not tried again.
    if (visible && !restored) {
        restored = true;
        shell::showErrorsOf([this] { RestoreWindowSettings(this, 3); });
    }
    TBaseForm::setVisible(visible);
}

bool TfrmAfgangsbevisArkivering::bevisSide() const
{
    return pcArkivering->currentWidget() == tsBevisArkivering;
}

// Fetches the web list, ticks each row, looks up names and birth dates by CPR number in the
// database and finally sets the row styles. It replaces the whole table, so earlier ticks and
// edited birth dates are lost.
void TfrmAfgangsbevisArkivering::LoadBevisListe()
{
    TProeveBevisService service;
    const auto list = service.GetArkiv();
    if (list && list->GetCount() > 0) {
        TJSONUtil::JsonToDataset(list.get(), mdBevis, TJSONTooLong::Refuse);
    } else {
        // No answer or an empty list must also clear rows left from an earlier load, for instance
        // after the last certificate has been deleted.
        mdBevis.close();
        mdBevis.open();
    }
    // Entry r belongs to record r. The person lookup and the styles below index it by row, so rows
    // must not be added, removed or moved until the method ends.
    QStringList cprnumre;
    for (int r = 0; r < mdBevis.recordCount(); ++r) {
        mdBevis.setRecNo(r);
        mdBevis.edit();
        mdBevis.setFieldValue(QStringLiteral("RecId"), r);
        mdBevis.setFieldValue(QStringLiteral("Selected"), 1);
        mdBevis.post();
        cprnumre << mdBevis.fieldValue(QStringLiteral("Cprnr")).toString();
    }

    db::Database &database = KarakterData->Database();
    // The query needs each number once, though a person may have several certificates. The full
    // list is left untouched because its positions match the rows.
    QStringList unikke = cprnumre;
    unikke.removeDuplicates();
    // With 450 different numbers the loop runs three times, for 200, 200 and 50 of them. With no
    // rows it does not run at all, so a statement with an empty IN list is never built.
    for (qsizetype start = 0; start < unikke.size(); start += kCprPerQuery) {
        const QStringList chunk = unikke.mid(start, kCprPerQuery);
        QStringList names;
        // The placeholders are numbered from 0 again in each chunk. They carry a colon in the
        // statement text and none in setParam, and both loops must count alike.
        for (int i = 0; i < chunk.size(); ++i)
            names << QStringLiteral(":CPR%1").arg(i);
        db::Query query(&database, database.defaultTransaction(),
                        QStringLiteral("SELECT FORNAVN, EFTERNAVN, CPRNR, FOEDDTO FROM TPERSON "
                                       "WHERE CPRNR IN (") +
                            names.join(QStringLiteral(", ")) + u')');
        for (int i = 0; i < chunk.size(); ++i)
            query.setParam(QStringLiteral("CPR%1").arg(i), chunk[i]);
        for (query.execQuery(); !query.eof(); query.next()) {
            const QString cpr = query.fieldByName(QStringLiteral("CPRNR")).asString();
            // The scan goes on after a match, since one person can stand in several rows. A row
            // whose number is not found in TPERSON keeps the values it had after the load.
            for (int r = 0; r < mdBevis.recordCount(); ++r) {
                if (cprnumre[r] != cpr)
                    continue;
                mdBevis.setRecNo(r);
                mdBevis.edit();
                mdBevis.setFieldValue(QStringLiteral("Fornavn"),
                                      query.fieldByName(QStringLiteral("FORNAVN")).asString());
                mdBevis.setFieldValue(QStringLiteral("Efternavn"),
                                      query.fieldByName(QStringLiteral("EFTERNAVN")).asString());
                mdBevis.setFieldValue(QStringLiteral("Foedselsdato"),
                                      query.fieldByName(QStringLiteral("FOEDDTO")).variant());
                mdBevis.post();
            }
        }
        query.close();
    }

    // The styles are worked out from the whole list of numbers in row order, duplicates included,
    // and must come back one for each row.
    const QStringList styles = afgangsbevis::WebStyles(cprnumre);
    for (int r = 0; r < mdBevis.recordCount(); ++r) {
        mdBevis.setRecNo(r);
        mdBevis.edit();
        mdBevis.setFieldValue(QStringLiteral("Style"), styles[r]);
        mdBevis.post();
    }
    mdBevis.first();
}

// Reads the printed certificates of the user's current school and school year into plain rows,
// sorts them, works out the styles and only then refills the table. An exception while reading
// therefore leaves the table as it was.
void TfrmAfgangsbevisArkivering::LoadAfgangsbevisListe()
{
    db::DataSet liste;
    KarakterData->OpenAfgangsbevisArkiveringListe(liste, Bruger().GetAktuelSkoleId(),
                                                  Bruger().Skoleaar);
    struct Raekke
    {
        QList<QVariant> values;
        afgangsbevis::Udskrevet noegle;
    };
    QList<Raekke> raekker;
    // The position in this list is also the field number in mdAfgangsbevis, and the fixed indexes
    // below depend on it: 0, 1 and 6 form the key, 3 and 4 are the names, 7 is the time. A new
    // column in the middle means changing all of these.
    const QStringList kilder = {
        "AFGANGSBEVIS_ID",    "PERSON_ID",        "CPRNR",        "FORNAVN",  "EFTERNAVN",
        "AFGANGSBEVIS_TITEL", "BESTLLINGSNUMMER", "OPRETTET_TID", "SELECTED", "FOEDDATO"};
    for (int r = 0; r < liste.recordCount(); ++r) {
        Raekke raekke;
        for (const QString &kilde : kilder)
            raekke.values << liste.value(r, liste.fieldIndex(kilde));
        raekke.noegle = {raekke.values[0].toInt(), raekke.values[1].toInt(),
                         raekke.values[6].toString()};
        raekker << raekke;
    }
    // First name, last name, time of printing.
    std::stable_sort(raekker.begin(), raekker.end(), [](const Raekke &a, const Raekke &b) {
        // Names are compared without regard to case, so "anna Berg" printed at 10:00 and "Anna
        // Berg" printed at 09:00 tie on both names, and the one from 09:00 comes first. Rows equal
        // in all three keep the order of the query, as the sort is stable.
        for (const int c : {3, 4}) {
            const int order = QString::compare(a.values[c].toString(), b.values[c].toString(),
                                               Qt::CaseInsensitive);
            if (order != 0)
                return order < 0;
        }
        return a.values[7].toDateTime() < b.values[7].toDateTime();
    });
    // The keys are collected after sorting, so that styles[r] belongs to the row shown at position
    // r.
    QList<afgangsbevis::Udskrevet> noegler;
    for (const Raekke &r : raekker)
        noegler << r.noegle;
    const QStringList styles = afgangsbevis::UdskrevetStyles(noegler);

    mdAfgangsbevis.emptyTable();
    for (int r = 0; r < raekker.size(); ++r) {
        mdAfgangsbevis.append();
        for (int c = 0; c < kilder.size(); ++c)
            mdAfgangsbevis.setFieldValue(
                c, db::isNullVariant(raekker[r].values[c]) ? QVariant() : raekker[r].values[c]);
        mdAfgangsbevis.setFieldValue(QStringLiteral("STYLE"), styles[r]);
        mdAfgangsbevis.post();
    }
    mdAfgangsbevis.first();
}

void TfrmAfgangsbevisArkivering::VaelgAlle(int Selected)
{
    memtable::MemTable &table = bevisSide() ? mdBevis : mdAfgangsbevis;
    const QString field = bevisSide() ? QStringLiteral("Selected") : QStringLiteral("SELECTED");
    // The loop moves the table's current record, so the position is noted and put back afterwards.
    // The test below leaves the position alone when there was no current record.
    const int current = table.recNo();
    for (int r = 0; r < table.recordCount(); ++r) {
        table.setRecNo(r);
        table.edit();
        table.setFieldValue(field, Selected);
        table.post();
    }
    if (current >= 0)
        table.setRecNo(current);
}

// Marks the ticked rows of the current tab only; ticks on the other tab are ignored. An exception
// skips both the message and accept(), so the window stays open with its ticks. With nothing
// ticked the user is told so, and the window closes then too.
void TfrmAfgangsbevisArkivering::Arkiver()
{
    QStringList ids;
    if (bevisSide()) {
        for (int r = 0; r < mdBevis.recordCount(); ++r)
            if (mdBevis.value(r, mdBevis.fieldIndex(QStringLiteral("Selected"))).toInt() == 1)
                ids << mdBevis.value(r, mdBevis.fieldIndex(QStringLiteral("Id"))).toString();
        TProeveBevisService service;
        // Each certificate is a call of its own with no common transaction. If one call throws,
        // those before it have already been sent and the rest are not tried.
        for (const QString &id : ids)
            service.SetArkiveringsklar(id);
    } else {
        for (int r = 0; r < mdAfgangsbevis.recordCount(); ++r)
            if (mdAfgangsbevis.value(r, mdAfgangsbevis.fieldIndex(QStringLiteral("SELECTED")))
                    .toInt() == 1)
                ids << mdAfgangsbevis
                           .value(r, mdAfgangsbevis.fieldIndex(QStringLiteral("AFGANGSBEVIS_ID")))
                           .toString();
        if (!ids.isEmpty()) {
            // The grade module's own write transaction, so nothing another window has pending
            // is committed with the marks.
            db::TransactionGuard guard(KarakterData->WriteTransaction());
            KarakterData->MarkArkiveringsklar(ids);
            guard.commit();
        }
    }
    Dialogs().information(ids.isEmpty() ? kIngenValgt : kArkiveret, QStringLiteral("Arkivering"));
    accept();
}

// Returns one field of the highlighted rows in table order. The selection model may list the rows
// in the order they were picked, hence the sort. Without a selection the list is empty, and both
// callers then stop.
QStringList TfrmAfgangsbevisArkivering::highlighted(QTableView *grid, memtable::MemTable &table,
                                                    const QString &field)
{
    QList<int> rows;
    if (grid->selectionModel())
        for (const QModelIndex &index : grid->selectionModel()->selectedRows())
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList values;
    for (const int r : rows)
        values << table.value(r, table.fieldIndex(field)).toString();
    return values;
}

void TfrmAfgangsbevisArkivering::SletBevis()
{
    if (!Dialogs().askYesNo(kSletSpoergsmaal, QStringLiteral("Slet afgangsbeviser"),
                            shell::MessageKind::Warning))
        return;
    // The ids are taken from the highlighted rows, not the ticked ones, and are copied out before
    // the list is read anew, since the reload replaces the rows they come from.
    const QStringList ids = highlighted(cxgBevis, mdBevis, QStringLiteral("Id"));
    if (ids.isEmpty())
        return;
    TProeveBevisService service;
    for (const QString &id : ids)
        service.DeleteArkivering(id);
    // Reached only when each deletion went through. The reload ticks all rows again, including
    // those the user had unticked.
    LoadBevisListe();
}

void TfrmAfgangsbevisArkivering::SletAfgangsbevis()
{
    if (!Dialogs().askYesNo(kSletSpoergsmaal, QStringLiteral("Slet afgangsbeviser"),
                            shell::MessageKind::Warning))
        return;
    const QStringList ids =
        highlighted(cxgAfgangsbevis, mdAfgangsbevis, QStringLiteral("AFGANGSBEVIS_ID"));
    if (ids.isEmpty())
        return;
    // The deletion is committed before the list is read again, so the reload cannot depend on
    // changes still pending in the write transaction.
    db::TransactionGuard guard(KarakterData->WriteTransaction());
    KarakterData->DeleteArkiverede(ids);
    guard.commit();
    // Emptied before the reload, so that deleted rows do not stay on screen if reading fails. As
    // the table is then empty, opening the tab again makes a new attempt.
    mdAfgangsbevis.emptyTable();
    LoadAfgangsbevisListe();
}

void ShowAfgangsbevisArkivering(QWidget *Owner)
{
    // The window is built inside showErrorsOf, so the pointer stays null when the constructor
    // throws. Otherwise it is destroyed here after the modal run, and its destructor saves the
    // window settings.
    std::unique_ptr<TfrmAfgangsbevisArkivering> window;
    shell::showErrorsOf([&] { window = std::make_unique<TfrmAfgangsbevisArkivering>(Owner); });
    if (window)
        shell::runModal(*window);
}
