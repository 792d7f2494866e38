/*
 * Shows the balances per partner and the account's total in a modeless window, one for debtors and
 * one for creditors. Show finds an open window or builds a new one, and Initialize sets the mode's
 * texts and dates and makes the first load. From then on the button, F5 and the pupil view action
 * all end in Load, which reads the list and the total for the same account and date. The mode is
 * fixed at construction and decides the account, the captions and whether the pupil view can be
 * had.
 */
#include "economy/customers/samlede_saldi_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_dialog_rules.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/samlede_saldi.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Used together with the caption to find an open window, so it has to follow the class if that is
// renamed.
const QString kClassName = QStringLiteral("TfrmSamledeSumPaaPartner");

// Serves both as the window title and as the text that Show searches for. The two must stay equal,
// or an open window would not be found again; the different texts let the debtor and creditor
// windows be open side by side.
QString captionOf(bool Debitorer)
{
    return Debitorer ? QStringLiteral("Samlede debitorer") : QStringLiteral("Samlede kreditorer");
}

// A date edit that holds a date at all times: an empty text, or a day that the month does not
// have (which the plain edit would move to the month's last day), gives the date back it had.
class StrictDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    // Accepts a text only if it is a real date exactly as typed. With "31-02-2024" the base class
    // may report an acceptable date after changing the text, but QDate::fromString finds no such
    // day in the typed text, so the answer becomes Intermediate.
    QValidator::State validate(QString &input, int &pos) const override
    {
        // The plain edit's validation rewrites such a day in the text itself.
        const QString typed = input;
        // Takes input by reference and may change it, which is why the copy has to be made first.
        const QValidator::State state = QDateEdit::validate(input, pos);
        if (state == QValidator::Acceptable &&
            !QDate::fromString(typed, displayFormat()).isValid()) {
            // Puts the user's own text back, so that typing can go on from it instead of from a
            // moved day.
            input = typed;
            return QValidator::Intermediate;
        }
        return state;
    }
    // The plain edit's fix-up would move the day; an edit left unfinished keeps its date.
    void fixup(QString &) const override {}
};

// The display format set here is also the one validate parses with, so a change of format carries
// over to the check.
QDateEdit *dateEdit(QWidget *Parent, const char *Name)
{
    auto *e = new StrictDateEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    // Works together with the empty fixup: as nothing repairs an unfinished text, the edit falls
    // back on its previous value when editing ends.
    e->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    return e;
}

QPushButton *saldiButton(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *b = new QPushButton(Text, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

} // namespace

// Builds the widgets but reads no balances; that waits for Initialize. Owner is not passed on as
// the Qt parent, so it does not delete this window; it is kept only to be brought forward on
// closing.
TfrmSamledeSumPaaPartner::TfrmSamledeSumPaaPartner(QWidget *Owner, bool Debitorer)
    : TBaseFormUvo(nullptr)
    , owner(Owner)
    , debitorer(Debitorer)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // The list reads on the economy system's shared read transaction, the same one that Load uses
    // for the total.
    dsList = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    setObjectName(QStringLiteral("frmSamledeSumPaaPartner"));
    setWindowTitle(captionOf(Debitorer));
    SetDesignFormStyle(TFormStyle::StayOnTop);

    auto *menuBar = new QMenuBar(this);
    QMenu *vis = menuBar->addMenu(QStringLiteral("&Vis"));
    vis->setObjectName(QStringLiteral("mnuVis"));
    actVisElevOgHold = new QAction(QStringLiteral("Vis elev og holdbetegnelse"), this);
    actVisElevOgHold->setObjectName(QStringLiteral("actVisElevOgHold"));
    actVisElevOgHold->setCheckable(true);
    vis->addAction(actVisElevOgHold);

    lblDato = new QLabel(QStringLiteral("Pr. Dato:"), this);
    lblDato->setObjectName(QStringLiteral("lblDato"));
    dedFraDato = dateEdit(this, "dedFraDato");
    dedTilDato = dateEdit(this, "dedTilDato");
    btnHent = saldiButton(this, "btnHent", QStringLiteral("Hent(F5)"));
    auto *top = new QHBoxLayout;
    top->addWidget(lblDato);
    top->addWidget(dedFraDato);
    top->addWidget(dedTilDato);
    top->addWidget(btnHent);
    top->addStretch(1);

    // The model holds a plain pointer to the data set, so the data set has to outlive it.
    model = std::make_unique<db::DataSetModel>(dsList.get());
    cxgSaldi = new grid::GridView(this);
    cxgSaldi->setObjectName(QStringLiteral("cxgSaldi"));
    cxgSaldi->setSourceModel(model.get());
    cxgSaldi->setKeyField(QStringLiteral("PARTNER_ID"));

    lblSum = new QLabel(this);
    lblSum->setObjectName(QStringLiteral("lblSum"));
    edSum = new QLineEdit(this);
    edSum->setObjectName(QStringLiteral("edSum"));
    edSum->setReadOnly(true);
    edSum->setAlignment(Qt::AlignRight);
    btnUdskriv = saldiButton(this, "btnUdskriv", QStringLiteral("Udskriv"));
    // The printout of the partner sums comes with the customer and creditor printouts.
    btnUdskriv->setEnabled(false);
    btnLuk = saldiButton(this, "btnLuk", QStringLiteral("&Luk"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblSum);
    bottom->addWidget(edSum);
    bottom->addStretch(1);
    bottom->addWidget(btnUdskriv);
    bottom->addWidget(btnLuk);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(top);
    layout->addWidget(cxgSaldi, 1);
    layout->addLayout(bottom);
    resize(820, 520);

    // Errors are shown inside the slot, since an exception must not pass through Qt's signal
    // delivery.
    connect(btnHent, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Load(); }); });
    // The triggered signal comes after the check mark has changed, so Load sees the new state.
    // Setting the mark from code does not emit it and so loads nothing.
    connect(actVisElevOgHold, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actVisElevOgHoldExecute(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QWidget::close);
}

TfrmSamledeSumPaaPartner::~TfrmSamledeSumPaaPartner()
{
    // The grid is a child widget, deleted by the QWidget destructor after this class's members are
    // gone. It is detached first so that it never points at a dead model, and the model goes
    // before the data set it reads.
    cxgSaldi->setSourceModel(nullptr);
    model.reset();
    dsList.reset();
}

// Errors from the first load are not caught here but go to the caller, which Show relies on to
// discard the window.
void TfrmSamledeSumPaaPartner::Initialize()
{
    lblSum->setText(debitorer ? QStringLiteral("Sum af samledebitorkonto")
                              : QStringLiteral("Sum af samlekreditorkonto"));
    // The action is kept out of creditor mode, and Load and applyColumns also test the mode
    // themselves.
    actVisElevOgHold->setVisible(debitorer);
    // The opening procedures hide the from-date: the balances are read from the first posting.
    dedFraDato->setVisible(false);
    const QDate today = QDate::currentDate();
    dedTilDato->setDate(today);
    // Gives the hidden edit 1 January of the current year; Load does not read it.
    dedFraDato->setDate(QDate(today.year(), 1, 1));
    Load();
}

// The same seven columns are set in both modes, and only headings and flags differ. For creditors
// EFTERNAVN is switched off and FORNAVN carries the whole "Kreditornavn" heading.
void TfrmSamledeSumPaaPartner::applyColumns()
{
    const bool elever = debitorer && actVisElevOgHold->isChecked();
    cxgSaldi->setColumns({
        grid::Column(QStringLiteral("HOLDBETEGNELSE"), QStringLiteral("Hold"), {}, elever, 60),
        grid::Column(QStringLiteral("ELEV_NAVN"), QStringLiteral("Elev navn"), {}, elever, 150),
        grid::Column(QStringLiteral("PARTNERNR"),
                     debitorer ? QStringLiteral("Debitornr.") : QStringLiteral("Kreditornr."), {},
                     true, 80),
        grid::Column(QStringLiteral("FORNAVN"),
                     debitorer ? QStringLiteral("Fornavn") : QStringLiteral("Kreditornavn"), {},
                     true, 150),
        grid::Column(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), {}, debitorer, 150),
        grid::Column(QStringLiteral("BELOB"), QStringLiteral("Sum"), QStringLiteral(",0.00"), true,
                     100),
        grid::Column(QStringLiteral("PERIODE_SUM"), QStringLiteral("Periode sum"),
                     QStringLiteral(",0.00"), false, 100),
    });
}

// The account and date are read once into locals and used for both list and total, so the two
// cannot be for different days.
void TfrmSamledeSumPaaPartner::Load()
{
    shell::BusyCursor busy;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const TUvoConfig &config = system.Config();
    const int konto = SamleKontoId(config, debitorer);
    const QDate tilDato = dedTilDato->date();
    system.ReadTransaction().startIfNeeded();
    // The old result is closed before the statement is replaced, and the parameters are set after
    // it because the pupil view changes the SQL text.
    dsList->close();
    dsList->setSelectSQL(SamledeSaldiSql(debitorer && actVisElevOgHold->isChecked()));
    dsList->setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    dsList->setParam(QStringLiteral("SAMLEKONTOID"), konto);
    // An empty QVariant sends null as the from-date, whatever the hidden edit holds.
    dsList->setParam(QStringLiteral("FRA_DATO"), QVariant());
    dsList->setParam(QStringLiteral("TIL_DATO"), tilDato);
    dsList->open();
    applyColumns();

    const std::optional<db::Decimal> sum = SamleKontoSum(
        system.Database(), system.ReadTransaction(), config.RegnskabsId, konto, tilDato);
    // An account without postings leaves the field blank, while postings that cancel out show a
    // zero amount.
    edSum->setText(sum ? UvoAmountText(*sum) : QString());
}

void TfrmSamledeSumPaaPartner::actVisElevOgHoldExecute()
{
    Load();
}

// Both keys return without calling the base class, so it does not act on them a second time. F5
// goes the same way as the button, errors included.
void TfrmSamledeSumPaaPartner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        shell::showErrorsOf([this] { Load(); });
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

// The base class may refuse the close, so the owner is brought forward only once the event is
// still accepted afterwards.
void TfrmSamledeSumPaaPartner::closeEvent(QCloseEvent *event)
{
    TBaseFormUvo::closeEvent(event);
    if (event->isAccepted())
        TBaseFormUvo::BringOwnerToFront(owner);
}

TfrmSamledeSumPaaPartner *TfrmSamledeSumPaaPartner::Show(QWidget *Owner, bool Debitorer)
{
    // A window already open is returned as it is: no new load is made, and the Owner given now is
    // not used.
    if (QWidget *open = UvoActivateWindow(kClassName, captionOf(Debitorer)))
        return qobject_cast<TfrmSamledeSumPaaPartner *>(open);
    auto *w = new TfrmSamledeSumPaaPartner(Owner, Debitorer);
    // The window deletes itself on closing, so a caller must not keep the returned pointer beyond
    // that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    try {
        // The first load runs before the window is shown. If it fails, the window is deleted and
        // the error passed on, so no empty window is left behind.
        w->Initialize();
    } catch (...) {
        delete w;
        throw;
    }
    w->show();
    return w;
}

TfrmSamledeSumPaaPartner *TfrmSamledeSumPaaPartner::ShowDebtors(QWidget *Owner)
{
    return Show(Owner, true);
}

TfrmSamledeSumPaaPartner *TfrmSamledeSumPaaPartner::ShowCreditors(QWidget *Owner)
{
    return Show(Owner, false);
}
