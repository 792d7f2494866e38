/*
 * Shows the window where the user picks a format and a folder, runs the chosen producer and saves
 * the result. ShowEksportForPupils looks the pupils up and passes them to ShowEksport, which
 * copies them into a selection and opens the window modally. On OK, btnOKClick fills a
 * TEksportRun, calls the producer, sends the log record and, unless the producer wrote its own
 * file, hands the lines to WriteListToFolder. Lines, folder and FileName are members shared by
 * these steps, and formats must stay unchanged while the list holds indexes into it.
 */
#include "exports/export_window.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/printdata/mem_data.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "exports/export_util.h"
#include "exports/library_exports.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TformEksport *TformEksport::CreateForSelection(QWidget *Owner, const ExportSelection &Selection)
{
    return new TformEksport(Owner, Selection);
}

TformEksport::TformEksport(QWidget *Owner, const ExportSelection &Selection)
    : TBaseForm(Owner)
    , Selection(Selection)
{
    setObjectName(QStringLiteral("formEksport"));
    setWindowTitle(QStringLiteral("Eksporter"));
    RememberLayout = false;
    // Has to come before FormCreate, which fills the list and the folder tree created here.
    buildWindow();
    FormCreate();
}

TformEksport::~TformEksport() = default;

void TformEksport::buildWindow()
{
    setFixedSize(534, 559);
    auto *grid = new QGridLayout(this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Vælg filformat"), this));
    lvFilformater = new QListWidget(this);
    lvFilformater->setObjectName(QStringLiteral("lvFilformater"));
    lvFilformater->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(lvFilformater, 3);
    left->addWidget(new QLabel(QStringLiteral("Beskrivelse af filformat"), this));
    mmBeskrivelse = new QPlainTextEdit(this);
    mmBeskrivelse->setObjectName(QStringLiteral("mmBeskrivelse"));
    mmBeskrivelse->setReadOnly(true);
    mmBeskrivelse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmBeskrivelse->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: silver; }"));
    left->addWidget(mmBeskrivelse, 2);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Vælg sti"), this));
    folderModel = new QFileSystemModel(this);
    folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // QFileSystemModel loads nothing until a root path is set; the empty path stands for the top
    // of the file system, with the drives beneath it.
    folderModel->setRootPath(QString());
    tvMapper = new QTreeView(this);
    tvMapper->setObjectName(QStringLiteral("tvMapper"));
    tvMapper->setModel(folderModel);
    tvMapper->setHeaderHidden(true);
    // Leaves the name column alone in view and hides the file details that the model also
    // supplies.
    for (int c = 1; c < folderModel->columnCount(); ++c)
        tvMapper->hideColumn(c);
    right->addWidget(tvMapper, 3);
    lblBemaerk = new QLabel(
        QStringLiteral("BEMÆRK! Overførsel af oplysninger fra Zop til andre systemer skal være "
                       "omfattet af skolens/ kommunens anmeldelse til Datatilsynet."),
        this);
    lblBemaerk->setObjectName(QStringLiteral("lblBemaerk"));
    lblBemaerk->setWordWrap(true);
    right->addWidget(lblBemaerk, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);

    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 1);

    connect(lvFilformater, &QListWidget::currentItemChanged, this,
            [this] { lvFilformaterSelectItem(); });
    // Must follow setModel, which gives the tree a new selection model. When the current index
    // becomes invalid, the folder chosen before is kept.
    connect(tvMapper->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    folder = folderModel->filePath(current);
            });
    // btnOKClick lets exceptions from the producer and from the file write pass through, so the
    // click runs inside showErrorsOf.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

void TformEksport::FormCreate()
{
    const TSkole *skole = Bruger().Skole.get();
    // Without a school the boarding-school entry is left out. The list is replaced before the
    // widget is cleared, because the selection handler reads formats.
    formats = EksportFormater(skole && skole->IsBoardingSchool(), CountrySettings().IsGreenland());
    lvFilformater->clear();
    // Alphabetical as people read it: "Dantek" before "DDElibra".
    QList<int> order;
    for (int i = 0; i < formats.size(); ++i)
        order.append(i);
    // Sorts positions, not the formats themselves, so that each position can be stored with its
    // item and still point into formats. Captions equal apart from case keep their catalogue
    // order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return formats[a].Caption.compare(formats[b].Caption, Qt::CaseInsensitive) < 0;
    });
    for (int i : order) {
        auto *item = new QListWidgetItem(formats[i].Caption);
        item->setData(Qt::UserRole, i);
        // A format whose producer the program does not have yet cannot be chosen.
        if (!formats[i].Producer)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        lvFilformater->addItem(item);
    }
    // Nothing is chosen at the start, so pressing OK at once leads to the request to choose a
    // format.
    lvFilformater->setCurrentItem(nullptr);
    const QModelIndex first = folderModel->index(0, 0, tvMapper->rootIndex());
    if (first.isValid())
        tvMapper->expand(first);
}

// Null when nothing is current or the entry is greyed. The pointer leads into formats and becomes
// invalid when FormCreate fills that list again.
const TEksportFormat *TformEksport::chosenFormat() const
{
    const QListWidgetItem *item = lvFilformater->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return nullptr;
    return &formats[item->data(Qt::UserRole).toInt()];
}

void TformEksport::lvFilformaterSelectItem()
{
    // Cleared before the test, so that no old description remains when the current item goes away.
    mmBeskrivelse->clear();
    const QListWidgetItem *item = lvFilformater->currentItem();
    if (!item)
        return;
    mmBeskrivelse->setPlainText(formats[item->data(Qt::UserRole).toInt()].Description.join('\n'));
    mmBeskrivelse->moveCursor(QTextCursor::Start);
}

// Picks the first enabled entry whose caption matches exactly, case included. Otherwise it returns
// false and leaves the current choice as it was.
bool TformEksport::ChooseFormat(const QString &Caption)
{
    for (int i = 0; i < lvFilformater->count(); ++i) {
        QListWidgetItem *item = lvFilformater->item(i);
        if (item->text() == Caption && (item->flags() & Qt::ItemIsEnabled)) {
            lvFilformater->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

void TformEksport::SetFolder(const QString &Path)
{
    const QModelIndex index = folderModel->index(Path);
    if (index.isValid())
        tvMapper->setCurrentIndex(index);
    // The tree knows only folders that exist; the run checks the folder it is given.
    folder = Path;
}

// Starts a new line in the window's own Lines, which AppendField then extends.
void TformEksport::AddLine(const QString &Value, bool AppendSeparator, const QString &Separator,
                           bool ConvertDos)
{
    TEksportUtil::AddLine(Lines, Value, AppendSeparator, Separator, ConvertDos);
}

void TformEksport::AppendField(const QString &Value, bool AppendSeparator, const QString &Separator,
                               bool ConvertDos)
{
    TEksportUtil::AppendField(Lines, Value, AppendSeparator, Separator, ConvertDos);
}

// Runs one export from start to finish. The checks come first, so a missing format or folder ends
// the call before any producer starts, with the window still open.
void TformEksport::btnOKClick()
{
    const TEksportFormat *format = chosenFormat();
    if (!format) {
        Dialogs().information(QStringLiteral("Vælg et filformat"));
        return;
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Dialogs().error(QStringLiteral("Vælg en mappe, som findes, at gemme filen i."));
        return;
    }
    Lines.clear();
    // The run points to the window's selection, and its callbacks capture local variables by
    // reference, so a producer must not keep either after it returns.
    TEksportRun run;
    run.Selection = &Selection;
    run.PersonIds = PersonIds;
    run.Folder = folder;
    run.IsAdministration = Bruger().Skole && Bruger().Skole->Forvaltning;
    run.Database = &DM().pFIBDatabase;
    // The record waits until the producer has finished: a run that fails has exported nothing.
    QString fieldList;
    bool logged = false;
    // If a producer calls this more than once, the last field list replaces the earlier ones and a
    // single record is sent.
    run.LogExport = [&](const QString &Fields) {
        fieldList = Fields;
        logged = true;
    };
    // Created at the first protection lookup and reused for each later person, so a format that
    // does not ask about protection creates no query.
    std::unique_ptr<db::Query> protection;
    run.Protection = [&](const QString &CprNr) {
        if (!protection)
            protection =
                TEksportUtil::CreateQuery(DM().pFIBDatabase, TEksportUtil::AddressProtectionSql());
        return TEksportUtil::GetAddressProtection(*protection, CprNr, QDateTime::currentDateTime());
    };
    try {
        format->Producer(run);
    } catch (...) {
        Lines.clear();
        // Passing the exception on also skips the log record and the file write below.
        throw;
    }
    // The producer reported failure without throwing: nothing is logged or saved, and the window
    // stays open for another try.
    if (run.Failed)
        return;
    if (logged)
        LogExport(format->Caption, fieldList);
    // Such a producer has already written its output, so no save question follows; CloseCatalogue
    // decides whether the window closes.
    if (run.WroteItself) {
        if (run.CloseCatalogue)
            accept();
        return;
    }
    Lines = run.Lines;
    FileName = run.FileName;
    // The window closes after a completed write. With no lines, or the answer No, it stays open
    // and the user can choose again.
    if (WriteListToFolder())
        accept();
}

bool TformEksport::WriteListToFolder()
{
    // Tested before the question, so the user is not asked to save a file that would have no
    // content.
    if (Lines.isEmpty()) {
        Dialogs().information(QString::fromUtf8(IngenDataText));
        Lines.clear();
        return false;
    }
    QString path = folder;
    // Accepts either kind of slash at the end: "C:/Data" gets one before the file name, while
    // "C:/" is used as it is.
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += FileName;
    const QString shown = QDir::toNativeSeparators(path);
    const QString question =
        QFile::exists(path) ? QStringLiteral("Filen ") + shown +
                                  QStringLiteral(" eksisterer i forvejen,\rvil du overskrive den?")
                            : QStringLiteral("Gem filen ") + shown + QStringLiteral(" ?");
    if (!Dialogs().askYesNo(question, QStringLiteral("Ekporter data")))
        return false;
    // Empties Lines as it writes. An exception from here skips accept in btnOKClick, so the window
    // remains open.
    return TEksportUtil::WriteLinesToFile(Lines, path);
}

void TformEksport::LogExport(const QString &Caption, const QString &FieldList)
{
    auto record =
        CreateParagraf19LogEx(QStringLiteral("Eksport"), QStringLiteral("Eksport til ") + Caption);
    // Without a record object there is nothing to fill in, and the export goes on unlogged.
    if (!record)
        return;
    record->SetAccessKind(2);
    // Names the pupils of the whole selection, whichever of them the producer wrote. Rows with an
    // empty CPRNR are left out, and without that column the list is empty.
    record->AddPersonsDelimited(
        Selection.columnTexts(QStringLiteral("CPRNR")).join(QLatin1Char(',')), u',');
    record->AddField(QStringLiteral("exportedvalues"), FieldList.toUpper());
    // Ownership moves to the repository, so record must not be used after this call.
    LogRepository.SendParagraf19Log(std::move(record));
}

// The window is a local object, so it is destroyed when the modal run ends. The ids are set before
// it opens because btnOKClick copies them into the run.
void ShowEksport(QWidget *Owner, const TMemData &Selection, const QString &PersonIds)
{
    TformEksport window(Owner, ExportSelection::FromMemData(Selection));
    window.SetPersonIds(PersonIds);
    shell::runModal(window);
}

void ShowEksportForPupils(QWidget *Owner, const QStringList &PersonIds, db::DataSet &Source)
{
    // Its destructor runs however the function is left, also when the search throws. Being
    // declared first, it is destroyed last, after the search and the table.
    struct RestartRead
    {
        ~RestartRead()
        {
            // An exception leaving a destructor would end the program, so everything is caught
            // here.
            try {
                // Starts the read transaction when the data module exists and the transaction is
                // not already active.
                if (TDM *dm = TDM::Instance(); dm && !dm->pFIBTransactionRead.active())
                    dm->pFIBTransactionRead.start();
            } catch (...) {
                // A lost connection has its own handler; the opener's error stays the one shown.
            }
        }
    } restart;
    TZopSearch search;
    search.SetIncludeParents(true);
    // May be local, as ShowEksport returns after the window has closed.
    TMemData selection;
    search.SearchToMemData(PersonIds, Source, selection);
    ShowEksport(Owner, selection, PersonIds.join(QLatin1Char(',')));
}
