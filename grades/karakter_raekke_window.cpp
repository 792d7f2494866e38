/*
 * Runs a grade window whose rows are edited in memory and written to the database when they are
 * saved. A cell edit goes through the row model into the data set's cache, and the model's signal
 * then marks the window as modified and refreshes the averages band under the grid. A derived
 * class supplies the loading, the band's columns and the test for which rows count. StartLoad
 * closes the old rows, BuildBand lays the band out from the new ones, and ShowRows fills in its
 * averages. OK and the step buttons save before they go on, while closing with changes asks first.
 */
#include "grades/karakter_raekke_window.h"

#include "core/db/database.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_hold_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"

#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QVBoxLayout>

bool KarakterLukkeSporgsmaal(const QString &caption, const std::function<bool()> &save,
                             const std::function<void()> &discard)
{
    const shell::Answer answer =
        Dialogs().askYesNoCancel(KarakterAendretSporgsmaal, caption, shell::MessageKind::Warning);
    if (answer == shell::Answer::Cancel)
        return false;
    if (answer == shell::Answer::Yes)
        return save();
    discard();
    return true;
}

// Setting the value, BeforePost and the post succeed or fail together: when one of them throws,
// the edit is cancelled and the exception goes on to the caller.
bool TKarakterRaekkeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    db::DataSet *ds = dataSet();
    if (role != Qt::EditRole || !index.isValid() || !ds || index.row() >= ds->recordCount())
        return false;
    const int field = fieldIndexOfColumn(index.column());
    if (field < 0 || ds->isCalculated(field))
        return false;
    const QString name = ds->fieldName(field);
    ds->setRecNo(index.row());
    // Read before the edit starts, because afterwards the row holds the new value and BeforePost
    // could not compare the two.
    const QVariant foer = ds->value(index.row(), field);
    ds->edit();
    try {
        ds->setFieldValue(name, value);
        if (BeforePost)
            BeforePost(name, foer);
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
    // Emitted outside the try block, so that an exception from a slot cannot lead to a cancel of a
    // row that is already posted.
    Q_EMIT Posted(index.row());
    return true;
}

// Builds the widgets only. Load is pure virtual and cannot be called from here, so the grid has no
// rows yet when the constructor ends.
TfrmKarakterRaekker::TfrmKarakterRaekker(QWidget *Owner, TKarakter &Karakter,
                                         const QStringList &Ids, int Id)
    : TBaseForm(Owner)
    , karakter(Karakter)
    , ids(Ids)
    , currentId(Id)
{
    setWindowTitle(QStringLiteral("Karakterer"));
    // With cached updates a post stays in memory. SaveChanges can then write all the rows in one
    // transaction, and done can still drop them.
    dsKarakterer.setCachedUpdates(true);
    model = new TKarakterRaekkeModel(&dsKarakterer, this);
    connect(model, &TKarakterRaekkeModel::Posted, this, [this] {
        Modified = true;
        Recalculate();
    });

    tcKarakterer = new QTabBar(this);
    tcKarakterer->setObjectName(QStringLiteral("tcKarakterer"));
    cxgKarakterer = new grid::GridView(this);
    cxgKarakterer->setObjectName(QStringLiteral("cxgKarakterer"));
    cxgKarakterer->setSortingEnabled(false);
    cxgKarakterer->setIncrementalSearch(false);
    cxgKarakterer->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxgKarakterer->setEnterMovesDown(true);
    // AlignBand measures a band column as the distance to the start of the next grade column,
    // which holds only while the columns keep their order.
    cxgKarakterer->horizontalHeader()->setSectionsMovable(false);
    cxgKarakterer->horizontalHeader()->setFixedHeight(50);
    cxgKarakterer->setSourceModel(model);
    connect(cxgKarakterer->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateScaleLine(); });
    connect(cxgKarakterer->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { AlignBand(); });

    lblIngenRaekker = new QLabel(this);
    lblIngenRaekker->setObjectName(QStringLiteral("lblIngenRaekker"));
    lblIngenRaekker->setAlignment(Qt::AlignCenter);
    lblIngenRaekker->hide();

    mdGennemsnit.addField(QStringLiteral("Titel"), memtable::FieldType::String, 50);
    bandModel = new memtable::MemTableModel(&mdGennemsnit, this);
    cxgGennemsnit = new grid::GridView(this);
    cxgGennemsnit->setObjectName(QStringLiteral("cxgGennemsnit"));
    cxgGennemsnit->setSortingEnabled(false);
    cxgGennemsnit->horizontalHeader()->hide();

    pnlIndhold = new QWidget(this);
    pnlIndhold->setObjectName(QStringLiteral("pnlIndhold"));
    contentLayout = new QVBoxLayout(pnlIndhold);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(tcKarakterer);
    contentLayout->addWidget(cxgKarakterer, 1);
    // Has the same stretch as the grid because ShowRows lets only one of the two be visible at a
    // time.
    contentLayout->addWidget(lblIngenRaekker, 1);
    contentLayout->addWidget(cxgGennemsnit);

    pnlForklaring = new QWidget(this);
    pnlForklaring->setObjectName(QStringLiteral("pnlForklaring"));
    auto *legend = new QVBoxLayout(pnlForklaring);
    lblSkala = new QLabel(pnlForklaring);
    lblSkala->setObjectName(QStringLiteral("lblSkala"));
    lblSkala->setWordWrap(true);
    lblSkala->hide();
    legend->addWidget(lblSkala);

    btnForrige = new QPushButton(QStringLiteral("<"), this);
    btnForrige->setObjectName(QStringLiteral("btnForrige"));
    btnNaeste = new QPushButton(QStringLiteral(">"), this);
    btnNaeste->setObjectName(QStringLiteral("btnNaeste"));
    btnUdskriv = new QPushButton(QStringLiteral("Udskriv"), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    connect(btnForrige, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(btnNaeste, &QPushButton::clicked, this, [this] { Step(1); });
    // After a successful save Modified is false, so the done that follows accept closes the window
    // without asking.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (SaveFirst())
            accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonRow"));
    buttons->addWidget(btnForrige);
    buttons->addWidget(btnNaeste);
    buttons->addStretch();
    buttons->addWidget(btnUdskriv);
    buttons->addWidget(btnOK);
    auto *body = new QHBoxLayout;
    body->addWidget(pnlIndhold, 1);
    body->addWidget(pnlForklaring);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
}

QString TfrmKarakterRaekker::Felt(int row, const QString &field) const
{
    return dsKarakterer.value(row, dsKarakterer.fieldIndex(field)).toString();
}

// Prepares for another team or exam. Modified is cleared without a question, so pending edits must
// be saved or given up before this is called; Step does it through SaveFirst.
void TfrmKarakterRaekker::StartLoad(int id)
{
    Modified = false;
    currentId = id;
    const int at = ids.indexOf(QString::number(id));
    btnForrige->setEnabled(at > 0);
    // With three ids, position 0 enables only ">", 1 enables both and 2 only "<". An id that is
    // not in the list gives -1 and disables both.
    btnNaeste->setEnabled(at >= 0 && at < ids.size() - 1);
    dsKarakterer.close();
}

void TfrmKarakterRaekker::ShowContent(bool on)
{
    pnlIndhold->setVisible(on);
    btnOK->setEnabled(on);
    btnUdskriv->setEnabled(on);
}

// Rebuilds the band with one row per discipline and leaves the averages empty until Recalculate
// runs. The grade rows must be open already, since the disciplines are read from them.
void TfrmKarakterRaekker::BuildBand()
{
    // The view lets go of the model while the fields are cleared and replaced, and gets it back
    // once the table is filled. Until then AlignBand returns early.
    cxgGennemsnit->setSourceModel(nullptr);
    mdGennemsnit.close();
    mdGennemsnit.clearFields();
    mdGennemsnit.addField(QStringLiteral("Titel"), memtable::FieldType::String, 50);
    QList<grid::Column> columns{grid::Column(QStringLiteral("Titel"), {}, {}, true, 300)};
    for (const auto &[band, field] : BandKolonner()) {
        mdGennemsnit.addField(band, memtable::FieldType::Float);
        columns << grid::Column(band, {}, QStringLiteral("0.00"), true, 40);
    }
    // Hidden in the view; Recalculate reads it to know which discipline a band row stands for.
    mdGennemsnit.addField(QStringLiteral("DISCIPLIN"), memtable::FieldType::Integer);
    columns << grid::Column(QStringLiteral("DISCIPLIN"), {}, {}, false);
    mdGennemsnit.open();
    QSet<int> met;
    const int disciplin = dsKarakterer.fieldIndex(QStringLiteral("DISCIPLIN_ID"));
    for (int row = 0; row < dsKarakterer.recordCount(); ++row) {
        const int id = dsKarakterer.value(row, disciplin).toInt();
        // The first repeated discipline ends the list: rows with 5, 7, 5, 7 give two band rows.
        // The data set must therefore bring each discipline once before one comes again. A null id
        // reads as 0, the value BandRaekke takes for rows without a discipline.
        if (met.contains(id))
            break;
        met.insert(id);
        mdGennemsnit.append();
        mdGennemsnit.setFieldValue(QStringLiteral("Titel"),
                                   QStringLiteral("Gennemsnit: ") + Felt(row, "DISCIPLIN_TEKST"));
        mdGennemsnit.setFieldValue(QStringLiteral("DISCIPLIN"), id);
        mdGennemsnit.post();
    }
    cxgGennemsnit->setSourceModel(bandModel);
    cxgGennemsnit->setColumns(columns);
    AlignBand();
    // Makes the band exactly as tall as its rows: three rows give 3 * 21 + 2 = 65 pixels.
    const int height = mdGennemsnit.recordCount() * (20 + 1);
    cxgGennemsnit->verticalHeader()->setDefaultSectionSize(20);
    cxgGennemsnit->setFixedHeight(height + 2);
}

// Copies the grid's column positions to the band. If the columns before the first grade take 200
// pixels and two grade columns 50 and 60, the grades start at 200 and 250, and the band gets a
// title of 200 and columns of 50 and 60.
void TfrmKarakterRaekker::AlignBand()
{
    if (!cxgGennemsnit->sourceModel())
        return;
    // Where each grid column starts, so that a band average stands under its grade column.
    QHash<QString, int> start, width;
    int x = 0;
    for (int logical : cxgKarakterer->visibleColumnsInOrder()) {
        const QString field = cxgKarakterer->gridModel()->fieldOf(logical).toUpper();
        start.insert(field, x);
        width.insert(field, cxgKarakterer->columnWidth(logical));
        x += cxgKarakterer->columnWidth(logical);
    }
    const auto kolonner = BandKolonner();
    QList<int> at;
    for (const auto &[band, field] : kolonner)
        at << start.value(field.toUpper(), -1);
    // A grade column that is not visible in the grid has no start, and one missing start leaves
    // all the band's widths as they are.
    if (at.isEmpty() || at.contains(-1))
        return;
    cxgGennemsnit->setColumnWidth(cxgGennemsnit->columnOfField(QStringLiteral("Titel")), at[0]);
    for (int i = 0; i < kolonner.size(); ++i) {
        // Reaching to the next grade column's start takes in the columns between the two, so later
        // averages stay in line. The last one has no successor and uses its own grid column's
        // width.
        const int end =
            i + 1 < at.size() ? at[i + 1] : at[i] + width.value(kolonner[i].second.toUpper());
        cxgGennemsnit->setColumnWidth(cxgGennemsnit->columnOfField(kolonner[i].first),
                                      std::max(i + 1 < at.size() ? 20 : 40, end - at[i]));
    }
}

// Works out each average afresh from the rows in the grid's view, cached edits included. It needs
// the band from BuildBand and does nothing while either table is closed.
void TfrmKarakterRaekker::Recalculate()
{
    if (!mdGennemsnit.active() || !dsKarakterer.active())
        return;
    const QList<int> shown = cxgKarakterer->sourceRowsInViewOrder();
    const auto kolonner = BandKolonner();
    for (int b = 0; b < mdGennemsnit.recordCount(); ++b) {
        mdGennemsnit.setRecNo(b);
        const int disciplin = mdGennemsnit.fieldValue(QStringLiteral("DISCIPLIN")).toInt();
        mdGennemsnit.edit();
        for (const auto &[band, field] : kolonner) {
            const int column = dsKarakterer.fieldIndex(field);
            QList<QVariant> values;
            for (int row : shown) {
                // BandRaekke belongs to the derived class, which so decides what counts. Null
                // grades are passed on too and left to KarakterGennemsnit.
                if (BandRaekke(row, disciplin))
                    values << dsKarakterer.value(row, column);
            }
            mdGennemsnit.setFieldValue(band, KarakterGennemsnit(values));
        }
        mdGennemsnit.post();
    }
}

// Belongs after BuildBand, because the closing Recalculate writes into the band rows made there.
void TfrmKarakterRaekker::ShowRows()
{
    const bool rows = !dsKarakterer.isEmpty();
    cxgKarakterer->setVisible(rows);
    cxgGennemsnit->setVisible(rows);
    lblIngenRaekker->setVisible(!rows);
    Recalculate();
}

void TfrmKarakterRaekker::UpdateScaleLine()
{
    const QModelIndex at = cxgKarakterer->currentIndex();
    QString text;
    // The current index belongs to the grid's own model, so its column is mapped to the source
    // before the field is looked up. A closed cell leaves the text empty, which hides the line.
    if (at.isValid() && !cxgKarakterer->gridModel()->isClosedCell(at))
        text = SkalaLinje(cxgKarakterer->gridModel()
                              ->fieldOf(cxgKarakterer->gridModel()->mapToSource(at).column())
                              .toUpper());
    lblSkala->setText(SkalaLinjeVist(text));
    lblSkala->setVisible(!text.isEmpty());
}

void TfrmKarakterRaekker::SaveChanges()
{
    // A cell edit still open is not in the cache yet, and applyUpdates would miss it.
    if (dsKarakterer.state() == db::DataSet::State::Edit ||
        dsKarakterer.state() == db::DataSet::State::Insert)
        dsKarakterer.post();
    if (dsKarakterer.active() && dsKarakterer.cachedUpdates()) {
        db::Transaction &write = karakter.Data().WriteTransaction();
        try {
            dsKarakterer.applyUpdates(write);
            if (write.active())
                write.commit();
        } catch (...) {
            // The rows stay pending; what the apply wrote before the refusal is not kept.
            if (write.active())
                write.rollback();
            // Passed on so that Modified stays true and SaveFirst can show the message and report
            // the failure.
            throw;
        }
        // Comes after the database commit: the cache may forget its changes only when they are
        // stored for good, otherwise a second try would have nothing to write.
        dsKarakterer.commitUpdates();
    }
    Modified = false;
}

bool TfrmKarakterRaekker::SaveFirst()
{
    bool saved = false;
    shell::showErrorsOf([&] {
        SaveChanges();
        // Reached only when SaveChanges did not throw; showErrorsOf takes the exception, and saved
        // stays false.
        saved = true;
    });
    return saved;
}

void TfrmKarakterRaekker::Step(int delta)
{
    const int at = ids.indexOf(QString::number(currentId));
    // The save comes last in the condition, so nothing is written when there is no neighbour to go
    // to, and a failed save keeps the present rows on screen.
    if (at < 0 || at + delta < 0 || at + delta >= ids.size() || !SaveFirst())
        return;
    shell::showErrorsOf([&] { Load(ids.at(at + delta).toInt()); });
}

void TfrmKarakterRaekker::done(int result)
{
    shell::showErrorsOf([this] {
        if (dsKarakterer.state() == db::DataSet::State::Edit)
            dsKarakterer.post();
    });
    // Returning without calling the base class keeps the window open, which happens on Cancel and
    // when the save fails.
    if (Modified && !KarakterLukkeSporgsmaal(
                        windowTitle(), [this] { return SaveFirst(); },
                        [this] {
                            // Discarding ends the open write transaction as well as the cached
                            // rows, so that nothing written in it is committed later.
                            db::Transaction &write = karakter.Data().WriteTransaction();
                            if (write.active())
                                write.rollback();
                            dsKarakterer.cancelUpdates();
                            Modified = false;
                        }))
        return;
    TBaseForm::done(result);
}
