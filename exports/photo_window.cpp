/*
 * Lets the user pick a row of the FOTOGRAF table and turns its EKSPORT_TYPE_ID into the layout
 * number for the photographer export. ExportSkolefotograf runs the dialog through
 * VaelgFotografVariant, where 0 means there is nothing to export. Data set, model and grid form
 * one chain, so a row number from the grid is used directly as a row of the data set. Showing the
 * window loads the rows, a focus change updates the label, and the export button stores the
 * variant before it accepts.
 */
#include "exports/photo_window.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "exports/library_exports.h"
#include "exports/photo_export.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int FotoEksportVariant(int EksportTypeId)
{
    // Callers treat 0 as no export: type 3 stays 3, while 5 and -1 both give 0.
    return EksportTypeId >= 1 && EksportTypeId <= 4 ? EksportTypeId : 0;
}

TfrmEksportTilSkolefotograf::TfrmEksportTilSkolefotograf(QWidget *Owner)
    : TBaseForm(Owner)
    , dsFotograf(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmEksportTilSkolefotograf"));
    setWindowTitle(QStringLiteral("Eksport til skolefotograf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(460, 625);
    dsFotograf->setObjectName(QStringLiteral("dsFotograf"));
    dsFotograf->setSelectSQL(
        QStringLiteral("SELECT ID, NAVN, EKSPORT_TYPE_ID FROM FOTOGRAF ORDER BY NAVN"));
    // The model is given a raw pointer. dsFotograf is declared before model in the class, so the
    // model is destroyed first.
    model = std::make_unique<db::DataSetModel>(dsFotograf.get());

    auto *layout = new QVBoxLayout(this);
    gbFotograf = new QGroupBox(QStringLiteral("Vælg fotograf"), this);
    gbFotograf->setObjectName(QStringLiteral("gbFotograf"));
    auto *groupLayout = new QVBoxLayout(gbFotograf);
    cxgFotograf = new grid::GridView(gbFotograf);
    cxgFotograf->setObjectName(QStringLiteral("cxgFotograf"));
    cxgFotograf->setSourceModel(model.get());
    cxgFotograf->setKeyField(QStringLiteral("ID"));
    // EKSPORT_TYPE_ID is bound to no column: the grid keeps it hidden.
    cxgFotograf->setColumns({{QStringLiteral("NAVN"), QStringLiteral("Navn")}});
    cxgFotograf->setIncrementalSearch(true);
    cxgFotograf->setAutoColumnWidth(true);
    cxgFotograf->setGroupByBoxVisible(false);
    cxgFotograf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    groupLayout->addWidget(cxgFotograf);
    layout->addWidget(gbFotograf, 1);

    auto *bottom = new QHBoxLayout;
    lblValgtFotograf = new QLabel(QStringLiteral("Valgt fotograf: "), this);
    lblValgtFotograf->setObjectName(QStringLiteral("lblValgtFotograf"));
    bottom->addWidget(lblValgtFotograf, 1);
    btnEksporter = new QPushButton(QStringLiteral("&Eksportér"), this);
    btnEksporter->setObjectName(QStringLiteral("btnEksporter"));
    btnEksporter->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    bottom->addWidget(btnEksporter);
    bottom->addWidget(btnAnnuller);
    layout->addLayout(bottom);

    connect(cxgFotograf, &grid::GridView::currentSourceRowChanged, this,
            [this] { cxgFotografFocusedRecordChanged(); });
    // A Qt slot must not let an exception escape, so the click runs inside showErrorsOf.
    connect(btnEksporter, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnEksporterClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares the two types that the unique_ptr members
// must delete.
TfrmEksportTilSkolefotograf::~TfrmEksportTilSkolefotograf() = default;

void TfrmEksportTilSkolefotograf::setVisible(bool visible)
{
    // Read before the base call, since isVisible() is already true after it. FormShow therefore
    // runs on a change from hidden to shown, not on a repeated show.
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        shell::showErrorsOf([this] { FormShow(); });
}

void TfrmEksportTilSkolefotograf::FormShow()
{
    // A later show keeps the rows that are already loaded. The read transaction has to run before
    // the data set opens.
    if (!dsFotograf->active()) {
        DM().pFIBTransactionRead.startIfNeeded();
        dsFotograf->open();
    }
    if (dsFotograf->recordCount() > 0)
        cxgFotograf->setCurrentSourceRow(0);
    // Called directly so that the label is right even when the list is empty or focusing row 0
    // signals no change.
    cxgFotografFocusedRecordChanged();
}

bool TfrmEksportTilSkolefotograf::ChooseFotograf(const QString &Navn)
{
    const int navn = dsFotograf->fieldIndex(QStringLiteral("NAVN"));
    for (int row = 0; dsFotograf->active() && row < dsFotograf->recordCount(); ++row) {
        // The match is exact and case-sensitive, and with duplicate names the first row wins.
        if (dsFotograf->value(row, navn).toString() == Navn) {
            cxgFotograf->setCurrentSourceRow(row);
            return true;
        }
    }
    return false;
}

void TfrmEksportTilSkolefotograf::cxgFotografFocusedRecordChanged()
{
    const int row = cxgFotograf->currentSourceRow();
    // While the data set is closed the index is -1, which leaves the name after the label's prefix
    // empty.
    const int navn = dsFotograf->active() ? dsFotograf->fieldIndex(QStringLiteral("NAVN")) : -1;
    lblValgtFotograf->setText(
        QStringLiteral("Valgt fotograf: ") +
        (row >= 0 && navn >= 0 ? dsFotograf->value(row, navn).toString() : QString()));
}

void TfrmEksportTilSkolefotograf::btnEksporterClick()
{
    const int row = cxgFotograf->currentSourceRow();
    if (row < 0 || !dsFotograf->active()) {
        Dialogs().information(QStringLiteral("Der skal vælges en fotograf!"));
        return;
    }
    const QVariant type =
        dsFotograf->value(row, dsFotograf->fieldIndex(QStringLiteral("EKSPORT_TYPE_ID")));
    // A photographer without an export type gives 0. The dialog still accepts, and the caller
    // handles that like a cancel.
    variant = FotoEksportVariant(type.isNull() ? 0 : type.toInt());
    accept();
}

int VaelgFotografVariant(QWidget *Owner)
{
    TfrmEksportTilSkolefotograf window(Owner);
    if (shell::runModal(window) != QDialog::Accepted)
        return 0;
    return window.Variant();
}

void ExportSkolefotograf(TEksportRun &Run)
{
    const int variant = VaelgFotografVariant(nullptr);
    if (variant == 0)
        return;
    // Only variant 1 is recorded here, before any lines are made.
    if (variant == 1)
        Run.LogExport(QString::fromLatin1(EksportFelter::Fotograf));
    // The export works on the run's own Lines by reference. The mode, Protection and Skole must be
    // set before Execute, and the file name is fetched after it.
    TFotoEksport eksport(*Run.Selection, Run.Lines);
    eksport.SetAdministrationMode(Run.IsAdministration);
    eksport.Protection = Run.Protection;
    eksport.Skole = AktuelFotoSkole();
    eksport.Execute(variant);
    Run.FileName = eksport.GetFileName();
}
