/*
 * Shows the exam grades of one exam in a grid and lets them be edited. The constructor builds
 * columns, menus and legend, fetches the values of scale 4 and ends in LoadProve, which reads the
 * exam's heading, fills dsKarakterer and applies the grade scale of the exam's year and level. A
 * typed grade passes the model's BeforePost hook, which can set the sick-exam mark along with it;
 * the context menu toggles the same mark by hand. Both write SYGEPROEVE, and the calculated field
 * cSYGEPROEVE turns that into the text of the SP column.
 */
#include "grades/karakterer_for_prove.h"

#include "core/db/query.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_hold_rules.h"
#include "grades/karakter_udskrifter.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Merging follows CPRNR rather than the shown text, so two neighbouring pupils with the same first
// name keep cells of their own.
grid::Column proveColumn(const QString &field, const QString &caption, int width,
                         const QString &format = {})
{
    grid::Column c(field, caption, format, true, width);
    c.mergeBy = QStringLiteral("CPRNR");
    return c;
}

} // namespace

TfrmKaraktererForProve::TfrmKaraktererForProve(QWidget *Owner, TKarakter &Karakter,
                                               const QStringList &ProveIds, int ProveId)
    : TfrmKarakterRaekker(Owner, Karakter, ProveIds, ProveId)
{
    setObjectName(QStringLiteral("frmKaraktererForProve"));
    tcKarakterer->hide();
    // A value other than 1 gives an empty text, so the column stays blank for grades without the
    // mark.
    dsKarakterer.addCalculatedField(
        QStringLiteral("cSYGEPROEVE"), [](const db::DataSet::Record &r) -> QVariant {
            return r.fieldByName(QStringLiteral("SYGEPROEVE")).asInteger() == 1
                       ? QStringLiteral("SP")
                       : QString();
        });
    // The hook gets the grade from before the edit, while the new one is read from the data set.
    // It can set the mark but never clears it; removing it is left to ToggleSygeproeve. Skala4 is
    // read when the hook runs, which is why it may be filled further down.
    model->BeforePost = [this](const QString &field, const QVariant &foer) {
        if (field.compare(QLatin1String("PRV_KARAKTER"), Qt::CaseInsensitive) != 0)
            return;
        const QString ny = dsKarakterer.fieldByName(QStringLiteral("PRV_KARAKTER")).asString();
        if (KarakterGivetTilSygeproeve(foer.toString(), ny, Skala4))
            dsKarakterer.setFieldValue(QStringLiteral("SYGEPROEVE"), 1);
    };

    // Kept as a hidden column because the visible pupil columns name CPRNR as their merge key.
    grid::Column cpr(QStringLiteral("CPRNR"), {}, {}, false);
    cpr.mergeBy = QStringLiteral("CPRNR");
    grid::Column prv(QStringLiteral("PRV_KARAKTER"), QStringLiteral("PRØ"), {}, true, 36);
    prv.editable = true;
    prv.nullClosed = true;
    prv.filterable = false;
    cxgKarakterer->setColumns({
        proveColumn(QStringLiteral("ELEVNUMMER"), QStringLiteral("#"), 30),
        proveColumn(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), 100),
        proveColumn(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), 100),
        cpr,
        grid::Column(QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"),
                     QStringLiteral("dd-MM-yyyy"), true, 80),
        grid::Column(QStringLiteral("UNI_LOGIN"), QStringLiteral("UNI-Login"), {}, true, 80),
        grid::Column(QStringLiteral("DISCIPLIN_TEKST"), QStringLiteral("Disciplin"), {}, true, 140),
        prv,
        grid::Column(QStringLiteral("cSYGEPROEVE"), QStringLiteral("SP"), {}, true, 30),
    });

    actSygeproeve = new QAction(this);
    actSygeproeve->setObjectName(QStringLiteral("actSygeproeve"));
    connect(actSygeproeve, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { ToggleSygeproeve(); }); });
    cxgKarakterer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgKarakterer, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The caption depends on the current row's mark, so it is renewed at each opening. The
        // action belongs to the window and outlives the menu, which is gone when this handler
        // returns.
        actSygeproeve->setText(SygeproeveTekst());
        QMenu menu(this);
        menu.addAction(actSygeproeve);
        // Qt reports the position of a scroll area's context menu in viewport coordinates; mapping
        // from the grid itself would shift the menu by the header's size.
        menu.exec(cxgKarakterer->viewport()->mapToGlobal(at));
    });

    actKarakterliste = new QAction(QStringLiteral("Karakterliste.."), this);
    actKarakterliste->setObjectName(QStringLiteral("actKarakterliste"));
    connect(actKarakterliste, &QAction::triggered, this, [this] {
        // Nothing is printed unless SaveFirst succeeds. The exam id is read at the click, so the
        // list follows the exam loaded by then.
        if (!SaveFirst())
            return;
        shell::showErrorsOf(
            [this] { karakter.Udskrifter().PrintProveliste({QString::number(currentId)}, 3); });
    });
    connect(btnUdskriv, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        menu.addAction(actKarakterliste);
        menu.exec(btnUdskriv->mapToGlobal(QPoint(btnUdskriv->width(), 0)));
    });

    // The cast is unchecked: the base window must have given pnlForklaring a QVBoxLayout before
    // this point.
    auto *legend = static_cast<QVBoxLayout *>(pnlForklaring->layout());
    for (const char *text :
         {"Erstatningstegn prøvekarakter:", "F : Eleven er fritaget fra prøve",
          "U : Eleven er udeblevet fra prøve", "S : Eleven er indstillet til sygeprøve",
          "SP : Karakteren er givet til sygeprøve"})
        legend->addWidget(new QLabel(QString::fromUtf8(text), pnlForklaring));
    lblProveSkala = new QLabel(pnlForklaring);
    lblProveSkala->setObjectName(QStringLiteral("lblProveSkala"));
    lblProveSkala->setWordWrap(true);
    legend->addWidget(lblProveSkala);
    legend->addStretch();

    Skala4 = karakter.Data().GetStandardProveSkala();

    // Comes last because loading writes to the columns and to lblProveSkala. At this point the
    // base part is complete, so virtual calls such as BandKolonner reach the overrides of this
    // class; from the base constructor they would not.
    LoadProve(ProveId);
}

void TfrmKaraktererForProve::LoadProve(int ProveId)
{
    StartLoad(ProveId);
    // The inner joins make the heading depend on three tables: an exam whose regulation or subject
    // row is missing gives no row and is treated like an unknown id.
    db::Query header(
        &karakter.Database(), karakter.Database().defaultTransaction(),
        QStringLiteral("SELECT PRV.BETEGNELSE, PB.BETEGNELSE AS DISCIPLIN, PB.SKOLEAR, "
                       "PB.KLASSETRIN, PB.PROVEART, F.LANG_BETEGNELSE FROM TPROVE PRV INNER "
                       "JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = PRV.PROVEBEKENDTGORELSEID "
                       "INNER JOIN TFAG F ON F.ID = PB.FAGID WHERE PRV.ID = :PROVE_ID"));
    header.setParam("PROVE_ID", ProveId);
    header.execQuery();
    // An unknown exam hides the content and clears the caption before the message, so that the
    // previous exam's rows are not left on show under it.
    if (header.eof()) {
        ShowContent(false);
        setWindowTitle(QString());
        Dialogs().error(QStringLiteral("Ugyldig prøve."));
        return;
    }
    ShowContent(true);
    // One arg call with four texts replaces the places in a single pass, so a "%1" inside a name
    // is not taken for a place of its own.
    setWindowTitle(QStringLiteral("%1 %2 %3 %4")
                       .arg(header.fieldByName("BETEGNELSE").asString(),
                            header.fieldByName("LANG_BETEGNELSE").asString(),
                            header.fieldByName("DISCIPLIN").asString(),
                            KarakterProveartTag(header.fieldByName("PROVEART").asInteger(),
                                                CountrySettings().IsGreenland())));
    // Painting is held back until rows, pattern, band and merged cells fit together; otherwise the
    // grid could draw new rows with the old merging.
    cxgKarakterer->setUpdatesEnabled(false);
    karakter.Data().OpenKarakterProve(dsKarakterer, ProveId, Bruger().Arbejdsdato);
    if (!dsKarakterer.isEmpty())
        ApplyProveSkala(header.fieldByName("SKOLEAR").asInteger(),
                        header.fieldByName("KLASSETRIN").asInteger());
    BuildBand();
    // Has to follow the opening of the rows, since the merged blocks are worked out from them.
    cxgKarakterer->updateMergedCells();
    cxgKarakterer->setUpdatesEnabled(true);
    lblIngenRaekker->setText(KarakterProveUdenRaekker);
    ShowRows();
}

// Opens the scales of the school year and picks the row of the level: for 2026 and level 9, the
// row with KLASSETRIN 9 among the scales of 2026. Its PROVE values feed both the input pattern and
// the scale line, so the two agree.
void TfrmKaraktererForProve::ApplyProveSkala(int skoleaar, int klassetrin)
{
    db::DataSet skala;
    karakter.Data().OpenKarakterSkala(skala, skoleaar);
    // A level without a scale row takes no grade and shows no scale, rather than keeping the
    // previous exam's pattern or another level's scale.
    QString prove, navn;
    if (skala.locate(QStringLiteral("KLASSETRIN"), klassetrin)) {
        prove = skala.fieldByName("PROVE").asString();
        navn = skala.fieldByName("PROVE_SKALA_NAVN").asString();
    }
    cxgKarakterer->setCellPattern(QStringLiteral("PRV_KARAKTER"), KarakterSkalaMoenster(prove));
    lblProveSkala->setText(prove.isEmpty() ? QString()
                                           : SkalaLinjeVist(KarakterSkalaLinje(
                                                 QStringLiteral("Karakterskala:"), navn, prove)));
    skala.close();
}

QString TfrmKaraktererForProve::SygeproeveTekst() const
{
    // The order of the tests matters: the field is read only when the data set is open and has a
    // row. Without one the caption offers to set the mark.
    const bool marked = dsKarakterer.active() && !dsKarakterer.isEmpty() &&
                        dsKarakterer.fieldByName(QStringLiteral("SYGEPROEVE")).asInteger() == 1;
    return marked ? QStringLiteral("Fjern markering af sygeprøve")
                  : QStringLiteral("Sæt markering af sygeprøve");
}

void TfrmKaraktererForProve::ToggleSygeproeve()
{
    if (!dsKarakterer.active() || dsKarakterer.isEmpty())
        return;
    // The data set's record can differ from the grid's current row, so it is moved there first. A
    // negative row means no current row, and the record stays where it is.
    const int row = cxgKarakterer->currentSourceRow();
    if (row >= 0)
        dsKarakterer.setRecNo(row);
    const bool marked = dsKarakterer.fieldByName(QStringLiteral("SYGEPROEVE")).asInteger() == 1;
    // A record already being edited is not opened again; its pending changes are posted together
    // with the mark.
    if (dsKarakterer.state() == db::DataSet::State::Browse)
        dsKarakterer.edit();
    dsKarakterer.setFieldValue(QStringLiteral("SYGEPROEVE"), marked ? 0 : 1);
    dsKarakterer.post();
    // Reached after the post, so an exception from it leaves Modified unchanged.
    Modified = true;
}

QList<std::pair<QString, QString>> TfrmKaraktererForProve::BandKolonner() const
{
    return {{QStringLiteral("PRV"), QStringLiteral("PRV_KARAKTER")}};
}

bool TfrmKaraktererForProve::BandRaekke(int row, int disciplin) const
{
    // A null id would become 0 through toInt, so null and discipline 0 are both ruled out:
    // discipline 3 matches rows with id 3, while 0 matches none.
    const QVariant id = dsKarakterer.value(row, dsKarakterer.fieldIndex("DISCIPLIN_ID"));
    return disciplin != 0 && !id.isNull() && id.toInt() == disciplin;
}
