/*
 * Lets a user pick one template of a printout, or in design mode create, import, copy, edit,
 * delete and web-enable templates. The chooser and the editor window share one data set, whose
 * current row is both the selection and the row being changed. A command runs inside runCommand:
 * it puts the row in edit or insert, lets the editor fill it, sets the school code and has the
 * controller apply it. Creating an empty template differs, as the window then closes with the row
 * still pending. The data set and UdskriftId must be set before Execute, and Controller before a
 * design command.
 */
#include "printing/controller/template_chooser.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/user/bruger.h"
#include "printing/controller/template_rules.h"
#include "printing/controller/template_store.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/controller/udskrift_sortering_frame.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kNavn = QStringLiteral("NAVN");
const QString kEjerTypeId = QStringLiteral("EJER_TYPE_ID");
const QString kSkabelonFil = QStringLiteral("SKABELON_FIL");
const QString kSketchFil = QStringLiteral("SKETCH_FIL");
const QString kWeb = QStringLiteral("WEB");
const QString kId = QStringLiteral("ID");

// Insert counts as well as Edit, so a failed command also gives up a row it had only just
// appended.
bool editing(const db::DataSet &ds)
{
    return ds.state() == db::DataSet::State::Edit || ds.state() == db::DataSet::State::Insert;
}

// showSketch and the menu commands test this before they read a field of the current row.
bool hasRow(const db::DataSet &ds)
{
    return ds.active() && !ds.isEmpty() && ds.recNo() >= 0;
}

} // namespace

// Builds every widget whatever the mode; setUpControls later decides which of them show, once the
// caller has set the data set and the options.
TfrmUdskriftSkabelonVaelger::TfrmUdskriftSkabelonVaelger(QWidget *Owner)
    : TBaseForm(Owner)
    , cxGrid(new grid::GridView(this))
    , imgSketch(new QLabel(this))
    , pnlSortering(new QWidget(this))
    , cbMedtagBeskyttede(new QCheckBox(
          QStringLiteral("Medtag hemmelige telefonnumre og beskyttede adresser"), this))
    , pnlFilter(new QGroupBox(QStringLiteral("Filter:"), this))
    , rbAlle(new QRadioButton(QStringLiteral("Alle"), pnlFilter))
    , rbYngste(new QRadioButton(QStringLiteral("Yngste elever"), pnlFilter))
    , rbAeldste(new QRadioButton(QStringLiteral("Ældste elever"), pnlFilter))
    , btnOpretNy(new QPushButton(QStringLiteral("Opret &ny..."), this))
    , btnImporter(new QPushButton(QStringLiteral("&Importer..."), this))
    , btnOk(new QPushButton(QStringLiteral("&OK"), this))
    , btnLuk(new QPushButton(QStringLiteral("&Luk"), this))
    , pmSkabeloner(new QMenu(this))
{
    setObjectName(QStringLiteral("frmUdskriftSkabelonVaelger"));
    setWindowTitle(QStringLiteral("Vælg skabelon"));
    RememberLayout = false;
    setSizeGripEnabled(false);

    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setKeyField(kId);
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both objects need the filter: mouse events of an item view arrive at its viewport, key
    // presses at the view itself.
    cxGrid->viewport()->installEventFilter(this);
    cxGrid->installEventFilter(this);
    imgSketch->setObjectName(QStringLiteral("imgSketch"));
    imgSketch->setScaledContents(true);
    imgSketch->setFixedSize(180, 250);
    imgSketch->setFrameShape(QFrame::StyledPanel);
    // The picture's place shows also while a template has none.
    imgSketch->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
    pnlSortering->setObjectName(QStringLiteral("pnlSortering"));
    cbMedtagBeskyttede->setObjectName(QStringLiteral("cbMedtagBeskyttede"));
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    rbAlle->setObjectName(QStringLiteral("rbAlle"));
    rbYngste->setObjectName(QStringLiteral("rbYngste"));
    rbAeldste->setObjectName(QStringLiteral("rbAeldste"));
    rbAlle->setChecked(true);
    btnOpretNy->setObjectName(QStringLiteral("btnOpretNy"));
    btnImporter->setObjectName(QStringLiteral("btnImporter"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    pmSkabeloner->setObjectName(QStringLiteral("pmSkabeloner"));
    QAction *rediger = pmSkabeloner->addAction(QStringLiteral("Rediger..."), this,
                                               [this] { actRedigerExecute(); });
    rediger->setObjectName(QStringLiteral("actRediger"));
    QAction *kopier =
        pmSkabeloner->addAction(QStringLiteral("Kopier..."), this, [this] { actKopierExecute(); });
    kopier->setObjectName(QStringLiteral("actKopier"));
    pmSkabeloner->addSeparator();
    QAction *slet =
        pmSkabeloner->addAction(QStringLiteral("Slet..."), this, [this] { actSletExecute(); });
    slet->setObjectName(QStringLiteral("actSlet"));

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOpretNy, &QPushButton::clicked, this, [this] { btnOpretNyClick(); });
    connect(btnImporter, &QPushButton::clicked, this, [this] { btnImporterClick(); });
    // A double click means OK except in the web column, where clicks belong to the check box. The
    // index is mapped to the source model first, because fieldOf is asked with a source column.
    connect(cxGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && cxGrid->gridModel()
                                       ->fieldOf(cxGrid->gridModel()->mapToSource(index).column())
                                       .compare(kWeb, Qt::CaseInsensitive) != 0)
            btnOkClick();
    });
    // The position arrives in viewport coordinates, so it is the viewport and not the grid that
    // maps it to the screen.
    connect(cxGrid, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (DesignMode)
            pmSkabeloner->popup(cxGrid->viewport()->mapToGlobal(at));
    });

    auto *filterLayout = new QVBoxLayout(pnlFilter);
    filterLayout->addWidget(rbAlle);
    filterLayout->addWidget(rbYngste);
    filterLayout->addWidget(rbAeldste);
    // Only an empty layout for now; setUpControls puts the sorting frame in it when there are
    // criteria to show.
    new QVBoxLayout(pnlSortering);
    pnlSortering->layout()->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    left->addWidget(cxGrid, 1);
    left->addWidget(pnlSortering);
    auto *right = new QVBoxLayout;
    right->addWidget(imgSketch);
    right->addWidget(cbMedtagBeskyttede);
    right->addWidget(pnlFilter);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpretNy);
    buttons->addWidget(btnImporter);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(640, 420);
}

// The model is a member and dies right after this body, while child widgets live on until the
// QWidget base destructor. The grid must therefore be deleted by hand or it would outlast its
// model.
TfrmUdskriftSkabelonVaelger::~TfrmUdskriftSkabelonVaelger()
{
    delete cxGrid; // before the model it shows
    cxGrid = nullptr;
}

// Both checks come before setUpControls, which dereferences the data set without testing it.
bool TfrmUdskriftSkabelonVaelger::Execute()
{
    if (!Templates)
        throw std::runtime_error("SkabelonDataset ikke angivet.");
    if (UdskriftId == 0)
        throw std::runtime_error("Udskrift_Id ikke angivet.");
    setUpControls();
    // Centres the window over its parent. With the parent's centre at (800, 500) and this window
    // at 640 by 420, rect().center() is (319, 209), so the top left corner goes to (481, 291).
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    return shell::runModal(*this) == QDialog::Accepted;
}

void TfrmUdskriftSkabelonVaelger::setUpControls()
{
    // A missing Sortering counts as zero criteria, which keeps the sort panel hidden and
    // SetSortering from being called with null.
    const printing::ChooserLayout layout = printing::ChooserLayoutFor(
        DesignMode, Sortering ? Sortering->Count() : 0, ShowSiblingFilter, ShowIncludeProtected);
    model = std::make_unique<db::DataSetModel>(Templates);
    cxGrid->setSourceModel(model.get());
    grid::Column web(kWeb, QStringLiteral("Web"), {}, layout.webColumn, 40);
    web.checkBox = true;
    cxGrid->setColumns({grid::Column(kNavn, QStringLiteral("Skabelon"), {}, true, 260),
                        grid::Column(QStringLiteral("EJER_TYPE"), QStringLiteral("Ejer"), {},
                                     layout.ownerColumn, 110),
                        web});
    // The data set's current row is the proposed template; sorting leaves it current.
    const QVariant current =
        hasRow(*Templates) ? Templates->fieldByName(kId).variant() : QVariant();
    cxGrid->sortByField(kNavn);
    if (current.isValid())
        cxGrid->locateId(current);
    connect(Templates, &db::DataSet::currentChanged, this, [this] { showSketch(); });

    btnOpretNy->setVisible(layout.designCommands);
    btnImporter->setVisible(layout.designCommands);
    pnlFilter->setVisible(layout.siblingFilter);
    cbMedtagBeskyttede->setVisible(layout.includeProtected);
    pnlSortering->setVisible(layout.sortPanel);
    // Made at most once, and only when the panel shows; a later Execute finds the frame in place.
    if (layout.sortPanel && !frSortering) {
        frSortering = new TfrUdskriftSortering(pnlSortering);
        frSortering->setObjectName(QStringLiteral("frUdskriftSortering"));
        pnlSortering->layout()->addWidget(frSortering);
        frSortering->SetSortering(Sortering);
    }
    // Called directly for the first row, since currentChanged was connected only after the grid
    // had been sorted and placed.
    showSketch();
}

// Every way through either sets a picture or clears the label, so the picture of the previous row
// does not stay behind when the new one has no sketch or one that fails to load.
void TfrmUdskriftSkabelonVaelger::showSketch()
{
    if (!hasRow(*Templates)) {
        imgSketch->clear();
        return;
    }
    const db::Value sketch = Templates->fieldByName(kSketchFil);
    QPixmap picture;
    if (sketch.isNull() || !picture.loadFromData(sketch.asBytes(), "JPEG"))
        imgSketch->clear();
    else
        imgSketch->setPixmap(picture);
}

int TfrmUdskriftSkabelonVaelger::GetSiblingFilter() const
{
    if (rbYngste->isChecked())
        return 1;
    if (rbAeldste->isChecked())
        return 2;
    return 0;
}

// Owner type 1 is locked to everyone but support users. A row with no owner gives false and so is
// not locked.
bool TfrmUdskriftSkabelonVaelger::ownedByAllAndNoSupport() const
{
    if (!hasRow(*Templates))
        return false;
    const db::Value owner = Templates->fieldByName(kEjerTypeId);
    return !owner.isNull() && owner.asInteger() == 1 && !printing::IsSupportUser();
}

// Derives the school code from the owner, so it must run after the editor has written EJER_TYPE_ID
// and while the row is still in edit or insert. A null owner is passed as 0, which yields an empty
// code.
void TfrmUdskriftSkabelonVaelger::setSkolekode()
{
    const db::Value owner = Templates->fieldByName(kEjerTypeId);
    // Stays empty when the user has no school; owner type 2 then gets that empty value as its
    // code.
    QVariant forvaltning;
    if (Bruger().Skole)
        Bruger().Skole->GetForvaltningSkolekode(forvaltning);
    Templates->setFieldValue(QStringLiteral("SKOLEKODE"),
                             printing::SkolekodeForEjerType(owner.isNull() ? 0 : owner.asInteger(),
                                                            Bruger().GetAktuelSkoleKode().toInt(),
                                                            forvaltning));
}

// The cancel sits inside the guarded call and before the rethrow, so the row has left edit state
// before the error is shown. A command that merely returns is not cancelled here and must cancel
// its own pending row.
void TfrmUdskriftSkabelonVaelger::runCommand(const std::function<void()> &command)
{
    dialogs::showErrorsOf([&] {
        try {
            command();
        } catch (...) {
            if (editing(*Templates))
                Templates->cancel();
            throw;
        }
    });
    // Reached after a reported failure too. The picture is read again because a command can change
    // the current row's sketch without moving to another row.
    showSketch();
}

// The row is found again by id and not by position, because a new name can give it another place
// in the name order.
void TfrmUdskriftSkabelonVaelger::applyAndShow(const QVariant &id)
{
    Controller->ApplyTemplates();
    if (id.isValid())
        cxGrid->locateId(id);
}

// Also the end of a double click and of btnOpretNyClick. In design mode OK leads on to editing the
// template, hence the owner check; outside design mode the same template may be chosen for
// printing.
void TfrmUdskriftSkabelonVaelger::btnOkClick()
{
    if (DesignMode && ownedByAllAndNoSupport()) {
        Dialogs().showMessage(QStringLiteral("Du har ikke adgang til at redigere denne skabelon"),
                              QStringLiteral("Rediger skabelon"), dialogs::MessageKind::Warning);
        return;
    }
    // Copied only on OK, so closing with Luk leaves the value GetIncludeProtected returns as it
    // was.
    IncludeProtected = cbMedtagBeskyttede->isChecked();
    accept();
}

// Does not call applyAndShow as import and copy do: on success the appended row is still pending
// when the window closes, and the caller finds it as the current row.
void TfrmUdskriftSkabelonVaelger::btnOpretNyClick()
{
    runCommand([this] {
        Controller->AppendTemplate();
        TfrmUdskriftSkabelonRediger editor(this);
        editor.SetTemplates(Templates);
        // Declining the editor raises nothing, so runCommand would leave the appended row pending;
        // it has to be cancelled here.
        if (!editor.NewTemplate()) {
            Templates->cancel();
            return;
        }
        // The owner check in btnOkClick does not stop a row made here, since the editor offers
        // owner type 1 to support users only.
        setSkolekode();
        // The designer opens on the new, empty template; its row is stored when it is saved.
        btnOkClick();
    });
}

// Reads and checks the file completely before a row is appended, so the early returns have no
// pending row to cancel.
void TfrmUdskriftSkabelonVaelger::btnImporterClick()
{
    runCommand([this] {
        const QString ext = TUdskriftController::ProjectFileExt(ProjectType);
        shell::SaveDialogRequest request;
        request.title = QStringLiteral("Importer skabelonfil");
        request.filter = QStringLiteral("*.%1|*.%1").arg(ext);
        request.defaultExt = ext;
        // The request type made for saving is used here to open a file, so there is nothing to
        // overwrite and no question to ask.
        request.overwritePrompt = false;
        const std::optional<shell::SaveDialogChoice> choice =
            SaveDialogs().askOpenFileName(request);
        if (!choice)
            return;
        const QString fileName = choice->fileName;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            Dialogs().error(QStringLiteral("Filen \"%1\" kan ikke læses: %2")
                                .arg(QFileInfo(fileName).fileName(), file.errorString()));
            return;
        }
        const QByteArray contents = file.readAll();
        const QString bad = printing::CheckImportedTemplate(fileName, contents, ProjectType);
        if (!bad.isEmpty()) {
            Dialogs().error(bad);
            return;
        }
        // The sketch is optional. If its file is missing, cannot be opened or does not begin like
        // a JPEG, the import goes on with an empty sketch and the field is left unset.
        QByteArray sketch;
        QFile sketchFile(TUdskriftController::SketchFileName(fileName, ProjectType));
        if (sketchFile.exists() && sketchFile.open(QIODevice::ReadOnly)) {
            sketch = sketchFile.readAll();
            if (!printing::IsJpeg(sketch))
                sketch.clear();
        }

        appendThroughEditor(printing::ImportedTemplateName(fileName), contents, sketch);
    });
}

// Access is tested before the row goes into edit, so a refusal leaves nothing to undo.
void TfrmUdskriftSkabelonVaelger::actRedigerExecute()
{
    if (!hasRow(*Templates))
        return;
    if (ownedByAllAndNoSupport()) {
        Dialogs().showMessage(QStringLiteral("Du har ikke adgang til at redigere denne skabelon"),
                              QStringLiteral("Rediger skabelon"), dialogs::MessageKind::Warning);
        return;
    }
    runCommand([this] {
        const QVariant id = Templates->fieldByName(kId).variant();
        Templates->edit();
        TfrmUdskriftSkabelonRediger editor(this);
        editor.SetTemplates(Templates);
        if (!editor.EditTemplate()) {
            Templates->cancel();
            return;
        }
        // The editor may have changed the owner, and the old school code would then belong to the
        // wrong one.
        setSkolekode();
        applyAndShow(id);
    });
}

// Has no owner check, because the original is only read. A user without support rights can thus
// copy a template of owner type 1 and must pick another owner for the copy.
void TfrmUdskriftSkabelonVaelger::actKopierExecute()
{
    if (!hasRow(*Templates))
        return;
    runCommand([this] {
        // File and sketch are fetched before appendThroughEditor, which makes a new row current;
        // read later, they would come from that row.
        const QByteArray file = Templates->fieldByName(kSkabelonFil).asBytes();
        const db::Value sketchValue = Templates->fieldByName(kSketchFil);
        const QByteArray sketch = sketchValue.isNull() ? QByteArray() : sketchValue.asBytes();
        appendThroughEditor({}, file, sketch);
    });
}

void TfrmUdskriftSkabelonVaelger::appendThroughEditor(const QString &name, const QByteArray &file,
                                                      const QByteArray &sketch)
{
    Controller->AppendTemplate();
    // Taken from the new row while it is current, for finding the template again after the apply.
    const QVariant id = Templates->fieldByName(kId).variant();
    if (!name.isEmpty())
        Templates->setFieldValue(kNavn, name);
    TfrmUdskriftSkabelonRediger editor(this);
    editor.SetTemplates(Templates);
    if (!editor.NewTemplate()) {
        Templates->cancel();
        return;
    }
    setSkolekode();
    // Written only after OK. The editor can do without the file here, because it looks at the
    // template text only for a web template and NewTemplate hides that choice.
    Templates->setFieldValue(kSkabelonFil, file);
    if (!sketch.isEmpty())
        Templates->setFieldValue(kSketchFil, sketch);
    applyAndShow(id);
}

// The question is asked before runCommand, so answering no touches neither the row nor the
// controller.
void TfrmUdskriftSkabelonVaelger::actSletExecute()
{
    if (!hasRow(*Templates))
        return;
    if (ownedByAllAndNoSupport()) {
        Dialogs().showMessage(QStringLiteral("Du har ikke adgang til at slette denne skabelon"),
                              QStringLiteral("Slet skabelon"), dialogs::MessageKind::Warning);
        return;
    }
    const QString navn = Templates->fieldByName(kNavn).asString();
    if (!Dialogs().askYesNo(QStringLiteral("Vil du slette den valgte skabelon \"%1\"?").arg(navn),
                            QStringLiteral("Slet skabelon")))
        return;
    runCommand([this] { Controller->DeleteTemplate(); });
}

// Takes a zero-based row of the data set, not a position in the sorted grid. The range test also
// catches the -1 that an invalid index gives. The row is made current first, as the reads and the
// edit below work on the current row.
void TfrmUdskriftSkabelonVaelger::ToggleWeb(int row)
{
    if (row < 0 || row >= Templates->recordCount())
        return;
    Templates->setRecNo(row);
    if (!printing::WebEditable(DesignMode, Templates->fieldByName(kEjerTypeId).variant(),
                               printing::IsSupportUser()))
        return;
    runCommand([this] {
        const QVariant id = Templates->fieldByName(kId).variant();
        // An empty flag converts to 0 and so counts as not ticked; the first toggle then sets 1.
        const bool ticked = Templates->fieldByName(kWeb).variant().toInt() == 1;
        QString msg;
        // A template the web cannot run is not offered there, however the flag is set.
        if (!ticked &&
            !TDesignUdskriftController::CheckWebTemplate(
                QString::fromUtf8(Templates->fieldByName(kSkabelonFil).asBytes()), msg)) {
            Dialogs().error(msg);
            return;
        }
        Templates->edit();
        Templates->setFieldValue(kWeb, ticked ? 0 : 1);
        applyAndShow(id);
    });
}

bool TfrmUdskriftSkabelonVaelger::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed in the constructor, but the model comes only with setUpControls;
    // events in between go straight to the base class.
    if (!cxGrid || !model)
        return TBaseForm::eventFilter(watched, event);
    const auto isWebIndex = [this](const QModelIndex &index) {
        return index.isValid() &&
               cxGrid->gridModel()
                       ->fieldOf(cxGrid->gridModel()->mapToSource(index).column())
                       .compare(kWeb, Qt::CaseInsensitive) == 0;
    };
    if (watched == cxGrid->viewport()) {
        // Press, release and double click are all swallowed on the web column, but only the
        // release toggles, so one click is one change. A double click sends two releases and takes
        // the flag from 0 to 1 and back to 0. As the grid does not see the press, ToggleWeb moves
        // the current row itself.
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const QModelIndex index =
                cxGrid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (isWebIndex(index)) {
                // The check box is written through the controller, never by the grid itself.
                if (type == QEvent::MouseButtonRelease)
                    ToggleWeb(cxGrid->gridModel()->mapToSource(index).row());
                return true;
            }
        }
    } else if (watched == cxGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space does for the keyboard what a click does for the mouse; in other columns it goes on
        // to the grid.
        if (key->key() == Qt::Key_Space && isWebIndex(cxGrid->currentIndex())) {
            ToggleWeb(cxGrid->currentSourceRow());
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

TfrmUdskriftSkabelonRediger::TfrmUdskriftSkabelonRediger(QWidget *Owner)
    : TBaseForm(Owner)
    , edtNavn(new QLineEdit(this))
    , cbEjer(new QComboBox(this))
    , cbWeb(new QCheckBox(QStringLiteral("Tilgængelig på web"), this))
    , btnOk(new QPushButton(QStringLiteral("OK"), this))
    , btnCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmUdskriftSkabelonRediger"));
    setWindowTitle(QStringLiteral("Rediger skabelon"));
    RememberLayout = false;
    edtNavn->setObjectName(QStringLiteral("edtNavn"));
    cbEjer->setObjectName(QStringLiteral("cbEjer"));
    cbWeb->setObjectName(QStringLiteral("cbWeb"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Skabelonnavn:"), edtNavn);
    form->addRow(QStringLiteral("Ejer:"), cbEjer);
    form->addRow(QString(), cbWeb);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(380, 150);
}

TfrmUdskriftSkabelonRediger::~TfrmUdskriftSkabelonRediger() = default;

bool TfrmUdskriftSkabelonRediger::NewTemplate()
{
    setWindowTitle(QStringLiteral("Ny skabelon"));
    // Besides hiding the box, this flag makes btnOkClick skip the web check and leave the WEB
    // field of the new row untouched.
    webShown = false;
    cbWeb->setVisible(false);
    return run();
}

bool TfrmUdskriftSkabelonRediger::EditTemplate()
{
    setWindowTitle(QStringLiteral("Rediger skabelon"));
    webShown = true;
    cbWeb->setVisible(true);
    return run();
}

// Fills the widgets from the current row and shows the window. The caller must have the row in
// edit or insert already, since btnOkClick writes straight into it, and must cancel the row when
// this returns false.
bool TfrmUdskriftSkabelonRediger::run()
{
    if (!Templates)
        throw std::runtime_error("SkabelonDataset ikke angivet");
    sharedHold.emplace(DM());
    // Gives up the shared database on every way out, also when a query throws. The hold has to
    // last through runModal, because the name count in btnOkClick uses it as well.
    struct Release
    {
        std::optional<TSharedDbHold> &hold;
        ~Release() { hold.reset(); }
    } release{sharedHold};

    QList<int> types;
    QHash<int, QString> names;
    {
        // The block ends this query before the window opens, well before the hold it depends on is
        // released.
        db::Query q(&sharedHold->db, &DM().trZOPSharedRead,
                    "SELECT ID, EJER_TYPE FROM SKABELON_EJER_TYPE ORDER BY ID");
        q.execQuery();
        for (; !q.eof(); q.next()) {
            const int id = q.fieldByName("ID").asInteger();
            types.push_back(id);
            names.insert(id, q.fieldByName("EJER_TYPE").asString());
        }
    }
    QVariant forvaltningSkoleId;
    if (Bruger().Skole)
        Bruger().Skole->GetForvaltningSkoleId(forvaltningSkoleId);
    cbEjer->clear();
    // Each entry carries its id as item data, which findData and btnOkClick rely on; the position
    // in the list says nothing, since types may be left out.
    for (const int id : printing::OfferedEjerTyper(types, printing::IsSupportUser(),
                                                   !db::isNullVariant(forvaltningSkoleId)))
        cbEjer->addItem(names.value(id), id);

    edtNavn->setMaxLength(32767); // a name too long for its column is refused on OK, never cut
    edtNavn->setText(Templates->fieldByName(kNavn).asString());
    const db::Value owner = Templates->fieldByName(kEjerTypeId);
    // An owner that is not offered gives -1 from findData. A row of owner type 2 opened by a user
    // without a forvaltning school therefore shows no owner, and OK is refused until one is
    // picked.
    cbEjer->setCurrentIndex(owner.isNull() ? -1 : cbEjer->findData(owner.asInteger()));
    cbWeb->setChecked(Templates->fieldByName(kWeb).variant().toInt() == 1);
    if (QWidget *main = window()->parentWidget())
        move(main->window()->frameGeometry().center() - rect().center());
    return shell::runModal(*this) == QDialog::Accepted;
}

// Checks in two steps: first what needs no database, then the name count and the full check. The
// row is written only when both pass, so a refused OK leaves it as it was and the window open.
void TfrmUdskriftSkabelonRediger::btnOkClick()
{
    btnOk->setFocus();
    printing::TemplateEditorInput input;
    input.navn = edtNavn->text();
    input.ejerTypeId = cbEjer->currentIndex() < 0 ? QVariant() : cbEjer->currentData();
    input.web = webShown && cbWeb->isChecked();
    input.templateText = QString::fromUtf8(Templates->fieldByName(kSkabelonFil).asBytes());
    QString msg = printing::CheckTemplateEditorBeforeNameCount(input);
    if (msg.isEmpty()) {
        // showErrorsOf reports a failed query instead of passing it on, so this flag is what tells
        // a failure from a name that was counted and found free.
        bool counted = false;
        dialogs::showErrorsOf([&] {
            // Leaves out the row itself, or saving under an unchanged name would be refused. If
            // row 7 keeps its name and no other row has it, the count is 0; if row 9 has it too,
            // the count is 1 and OK is refused.
            db::Query q(&sharedHold->db, &DM().trZOPSharedRead,
                        "SELECT COUNT(s.NAVN) AS ANTAL FROM SKABELON s WHERE s.NAVN = :NAVN "
                        "AND s.ID <> :ID");
            q.setParam("NAVN", input.navn);
            q.setParam("ID", Templates->fieldByName(kId).variant());
            q.execQuery();
            input.otherTemplatesNamedSo = q.fieldByName("ANTAL").asInteger();
            msg = printing::CheckTemplateEditor(input);
            counted = true;
        });
        if (!counted)
            return;
    }
    if (!msg.isEmpty()) {
        Dialogs().error(msg);
        return;
    }
    Templates->setFieldValue(kNavn, input.navn);
    Templates->setFieldValue(kEjerTypeId, input.ejerTypeId);
    // The owner's name is stored beside its id because the chooser's owner column shows this
    // field.
    Templates->setFieldValue(QStringLiteral("EJER_TYPE"), cbEjer->currentText());
    if (webShown)
        Templates->setFieldValue(kWeb, cbWeb->isChecked() ? 1 : 0);
    accept();
}
