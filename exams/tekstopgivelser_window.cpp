/*
 * Lets the user edit the text lines of one exam in a modal window, with one panel per line. A
 * panel holds a reference to its line and writes edits straight into it, while the window answers
 * the panels' signals by moving, removing or summing lines in the list. Panels and lines are
 * paired by the line's address, so a line that leaves the list must take its panel along. The
 * window's constructor reads the exam, which settles the mode, and then the lines. Save writes
 * them in a second transaction, and cancelling or printing first goes through the save question.
 */
#include "exams/tekstopgivelser_window.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "exams/udskrifter_prove.h"
#include "exams/udskrifter_prove_rules.h"
#include "exams/vaelg_laerer.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <exception>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The list's items stand for these line types, in this order.
constexpr quint8 tekstLinjetyper[] = {2, 4, 8};

// Turns a line type into its row in the combo box: 2 gives 0, 4 gives 1 and 8 gives 2. An unknown
// type gives -1, which QComboBox shows as no selection.
int tekstIndexOfType(quint8 type)
{
    for (int i = 0; i < 3; ++i)
        if (tekstLinjetyper[i] == type)
            return i;
    return -1;
}

QChar tekstDecimalPoint()
{
    return QLocale().decimalPoint().at(0);
}

const QString tekstopgivelseChangedQuestion =
    QStringLiteral("Der er data som er ændret.\r\rSkal ændringerne gemmes?");

} // namespace

// Line is kept by reference, not copied, so it must live for as long as the panel uses it.
TTekstopgivelseEditBox::TTekstopgivelseEditBox(QWidget *Parent, TTekstopgivelse &Line, int Mode)
    : QWidget(Parent)
    , line(Line)
    , mode(Mode)
{
    setObjectName(QStringLiteral("TekstopgivelseEditBox"));
    // copyIntoLine returns at once while this is set, so filling the fields cannot write back into
    // the line.
    loading = true;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    lblLinjetype = new QLabel(QStringLiteral("Linjetype:"), this);
    lblLinjetype->setObjectName(QStringLiteral("lblLinjetype"));
    cbLinjetype = new QComboBox(this);
    cbLinjetype->setObjectName(QStringLiteral("cbLinjetype"));
    cbLinjetype->addItems({QStringLiteral("Overskrift"), QStringLiteral("Emnebeskrivelse"),
                           QStringLiteral("Tekstopgivelse")});
    cbLinjetype->setCurrentIndex(tekstIndexOfType(line.LinieType()));
    meTekst = new QPlainTextEdit(this);
    meTekst->setObjectName(QStringLiteral("meTekst"));
    meTekst->setPlainText(line.Tekst());
    lblNormalsider = new QLabel(QStringLiteral("Normalsider:"), this);
    lblNormalsider->setObjectName(QStringLiteral("lblNormalsider"));
    edNormalsider = new QLineEdit(FormatNormalsider(line.NormalSider(), tekstDecimalPoint()), this);
    edNormalsider->setObjectName(QStringLiteral("edNormalsider"));
    // The key releases of the field reach eventFilter, which turns them into PagesKeyUp.
    edNormalsider->installEventFilter(this);
    btnOp = new QPushButton(this);
    btnOp->setObjectName(QStringLiteral("btnOp"));
    btnOp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnOp->setToolTip(QStringLiteral("Op"));
    btnNed = new QPushButton(this);
    btnNed->setObjectName(QStringLiteral("btnNed"));
    btnNed->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnNed->setToolTip(QStringLiteral("Ned"));
    btnSlet = new QPushButton(QStringLiteral("Slet"), this);
    btnSlet->setObjectName(QStringLiteral("btnSlet"));

    // Mode 2 lays out only the memo. The other widgets are still created, because copyIntoLine and
    // followType use them without a check, and they are hidden because they sit in no layout and
    // would otherwise be drawn over the memo.
    if (mode == 2) {
        grid->addWidget(meTekst, 0, 0);
        for (QWidget *w :
             {static_cast<QWidget *>(lblLinjetype), static_cast<QWidget *>(cbLinjetype),
              static_cast<QWidget *>(lblNormalsider), static_cast<QWidget *>(edNormalsider),
              static_cast<QWidget *>(btnOp), static_cast<QWidget *>(btnNed),
              static_cast<QWidget *>(btnSlet)})
            w->hide();
    } else {
        auto *left = new QVBoxLayout;
        left->addWidget(lblLinjetype);
        left->addWidget(cbLinjetype);
        left->addStretch();
        grid->addLayout(left, 0, 0);
        grid->addWidget(meTekst, 0, 1);
        // A column of its own width, so that every memo is as wide, pages shown or not.
        auto *column = new QWidget(this);
        column->setFixedWidth(210);
        auto *right = new QGridLayout(column);
        right->setContentsMargins(0, 0, 0, 0);
        right->addWidget(lblNormalsider, 0, 0);
        right->addWidget(edNormalsider, 0, 1);
        right->addWidget(btnOp, 1, 0);
        right->addWidget(btnNed, 1, 1);
        right->addWidget(btnSlet, 2, 0, 1, 2);
        right->setRowStretch(3, 1);
        grid->addWidget(column, 0, 2);
        grid->setColumnStretch(1, 1);
    }
    setTabOrder(cbLinjetype, meTekst);
    setTabOrder(meTekst, edNormalsider);
    setTabOrder(edNormalsider, btnOp);
    setTabOrder(btnOp, btnNed);

    // These connections are made before the window adds its own in addPanel. Qt calls slots in the
    // order they were connected, so the line already holds the new value when the window sums the
    // total.
    connect(cbLinjetype, &QComboBox::currentIndexChanged, this, [this] { copyIntoLine(); });
    connect(meTekst, &QPlainTextEdit::textChanged, this, [this] {
        copyIntoLine();
        fitHeight();
    });
    // textEdited fires for the user's typing only, so the clear() in followType does not come back
    // here.
    connect(edNormalsider, &QLineEdit::textEdited, this, [this] { copyIntoLine(); });
    connect(btnOp, &QPushButton::clicked, this, [this] { emit MoveUp(this); });
    connect(btnNed, &QPushButton::clicked, this, [this] { emit MoveDown(this); });
    connect(btnSlet, &QPushButton::clicked, this, [this] { emit Remove(this); });
    loading = false;
    // The font is set first, because fitHeight measures the memo with it.
    followType();
    fitHeight();
}

// Reports the key release and then passes the event on, so the field still handles it as usual.
bool TTekstopgivelseEditBox::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edNormalsider && Event->type() == QEvent::KeyRelease)
        emit PagesKeyUp(this);
    return QWidget::eventFilter(Watched, Event);
}

// Copies pages, text and type together, whichever of them changed. Page text that does not parse
// leaves the line's former number in place, so a half-typed value does no harm to it.
void TTekstopgivelseEditBox::copyIntoLine()
{
    if (loading)
        return;
    if (const auto pages = ParseNormalsider(edNormalsider->text()))
        line.SetNormalSider(*pages);
    line.SetTekst(meTekst->toPlainText());
    // With nothing selected the index is -1; the line then keeps its type, and the array is not
    // read out of bounds.
    const int index = cbLinjetype->currentIndex();
    if (index >= 0)
        line.SetLinieType(tekstLinjetyper[index]);
    // Comes last because it reads the type just stored in the line.
    followType();
}

// Fits the panel to the line's type: the page field shows only for type 8 in mode 1, and type 2 is
// written in bold.
void TTekstopgivelseEditBox::followType()
{
    const bool pages = mode == 1 && line.LinieType() == 8;
    lblNormalsider->setVisible(pages);
    edNormalsider->setVisible(pages);
    if (!pages)
        edNormalsider->clear();
    QFont font = meTekst->font();
    font.setBold(line.LinieType() == 2);
    meTekst->setFont(font);
}

// Makes the memo tall enough for its text plus one spare line, but at least 6 lines, or 12 in mode
// 2. In mode 1, 3 paragraphs give max(6, 4) = 6 lines and 9 paragraphs give 10.
void TTekstopgivelseEditBox::fitHeight()
{
    const int lines = std::max(mode == 2 ? 12 : 6, meTekst->blockCount() + 1);
    const int memo = QFontMetrics(meTekst->font()).lineSpacing() * lines +
                     2 * int(meTekst->document()->documentMargin()) + 4;
    meTekst->setFixedHeight(memo);
    // The 16 is the grid's top and bottom margin of 8 each, set in the constructor.
    setFixedHeight(memo + 16);
}

// Without a Database the data module's own is used. The members are initialised in the order the
// class declares them, so database is set before the two transactions and the list that take it.
TfrmTekstopgivelser::TfrmTekstopgivelser(QWidget *Owner, int ProveId, db::Database *Database)
    : TBaseForm(Owner)
    , proveId(ProveId)
    , database(Database ? Database : &DM().pFIBDatabase)
    , trRead(database, db::Transaction::readParams)
    , trUpdate(database)
    , linjer(database, ProveId)
{
    setObjectName(QStringLiteral("frmTekstopgivelser"));
    setWindowTitle(QStringLiteral("Tekstopgivelser"));
    resize(800, 600);

    auto *layout = new QVBoxLayout(this);
    cbGodkendt =
        new QCheckBox(QStringLiteral("Tekstopgivelser godkendt / webadgang spærret"), this);
    cbGodkendt->setObjectName(QStringLiteral("cbGodkendt"));
    layout->addWidget(cbGodkendt);
    sbLinjer = new QScrollArea(this);
    sbLinjer->setObjectName(QStringLiteral("sbLinjer"));
    sbLinjer->setWidgetResizable(true);
    pnlLinjer = new QWidget(sbLinjer);
    linjerLayout = new QVBoxLayout(pnlLinjer);
    linjerLayout->setContentsMargins(0, 0, 0, 0);
    linjerLayout->setSpacing(0);
    // This stretch stays the last item of the layout and keeps the panels at the top; addPanel
    // inserts in front of it.
    linjerLayout->addStretch();
    sbLinjer->setWidget(pnlLinjer);
    layout->addWidget(sbLinjer, 1);

    auto *bottom = new QHBoxLayout;
    btnTilfoej = new QPushButton(QStringLiteral("Tilføj"), this);
    btnTilfoej->setObjectName(QStringLiteral("btnTilfoej"));
    lblTotalNormalsider = new QLabel(QStringLiteral("Total normalsider"), this);
    lblTotalNormalsider->setObjectName(QStringLiteral("lblTotalNormalsider"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    btnUdskriv = new QPushButton(QStringLiteral("Udskriv"), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    bottom->addWidget(btnTilfoej);
    bottom->addWidget(lblTotalNormalsider);
    bottom->addWidget(lblTotal);
    bottom->addStretch();
    bottom->addWidget(btnUdskriv);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnAnnuller);
    layout->addLayout(bottom);

    connect(btnTilfoej, &QPushButton::clicked, this, [this] { tilfoej(); });
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { udskriv(); }); });
    // The window closes only when the save succeeded; after a failure it stays open with the edits
    // intact.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &TfrmTekstopgivelser::reject);
    // This also fires for the setChecked further down, which is why the flag is cleared at the end
    // of the constructor.
    connect(cbGodkendt, &QCheckBox::toggled, this, [this] { linjer.GodkendtAendret = true; });

    // The subject is joined with LEFT JOIN, so an exam whose subject is not found still gives a
    // row. If there is no row at all, mode keeps its initial 0.
    db::Query q(database, &trRead,
                QStringLiteral("SELECT PB.BETEGNELSE AS DISCIPLIN, P.BETEGNELSE, "
                               "F.LANG_BETEGNELSE, PB.PROVEART, PB.TEKSTOPGIVELSE_TYPE, "
                               "P.TEKSTOPG_GODKENDT FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE "
                               "PB ON PB.ID = P.PROVEBEKENDTGORELSEID LEFT JOIN TFAG F ON F.ID = "
                               "PB.FAGID WHERE P.ID = :ID"));
    q.setParam(QStringLiteral("ID"), proveId);
    q.execQuery();
    if (!q.eof()) {
        const int type = q.fieldByName(QStringLiteral("TEKSTOPGIVELSE_TYPE")).asInteger();
        // Types other than 1 and 2 count as no text requirements: 3, for instance, becomes mode 0.
        mode = type == 1 || type == 2 ? type : 0;
        setWindowTitle(QStringLiteral("Tekstopgivelser - %1 %2 %3 %4")
                           .arg(q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                                q.fieldByName(QStringLiteral("LANG_BETEGNELSE")).asString(),
                                q.fieldByName(QStringLiteral("DISCIPLIN")).asString(),
                                udskrifterprove::ProveartTag(
                                    CountrySettings().IsGreenland(),
                                    q.fieldByName(QStringLiteral("PROVEART")).asInteger())));
        cbGodkendt->setChecked(q.fieldByName(QStringLiteral("TEKSTOPG_GODKENDT")).asInteger() == 1);
    }
    q.close();
    // In mode 0 no lines are loaded and no panels built. ShowTekstopgivelser checks the mode and
    // shows a message instead of the window.
    if (mode == 0) {
        trRead.commit();
        return;
    }
    btnTilfoej->setVisible(mode == 1);
    lblTotalNormalsider->setVisible(mode == 1);
    lblTotal->setVisible(mode == 1);

    // The lines are read in the same transaction as the exam above, and it ends before the user
    // starts editing.
    linjer.Load(trRead);
    trRead.commit();
    // An exam without lines starts with one blank line, of type 8 in mode 1 and type 4 in mode 2.
    // ClearDirty keeps this line from counting as a change the user made.
    if (linjer.Count() == 0)
        linjer.Add(mode == 1 ? 8 : 4).ClearDirty();
    for (int i = 0; i < linjer.Count(); ++i)
        addPanel(linjer.Line(i), false);
    updateTotal();
    // Ticking the box from the database raised the flag; without this reset an approved exam would
    // look changed as soon as it opened.
    linjer.GodkendtAendret = false;
}

// Rolls back an update transaction that is still open. Exceptions are swallowed, since one leaving
// a destructor would end the program.
TfrmTekstopgivelser::~TfrmTekstopgivelser()
{
    try {
        if (trUpdate.active())
            trUpdate.rollback();
    } catch (...) {
    }
}

// Builds the panel for a line already in the list and connects it. It goes last in Panels and in
// the layout, so the line should be the last one as well.
void TfrmTekstopgivelser::addPanel(TTekstopgivelse &Line, bool ScrollTo)
{
    auto *panel = new TTekstopgivelseEditBox(pnlLinjer, Line, mode);
    connect(panel, &TTekstopgivelseEditBox::MoveUp, this,
            [this](TTekstopgivelseEditBox *p) { move(p, -1); });
    connect(panel, &TTekstopgivelseEditBox::MoveDown, this,
            [this](TTekstopgivelseEditBox *p) { move(p, 1); });
    connect(panel, &TTekstopgivelseEditBox::Remove, this,
            [this](TTekstopgivelseEditBox *p) { remove(p); });
    connect(panel, &TTekstopgivelseEditBox::PagesKeyUp, this, [this] { updateTotal(); });
    connect(panel->edNormalsider, &QLineEdit::textEdited, this, [this] { updateTotal(); });
    connect(panel->cbLinjetype, &QComboBox::currentIndexChanged, this, [this] { updateTotal(); });
    Panels << panel;
    // count() - 1 is the place just before the closing stretch: with 2 panels and the stretch,
    // count() is 3 and the new panel goes in at 2.
    linjerLayout->insertWidget(linjerLayout->count() - 1, panel);
    if (ScrollTo)
        sbLinjer->ensureWidgetVisible(panel);
}

// Sorts the panels after a move by looking up each line's panel by address. When B moves up in A,
// B, C, the list reads B, A, C and the panels follow. This relies on the line objects keeping
// their addresses when the list is reordered.
void TfrmTekstopgivelser::restack()
{
    // The panels in the order of the lines.
    QList<TTekstopgivelseEditBox *> ordered;
    for (int i = 0; i < linjer.Count(); ++i)
        for (TTekstopgivelseEditBox *p : Panels)
            if (&p->Line() == &linjer.Line(i))
                ordered << p;
    Panels = ordered;
    // The panels all come out before they go back in from index 0, which leaves the stretch at the
    // end again.
    for (TTekstopgivelseEditBox *p : Panels)
        linjerLayout->removeWidget(p);
    for (int i = 0; i < Panels.size(); ++i)
        linjerLayout->insertWidget(i, Panels[i]);
}

// Shows the sum with two decimals in the user's locale, so 12.5 reads 12,50 in Danish.
void TfrmTekstopgivelser::updateTotal()
{
    lblTotal->setText(QLocale().toString(linjer.Total(), 'f', 2));
}

void TfrmTekstopgivelser::tilfoej()
{
    addPanel(linjer.Add(8), true);
    updateTotal();
}

// Only the sign of By matters. The panels are restacked only when the list reports that it moved
// the line.
void TfrmTekstopgivelser::move(TTekstopgivelseEditBox *Panel, int By)
{
    const int index = linjer.IndexOf(&Panel->Line());
    if (By < 0 ? linjer.MoveUp(index) : linjer.MoveDown(index))
        restack();
}

// The panel is taken out before its line, while its reference can still be used to find the index.
void TfrmTekstopgivelser::remove(TTekstopgivelseEditBox *Panel)
{
    const int index = linjer.IndexOf(&Panel->Line());
    if (index < 0)
        return;
    Panels.removeAll(Panel);
    linjerLayout->removeWidget(Panel);
    Panel->hide();
    // The call comes from a click on the panel's own button, so the panel must survive until that
    // handler has returned. It is hidden meanwhile.
    Panel->deleteLater();
    linjer.Remove(index);
    updateTotal();
}

// Writes the list and the approval in one transaction. An exception on the way is shown to the
// user and becomes false, which makes the callers keep the window open.
bool TfrmTekstopgivelser::Save()
{
    try {
        trUpdate.startIfNeeded();
        db::TransactionGuard guard(trUpdate);
        // The commit is handed over as a callback, so the list itself decides at which point of
        // its saving it happens.
        linjer.Save(trUpdate, cbGodkendt->isChecked(), [&] { guard.commit(); });
        // The blank lines are gone from the list now; their panels go too.
        for (TTekstopgivelseEditBox *p : QList<TTekstopgivelseEditBox *>(Panels))
            if (linjer.IndexOf(&p->Line()) < 0) {
                // The loop runs over a copy of Panels, so the member can shrink here without
                // upsetting it.
                Panels.removeAll(p);
                linjerLayout->removeWidget(p);
                p->hide();
                p->deleteLater();
            }
        updateTotal();
        return true;
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
        return false;
    }
}

// Tells the caller whether to go on. Without changes it returns true and asks nothing; Yes depends
// on the save.
bool TfrmTekstopgivelser::askToSave()
{
    if (!HasChanges())
        return true;
    switch (Dialogs().askYesNoCancel(tekstopgivelseChangedQuestion, QStringLiteral("Advarsel"),
                                     shell::MessageKind::Warning)) {
    case shell::Answer::Yes:
        return Save();
    // The edits are not undone here. After printing with No, they are still in the window and the
    // question comes again on cancelling.
    case shell::Answer::No:
        return true;
    // Cancel, like an answer not listed above, means staying in the window.
    default:
        return false;
    }
}

void TfrmTekstopgivelser::reject()
{
    if (!askToSave())
        return;
    TBaseForm::reject();
}

// The save question comes first because the printing gets the exam's id and not the lines on
// screen. Edits left unsaved are therefore not passed on to it.
void TfrmTekstopgivelser::udskriv()
{
    if (!askToSave())
        return;
    const QStringList modtagere = SelectModtagere(this, QStringLiteral("Tekstopgivelse"));
    if (modtagere.isEmpty()) {
        Dialogs().error(QStringLiteral("Vælg mindst en modtager til udskriften"),
                        QStringLiteral("Vælg modtager"));
        return;
    }
    TUdskrifterProve::PrintTekstopgivelser({QString::number(proveId)}, modtagere);
}

// The window has to be built before the mode is known, since its constructor reads the exam.
void ShowTekstopgivelser(QWidget *Owner, int ProveId, db::Database *Database)
{
    TfrmTekstopgivelser window(Owner, ProveId, Database);
    if (window.Mode() == 0) {
        Dialogs().information(
            QStringLiteral("Det er ikke muligt at lave tekstopgivelse for den valgte prøve"),
            QStringLiteral("Tekstopgivelse"));
        return;
    }
    shell::runModal(window);
}
