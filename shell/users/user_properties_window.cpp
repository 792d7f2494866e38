/*
 * Shows one user's properties and writes the changes through TBrugerService, either for a new user
 * or an existing one. The constructor builds the widgets, then prepareCreate or prepareEdit fills
 * them with loading raised, so that the change handlers stay quiet. Edits to name, level and
 * active flag gather in data and reach the database in Save, while school changes are written at
 * the moment of the drop. TSchoolGrid carries school codes between the two lists and reports a
 * drop by signal; SchoolsDropped stores it and rereads both lists. When creating, Save must have
 * succeeded before the schools page is used.
 */
#include "shell/users/user_properties_window.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "core/users/handle_password.h"
#include "printing/code_letter.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/users/change_password_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fills the password field when an existing user is edited. Save never reads that field, so this
// text cannot end up as a password.
const QString shownPassword = QStringLiteral("**********");

// Looks the code up in the shared school dataset, opening it on first use. An unknown code or a
// failing lookup gives an empty name, so a grid row can still be shown.
QString schoolName(const QString &code)
{
    try {
        db::DataSet &schools = DM().dsluSkole;
        if (!schools.active())
            schools.open();
        if (schools.locate(QStringLiteral("SKOLEKODE"), QVariant(code.toInt())))
            return schools.fieldByName(QStringLiteral("SKOLENAVN")).asString();
    } catch (const std::exception &) {
        // A name is a help for the eye; the code alone still identifies the school.
    }
    return {};
}

// Database exceptions carry their text in Message; other exceptions are read through what() as
// UTF-8.
QString textOf(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const EDBException *>(&e))
        return d->Message;
    return QString::fromUtf8(e.what());
}

} // namespace

// Whole rows are selected and cells cannot be edited, because column 0 is the grid's data: codes()
// and selectedCodes() read the school codes back from its text.
TSchoolGrid::TSchoolGrid(QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Skolekode"), QStringLiteral("Skolenavn")});
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setAcceptDrops(true);
}

// Replaces all rows; an empty list leaves an empty grid. Sorting must be off here, since a sorted
// table may move the row once column 0 is set, and the name would then land in another row.
void TSchoolGrid::setCodes(const QStringList &codes)
{
    setRowCount(0);
    for (const QString &code : codes) {
        const int row = rowCount();
        insertRow(row);
        setItem(row, 0, new QTableWidgetItem(code));
        setItem(row, 1, new QTableWidgetItem(schoolName(code)));
    }
}

QStringList TSchoolGrid::codes() const
{
    QStringList list;
    for (int row = 0; row < rowCount(); ++row)
        list << item(row, 0)->text();
    return list;
}

// Asks for selected rows rather than selected items, so a school gives one code although its row
// has two cells.
QStringList TSchoolGrid::selectedCodes() const
{
    QStringList list;
    for (const QModelIndex &index : selectionModel()->selectedRows(0))
        list << item(index.row(), 0)->text();
    return list;
}

// The payload is the grid's object name, a line break and the codes, for example
// "grdBrugersSkoler\n101,205". The items argument is passed over because it holds a separate entry
// for each cell, which would list a school twice.
QMimeData *TSchoolGrid::mimeData(const QList<QTableWidgetItem *> &items) const
{
    Q_UNUSED(items);
    auto *data = new QMimeData;
    data->setData(mimeType(), (objectName() + u'\n' + selectedCodes().join(u',')).toUtf8());
    return data;
}

// Tells the grids apart by object name, so the two must have different, non-empty names. A drag
// within one grid, a foreign format or null data gives false.
bool TSchoolGrid::fromOtherGrid(const QMimeData *data) const
{
    if (!data || !data->hasFormat(mimeType()))
        return false;
    const QString from = QString::fromUtf8(data->data(mimeType())).section(u'\n', 0, 0);
    return !from.isEmpty() && from != objectName();
}

void TSchoolGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (isEnabled() && fromOtherGrid(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSchoolGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (isEnabled() && fromOtherGrid(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSchoolGrid::dropEvent(QDropEvent *event)
{
    // The rows move through the database, not through the view's own drop handling.
    if (dropSchools(event->mimeData())) {
        // A source view that gets MoveAction back removes or clears its selected rows itself.
        // CopyAction leaves them alone, and the receiver of schoolsDropped decides what both grids
        // show.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Repeats the checks of the drag events because it can also be called directly. With the payload
// "grdBrugersSkoler\n101,205" it emits the name and the codes 101 and 205. An empty code list
// still counts as handled and returns true, but emits nothing.
bool TSchoolGrid::dropSchools(const QMimeData *data)
{
    if (!isEnabled() || !fromOtherGrid(data))
        return false;
    const QString text = QString::fromUtf8(data->data(mimeType()));
    const QStringList codes = text.section(u'\n', 1).split(u',', Qt::SkipEmptyParts);
    if (!codes.isEmpty())
        emit schoolsDropped(text.section(u'\n', 0, 0), codes);
    return true;
}

TfrmBrugerEgenskaber::TfrmBrugerEgenskaber(QWidget *Owner, bool Creating, bool Teacher, int UserId,
                                           int TeacherId, const QString &Initialer)
    : TBaseForm(Owner)
    , creating(Creating)
    , teacher(Teacher)
    , teacherId(TeacherId)
    , initialer(Initialer)
{
    data.Id = UserId;
    // Taken before the first database work and held as a member, so it lasts until the window is
    // destroyed.
    sharedHold.emplace(DM());
    buildWidgets();
    // Must be raised before the combo is filled: adding the first item already changes the current
    // index, and LevelChanged would take that for a choice by the user.
    loading = true;
    for (const auto &[id, name] : TBrugerService::Levels())
        cbBrugerniveau->addItem(name, id);
    if (creating)
        prepareCreate();
    else
        prepareEdit();
    loading = false;
}

TfrmBrugerEgenskaber::~TfrmBrugerEgenskaber() = default;

void TfrmBrugerEgenskaber::buildWidgets()
{
    setObjectName(QStringLiteral("frmBrugerEgenskaber"));
    setWindowTitle(QStringLiteral("Brugeregenskaber"));
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("tsInformationer"));
    edBrugernavn = new QLineEdit(info);
    edBrugernavn->setObjectName(QStringLiteral("edBrugernavn"));
    edBrugernavn->setMaxLength(50);
    edAdgangskode = new QLineEdit(info);
    edAdgangskode->setObjectName(QStringLiteral("edAdgangskode"));
    edAdgangskode->setEchoMode(QLineEdit::Password);
    edAdgangskode->setToolTip(QStringLiteral("Adgangskode er krypteret i dette felt"));
    lblAdgangskode = new QLabel(QStringLiteral("Adgangskode"), info);
    cbBrugerniveau = new QComboBox(info);
    cbBrugerniveau->setObjectName(QStringLiteral("cbBrugerniveau"));
    cbAktiv = new QCheckBox(QStringLiteral("Aktiv"), info);
    cbAktiv->setObjectName(QStringLiteral("cbAktiv"));
    btnSkiftAdgangskode = new QPushButton(QStringLiteral("Skift adgangskode"), info);
    btnSkiftAdgangskode->setObjectName(QStringLiteral("btnSkiftAdgangskode"));
    btnForeslaaAdgangskode = new QPushButton(QStringLiteral("Foreslå adgangskode"), info);
    btnForeslaaAdgangskode->setObjectName(QStringLiteral("btnForeslaaAdgangskode"));
    auto *form = new QFormLayout(info);
    form->addRow(QStringLiteral("Brugernavn"), edBrugernavn);
    form->addRow(lblAdgangskode, edAdgangskode);
    form->addRow(QStringLiteral("Brugerniveau"), cbBrugerniveau);
    form->addRow(QString(), cbAktiv);
    auto *passwordButtons = new QHBoxLayout;
    passwordButtons->addWidget(btnSkiftAdgangskode);
    passwordButtons->addWidget(btnForeslaaAdgangskode);
    form->addRow(passwordButtons);
    pcMain->addTab(info, QStringLiteral("Informationer"));

    auto *schools = new QWidget;
    schools->setObjectName(QStringLiteral("tsSkoler"));
    grdBrugersSkoler = new TSchoolGrid(schools);
    grdBrugersSkoler->setObjectName(QStringLiteral("grdBrugersSkoler"));
    grdTilgaengeligeSkoler = new TSchoolGrid(schools);
    grdTilgaengeligeSkoler->setObjectName(QStringLiteral("grdTilgaengeligeSkoler"));
    lblTraekOgSlip = new QLabel(QStringLiteral("Træk og slip skolerne mellem oversigterne for at "
                                               "tilføje eller fjerne skoler på brugeren"),
                                schools);
    lblTraekOgSlip->setObjectName(QStringLiteral("lblTraekOgSlip"));
    auto *grids = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Brugers skoler"), schools));
    left->addWidget(grdBrugersSkoler);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Tilgængelige skoler"), schools));
    right->addWidget(grdTilgaengeligeSkoler);
    grids->addLayout(left);
    grids->addLayout(right);
    auto *schoolLayout = new QVBoxLayout(schools);
    schoolLayout->addLayout(grids);
    schoolLayout->addWidget(lblTraekOgSlip);
    pcMain->addTab(schools, QStringLiteral("Skoler"));

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);
    layout->addLayout(buttons);

    // The connections come last, when all widgets exist. Enter in the name field only runs the
    // check and its message; the result matters in btnOkClick.
    connect(edBrugernavn, &QLineEdit::returnPressed, this, [this] { ValidateUserName(); });
    connect(edAdgangskode, &QLineEdit::returnPressed, this, &TfrmBrugerEgenskaber::PasswordEntered);
    connect(cbBrugerniveau, &QComboBox::currentIndexChanged, this,
            &TfrmBrugerEgenskaber::LevelChanged);
    connect(cbAktiv, &QCheckBox::toggled, this, &TfrmBrugerEgenskaber::ActiveToggled);
    connect(btnForeslaaAdgangskode, &QPushButton::clicked, this,
            &TfrmBrugerEgenskaber::btnForeslaaClick);
    connect(btnSkiftAdgangskode, &QPushButton::clicked, this, &TfrmBrugerEgenskaber::btnSkiftClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmBrugerEgenskaber::btnOkClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // The source is worked out from the receiving grid, as a grid takes drops from the other one
    // only. A drop on grdBrugersSkoler is thus passed on as coming from grdTilgaengeligeSkoler,
    // which SchoolsDropped reads as adding.
    for (TSchoolGrid *grid : {grdBrugersSkoler, grdTilgaengeligeSkoler})
        connect(grid, &TSchoolGrid::schoolsDropped, this,
                [this, grid](const QString &from, const QStringList &codes) {
                    Q_UNUSED(from);
                    SchoolsDropped(grid == grdBrugersSkoler ? grdTilgaengeligeSkoler->objectName()
                                                            : grdBrugersSkoler->objectName(),
                                   codes);
                });
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) {
        // A new teacher user starts with the current school.
        if (index == 1 && creating && teacher && created && grdBrugersSkoler->rowCount() == 0)
            SchoolsDropped(grdTilgaengeligeSkoler->objectName(), {Bruger().GetAktuelSkoleKode()});
    });
}

// Shows a level without running LevelChanged. The old flag is put back instead of false, so a call
// during construction does not end the loading phase early. A level that is not in the list gives
// index -1, an empty selection.
void TfrmBrugerEgenskaber::setLevelIndex(int level)
{
    const bool was = loading;
    loading = true;
    cbBrugerniveau->setCurrentIndex(cbBrugerniveau->findData(level));
    loading = was;
}

// Usable only when creating: the constructors for editing pass teacher id 0 and empty initials.
QString TfrmBrugerEgenskaber::fullTeacherName() const
{
    return TBruger::BuildTeacherUserName(teacherId, initialer);
}

void TfrmBrugerEgenskaber::prepareCreate()
{
    // Without the tab bar the schools page can be reached only through btnOkClick, after the user
    // has been saved.
    pcMain->tabBar()->hide();
    btnOk->setText(QStringLiteral("Næste >>"));
    // The id is drawn before anything is saved, because the password check and the school lists
    // need it while the user is still being entered.
    data.Id = TBrugerService::NewUserId();
    data.UnitId = Bruger().UnitId;
    data.Aktiv = true;
    data.LoginForsog = 0;
    lblAdgangskode->setText(QStringLiteral("Skriv adgangskode"));
    btnSkiftAdgangskode->setEnabled(false);
    cbAktiv->setChecked(true);
    cbAktiv->setEnabled(false);
    // A teacher has level 3 and a name built from id and initials, neither open to choice. If that
    // name is taken, the preparation stops with the fields unfilled, so a caller must test
    // Prepared() before showing the window.
    if (teacher) {
        data.Niveau = 3;
        edBrugernavn->setEnabled(false);
        if (TBruger::UserNameExists(data.UnitId, fullTeacherName())) {
            prepared = false;
            return;
        }
        data.Navn = initialer;
    } else {
        // The preset is one step below the signed-in user, where a higher number means a lower
        // rank: level 1 proposes level 2.
        data.Niveau = Bruger().Niveau + 1;
    }
    edBrugernavn->setText(data.Navn);
    setLevelIndex(data.Niveau);
    stored = data;
    stored.Navn.clear();
    refreshSchools();
}

// Loads the user and locks what the signed-in user may not change. The level combo is not locked
// here; LevelChanged judges each choice instead.
void TfrmBrugerEgenskaber::prepareEdit()
{
    data = TBrugerService::LoadUser(data.Id);
    stored = data;
    storedName = data.Navn;
    const bool mayChange =
        users::MayChangeUser(Bruger().BrugerId, Bruger().Niveau, data.Id, data.Niveau);
    for (QWidget *w :
         std::initializer_list<QWidget *>{btnSkiftAdgangskode, btnForeslaaAdgangskode, cbAktiv,
                                          lblTraekOgSlip, grdBrugersSkoler, grdTilgaengeligeSkoler})
        w->setEnabled(mayChange);
    edBrugernavn->setEnabled(mayChange && !teacher);
    edAdgangskode->setEnabled(false);
    edAdgangskode->setText(shownPassword);
    // Lets Save pass its password test, since the field holds just the placeholder.
    passwordSet = true;
    // A teacher's name is shown up to the first @, so "ab@12" appears as "ab". The full name stays
    // in storedName, from which Save takes it.
    edBrugernavn->setText(teacher ? data.Navn.section(u'@', 0, 0) : data.Navn);
    setLevelIndex(data.Niveau);
    cbAktiv->setChecked(data.Aktiv);
    refreshSchools();
}

// Rereads both lists from the database, so after a failed change the grids still show what is
// stored.
void TfrmBrugerEgenskaber::refreshSchools()
{
    grdBrugersSkoler->setCodes(TBrugerService::UserSchoolCodes(data.Id));
    grdTilgaengeligeSkoler->setCodes(
        TBrugerService::AvailableSchoolCodes(data.Id, Bruger().SkoleKoder));
}

// A teacher's name is taken from data because the field shows a shortened form. School changes do
// not count, as they are stored when dropped.
bool TfrmBrugerEgenskaber::modified() const
{
    const QString name = teacher ? data.Navn : edBrugernavn->text();
    return name != stored.Navn || data.Niveau != stored.Niveau || data.Aktiv != stored.Aktiv ||
           data.LoginForsog != stored.LoginForsog || !pendingPassword.isEmpty();
}

// A new name goes straight to the lookup for duplicates. When editing, the rename rules come
// first: a refused name is replaced by the stored one, and an unchanged name needs no lookup.
bool TfrmBrugerEgenskaber::ValidateUserName()
{
    if (!creating) {
        const QString problem = users::RenameProblem(storedName, edBrugernavn->text());
        if (!problem.isEmpty()) {
            Dialogs().showMessage(problem, QStringLiteral("Omdøb bruger"),
                                  shell::MessageKind::Information);
            edBrugernavn->setText(storedName);
            return false;
        }
        if (edBrugernavn->text() == storedName)
            return true;
    }
    if (TBrugerService::UserNameExists(data.UnitId, edBrugernavn->text(), data.Id)) {
        Dialogs().error(QStringLiteral(
            "En bruger med dette navn findes allerede på licensen, vælg et andet navn."));
        return false;
    }
    return true;
}

// Runs on Enter, and only for a new user whose password has not been accepted yet. Text that is
// merely typed does not reach pendingPassword, which is what Save uses.
void TfrmBrugerEgenskaber::PasswordEntered()
{
    if (!creating || edAdgangskode->isReadOnly())
        return;
    const QString password = edAdgangskode->text();
    if (!THandlePassword::CheckPassword(password, data.Id, true, DM().dbZOPShared)) {
        edAdgangskode->clear();
        edAdgangskode->setFocus();
        pendingPassword.clear();
        return;
    }
    // Locking the field keeps its text equal to pendingPassword and makes a second Enter do
    // nothing.
    edAdgangskode->setReadOnly(true);
    pendingPassword = password;
    OfferCodeLetter(password);
}

void TfrmBrugerEgenskaber::btnForeslaaClick()
{
    // Suggestions are drawn until one passes the check, so the user is never asked about a
    // password that would be refused.
    QString password;
    do
        password = THandlePassword::SuggestPassword();
    while (!THandlePassword::CheckPassword(password, data.Id, false, DM().dbZOPShared));
    if (!Dialogs().askYesNo(users::SuggestionQuestion(password), QStringLiteral("Ny adgangskode")))
        return;
    // For a new user the password waits for Save. For an existing user it is stored at once and
    // stays in force even if the window is cancelled; if storing fails, no letter is offered,
    // since it would carry a password that is not in use.
    if (creating) {
        edAdgangskode->setText(password);
        edAdgangskode->setReadOnly(true);
        pendingPassword = password;
    } else {
        try {
            TBrugerService::SetPasswordNow(data.Id, password);
        } catch (const std::exception &e) {
            Dialogs().error(textOf(e), QStringLiteral("Brugeradministration"));
            return;
        }
    }
    OfferCodeLetter(password);
}

void TfrmBrugerEgenskaber::btnSkiftClick()
{
    TfrmSkiftPassword *dialog = ShowSkiftPassword(this, data.Id, data.Niveau, teacherId, teacher);
    const int result = shell::runModal(*dialog);
    // The password must be read before the dialog is deleted, and the dialog is deleted before the
    // result is tested, so that both outcomes free it.
    const QString password = dialog->NewPassword();
    delete dialog;
    if (result != QDialog::Accepted)
        return;
    data = TBrugerService::LoadUser(data.Id);
    // Takes over the reloaded login counter, so that modified() does not see it as an unsaved
    // edit.
    stored.LoginForsog = data.LoginForsog;
    OfferCodeLetter(password);
}

// Callers pass the plain password, because the field may hold only the placeholder. Answering no
// ends the matter without an error.
void TfrmBrugerEgenskaber::OfferCodeLetter(const QString &Password)
{
    if (!Dialogs().askYesNo(
            QStringLiteral("Du kan udskrive et kodebrev til login med brugernavn og adgangkode "
                           "nu.\rDette er det eneste tidpunkt du kan udskrive kodebrevet, ønsker "
                           "du at udskrive?"),
            QStringLiteral("Udskriv kodebrev")))
        return;
    TUdskriftKodebrev letter(this);
    letter.UserName = edBrugernavn->text();
    letter.Password = Password;
    // The password is stored already; a letter that cannot print must not undo that.
    try {
        letter.Print();
    } catch (const std::exception &e) {
        Dialogs().error(textOf(e), QStringLiteral("Udskriv kodebrev"));
    }
}

// Applies a chosen level to data if the rules allow it; the database gets it in Save. A refused
// choice is put back through setLevelIndex, which keeps this handler from running again.
void TfrmBrugerEgenskaber::LevelChanged(int index)
{
    if (loading || index < 0)
        return;
    // The level is the item's data, not its position in the list.
    const int chosen = cbBrugerniveau->itemData(index).toInt();
    const QString problem =
        users::LevelChangeProblem(Bruger().Niveau, data.Niveau, chosen, teacher);
    if (!problem.isEmpty()) {
        Dialogs().warning(problem, QStringLiteral("Brugerniveau"));
        setLevelIndex(teacher ? 3 : data.Niveau);
        return;
    }
    data.Niveau = chosen;
}

void TfrmBrugerEgenskaber::ActiveToggled(bool checked)
{
    if (loading)
        return;
    // Sets the box without running this handler again. Otherwise putting the tick back would go
    // through the checked branch and reset the login counter of a user whose blocking was just
    // refused.
    const auto tick = [this](bool on) {
        const bool was = loading;
        loading = true;
        cbAktiv->setChecked(on);
        loading = was;
    };
    // Activating needs no question and also clears the failed login count. Blocking must pass the
    // rules and then be confirmed; until then data.Aktiv stays true.
    if (checked) {
        data.Aktiv = true;
        data.LoginForsog = 0;
        return;
    }
    const QString problem = users::DeactivateProblem(Bruger().BrugerId, data.Id, data.Niveau);
    if (!problem.isEmpty()) {
        Dialogs().warning(problem, QStringLiteral("Deaktiver bruger"));
        tick(true);
        return;
    }
    if (Dialogs().askYesNo(
            QStringLiteral("Du er ved at spærre adgang for denne bruger, ønsker du at fortsætte?"),
            QStringLiteral("Deaktiver bruger")))
        data.Aktiv = false;
    else
        tick(true);
}

// The source grid decides the direction: codes from the user's own list are removed, others are
// added. The change is written at once, so cancelling the window does not undo it.
void TfrmBrugerEgenskaber::SchoolsDropped(const QString &from, const QStringList &codes)
{
    const bool remove = from == grdBrugersSkoler->objectName();
    // Uses the level now chosen in the window, saved or not. Adding schools to a level 0 user is
    // still allowed.
    if (remove && data.Niveau == 0) {
        Dialogs().warning(QStringLiteral("Du kan ikke fjerne skoler fra en Administrator"),
                          QStringLiteral("Rediger skoletilknytning"));
        return;
    }
    try {
        TBrugerService::ChangeSchools(data.Id, codes, remove);
    } catch (const std::exception &e) {
        if (remove)
            Dialogs().error(QStringLiteral("Det lykkedes ikke at fjerne skole(r) fra brugeren. "
                                           "Hvis problemet fortsætter, kontakt Vindrop Support!"),
                            QStringLiteral("Fjern skole(r)"));
        else
            Dialogs().error(textOf(e), QStringLiteral("Opret/rediger bruger"));
    }
    refreshSchools();
}

// Checks the input, then creates or updates the user. On failure it shows the reason and returns
// false, with stored and storedName unchanged.
bool TfrmBrugerEgenskaber::Save()
{
    const bool hasPassword = creating ? !pendingPassword.isEmpty() : passwordSet;
    if (edBrugernavn->text().trimmed().isEmpty() || !hasPassword) {
        Dialogs().error(
            QStringLiteral("Brugernavn og adgangskode skal være udfyldt med gyldige værdier."),
            QStringLiteral("Opret/rediger bruger"));
        return false;
    }
    // The shortened name in a teacher's field must not be saved, so the full name is built when
    // creating and taken from storedName when editing.
    if (teacher)
        data.Navn = creating ? fullTeacherName() : storedName;
    else
        data.Navn = edBrugernavn->text().trimmed();
    try {
        if (creating && !created) {
            // Stays empty for an ordinary user; only a teacher's user is linked to a teacher id
            // and initials.
            std::optional<TLaererKobling> link;
            if (teacher)
                link = TLaererKobling{teacherId, initialer};
            TBrugerService::CreateUser(data, pendingPassword, link);
            // Set only after CreateUser has returned, since btnOkClick and the schools page take
            // it as proof that the user exists.
            created = true;
            pendingPassword.clear();
        } else {
            TBrugerService::SaveUser(data);
        }
    } catch (const std::exception &e) {
        Dialogs().error(textOf(e), QStringLiteral("Brugeradministration"));
        return false;
    }
    stored = data;
    storedName = data.Navn;
    return true;
}

// For a new user the first click saves and moves on to the schools page, and a later click only
// leaves btnAnnuller as the way out. For an existing user one click saves and closes.
void TfrmBrugerEgenskaber::btnOkClick()
{
    if (creating && created) {
        // On the schools page: the user exists, the schools are stored as they are dropped.
        btnOk->hide();
        btnAnnuller->setText(QStringLiteral("Afslut"));
        return;
    }
    if (!creating && !modified() && edBrugernavn->text() == storedName) {
        reject();
        return;
    }
    if (!ValidateUserName() || !Save()) {
        reject();
        return;
    }
    if (!creating) {
        accept();
        return;
    }
    btnOk->setText(QStringLiteral("Næste >>"));
    btnAnnuller->setText(QStringLiteral("Afbryd"));
    // Must follow Save: the page change triggers the handler that gives a new teacher user the
    // current school, and that handler requires created.
    pcMain->setCurrentIndex(1);
}

TfrmOpretNyBruger::TfrmOpretNyBruger(QWidget *Owner)
    : TfrmBrugerEgenskaber(Owner, true, false, 0, 0, QString())
{}

// The user id 0 is replaced in prepareCreate. Test Prepared() after construction, as the teacher
// may already have a user.
TfrmOpretNyLaerer::TfrmOpretNyLaerer(QWidget *Owner, int TeacherId, const QString &Initialer)
    : TfrmBrugerEgenskaber(Owner, true, true, 0, TeacherId, Initialer)
{}

TfrmRedigerBruger::TfrmRedigerBruger(QWidget *Owner, int UserId)
    : TfrmBrugerEgenskaber(Owner, false, false, UserId, 0, QString())
{}

// No teacher id or initials are needed, because an existing teacher user keeps its stored name.
TfrmRedigerLaerer::TfrmRedigerLaerer(QWidget *Owner, int UserId)
    : TfrmBrugerEgenskaber(Owner, false, true, UserId, 0, QString())
{}
