/*
 * Lets the user sort persons into To, Cc and Bcc and hands the addresses to the mail program. A
 * person sits in one model at a time: the move methods take rows out of the persons model and add
 * them to a receiver model, or back, and each model keeps its own sort order. The button builds a
 * mailto from the three receiver models; if the mail program cannot be started, the window turns
 * into read-only boxes to copy from. The functions at the end fetch the persons by id and run the
 * window modally.
 */
#include "shell/mail/send_email_window.h"

#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/shell_actions.h"

#include <algorithm>
#include <QAction>
#include <QBrush>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Addresses compare in descending order, so "b@x" comes before "a@x" and rows without an address
// come last. Addresses that differ only in case count as equal and fall through to the name, which
// ascends. Both orders are strict, as the binary search in add requires.
bool lessThan(TMailPersonModel::Order order, const TMailPerson &a, const TMailPerson &b)
{
    if (order == TMailPersonModel::Order::ByEmailThenName) {
        const int byEmail = QString::compare(a.Email, b.Email, Qt::CaseInsensitive);
        if (byEmail != 0)
            return byEmail > 0;
    }
    return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
}

} // namespace

TMailPersonModel::TMailPersonModel(Order order, QObject *parent)
    : QAbstractTableModel(parent)
    , order(order)
{}

void TMailPersonModel::add(const TMailPerson &person)
{
    // The search relies on the list being sorted by this same order, and inserting at the place
    // found keeps it so. A person equal to existing ones goes after them.
    const auto at = std::upper_bound(
        personer.begin(), personer.end(), person,
        [this](const TMailPerson &a, const TMailPerson &b) { return lessThan(order, a, b); });
    const int row = int(at - personer.begin());
    beginInsertRows({}, row, row);
    personer.insert(at, person);
    endInsertRows();
}

// The row must exist; the callers check that. Rows below it move up by one, which is why callers
// taking several rows start with the highest.
TMailPerson TMailPersonModel::take(int row)
{
    beginRemoveRows({}, row, row);
    TMailPerson person = personer[size_t(row)];
    personer.erase(personer.begin() + row);
    endRemoveRows();
    return person;
}

QStringList TMailPersonModel::emails() const
{
    QStringList list;
    for (const TMailPerson &p : personer)
        list.append(p.Email);
    return list;
}

int TMailPersonModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(personer.size());
}

int TMailPersonModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TMailPersonModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TMailPerson &p = personer[size_t(index.row())];
    // Without a column test, the colour marks both cells of a person who has no address.
    if (role == Qt::BackgroundRole)
        return p.Email.isEmpty() ? QVariant(QBrush(MissingValueColour())) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return index.column() == 0 ? p.Name : p.Email;
}

QVariant TMailPersonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // These texts are the field names that the setColumns calls give for the matching grid: mixed
    // case for the persons, capitals for the receivers.
    if (order == Order::ByEmailThenName)
        return section == 0 ? QStringLiteral("Name") : QStringLiteral("Email");
    return section == 0 ? QStringLiteral("NAME") : QStringLiteral("EMAIL");
}

TfrmSendEmail::TfrmSendEmail(QWidget *Owner)
    : TBaseForm(Owner)
    , persons(new TMailPersonModel(TMailPersonModel::Order::ByEmailThenName, this))
    , cxgPersoner(new grid::GridView(this))
    , pnlModtagere(new QWidget(this))
    , pnlKopier(new QWidget(this))
    , btnOpretEmail(new QPushButton(QStringLiteral("&Opret Email"), this))
    , btnAnnuller(new QPushButton(QStringLiteral("&Annullér"), this))
{
    setObjectName(QStringLiteral("frmSendEmail"));
    setWindowTitle(QStringLiteral("Vælg modtagere"));
    setMinimumSize(580, 409);
    // Opens at its designed size centred on its owner each time.
    RememberLayout = false;

    cxgPersoner->setObjectName(QStringLiteral("cxgPersoner"));
    cxgPersoner->setSourceModel(persons);
    cxgPersoner->setColumns({{QStringLiteral("Name"), QStringLiteral("Navn"), {}, true, 220},
                             {QStringLiteral("Email"), QStringLiteral("Email"), {}, false}});
    cxgPersoner->setMultiSelect(true);
    cxgPersoner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double-click moves the whole selection, not just the row clicked.
    connect(cxgPersoner, &QAbstractItemView::doubleClicked, this,
            [this] { MoveSelectedToGroup(To); });
    const struct
    {
        QKeySequence keys;
        // Return and the keypad's Enter are different keys to Qt, so both are listed.
        Group group;
    } shortcuts[] = {{QKeySequence(Qt::Key_Return), To},
                     {QKeySequence(Qt::Key_Enter), To},
                     {QKeySequence(Qt::ALT | Qt::Key_T), To},
                     {QKeySequence(Qt::ALT | Qt::Key_C), Cc},
                     {QKeySequence(Qt::ALT | Qt::Key_B), Bcc}};
    for (const auto &s : shortcuts) {
        auto *shortcut = new QShortcut(s.keys, cxgPersoner);
        // Limits the keys to when the persons grid itself has the focus; elsewhere in the window
        // they move nobody.
        shortcut->setContext(Qt::WidgetShortcut);
        // Copied because the lambda outlives the local shortcuts array.
        const Group group = s.group;
        connect(shortcut, &QShortcut::activated, this,
                [this, group] { MoveSelectedToGroup(group); });
    }

    auto *shpMangler = new QLabel(this);
    shpMangler->setObjectName(QStringLiteral("shpManglerEmail"));
    shpMangler->setFixedSize(14, 14);
    // A label does not paint its background by default; without this the colour set below would
    // not show. It is the same colour the model gives rows without an address.
    shpMangler->setAutoFillBackground(true);
    QPalette palette = shpMangler->palette();
    palette.setColor(QPalette::Window, MissingValueColour());
    shpMangler->setPalette(palette);
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(cxgPersoner, 1);
    auto *legend = new QHBoxLayout;
    legend->addWidget(shpMangler);
    legend->addWidget(new QLabel(QStringLiteral("Mangler email adresse"), this));
    legend->addStretch();
    leftLayout->addLayout(legend);

    auto *right = new QVBoxLayout(pnlModtagere);
    right->setContentsMargins(0, 0, 0, 0);
    // The makeGroup calls fill receivers and cxgModtagere, so they must come before the context
    // menu below uses cxgModtagere[To].
    right->addWidget(makeGroup(To, QStringLiteral("&To"), QStringLiteral("To")));
    right->addWidget(makeGroup(Cc, QStringLiteral("&Cc"), QStringLiteral("Cc")));
    right->addWidget(makeGroup(Bcc, QStringLiteral("&Bcc"), QStringLiteral("Bcc")));

    auto *actKopierTo = new QAction(QStringLiteral("Kopier email To adresser"), this);
    actKopierTo->setObjectName(QStringLiteral("actKopierTo"));
    cxgModtagere[To]->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxgModtagere[To]->addAction(actKopierTo);
    connect(actKopierTo, &QAction::triggered, this, &TfrmSendEmail::actKopierToExecute);

    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splModtagere"));
    splitter->addWidget(left);
    // The splitter becomes the parent of pnlModtagere; ShowFallback relies on that to hide both
    // halves at once.
    splitter->addWidget(pnlModtagere);

    pnlKopier->setObjectName(QStringLiteral("pnlKopier"));
    auto *kopierLayout = new QVBoxLayout(pnlKopier);
    const QString kopierCaptions[] = {QStringLiteral("Kopier To Email adresser herfra"),
                                      QStringLiteral("Kopier CC Email adresser herfra"),
                                      QStringLiteral("Kopier BCC Email adresser herfra")};
    const QString kopierNames[] = {QStringLiteral("memKopierTo"), QStringLiteral("memKopierCc"),
                                   QStringLiteral("memKopierBcc")};
    // The captions and names must follow the values of Group, because ShowFallback picks the boxes
    // by To, Cc and Bcc.
    for (int g = 0; g < 3; ++g) {
        auto *box = new QGroupBox(kopierCaptions[g], pnlKopier);
        memKopier[g] = new QPlainTextEdit(box);
        memKopier[g]->setObjectName(kopierNames[g]);
        memKopier[g]->setReadOnly(true);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(memKopier[g]);
        kopierLayout->addWidget(box);
    }
    pnlKopier->hide();

    btnOpretEmail->setObjectName(QStringLiteral("btnOpretEmail"));
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    // Buttons in a dialog are auto-default otherwise, and Return pressed in the window could then
    // set one off.
    btnOpretEmail->setAutoDefault(false);
    btnAnnuller->setAutoDefault(false);
    connect(btnOpretEmail, &QPushButton::clicked, this, &TfrmSendEmail::btnOpretEmailClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOpretEmail);
    buttons->addWidget(btnAnnuller);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(pnlKopier, 1);
    layout->addLayout(buttons);
    resize(580, 409);
    // With the owner's centre at (700, 500) and this window's own centre at (289, 204), the window
    // goes to (411, 296).
    if (Owner)
        move(Owner->geometry().center() - rect().center());
}

TfrmSendEmail::~TfrmSendEmail() = default;

// Builds one receiver box and stores its model and grid under the group's index, where the move
// methods look them up. The prefix goes into the object names: "To" gives grpTo, cxgTo and
// btnToTilfoejAlle.
QWidget *TfrmSendEmail::makeGroup(Group group, const QString &caption, const QString &prefix)
{
    auto *box = new QGroupBox(caption, pnlModtagere);
    box->setObjectName(QStringLiteral("grp") + prefix);
    receivers[group] = new TMailPersonModel(TMailPersonModel::Order::ByName, this);
    auto *view = new grid::GridView(box);
    cxgModtagere[group] = view;
    view->setObjectName(QStringLiteral("cxg") + prefix);
    view->setSourceModel(receivers[group]);
    view->setColumns({{QStringLiteral("NAME"), QStringLiteral("Navn"), {}, true, 180},
                      {QStringLiteral("EMAIL"), QStringLiteral("Email"), {}, false}});
    view->setMultiSelect(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this, group] { MoveBack(group, cxgModtagere[group]->selectedSourceRows()); });

    // The order of the rows is tied to the switch below, which tells the buttons apart by their
    // index alone.
    const struct
    {
        const char *text;
        const char *hint;
        const char *name;
    } buttons[] = {{">", "Tilføj", "Tilfoej"},
                   {">>", "Tilføj alle", "TilfoejAlle"},
                   {"<", "Fjern", "Fjern"},
                   {"<<", "Fjern alle", "FjernAlle"}};
    auto *buttonColumn = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(buttons[i].text), box);
        button->setObjectName(QStringLiteral("btn") + prefix +
                              QString::fromLatin1(buttons[i].name));
        // The hints hold "ø" and must be decoded as UTF-8; the object names are plain ASCII.
        button->setToolTip(QString::fromUtf8(buttons[i].hint));
        button->setAutoDefault(false);
        button->setFixedWidth(32);
        buttonColumn->addWidget(button);
        // Group and index are captured by value, as both are gone when the button is clicked. The
        // selection is read at the click.
        connect(button, &QPushButton::clicked, this, [this, group, i] {
            switch (i) {
            case 0:
                MoveSelectedToGroup(group);
                break;
            case 1:
                MoveAllToGroup(group);
                break;
            case 2:
                MoveBack(group, cxgModtagere[group]->selectedSourceRows());
                break;
            default:
                MoveAllBack(group);
            }
        });
    }
    buttonColumn->addStretch();
    auto *layout = new QHBoxLayout(box);
    layout->addLayout(buttonColumn);
    layout->addWidget(view, 1);
    return box;
}

void TfrmSendEmail::AddPerson(const TMailPerson &person)
{
    persons->add(person);
}

// Moves the given persons into a group; rows out of range or without an address are skipped and
// stay where they are. A row may be given only once, since after a take the same number means the
// next person.
void TfrmSendEmail::MoveToGroup(const QList<int> &rows, Group group)
{
    QList<int> sorted = rows;
    // Taking from the highest row down keeps the lower numbers valid. For {1, 4, 2} the rows go in
    // the order 4, 2, 1, and prepend turns them back to 1, 2, 4, so persons with equal names keep
    // their order in the group.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    QList<TMailPerson> moved;
    for (const int row : sorted) {
        if (row < 0 || row >= persons->rowCount() || persons->rows()[size_t(row)].Email.isEmpty())
            continue;
        moved.prepend(persons->take(row));
    }
    for (const TMailPerson &p : moved)
        receivers[group]->add(p);
}

void TfrmSendEmail::MoveSelectedToGroup(Group group)
{
    MoveToGroup(cxgPersoner->selectedSourceRows(), group);
}

// Persons without an address remain in the list, because MoveToGroup skips them.
void TfrmSendEmail::MoveAllToGroup(Group group)
{
    QList<int> rows;
    for (int row = 0; row < persons->rowCount(); ++row)
        rows.append(row);
    MoveToGroup(rows, group);
}

void TfrmSendEmail::MoveBack(Group group, const QList<int> &rows)
{
    // Highest row first, as in MoveToGroup. Each person can be added back at once, because that
    // changes the persons model and not the rows still to be taken.
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (const int row : sorted) {
        if (row >= 0 && row < receivers[group]->rowCount())
            persons->add(receivers[group]->take(row));
    }
}

void TfrmSendEmail::MoveAllBack(Group group)
{
    // Taking the last row shifts no other, and each pass shortens the list by one until it is
    // empty.
    while (receivers[group]->rowCount() > 0)
        persons->add(receivers[group]->take(receivers[group]->rowCount() - 1));
}

// Does nothing when all three groups are empty. The question comes only above the limit, not at
// it, and a no leaves the groups as they are. This method does not close the window, whether or
// not the mail program starts.
void TfrmSendEmail::btnOpretEmailClick()
{
    const QStringList to = receivers[To]->emails();
    const QStringList cc = receivers[Cc]->emails();
    const QStringList bcc = receivers[Bcc]->emails();
    const int count = int(to.size() + cc.size() + bcc.size());
    if (count == 0)
        return;
    if (count > MaxMailReceiversWithoutQuestion &&
        !Dialogs().askYesNo(TooManyReceiversQuestion(count), QString()))
        return;
    if (!Shell().openMail(BuildMailto(to, cc, bcc))) {
        Dialogs().warning(QStringLiteral("Email programmet kunne ikke startes. EMail adresserne "
                                         "kan kopieres til et EMail program"));
        ShowFallback(to.join(u';'), cc.join(u';'), bcc.join(u';'));
    }
}

// Swaps the selection for the three copy boxes. Nothing here switches back: the create button is
// disabled, so the user copies the addresses and closes the window.
void TfrmSendEmail::ShowFallback(const QString &to, const QString &cc, const QString &bcc)
{
    pnlModtagere->parentWidget()->hide(); // the splitter with the persons and the groups
    memKopier[To]->setPlainText(to);
    memKopier[Cc]->setPlainText(cc);
    memKopier[Bcc]->setPlainText(bcc);
    pnlKopier->show();
    btnOpretEmail->setEnabled(false);
    setWindowTitle(QStringLiteral("Email adresser for kopiering til dit Email program"));
}

void TfrmSendEmail::actKopierToExecute()
{
    // Joined with ";" just as the fallback boxes are.
    QGuiApplication::clipboard()->setText(receivers[To]->emails().join(u';'));
}

// Returns 2 when there is nobody to write to, after telling the user, and 0 once the window has
// closed, whether or not a mail was created. pupilNames may be null; then the names are shown
// unchanged.
int ShowSendEmail(const std::vector<TMailPerson> &persons, QWidget *owner,
                  const QStringList *pupilNames)
{
    if (persons.empty()) {
        Dialogs().information(QStringLiteral("Ingen at sende emails til!"));
        return 2;
    }
    TfrmSendEmail window(owner);
    // A copy, since the name may get the pupil added: "Name" becomes "Name (Elev: Pupil)". That
    // must happen before AddPerson, which sorts by the name among equal addresses.
    for (TMailPerson p : persons) {
        if (pupilNames) {
            const QString pupil = PupilNameOf(*pupilNames, p.Id);
            if (!pupil.isEmpty())
                p.Name += QStringLiteral(" (Elev: ") + pupil + u')';
        }
        window.AddPerson(p);
    }
    // A single person is at row 0 and goes straight to To, unless the address is missing.
    if (persons.size() == 1)
        window.MoveToGroup({0}, TfrmSendEmail::To);
    shell::runModal(window);
    return 0;
}

// A blank id list ends here silently, while ids that yield no person lead to the message in
// ShowSendEmail.
void SendEmailToPersons(const QString &personIds, QWidget *owner)
{
    if (personIds.trimmed().isEmpty())
        return;
    ShowSendEmail(HentMailPersoner(DM().pFIBDatabase, DM().pFIBTransactionRead, personIds,
                                   TMailSource::Persons),
                  owner);
}

// Works like SendEmailToPersons but looks the ids up as relations and passes the pupil names on,
// so that each receiver can be shown with the pupil.
void SendEmailToRelations(const QString &relationIds, QWidget *owner, const QStringList &pupilNames)
{
    if (relationIds.trimmed().isEmpty())
        return;
    ShowSendEmail(HentMailPersoner(DM().pFIBDatabase, DM().pFIBTransactionRead, relationIds,
                                   TMailSource::Relations),
                  owner, &pupilNames);
}

// The same path for staff; only the source given to HentMailPersoner differs from
// SendEmailToPersons.
void SendEmailToStaff(const QString &personIds, QWidget *owner)
{
    if (personIds.trimmed().isEmpty())
        return;
    ShowSendEmail(HentMailPersoner(DM().pFIBDatabase, DM().pFIBTransactionRead, personIds,
                                   TMailSource::Staff),
                  owner);
}
