/*
 * Drives a wizard in which the user ticks the exams to create, all on one dataset, dsGuide, whose
 * rows serve every grid and are told apart by GRID_NAVN. The constructor starts trGuide, loads the
 * rows and builds the pages in step order; the grids share one TProveGuideModel and each gets its
 * own row filter. A move between steps first posts the pending row, then sets up the steps it
 * meets and passes those without data rows. Changed rows are saved through SP_PRV_OPRET_GUIDE_GEM.
 * The last step posts each row again with VALIDATE_ONLY 0 and commits only when all of them are
 * accepted.
 */
#include "exams/prove_oprettelses_guide.h"

#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exams/prove_oprettelses_guide_rules.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <algorithm>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The number of choice fields in a row that are bound in the update statement and set by
// VaelgAlle. It must match the parameter list of SP_PRV_OPRET_GUIDE_GEM.
constexpr int guideValgKolonner = 10;
// The number of choice columns the grids show. DATA_FELT_10 is thus saved with its row but has no
// check box.
constexpr int guideVisteValg = 9;

// Base of a family of field names: for n = 3 it gives DATA_FELT_3, from which callers form
// DATA_FELT_3_READONLY, DATA_FELT_3_HOLDID and CAPTION_DATA_FELT_3.
QString guideFelt(int n)
{
    return QStringLiteral("DATA_FELT_%1").arg(n);
}

// The choice column n of a field name DATA_FELT_n, else 0.
int guideValgNr(const QString &Felt)
{
    // Both ends are anchored, so DATA_FELT_3 gives 3 while DATA_FELT_3_READONLY and
    // DATA_FELT_3_HOLDID give 0 and are not taken for choices.
    static const QRegularExpression re(QStringLiteral("^DATA_FELT_(\\d+)$"));
    const auto m = re.match(Felt.toUpper());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QLabel *guideTekst(QWidget *Parent, const QString &Tekst)
{
    auto *l = new QLabel(Tekst, Parent);
    l->setWordWrap(true);
    return l;
}

void guideFed(QWidget *W)
{
    // QWidget::font() gives a const reference, so the font is copied, changed and set back.
    QFont f = W->font();
    f.setBold(true);
    W->setFont(f);
}

QPushButton *guideKnap(QWidget *Parent, const char *Name, const QString &Tekst)
{
    auto *b = new QPushButton(Tekst, Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

const QString guideHuskeTekst = QStringLiteral(
    "Guiden husker dine valg fra tidligere kørsler, og den samme prøve oprettes aldrig to gange. "
    "Du kan tilføje nye valg; fjerner du et flueben, bliver en prøve, der allerede er oprettet, "
    "og dens tilmeldinger ikke ændret.");

} // namespace

// The wizard's rows for its grids: a choice whose read-only flag is set (and every choice of a
// caption row) cannot be ticked, and a change the database rejects is shown and undone.
class TProveGuideModel : public db::DataSetModel
{
public:
    TProveGuideModel(db::DataSet *DataSet, std::function<void(const EDBException &)> OnFejl)
        : db::DataSetModel(DataSet)
        , onFejl(std::move(OnFejl))
    {}

    // The one test of whether a choice is closed, shared by flags, setData and the cell colours in
    // addGrid. Row is a dataset row, not a row of a filtered grid. A row out of range counts as
    // locked, so a stale index can neither be ticked nor read past the data.
    bool Laast(int Row, int ValgNr) const
    {
        db::DataSet *ds = dataSet();
        if (!ds || Row < 0 || Row >= ds->recordCount())
            return true;
        return ds->value(Row, ds->fieldIndex(QStringLiteral("ER_CAPTION"))).toInt() == 1 ||
               ds->value(Row, ds->fieldIndex(guideFelt(ValgNr) + QStringLiteral("_READONLY")))
                       .toInt() == 1;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        const int nr = valgNr(index);
        // A locked choice loses the enabled flag too, which stops its check box from reacting;
        // other fields, such as the BETEGNELSE texts, stay enabled but cannot be edited.
        if (nr > 0 && Laast(index.row(), nr))
            f &= ~(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        else if (nr == 0)
            f &= ~Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const int nr = valgNr(index);
        // Checks the lock again, since setData can be called without regard to flags. Fields that
        // are no choice are refused here as well.
        if (nr == 0 || Laast(index.row(), nr))
            return false;
        // The view calls setData from Qt's event handling, which an exception must not pass
        // through. The database error therefore goes to onFejl, and false tells the view that
        // nothing was set.
        try {
            return db::DataSetModel::setData(index, value, role);
        } catch (const EDBException &e) {
            onFejl(e);
            return false;
        }
    }

private:
    // Goes from model column to dataset field to field name, so the result does not depend on the
    // order of the columns. 0 stands for no choice and also covers an invalid index or a model
    // without a dataset.
    int valgNr(const QModelIndex &index) const
    {
        if (!index.isValid() || !dataSet())
            return 0;
        return guideValgNr(dataSet()->fieldName(fieldIndexOfColumn(index.column())));
    }

    std::function<void(const EDBException &)> onFejl;
};

// dsGuide reads and writes through trGuide, so the rows shown and the changes posted belong to the
// same uncommitted transaction. The order of the members matters at the end: model goes before
// dsGuide, and dsGuide before trGuide.
TfProveOprettelsesGuide::TfProveOprettelsesGuide(QWidget *Owner)
    : TBaseForm(Owner)
    , trGuide(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsGuide(&DM().pFIBDatabase, &trGuide, &trGuide)
{
    setObjectName(QStringLiteral("fProveOprettelsesGuide"));
    setWindowTitle(QStringLiteral("Opret Prøver"));
    RememberLayout = false;

    dsGuide.setObjectName(QStringLiteral("dsGuide"));
    dsGuide.setSelectSQL(
        QStringLiteral("SELECT * FROM SP_PRV_OPRET_GUIDE_VIS(:ASKOLEARID, :AWORKDATE)"));
    // The arguments of the procedure are positional: first all ten choices, :DATA_FELT_1 to
    // :DATA_FELT_10, then all ten :DATA_FELT_1_HOLDID to :DATA_FELT_10_HOLDID, and VALIDATE_ONLY
    // last. Mixing the two lists would send values to the wrong parameters.
    QStringList felter;
    for (int n = 1; n <= guideValgKolonner; ++n)
        felter << QStringLiteral(":") + guideFelt(n);
    QStringList holdFelter;
    for (int n = 1; n <= guideValgKolonner; ++n)
        holdFelter << QStringLiteral(":") + guideFelt(n) + QStringLiteral("_HOLDID");
    // WORKDATE is no column of the rows: it is bound to the user's work date.
    dsGuide.setUpdateSQL(QStringLiteral("EXECUTE PROCEDURE SP_PRV_OPRET_GUIDE_GEM(:SKOLEARID, "
                                        ":WORKDATE, :GRID_NAVN, :BETEGNELSE_1, ") +
                         felter.join(QStringLiteral(", ")) + QStringLiteral(", ") +
                         holdFelter.join(QStringLiteral(", ")) +
                         QStringLiteral(", :VALIDATE_ONLY)"));
    // Must exist before the pages are built, because addGrid hands this model to each grid.
    model = std::make_unique<TProveGuideModel>(&dsGuide,
                                               [this](const EDBException &e) { VisPostFejl(e); });
    // The transaction is started and the parameters are bound before open() runs the select. All
    // grids are fed by this single load; moving between steps does not query again.
    trGuide.start();
    dsGuide.setParam(QStringLiteral("ASKOLEARID"), Bruger().GetSkoleaarId());
    dsGuide.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    dsGuide.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    dsGuide.open();

    auto *layout = new QVBoxLayout(this);
    pcGuide = new QStackedWidget(this);
    pcGuide->setObjectName(QStringLiteral("pcGuide"));
    layout->addWidget(pcGuide, 1);

    // The pages must be added in the order of TProveGuideTrin, as VisTrin shows page Trin - 1: the
    // welcome page, step 1, is index 0 and the final page, step 7, is index 6.
    pcGuide->addWidget(byggVelkommen());
    pcGuide->addWidget(byggTrin(
        Trin9Klasse,
        QStringLiteral(
            "Vælg de lodtrukne prøver for hver 9. klasse. Hver klasse skal have et humanistisk og "
            "et naturfagligt prøvefag blandt de lodtrukne prøver, og den kan få endnu et "
            "humanistisk prøvefag, når tysk, fransk eller kristendomskundskab er udtrukket. Ved "
            "lodtrukket tysk, fransk eller kristendomskundskab tilmeldes kun elever på et hold med "
            "det tilsvarende fag; klassens øvrige elever tilmeldes det andet humanistiske "
            "prøvefag, når et sådant er valgt.\n\nDe obligatoriske prøver oprettes, og alle elever "
            "i klassen eller på holdet tilmeldes.\n\n") +
            guideHuskeTekst,
        {{"GRID_9_LODTRUNKE_PROVE_FAG", "tbv_9_lod_prv"},
         {"GRID_9_OBLIGATORISKE_PROVE_FAG", "tbv_9_obl_prv"}}));
    pcGuide->addWidget(byggTrin(
        Trin10Klasse,
        QStringLiteral("Vælg FP10-prøverne i 10. klasses tilbudsfag; holdets elever tilmeldes "
                       "prøven. De obligatoriske FP10-prøver oprettes, og alle elever i klassen "
                       "tilmeldes.\n\n") +
            guideHuskeTekst,
        {{"GRID_10_TILBUDSFAG", "tbv_10_tilbudsfag"}, {"GRID_10_FS10", "tbv_10_FS10"}}));
    pcGuide->addWidget(byggTrin(
        Trin10KlasseFP9,
        QStringLiteral("Vælg de FP9-prøver i de bundne prøvefag, som 10. klasserne skal bruge. "
                       "Eleverne tilmeldes ikke automatisk: en elev, der skal til FP9-prøve, "
                       "frameldes FP10-prøven og tilmeldes FP9-prøven i prøveoversigten.\n\n") +
            guideHuskeTekst,
        {{"GRID_10_BUNDNE_PROVEFAG", "tbv_10_FSA_bnd"}, {"GRID_10_UDTRÆK", "tbv_10_FSA_udtrk"}}));
    pcGuide->addWidget(byggTrin(
        TrinFrivillige,
        QStringLiteral("Vælg de frivillige prøvefag. De frivillige prøver i tysk og fransk er "
                       "holdene med fagkoderne \"TY3\" og \"FR3\"; holdets elever tilmeldes "
                       "prøven.\n\n") +
            guideHuskeTekst,
        {{"GRID_9_FRIVILLIGE_PROVE_FAG", "tbv_9_fri_prv"}}));
    pcGuide->addWidget(byggBekraeft());
    pcGuide->addWidget(byggFaerdig());

    auto *knapper = new QHBoxLayout;
    btnLuk = guideKnap(this, "btnLuk", QStringLiteral("Luk"));
    btnTilbage = guideKnap(this, "btnTilbage", QStringLiteral("<< Tilbage"));
    btnFrem = guideKnap(this, "btnFrem", QStringLiteral("Frem >>"));
    btnOpretProver = guideKnap(this, "btnOpretProver", QStringLiteral("Opret prøver"));
    btnProeveoversigt = guideKnap(this, "btnProeveoversigt", QStringLiteral("Prøveoversigt"));
    knapper->addWidget(btnLuk);
    knapper->addStretch();
    knapper->addWidget(btnTilbage);
    // "Opret prøver" and "Prøveoversigt" take the place of "Frem >>".
    knapper->addWidget(btnFrem);
    knapper->addWidget(btnOpretProver);
    knapper->addWidget(btnProeveoversigt);
    layout->addLayout(knapper);
    connect(btnFrem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFremClick(); }); });
    connect(btnTilbage, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnTilbageClick(); }); });
    connect(btnOpretProver, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOpretProverClick(); }); });
    connect(btnProeveoversigt, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnProeveoversigtClick(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);

    btnFrem->setVisible(true);
    btnFrem->setEnabled(true);
    // btnProeveoversigt is hidden here because VisTrin only ever shows it, on the final page. The
    // calls for the other buttons are repeated by VisTrin below.
    btnOpretProver->setVisible(false);
    btnProeveoversigt->setVisible(false);
    btnTilbage->setEnabled(false);
    btnLuk->setEnabled(true);

    setFixedSize(960, 640);
    // Comes last, since it uses the page stack and the buttons created above.
    VisTrin(TrinVelkommen);
}

// The grids are child widgets, deleted by the QWidget destructor after the members of this class
// are gone. Without detaching them here they would still point to a destroyed model.
TfProveOprettelsesGuide::~TfProveOprettelsesGuide()
{
    // The grids go before the model they show.
    for (const TGuideGrid &g : grids)
        g.Grid->setSourceModel(nullptr);
}

// Static, so it can be asked before a wizard is made; it therefore uses the shared read
// transaction and not trGuide. COUNT(*) gives 0 for a school year without rows, and that means
// false.
bool TfProveOprettelsesGuide::CanCreateProver()
{
    db::Query q(
        &DM().pFIBDatabase, &DM().pFIBTransactionRead,
        QStringLiteral("SELECT COUNT(*) FROM TPROVEBEKENDTGORELSE WHERE SKOLEAR = :SKOLEAR"));
    q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    q.execQuery();
    return !q.eof() && q.field(0).asInteger() != 0;
}

QLabel *TfProveOprettelsesGuide::trinLabel(QWidget *Parent, int Trin)
{
    auto *l = new QLabel(Trin == TrinVelkommen ? QStringLiteral("Trin 1 af 6:")
                                               : QStringLiteral("Trin %1 af 6: ").arg(Trin),
                         Parent);
    l->setObjectName(QStringLiteral("lblTrin%1").arg(Trin));
    guideFed(l);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A common minimum width lets the content start at the same place on the different step pages.
    l->setMinimumWidth(90);
    return l;
}

// Side receives the new page, which the caller returns for the stack, while the caller fills the
// returned layout. The content gets all spare width through its stretch of 1.
QVBoxLayout *TfProveOprettelsesGuide::trinSide(int Trin, QWidget *&Side)
{
    Side = new QWidget(pcGuide);
    Side->setObjectName(QStringLiteral("tsTrin%1").arg(Trin));
    auto *l = new QHBoxLayout(Side);
    l->addWidget(trinLabel(Side, Trin));
    auto *indhold = new QVBoxLayout;
    l->addLayout(indhold, 1);
    return indhold;
}

QWidget *TfProveOprettelsesGuide::byggVelkommen()
{
    QWidget *side = nullptr;
    QVBoxLayout *indhold = trinSide(TrinVelkommen, side);
    indhold->addWidget(guideTekst(
        side, QStringLiteral("Denne guide vil hjælpe dig med at oprette de prøver, som du har brug "
                             "for med de klasser og hold, du har oprettet i Zop.")));
    auto *punkter = new QGridLayout;
    const std::pair<QString, QString> tekster[] = {
        {QStringLiteral("Obligatoriske prøver: "),
         QStringLiteral("Guiden vil automatisk oprette alle de obligatoriske prøver på 9. og 10. "
                        "klassetrin og tilmelde alle elever i den pågældende klasse til "
                        "prøverne.")},
        {QStringLiteral("Lodtrukne prøver"),
         QStringLiteral("Guiden vil spørge dig, hvilke lodtrukne prøver du har brug for til de "
                        "enkelte klasser.")},
        {QStringLiteral("Frivillige prøver"),
         QStringLiteral("Guiden vil spørge dig hvilke frivillige prøver, du har brug for til de "
                        "enkelte klasser.")},
        {QStringLiteral("10. klasse: "),
         QStringLiteral("Alle elever i 10. klasse bliver som udgangspunkt tilmeldt FP10-prøverne. "
                        "Du kan efterfølgende framelde 10. klasseelever, der skal til FP9-prøve. "
                        "Guiden vil spørge dig, hvilke FP9-prøver, du skal bruge til "
                        "10. klasserne.")},
    };
    // The grid row of the bullet list: heading in column 0, explanation in column 1, which alone
    // takes the spare width.
    int r = 0;
    for (const auto &[overskrift, forklaring] : tekster) {
        auto *o = new QLabel(overskrift, side);
        guideFed(o);
        o->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        punkter->addWidget(o, r, 0);
        punkter->addWidget(guideTekst(side, forklaring), r, 1);
        ++r;
    }
    punkter->setColumnStretch(1, 1);
    indhold->addLayout(punkter);
    indhold->addStretch();
    return side;
}

QWidget *
TfProveOprettelsesGuide::byggTrin(int Trin, const QString &Hjaelp,
                                  const std::vector<std::pair<const char *, const char *>> &Grids)
{
    // Headings by GRID_NAVN, built once. A grid name missing from the table gets an empty heading,
    // so a new grid needs an entry here as well as in the constructor.
    static const QHash<QString, QString> overskrifter = {
        {QStringLiteral("GRID_9_LODTRUNKE_PROVE_FAG"),
         QStringLiteral("Lodtrukne prøver i 9. klasse:")},
        {QStringLiteral("GRID_9_OBLIGATORISKE_PROVE_FAG"),
         QStringLiteral("Derudover opretter Zop følgende obligatoriske prøver:")},
        {QStringLiteral("GRID_10_TILBUDSFAG"), QStringLiteral("FP10 Tilbudsfag:")},
        {QStringLiteral("GRID_10_FS10"),
         QStringLiteral("Derudover opretter Zop følgende obligatoriske prøver:")},
        {QStringLiteral("GRID_10_BUNDNE_PROVEFAG"),
         QStringLiteral("10. klasse - FP9 - Bundne prøvefag:")},
        {QStringLiteral("GRID_10_UDTRÆK"), QStringLiteral("10. klasse - FP9 - Prøver til udtræk:")},
        {QStringLiteral("GRID_9_FRIVILLIGE_PROVE_FAG"), QStringLiteral("Frivillige prøvefag:")},
    };
    QWidget *side = nullptr;
    QVBoxLayout *indhold = trinSide(Trin, side);
    auto *hjaelp = guideTekst(side, Hjaelp);
    hjaelp->setObjectName(QStringLiteral("lblHjaelp%1").arg(Trin));
    indhold->addWidget(hjaelp);
    for (const auto &[navn, objekt] : Grids) {
        // Must be read as UTF-8 because of the Æ in GRID_10_UDTRÆK; read as Latin-1 the name would
        // match neither the headings above nor the GRID_NAVN of the rows.
        const QString gridNavn = QString::fromUtf8(navn);
        addGrid(side, indhold, Trin, gridNavn, objekt, overskrifter.value(gridNavn));
    }
    return side;
}

// Builds the heading, the grid and its two select buttons, then registers the grid in grids,
// through which the other methods find it. The columns have no captions yet and the grid no row
// filter; OpsaetTrin adds both when the step is first reached.
void TfProveOprettelsesGuide::addGrid(QWidget *Page, QVBoxLayout *Layout, int Trin,
                                      const QString &GridNavn, const char *ObjectName,
                                      const QString &Overskrift)
{
    const QString navn = QLatin1String(ObjectName);
    auto *overskrift = new QLabel(Overskrift, Page);
    overskrift->setObjectName(QStringLiteral("lbl_") + navn);
    guideFed(overskrift);
    Layout->addWidget(overskrift);

    auto *raekke = new QHBoxLayout;
    auto *g = new grid::GridView(Page);
    g->setObjectName(navn);
    // Every grid shows the same model, and so the same dataset rows, until its filter is set.
    g->setSourceModel(model.get());
    g->setIncrementalSearch(false);
    guideFed(g->horizontalHeader());
    raekke->addWidget(g, 1);
    auto *knapper = new QVBoxLayout;
    auto *alle = new QPushButton(QStringLiteral("Vælg alle"), Page);
    alle->setObjectName(QStringLiteral("btnVaelgAlle_") + navn);
    auto *ingen = new QPushButton(QStringLiteral("Vælg ingen"), Page);
    ingen->setObjectName(QStringLiteral("btnVaelgIngen_") + navn);
    knapper->addWidget(alle);
    knapper->addWidget(ingen);
    knapper->addStretch();
    raekke->addLayout(knapper);
    Layout->addLayout(raekke, 1);
    // GridNavn is captured by value because the click comes long after this call has returned. The
    // inner lambda may capture by reference, as it is used within the click.
    connect(alle, &QPushButton::clicked, this,
            [this, GridNavn] { shell::showErrorsOf([&] { VaelgAlle(GridNavn, true); }); });
    connect(ingen, &QPushButton::clicked, this,
            [this, GridNavn] { shell::showErrorsOf([&] { VaelgAlle(GridNavn, false); }); });

    // The grid of the 10th-level FP9 exams to draw is kept from the user.
    if (GridNavn == QStringLiteral("GRID_10_UDTRÆK")) {
        overskrift->setVisible(false);
        g->setVisible(false);
        alle->setVisible(false);
        ingen->setVisible(false);
    }

    QList<grid::Column> kolonner;
    for (int i = 1; i <= 3; ++i)
        kolonner << grid::Column(QStringLiteral("BETEGNELSE_%1").arg(i), {}, {}, false);
    for (int n = 1; n <= guideVisteValg; ++n) {
        grid::Column c(guideFelt(n), {}, {}, false);
        c.checkBox = true;
        c.filterable = false;
        kolonner << c;
    }
    g->setColumns(kolonner);
    // Asks the same Laast as the model does, so a cell drawn as closed is also one that cannot be
    // ticked. Fields that are no choice keep the default style.
    g->gridModel()->setCellStyleHook([this](int Row, const QString &Field) {
        grid::CellStyle s;
        const int nr = guideValgNr(Field);
        if (nr > 0)
            s.background = model->Laast(Row, nr) ? grid::closedCellColor() : QColor(Qt::white);
        return s;
    });
    // The pointer does not own the grid; the page does.
    grids.push_back({GridNavn, Trin, g});
}

QWidget *TfProveOprettelsesGuide::byggBekraeft()
{
    QWidget *side = nullptr;
    QVBoxLayout *indhold = trinSide(TrinBekraeft, side);
    indhold->addWidget(guideTekst(
        side, QStringLiteral("Guiden har nu samlet dine valg. Når du klikker på \"Opret prøver\" "
                             "nederst til højre, opretter Zop prøverne og tilmelder eleverne.")));
    indhold->addStretch();
    pbOpret = new QProgressBar(side);
    pbOpret->setObjectName(QStringLiteral("pbOpret"));
    // Stays hidden until btnOpretProverClick starts the run.
    pbOpret->setVisible(false);
    indhold->addWidget(pbOpret);
    return side;
}

// Built without trinSide, since the final page comes after the six numbered steps and has no step
// label.
QWidget *TfProveOprettelsesGuide::byggFaerdig()
{
    auto *side = new QWidget(pcGuide);
    side->setObjectName(QStringLiteral("tsFaerdig"));
    auto *l = new QVBoxLayout(side);
    auto *fuldfoert = guideTekst(side, QStringLiteral("Oprettelsen af prøver er fuldført."));
    fuldfoert->setObjectName(QStringLiteral("lblFuldfoert"));
    l->addWidget(fuldfoert);
    l->addWidget(guideTekst(
        side,
        QStringLiteral("Klik på \"Luk\" eller \"Prøveoversigt\" for at afslutte denne guide.")));
    l->addStretch();
    return side;
}

// Gives nullptr for an unknown name, which callers must check.
grid::GridView *TfProveOprettelsesGuide::Grid(const QString &GridNavn) const
{
    for (const TGuideGrid &g : grids)
        if (g.Navn == GridNavn)
            return g.Grid;
    return nullptr;
}

// Finds the row that carries a grid's column captions instead of data, by ER_CAPTION = 1. The
// first match counts, and -1 means the grid has no such row.
int TfProveOprettelsesGuide::captionRow(const QString &GridNavn) const
{
    const int navn = dsGuide.fieldIndex(QStringLiteral("GRID_NAVN"));
    const int caption = dsGuide.fieldIndex(QStringLiteral("ER_CAPTION"));
    for (int r = 0; r < dsGuide.recordCount(); ++r)
        if (dsGuide.value(r, navn).toString() == GridNavn && dsGuide.value(r, caption).toInt() == 1)
            return r;
    return -1;
}

// Looks through dsGuide and not the grids, so the answer does not depend on filters or on whether
// the step has been set up. One data row in one of the step's grids is enough; a caption row alone
// does not count.
bool TfProveOprettelsesGuide::HarDataRaekker(int Trin) const
{
    const int navn = dsGuide.fieldIndex(QStringLiteral("GRID_NAVN"));
    const int caption = dsGuide.fieldIndex(QStringLiteral("ER_CAPTION"));
    for (const TGuideGrid &g : grids) {
        if (g.Trin != Trin)
            continue;
        for (int r = 0; r < dsGuide.recordCount(); ++r)
            if (dsGuide.value(r, navn).toString() == g.Navn &&
                dsGuide.value(r, caption).toInt() == 0)
                return true;
    }
    return false;
}

// Gives the grids of a step their captions, visible columns, row filter and widths. It runs once
// for each step, and opsat remembers that; it is called from FlytTrin before the step is shown,
// also for steps that are then passed for lack of data.
void TfProveOprettelsesGuide::OpsaetTrin(int Trin)
{
    if (opsat[size_t(Trin)])
        return;
    opsat[size_t(Trin)] = true;
    shell::BusyCursor busy;
    for (const TGuideGrid &g : grids) {
        if (g.Trin != Trin)
            continue;
        g.Grid->setUpdatesEnabled(false);
        const int captionRaekke = captionRow(g.Navn);
        // Reads from the caption row, for DATA_FELT_2 the field CAPTION_DATA_FELT_2. Without a
        // caption row each caption is empty.
        auto caption = [&](const QString &Felt) {
            return captionRaekke < 0
                       ? QString()
                       : dsGuide.value(captionRaekke, dsGuide.fieldIndex(Felt)).toString();
        };
        QList<grid::Column> kolonner = g.Grid->columns();
        for (grid::Column &c : kolonner) {
            c.caption = caption(QStringLiteral("CAPTION_") + c.field);
            // The captions decide which columns exist for the user: a field whose caption is null
            // or empty is hidden. A grid without a caption row therefore shows no columns.
            c.visible = !c.caption.isEmpty();
        }
        g.Grid->setColumns(kolonner);
        // Copied so that the filter, which lives on in the grid, holds its own name and no
        // reference to the loop's element. The filter keeps the rows of this grid and drops its
        // caption row.
        const QString navn = g.Navn;
        g.Grid->gridModel()->setRowFilter([this, navn](int Row) {
            return dsGuide.value(Row, dsGuide.fieldIndex(QStringLiteral("GRID_NAVN"))).toString() ==
                       navn &&
                   dsGuide.value(Row, dsGuide.fieldIndex(QStringLiteral("ER_CAPTION"))).toInt() ==
                       0;
        });
        // Widths come after captions and filter, as these settle what the columns contain.
        for (int i = 1; i <= 3; ++i) {
            const int kolonne = g.Grid->columnOfField(QStringLiteral("BETEGNELSE_%1").arg(i));
            if (kolonne >= 0 && !g.Grid->isColumnHidden(kolonne))
                g.Grid->resizeColumnToContents(kolonne);
        }
        // The check-box columns share the width of the widest of them.
        int bredest = 0;
        QList<int> valgKolonner;
        for (int n = 1; n <= guideVisteValg; ++n) {
            const int kolonne = g.Grid->columnOfField(guideFelt(n));
            if (kolonne < 0 || g.Grid->isColumnHidden(kolonne))
                continue;
            g.Grid->resizeColumnToContents(kolonne);
            bredest = std::max(bredest, g.Grid->columnWidth(kolonne));
            valgKolonner << kolonne;
        }
        for (int kolonne : valgKolonner)
            g.Grid->setColumnWidth(kolonne, bredest);
        g.Grid->setUpdatesEnabled(true);
    }
}

// Sets the current step, its page and the buttons together, so trin should be changed only here.
// It does not set up grids or post; FlytTrin has done that before. The last branch is the final
// page, from which neither back nor forward is possible.
void TfProveOprettelsesGuide::VisTrin(int Trin)
{
    trin = Trin;
    pcGuide->setCurrentIndex(Trin - 1);
    if (Trin == TrinVelkommen) {
        btnTilbage->setEnabled(false);
        btnFrem->setVisible(true);
        btnFrem->setEnabled(true);
        btnOpretProver->setVisible(false);
    } else if (Trin >= Trin9Klasse && Trin <= TrinFrivillige) {
        btnTilbage->setEnabled(true);
        btnFrem->setVisible(true);
        btnFrem->setEnabled(true);
        btnOpretProver->setVisible(false);
    } else if (Trin == TrinBekraeft) {
        btnTilbage->setEnabled(true);
        btnFrem->setEnabled(false);
        btnFrem->setVisible(false);
        btnOpretProver->setVisible(true);
        btnOpretProver->setEnabled(true);
    } else {
        btnTilbage->setEnabled(false);
        btnFrem->setEnabled(false);
        btnFrem->setVisible(false);
        btnOpretProver->setEnabled(false);
        btnOpretProver->setVisible(false);
        btnProeveoversigt->setVisible(true);
    }
}

// Saves a row still being edited before something moves the dataset away from it. True means
// nothing is pending. On false the error has already been shown and the row is not cancelled here;
// the callers stop, so the user stays at the rejected row.
bool TfProveOprettelsesGuide::PostVentende()
{
    if (dsGuide.state() != db::DataSet::State::Edit)
        return true;
    try {
        dsGuide.post();
        return true;
    } catch (const EDBException &e) {
        VisPostFejl(e);
        return false;
    }
}

void TfProveOprettelsesGuide::VisPostFejl(const EDBException &Fejl)
{
    // The server's own text is preferred, and Message is used when there is none.
    // ProveGuidePostFejl then picks the line to show.
    const QString tekst = Fejl.firebirdText.isEmpty() ? Fejl.Message : Fejl.firebirdText;
    Dialogs().error(ProveGuidePostFejl(tekst), QStringLiteral("Fejl"));
}

// Moves one step, or more when steps in between have no data rows: with none in steps 3 and 4,
// forward from 2 ends at 5. Nothing moves while the pending row cannot be saved.
void TfProveOprettelsesGuide::FlytTrin(bool Frem)
{
    if (!PostVentende())
        return;
    const int fra = trin;
    const int til = ProveGuideTrinEfterFlyt(fra, Frem, [this](int Trin) {
        // Sets up each step with grids as the search meets it, so the step finally shown is ready
        // before VisTrin displays it.
        OpsaetTrin(Trin);
        return HarDataRaekker(Trin);
    });
    if (til != fra)
        VisTrin(til);
}

void TfProveOprettelsesGuide::btnFremClick()
{
    // Repeats the limits the buttons show, because this method is public and can be called without
    // a click.
    if (trin >= TrinVelkommen && trin < TrinBekraeft)
        FlytTrin(true);
}

void TfProveOprettelsesGuide::btnTilbageClick()
{
    if (trin > TrinVelkommen && trin <= TrinBekraeft)
        FlytTrin(false);
}

// Sets or clears the choices row by row, with one post for each row of the grid. Choices without a
// caption or with the read-only flag keep their value. At the first rejected row the work stops;
// rows posted before it keep their new values.
void TfProveOprettelsesGuide::VaelgAlle(const QString &GridNavn, bool Alle)
{
    if (!PostVentende())
        return;
    shell::BusyCursor busy;
    grid::GridView *g = Grid(GridNavn);
    // Drawing is held back while the current record runs through the rows. It must be turned on
    // again at the end, also after a rejected row, which is why the loop is left with break and
    // not return.
    if (g)
        g->setUpdatesEnabled(false);
    // Remembered so the user's current row can be restored; the range check below covers an empty
    // dataset.
    const int nuvaerende = dsGuide.recNo();
    const int navn = dsGuide.fieldIndex(QStringLiteral("GRID_NAVN"));
    for (int r = 0; r < dsGuide.recordCount(); ++r) {
        if (dsGuide.value(r, navn).toString() != GridNavn)
            continue;
        dsGuide.setRecNo(r);
        dsGuide.edit();
        for (int n = 1; n <= guideValgKolonner; ++n) {
            const QVariant caption =
                dsGuide.value(r, dsGuide.fieldIndex(QStringLiteral("CAPTION_") + guideFelt(n)));
            const QVariant laast =
                dsGuide.value(r, dsGuide.fieldIndex(guideFelt(n) + QStringLiteral("_READONLY")));
            if (ProveGuideValgKanSaettes(caption, laast))
                dsGuide.setFieldValue(guideFelt(n), Alle ? 1 : 0);
        }
        try {
            dsGuide.post();
        } catch (const EDBException &e) {
            // One box is enough: the next rows of the grid would mostly fail alike.
            dsGuide.cancel();
            VisPostFejl(e);
            break;
        }
    }
    if (nuvaerende >= 0 && nuvaerende < dsGuide.recordCount())
        dsGuide.setRecNo(nuvaerende);
    if (g)
        g->setUpdatesEnabled(true);
}

// Posts every row of dsGuide, changed or not and whatever its grid, and commits only after the
// last one. A rejected row ends the run without a commit and leaves the user on the confirmation
// step, where a new attempt starts again from row 0.
void TfProveOprettelsesGuide::btnOpretProverClick()
{
    if (trin != TrinBekraeft || !PostVentende())
        return;
    // Disabled before the loop, because processEvents below can deliver clicks and a second one
    // would start a run inside the first.
    btnOpretProver->setEnabled(false);
    pbOpret->setRange(0, dsGuide.recordCount());
    pbOpret->setValue(0);
    pbOpret->setVisible(true);
    {
        shell::BusyCursor busy;
        for (int r = 0; r < dsGuide.recordCount(); ++r) {
            dsGuide.setRecNo(r);
            dsGuide.edit();
            // Set to 0 only in this run; the other posts send the value the row already holds.
            dsGuide.setFieldValue(QStringLiteral("VALIDATE_ONLY"), 0);
            try {
                dsGuide.post();
            } catch (const EDBException &e) {
                dsGuide.cancel();
                VisPostFejl(e);
                btnOpretProver->setEnabled(true);
                return;
            }
            pbOpret->setValue(r + 1);
            // The loop keeps the event loop waiting, so without this call the progress bar would
            // not be redrawn between rows.
            QCoreApplication::processEvents();
        }
        // The only commit in the wizard. It stands after the loop so that the exams are created
        // together or not at all.
        trGuide.commit();
    }
    VisTrin(TrinFaerdig);
}

void TfProveOprettelsesGuide::btnProeveoversigtClick()
{
    // The callback is optional, and calling an empty std::function throws.
    if (OnShowProeveOversigt)
        OnShowProeveOversigt();
    // Closes with Accepted, while btnLuk gives Rejected even on the final page. A caller cannot
    // read Rejected as a sign that no exams were created.
    accept();
}
