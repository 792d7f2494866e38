/*
 * Prints the pupils of chosen SFO modules and holds the window where modules and classes are
 * ticked. The window fills its lists from the database, keeps each row's id inside the list item,
 * and hands the ticked ids to PrintSFOListe. That function reads every module into its own
 * dataset, logs the pupils found, and only then prints module by module, looking up the parents
 * for each pupil. All reading goes through the shared read transaction, which is started if needed
 * before the queries run.
 */
#include "enrolment/sfo_liste.h"

#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <memory>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace {

// The pupils of one module in the classes at the work date; an SFO place whose end date lies
// before 1900 counts as open.
QString sfoListeSql(const QString &KlasseIds)
{
    // The class ids are part of the text because one parameter cannot hold a list; the module,
    // work date and school year are bound. The join to TSKOLEAR means an SFO gives rows only if
    // its school owns the given school year. Both date ranges include their end days, but for the
    // class membership only a NULL end date counts as open. The postal town is a LEFT JOIN, so a
    // postcode without a match does not drop the pupil.
    return QStringLiteral(
               "SELECT DISTINCT H.BETEGNELSE, P1.ID, P1.CPRNR, P1.FORNAVN, P1.EFTERNAVN, "
               "P1.TLF_HJEM, P1.TLF_MOBIL, P1.TLF_ARB, SO.*, S.SKOLENAVN, S.ADRESSE1, S.POSTNR, "
               "PB.BYNAVN, SA.SKOLEAR, SFO.BESKRIVELSE, SM.BESKRIVELSE AS MODULBESKRIVELSE FROM "
               "TSFOOPLYSNINGER SO INNER JOIN TSFOMODUL SM ON SM.ID = SO.MODULID INNER JOIN TSFO "
               "SFO ON SFO.ID = SM.SFOID INNER JOIN TSKOLE S ON S.ID = SFO.SKOLE_ID INNER JOIN "
               "TSKOLEAR SA ON SA.SKOLEID = S.ID LEFT JOIN TPOSTBY PB ON PB.POSTNR = S.POSTNR "
               "INNER JOIN TPERSON P1 ON P1.ID = SO.ELEVID INNER JOIN TELEVTILHOLD EH ON "
               "EH.ELEVID = P1.ID INNER JOIN THOLD H ON H.ID = EH.HOLDID WHERE SA.ID = :SKOLEARID "
               "AND ((EH.FRA_DATO <= :WORKDATE) AND ((EH.TIL_DATO >= :WORKDATE) OR (EH.TIL_DATO "
               "IS NULL))) AND ((SO.FRA_DATO <= :WORKDATE) AND ((SO.TIL_DATO >= :WORKDATE) OR "
               "(SO.TIL_DATO IS NULL) OR (SO.TIL_DATO < '1900-01-01'))) AND (H.STAMKLASSE > 0) "
               "AND (SM.ID = :ID) AND H.ID IN (") +
           KlasseIds + u')';
}

// Ties a value of the PARENT column to the prefix of that parent's report fields. The prefix
// contains "æ", so it has to be read with fromUtf8 and not as Latin-1.
struct SfoForaelder
{
    const char *parent;
    const char *prefix;
};
constexpr SfoForaelder sfoForaeldre[] = {{"MOR", "Forældre.Mor."}, {"FAR", "Forældre.Far."}};
// Report field suffix first, database column second: with the mother's prefix, TLF_HJEM ends up in
// "Forældre.Mor.Telefon_Hjem".
constexpr std::pair<const char *, const char *> sfoForaelderFelter[] = {
    {"Fornavn", "FORNAVN"},
    {"Efternavn", "EFTERNAVN"},
    {"Telefon_Hjem", "TLF_HJEM"},
    {"Telefon_Mobil", "TLF_MOBIL"},
    {"Telefon_Arbejde", "TLF_ARB"}};

// Defines the ten parent fields for one pupil, two parents with five fields each. All are set to
// empty text first; otherwise a pupil without a registered father would be printed with the father
// of the pupil before.
void sfoDefineForaeldre(report::Engine &LL, db::Query *Parents, int ElevId)
{
    for (const SfoForaelder &f : sfoForaeldre)
        for (auto [navn, kolonne] : sfoForaelderFelter)
            LL.LlDefineFieldExt(QString::fromUtf8(f.prefix) + QLatin1String(navn), QString(),
                                report::TypeText);
    if (!Parents)
        return;
    Parents->setParam(QStringLiteral("ELEVID"), ElevId);
    Parents->execQuery();
    for (; !Parents->eof(); Parents->next()) {
        // Trimmed because a fixed-width text result can come back padded with spaces. A row that
        // is neither MOR nor FAR matches no prefix and is skipped; if two rows have the same
        // value, the later one overwrites the earlier.
        const QString parent = Parents->fieldByName(QStringLiteral("PARENT")).asString().trimmed();
        for (const SfoForaelder &f : sfoForaeldre) {
            if (parent != QLatin1String(f.parent))
                continue;
            for (auto [navn, kolonne] : sfoForaelderFelter)
                LL.LlDefineFieldExt(QString::fromUtf8(f.prefix) + QLatin1String(navn),
                                    Parents->fieldByName(QLatin1String(kolonne)).asString(),
                                    report::TypeText);
        }
    }
    // The same query object serves every pupil, so it is closed here before the next call sets a
    // new ELEVID.
    Parents->close();
}

void sfoSetCheckAll(QListWidget *List, bool Checked)
{
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void sfoAddCheckItem(QListWidget *List, const QString &Text, int Id, bool Checked)
{
    // Giving the list as parent appends the item and makes the list its owner. The id under
    // Qt::UserRole is what CheckedIds later reads back.
    auto *item = new QListWidgetItem(Text, List);
    item->setData(Qt::UserRole, Id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

void PrintSFOListe(QWidget *ParentHandle, const QList<int> &ModulIds, const QList<int> &KlasseIds)
{
    // The ids go into the SQL as text, so they are fixed before any module is read.
    // btnUdskrivClick refuses an empty class selection before it calls this function.
    QStringList klasser;
    for (int id : KlasseIds)
        klasser << QString::number(id);
    const QString klasseIds = printing::CheckedIdList(klasser);
    printing::TSkoleUdskrift run(ParentHandle, 80);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 15);
    GlobalPreferences().DefineFields(LL, 15);
    // Leaving here happens before any pupil is read, so a run that does not start leaves no log
    // entry either.
    if (!run.ChooseAndStart())
        return;

    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    const QString sql = sfoListeSql(klasseIds);
    // The order is worked out once, from the same SELECT that is run below, and applies to every
    // module. If it comes back blank, pupils are sorted by class, then first name, then surname.
    QString orderBy = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
    if (orderBy.trimmed().isEmpty())
        orderBy = QStringLiteral(" ORDER BY H.BETEGNELSE, P1.FORNAVN, P1.EFTERNAVN");
    // Every module's rows are read first, so that the §19 record precedes the print.
    std::vector<std::unique_ptr<db::DataSet>> moduler;
    QStringList printed;
    for (int modulId : ModulIds) {
        auto ds = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds->setSelectSQL(sql + orderBy);
        ds->setParam(QStringLiteral("ID"), modulId);
        ds->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        ds->setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        ds->open();
        const QString cprs = printing::CprListe(*ds);
        // Splitting an empty string would give one empty entry, so a module without pupils is kept
        // out of the log list.
        if (!cprs.isEmpty())
            printed << cprs.split(QLatin1Char(','));
        // The dataset stays open until the print loop below, and the vector keeps the order of
        // ModulIds.
        moduler.push_back(std::move(ds));
    }
    // A pupil found in several modules is logged once: "a,b" from one module and "b,c" from the
    // next become "a,b,c".
    printed.removeDuplicates();
    run.Log(QStringLiteral("Udskrift af SFO-liste"), printed.join(QLatin1Char(',')));

    db::Query parents(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral("SELECT P.FORNAVN, P.EFTERNAVN, P.TLF_HJEM, P.TLF_MOBIL, P.TLF_ARB, CASE "
                       "WHEN P.KON = 1 AND PR.FORALDRE = 1 THEN 'MOR' WHEN P.KON = 2 AND "
                       "PR.FORALDRE = 1 THEN 'FAR' ELSE '' END AS PARENT FROM TPERSON P INNER "
                       "JOIN TPERSONRELATION PR ON PR.AFLEDTPERSONID = P.ID WHERE "
                       "PR.HOVEDPERSONID = :ELEVID AND PR.FORALDRE_LISTER = 1 AND (P.STATUS IS "
                       "NULL OR P.STATUS <> 90)"));
    for (const std::unique_ptr<db::DataSet> &ds : moduler) {
        LL.LlPrintResetObjectStates();
        // The variables are taken from the module's first row, so an empty module has nothing to
        // set them from. It still goes through PrintVariables and PrintFieldsEnd.
        if (!ds->isEmpty()) {
            ds->first();
            GlobalPreferences().SetVariables(LL, *ds, 15);
        }
        printing::PrintVariables(LL);
        const int n = ds->recordCount();
        // The count starts over for each module, so progress is per module: the second of four
        // pupils is reported as 2 of 4.
        int h = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            run.Progress(QStringLiteral("Udskriver.."), printing::ProgressPercent(++h, n));
            // The shared fields define the parents' names empty; the pupil's own come after.
            GlobalPreferences().SetFields(LL, *ds, 15);
            sfoDefineForaeldre(LL, &parents, ds->fieldByName(QStringLiteral("ID")).asInteger());
            printing::PrintRecord(LL);
        }
        printing::PrintFieldsEnd(LL);
    }
    run.End();
}

TfrmUdskrivSFOListe::TfrmUdskrivSFOListe(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmUdskrivSFOListe"));
    setWindowTitle(QStringLiteral("Udskriv SFO liste"));
    RememberLayout = false;
    resize(420, 520);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Vælg SFO"), this));
    cbSFO = new QComboBox(this);
    cbSFO->setObjectName(QStringLiteral("cbSFO"));
    layout->addWidget(cbSFO);
    layout->addWidget(new QLabel(QStringLiteral("Vælg de moduler du vil udskrive "), this));
    clbModuler = new QListWidget(this);
    clbModuler->setObjectName(QStringLiteral("clbModuler"));
    layout->addWidget(clbModuler, 1);
    layout->addWidget(new QLabel(QStringLiteral("Vælg de klasser der skal medtages"), this));
    clbKlasser = new QListWidget(this);
    clbKlasser->setObjectName(QStringLiteral("clbKlasser"));
    layout->addWidget(clbKlasser, 2);
    // Each list gets its own menu, owned by the list. The requested position is relative to the
    // viewport of the scroll area, which is why the viewport does the mapping to screen
    // coordinates.
    for (QListWidget *list : {clbModuler, clbKlasser}) {
        auto *menu = new QMenu(list);
        menu->setObjectName(list->objectName() + QStringLiteral("Menu"));
        menu->addAction(QStringLiteral("Vælg alle"), list, [list] { sfoSetCheckAll(list, true); });
        menu->addAction(QStringLiteral("Vælg ingen"), list,
                        [list] { sfoSetCheckAll(list, false); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, list,
                [list, menu](const QPoint &at) { menu->exec(list->viewport()->mapToGlobal(at)); });
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnUdskriv = new QPushButton(QStringLiteral("Udskriv.."), this);
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnUdskriv->setDefault(true);
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    buttons->addWidget(btnUdskriv);
    buttons->addWidget(btnLuk);
    layout->addLayout(buttons);
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdskrivClick(); }); });
    connect(cbSFO, &QComboBox::currentIndexChanged, this,
            [this] { shell::showErrorsOf([this] { VisModuler(); }); });
    // Runs last because it fills widgets that must already exist; the change signal of cbSFO is
    // connected by now, which fillLists has to allow for.
    shell::showErrorsOf([this] { fillLists(); });
    CentreOnOwner(this);
}

TfrmUdskrivSFOListe::~TfrmUdskrivSFOListe() = default;

void TfrmUdskrivSFOListe::fillLists()
{
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    {
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT ID, BESKRIVELSE FROM TSFO WHERE SKOLE_ID = :SKOLE_ID "
                                   "ORDER BY BESKRIVELSE"));
        q.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
        q.execQuery();
        // Adding the first item to an empty combo box makes it current and would trigger
        // VisModuler in the middle of the loop. The signal is held back, and the modules are
        // loaded once at the end instead.
        const QSignalBlocker block(cbSFO);
        for (; !q.eof(); q.next())
            cbSFO->addItem(q.fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                           q.fieldByName(QStringLiteral("ID")).asInteger());
    }
    {
        // Classes start ticked, unlike the modules, so the user removes the ones that are not
        // wanted.
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT ID, BETEGNELSE FROM THOLD WHERE SKOLEARID = :SKOLEARID "
                                   "AND STAMKLASSE = 1 AND STANDARDKLASSE = 0 ORDER BY KLASSETRIN, "
                                   "BETEGNELSE"));
        q.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        q.execQuery();
        for (; !q.eof(); q.next())
            sfoAddCheckItem(clbKlasser, q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                            q.fieldByName(QStringLiteral("ID")).asInteger(), true);
    }
    VisModuler();
}

void TfrmUdskrivSFOListe::VisModuler()
{
    // Cleared before the check, so a school without any SFO shows an empty list. Ticks are not
    // carried over when another SFO is chosen.
    clbModuler->clear();
    if (cbSFO->currentIndex() < 0)
        return;
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT ID, BESKRIVELSE FROM TSFOMODUL WHERE SFOID = :SFOID"));
    q.setParam(QStringLiteral("SFOID"), cbSFO->currentData().toInt());
    q.execQuery();
    for (; !q.eof(); q.next())
        sfoAddCheckItem(clbModuler, q.fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                        q.fieldByName(QStringLiteral("ID")).asInteger(), false);
}

// List order matters here: for the modules it becomes the order in which PrintSFOListe prints
// them.
QList<int> TfrmUdskrivSFOListe::CheckedIds(const QListWidget *List)
{
    QList<int> ids;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            ids << List->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void TfrmUdskrivSFOListe::btnUdskrivClick()
{
    const QList<int> klasser = CheckedIds(clbKlasser);
    // Stops before the printout is started and leaves the window open, so the user can tick a
    // class and try again.
    if (klasser.isEmpty()) {
        Dialogs().error(QStringLiteral("Der skal vælges mindst én klasse."),
                        QStringLiteral("SFO Liste"));
        return;
    }
    PrintSFOListe(this, CheckedIds(clbModuler), klasser);
}

void ShowUdskrivSFOListe(QWidget *Owner)
{
    TfrmUdskrivSFOListe window(Owner);
    shell::runModal(window);
}
