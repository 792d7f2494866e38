/*
 * Lets the user run the periodisation, look at the result and then keep or discard it.
 * ShowPeriodiseringsKorsel brings forward an open window or makes a new one, and Initialiser gives
 * it a calendar, a transaction of its own and the TPeriodisering that works in it. The month grid
 * reads the run's rows directly and is repainted as they change. After a successful run the result
 * waits uncommitted until the user saves or cancels, and closing asks about unsaved charges. The
 * calculated rows open in a second, modal window.
 */
#include "economy/core/periodisering_window.h"

#include "core/db/database.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/kalender.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/uvo_std_dialogs.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <algorithm>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <stdexcept>

// Shows the run's month rows without copying them. The vector belongs to TPeriodisering, so the
// grid must let go of this model before the run is destroyed, as the window's destructor does.
class PeriodeMaanedModel : public QAbstractTableModel
{
public:
    PeriodeMaanedModel(std::vector<TPeriodeMaaned> &Maaneder, QObject *parent)
        : QAbstractTableModel(parent)
        , maaneder(Maaneder)
    {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(maaneder.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 5;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The order has to match the column numbers in data, and the names are the ones
        // Initialiser uses when it sets the grid's columns.
        static const char *fields[] = {"Ikon", "Progress", "MaanedNavn", "AntalKorte",
                                       "AntalTilfojelser"};
        if (o != Qt::Horizontal || section < 0 || section > 4)
            return {};
        if (role == grid::FieldNameRole || role == Qt::DisplayRole)
            return QString::fromLatin1(fields[section]);
        return {};
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const TPeriodeMaaned &m = maaneder[size_t(index.row())];
        if (role == Qt::ForegroundRole && m.Aktiv != 1)
            return QColor(Qt::gray);
        if (role == Qt::BackgroundRole && m.Aktiv != 1)
            return QColor(0xEE, 0xEE, 0xEE);
        // A missing count becomes an empty QVariant and so an empty cell, which keeps it apart
        // from a count of 0.
        const auto optional = [](const std::optional<int> &v) -> QVariant {
            return v ? QVariant(*v) : QVariant();
        };
        // A month that has not been started has no Ikon and falls through to the role test below,
        // which returns nothing.
        if (index.column() == 0 && role == Qt::DecorationRole && m.Ikon)
            return QApplication::style()->standardIcon(*m.Ikon == 1 ? QStyle::SP_MediaPlay
                                                                    : QStyle::SP_DialogApplyButton);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case 0:
            return {}; // shown as its picture only
        case 1:
            return m.Progress;
        case 2:
            return m.MaanedNavn;
        case 3:
            return optional(m.AntalKorte);
        default:
            return optional(m.AntalTilfojelser);
        }
    }
    // The rows are changed in place and their number stays at twelve, so signalling new values
    // from row 0 to row 11 is enough and no model reset is needed.
    void changed() { Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 4)); }

private:
    std::vector<TPeriodeMaaned> &maaneder;
};

// Works on its own copy of the basis, so the list does not depend on what the run later does with
// Grundlag.
class BeregningsGrundlagModel : public QAbstractTableModel
{
public:
    BeregningsGrundlagModel(std::vector<TBeregningsGrundlag> Grundlag, QObject *parent)
        : QAbstractTableModel(parent)
        , rows(std::move(Grundlag))
    {
        // SortOrder gives school-year order, where MaanedNr would put January before August. The
        // sort is stable, so rows within a month keep the order in which they were charged.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a.SortOrder < b.SortOrder; });
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 7;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *fields[] = {"MaanedNr",   "MaanedNavn", "PartnerNr", "AntalUger",
                                       "SkolePenge", "Tilskud",    "PrisIalt"};
        if (o != Qt::Horizontal || section < 0 || section > 6)
            return {};
        if (role == grid::FieldNameRole || role == Qt::DisplayRole)
            return QString::fromLatin1(fields[section]);
        return {};
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const TBeregningsGrundlag &g = rows[size_t(index.row())];
        switch (index.column()) {
        case 0:
            return g.MaanedNr;
        case 1:
            return g.MaanedNavn;
        case 2:
            return g.PartnerNr;
        case 3:
            return g.AntalUger;
        case 4:
            // Amounts are handed on as db::Decimal and not as text; their number format is given
            // with the grid's columns.
            return QVariant::fromValue(g.SkolePenge);
        case 5:
            return QVariant::fromValue(g.Tilskud);
        default:
            return QVariant::fromValue(g.PrisIalt);
        }
    }

private:
    std::vector<TBeregningsGrundlag> rows;
};

namespace {

// The progress column as a green bar.
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Clamped so that the bar cannot run outside its cell; a missing value becomes 0 and draws
        // no bar.
        const int progress = std::clamp(index.data(Qt::EditRole).toInt(), 0, 100);
        painter->save();
        // The base class's paint is not called, so the background is drawn here: the grey of
        // inactive months when the model gives one, else the palette's base colour.
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).isValid()
                                           ? index.data(Qt::BackgroundRole).value<QColor>()
                                           : option.palette.base().color());
        if (progress > 0) {
            QRect bar = option.rect.adjusted(2, 3, -2, -3);
            // A cell 120 wide leaves 116 for the bar, so 50 per cent is drawn 58 wide.
            bar.setWidth(bar.width() * progress / 100);
            painter->fillRect(bar, QColor(0x3C, 0xB3, 0x71));
        }
        painter->restore();
    }
};

const QString Caption = QStringLiteral("Periodiserings kørsel");

} // namespace

// Builds and connects the controls but reads nothing. The handlers use run and transaction, which
// Initialiser creates, so the window may be shown only after that has succeeded.
TfrmPeriodiseringsKorsel::TfrmPeriodiseringsKorsel(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmPeriodiseringsKorsel"));
    setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Skoleår"), this));
    edSkoleAar = new QComboBox(this);
    edSkoleAar->setObjectName(QStringLiteral("edSkoleAar"));
    top->addWidget(edSkoleAar);
    top->addStretch();
    layout->addLayout(top);

    grdPeriodisering = new grid::GridView(this);
    grdPeriodisering->setObjectName(QStringLiteral("grdPeriodisering"));
    layout->addWidget(grdPeriodisering, 1);

    const auto button = [this](const QString &name, const QString &text, QWidget *parent) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        return b;
    };
    auto *bottom = new QHBoxLayout;
    btnVisBeregnet = button(QStringLiteral("btnVisBeregnet"), QStringLiteral("Vis beregnet"), this);
    btnKoerselsLog = button(QStringLiteral("btnKoerselsLog"), QStringLiteral("Kørsels log"), this);
    btnUdskriv = button(QStringLiteral("btnUdskriv"), QStringLiteral("Udskriv"), this);
    // The basis printout is not built yet.
    btnUdskriv->setEnabled(false);
    bottom->addWidget(btnVisBeregnet);
    bottom->addWidget(btnKoerselsLog);
    bottom->addWidget(btnUdskriv);
    bottom->addStretch();
    pnlKoer = new QWidget(this);
    pnlKoer->setObjectName(QStringLiteral("pnlKoer"));
    auto *koer = new QHBoxLayout(pnlKoer);
    koer->setContentsMargins(0, 0, 0, 0);
    btnKoerPeriode =
        button(QStringLiteral("btnKoerPeriode"), QStringLiteral("Kør periode"), pnlKoer);
    btnKoerPeriode->setDefault(true);
    koer->addWidget(btnKoerPeriode);
    pnlGem = new QWidget(this);
    pnlGem->setObjectName(QStringLiteral("pnlGem"));
    auto *gem = new QHBoxLayout(pnlGem);
    gem->setContentsMargins(0, 0, 0, 0);
    // The doubled ampersand is shown as a single one; alone it would mark a shortcut letter.
    btnGemOgLuk = button(QStringLiteral("btnGemOgLuk"), QStringLiteral("Gem && Luk"), pnlGem);
    btnAnnullerOgLuk =
        button(QStringLiteral("btnAnnullerOgLuk"), QStringLiteral("Annuller && Luk"), pnlGem);
    gem->addWidget(btnGemOgLuk);
    gem->addWidget(btnAnnullerOgLuk);
    bottom->addWidget(pnlKoer);
    bottom->addWidget(pnlGem);
    layout->addLayout(bottom);
    resize(560, 480);

    // Handlers run inside showErrorsOf because an exception must not pass from a slot into Qt's
    // event loop.
    const auto on = [this](QPushButton *b, void (TfrmPeriodiseringsKorsel::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            dialogs::showErrorsOf([this, handler] { (this->*handler)(); });
        });
    };
    on(btnKoerPeriode, &TfrmPeriodiseringsKorsel::actKoerPeriodiseringExecute);
    on(btnVisBeregnet, &TfrmPeriodiseringsKorsel::actVisBeregningExecute);
    on(btnKoerselsLog, &TfrmPeriodiseringsKorsel::actVisStatusForKoerselExecute);
    on(btnGemOgLuk, &TfrmPeriodiseringsKorsel::actGemOgLukExecute);
    on(btnAnnullerOgLuk, &TfrmPeriodiseringsKorsel::actAnnullerOgLukExecute);
}

TfrmPeriodiseringsKorsel::~TfrmPeriodiseringsKorsel()
{
    // The grid and the model are child objects, deleted by the base class after this object's own
    // members are gone. Detaching the model first keeps the grid from reading month rows that no
    // longer exist.
    grdPeriodisering->setSourceModel(nullptr);
    // A retaining commit or rollback leaves the transaction active, so this also ends it after a
    // save; what was committed stays.
    if (transaction && transaction->active())
        transaction->rollback();
}

// The order of the steps matters: the run needs the calendar and the transaction, and the model
// needs the run's rows. After an exception the window is only half set up, and
// ShowPeriodiseringsKorsel deletes it.
void TfrmPeriodiseringsKorsel::Initialiser(const QDate &Today)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    TUvoConfig &config = system.Config();
    kalender =
        std::make_unique<TKalender>(system.Database(), system.ReadTransaction(), config.SkoleId);
    kalender->Aabn();
    const QStringList years = kalender->HentSkoleaarListe();
    const int current = UvoSchoolYearOf(Today);
    // 0 means that no year has been found. The current school year is tried first, then up to
    // three years back: with 2023 current and a calendar that ends at 2022, the second step picks
    // 2022.
    int chosen = 0;
    for (int back = 0; back <= 3 && chosen == 0; ++back)
        if (years.contains(QString::number(current - back)))
            chosen = current - back;
    if (chosen == 0)
        throw std::runtime_error(KalenderBesked({QStringLiteral("Zop kalenderen er ikke sat "
                                                                "korrekt op."),
                                                 QStringLiteral("Ret kalenderen i Zop."),
                                                 QStringLiteral("Forlader nu periodiserings "
                                                                "billedet.")})
                                     .toStdString());
    if (chosen != current)
        Dialogs().showMessage(QStringLiteral("Kalenderen er ikke sat op til nuværende skoleår!\n"
                                             "Vælger sidste mulige skoleår."),
                              QStringLiteral("Advarsel."), dialogs::MessageKind::Warning);
    // Written straight to the calendar, as the run does not exist yet; later changes go through
    // SetSkoleaar, which also recounts the months.
    kalender->Skoleaar = chosen;

    // Kept apart from the system's own transactions, so that commit and rollback here concern this
    // window's work.
    transaction = std::make_unique<db::Transaction>(system.Database());
    transaction->start();
    run = std::make_unique<TPeriodisering>(config, system.Database(), *transaction, *kalender);
    // The same date has picked the school year above and now decides which months have ended.
    run->Today = Today;
    // Called while the run blocks the event loop, so repaint is used to draw at once; update would
    // wait until the run was over.
    run->StatusChanged = [this] {
        model->changed();
        grdPeriodisering->viewport()->repaint();
    };
    model = new PeriodeMaanedModel(run->Maaneder, this);
    grdPeriodisering->setSourceModel(model);
    grdPeriodisering->setColumns(
        {grid::Column(QStringLiteral("Ikon"), QStringLiteral(" "), {}, true, 40),
         grid::Column(QStringLiteral("Progress"), QStringLiteral(" "), {}, true, 120),
         grid::Column(QStringLiteral("MaanedNavn"), QStringLiteral("Måned")),
         grid::Column(QStringLiteral("AntalKorte"), QStringLiteral("Antal kørte")),
         grid::Column(QStringLiteral("AntalTilfojelser"), QStringLiteral("Antal tilføjelser"))});
    grdPeriodisering->setItemDelegateForColumn(1, new ProgressDelegate(grdPeriodisering));
    grdPeriodisering->setFocusPolicy(Qt::NoFocus);

    edSkoleAar->blockSignals(true);
    edSkoleAar->addItems(years);
    edSkoleAar->setCurrentText(QString::number(chosen));
    edSkoleAar->blockSignals(false);
    // Connected after the list is filled and the year chosen, so that this does not call
    // edSkoleAarPropertiesChange before the run has loaded its data.
    connect(edSkoleAar, &QComboBox::currentTextChanged, this,
            [this] { dialogs::showErrorsOf([this] { edSkoleAarPropertiesChange(); }); });
    run->Initialiser();
    refresh();
}

void TfrmPeriodiseringsKorsel::edSkoleAarPropertiesChange()
{
    run->SetSkoleaar(edSkoleAar->currentText().toInt());
    // SetSkoleaar changes the month rows without calling StatusChanged, so the grid has to be told
    // here.
    refresh();
}

void TfrmPeriodiseringsKorsel::refresh()
{
    model->changed();
    ActionList1Update();
}

// RunDone decides the state. After a successful run the year is locked and the run button gives
// way to save and cancel, so the result belongs to the year shown. After a failure RunDone is
// still false and the run can be started again.
void TfrmPeriodiseringsKorsel::ActionList1Update()
{
    const bool done = run && run->RunDone;
    btnVisBeregnet->setVisible(done);
    btnUdskriv->setVisible(done);
    btnKoerselsLog->setVisible(done);
    pnlGem->setVisible(done);
    pnlKoer->setVisible(!done);
    edSkoleAar->setEnabled(!done);
}

void TfrmPeriodiseringsKorsel::actKoerPeriodiseringExecute()
{
    try {
        run->KoerPeriodisering();
    } catch (...) {
        // The failed run has reset its month rows without calling StatusChanged, so they are
        // redrawn before the exception goes on to showErrorsOf.
        refresh();
        throw;
    }
    refresh();
}

void TfrmPeriodiseringsKorsel::actVisBeregningExecute()
{
    TfrmUvoVisPeriodiseringBeregnGrundlag::ShowBeregningsGrundlag(this, run->Grundlag);
}

void TfrmPeriodiseringsKorsel::actVisStatusForKoerselExecute()
{
    TfrmMemoDlg::ShowLines(this, QStringLiteral("Periodiserings status"), run->Log);
}

void TfrmPeriodiseringsKorsel::actGemOgLukExecute()
{
    // Commits first: if that raises, Changed stays true and close is not reached, so the run still
    // counts as unsaved.
    transaction->commitRetaining();
    run->Changed = false;
    close();
}

void TfrmPeriodiseringsKorsel::actAnnullerOgLukExecute()
{
    transaction->rollbackRetaining();
    // Cleared before close, or closeEvent would ask about charges that have just been undone.
    run->Changed = false;
    close();
}

void TfrmPeriodiseringsKorsel::closeEvent(QCloseEvent *event)
{
    // The first charge sets Changed, so a run that found nothing new closes without a question.
    // Cancel discards the run, not the closing. Both handlers call close again, but Changed is
    // false by then and the question is not repeated.
    if (run && run->Changed) {
        if (Dialogs().askOkCancel(QStringLiteral("Vil du gemme periodiserings kørslen?"),
                                  QStringLiteral("Der er ændringer, vil du gemme?"),
                                  dialogs::MessageKind::Warning))
            actGemOgLukExecute();
        else
            actAnnullerOgLukExecute();
    }
    BringOwnerToFront(parent());
    event->accept();
}

void TfrmPeriodiseringsKorsel::keyPressEvent(QKeyEvent *event)
{
    // Escape is sent through close, so that closeEvent can ask about unsaved charges.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

TfrmPeriodiseringsKorsel *TfrmPeriodiseringsKorsel::ShowPeriodiseringsKorsel(QWidget *Owner)
{
    if (QWidget *open = UvoActivateWindow(QStringLiteral("TfrmPeriodiseringsKorsel"), Caption))
        return qobject_cast<TfrmPeriodiseringsKorsel *>(open);
    auto *window = new TfrmPeriodiseringsKorsel(Owner);
    window->setWindowFlag(Qt::Window);
    // Closing frees the window, and its destructor then ends the transaction.
    window->setAttribute(Qt::WA_DeleteOnClose);
    try {
        window->Initialiser(FixedToday.isValid() ? FixedToday : QDate::currentDate());
    } catch (...) {
        // The window has not been shown, so no closing would free it.
        delete window;
        throw;
    }
    window->show();
    return window;
}

TfrmUvoVisPeriodiseringBeregnGrundlag::TfrmUvoVisPeriodiseringBeregnGrundlag(
    QWidget *Owner, const std::vector<TBeregningsGrundlag> &Grundlag)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmUvoVisPeriodiseringBeregnGrundlag"));
    setWindowTitle(QStringLiteral("Beregningsgrundlag for periodisering"));
    auto *layout = new QVBoxLayout(this);
    grid = new grid::GridView(this);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    model = new BeregningsGrundlagModel(Grundlag, this);
    grid->setSourceModel(model);
    grid->setColumns({grid::Column(QStringLiteral("MaanedNr"), QStringLiteral("MndNr.")),
                      grid::Column(QStringLiteral("MaanedNavn"), QStringLiteral("Måned")),
                      grid::Column(QStringLiteral("PartnerNr"), QStringLiteral("Kundenr")),
                      grid::Column(QStringLiteral("AntalUger"), QStringLiteral("Uger")),
                      grid::Column(QStringLiteral("SkolePenge"), QStringLiteral("Skolepenge"),
                                   QStringLiteral(",0.00")),
                      grid::Column(QStringLiteral("Tilskud"), QStringLiteral("Tilskud"),
                                   QStringLiteral(",0.00")),
                      grid::Column(QStringLiteral("PrisIalt"), QStringLiteral("Ialt"),
                                   QStringLiteral(",0.00"))});
    layout->addWidget(grid, 1);
    cxButton1 = new QPushButton(QStringLiteral("Ok"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cxButton1);
    layout->addLayout(row);
    // Ok merely ends the modal window; ShowBeregningsGrundlag makes no use of the result.
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 420);
}

void TfrmUvoVisPeriodiseringBeregnGrundlag::ShowBeregningsGrundlag(
    QWidget *Owner, const std::vector<TBeregningsGrundlag> &Grundlag)
{
    // Lives until its owner is freed.
    auto *window = new TfrmUvoVisPeriodiseringBeregnGrundlag(Owner, Grundlag);
    window->setWindowFlag(Qt::Window);
    // Holds the user in the list until it is closed, so the run cannot be saved or cancelled from
    // its window meanwhile.
    shell::runModal(*window);
}

void RegisterPeriodiseringsKorsel()
{
    // Has to happen before the economy menu is built, since an item whose command has no opener is
    // made disabled. The item must carry the same code, 42; the sub-id is ignored.
    RegisterUvoCommand(
        42, [](QWidget *Owner, int) { TfrmPeriodiseringsKorsel::ShowPeriodiseringsKorsel(Owner); });
}
