/*
 * Shows and edits the grades of one team, with rows split between an FP10 tab and a second tab
 * named after the team's highest class level. Loading a team reads its header, picks the visible
 * columns, opens the grade rows, and then derives input patterns from the scales of the class
 * levels found in them. The column choice and the chosen scales are kept in the window, because
 * the band and the scale line are answered from them later. The scale set and the two school
 * settings must therefore be ready before the first team is loaded.
 */
#include "grades/karakterer_for_hold.h"

#include "core/db/query.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_udskrifter.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// PRV_KARAKTER is in this list although it has a scale of its own, so code that assigns standpoint
// scales by this list must deal with that field first.
const char *const holdGradeFields[] = {"SP1_KARAKTER", "SP2_KARAKTER", "SPS_KARAKTER",
                                       "PRV_KARAKTER"};
const char *const holdEffortFields[] = {"SP1_ARBEJDSINDSATS", "SP2_ARBEJDSINDSATS",
                                        "SPS_ARBEJDSINDSATS"};

// Puts a hyphen after the sixth of exactly ten characters, so 1234567890 is shown as 123456-7890.
// Text of another length, or with a hyphen already in it, is shown unchanged.
QString holdCprText(const QVariant &v)
{
    const QString cpr = v.toString();
    return cpr.size() == 10 && !cpr.contains(QLatin1Char('-')) ? cpr.left(6) + '-' + cpr.mid(6)
                                                               : cpr;
}

// A pupil has one row per discipline, so these columns merge by CPRNR instead of by their own
// value: two pupils who share a first name have different keys.
grid::Column holdPupilColumn(const QString &field, const QString &caption, int width)
{
    grid::Column c(field, caption, {}, true, width);
    c.mergeBy = QStringLiteral("CPRNR");
    return c;
}

grid::Column holdGradeColumn(const QString &field, const QString &caption, bool visible, int width)
{
    grid::Column c(field, caption, {}, visible, width);
    c.editable = true;
    c.nullClosed = true;
    c.filterable = false;
    return c;
}

grid::Column holdCheckColumn(const QString &field, const QString &caption, bool visible)
{
    grid::Column c(field, caption, {}, visible, 70);
    c.checkBox = true;
    c.nullClosed = true;
    c.filterable = false;
    return c;
}

// The school year chosen by the user wins; zero or a negative value means none is chosen, and the
// year is then worked out from the working date.
int holdSkoleaar()
{
    const int aar = Bruger().Skoleaar;
    return aar > 0 ? aar : TKarakter::SkoleAarOfDate(Bruger().Arbejdsdato);
}

} // namespace

TfrmKaraktererForHold::TfrmKaraktererForHold(QWidget *Owner, TKarakter &Karakter,
                                             const QStringList &HoldIds, int HoldId)
    : TfrmKarakterRaekker(Owner, Karakter, HoldIds, HoldId)
{
    setObjectName(QStringLiteral("frmKaraktererForHold"));
    tcKarakterer->addTab(KarakterFP10Fane);
    tcKarakterer->addTab(QStringLiteral("Karakterer"));
    // The filter is renewed before the SPS cell is looked up, so index row 0 is the first row of
    // the newly chosen tab. With no rows the index is invalid and the grid just takes the focus.
    connect(tcKarakterer, &QTabBar::currentChanged, this, [this](int tab) {
        ApplyTab();
        if (tab == 1) {
            const int sps = cxgKarakterer->columnOfField(QStringLiteral("SPS_KARAKTER"));
            const QModelIndex first = cxgKarakterer->gridModel()->index(0, sps);
            if (first.isValid())
                cxgKarakterer->setCurrentIndex(first);
            cxgKarakterer->setFocus();
        }
    });

    btnEksporter = new QPushButton(QStringLiteral("Eksporter"), this);
    btnEksporter->setObjectName(QStringLiteral("btnEksporter"));
    if (auto *row = findChild<QHBoxLayout *>(QStringLiteral("buttonRow")))
        row->insertWidget(row->indexOf(btnUdskriv), btnEksporter);
    connect(btnEksporter, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] { ExportGridSelection(false, *cxgKarakterer, QString(), 1); });
    });
    // The list is printed only after a successful save, and for the team on screen at the time of
    // the click, not the one the window was opened with.
    connect(btnUdskriv, &QPushButton::clicked, this, [this] {
        if (!SaveFirst())
            return;
        shell::showErrorsOf(
            [this] { karakter.Udskrifter().PrintStandpunktsliste({QString::number(currentId)}); });
    });

    // The cast is unchecked: the legend panel must already have a vertical box layout when this
    // constructor body runs.
    auto *legend = static_cast<QVBoxLayout *>(pnlForklaring->layout());
    const auto line = [&](const QString &text) {
        auto *label = new QLabel(text, pnlForklaring);
        legend->addWidget(label);
        return label;
    };
    line(QStringLiteral("Forklaring til kolonner:"));
    line(QStringLiteral("SP1 : 1. standpunktskarakter"));
    // This label and the ARB one are kept in members because their visibility depends on school
    // settings read further down.
    lblSP2 = line(QStringLiteral("SP2 : 2. standpunktskarakter"));
    line(QStringLiteral("SPS : Sidste standpunktskarakter"));
    lblARB = line(QStringLiteral("ARB : Arbejdsindsats"));
    line(QStringLiteral("PRØ : Prøvekarakter"));
    line(QStringLiteral("Erstatningstegn prøvekarakter:"));
    line(QStringLiteral("F : Eleven er fritaget fra prøve"));
    line(QStringLiteral("U : Eleven er udeblevet fra prøve"));
    line(QStringLiteral("S : Eleven er indstillet til sygeprøve"));
    line(QStringLiteral("Erstatningstegn standpunktskarakterer:"));
    line(QStringLiteral("P : Eleven er privatist"));
    line(QStringLiteral("D: Karakter erstattet af udtalelse"));
    legend->addStretch();

    // Tab 0 takes the rows with FSA 0 and the other tab those with FSA 1. A null FSA converts to 0
    // and so lands on the FP10 tab. The filter reads the current tab when it runs, so a tab change
    // has no effect until refilter is called.
    cxgKarakterer->gridModel()->setRowFilter([this](int row) {
        const int wanted = tcKarakterer->currentIndex() == 0 ? 0 : 1;
        return dsKarakterer.value(row, dsKarakterer.fieldIndex(QStringLiteral("FSA"))).toInt() ==
               wanted;
    });

    // These steps come before LoadHold because it depends on them: ApplyKarakterSkala searches
    // dsSkala, and the column choice takes both flags. SP2 needs more than two standpoints, so a
    // setting of 3 shows its legend line and 2 hides it.
    karakter.Data().OpenKarakterSkala(dsSkala, holdSkoleaar());
    TreStandpunkter = TKarakterSkoleIndstillinger::GetKarakterSpAntal() > 2;
    ArbejdsindsatsAktiv = TKarakterSkoleIndstillinger::GetKarakterArbAktivt() != 0;
    lblSP2->setVisible(TreStandpunkter);
    lblARB->setVisible(ArbejdsindsatsAktiv);
    LoadHold(HoldId);
}

// Rebuilds the whole column list from the visibility flags. Hidden columns are still created, so
// their fields stay known to the grid; PRV_KARAKTER is the one grade column shown for every team.
void TfrmKaraktererForHold::SetColumns(const KarakterHoldKolonner &k)
{
    grid::Column cpr(QStringLiteral("CPRNR"), {}, {}, false);
    cpr.displayText = holdCprText;
    cpr.mergeBy = QStringLiteral("CPRNR");
    const int w = k.karakterBredde;
    cxgKarakterer->setColumns({
        holdPupilColumn(QStringLiteral("ELEVNUMMER"), QStringLiteral("#"), 30),
        holdPupilColumn(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), 100),
        holdPupilColumn(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn"), 100),
        holdPupilColumn(QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"), 80),
        grid::Column(QStringLiteral("UNILOGIN"), QStringLiteral("UNI-Login"), {}, true, 80),
        cpr,
        grid::Column(QStringLiteral("DISCIPLIN_TEKST"), QStringLiteral("Disciplin"), {}, true, 120),
        holdGradeColumn(QStringLiteral("SP1_KARAKTER"), QStringLiteral("SP1"), k.sp1, w),
        holdGradeColumn(QStringLiteral("SP1_ARBEJDSINDSATS"), QStringLiteral("ARB"), k.arb1, 18),
        holdGradeColumn(QStringLiteral("SP2_KARAKTER"), QStringLiteral("SP2"), k.sp2, w),
        holdGradeColumn(QStringLiteral("SP2_ARBEJDSINDSATS"), QStringLiteral("ARB"), k.arb2, 18),
        holdGradeColumn(QStringLiteral("SPS_KARAKTER"), QStringLiteral("SPS"), k.sps, w),
        holdGradeColumn(QStringLiteral("SPS_ARBEJDSINDSATS"), QStringLiteral("ARB"), k.arbs, 18),
        holdGradeColumn(QStringLiteral("PRV_KARAKTER"), QStringLiteral("PRØ"), true, w),
        holdCheckColumn(QStringLiteral("OBL_9_KAR_AFGANGSBEVIS"),
                        QStringLiteral("Karakt. på  afgbv."), k.obl),
        holdCheckColumn(QStringLiteral("OBL_9_UDTALELSE_VEDLAGT"),
                        QStringLiteral("Udt. vedl. afgbv."), k.obl),
        holdCheckColumn(QStringLiteral("FRI_9_KAR_ONSKES"), QStringLiteral("Karakt. ønskes"),
                        k.fri),
        holdCheckColumn(QStringLiteral("FRI_9_UDTALELSE_ONSKES"), QStringLiteral("Udt. ønskes"),
                        k.fri),
        holdCheckColumn(QStringLiteral("FRI_9_KAR_AFGANGSBEVIS"),
                        QStringLiteral("Karakt. på afgbv."), k.fri),
        holdCheckColumn(QStringLiteral("FRI_9_UDTALELSE_VEDLAGT"),
                        QStringLiteral("Udt. vedl. afgbv."), k.fri),
        holdCheckColumn(QStringLiteral("OSO_10_KAR_ONSKES"), QStringLiteral("Karakt. ønskes"),
                        k.oso),
        holdCheckColumn(QStringLiteral("OSO_10_KAR_AFGANGSBEVIS"),
                        QStringLiteral("Karakt. på  afgbv."), k.oso),
        holdCheckColumn(QStringLiteral("OSO_10_UDTALELSE_VEDLAGT"),
                        QStringLiteral("Udt. vedl. afgbv."), k.oso),
    });
}

// Loads a team from start to end and can stop at two points: an unknown id leaves the content
// hidden and the title empty, and unusable scales leave ApplyKarakterSkala's message as the last
// step. Rows are shown only when both are passed.
void TfrmKaraktererForHold::LoadHold(int HoldId)
{
    StartLoad(HoldId);
    db::Query header(
        &karakter.Database(), karakter.Database().defaultTransaction(),
        QStringLiteral("SELECT H.BETEGNELSE, COALESCE(H.FAGBESKRIVELSE, F.LANG_BETEGNELSE) AS "
                       "FAG_LANG_BETEGNELSE, F.KORT_BETEGNELSE AS FAG_KORT_BETEGNELSE, "
                       "SA.SKOLEAR, H.FRA_KLASSETRIN, H.TIL_KLASSETRIN FROM THOLD H INNER JOIN "
                       "TFAG F ON F.ID = H.FAGID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                       "WHERE H.ID = :HOLD_ID"));
    header.setParam("HOLD_ID", HoldId);
    header.execQuery();
    if (header.eof()) {
        ShowContent(false);
        setWindowTitle(QString());
        Dialogs().error(QStringLiteral("Ugyldigt hold."));
        return;
    }
    ShowContent(true);
    tcKarakterer->setTabText(1,
                             KarakterHoldFaneNavn(header.fieldByName("TIL_KLASSETRIN").variant()));
    // Kept in the member as well as passed on, because BandKolonner later offers just the
    // standpoints that have a visible column.
    kolonner = KarakterHoldKolonneVisning(header.fieldByName("FAG_KORT_BETEGNELSE").asString(),
                                          TreStandpunkter, ArbejdsindsatsAktiv);
    SetColumns(kolonner);
    setWindowTitle(QStringLiteral("Karakterer for %1 %2 (%3)")
                       .arg(header.fieldByName("BETEGNELSE").asString(),
                            header.fieldByName("FAG_LANG_BETEGNELSE").asString(),
                            header.fieldByName("FAG_KORT_BETEGNELSE").asString()));

    cxgKarakterer->setUpdatesEnabled(false);
    karakter.Data().OpenKarakterHold(dsKarakterer, HoldId, Bruger().Arbejdsdato);
    // One row at class level 10 is enough to make the FP10 tab visible and current; otherwise the
    // window starts on the second tab.
    bool tiende = false;
    const int trin = dsKarakterer.fieldIndex(QStringLiteral("KLASSETRIN"));
    for (int row = 0; row < dsKarakterer.recordCount() && !tiende; ++row)
        tiende = dsKarakterer.value(row, trin).toInt() == 10;
    tcKarakterer->setTabVisible(0, tiende);
    // Without the blocker the tab handler would run ApplyTab and move the focus here, before the
    // band is built and the scales are applied.
    const QSignalBlocker block(tcKarakterer);
    tcKarakterer->setCurrentIndex(tiende ? 0 : 1);
    BuildBand();
    cxgKarakterer->setUpdatesEnabled(true);
    // A team without rows has no class levels to find a scale for, so the check is skipped and the
    // text for an empty team can be shown instead of a scale error.
    if (!dsKarakterer.isEmpty() && !ApplyKarakterSkala())
        return;
    lblIngenRaekker->setText(KarakterHoldUdenRaekker);
    ApplyTab();
    ShowRows();
}

// The order matters: the filter decides which rows are visible, and the merged cells are then
// worked out over those rows before the figures are recalculated.
void TfrmKaraktererForHold::ApplyTab()
{
    cxgKarakterer->gridModel()->refilter();
    cxgKarakterer->updateMergedCells();
    Recalculate();
}

// Collects the scales of each class level that occurs in the rows, lets VaelgKarakterSkala settle
// on one set, and turns that into input patterns per column. dsKarakterer must be open; the record
// position in dsSkala is moved.
bool TfrmKaraktererForHold::ApplyKarakterSkala()
{
    QList<KarakterSkalaTekster> levels;
    QSet<int> met;
    bool named = false;
    const int trin = dsKarakterer.fieldIndex(QStringLiteral("KLASSETRIN"));
    for (int row = 0; row < dsKarakterer.recordCount(); ++row) {
        const int level = dsKarakterer.value(row, trin).toInt();
        // Each level counts once: rows at levels 9, 9 and 10 give at most two entries.
        if (met.contains(level))
            continue;
        met.insert(level);
        // A level without a scale adds no entry; whether the remaining ones suffice is left to
        // VaelgKarakterSkala.
        if (!dsSkala.locate(QStringLiteral("KLASSETRIN"), level))
            continue;
        levels.append({dsSkala.fieldByName("STANDPUNKT").asString(),
                       dsSkala.fieldByName("PROVE").asString(),
                       dsSkala.fieldByName("ARBEJDSINDSATS").asString()});
        // The scale names come from the first level that was found; later levels add their scales
        // but do not change the names.
        if (!named) {
            standpunktNavn = dsSkala.fieldByName("STANDPUNKT_SKALA_NAVN").asString();
            proveNavn = dsSkala.fieldByName("PROVE_SKALA_NAVN").asString();
            arbejdsindsatsNavn = dsSkala.fieldByName("ARBEJDSINDSATS_SKALA_NAVN").asString();
            named = true;
        }
    }
    const KarakterSkalaValg valg = VaelgKarakterSkala(levels);
    if (!valg.fejl.isEmpty()) {
        Dialogs().error(valg.fejl);
        pnlIndhold->hide();
        return false;
    }
    skala = valg.skala;
    // The three standpoint fields are written out because holdGradeFields also holds the exam
    // field, which gets the exam scale below.
    for (const char *field : {"SP1_KARAKTER", "SP2_KARAKTER", "SPS_KARAKTER"})
        cxgKarakterer->setCellPattern(QLatin1String(field),
                                      KarakterSkalaMoenster(skala.standpunkt));
    for (const char *field : holdEffortFields)
        cxgKarakterer->setCellPattern(QLatin1String(field),
                                      KarakterSkalaMoenster(skala.arbejdsindsats));
    cxgKarakterer->setCellPattern(QStringLiteral("PRV_KARAKTER"),
                                  KarakterSkalaMoenster(skala.prove));
    return true;
}

// Pairs a band key with the field it reads. The key of the exam grade is PRV although its grid
// caption is PRØ, and it is offered whatever the team shows.
QList<std::pair<QString, QString>> TfrmKaraktererForHold::BandKolonner() const
{
    QList<std::pair<QString, QString>> k;
    if (kolonner.sp1)
        k.append({QStringLiteral("SP1"), QStringLiteral("SP1_KARAKTER")});
    if (kolonner.sp2)
        k.append({QStringLiteral("SP2"), QStringLiteral("SP2_KARAKTER")});
    if (kolonner.sps)
        k.append({QStringLiteral("SPS"), QStringLiteral("SPS_KARAKTER")});
    k.append({QStringLiteral("PRV"), QStringLiteral("PRV_KARAKTER")});
    return k;
}

// Discipline 0 stands for the rows whose DISCIPLIN_ID is null. The null test in the other branch
// is needed because a null would otherwise be compared as the number 0.
bool TfrmKaraktererForHold::BandRaekke(int row, int disciplin) const
{
    const QVariant id = dsKarakterer.value(row, dsKarakterer.fieldIndex("DISCIPLIN_ID"));
    return disciplin == 0 ? id.isNull() : !id.isNull() && id.toInt() == disciplin;
}

// Gives the scale text for the marked field, and an empty string for a field that holds no grade.
QString TfrmKaraktererForHold::SkalaLinje(const QString &field) const
{
    const QString overskrift = QStringLiteral("Karakterskala i markerede felt:");
    // Tested first because holdGradeFields contains this field too, and the last loop would answer
    // with the standpoint scale.
    if (field == QLatin1String("PRV_KARAKTER"))
        return KarakterSkalaLinje(overskrift, proveNavn, skala.prove);
    for (const char *f : holdEffortFields) {
        if (field == QLatin1String(f))
            return KarakterSkalaLinje(overskrift, arbejdsindsatsNavn, skala.arbejdsindsats);
    }
    for (const char *f : holdGradeFields) {
        if (field == QLatin1String(f))
            return KarakterSkalaLinje(overskrift, standpunktNavn, skala.standpunkt);
    }
    return {};
}
