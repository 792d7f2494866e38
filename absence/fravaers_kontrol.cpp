/*
 * Shows registered and approved absence per class and month in a grid over an in-memory table, and
 * writes approvals to the database as they are ticked. LoadOverview builds the table from one
 * query per month and merges the answers on HOLDID. A tick goes from the model's setData into the
 * table's edit buffer and on to PostRow, which writes the months that differ and then posts the
 * row. The row therefore leaves editing only when the database has accepted it, and both moving to
 * another row and closing the window wait for that. The flag loading keeps the department list
 * from starting a load while it is being filled.
 */
#include "absence/fravaers_kontrol.h"

#include "absence/fravaers_rapport_rules.h"
#include "absence/fravaers_rapporter.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// In calendar order, so month m is at index m - 1, whatever order the grid shows.
const char *const kontrolMaaneder[] = {"Jan", "Feb", "Mar", "Apr", "Maj", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"};

// Editing a "god" box goes through the window, which writes the approval before the row posts.
class TKontrolModel : public memtable::MemTableModel
{
public:
    TKontrolModel(memtable::MemTable *table, TfrmFravarsKontrol *window)
        : MemTableModel(table, window)
        , window(window)
    {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = MemTableModel::flags(index);
        const QString field = table()->fieldName(index.column());
        // The approval fields G1 to G12 are the ones in this table whose names begin with G; the
        // names and the registration columns stay read-only.
        if (!field.startsWith(u'G'))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        memtable::MemTable *t = table();
        if (role != Qt::EditRole || !index.isValid() ||
            !t->fieldName(index.column()).startsWith(u'G'))
            return false;
        // A row still in editing is posted before the cursor moves to another one. If that is
        // refused, the new tick is refused too, so the unsaved row keeps its values.
        if (t->state() != memtable::MemTable::State::Browse && t->recNo() != index.row() &&
            !window->PostRow())
            return false;
        // When the same row is still in editing after a failed write, this is skipped and the new
        // value joins the earlier ones in the buffer; PostRow then tries them together.
        if (t->state() == memtable::MemTable::State::Browse) {
            t->setRecNo(index.row());
            t->edit();
        }
        t->setFieldValue(index.column(), value);
        // The result tells the view whether the tick was accepted, which here means written to the
        // database and posted.
        return window->PostRow();
    }

private:
    TfrmFravarsKontrol *window;
};

} // namespace

TfrmFravarsKontrol::TfrmFravarsKontrol(QWidget *Owner)
    : TBaseForm(Owner)
    , data(std::make_unique<memtable::MemTable>())
    , trUpdate(std::make_unique<db::Transaction>(&DM().pFIBDatabase))
{
    setObjectName(QStringLiteral("frmFravarsKontrol"));
    setWindowTitle(QStringLiteral("Oversigt over fraværsregistreringer"));
    resize(1100, 600);

    data->addField(QStringLiteral("HOLDID"), memtable::FieldType::Integer);
    data->addField(QStringLiteral("KLASSE"), memtable::FieldType::String, 50);
    data->addField(QStringLiteral("KLASSELARER"), memtable::FieldType::String, 114);
    // The numbers in M1 to M12 and G1 to G12 are calendar months: M8 is August although the grid
    // shows it first.
    for (int m = 1; m <= 12; ++m)
        data->addField(QStringLiteral("M%1").arg(m), memtable::FieldType::Integer);
    for (int m = 1; m <= 12; ++m)
        data->addField(QStringLiteral("G%1").arg(m), memtable::FieldType::Integer);
    data->open();

    afdelingPanel = new QWidget(this);
    afdelingPanel->setObjectName(QStringLiteral("pnlAfdeling"));
    auto *panelLayout = new QVBoxLayout(afdelingPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("Afdeling"), afdelingPanel));
    afdelinger = new QListWidget(afdelingPanel);
    afdelinger->setObjectName(QStringLiteral("lstAfdelinger"));
    panelLayout->addWidget(afdelinger);

    grid = new grid::GridView(this);
    grid->setObjectName(QStringLiteral("cxgFravaersKontrol"));
    model = new TKontrolModel(data.get(), this);
    grid->setSourceModel(model);
    grid->setKeyField(QStringLiteral("HOLDID"));
    grid->setMultiSelect(true);
    QList<grid::Column> columns;
    columns << grid::Column(QStringLiteral("HOLDID"), QString(), QString(), false);
    columns << grid::Column(QStringLiteral("KLASSE"), QStringLiteral("Klasse"), QString(), true,
                            70);
    columns << grid::Column(QStringLiteral("KLASSELARER"), QStringLiteral("Lærer"), QString(), true,
                            150);
    // The school year's months from August to July, every second one shaded.
    for (int i = 0; i < 12; ++i) {
        // Turns the position in the school year into a calendar month: i = 0 gives 8 (August), i =
        // 4 gives 12, i = 5 gives 1 and i = 11 gives 7 (July).
        const int m = (i + 7) % 12 + 1;
        // Odd months are shaded. December (12) is followed by January (1), so the shading
        // alternates across the new year as well.
        const bool shaded = m % 2 == 1;
        const QString name = QString::fromLatin1(kontrolMaaneder[m - 1]);
        grid::Column reg(QStringLiteral("M%1").arg(m), name + QStringLiteral(" reg"), QString(),
                         true, 52);
        // Exactly 1 draws a tick; a class without a row for the month has null here, which reads
        // as 0.
        reg.tick = [](const QVariant &v) { return v.toInt() == 1; };
        reg.filterable = false;
        grid::Column god(QStringLiteral("G%1").arg(m), name + QStringLiteral(" god"), QString(),
                         true, 52);
        god.checkBox = true;
        god.filterable = false;
        if (shaded)
            reg.stripe = god.stripe = QColor(225, 235, 245);
        columns << reg << god;
    }
    grid->setColumns(columns);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmFravaersKontrol"));
    auto addAction = [&](const QString &text, const QString &name, std::function<void()> handler) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        // The handler is copied into the connection because the parameter is gone by the time the
        // action is used.
        connect(a, &QAction::triggered, this, [handler] { shell::showErrorsOf(handler); });
    };
    addAction(QStringLiteral("Udskriv oversigt over fraværsregistreringer"),
              QStringLiteral("actUdskrivOversigt"), [this] { PrintOverview(); });
    addAction(QStringLiteral("Eksporter alle poster"), QStringLiteral("actEksporterAlle"),
              [this] { ExportGrid(false, *grid); });
    addAction(QStringLiteral("Eksporter valgte poster"), QStringLiteral("actEksporterValgte"),
              [this] { ExportGrid(true, *grid); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint p) { menu->popup(grid->viewport()->mapToGlobal(p)); });

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splAfdeling"));
    splitter->addWidget(afdelingPanel);
    splitter->addWidget(grid);
    splitter->setStretchFactor(1, 1);

    auto *legend = new QLabel(QStringLiteral("Reg: Fravær registreret i perioden\nGod: Fravær i "
                                             "perioden er godkendt"),
                              this);
    legend->setObjectName(QStringLiteral("lblForklaring"));
    auto *luk = new QPushButton(QStringLiteral("&Luk"), this);
    luk->setObjectName(QStringLiteral("btnLuk"));
    // accept ends in done, so the button also goes through PostRow before the window closes.
    connect(luk, &QPushButton::clicked, this, [this] { accept(); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(legend, 1);
    bottom->addWidget(luk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    connect(afdelinger, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list can report row -1, and rows may change while Open fills it; neither is
        // a choice by the user.
        if (row < 0 || loading)
            return;
        const int id = afdelinger->item(row)->data(Qt::UserRole).toInt();
        shell::showErrorsOf([this, id] { LoadOverview(id); });
    });
}

TfrmFravarsKontrol::~TfrmFravarsKontrol()
{
    if (trUpdate->active())
        trUpdate->rollback();
}

void TfrmFravarsKontrol::Open()
{
    TBruger &b = Bruger();
    const bool hovedskole = b.Skole && b.Skole->Hovedskole;
    afdelingPanel->setVisible(hovedskole);
    if (!hovedskole) {
        // Outside a main school there is nothing to choose between, so the list is hidden and the
        // school's overview is loaded directly.
        LoadOverview(b.GetAktuelSkoleId());
        return;
    }
    TDM &dm = DM();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT SKOLENAVN, SKOLEKODE, SKOLE_ID, SKOLEAR_ID FROM "
                               "KATEGORIER_HOVEDSKOLE(:HOVEDSKOLE_ID, :SKOLEAR)"));
    q.setParam(QStringLiteral("HOVEDSKOLE_ID"), b.GetAktuelSkoleId());
    q.setParam(QStringLiteral("SKOLEAR"), b.Skoleaar);
    loading = true;
    afdelinger->clear();
    for (q.execQuery(); !q.eof(); q.next()) {
        auto *item =
            new QListWidgetItem(q.fieldByName(QStringLiteral("SKOLENAVN")).asString(), afdelinger);
        item->setData(Qt::UserRole, q.fieldByName(QStringLiteral("SKOLE_ID")).asInteger());
    }
    // Must be reset before the row is set below, since the load hangs on the row change and the
    // handler ignores it while loading is set.
    loading = false;
    if (afdelinger->count() > 0)
        afdelinger->setCurrentRow(0); // loads the first department's overview
    else
        LoadOverview(b.GetAktuelSkoleId());
}

void TfrmFravarsKontrol::LoadOverview(int SkoleId)
{
    shell::BusyCursor cursor;
    loading = true;
    struct Reset
    {
        // Resets the flag on the way out even when a query throws; otherwise the department list
        // would stop responding.
        bool &flag;
        ~Reset() { flag = false; }
    } reset{loading};
    // An edit left open is cancelled, not written, before its row disappears with the rest of the
    // table.
    if (data->state() != memtable::MemTable::State::Browse)
        data->cancel();
    data->emptyTable();
    // Kept for PrintOverview, which must print the department on screen and not the user's own
    // school.
    shownSkoleId = SkoleId;
    TDM &dm = DM();
    const int skoleaar = Bruger().Skoleaar;
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT HOLDID, KLASSEBETEGNELSE, LARERNAVN, LARERINITIALER, "
                               "REGISTRERINGER, GODKENDT FROM FRAVAERS_KONTROL(:SKOLEID, :SKOLEAR, "
                               ":FRADATO, :TILDATO)"));
    // A class gets its row in the first month that returns it, and later months fill in their own
    // two fields. A class first met in January is appended with M1 and G1; in February it is
    // located, edited and given M2 and G2. Months that do not return the class leave their fields
    // null.
    for (int m = 1; m <= 12; ++m) {
        q.close();
        q.setParam(QStringLiteral("SKOLEID"), SkoleId);
        q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
        q.setParam(QStringLiteral("FRADATO"), absence::MaanedensFoersteDag(skoleaar, m));
        q.setParam(QStringLiteral("TILDATO"), absence::MaanedensSidsteDag(skoleaar, m));
        for (q.execQuery(); !q.eof(); q.next()) {
            const int holdId = q.fieldByName(QStringLiteral("HOLDID")).asInteger();
            if (data->locate(QStringLiteral("HOLDID"), holdId)) {
                data->edit();
            } else {
                data->append();
                data->setFieldValue(QStringLiteral("HOLDID"), holdId);
                // The names are taken once, from the first month in which the class turns up.
                data->setFieldValue(QStringLiteral("KLASSELARER"),
                                    absence::KlasseLaererTekst(
                                        q.fieldByName(QStringLiteral("LARERINITIALER")).asString(),
                                        q.fieldByName(QStringLiteral("LARERNAVN")).asString()));
                data->setFieldValue(QStringLiteral("KLASSE"),
                                    q.fieldByName(QStringLiteral("KLASSEBETEGNELSE")).asString());
            }
            data->setFieldValue(QStringLiteral("M%1").arg(m),
                                q.fieldByName(QStringLiteral("REGISTRERINGER")).asInteger());
            data->setFieldValue(QStringLiteral("G%1").arg(m),
                                q.fieldByName(QStringLiteral("GODKENDT")).asInteger());
            data->post();
        }
    }
    q.close();
    data->first();
}

bool TfrmFravarsKontrol::PostRow()
{
    // Nothing is being edited, so there is nothing to write and the caller may go on.
    if (data->state() != memtable::MemTable::State::Edit)
        return true;
    const int row = data->recNo();
    const int holdId = data->fieldValue(QStringLiteral("HOLDID")).toInt();
    const int skoleaar = Bruger().Skoleaar;
    try {
        for (int m = 1; m <= 12; ++m) {
            const QString field = QStringLiteral("G%1").arg(m);
            // value reads the row as last posted and fieldValue the edit buffer; the difference
            // between them is what the user changed.
            const QVariant before = data->value(row, data->fieldIndex(field));
            const QVariant after = data->fieldValue(field);
            // Null and 0 count as different although both read as 0. So null to 1 inserts, 1 to 0
            // deletes, 0 to 0 is skipped, and null to 0 runs a delete.
            if (before.toInt() == after.toInt() && before.isNull() == after.isNull())
                continue;
            const QString sql =
                after.toInt() == 1
                    ? QStringLiteral("UPDATE OR INSERT INTO FRAVAR_GODKENDT (HOLD_ID, AAR, "
                                     "MAANED) VALUES (:HOLD_ID, :AAR, :MAANED) MATCHING (HOLD_ID, "
                                     "AAR, MAANED)")
                    : QStringLiteral("DELETE FROM FRAVAR_GODKENDT WHERE HOLD_ID = :HOLD_ID AND AAR "
                                     "= :AAR AND MAANED = :MAANED");
            // Each changed month is committed by itself. If a later one fails, the earlier ones
            // stay written while the row stays unposted, so the next attempt writes them again;
            // neither statement minds being repeated.
            db::TransactionGuard guard(*trUpdate);
            db::Query q(DM().pFIBDatabase, *trUpdate, sql);
            q.setParam(QStringLiteral("HOLD_ID"), holdId);
            // The year stored is the one worked out for this month from the school year, so insert
            // and delete must derive it alike to hit the same row.
            q.setParam(QStringLiteral("AAR"), absence::MaanedensAar(skoleaar, m));
            q.setParam(QStringLiteral("MAANED"), m);
            q.execQuery();
            q.close();
            guard.commit();
        }
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
        return false;
    }
    // Posting comes last: once posted, the new values are what the next comparison starts from.
    data->post();
    return true;
}

void TfrmFravarsKontrol::done(int result)
{
    // An approval that could not be written keeps the window open with the row still in editing.
    if (!PostRow())
        return;
    TBaseForm::done(result);
}

void TfrmFravarsKontrol::PrintOverview()
{
    const int row = grid->currentSourceRow();
    // The printout gets the grid's own table, and walking through it can move the current row. The
    // destructor puts the row back even if printing throws; a negative row means none was current.
    struct Restore
    {
        grid::GridView *grid;
        int row;
        ~Restore()
        {
            if (row >= 0)
                grid->setCurrentSourceRow(row);
        }
    } restore{grid, row};
    PrintFravaersKontrolOversigt(this, *data, shownSkoleId);
}

void ShowFravaersKontrol(QWidget *Owner)
{
    TfrmFravarsKontrol window(Owner);
    // An error while loading is shown here and the window still opens, with whatever had been
    // loaded.
    shell::showErrorsOf([&] { window.Open(); });
    shell::runModal(window);
}
