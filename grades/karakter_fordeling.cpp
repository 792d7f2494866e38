/*
 * Shows how grades are distributed per subject and discipline for levels 9 and 10, for one school
 * or for a municipality, and exports the result. A derived window opens a query into the shared
 * dsKilde, and Bind then condenses it into the level's memory table, closes it and attaches the
 * table to the level's grid. Since both levels share dsKilde, each open must be followed by its
 * Bind before the next open. The export asks FilMidte of the derived window which levels have
 * something to write.
 */
#include "grades/karakter_fordeling.h"

#include "core/dm/dm_common.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_hold_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"
#include "shell/wait_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// An empty caption becomes a single space and doubles the width from 60 to 120.
grid::Column fordelingColumn(const char *field, const QString &caption, const QString &format = {},
                             const QString &mergeBy = {})
{
    grid::Column c(QLatin1String(field), caption.isEmpty() ? QStringLiteral(" ") : caption, format,
                   true, caption.isEmpty() ? 120 : 60);
    c.mergeBy = mergeBy;
    return c;
}

QList<grid::Column> fordelingFagColumns()
{
    grid::Column fag = fordelingColumn("FAGBESKRIVELSE", QStringLiteral("Fag"), {},
                                       QStringLiteral("FAGBESKRIVELSE"));
    fag.width = 140;
    return {fag,
            fordelingColumn("BESKRIVELSE", QStringLiteral("Disciplin"), {},
                            QStringLiteral("BESKRIVELSE")),
            fordelingColumn("KARAKTER", QStringLiteral("Karakter"), QStringLiteral("0.00"))};
}

} // namespace

TKarakterFordelingVindue::TKarakterFordelingVindue(QWidget *Owner, TKarakter &Karakter, bool Skole)
    : TKarakterStatistikVindue(Owner, Karakter, Skole, QStringLiteral("Karakterfordeling"))
{
    btnEksporter = new QPushButton(QStringLiteral("Eksporter"), this);
    btnEksporter->setObjectName(QStringLiteral("btnEksporter"));
    // Position 1 makes the button the second item of the row. If no such row is found, the button
    // still works but no layout places it.
    if (auto *row = findChild<QHBoxLayout *>(QStringLiteral("buttonRow")))
        row->insertWidget(1, btnEksporter);
    connect(btnEksporter, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Eksporter(); }); });
    // The models keep pointers to the member tables, so Bind refills those tables in place instead
    // of replacing them.
    model9 = new memtable::MemTableModel(&mdFordeling9, this);
    model10 = new memtable::MemTableModel(&mdFordeling10, this);
    // Both windows read "SP FP9": the school's own was a field name.
    const QString sp9 = QStringLiteral("SP FP9");
    const QString sp10 = QStringLiteral("SP FP10");
    columns9 = fordelingFagColumns() << fordelingColumn("ANTAL_SP", QStringLiteral("SP"))
                                     << fordelingColumn("ANTAL_FSA", QStringLiteral("FP9"));
    columns10 = fordelingFagColumns()
                << fordelingColumn("ANTAL_SP_FSA", sp9) << fordelingColumn("ANTAL_SP_FS10", sp10)
                << fordelingColumn("ANTAL_FSA", QStringLiteral("FP9"))
                << fordelingColumn("ANTAL_FS10", QStringLiteral("FP10"));
    lbl9->setText(QStringLiteral("Karakterfordeling for 9. kl"));
    lbl10->setText(QStringLiteral("Karakterfordeling for 10. kl"));
}

// Expects dsKilde to be open and leaves it closed. Any level other than 10 lands on the level 9
// side.
void TKarakterFordelingVindue::Bind(int klassetrin)
{
    grid::GridView *grid = klassetrin == 10 ? cxg10 : cxg9;
    memtable::MemTable &table = klassetrin == 10 ? mdFordeling10 : mdFordeling9;
    // The grid lets go of its model while the table is rebuilt, so it cannot read rows that are
    // changing underneath it.
    grid->setSourceModel(nullptr);
    const db::DataSet &source = dsKilde;
    // The lambda reads straight from dsKilde, which is why the data set is closed only after
    // BuildFordeling has returned.
    BuildFordeling({source.fieldNames(), source.recordCount(),
                    [&source](int row, int column) { return source.value(row, column); }},
                   table);
    dsKilde.close();
    grid->setSourceModel(klassetrin == 10 ? model10 : model9);
    grid->setColumns(klassetrin == 10 ? columns10 : columns9);
}

// One chosen file name serves both levels: each exported level gets its own name, built from the
// choice and its FilMidte text. Cancelling or an empty name writes nothing.
void TKarakterFordelingVindue::Eksporter()
{
    shell::SaveDialogRequest request;
    request.filter = TDMCommon::ExportFilter;
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askSaveFileName(request);
    if (!choice || choice->fileName.isEmpty())
        return;
    for (int klassetrin : {9, 10}) {
        const QString midte = FilMidte(klassetrin);
        if (midte.isEmpty())
            continue;
        ExportGridSelection(false, klassetrin == 9 ? *cxg9 : *cxg10,
                            KarakterFordelingFilnavn(choice->fileName, midte), choice->filterIndex);
    }
}

// --- The school's distribution ------------------------------------------------------------------

TfrmKarakterFordeling::TfrmKarakterFordeling(QWidget *Owner, TKarakter &Karakter)
    : TKarakterFordelingVindue(Owner, Karakter, true)
{
    setObjectName(QStringLiteral("frmKarakterFordeling"));
    // Called from this constructor so that virtual calls made by Start reach this class's
    // overrides, which they would not during a base constructor.
    Start();
}

// With a class chosen, only that class is loaded and one panel stays visible; with class id 0 both
// levels are loaded for the whole school. Without a school year the view is left as it is.
void TfrmKarakterFordeling::Reload()
{
    if (Skoleaar() == 0)
        return;
    ShowWait(this, {}, Qt::WaitCursor);
    // The destructor takes the wait window down on every way out, including the early return for a
    // class and an exception from a query.
    struct Hide
    {
        ~Hide() { HideWait(); }
    } hide;
    // An earlier run for a single class may have hidden one of the panels.
    pnl9->show();
    pnl10->show();
    const int klasse = KlasseId();
    if (klasse != 0) {
        // A class on level 8, for example, is shown on the level 9 side.
        const int level = KlassetrinOf(klasse) == 10 ? 10 : 9;
        (level == 10 ? lbl10 : lbl9)
            ->setText(QStringLiteral("Karakterfordeling for ") + KlasseTekst());
        // The class id is passed as the team and the level as 0; the level found above only
        // selects the grid.
        karakter.Data().OpenGennemsnitSorteretForHold(dsKilde, Skoleaar(), skoleId, 0, Nuancering(),
                                                      klasse, 0);
        Bind(level);
        (level == 10 ? pnl9 : pnl10)->hide();
        return;
    }
    // Puts back the headings that a run for a single class replaced.
    lbl9->setText(QStringLiteral("Karakterfordeling for 9. kl"));
    lbl10->setText(QStringLiteral("Karakterfordeling for 10. kl"));
    for (int level : {9, 10}) {
        karakter.Data().OpenGennemsnitSorteret(dsKilde, Skoleaar(), skoleId, level, Nuancering(),
                                               0);
        Bind(level);
    }
}

// Panel visibility decides what is exported: with class 9A on level 9 the result is "9A-FP9" for
// level 9 and empty for level 10. isHidden is true only for a panel hidden explicitly, so it does
// not depend on the window itself being on screen.
QString TfrmKarakterFordeling::FilMidte(int klassetrin) const
{
    const QWidget *panel = klassetrin == 9 ? pnl9 : pnl10;
    if (panel->isHidden())
        return {};
    return KlasseTekst() + (klassetrin == 9 ? QStringLiteral("-FP9") : QStringLiteral("-FP10"));
}

// --- The municipality's distribution ------------------------------------------------------------

TfrmKarakterFordelingKommune::TfrmKarakterFordelingKommune(QWidget *Owner, TKarakter &Karakter)
    : TKarakterFordelingVindue(Owner, Karakter, false)
{
    setObjectName(QStringLiteral("frmKarakterFordelingKommune"));
    btnBeregn9->setText(QStringLiteral("Beregn fordeling for 9. kl"));
    btnBeregn10->setText(QStringLiteral("Beregn fordeling for 10. kl"));
    Start();
}

// Clearing the flags keeps earlier results out of the export until Beregn has run again for that
// level.
void TfrmKarakterFordelingKommune::ResetView()
{
    TKarakterStatistikVindue::ResetView();
    dsKilde.close();
    beregnet9 = beregnet10 = false;
}

// Computes one level and leaves the other untouched. The flag is set after the query and Bind, so
// an exception in either does not mark the level as computed.
void TfrmKarakterFordelingKommune::Beregn(int klassetrin)
{
    // A user without a school queries with municipality 0.
    const int kommune = Bruger().Skole ? Bruger().Skole->KommuneId : 0;
    karakter.Data().OpenGennemsnitKommuneSorteret(dsKilde, Skoleaar(), kommune, klassetrin,
                                                  Nuancering(), 0);
    Bind(klassetrin);
    (klassetrin == 9 ? beregnet9 : beregnet10) = true;
    ShowComputed(klassetrin);
}

// A level is exported only when it has been computed since the last reset and the computation gave
// rows.
QString TfrmKarakterFordelingKommune::FilMidte(int klassetrin) const
{
    const bool beregnet = klassetrin == 9 ? beregnet9 : beregnet10;
    const memtable::MemTable &table = klassetrin == 9 ? mdFordeling9 : mdFordeling10;
    if (!beregnet || table.isEmpty())
        return {};
    return klassetrin == 9 ? QStringLiteral("-9kl") : QStringLiteral("-10kl");
}

void ShowKarakterFordelingKommune(QWidget *Owner, TKarakter &Karakter)
{
    // The window lives on the stack, so its tables and results are gone once the modal run
    // returns.
    TfrmKarakterFordelingKommune window(Owner, Karakter);
    shell::runModal(window);
}
