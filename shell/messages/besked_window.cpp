/*
 * Shows a mailbox as a list above a reading pane and lets the user answer, mark, delete and print
 * its messages. One data set serves both folders: openFolder switches it, and the received flag
 * then decides the columns, the names and which actions apply. A change of row fills the pane and
 * restarts a three-second timer, whose end marks a received message as read. Marking and deleting
 * write in the shared write transaction, while a new message goes through the composer to
 * SendBesked. The constructor opens no folder, so ShowReceived or ShowSent must follow it.
 */
#include "shell/messages/besked_window.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/messages/besked_print.h"
#include "shell/messages/besked_rules.h"
#include "shell/messages/besked_system.h"
#include "shell/messages/opret_besked_window.h"
#include "shell/messages/support_broadcaster.h"
#include "shell/modal_runner.h"
#include "shell/rtf_document.h"

#include <QAction>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The messages as the grid shows them: unread rows in the data module's bold style.
class TBeskedModel : public db::DataSetModel
{
public:
    using db::DataSetModel::DataSetModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the record count because the view may ask for a row the data
        // set does not hold. Roles other than the font, and rows with a read date, fall through to
        // the base class.
        if (role == Qt::FontRole && index.isValid() && dataSet() &&
            index.row() < dataSet()->recordCount()) {
            const int laest = dataSet()->fieldIndex(QStringLiteral("LAESTDATO"));
            // A missing LAESTDATO column gives a negative index and leaves the row in the normal
            // font.
            if (laest >= 0 && db::isNullVariant(dataSet()->value(index.row(), laest))) {
                QFont font;
                font.setBold(DM().Styles.value(QStringLiteral("cxsBoldFont")).Bold);
                return font;
            }
        }
        return db::DataSetModel::data(index, role);
    }
};

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QAction *action(const QString &caption, const char *name, QWidget *parent)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(QLatin1String(name));
    // The actions are added to the grid, so with this context Return, Insert and Delete work only
    // while the grid or a child of it has the focus.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return a;
}

} // namespace

TfrmBesked::TfrmBesked(QWidget *Owner)
    : TBaseForm(Owner)
    , sharedHold(DM())
{
    setObjectName(QStringLiteral("frmBesked"));
    setWindowTitle(QStringLiteral("Zop postsystem"));
    setMinimumSize(800, 600);

    // sharedHold keeps the shared database acquired for the life of the window; the mailbox object
    // and the data set below both work on it.
    db::Database &shared = sharedHold.db;
    beskedSystem = std::make_unique<TBeskedSystem>(shared);
    dsBeskeder =
        std::make_unique<db::DataSet>(&shared, &DM().trZOPSharedRead, &DM().trZOPSharedWrite);
    dsBeskeder->setObjectName(QStringLiteral("dsBeskeder"));
    // The two name fields do not exist in the table: they are worked out from the codes through
    // SkoleTekst. openFolder picks one of them as the first column, and showCurrentRow reads the
    // same one.
    dsBeskeder->addCalculatedField(
        QStringLiteral("luAFSENDER"), [this](const db::DataSet::Record &r) {
            return QVariant(SkoleTekst(r.fieldByName(QStringLiteral("FRA_SKOLEKODE")).asInteger()));
        });
    dsBeskeder->addCalculatedField(
        QStringLiteral("luMODTAGER"), [this](const db::DataSet::Record &r) {
            return QVariant(SkoleTekst(r.fieldByName(QStringLiteral("TIL_SKOLEKODE")).asInteger()));
        });
    model = std::make_unique<TBeskedModel>(dsBeskeder.get());
    // Without a loaded school the mailbox covers just the one code known to the user object, and
    // no departments.
    if (TSkole *skole = Bruger().Skole.get())
        schoolCodes = MailboxSchoolCodes(*skole);
    else
        schoolCodes = {Bruger().GetAktuelSkoleKode().toInt()};
    // Has to run before a folder is opened, since the calculated names are looked up in this map.
    loadSchoolNames();

    auto *pTop = new QWidget(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    pTop->setAutoFillBackground(true);
    pTop->setStyleSheet(QStringLiteral("#pTop { background-color: #5871B3; }"));
    btnNyBesked = button(QStringLiteral("Ny postbesked"), "btnNyBesked", pTop);
    btnSletBesked = button(QStringLiteral("Slet postbesked"), "btnSletBesked", pTop);
    btnHentNye = button(QStringLiteral("Hent nye postbeskeder"), "btnHentNye", pTop);
    btnSupportBroadcaster =
        button(QStringLiteral("Support Broadcaster"), "btnSupportBroadcaster", pTop);
    auto *topLayout = new QHBoxLayout(pTop);
    topLayout->addWidget(btnNyBesked);
    topLayout->addWidget(btnSletBesked);
    topLayout->addWidget(btnHentNye);
    topLayout->addStretch();
    topLayout->addWidget(btnSupportBroadcaster);
    // Hiding the button is not the only check: the click handler and BroadcastSupportMessage ask
    // for the same access again.
    btnSupportBroadcaster->setVisible(UserContext() && UserContext()->HasInHouseAppAccess());

    auto *pLeft = new QWidget(this);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    btnModtaget = button(QStringLiteral("Modtaget post"), "btnModtaget", pLeft);
    btnAfsendt = button(QStringLiteral("Afsendt post"), "btnAfsendt", pLeft);
    auto *leftLayout = new QVBoxLayout(pLeft);
    leftLayout->addWidget(btnModtaget);
    leftLayout->addWidget(btnAfsendt);
    leftLayout->addStretch();

    cxgBeskeder = new grid::GridView(this);
    cxgBeskeder->setObjectName(QStringLiteral("cxgBeskeder"));
    cxgBeskeder->setSourceModel(model.get());
    // The ids that deleting and printing get from the grid are values of this field.
    cxgBeskeder->setKeyField(QStringLiteral("ID"));
    cxgBeskeder->setMultiSelect(true);
    cxgBeskeder->setIncrementalSearch(true);
    cxgBeskeder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The context menu is built from the grid's own actions, so the order in which they are added
    // below is the order of the menu.
    cxgBeskeder->setContextMenuPolicy(Qt::ActionsContextMenu);

    actBesvar = action(QStringLiteral("Besvar"), "actBesvar", this);
    actBesvar->setShortcut(QKeySequence(Qt::Key_Return));
    actNyBesked = action(QStringLiteral("Ny postbesked"), "actNyBesked", this);
    actNyBesked->setShortcut(QKeySequence(Qt::Key_Insert));
    actMarkerUlaest = action(QStringLiteral("Markér som ulæst"), "actMarkerUlaest", this);
    actMarkerLaest = action(QStringLiteral("Markér som læst"), "actMarkerLaest", this);
    actSlet = action(QStringLiteral("Slet"), "actSlet", this);
    actSlet->setShortcut(QKeySequence(Qt::Key_Delete));
    actUdskriv = action(QStringLiteral("Udskriv"), "actUdskriv", this);
    for (QAction *a :
         {actBesvar, actNyBesked, actMarkerUlaest, actMarkerLaest, actSlet, actUdskriv})
        cxgBeskeder->addAction(a);

    auto *pBesked = new QWidget(this);
    pBesked->setObjectName(QStringLiteral("pBesked"));
    lblFra = new QLabel(QStringLiteral("Fra:"), pBesked);
    lblFra->setObjectName(QStringLiteral("lblFra"));
    lblFraTekst = new QLabel(pBesked);
    lblFraTekst->setObjectName(QStringLiteral("lblFraTekst"));
    auto *lblEmne = new QLabel(QStringLiteral("Emne:"), pBesked);
    lblEmne->setObjectName(QStringLiteral("lblEmne"));
    lblEmneTekst = new QLabel(pBesked);
    lblEmneTekst->setObjectName(QStringLiteral("lblEmneTekst"));
    for (QLabel *l : {lblFra, lblEmne}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    reIndhold = new QTextEdit(pBesked);
    reIndhold->setObjectName(QStringLiteral("reIndhold"));
    reIndhold->setReadOnly(true);
    auto *header = new QGridLayout;
    header->addWidget(lblFra, 0, 0);
    header->addWidget(lblFraTekst, 0, 1);
    header->addWidget(lblEmne, 1, 0);
    header->addWidget(lblEmneTekst, 1, 1);
    header->setColumnStretch(1, 1);
    auto *beskedLayout = new QVBoxLayout(pBesked);
    beskedLayout->setContentsMargins(0, 0, 0, 0);
    beskedLayout->addLayout(header);
    beskedLayout->addWidget(reIndhold, 1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->addWidget(cxgBeskeder);
    splitter->addWidget(pBesked);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto *middle = new QHBoxLayout;
    middle->addWidget(pLeft);
    middle->addWidget(splitter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pTop);
    layout->addLayout(middle, 1);
    layout->addWidget(StatusBar);
    resize(800, 600);

    tmrLaest.setObjectName(QStringLiteral("tmrLaest"));
    // Fires once per start. A user who moves on after 2 seconds starts a new count of 3 seconds
    // for the next message, so rows merely passed over stay unread.
    tmrLaest.setSingleShot(true);
    tmrLaest.setInterval(3000);
    connect(&tmrLaest, &QTimer::timeout, this, &TfrmBesked::actMarkerLaestExecute);

    // The buttons and the menu actions lead to the same slots, so a change in a slot counts for
    // both.
    connect(btnNyBesked, &QPushButton::clicked, this, &TfrmBesked::actNyBeskedExecute);
    connect(btnSletBesked, &QPushButton::clicked, this, &TfrmBesked::actSletExecute);
    connect(btnHentNye, &QPushButton::clicked, this, &TfrmBesked::actHentNyeExecute);
    connect(btnSupportBroadcaster, &QPushButton::clicked, this,
            &TfrmBesked::btnSupportBroadcasterClick);
    connect(btnModtaget, &QPushButton::clicked, this, &TfrmBesked::ShowReceived);
    connect(btnAfsendt, &QPushButton::clicked, this, &TfrmBesked::ShowSent);
    connect(actBesvar, &QAction::triggered, this, &TfrmBesked::actBesvarExecute);
    connect(actNyBesked, &QAction::triggered, this, &TfrmBesked::actNyBeskedExecute);
    connect(actMarkerUlaest, &QAction::triggered, this, &TfrmBesked::actMarkerUlaestExecute);
    connect(actMarkerLaest, &QAction::triggered, this, &TfrmBesked::actMarkerLaestExecute);
    connect(actSlet, &QAction::triggered, this, &TfrmBesked::actSletExecute);
    connect(actUdskriv, &QAction::triggered, this, &TfrmBesked::actUdskrivExecute);
    connect(cxgBeskeder, &grid::GridView::currentSourceRowChanged, this, [this] {
        showCurrentRow();
        restartReadTimer();
    });
    // A Qt item view gets a new selection model when its model is set, so this connection must
    // come after setSourceModel. It restarts the count also when the selection changes but the
    // current row does not.
    connect(cxgBeskeder->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmBesked::restartReadTimer);
    // Marking rereads the record, and the pane then has to follow. Changes to rows other than the
    // current one leave it alone.
    connect(dsBeskeder.get(), &db::DataSet::rowChanged, this, [this](int row) {
        if (row == dsBeskeder->recNo())
            showCurrentRow();
    });
}

// Takes things down in the reverse order of their use. The timer goes first, so that no read mark
// can be written while the rest is being removed.
TfrmBesked::~TfrmBesked()
{
    tmrLaest.stop();
    // The grid goes before the model it shows.
    delete cxgBeskeder;
    // The model reads from the data set and so goes before it. Both are released here and not with
    // the members, so that they are gone before sharedHold gives up the database.
    model.reset();
    dsBeskeder.reset();
}

// Copies the codes and names of the shared school lookup into this window's map. Rows are read by
// number, so the lookup is not stepped through with first and next, and it stays open afterwards.
// If a code occurs twice, the later name replaces the earlier one.
void TfrmBesked::loadSchoolNames()
{
    db::DataSet &lookup = DM().dsluSkole;
    if (!lookup.active())
        lookup.open();
    for (int row = 0; row < lookup.recordCount(); ++row) {
        const int code = lookup.value(row, lookup.fieldIndex(QStringLiteral("SKOLEKODE"))).toInt();
        schoolNames.insert(
            code, lookup.value(row, lookup.fieldIndex(QStringLiteral("SKOLE"))).toString());
    }
}

QString TfrmBesked::SkoleTekst(int Skolekode) const
{
    // A sender without a school of its own (the support) is shown by its code.
    return schoolNames.value(Skolekode, QString::number(Skolekode));
}

// Switches the window to a folder, or reads the same one again. The order matters: the timer stops
// first, so that a count begun in the old folder cannot mark a row in the new one, and received is
// set before the data set opens, because the pane, the columns and the guards of the actions
// depend on it.
void TfrmBesked::openFolder(bool receivedFolder)
{
    tmrLaest.stop();
    received = receivedFolder;
    // Each folder names the other party: the sender for received mail, the recipient for sent
    // mail. The same SENDDATO is headed "Modtaget" or "Afsendt" accordingly.
    cxgBeskeder->setColumns(
        {{received ? QStringLiteral("luAFSENDER") : QStringLiteral("luMODTAGER"),
          received ? QStringLiteral("Afsender") : QStringLiteral("Modtager")},
         {QStringLiteral("EMNE"), QStringLiteral("Emne")},
         {QStringLiteral("SENDDATO"),
          received ? QStringLiteral("Modtaget") : QStringLiteral("Afsendt"),
          QStringLiteral("dd-MM-yyyy HH:mm")},
         {QStringLiteral("LAESTDATO"), QStringLiteral("Læst"),
          QStringLiteral("dd-MM-yyyy HH:mm")}});
    lblFra->setText(received ? QStringLiteral("Fra:") : QStringLiteral("Til:"));
    // Answering and the read mark belong to the recipient, so the sent folder does not offer them.
    for (QAction *a : {actBesvar, actMarkerUlaest, actMarkerLaest})
        a->setVisible(received);
    if (received)
        beskedSystem->OpenReceived(*dsBeskeder, schoolCodes);
    else
        beskedSystem->OpenSent(*dsBeskeder, schoolCodes);
    StatusBar->showMessage(received ? QStringLiteral("Modtaget post")
                                    : QStringLiteral("Afsendt post"));
    // Called directly and not left to the grid's signals, so that an empty folder also clears what
    // the pane showed before.
    showCurrentRow();
}

void TfrmBesked::ShowReceived()
{
    openFolder(true);
}

void TfrmBesked::ShowSent()
{
    openFolder(false);
}

// Fetches new messages by opening the folder on show again, so the user stays in received or sent
// post.
void TfrmBesked::actHentNyeExecute()
{
    openFolder(received);
}

// Must hold before a field of the current record is read: the data set is open, has rows and
// stands on one of them.
bool TfrmBesked::hasCurrentRow() const
{
    return dsBeskeder->active() && !dsBeskeder->isEmpty() && dsBeskeder->recNo() >= 0;
}

// Fills the pane from the data set's current record, not from the grid's selection. With several
// rows selected it still shows one message.
void TfrmBesked::showCurrentRow()
{
    if (!hasCurrentRow()) {
        lblFraTekst->clear();
        lblEmneTekst->clear();
        reIndhold->clear();
        return;
    }
    lblFraTekst->setText(
        dsBeskeder
            ->fieldByName(received ? QStringLiteral("luAFSENDER") : QStringLiteral("luMODTAGER"))
            .asString());
    lblEmneTekst->setText(dsBeskeder->fieldByName(QStringLiteral("EMNE")).asString());
    RtfDocument::setBody(dsBeskeder->fieldByName(QStringLiteral("INDHOLD")).asString(),
                         *reIndhold->document());
}

// Runs in the sent folder too; actMarkerLaestExecute then does nothing when the time is up.
void TfrmBesked::restartReadTimer()
{
    tmrLaest.stop();
    tmrLaest.start();
}

// Reached from the menu and from the timer, which knows nothing of the folder or the row; hence
// the checks. A message already read is left as it is, so LAESTDATO keeps the time of the first
// reading. Only the current record is marked, however many rows are selected.
void TfrmBesked::actMarkerLaestExecute()
{
    if (!received || !hasCurrentRow() ||
        !dsBeskeder->fieldByName(QStringLiteral("LAESTDATO")).isNull())
        return;
    // Opened before the edit, so that the update and the rereading share one transaction. An
    // exception before the commit leaves the change uncommitted.
    db::TransactionGuard guard(DM().trZOPSharedWrite);
    dsBeskeder->edit();
    dsBeskeder->setFieldValue(QStringLiteral("LAESTDATO"), QDateTime::currentDateTime());
    dsBeskeder->post();
    // Read back in the write transaction, so that none is left open after the commit.
    dsBeskeder->refreshRecord();
    guard.commit();
}

// The counterpart of actMarkerLaestExecute: it empties LAESTDATO, which makes the row bold again
// and lets AntalUlaesteBeskeder count it.
void TfrmBesked::actMarkerUlaestExecute()
{
    if (!received || !hasCurrentRow() ||
        dsBeskeder->fieldByName(QStringLiteral("LAESTDATO")).isNull())
        return;
    db::TransactionGuard guard(DM().trZOPSharedWrite);
    dsBeskeder->edit();
    dsBeskeder->setFieldValue(QStringLiteral("LAESTDATO"), QVariant());
    dsBeskeder->post();
    // Read back in the write transaction, so that none is left open after the commit.
    dsBeskeder->refreshRecord();
    guard.commit();
    // A count may still be running. Marked unread 1 second after it was chosen, the message would
    // otherwise be marked read again 2 seconds later.
    tmrLaest.stop();
}

// Works on the whole selection. The ids are taken as a list before anything is deleted, since the
// rows of the grid change along the way.
void TfrmBesked::actSletExecute()
{
    const QStringList ids = cxgBeskeder->selectedIds();
    if (ids.isEmpty())
        return;
    if (!Dialogs().askYesNo(DeleteQuestion(int(ids.size())), QStringLiteral("Bekræft")))
        return;
    tmrLaest.stop();
    {
        // One transaction covers all the ids, so the selection is committed as a whole. The block
        // ends the guard before openFolder reads the folder again.
        db::TransactionGuard guard(DM().trZOPSharedWrite);
        for (const QString &id : ids) {
            // deleteRecord acts on the current record, so each id must be found first; one that is
            // no longer in the folder is passed over.
            if (dsBeskeder->locate(QStringLiteral("ID"), id.toInt()))
                dsBeskeder->deleteRecord();
        }
        guard.commit();
    }
    // Reopening brings the list, the pane and the timer back in step with what is left.
    openFolder(received);
}

// Only the ids are handed over: PrintBeskeder reads the messages itself, so the printout does not
// follow the sorting of the grid.
void TfrmBesked::actUdskrivExecute()
{
    const QStringList ids = cxgBeskeder->selectedIds();
    if (ids.isEmpty())
        return;
    PrintBeskeder(this, ids, [this](int code) { return SkoleTekst(code); });
}

void TfrmBesked::btnSupportBroadcasterClick()
{
    if (!UserContext() || !UserContext()->HasInHouseAppAccess())
        return;
    TSupportBroadcaster broadcaster(this);
    if (shell::runModal(broadcaster) != QDialog::Accepted)
        return;
    // The answers are read after the dialog has closed, which works because broadcaster lives
    // until the end of this method. The kinds are passed in the parameter order of
    // BroadcastSupportMessage, which differs from the field order of the struct.
    const TBroadcastModtagere modtagere = broadcaster.Modtagere();
    BroadcastSupportMessage(broadcaster.Emne(), broadcaster.Besked(), modtagere.Forvaltninger,
                            modtagere.Privatskoler, modtagere.OffentligeSkoler);
}

// Opens the composer for a new message or an answer. An answer needs the received folder and a
// current row, and is refused for the two support codes; a new message needs none of this and
// leaves the recipient to be chosen in the composer.
void TfrmBesked::ComposeMessage(bool Reply)
{
    if (Reply && (!received || !hasCurrentRow()))
        return;
    if (Reply &&
        IsSupportAfsender(dsBeskeder->fieldByName(QStringLiteral("FRA_SKOLEKODE")).asInteger())) {
        Dialogs().information(QStringLiteral("Det er ikke muligt at besvare post fra denne "
                                             "postafsender"),
                              QStringLiteral("Besvar post"));
        return;
    }
    TFOpretBesked composer(this);
    composer.SetFra(Bruger().GetAktuelSkoleNavn());
    if (Reply) {
        const int code = dsBeskeder->fieldByName(QStringLiteral("FRA_SKOLEKODE")).asInteger();
        // The name is for display and the code is the address. A sender unknown to the lookup can
        // still be answered, with its code shown as the name.
        composer.SetModtager(SkoleTekst(code), code);
        composer.SetEmne(ReplySubject(dsBeskeder->fieldByName(QStringLiteral("EMNE")).asString()));
        const QString body = dsBeskeder->fieldByName(QStringLiteral("INDHOLD")).asString();
        if (!body.isEmpty())
            composer.SetReplyBody(body);
    }
    // Sent while the composer is open, so that a failed send loses nothing the user wrote.
    composer.Afsend = [](int TilSkolekode, const QString &Emne, const QString &Indhold) {
        // Both ways end in SendBesked and differ only in where the sender's code comes from. A
        // refused or failed message comes back as an exception to the caller of Afsend.
        if (TSkole *skole = Bruger().Skole.get())
            SendBeskedFraSkole(*skole, TilSkolekode, Emne, Indhold);
        else
            SendBesked(Bruger().GetAktuelSkoleKode().toInt(), TilSkolekode, Emne, Indhold);
    };
    shell::runModal(composer);
}

// The window lives on the stack, so it is destroyed, and its hold on the shared database released,
// when the modal run returns.
void ShowBesked(QWidget *Owner)
{
    TfrmBesked window(Owner);
    window.ShowReceived();
    shell::runModal(window);
}
