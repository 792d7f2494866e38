/*
 * Asks the user two things in modal dialogs: which exam order to use, and which written exams may
 * be taken on a computer. Each dialog has a free function that builds it on the stack, runs it and
 * reads the answer out of its widgets while it still exists. The exam order list must be loaded
 * with Open between construction and running, because the constructor only prepares the query. The
 * computer dialog has no data behind it; its one rule ties the lower two boxes to the upper two.
 */
#include "exams/proeve_dialogs.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "exams/proeve_oversigt_rules.h"
#include "shell/button_row.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPBLookupDialog::TfrmPBLookupDialog(QWidget *Owner)
    : TBaseForm(Owner)
    , qryPB(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmPBLookupDialog"));
    setWindowTitle(QStringLiteral("Vælg prøvetype"));
    RememberLayout = false;
    setMinimumSize(300, 200);
    qryPB->setObjectName(QStringLiteral("qryPB"));
    qryPB->setSelectSQL(QStringLiteral(
        "SELECT TPROVEBEKENDTGORELSE.ID, TPROVEBEKENDTGORELSE.KLASSETRIN, TFAG.LANG_BETEGNELSE, "
        "TPROVEBEKENDTGORELSE.BETEGNELSE, TPROVEBEKENDTGORELSE.PROVEART FROM TPROVEBEKENDTGORELSE "
        "INNER JOIN TFAG ON TFAG.ID = TPROVEBEKENDTGORELSE.FAGID WHERE "
        "TPROVEBEKENDTGORELSE.SKOLEAR = :SKOLEAAR ORDER BY TPROVEBEKENDTGORELSE.KLASSETRIN, "
        "TFAG.LANG_BETEGNELSE, TPROVEBEKENDTGORELSE.BETEGNELSE, TPROVEBEKENDTGORELSE.PROVEART"));
    // The label depends on the country, the kind of exam and the class level, so PROVEART and
    // KLASSETRIN must stay in the SELECT even if their own columns were dropped from the grid.
    qryPB->addCalculatedField(QStringLiteral("cProveArt"), [](const db::DataSet::Record &r) {
        return QVariant(proeveoversigt::LookupProveArtLabel(
            CountrySettings().IsGreenland(), r.fieldByName(QStringLiteral("PROVEART")).asInteger(),
            r.fieldByName(QStringLiteral("KLASSETRIN")).asInteger()));
    });
    // The model is built on the raw pointer of the query. It is declared after the query in the
    // class and is therefore destroyed before it.
    model = std::make_unique<db::DataSetModel>(qryPB.get());

    auto *layout = new QVBoxLayout(this);
    cxgPB = new grid::GridView(this);
    cxgPB->setObjectName(QStringLiteral("cxgPB"));
    cxgPB->setSourceModel(model.get());
    // Open finds a row by this key, and CurrentId reads the same field as the dialog's answer.
    cxgPB->setKeyField(QStringLiteral("ID"));
    cxgPB->setColumns({
        {QStringLiteral("KLASSETRIN"), QStringLiteral("Klassetrin")},
        {QStringLiteral("LANG_BETEGNELSE"), QStringLiteral("Beskrivelse")},
        {QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")},
        {QStringLiteral("cProveArt"), QStringLiteral("Prøveart")},
        {QStringLiteral("ID"), QStringLiteral("ID"), QString(), false},
    });
    // While the grid has the focus it receives the keys first, so Return and Escape are caught in
    // eventFilter and passed to the buttons.
    cxgPB->installEventFilter(this);
    layout->addWidget(cxgPB, 1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    layout->addLayout(shell::OkCancelRow(btnOK, btnAnnuller));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxgPB, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(520, 360);
}

// Defined here because the header only forward-declares the data set and its model, and unique_ptr
// needs the complete types to delete them.
TfrmPBLookupDialog::~TfrmPBLookupDialog() = default;

void TfrmPBLookupDialog::Open(int CurrentId)
{
    // The query has no year until this is set, so it must come before open.
    qryPB->setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
    qryPB->open();
    // An id that is not among this year's orders is not found, and the list then falls back to the
    // row shown first.
    if (CurrentId > 0 && cxgPB->locateId(CurrentId))
        return;
    // The grid may sort differently from the query, so the first row is taken in view order and
    // translated to its source row.
    if (!qryPB->isEmpty())
        cxgPB->setCurrentSourceRow(cxgPB->sourceRowsInViewOrder().value(0, 0));
}

int TfrmPBLookupDialog::CurrentId() const
{
    const int row = cxgPB->currentSourceRow();
    return row < 0 ? 0 : cxgPB->value(row, QStringLiteral("ID")).toInt();
}

bool TfrmPBLookupDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == cxgPB && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Clicking the button instead of closing directly keeps one path for key and mouse,
            // and a disabled button ignores the click. Returning true keeps the grid from acting
            // on the key as well.
            btnOK->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnAnnuller->click();
            return true;
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}

int SelectProveBekendtgorelse(int CurrentId, QWidget *Owner)
{
    TfrmPBLookupDialog dialog(Owner);
    dialog.Open(CurrentId);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return -1;
    return dialog.CurrentId();
}

TfrmComputerBrug::TfrmComputerBrug(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmComputerBrug"));
    setWindowTitle(QStringLiteral("Tilbyd brug af computer"));
    RememberLayout = false;
    auto *layout = new QVBoxLayout(this);
    auto *tekst =
        new QLabel(QStringLiteral("Tilbyd brug af computer til følgende skriftlige prøver:"), this);
    layout->addWidget(tekst);
    cbDanskSprog = new QCheckBox(QStringLiteral("Dansk + sprogfag"), this);
    cbDanskSprog->setObjectName(QStringLiteral("cbDanskSprog"));
    cbMatematik = new QCheckBox(QStringLiteral("Matematik"), this);
    cbMatematik->setObjectName(QStringLiteral("cbMatematik"));
    layout->addWidget(cbDanskSprog);
    layout->addWidget(cbMatematik);
    gbComputer = new QGroupBox(this);
    gbComputer->setObjectName(QStringLiteral("gbComputer"));
    auto *gruppe = new QVBoxLayout(gbComputer);
    cbSkolensComputer = new QCheckBox(QStringLiteral("Eleverne kan bruge skolens computer"), this);
    cbSkolensComputer->setObjectName(QStringLiteral("cbSkolensComputer"));
    cbEgenComputer = new QCheckBox(QStringLiteral("Eleverne kan bruge egen computer"), this);
    cbEgenComputer->setObjectName(QStringLiteral("cbEgenComputer"));
    gruppe->addWidget(cbSkolensComputer);
    gruppe->addWidget(cbEgenComputer);
    layout->addWidget(gbComputer);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAfbryd = new QPushButton(QStringLiteral("&Afbryd"), this);
    btnAfbryd->setObjectName(QStringLiteral("btnAfbryd"));
    layout->addLayout(shell::OkCancelRow(btnOK, btnAfbryd));
    // The window keeps exactly the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAfbryd, &QPushButton::clicked, this, &QDialog::reject);
    // Only the two subject boxes are watched, because they alone decide whether the other two can
    // be used.
    for (QCheckBox *box : {cbDanskSprog, cbMatematik})
        connect(box, &QCheckBox::toggled, this, &TfrmComputerBrug::updateEnabled);
    // No box has been toggled yet, so the starting state is set by hand: no subject is ticked and
    // both computer boxes are disabled.
    updateEnabled();
}

// One subject is enough: with only Matematik ticked, both computer boxes can be used. With neither
// ticked, both are disabled.
void TfrmComputerBrug::updateEnabled()
{
    // Disabling keeps the ticks: they come back with a subject.
    const bool fag = cbDanskSprog->isChecked() || cbMatematik->isChecked();
    cbSkolensComputer->setEnabled(fag);
    cbEgenComputer->setEnabled(fag);
}

bool AskComputerBrug(bool &DanskSprog, bool &Matematik, bool &SkolensComputer, bool &EgenComputer,
                     QWidget *Owner)
{
    TfrmComputerBrug dialog(Owner);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return false;
    // The ticks are read whether or not a box is enabled. If Dansk and the school's computer are
    // ticked and Dansk is then unticked, the answer is false for Dansk but still true for the
    // school's computer.
    DanskSprog = dialog.cbDanskSprog->isChecked();
    Matematik = dialog.cbMatematik->isChecked();
    SkolensComputer = dialog.cbSkolensComputer->isChecked();
    EgenComputer = dialog.cbEgenComputer->isChecked();
    return true;
}
