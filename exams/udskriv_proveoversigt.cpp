/*
 * Prints either the exam overview or the letters and labels to censors, for exams the caller has
 * picked or for those that pass a filter in the dialog. The constructor builds the widgets and
 * fills the two tick lists from the current school year. Udskriv then leads to udskriv(), which
 * gets its statement from SelectedSql or FilterSql, binds the parameters and opens qryProver.
 * run() reads the exam ids from that open dataset, opens the censors and teachers for the same ids
 * and hands all three datasets to the chosen printout. The dataset must therefore be open before
 * run() is called.
 */
#include "exams/udskriv_proveoversigt.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exams/udskrifter_prove.h"
#include "exams/udskrifter_prove_rules.h"
#include "printing/library/skole_udskrift.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Reads back the ids that loadLists stored under Qt::UserRole, as decimal text and in list order.
// With nothing ticked the result is empty, which FilterSql takes as no condition rather than as no
// match.
QStringList proveTickedIds(const QListWidget &list)
{
    QStringList ids;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            ids << list.item(i)->data(Qt::UserRole).toString();
    return ids;
}

QListWidget *proveCheckList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

} // namespace

// The three datasets share the database and the read transaction of DM(). An unknown PrintType
// throws before any widget is built, so run() can treat everything but 0 as the letters.
TFUdskrivProveoversigt::TFUdskrivProveoversigt(QWidget *Owner, int PrintType,
                                               const QStringList &ProveIds)
    : TBaseForm(Owner)
    , printType(PrintType)
    , proveIds(ProveIds)
    , qryProver(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    , dsCensorer(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    , dsLaerere(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
{
    if (PrintType != 0 && PrintType != 1)
        throw std::invalid_argument(
            QStringLiteral("Ukendt printtype (%1)").arg(PrintType).toStdString());
    setObjectName(QStringLiteral("FUdskrivProveoversigt"));
    RememberLayout = false;
    const bool breve = PrintType == 1;
    setWindowTitle(breve ? QStringLiteral("Udskriv censorbreve/-etiketter")
                         : QStringLiteral("Udskriv prøveoversigt"));

    auto *layout = new QVBoxLayout(this);
    rbValgte = new QRadioButton(
        breve ? QStringLiteral("Udskriv breve/etiketter for valgte prøver fra foregående "
                               "skærmbillede")
              : QStringLiteral("Udskriv valgte prøver fra foregående skærmbillede"),
        this);
    rbValgte->setObjectName(QStringLiteral("rbValgte"));
    rbFilter = new QRadioButton(breve ? QStringLiteral("Udskriv breve/etiketter for nedenstående "
                                                       "prøver")
                                      : QStringLiteral("Udskriv nedenstående prøver"),
                                this);
    rbFilter->setObjectName(QStringLiteral("rbFilter"));
    layout->addWidget(rbValgte);
    layout->addWidget(rbFilter);

    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto *filter = new QVBoxLayout(pnlFilter);
    auto *lists = new QHBoxLayout;
    auto *fag = new QGroupBox(QStringLiteral("Vælg fag"), pnlFilter);
    auto *fagLayout = new QVBoxLayout(fag);
    clbFag = proveCheckList(fag, "clbFag");
    fagLayout->addWidget(clbFag);
    auto *typer = new QGroupBox(QStringLiteral("Vælg prøvetyper"), pnlFilter);
    auto *typerLayout = new QVBoxLayout(typer);
    clbProvetyper = proveCheckList(typer, "clbProvetyper");
    typerLayout->addWidget(clbProvetyper);
    lists->addWidget(fag);
    lists->addWidget(typer);
    filter->addLayout(lists);
    auto *dato = new QHBoxLayout;
    cbEfterDato = new QCheckBox(QStringLiteral("Medtag kun prøver efter den"), pnlFilter);
    cbEfterDato->setObjectName(QStringLiteral("cbEfterDato"));
    cbEfterDato->setChecked(true);
    deDato = new shell::DateEdit(pnlFilter);
    deDato->setObjectName(QStringLiteral("deDato"));
    deDato->setValue(QDate::currentDate());
    dato->addWidget(cbEfterDato);
    dato->addWidget(deDato);
    dato->addStretch();
    filter->addLayout(dato);
    layout->addWidget(pnlFilter);
    // The box is already ticked and the date field enabled at this point, so the two agree without
    // a first signal.
    connect(cbEfterDato, &QCheckBox::toggled, deDato, &QWidget::setEnabled);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnUdskriv = new QPushButton(QStringLiteral("Udskriv"), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnUdskriv->setDefault(true);
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    buttons->addWidget(btnUdskriv);
    buttons->addWidget(btnLuk);
    layout->addLayout(buttons);

    // The radio buttons share a parent and exclude each other, so ticking rbFilter unticks
    // rbValgte; this one connection therefore both hides and shows the filter.
    connect(rbValgte, &QRadioButton::toggled, this,
            [this](bool on) { pnlFilter->setVisible(!on); });
    // SelectedSql, FilterSql and the database calls can throw, and an exception must not escape
    // from a Qt slot into the event loop.
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { udskriv(); }); });
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    rbValgte->setChecked(true);
    // Sets the starting state outright, so that it doesn't hang on the toggled signal of the line
    // above.
    pnlFilter->setVisible(false);
    loadLists();
}

// Both lists offer just the subjects and exam types that occur among the school year's exams, so a
// year without exams leaves them empty.
void TFUdskrivProveoversigt::loadLists()
{
    TDM &dm = DM();
    // Works for a statement that takes :SKOLEARID and returns the columns ID and BETEGNELSE;
    // another list can be filled the same way if its statement keeps to these names.
    const auto fill = [&](QListWidget *list, const QString &sql) {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
        q.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        for (q.execQuery(); !q.eof(); q.next()) {
            // Passing the list to the constructor appends the item and gives the list ownership of
            // it.
            auto *item =
                new QListWidgetItem(q.fieldByName(QStringLiteral("BETEGNELSE")).asString(), list);
            item->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asInteger());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Everything starts ticked, so the user narrows the filter by unticking.
            item->setCheckState(Qt::Checked);
        }
        q.close();
    };
    // Many exams can share a subject, hence DISTINCT. The alias gives fill the column name it
    // reads, and ORDER BY 2 sorts by that text.
    fill(clbFag, QStringLiteral("SELECT DISTINCT F.ID, F.LANG_BETEGNELSE AS BETEGNELSE FROM TFAG F "
                                "INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.FAGID = F.ID INNER JOIN "
                                "TPROVE P ON P.PROVEBEKENDTGORELSEID = PB.ID WHERE P.SKOLEARID = "
                                ":SKOLEARID ORDER BY 2"));
    fill(clbProvetyper,
         QStringLiteral(
             "SELECT DISTINCT T.ID, T.BETEGNELSE FROM TPROVETYPE T INNER JOIN "
             "TPROVEBEKENDTGORELSE PB ON PB.PROVETYPEID = T.ID INNER JOIN TPROVE P ON "
             "P.PROVEBEKENDTGORELSEID = PB.ID WHERE P.SKOLEARID = :SKOLEARID ORDER BY 2"));
}

// Leaves :SKOLEARID for the caller to bind, and so keeps to the current school year even when an
// id belongs to another. udskriv() turns away an empty id list before it calls this; there is no
// branch for that case here.
QString TFUdskrivProveoversigt::SelectedSql(const QStringList &ProveIds,
                                            const QString &GridSortOrder)
{
    QString sql = TUdskrifterProve::ProveSelect() +
                  QStringLiteral(" WHERE P.SKOLEARID = :SKOLEARID AND P.ID IN (") +
                  printing::CheckedIdList(ProveIds) + QStringLiteral(")");
    // An empty grid order still sorts by date, so no items means that each pair was left out as
    // unusable. ORDER BY must then go too, or the statement would end in the middle of a clause.
    const QString items = udskrifterprove::GridSortOrderItems(GridSortOrder);
    if (!items.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + items;
    return sql;
}

// Each condition is added only when it has something to test. No types, subject 3 and MedDato true
// give "WHERE P.SKOLEARID = :SKOLEARID AND PB.FAGID IN (3) AND P.DATO >= :WORKDATE ORDER BY
// P.DATO". The comparison keeps exams held on the chosen day itself.
QString TFUdskrivProveoversigt::FilterSql(const QStringList &ProvetypeIds,
                                          const QStringList &FagIds, bool MedDato)
{
    QString sql =
        TUdskrifterProve::ProveSelect() + QStringLiteral(" WHERE P.SKOLEARID = :SKOLEARID");
    if (!ProvetypeIds.isEmpty())
        sql += QStringLiteral(" AND PB.PROVETYPEID IN (") + printing::CheckedIdList(ProvetypeIds) +
               QStringLiteral(")");
    if (!FagIds.isEmpty())
        sql += QStringLiteral(" AND PB.FAGID IN (") + printing::CheckedIdList(FagIds) +
               QStringLiteral(") ");
    if (MedDato)
        sql += QStringLiteral(" AND P.DATO >= :WORKDATE");
    return sql + QStringLiteral(" ORDER BY P.DATO");
}

// Three outcomes: no exams picked leaves the dialog open, a filter without hits closes it after a
// message, and a finished printout closes it too.
void TFUdskrivProveoversigt::udskriv()
{
    // An earlier attempt that failed in run() may have left the dataset open, and its statement is
    // about to be replaced.
    qryProver.close();
    if (rbValgte->isChecked()) {
        // Returning without accept() lets the user switch to the filter instead.
        if (proveIds.isEmpty()) {
            Dialogs().information(
                QStringLiteral("Der er ikke valgt nogen prøver i det foregående skærmbillede."));
            return;
        }
        qryProver.setSelectSQL(SelectedSql(proveIds, Bruger().GridSortOrder));
        qryProver.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        qryProver.open();
    } else {
        const bool medDato = cbEfterDato->isChecked();
        qryProver.setSelectSQL(
            FilterSql(proveTickedIds(*clbProvetyper), proveTickedIds(*clbFag), medDato));
        qryProver.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        // :WORKDATE is in the statement only when FilterSql was given medDato as true, so the same
        // flag must decide whether it is bound.
        if (medDato)
            qryProver.setParam(QStringLiteral("WORKDATE"), deDato->value());
        qryProver.open();
        if (qryProver.isEmpty()) {
            Dialogs().information(QStringLiteral("Ingen prøver opfylder de valgte kriterier."));
            accept();
            return;
        }
    }
    run();
    accept();
}

// Needs qryProver open. The first pass only gathers ids, which limits the censors and teachers to
// the exams being printed, and it leaves the cursor behind the last row when the dataset goes on
// to the printout.
void TFUdskrivProveoversigt::run()
{
    QStringList ids;
    for (qryProver.first(); !qryProver.eof(); qryProver.next())
        ids << QString::number(qryProver.fieldByName(QStringLiteral("ID")).asInteger());
    // Exams 12, 15 and 20 become "12,15,20", the one list used for both calls below.
    const QString idList = ids.join(u',');
    // The first argument selects the kind of person: 1 fills the censors' dataset, 2 the
    // teachers'. Swapping them would swap the two groups in the printout.
    TUdskrifterProve::OpenTilforordnede(1, idList, dsCensorer);
    TUdskrifterProve::OpenTilforordnede(2, idList, dsLaerere);
    if (printType == 0)
        TUdskrifterProve::PrintProveoversigt(qryProver, dsCensorer, dsLaerere, this);
    else
        TUdskrifterProve::PrintCensorbreve(qryProver, dsCensorer, dsLaerere, this);
}

// Returns when the dialog closes and doesn't tell the caller whether anything was printed.
void ShowUdskrivProveoversigt(QWidget *Owner, int PrintType, const QStringList &ProveIds)
{
    TFUdskrivProveoversigt dialog(Owner, PrintType, ProveIds);
    shell::runModal(dialog);
}
