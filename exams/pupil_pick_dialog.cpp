/*
 * Lets the user pick pupils in a modal grid and returns their ids, with no value when the dialog
 * is cancelled. Each SelectElever function creates the dialog, gives its dataset a select and
 * parameters, calls OpenAndLog to load, sort and log the list, and then runs it. The dialog has no
 * query of its own, so the SQL must be set before it is opened.
 */
#include "exams/pupil_pick_dialog.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "exams/proeve_oversigt_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid_helper.h"
#include "shell/modal_runner.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Turns comma text into plain decimal numbers, since the result is joined into SQL text. Blank
// entries are skipped and each number is written anew: "7, 08,,9" gives 7, 8 and 9. An entry that
// is no whole number, such as 12a, throws instead of being dropped, as a lost id would bring an
// excluded pupil back into the list.
QStringList wholeNumbers(const QString &CommaText)
{
    QStringList ids;
    for (const QString &entry : CommaText.split(u',', Qt::SkipEmptyParts)) {
        if (entry.trimmed().isEmpty())
            continue;
        bool ok = false;
        const qlonglong id = entry.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(entry).toStdString());
        ids << QString::number(id);
    }
    return ids;
}

// Keeps two outcomes apart: nullopt when the dialog was not accepted, and a list, possibly empty,
// when it was.
std::optional<QStringList> run(TfrmTilmeldEleverDlg &dialog)
{
    if (shell::runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectedIds();
}

} // namespace

// Selects pupils whose class membership covers WORKDATE, in the given school or one that has it as
// HOVEDSKOLE_ID. An open TIL_DATO counts as current, and both ends of the level range are
// included. STATUS needs its own null test, because NULL <> 90 is not true in SQL and would drop
// those pupils.
QString TilmeldEleverTilHoldSql(const QString &ExcludedIds)
{
    const QStringList ids = wholeNumbers(ExcludedIds);
    QString sql = QStringLiteral(
        "SELECT H.BETEGNELSE AS STAMKLASSE, P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.ID, "
        "ETH.ELEVKLASSETRIN, S.SKOLENAVN, P.FOEDDTO FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON "
        "H.ID = ETH.HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TPERSON P ON "
        "P.ID = ETH.ELEVID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE ETH.FRA_DATO <= "
        ":WORKDATE "
        "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) AND SA.SKOLEAR = :ASKOLEAR AND "
        "(SA.SKOLEID = :ASKOLEID OR S.HOVEDSKOLE_ID = :ASKOLEID) AND H.STAMKLASSE > 0 AND "
        "ETH.ELEVKLASSETRIN BETWEEN :FRA_KLASSETRIN AND :TIL_KLASSETRIN AND (P.STATUS IS NULL OR "
        "P.STATUS <> 90)");
    // Without ids the condition is left out, as IN () is not valid SQL. The ids 5 and 9 add AND
    // (NOT ETH.ELEVID IN (5,9)).
    if (!ids.isEmpty())
        sql += QStringLiteral(" AND (NOT ETH.ELEVID IN (") + ids.join(u',') + QStringLiteral("))");
    // The numbers are positions in the select list: class, level, first name, last name. Moving a
    // selected column changes the sorting.
    sql += QStringLiteral(" ORDER BY 1, 6, 2, 3");
    return sql;
}

TfrmTilmeldEleverDlg::TfrmTilmeldEleverDlg(QWidget *Owner)
    : TBaseForm(Owner)
    , dsElever(std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead))
{
    setObjectName(QStringLiteral("frmTilmeldEleverDlg"));
    setWindowTitle(QStringLiteral("Vælg de elever du vil tilmelde"));
    RememberLayout = false;
    dsElever->setObjectName(QStringLiteral("dsElever"));
    model = std::make_unique<db::DataSetModel>(dsElever.get());

    auto *layout = new QVBoxLayout(this);
    cxgElever = new grid::GridView(this);
    cxgElever->setObjectName(QStringLiteral("cxgElever"));
    cxgElever->setSourceModel(model.get());
    cxgElever->setKeyField(QStringLiteral("ID"));
    cxgElever->setCprField(QStringLiteral("CPRNR"));
    cxgElever->setMultiSelect(true);
    cxgElever->setColumns({
        {QStringLiteral("STAMKLASSE"), QStringLiteral("Stamklasse")},
        {QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn")},
        {QStringLiteral("ELEVKLASSETRIN"), QStringLiteral("Pers. trin")},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("CPRNR"), QStringLiteral("CPR"), QString(), false},
        {QStringLiteral("FOEDDTO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
    });
    // Needed for eventFilter to see the keys pressed while the grid has focus.
    cxgElever->installEventFilter(this);
    layout->addWidget(cxgElever, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnTilmeld = new QPushButton(QStringLiteral("&Tilmeld"), this);
    btnTilmeld->setObjectName(QStringLiteral("btnTilmeld"));
    btnTilmeld->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnTilmeld);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    connect(btnTilmeld, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxgElever, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(640, 480);
}

// Defaulted here, where the included headers make the types held by the unique_ptr members
// complete, as deleting them requires.
TfrmTilmeldEleverDlg::~TfrmTilmeldEleverDlg() = default;

// Loads the list unless the caller has already opened it, as SelectEleverFraSql does. The log call
// is given the grid and therefore comes after the rows are loaded.
void TfrmTilmeldEleverDlg::OpenAndLog()
{
    if (!dsElever->active())
        dsElever->open();
    cxgElever->sortByField(QStringLiteral("STAMKLASSE"));
    LogGridParagraf19(*cxgElever, QStringLiteral("CPRNR"), LogRepository,
                      CreateParagraf19Log(QStringLiteral("Valg af elever")));
}

QStringList TfrmTilmeldEleverDlg::SelectedIds() const
{
    QStringList ids;
    TGridHelper::AddSelectedIds(*cxgElever, ids);
    return ids;
}

// Enter and Escape in the grid work as the two buttons. The filter gets the key before the grid,
// and returning true keeps the grid from handling it as well. Other events go on to the base
// class.
bool TfrmTilmeldEleverDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == cxgElever && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnTilmeld->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnAnnuller->click();
            return true;
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}

std::optional<QStringList> SelectEleverTilProve(QWidget *Owner, const QString &ExcludedIds,
                                                int ProveId)
{
    TfrmTilmeldEleverDlg dialog(Owner);
    db::DataSet &ds = dialog.Elever();
    // The select comes first, as the parameters set below are the ones it names.
    ds.setSelectSQL(proeveoversigt::TilmeldEleverTilProveSql(ExcludedIds));
    ds.setParam(QStringLiteral("PROVEID"), ProveId);
    ds.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    ds.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    dialog.OpenAndLog();
    return run(dialog);
}

std::optional<QStringList> SelectEleverTilHold(QWidget *Owner, const QString &ExcludedIds,
                                               int FraKlassetrin, int TilKlassetrin)
{
    TfrmTilmeldEleverDlg dialog(Owner);
    db::DataSet &ds = dialog.Elever();
    ds.setSelectSQL(TilmeldEleverTilHoldSql(ExcludedIds));
    ds.setParam(QStringLiteral("ASKOLEID"), Bruger().GetAktuelSkoleId());
    ds.setParam(QStringLiteral("ASKOLEAR"), Bruger().Skoleaar);
    ds.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    // Both levels are inclusive, so 9 and 9 gives level 9 alone.
    ds.setParam(QStringLiteral("FRA_KLASSETRIN"), FraKlassetrin);
    ds.setParam(QStringLiteral("TIL_KLASSETRIN"), TilKlassetrin);
    dialog.OpenAndLog();
    return run(dialog);
}

// Takes a finished select and binds nothing, so the SQL must not need parameters.
std::optional<QStringList> SelectEleverFraSql(QWidget *Owner, const QString &SelectSql)
{
    TfrmTilmeldEleverDlg dialog(Owner);
    dialog.Elever().setSelectSQL(SelectSql);
    // Opened before the dialog is shown, to find out whether there is anyone to choose. An empty
    // result gives a message and nullopt, which the caller sees as a cancel; the other two
    // functions show the dialog even when it is empty.
    dialog.Elever().open();
    if (dialog.Elever().isEmpty()) {
        Dialogs().information(QStringLiteral("Af mulige elever, er alle tilmeldt!"),
                              dialog.windowTitle());
        return std::nullopt;
    }
    dialog.OpenAndLog();
    return run(dialog);
}
