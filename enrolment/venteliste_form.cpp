/*
 * Shows a school's waiting list in a grid beside tabs for the chosen pupil, and lets the user
 * edit, search, enrol, remove and print from it. Two data sets feed the grid, one per school year
 * and one for a search across years; attachList points dsCurrent at the one shown, and felt, the
 * row filter and the totals read through it. A change of row goes to tabToRow, which settles
 * pending edits, loads the pupil through LoadTab and fills the waiting list tab. Check boxes in
 * the grid and the Gem button of that tab both store through PostRow. Open has to follow
 * construction, because it sets the year and reads the first list.
 */
#include "enrolment/venteliste_form.h"

#include "core/cpr/cpr_service.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/db_error.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/mail/mail_rules.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_frame.h"
#include "economy/customers/stop_abonnementer.h"
#include "economy/customers/uvo_integration.h"
#include "enrolment/venteliste_opskriv_form.h"
#include "enrolment/venteliste_oversigt.h"
#include "printing/letters/udskrift_post.h"
#include "printing/letters/udskriv_hold.h"
#include "printing/library/dagslister.h"
#include "printing/library/lister.h"
#include "printing/library/stamkort.h"
#include "pupils/cpr_frame.h"
#include "pupils/family_frame.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "pupils/information_frame.h"
#include "pupils/notes_frame.h"
#include "pupils/phone_frame.h"
#include "pupils/pupil_rules.h"
#include "pupils/pupil_window.h"
#include "shell/busy_cursor.h"
#include "shell/control_hints.h"
#include "shell/date_dialogs.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/mail/send_email_window.h"
#include "shell/modal_runner.h"
#include "shell/validator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// LoadList sets both parameters before it opens the set, so the rows belong to one school year at
// one school.
const QString ventelisteSelect = QStringLiteral("SELECT * FROM SP_VENTELISTE(:SKOLEAAR, :SKOLEID)");
// The same procedure with the same parameters plus an ID filter, so that refreshRecord can read
// back one row with its computed fields, such as STARTTRIN_FOR_SKOLEAAR, after a save. A parameter
// added to the select has to be added here too.
const QString ventelisteRefresh =
    QStringLiteral("SELECT * FROM SP_VENTELISTE(:SKOLEAAR, :SKOLEID) WHERE ID = :ID");
// Takes no school year: the hits come from the whole waiting list of the school, whatever the spin
// box shows.
const QString sogSelect = QStringLiteral(
    "SELECT * FROM SP_VENTELISTE_SOG(:SKOLEID, :SOG_FORNAVN, :SOG_EFTERNAVN, :SOG_CPRNR)");
const QString sogRefresh =
    QStringLiteral("SELECT * FROM SP_VENTELISTE_SOG(:SKOLEID, :SOG_FORNAVN, :SOG_EFTERNAVN, "
                   ":SOG_CPRNR) WHERE ID = :ID");
// The parameter names follow the fields of the two select procedures, not the columns of the
// table: STARTDATO in the row becomes START_DATO in TVENTELISTE, STARTAAR becomes START_AAR and
// STARTTRIN becomes START_TRIN. Renaming a parameter here breaks the link to the values
// actVentelisteGemExecute sets. Name, CPR number and sibling fields are absent because they are
// not stored in this table.
const QString ventelisteUpdate = QStringLiteral(
    "UPDATE TVENTELISTE SET STATUS = :STATUS, OPR_STATUS = :OPR_STATUS, SORTERING1 = :SORTERING1, "
    "START_DATO = :STARTDATO, START_AAR = :STARTAAR, START_TRIN = :STARTTRIN, OPTAGET_DATO = "
    ":OPTAGET_DATO, MARKERET_OPTAGET = :MARKERET_OPTAGET, PASSIV = :PASSIV, "
    "SENEST_KONTAKTET_DATO = :SENEST_KONTAKTET_DATO WHERE ID = :ID");
// Removal marks the row and leaves it in the table, which is why other statements on TVENTELISTE
// in this window have to consider DELETED themselves.
const QString ventelisteDelete =
    QStringLiteral("UPDATE TVENTELISTE SET DELETED = 1 WHERE ID = :ID;");

// The grid rows and the colour legend both look their colours up here by style name, so the two
// cannot drift apart. An unknown name yields a default-constructed style rather than an error.
QColor ventelisteFarve(const char *Style)
{
    return DM().Styles.value(QString::fromLatin1(Style)).Color;
}

const QString ingenValgt = QStringLiteral("Du skal først vælge en eller flere elever");

// The rows in the colours of a later start and of passive entries; the two check boxes post
// through the window.
class VentelisteModel : public db::DataSetModel
{
public:
    VentelisteModel(db::DataSet *ds, TfrmVenteListe &form)
        : db::DataSetModel(ds)
        , form(form)
    {}
    // Overrides the background alone and passes the other roles to the base class. The row is
    // checked against recordCount because a view may still ask for a row that the data set no
    // longer holds.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::BackgroundRole || !index.isValid() ||
            index.row() >= dataSet()->recordCount())
            return db::DataSetModel::data(index, role);
        // A missing field gives an empty variant, which counts as 0 in the PASSIV test, so a data
        // set without that field simply shows no passive colour.
        auto v = [&](const char *f) {
            const int i = dataSet()->fieldIndex(QString::fromLatin1(f));
            return i < 0 ? QVariant() : dataSet()->value(index.row(), i);
        };
        // Passive is tested first and therefore wins: a passive pupil who also starts in a later
        // year gets the passive colour.
        if (v("PASSIV").toInt() == 1)
            return ventelisteFarve("cxsAlternativGridbackground");
        if (VentelisteSenereStart(v("STARTTRIN_FOR_SKOLEAAR"), v("STARTTRIN")))
            return ventelisteFarve("cxsDarkGridBackground");
        return {};
    }
    // Accepts a tick in one of the two check box columns and stores it at once; there is no
    // separate save step for the grid. False leaves the cell unchanged, which is the answer for
    // other columns, for other roles and while cbLaas is ticked.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || form.cbLaas->isChecked())
            return false;
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(index.column()));
        if (field != QLatin1String("MARKERET_OPTAGET") && field != QLatin1String("PASSIV"))
            return false;
        // The edit works on the data set's current record, which need not be the row that was
        // clicked, so the record is moved first.
        dataSet()->setRecNo(index.row());
        // The old and new values have to be compared before setFieldValue overwrites the old one.
        // A tick that really changes PASSIV, for instance from 0 to 1, makes PostRow adjust the
        // CPR subscriptions too; setting the same value again does not.
        if (field == QLatin1String("PASSIV") &&
            dataSet()->fieldByName(field).variant().toInt() != value.toInt())
            form.SetPassivChanged();
        dataSet()->edit();
        dataSet()->setFieldValue(field, value);
        // PostRow reports its own errors and cancels the edit when the save fails, so the false it
        // returns is enough for the view to keep the stored value.
        return form.PostRow();
    }

private:
    // The window owns this model through its model member, so the reference stays valid for as
    // long as the model exists.
    TfrmVenteListe &form;
};

// Builds the column list afresh for each attachList call, and both lists share it, so the two
// select procedures are expected to deliver these field names. Other code finds values through
// felt by field name, which means that hiding or moving a column here does not affect the logic.
QList<grid::Column> ventelisteColumns()
{
    using grid::Column;
    auto c = [](const char *field, const char *caption, bool visible = true) {
        return Column(QString::fromLatin1(field), QString::fromUtf8(caption), {}, visible);
    };
    // Marks a column to be drawn as a check box. VentelisteModel::setData accepts just
    // MARKERET_OPTAGET and PASSIV, so another column made with this helper would show a box that
    // refuses clicks until its field is added there.
    auto box = [&](const char *field, const char *caption) {
        Column col = c(field, caption);
        col.checkBox = true;
        return col;
    };
    // The CPR number and the school code start hidden and are also taken out of filtering, so the
    // user cannot filter on a column that is not in view by default.
    Column cpr = c("CPRNR", "Cprnr.", false);
    cpr.filterable = false;
    Column kode = c("SKOLEKODE", "Skolekode", false);
    kode.filterable = false;
    return {cpr,
            c("FORNAVN", "Fornavn"),
            c("EFTERNAVN", "Efternavn"),
            c("KOEN", "Køn"),
            c("SOSKENDE", "Søskende på skolen"),
            c("SOSKENDE_PAA_VENTELISTE", "Søskende på venteliste"),
            Column(QStringLiteral("OPTAGET_DATO"), QStringLiteral("Oprettet"),
                   QStringLiteral("dd-MM-yyyy")),
            c("STARTTRIN_FOR_SKOLEAAR", "Klassetrin"),
            c("SORTERING1", "Notat"),
            box("MARKERET_OPTAGET", "Optaget"),
            box("PASSIV", "Passiv"),
            Column(QStringLiteral("SENEST_KONTAKTET_DATO"), QStringLiteral("Senest kontaktet"),
                   QStringLiteral("dd-MM-yyyy"), false),
            c("DAYS_BETWEEN", "Dg. født-opskriv"),
            Column(QStringLiteral("FOEDSELSDATO"), QString::fromUtf8("Fødselsdato"),
                   QStringLiteral("dd-MM-yyyy")),
            kode};
}

// These texts are both the captions and the keys of the Totals hash. Their order has to match the
// values array in UpdateTotals, and the constructor lays them out three to a column, so the first
// three count everyone shown and the last three those marked as admitted.
const char *const totalNavne[] = {
    "Samlet antal:",         "Antal piger:",         "Antal drenge:",
    "Samlet antal optaget:", "Antal optaget piger:", "Antal optaget drenge:"};

} // namespace

// Builds the controls and connects them but reads no waiting list; that is left to Open. The order
// matters in several places: signals of the tabs and the year box are connected after those
// controls are filled, so that setting them up does not trigger loading.
TfrmVenteListe::TfrmVenteListe(QWidget *Owner, db::Database &Database)
    : TBaseForm(Owner)
    , database(&Database)
{
    setObjectName(QStringLiteral("frmVenteListe"));
    setWindowTitle(QStringLiteral("Venteliste"));

    // Both lists store and delete through the same statements, so an edit made in a search result
    // is written in the same way as one made in the year list. Reads use the default transaction
    // and writes the update transaction.
    auto makeList = [&](const QString &select, const QString &refresh) {
        auto ds = std::make_unique<db::DataSet>(database, database->defaultTransaction(),
                                                database->defaultUpdateTransaction());
        ds->setSelectSQL(select);
        ds->setRefreshSQL(refresh);
        ds->setUpdateSQL(ventelisteUpdate);
        ds->setDeleteSQL(ventelisteDelete);
        return ds;
    };
    dsVenteliste = makeList(ventelisteSelect, ventelisteRefresh);
    dsSog = makeList(sogSelect, sogRefresh);
    // Set before the widgets exist, because the row filter, felt and the totals dereference
    // dsCurrent without a null check.
    dsCurrent = dsVenteliste.get();

    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8("Skoleår :"), this));
    cxspedSkoleAar = new QSpinBox(this);
    cxspedSkoleAar->setObjectName(QStringLiteral("cxspedSkoleAar"));
    cxspedSkoleAar->setRange(1900, 2100);
    lblSkoleaar = new QLabel(QStringLiteral("2008/2009"), this);
    lblSkoleaar->setObjectName(QStringLiteral("lblSkoleaar"));
    btnSog = new QPushButton(QString::fromUtf8("Søg"), this);
    btnSog->setObjectName(QStringLiteral("btnSog"));
    connect(btnSog, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { ToggleSearch(); }); });
    auto box = [&](const char *name, const char *caption) {
        auto *b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cbSkjulOptaget = box("cbSkjulOptaget", "Skjul optaget");
    cbSkjulSenere = box("cbSkjulSenere", "Skjul elever med startskoleår efter valgt skoleår");
    cbSkjulPassive = box("cbSkjulPassive", "Skjul passive");
    cbLaas = box("cbLaas", "Lås Optaget og passiv");
    // The lock box is left out on purpose: it governs whether setData accepts a click and has no
    // effect on which rows are shown.
    for (QCheckBox *b : {cbSkjulOptaget, cbSkjulSenere, cbSkjulPassive})
        connect(b, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    for (QWidget *w :
         std::initializer_list<QWidget *>{cxspedSkoleAar, lblSkoleaar, btnSog, cbSkjulOptaget,
                                          cbSkjulSenere, cbSkjulPassive, cbLaas})
        top->addWidget(w);
    top->addStretch();
    main->addLayout(top);

    // The panel starts hidden, and its hidden state is what SearchShown reads, so no separate flag
    // has to be kept in step with it.
    pnlSog = new QWidget(this);
    pnlSog->setObjectName(QStringLiteral("pnlSog"));
    auto *sog = new QHBoxLayout(pnlSog);
    sog->addWidget(new QLabel(QString::fromUtf8("Søgning"), pnlSog));
    auto edit = [&](const char *name, const char *caption) {
        sog->addWidget(new QLabel(QString::fromUtf8(caption), pnlSog));
        auto *e = new QLineEdit(pnlSog);
        e->setObjectName(QString::fromLatin1(name));
        sog->addWidget(e);
        return e;
    };
    edSogFornavn = edit("edSogFornavn", "Fornavn");
    edSogEfternavn = edit("edSogEfternavn", "Efternavn");
    edSogCpr = edit("edSogCpr", "CPR");
    btnKvikSog = new QPushButton(QString::fromUtf8("&Kvik søg"), pnlSog);
    btnKvikSog->setObjectName(QStringLiteral("btnKvikSog"));
    btnKvikSog->setEnabled(false);
    sog->addWidget(btnKvikSog);
    auto *luk = new QPushButton(QStringLiteral("x"), pnlSog);
    sog->addWidget(luk);
    connect(luk, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { ToggleSearch(); }); });
    connect(btnKvikSog, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { SearchAllYears(); }); });
    for (QLineEdit *e : {edSogFornavn, edSogEfternavn, edSogCpr}) {
        // Quick search needs at least one filled field. The button's enabled state carries that
        // rule, and the Enter key below checks the button instead of repeating the test.
        connect(e, &QLineEdit::textChanged, this, [this] {
            btnKvikSog->setEnabled(!edSogFornavn->text().isEmpty() ||
                                   !edSogEfternavn->text().isEmpty() ||
                                   !edSogCpr->text().isEmpty());
        });
        connect(e, &QLineEdit::returnPressed, this, [this] {
            if (btnKvikSog->isEnabled())
                dialogs::showErrorsOf([this] { SearchAllYears(); });
        });
    }
    pnlSog->hide();
    main->addWidget(pnlSog);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(splitter);
    auto *lv = new QVBoxLayout(left);
    cxgVenteliste = new grid::GridView(left);
    cxgVenteliste->setObjectName(QStringLiteral("cxgVenteliste"));
    cxgVenteliste->setMultiSelect(true);
    cxgVenteliste->setKeyField(QStringLiteral("ID"));
    cxgVenteliste->setCprField(QStringLiteral("CPRNR"));
    cxgVenteliste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Runs for each source row when the grid refilters. It reads through dsCurrent and not a fixed
    // data set, so one filter serves both lists. The last argument tells the rule whether search
    // results are shown, where the box for later starts is hidden from the user.
    cxgVenteliste->gridModel()->setRowFilter([this](int row) {
        const TVentelisteFilterRaekke r{felt(row, QStringLiteral("STARTTRIN_FOR_SKOLEAAR")),
                                        felt(row, QStringLiteral("STARTTRIN")),
                                        felt(row, QStringLiteral("MARKERET_OPTAGET")),
                                        felt(row, QStringLiteral("PASSIV"))};
        return VentelisteRaekkeVises(
            r,
            {cbSkjulSenere->isChecked(), cbSkjulOptaget->isChecked(), cbSkjulPassive->isChecked()},
            dsCurrent == dsSog.get());
    });
    lv->addWidget(cxgVenteliste);
    // This connection drives the tabs: whether the user clicks a row or code calls
    // setCurrentSourceRow, the change ends up in tabToRow.
    connect(cxgVenteliste, &grid::GridView::currentSourceRowChanged, this, [this] { tabToRow(); });
    // The totals count the rows left in view, so a column filter set in the grid has to recount
    // them just as the check boxes do through ApplyFilter.
    connect(cxgVenteliste, &grid::GridView::columnFilterChanged, this,
            &TfrmVenteListe::UpdateTotals);

    auto *totals = new QGridLayout;
    int i = 0;
    for (const char *navn : totalNavne) {
        auto *value = new QLabel(QStringLiteral("0"), left);
        value->setObjectName(QStringLiteral("lblTotal%1").arg(i));
        Totals.insert(QString::fromUtf8(navn), value);
        // Fills the grid downwards in two blocks of caption and value. With i = 4, the row is 4 %
        // 3 = 1 and the caption column is (4 / 3) * 2 = 2, with the value beside it in column 3.
        totals->addWidget(new QLabel(QString::fromUtf8(navn), left), i % 3, (i / 3) * 2);
        totals->addWidget(value, i % 3, (i / 3) * 2 + 1);
        ++i;
    }
    lv->addLayout(totals);
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Farveforklaring"), left));
    auto swatch = [&](const QColor &colour, const char *text) {
        auto *s = new QLabel(left);
        s->setFixedSize(14, 14);
        s->setAutoFillBackground(true);
        s->setStyleSheet(QStringLiteral("background-color: %1").arg(colour.name()));
        legend->addWidget(s);
        legend->addWidget(new QLabel(QString::fromUtf8(text), left));
    };
    // The legend takes its colours from the style names that VentelisteModel::data uses; a change
    // of style there needs the same change here.
    swatch(ventelisteFarve("cxsDarkGridBackground"),
           "Elever med startskoleår efter det valgte skoleår");
    swatch(ventelisteFarve("cxsAlternativGridbackground"), "Passiv på venteliste");
    legend->addStretch();
    lv->addLayout(legend);
    auto *opret = new QPushButton(QStringLiteral("Opret elev"), left);
    opret->setObjectName(QStringLiteral("btnOpretElev"));
    connect(opret, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { OpretElev(); }); });
    lv->addWidget(opret);

    pcMain = new QTabWidget(splitter);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // Building this tab first also makes it the first page. ApplyStamkortPresentation needs the
    // frame that buildCprTab creates further down, so it must not be called before both tabs
    // exist.
    pcMain->addTab(buildStamkortTab(), QStringLiteral("Stamkort"));
    frFamilie = new TfrFamilie(pcMain);
    frFamilie->setObjectName(QStringLiteral("tbsFamilie"));
    frFamilie->SetGrupperTabVisible(false);
    pcMain->addTab(frFamilie, QStringLiteral("Familie"));
    pcMain->addTab(buildCprTab(), QStringLiteral("CPR"));
    frAbonnement = new TfrAbonnement(pcMain);
    frAbonnement->setObjectName(QStringLiteral("tbsAbonnement"));
    pcMain->addTab(frAbonnement, QStringLiteral("Abonnement"));
    frTelefon = new TfrTelefon(pcMain);
    frTelefon->setObjectName(QStringLiteral("tbsTelefon"));
    // The phone frame gets date, year and school once here, and LoadTab later passes it just the
    // person.
    frTelefon->SetWorkDate(Bruger().Arbejdsdato);
    frTelefon->SetSkoleAar(Bruger().Skoleaar);
    frTelefon->SetSkoleId(Bruger().GetAktuelSkoleId());
    pcMain->addTab(frTelefon, QStringLiteral("Telefonnumre"));
    pcMain->addTab(buildVentelisteTab(), QStringLiteral("Venteliste"));
    frInformation = new TfrInformation(pcMain);
    frInformation->setObjectName(QStringLiteral("tbsInformation"));
    pcMain->addTab(frInformation, QStringLiteral("Information"));
    frFritvalgsfelter = new TfrFritvalgsfelter(pcMain);
    frFritvalgsfelter->setObjectName(QStringLiteral("tbsFritvalgsfelter"));
    pcMain->addTab(frFritvalgsfelter, QStringLiteral("Fritvalgsfelter"));
    frNotat = new TfrNotat(pcMain);
    frNotat->setObjectName(QStringLiteral("tbsNotat"));
    frNotat->ResetLoaded();
    pcMain->addTab(frNotat, QStringLiteral("Notat"));
    // Guards the change of tab. Qt has already switched when this runs, so a refusal has to switch
    // back: going from tab 0 to 2 sets lastTab to 2, and a Cancel puts lastTab back to 0 before
    // setCurrentIndex(0). The nested signal then finds index equal to lastTab and stops, where the
    // other order would ask about the new page too.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == lastTab)
            return;
        const int from = lastTab;
        lastTab = index;
        if (QWidget *left = pcMain->widget(from); pagePending(left) && !leavePage(left, true)) {
            lastTab = from;
            pcMain->setCurrentIndex(from);
            return;
        }
        // LoadTab comes before the log entry, so a tab whose loading throws is not recorded as
        // viewed.
        dialogs::showErrorsOf([this] {
            LoadTab();
            LogTabView();
        });
    });
    main->addWidget(splitter);

    pmGrid = new QMenu(this);
    pmGrid->addAction(action(QStringLiteral("actFjern"), QStringLiteral("Fjern elev(er)"),
                             [this] { RemoveFromList(); }));
    pmGrid->addAction(action(QStringLiteral("actAbonnementTildel"),
                             QStringLiteral("Tildel Abonnement"),
                             [this] { actAbonnementTildelExecute(); }));
    pmGrid->addAction(action(QStringLiteral("actAbonnementFjern"),
                             QStringLiteral("&Fjern Abonnement"),
                             [this] { actAbonnementFjernExecute(); }));
    // Filled each time the context menu opens, because the classes on offer depend on the selected
    // pupils and the school year.
    miIndskriv = pmGrid->addMenu(QStringLiteral("Indskriv"));
    miIndskriv->setObjectName(QStringLiteral("miIndskriv"));
    pmGrid->addAction(action(QStringLiteral("actSenestKontaktet"),
                             QString::fromUtf8("Sæt senest kontaktet"),
                             [this] { actSenestKontaktetExecute(); }));
    pmGrid->addAction(action(QStringLiteral("actSoskende"),
                             QString::fromUtf8("Søskende opdatering"),
                             [this] { SoskendeOpdatering(); }));
    pmGrid->addAction(action(QStringLiteral("actVisElev"), QStringLiteral("Vis i elevvindue..."),
                             [this] { VisIElevvindue(); }));
    QMenu *udskriv = pmGrid->addMenu(QStringLiteral("Udskriv"));
    udskriv->setObjectName(QStringLiteral("miUdskriv"));
    QMenu *etiket = udskriv->addMenu(QStringLiteral("Etiket"));
    etiket->addAction(action(QStringLiteral("actEtiketElev"), QStringLiteral("Elevadresseret..."),
                             [this] { PrintEtiket(false); }));
    etiket->addAction(action(QStringLiteral("actEtiketForaeldre"),
                             QString::fromUtf8("Forældreadresseret..."),
                             [this] { PrintEtiket(true); }));
    QMenu *brev = udskriv->addMenu(QStringLiteral("Brev"));
    brev->addAction(action(QStringLiteral("actBrevElev"), QStringLiteral("Elevadresseret..."),
                           [this] { PrintBrev(false); }));
    brev->addAction(action(QStringLiteral("actBrevForaeldre"),
                           QString::fromUtf8("Forældreadresseret..."),
                           [this] { PrintBrev(true); }));
    udskriv->addAction(action(QStringLiteral("actPersonliste"), QStringLiteral("Personliste.."),
                              [this] { PrintPersonliste(); }));
    udskriv->addAction(action(QStringLiteral("actVenteliste"), QStringLiteral("Venteliste.."),
                              [this] { PrintVenteliste(); }));
    udskriv->addAction(action(QStringLiteral("actVentelisteOversigt"),
                              QStringLiteral("Venteliste oversigt .."),
                              [this] { PrintOversigt(); }));
    udskriv->addAction(action(QStringLiteral("actVentelisteStamkort"),
                              QStringLiteral("Venteliste stamkort .."),
                              [this] { PrintVentelisteStamkort(); }));
    pmGrid->addAction(action(QStringLiteral("actEmailRelationer"),
                             QStringLiteral("Send email til relationer som modtager post"),
                             [this] { SendEmailTilRelationer(); }));
    cxgVenteliste->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is brought up to date before it pops up. An error while reading the classes is
    // shown, and the menu still opens.
    connect(cxgVenteliste, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        dialogs::showErrorsOf([this] { FillIndskrivMenu(); });
        pmGrid->popup(cxgVenteliste->viewport()->mapToGlobal(p));
    });

    // Connected last, so that setRange above does not start a load. Later code that sets the year
    // without wanting a load has to block the signals, as Open and SetSkoleAar do.
    connect(cxspedSkoleAar, &QSpinBox::valueChanged, this,
            [this](int year) { dialogs::showErrorsOf([this, year] { SetSkoleAar(year); }); });
    // Installed on the application and not on the window, because a key press goes first to the
    // focused child. The filter therefore also receives events of other windows and has to sort
    // those out itself.
    qApp->installEventFilter(this);
    resize(1300, 800);
}

TfrmVenteListe::~TfrmVenteListe() = default;

// Creates a menu action and registers it under its name in Actions, where FillIndskrivMenu fetches
// it again. That lookup dereferences the result directly, so renaming an action here requires the
// same change there. Exceptions from the handler are shown to the user and do not escape into Qt's
// event loop. An empty handler gives a disabled entry.
QAction *TfrmVenteListe::action(const QString &Name, const QString &Caption,
                                const std::function<void()> &Handler)
{
    auto *a = new QAction(Caption, this);
    a->setObjectName(Name);
    if (Handler)
        connect(a, &QAction::triggered, this, [Handler] { dialogs::showErrorsOf(Handler); });
    else
        a->setEnabled(false);
    Actions.insert(Name, a);
    return a;
}

QWidget *TfrmVenteListe::buildStamkortTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tbsPersonData"));
    auto *f = new QFormLayout(tab);
    // Adds one labelled field. It listens to textEdited, which Qt emits for the user's typing but
    // not for setText, so LoadTab can fill the fields without marking them as changed.
    auto edit = [&](const char *name, const char *caption, int max, QWidget *beside = nullptr) {
        auto *e = new QLineEdit(tab);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        if (beside) {
            auto *row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(beside, 1);
            f->addRow(QString::fromUtf8(caption), row);
        } else {
            f->addRow(QString::fromUtf8(caption), e);
        }
        connect(e, &QLineEdit::textEdited, this, [this] { setStamkortDirty(true); });
        return e;
    };
    // Eleven characters hold six digits, the dash of the mask and four digits. The field is for
    // reading: SaveTab does not write the CPR number.
    edCprnr = edit("edCprnr", "CPR-nr.", 11);
    edCprnr->setReadOnly(true);
    edCprnr->setInputMask(QStringLiteral("999999-9999"));
    lblCprStatus = new QLabel(tab);
    lblCprStatus->setObjectName(QStringLiteral("lblCprStatus"));
    lblCprStatus->setToolTip(QStringLiteral("CPR-abonnementstatus pr. dags dato"));
    f->addRow(QStringLiteral("CPR-status:"), lblCprStatus);
    edFornavn = edit("edFornavn", "Fornavn(e):", 100);
    edEfternavn = edit("edEfternavn", "Efternavn:", 100);
    edKaldenavn = edit("edKaldenavn", "Kaldenavn:", 100);
    edAdresse1 = edit("edAdresse1", "Adresse:", 100);
    edAdresse2 = edit("edAdresse2", "", 100);
    // The town label has to exist before the postcode field, since the helper places it on the
    // same row.
    lblBy = new QLabel(tab);
    lblBy->setObjectName(QStringLiteral("lblBy"));
    edPostnr = edit("edPostnr", "Postnr./by:", 4, lblBy);
    edPostnr->setValidator(new QIntValidator(0, 9999, edPostnr));
    // Uses textChanged here, unlike the other fields, so the town also follows when LoadTab sets
    // the postcode. An unknown postcode, an empty one or a lookup table that is not open clears
    // the label.
    connect(edPostnr, &QLineEdit::textChanged, this, [this](const QString &postnr) {
        db::DataSet &postnumre = DM().dsluPostnr;
        lblBy->setText(!postnr.isEmpty() && postnumre.active() &&
                               postnumre.locate(QStringLiteral("POSTNR"), postnr.toInt())
                           ? postnumre.fieldByName(QStringLiteral("BYNAVN")).asString()
                           : QString());
    });
    edEmail = edit("edEmail", "Email:", 255);
    // These handlers come in addition to the one that marks the tab as changed; they recompute
    // colours and locks while the user types.
    for (QLineEdit *e : {edFornavn, edAdresse1, edAdresse2})
        connect(e, &QLineEdit::textEdited, this, [this] { ApplyStamkortPresentation(); });
    mmKommentar = new QPlainTextEdit(tab);
    mmKommentar->setObjectName(QStringLiteral("mmKommentar"));
    f->addRow(QString::fromUtf8("Bemærkning"), mmKommentar);
    // QPlainTextEdit has no signal for the user's typing alone, so loadingTab tells a load from an
    // edit. Without it, showing the next pupil would leave the tab marked as changed.
    connect(mmKommentar, &QPlainTextEdit::textChanged, this, [this] {
        if (!loadingTab)
            setStamkortDirty(true);
    });
    btnStamkortGem = new QPushButton(QStringLiteral("&Gem"), tab);
    btnStamkortGem->setObjectName(QStringLiteral("btnStamkortGem"));
    btnStamkortFortryd = new QPushButton(QStringLiteral("&Fortryd"), tab);
    btnStamkortFortryd->setObjectName(QStringLiteral("btnStamkortFortryd"));
    connect(btnStamkortGem, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { SaveTab(); }); });
    connect(btnStamkortFortryd, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { CancelTab(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnStamkortGem);
    buttons->addWidget(btnStamkortFortryd);
    f->addRow(buttons);
    setStamkortDirty(false);
    return tab;
}

// Holds the flag and both buttons together, so the buttons are enabled exactly when AskSavePending
// would ask about this tab. It uses the buttons directly and can be called once they exist.
void TfrmVenteListe::setStamkortDirty(bool Dirty)
{
    stamkortDirty = Dirty;
    btnStamkortGem->setEnabled(Dirty);
    btnStamkortFortryd->setEnabled(Dirty);
}

// Loads the pupil of the current row. Personal data and CPR data are read whichever tab is
// showing, while the other frames are loaded only when they are the current page. With no row the
// same path runs with person 0: the hash stays empty, and the fields are emptied. Unsaved text is
// overwritten, so callers that must keep it ask first.
void TfrmVenteListe::LoadTab()
{
    const int row = cxgVenteliste->currentSourceRow();
    const int person = row >= 0 ? felt(row, QStringLiteral("ELEV_ID")).toInt() : 0;
    // Raised while the fields are filled, so that the comment box does not count the load as an
    // edit.
    loadingTab = true;
    stamkortPerson = person;
    QHash<QString, QVariant> v;
    if (person > 0) {
        db::Query q(*database, *database->defaultTransaction(),
                    QStringLiteral("SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.KALDENAVN, "
                                   "P.ADRESSE1, P.ADRESSE2, P.POSTNR, P.TLFNRBESK, P.EMAIL, "
                                   "P.TPR_ABO_AKTIVT, P.NVNADRBESKHAENSTART, P.KOMMENTAR, "
                                   "P.CPR_AUTOUPDATE FROM SP_PERSON_STAMDATA_HENT(:ID, 1) P"));
        q.setParam(QStringLiteral("ID"), person);
        q.execQuery();
        if (!q.eof())
            for (int i = 0; i < q.fieldCount(); ++i)
                v.insert(q.fieldName(i), q.field(i).variant());
    }
    edCprnr->setText(v.value(QStringLiteral("CPRNR")).toString());
    edFornavn->setText(v.value(QStringLiteral("FORNAVN")).toString());
    edEfternavn->setText(v.value(QStringLiteral("EFTERNAVN")).toString());
    edKaldenavn->setText(v.value(QStringLiteral("KALDENAVN")).toString());
    edAdresse1->setText(v.value(QStringLiteral("ADRESSE1")).toString());
    edAdresse2->setText(v.value(QStringLiteral("ADRESSE2")).toString());
    edPostnr->setText(v.value(QStringLiteral("POSTNR")).toString());
    // The address as stored is kept apart from the field, because SaveTab hands it to the
    // validator as the original to compare with.
    stamkortEmail = v.value(QStringLiteral("EMAIL")).toString();
    edEmail->setText(stamkortEmail);
    mmKommentar->setPlainText(v.value(QStringLiteral("KOMMENTAR")).toString());
    stamkortTprAbo = v.value(QStringLiteral("TPR_ABO_AKTIVT"));
    stamkortBeskyttelse = v.value(QStringLiteral("NVNADRBESKHAENSTART"));
    // Closed before the parameter changes and left closed when there is no pupil, so the CPR tab
    // does not go on holding the previous person's record.
    dsCPR->close();
    cprAutoUpdateChanged = false;
    if (person > 0) {
        dsCPR->setParam(QStringLiteral("ID"), person);
        dsCPR->open();
    }
    // The flag is lowered before the dirty state is reset, and the presentation comes last because
    // it reads the CPR check box and the values stored above.
    loadingTab = false;
    setStamkortDirty(false);
    updateCprButtons();
    ApplyStamkortPresentation();
    // The frames of the other tabs load their child when shown.
    if (person > 0) {
        QWidget *page = pcMain->currentWidget();
        if (page == frFamilie)
            frFamilie->LoadPerson(person, QString());
        else if (page == frTelefon)
            frTelefon->LoadPerson(person);
        else if (page == frInformation)
            frInformation->LoadPerson(person);
        else if (page == frAbonnement)
            frAbonnement->LoadPupil(person);
        else if (page == frFritvalgsfelter)
            frFritvalgsfelter->LoadPerson(person);
        else if (page == frNotat) {
            frNotat->ShowNotatColumn();
            frNotat->LoadPerson(person);
        }
    }
}

// Writes the personal data tab to TPERSON. True means that nothing is left pending, which includes
// the case where nothing was changed or no pupil is loaded; false means that the e-mail was
// refused and the edit remains. Database errors are not caught here but pass to the caller, which
// shows them.
bool TfrmVenteListe::SaveTab()
{
    if (!stamkortDirty || stamkortPerson <= 0)
        return true;
    TValidator validator;
    validator.SetOriginalEmail(stamkortEmail);
    QString fejl;
    // CheckEmail returns true when it has found a fault, and fejl then holds the text to show.
    if (validator.CheckEmail(edEmail->text().trimmed(), fejl)) {
        Dialogs().error(fejl);
        edEmail->setFocus();
        return false;
    }
    db::Transaction &tr = *database->defaultUpdateTransaction();
    {
        db::TransactionGuard guard(tr);
        db::Query q(*database, tr,
                    QStringLiteral("UPDATE TPERSON SET FORNAVN = :FORNAVN, EFTERNAVN = :EFTERNAVN, "
                                   "KALDENAVN = :KALDENAVN, ADRESSE1 = :ADRESSE1, ADRESSE2 = "
                                   ":ADRESSE2, POSTNR = :POSTNR, EMAIL = :EMAIL, KOMMENTAR = "
                                   ":KOMMENTAR WHERE ID = :ID"));
        // An emptied field is stored as NULL and not as an empty string.
        auto text = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        q.setParam(QStringLiteral("FORNAVN"), text(edFornavn->text()));
        q.setParam(QStringLiteral("EFTERNAVN"), text(edEfternavn->text()));
        q.setParam(QStringLiteral("KALDENAVN"), text(edKaldenavn->text()));
        q.setParam(QStringLiteral("ADRESSE1"), text(edAdresse1->text()));
        q.setParam(QStringLiteral("ADRESSE2"), text(edAdresse2->text()));
        // The postcode is stored as a number, so "0800" becomes 800, and an empty field becomes
        // NULL instead of 0.
        q.setParam(QStringLiteral("POSTNR"),
                   edPostnr->text().isEmpty() ? QVariant() : QVariant(edPostnr->text().toInt()));
        q.setParam(QStringLiteral("EMAIL"), text(edEmail->text().trimmed()));
        q.setParam(QStringLiteral("KOMMENTAR"), text(mmKommentar->toPlainText()));
        q.setParam(QStringLiteral("ID"), stamkortPerson);
        q.execQuery();
        guard.commit();
    }
    // Reached only after the commit: if the update throws, the tab stays marked as changed and the
    // user can try again.
    setStamkortDirty(false);
    stamkortEmail = edEmail->text().trimmed();
    // Names appear in the grid as well, so the row is read again. When the save comes from a
    // change of row, tabToRow has not yet moved the data set's record, so the refresh meets the
    // pupil that was saved.
    if (dsCurrent->active() && !dsCurrent->isEmpty())
        dsCurrent->refreshRecord();
    return true;
}

void TfrmVenteListe::CancelTab()
{
    LoadTab();
}

// Asks about pending edits before the pupil, the year or the window is left. Returns false as soon
// as one page is not settled, whether by Cancel or by a save that failed; pages handled before
// that one stay saved or discarded.
bool TfrmVenteListe::AskSavePending(bool AllowCancel)
{
    // These two tabs are loaded for the pupil whichever page is showing, so they are checked even
    // when hidden. The frames are loaded as current page and settled on leaving it, so checking
    // the current one is enough.
    QList<QWidget *> pages{pcMain->findChild<QWidget *>(QStringLiteral("tbsPersonData")),
                           pcMain->findChild<QWidget *>(QStringLiteral("tbsCPR"))};
    if (!pages.contains(pcMain->currentWidget()))
        pages << pcMain->currentWidget();
    for (QWidget *page : pages)
        if (pagePending(page) && !leavePage(page, AllowCancel))
            return false;
    return true;
}

// Gives the common interface of the tabs that are frames with edits of their own. The personal
// data, CPR, subscription and waiting list tabs yield null; the first two are recognised by object
// name instead.
TZopBaseFrame *TfrmVenteListe::frameOf(QWidget *Page) const
{
    return Page == frFamilie           ? static_cast<TZopBaseFrame *>(frFamilie)
           : Page == frTelefon         ? static_cast<TZopBaseFrame *>(frTelefon)
           : Page == frInformation     ? static_cast<TZopBaseFrame *>(frInformation)
           : Page == frFritvalgsfelter ? static_cast<TZopBaseFrame *>(frFritvalgsfelter)
           : Page == frNotat           ? static_cast<TZopBaseFrame *>(frNotat)
                                       : nullptr;
}

// The object names set in buildStamkortTab and buildCprTab decide here, so renaming those tabs
// would turn off their question about unsaved edits. A page without a frame is never pending,
// which applies to the subscription and waiting list tabs.
bool TfrmVenteListe::pagePending(QWidget *Page) const
{
    if (!Page)
        return false;
    if (Page->objectName() == QLatin1String("tbsPersonData"))
        return stamkortDirty;
    if (Page->objectName() == QLatin1String("tbsCPR"))
        return CprChanged();
    const TZopBaseFrame *frame = frameOf(Page);
    return frame && frame->HasPendingEdits();
}

// Asks whether to save one page and carries out the answer. Call it only after pagePending has
// returned true: a page that is neither of the two named tabs is then known to have a frame, and
// the frame pointer is used without a check. AllowCancel decides whether the user may stay on the
// page.
bool TfrmVenteListe::leavePage(QWidget *Page, bool AllowCancel)
{
    const dialogs::Answer a = Dialogs().ask(
        QString::fromUtf8("Der er ændringer, vil du gemme?"), QString::fromUtf8("Data er ændret"),
        AllowCancel ? dialogs::Buttons::YesNoCancel : dialogs::Buttons::YesNo,
        dialogs::MessageKind::Question);
    if (a == dialogs::Answer::Cancel)
        return false;
    const bool stamkort = Page->objectName() == QLatin1String("tbsPersonData");
    const bool cpr = Page->objectName() == QLatin1String("tbsCPR");
    TZopBaseFrame *frame = frameOf(Page);
    // saved starts as false, so an exception that showErrorsOf has shown counts as a refusal in
    // the same way as a false from the save.
    if (a == dialogs::Answer::Yes) {
        // A refused save is shown here and keeps the edit: the caller stays where it is.
        bool saved = false;
        dialogs::showErrorsOf([&] {
            saved = stamkort ? SaveTab() : cpr ? SaveCprTab() : frame->SavePendingEdits();
        });
        return saved;
    }
    if (stamkort)
        CancelTab();
    else if (cpr)
        CancelCprTab();
    else
        frame->DiscardPendingEdits();
    return true;
}

// Builds the CPR tab around a shared frame and a data set with one person's record. The frame
// edits that record, and the state of the data set tells whether something is unsaved.
QWidget *TfrmVenteListe::buildCprTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tbsCPR"));
    auto *l = new QVBoxLayout(tab);
    frCPR = new TCPRFrme(tab);
    // The frame leaves its changes in the data set, so that they wait for the Gem and Fortryd
    // buttons of this tab.
    frCPR->SetPostAtOnce(false);
    frCPR->SetHemmeligtTlfEnabled(false);
    frCPR->SetHemmeligtTlfListerEnabled(false);
    l->addWidget(frCPR);
    l->addStretch();
    btnCprGem = new QPushButton(QStringLiteral("&Gem"), tab);
    btnCprGem->setObjectName(QStringLiteral("btnCprGem"));
    btnCprFortryd = new QPushButton(QStringLiteral("&Fortryd"), tab);
    btnCprFortryd->setObjectName(QStringLiteral("btnCprFortryd"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCprGem);
    buttons->addWidget(btnCprFortryd);
    l->addLayout(buttons);
    connect(btnCprGem, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { SaveCprTab(); }); });
    connect(btnCprFortryd, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { CancelCprTab(); }); });

    dsCPR = std::make_unique<db::DataSet>(database, database->defaultTransaction(),
                                          database->defaultUpdateTransaction());
    dsCPR->setSelectSQL(QStringLiteral(
        "SELECT CPR_AUTOUPDATE, LAST_UPDATE, NVNADRBESK_LISTER, ID, UPDATE_BIT_VECTOR, "
        "NVNADRBESKHAENSTART, KOMKOD, TILFLYTDTO, TLFNRBESK_LISTER, TLFNRBESK, CPRNR FROM TPERSON "
        "WHERE ID = :ID"));
    // CPRNR and LAST_UPDATE are read for display and for SaveCprTab but are left out of the
    // update, so this tab cannot change them.
    dsCPR->setUpdateSQL(QStringLiteral(
        "UPDATE TPERSON SET CPR_AUTOUPDATE = :CPR_AUTOUPDATE, NVNADRBESK_LISTER = "
        ":NVNADRBESK_LISTER, UPDATE_BIT_VECTOR = :UPDATE_BIT_VECTOR, NVNADRBESKHAENSTART = "
        ":NVNADRBESKHAENSTART, KOMKOD = :KOMKOD, TLFNRBESK = :TLFNRBESK, TLFNRBESK_LISTER = "
        ":TLFNRBESK_LISTER WHERE ID = :OLD_ID"));
    frCPR->SetPersonDataSet(dsCPR.get());
    // The buttons follow the data set: the first change puts it in edit state and enables them,
    // and post or cancel disables them again.
    connect(dsCPR.get(), &db::DataSet::stateChanged, this, [this] { updateCprButtons(); });
    // clicked, not toggled: showing another child sets the box without changing anything.
    connect(frCPR->cbCPR_AUTOUPDATE, &QCheckBox::clicked, this, [this] {
        cprAutoUpdateChanged = true;
        ApplyStamkortPresentation();
    });
    updateCprButtons();
    return tab;
}

// Covers the time before buildCprTab has created the data set, when the answer is false.
bool TfrmVenteListe::CprChanged() const
{
    return dsCPR && (dsCPR->state() == db::DataSet::State::Edit ||
                     dsCPR->state() == db::DataSet::State::Insert);
}

void TfrmVenteListe::updateCprButtons()
{
    const bool on = CprChanged();
    btnCprGem->setEnabled(on);
    btnCprFortryd->setEnabled(on);
}

// Posts the CPR edit and then tells the CPR service about a changed auto-update box. Returns true
// when nothing was pending. Unlike SaveTab it shows a failed save itself and returns false.
bool TfrmVenteListe::SaveCprTab()
{
    if (!CprChanged())
        return true;
    const int person = dsCPR->fieldByName(QStringLiteral("ID")).asInteger();
    const QString cpr = dsCPR->fieldByName(QStringLiteral("CPRNR")).asString();
    db::Transaction &tr = *database->defaultUpdateTransaction();
    try {
        db::TransactionGuard guard(tr);
        dsCPR->post();
        guard.commit();
    } catch (const std::exception &e) {
        // The edit stays in the tab for another try or "&Fortryd".
        Dialogs().error(QString::fromUtf8("Ændringen blev ikke gemt:\n") +
                        QString::fromUtf8(e.what()));
        return false;
    }
    // Runs after the commit, and only if the user clicked the box, so other changes on this tab do
    // not touch the subscription. The flag is cleared before the call, so the request is not
    // repeated by the next save if the call throws.
    if (cprAutoUpdateChanged) {
        cprAutoUpdateChanged = false;
        PupilPrintData().CreateCprService()->OpdaterAbonnement(frCPR->cbCPR_AUTOUPDATE->isChecked(),
                                                               person, cpr, cpr);
    }
    if (dsCurrent->active() && !dsCurrent->isEmpty())
        dsCurrent->refreshRecord();
    ApplyStamkortPresentation();
    return true;
}

// ShowRow makes the frame show the stored values again, and the presentation is recomputed because
// a cancelled click on the auto-update box may have changed which fields are locked.
void TfrmVenteListe::CancelCprTab()
{
    if (CprChanged())
        dsCPR->cancel();
    cprAutoUpdateChanged = false;
    frCPR->ShowRow();
    updateCprButtons();
    ApplyStamkortPresentation();
}

// Tells whether the person has a second home address (first) and a second home phone (second). The
// answer is cached per person because ApplyStamkortPresentation runs on keystrokes, and each would
// otherwise cost a database query. No row counts as neither, and that answer is cached too.
std::pair<bool, bool> TfrmVenteListe::andenHemm(int Person)
{
    if (const auto it = andenHemmCache.constFind(Person); it != andenHemmCache.cend())
        return *it;
    db::Query q(*database, *database->defaultTransaction(),
                QStringLiteral("SELECT REL_ANDENHEMMADR, REL_ANDENHEMMTLF FROM "
                               "SP_FIND_ANDENHEMMADR(:ELEVID)"));
    q.setParam(QStringLiteral("ELEVID"), Person);
    q.execQuery();
    const std::pair<bool, bool> flags =
        q.eof() ? std::pair{false, false}
                : std::pair{q.fieldByName(QStringLiteral("REL_ANDENHEMMADR")).asInteger() == 1,
                            q.fieldByName(QStringLiteral("REL_ANDENHEMMTLF")).asInteger() == 1};
    andenHemmCache.insert(Person, flags);
    return flags;
}

// Derives status text, colours and locks from what is loaded and from the current field contents.
// It changes no data and marks nothing as edited, so it can run as often as needed: after loading,
// after saving and during typing.
void TfrmVenteListe::ApplyStamkortPresentation()
{
    const bool has = stamkortPerson > 0;
    const TSkole *skole = Bruger().Skole.get();
    const TStamkortFlags flags{frCPR->cbCPR_AUTOUPDATE->isChecked(), stamkortTprAbo.toInt() == 1,
                               skole && skole->HarEgenDatabase()};
    const bool aktiv = CprStatusActive(flags);
    lblCprStatus->setText(!has    ? QString()
                          : aktiv ? QStringLiteral("AKTIV")
                                  : QStringLiteral("INAKTIV"));
    lblCprStatus->setStyleSheet(aktiv ? QStringLiteral("color: green;")
                                      : QStringLiteral("color: red;"));
    QPalette palette = edCprnr->palette();
    // Without a pupil the field holds no number to judge, so the invalid colour is kept for a
    // loaded pupil whose number fails the check.
    palette.setColor(QPalette::Base, !has || CprTextValid(edCprnr->text())
                                         ? QApplication::palette().color(QPalette::Base)
                                         : InvalidCprColour());
    edCprnr->setPalette(palette);

    // The locks depend on the CPR flags and apply only when a pupil is loaded.
    for (QLineEdit *e : {edFornavn, edEfternavn, edAdresse1, edAdresse2, edPostnr})
        e->setReadOnly(has && NamesAndAddressReadOnly(flags));
    const QDate start = stamkortBeskyttelse.toDate();
    QString style;
    // A protection that starts today already counts, since midnight today lies before now; one
    // that starts tomorrow does not. It takes precedence over the second address colour, and in
    // that case the query for the second address is skipped.
    if (has && start.isValid() && start.startOfDay() < QDateTime::currentDateTime())
        style = DM().HiddenStyleSheet();
    else if (has && andenHemm(stamkortPerson).first)
        style = QStringLiteral("QLineEdit { background-color: %1; }")
                    .arg(ventelisteFarve("cxsAttentionBlue").name());
    for (QLineEdit *e : {edAdresse1, edAdresse2, edPostnr})
        e->setStyleSheet(style);
}

// Records that a tab with a pupil's data was viewed, at most once per tab until another pupil is
// shown, when tabToRow clears loggedTabs. Search results are left out here, because SearchAllYears
// makes its own entry covering the people found.
void TfrmVenteListe::LogTabView()
{
    QWidget *page = pcMain->currentWidget();
    const int row = cxgVenteliste->currentSourceRow();
    if (dsCurrent != dsVenteliste.get() || !dsCurrent->active() || dsCurrent->isEmpty() || !page ||
        row < 0 || loggedTabs.contains(page->objectName()))
        return;
    if (auto record = CreateParagraf19Log(QStringLiteral("Visning af faneblad"))) {
        record->AddPerson(felt(row, QStringLiteral("CPRNR")).toString());
        record->SetAccessKind(4);
        record->AddField(QStringLiteral("page"), page->objectName());
        record->AddField(QStringLiteral("page_caption"), pcMain->tabText(pcMain->currentIndex()));
        LogRepository.SendParagraf19Log(std::move(record));
    }
    // Noted even when no record was created, so the same tab does not try again for this pupil.
    loggedTabs << page->objectName();
}

// The key hints are created on the first show, when the controls are in place, and the test keeps
// a later show from replacing them.
void TfrmVenteListe::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    if (!hints)
        hints = std::make_unique<TControlHints>(this);
}

void TfrmVenteListe::closeEvent(QCloseEvent *Event)
{
    TBaseForm::closeEvent(Event);
}

// A refusal returns before the base class is called, so the window stays open with its edit. The
// hints are released first because eventFilter may still receive keys while the window closes, and
// it tests the pointer.
void TfrmVenteListe::done(int result)
{
    if (!AskSavePending(true))
        return;
    hints.reset();
    TBaseForm::done(result);
}

// Builds the tab with the waiting list entry itself. tabToRow fills the fields and
// actVentelisteGemExecute reads them back; in between nothing tracks changes, so leaving the row
// without Gem drops what was typed.
QWidget *TfrmVenteListe::buildVentelisteTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tbsVenteliste"));
    auto *f = new QFormLayout(tab);
    deOprettet = new shell::DateEdit(tab);
    deOprettet->setObjectName(QStringLiteral("deOprettet"));
    spStarttrin = new QSpinBox(tab);
    spStarttrin->setObjectName(QStringLiteral("spStarttrin"));
    spStarttrin->setRange(-99, 99); // below -1 is refused with a message on saving
    deStartdato = new shell::DateEdit(tab);
    deStartdato->setObjectName(QStringLiteral("deStartdato"));
    // The caption is kept as a member because it is hidden during a search across years, when no
    // single school year applies.
    lblKlassetrinSkoleaar =
        new QLabel(QString::fromUtf8("Klassetrin for det valgte skoleår: "), tab);
    lblStarttrinSkoleaar = new QLabel(tab);
    lblStarttrinSkoleaar->setObjectName(QStringLiteral("lblStarttrinSkoleaar"));
    mmNotat = new QPlainTextEdit(tab);
    mmNotat->setObjectName(QStringLiteral("mmNotat"));
    cbOptaget = new QCheckBox(QStringLiteral("Optaget"), tab);
    cbOptaget->setObjectName(QStringLiteral("cbOptaget"));
    cbPassiv = new QCheckBox(QString::fromUtf8("Passiv på venteliste"), tab);
    cbPassiv->setObjectName(QStringLiteral("cbPassiv"));
    deSenestKontaktet = new shell::DateEdit(tab);
    deSenestKontaktet->setObjectName(QStringLiteral("deSenestKontaktet"));
    auto *gem = new QPushButton(QStringLiteral("&Gem"), tab);
    gem->setObjectName(QStringLiteral("btnVentelisteGem"));
    connect(gem, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { actVentelisteGemExecute(); }); });
    f->addRow(QStringLiteral("Oprettet"), deOprettet);
    f->addRow(QStringLiteral("Opskrevet til trin"), spStarttrin);
    f->addRow(QString::fromUtf8("i skoleår"), deStartdato);
    f->addRow(lblKlassetrinSkoleaar, lblStarttrinSkoleaar);
    f->addRow(QStringLiteral("Notat"), mmNotat);
    f->addRow(cbOptaget);
    f->addRow(cbPassiv);
    f->addRow(QStringLiteral("Senest kontaktet"), deSenestKontaktet);
    f->addRow(gem);
    return tab;
}

// Makes one of the two data sets the list on show. dsCurrent is switched before the model is
// attached, since the row filter and felt read through it and would otherwise take rows from the
// other list.
void TfrmVenteListe::attachList(db::DataSet &List)
{
    dsCurrent = &List;
    model = std::make_unique<VentelisteModel>(&List, *this);
    cxgVenteliste->setSourceModel(model.get());
    cxgVenteliste->setColumns(ventelisteColumns());
}

// Reads a field of any row without moving the data set's current record. An unknown field, a
// negative row or a row past the end gives an empty variant, so toInt yields 0 and toString an
// empty text, and callers need no checks of their own.
QVariant TfrmVenteListe::felt(int Row, const QString &Field) const
{
    const int i = dsCurrent->fieldIndex(Field);
    return i < 0 || Row < 0 || Row >= dsCurrent->recordCount() ? QVariant()
                                                               : dsCurrent->value(Row, i);
}

// Sets the starting year and reads the first list. The user's own year is used when it is above
// 1900; otherwise the year is derived from the working date.
void TfrmVenteListe::Open()
{
    // Opened before the first pupil is loaded, because the town lookup leaves the label empty
    // while the table is closed.
    if (!DM().dsluPostnr.active())
        DM().dsluPostnr.open();
    skoleAar = Bruger().Skoleaar > 1900 ? Bruger().Skoleaar : SchoolYearOf(Bruger().Arbejdsdato);
    lblSkoleaar->setText(VentelisteAarTekst(skoleAar));
    {
        // The blocked signal keeps setValue from calling SetSkoleAar; LoadList is called directly
        // below instead.
        const QSignalBlocker block(cxspedSkoleAar);
        cxspedSkoleAar->setValue(skoleAar);
    }
    for (QCheckBox *b : {cbSkjulOptaget, cbSkjulSenere, cbSkjulPassive, cbLaas})
        b->setChecked(false);
    LoadList(skoleAar, false);
}

// Reads the list of one year and shows it. It returns at once when that year was the last one
// read, so callers that need fresh rows set lastLoaded to 0 first or pass SelectNewest, which also
// moves to the entry just created.
void TfrmVenteListe::LoadList(int Year, bool SelectNewest)
{
    if (Year == lastLoaded && !SelectNewest)
        return;
    const shell::BusyCursor busy;
    lastLoaded = Year;
    // After a search dsCurrent is the search set, so both are closed: the one on show and the one
    // about to get new parameters.
    dsCurrent->close();
    dsVenteliste->close();
    dsVenteliste->setParam(QStringLiteral("SKOLEAAR"), Year);
    dsVenteliste->setParam(QStringLiteral("SKOLEID"), Bruger().AktuelSkoleId);
    attachList(*dsVenteliste);
    dsVenteliste->open();
    lblKlassetrinSkoleaar->show();
    lblStarttrinSkoleaar->show();
    cxgVenteliste->gridModel()->refilter();
    if (SelectNewest) {
        // Takes the highest ID as the newest entry. With IDs 12, 40 and 7, best goes from row 0 to
        // row 1 and stays there. An empty list leaves -1, and no row is selected.
        int best = -1;
        for (int r = 0; r < dsVenteliste->recordCount(); ++r)
            if (best < 0 ||
                felt(r, QStringLiteral("ID")).toInt() > felt(best, QStringLiteral("ID")).toInt())
                best = r;
        if (best >= 0)
            cxgVenteliste->setCurrentSourceRow(best);
    } else {
        // The first row is taken in view order, since source row 0 may be filtered out or sorted
        // further down.
        const QList<int> rows = cxgVenteliste->sourceRowsInViewOrder();
        if (!rows.isEmpty())
            cxgVenteliste->setCurrentSourceRow(rows.first());
    }
    // The menu and the tabs depend on the rows read and not on those in view, so a filter that
    // hides everything does not remove the menu entries.
    const bool any = dsVenteliste->recordCount() > 0;
    for (QAction *a : pmGrid->actions())
        a->setVisible(any);
    pcMain->setEnabled(any);
    // Called explicitly because an empty list sends no change of row, and the tabs would go on
    // showing the previous pupil.
    tabToRow();
    UpdateTotals();
}

// Pending edits are settled first, since the reload moves to another pupil. The list is read again
// only when the dialog reports success.
void TfrmVenteListe::OpretElev()
{
    if (!AskSavePending())
        return;
    if (ShowVentelisteOpskriv(this, 0, skoleAar))
        LoadList(skoleAar, true);
}

// Handles a new year in the spin box. skoleAar changes only after pending edits are settled, so it
// remains the year of the list and can restore the box on a refusal; the signal is blocked then to
// avoid asking twice.
void TfrmVenteListe::SetSkoleAar(int Year)
{
    if (Year <= 1900)
        return;
    if (!AskSavePending()) {
        const QSignalBlocker block(cxspedSkoleAar);
        cxspedSkoleAar->setValue(skoleAar);
        return;
    }
    skoleAar = Year;
    lblSkoleaar->setText(VentelisteAarTekst(Year));
    lblKlassetrinSkoleaar->show();
    LoadList(Year, false);
}

// The rows are filtered again before counting, because UpdateTotals counts what the grid shows.
void TfrmVenteListe::ApplyFilter()
{
    cxgVenteliste->gridModel()->refilter();
    UpdateTotals();
}

// Counts the rows in view and not those read, so the figures follow the three check boxes and the
// column filters.
void TfrmVenteListe::UpdateTotals()
{
    QList<TVentelisteRaekke> rows;
    for (int r : cxgVenteliste->sourceRowsInViewOrder())
        rows << TVentelisteRaekke{felt(r, QStringLiteral("KON")),
                                  felt(r, QStringLiteral("MARKERET_OPTAGET"))};
    totaler = VentelisteTotaler(rows);
    // The order has to match totalNavne, whose texts are the keys into Totals: index 3, for
    // example, is the total of admitted pupils in both arrays.
    const int values[] = {totaler.Ialt,          totaler.Piger,        totaler.Drenge,
                          totaler.OptagetIalt(), totaler.OptagetPiger, totaler.OptagetDrenge};
    for (int i = 0; i < 6; ++i)
        Totals.value(QString::fromUtf8(totalNavne[i]))->setText(QString::number(values[i]));
}

// isHidden reports whether the panel itself was hidden. isVisible would also be false while the
// whole window is not yet shown.
bool TfrmVenteListe::SearchShown() const
{
    return !pnlSog->isHidden();
}

// Opens or closes the search panel; F3, Escape and the buttons share it. Opening only changes the
// controls, and the year list stays until a search is run. Closing calls LoadList, which reads
// again after a search because lastLoaded is 0 then, and does nothing if no search was made.
void TfrmVenteListe::ToggleSearch()
{
    if (!SearchShown()) {
        pnlSog->show();
        edSogFornavn->setFocus();
        cbSkjulSenere->hide();
        ApplyFilter();
    } else {
        pnlSog->hide();
        cbSkjulSenere->show();
        LoadList(skoleAar, false);
    }
}

// Replaces the year list with the hits for the three search fields. The steps mirror LoadList:
// close, set parameters, attach, open, filter, select the first row and fill the tabs.
void TfrmVenteListe::SearchAllYears()
{
    const shell::BusyCursor busy;
    // dsCurrent may be the year list or an earlier search, so both it and dsSog are closed before
    // the parameters change.
    dsCurrent->close();
    dsSog->close();
    dsSog->setParam(QStringLiteral("SOG_FORNAVN"), WildcardsToSql(edSogFornavn->text()));
    dsSog->setParam(QStringLiteral("SOG_EFTERNAVN"), WildcardsToSql(edSogEfternavn->text()));
    dsSog->setParam(QStringLiteral("SOG_CPRNR"), WildcardsToSql(edSogCpr->text()));
    dsSog->setParam(QStringLiteral("SKOLEID"), Bruger().AktuelSkoleId);
    attachList(*dsSog);
    dsSog->open();
    cxgVenteliste->gridModel()->refilter();
    lblKlassetrinSkoleaar->hide();
    lblStarttrinSkoleaar->hide();
    lblSkoleaar->setText(
        QString::fromUtf8("NB! Skoleåret er irrelevant ved søgning på tværs af skoleårene."));
    const bool any = dsSog->recordCount() > 0;
    for (QAction *a : pmGrid->actions())
        a->setVisible(any);
    pcMain->setEnabled(any);
    const QList<int> rows = cxgVenteliste->sourceRowsInViewOrder();
    if (!rows.isEmpty())
        cxgVenteliste->setCurrentSourceRow(rows.first());
    tabToRow();
    UpdateTotals();
    // Comes after attachList, because logSearch reads its values through felt and so from
    // dsCurrent.
    logSearch();
    // No year list is on show any more. Zero matches no year SetSkoleAar accepts, so the next
    // LoadList reads from the database even for the year shown before.
    lastLoaded = 0;
}

// Records who searched and which persons came up. It covers the rows that were found, including
// those the filters hide. Without a record to fill there is nothing to send, and the method
// returns.
void TfrmVenteListe::logSearch()
{
    const TBruger &b = Bruger();
    const int kode = b.Skole ? b.Skole->Skolekode : 0;
    auto record = CreateParagraf19Log(
        QStringLiteral("%1 (brugerid: %2) fra aktuel skole %3 - har trukket en person venteliste")
            .arg(b.Navn)
            .arg(b.BrugerId)
            .arg(kode));
    if (!record)
        return;
    QStringList koder, cprs;
    for (int r = 0; r < dsSog->recordCount(); ++r) {
        const QString k = felt(r, QStringLiteral("SKOLEKODE")).toString();
        const QString c = felt(r, QStringLiteral("CPRNR")).toString();
        // Empty codes and numbers are left out, so the two lists may differ in length and their
        // positions do not correspond.
        if (!k.isEmpty())
            koder << k;
        if (!c.isEmpty())
            cprs << c;
    }
    record->AddInstitutionCodes(koder);
    record->AddPersons(cprs);
    LogRepository.SendParagraf19Log(std::move(record));
}

// Source rows the menu commands work on. If the grid reports no selected rows although its
// selection model has a selection, the current row stands in; with nothing selected the list is
// empty, and each command decides what to do then.
QList<int> TfrmVenteListe::selectedRows() const
{
    QList<int> rows = cxgVenteliste->selectedSourceRows();
    if (rows.isEmpty() && cxgVenteliste->currentSourceRow() >= 0 &&
        cxgVenteliste->selectionModel()->hasSelection())
        rows << cxgVenteliste->currentSourceRow();
    return rows;
}

// Person IDs, taken from ELEV_ID. They are not the IDs of the waiting list entries, which
// RemoveFromList and SetSenestKontaktet read from ID.
QStringList TfrmVenteListe::SelectedElevIds() const
{
    QStringList ids;
    for (int r : selectedRows())
        ids << QString::number(felt(r, QStringLiteral("ELEV_ID")).toInt());
    return ids;
}

// Finds the classes the selected pupils can be enrolled in. The two empty outcomes differ: nullopt
// means that there is no selection or no level to offer classes for, while an empty list means
// that the query found no classes. FillIndskrivMenu shows them differently.
std::optional<QList<TfrmVenteListe::TKlasse>> TfrmVenteListe::IndskrivKlasser()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    QList<QVariant> levels;
    for (int r : rows)
        levels << felt(r, QStringLiteral("STARTTRIN_FOR_SKOLEAAR"));
    const std::optional<int> trin = VentelisteIndskrivTrin(levels);
    if (!trin)
        return std::nullopt;
    QString sql = QStringLiteral(
        "SELECT H.BETEGNELSE, H.ID FROM TSKOLE S INNER JOIN TSKOLEAR SA ON (SA.SKOLEID = S.ID) "
        "INNER JOIN THOLD H ON (H.SKOLEARID = SA.ID) WHERE H.STAMKLASSE = 1 AND "
        "H.STANDARDKLASSE = 0 AND S.ID = :SKOLEID AND ");
    // A level of 3 offers classes at level 3 and above in the list's school year. A negative level
    // is not compared with KLASSETRIN but selects by class type instead, so the statement then has
    // no :TRIN parameter, and the setParam below has to keep the same condition.
    sql += *trin >= 0 ? QStringLiteral("H.KLASSETRIN >= :TRIN")
                      : QStringLiteral("H.KLASSETYPEID = 99");
    sql += QStringLiteral(" AND SA.SKOLEAR = :SKOLEAR ORDER BY BETEGNELSE");
    db::Query q(*database, *database->defaultTransaction(), sql);
    q.setParam(QStringLiteral("SKOLEID"), Bruger().AktuelSkoleId);
    if (*trin >= 0)
        q.setParam(QStringLiteral("TRIN"), *trin);
    q.setParam(QStringLiteral("SKOLEAR"), skoleAar);
    q.execQuery();
    QList<TKlasse> klasser;
    for (; !q.eof(); q.next())
        klasser << TKlasse{q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                           q.fieldByName(QStringLiteral("ID")).asInteger()};
    return klasser;
}

// Sets what the context menu allows for the current selection and rebuilds the class submenu. It
// runs before each popup, so the states need not follow every change of selection. It sets enabled
// states, while LoadList and SearchAllYears control visibility.
void TfrmVenteListe::FillIndskrivMenu()
{
    const bool any = !selectedRows().isEmpty();
    for (QAction *a : pmGrid->actions())
        if (a->menu() && a->menu()->objectName() == QLatin1String("miUdskriv"))
            a->setEnabled(any);
    // Removal and assigning subscriptions are offered from this menu for exactly one selected
    // pupil, although the handlers themselves loop over a selection.
    Actions.value(QStringLiteral("actFjern"))->setEnabled(selectedRows().size() == 1);
    Actions.value(QStringLiteral("actAbonnementTildel"))->setEnabled(selectedRows().size() == 1);
    miIndskriv->clear();
    const auto klasser = any ? IndskrivKlasser() : std::nullopt;
    miIndskriv->setEnabled(klasser.has_value());
    if (!klasser)
        return;
    // A disabled line explains why there is nothing to choose, whereas the missing level above
    // disables the whole submenu.
    if (klasser->isEmpty()) {
        miIndskriv->addAction(QStringLiteral("Ingen klasser oprettet"))->setEnabled(false);
        return;
    }
    for (const TKlasse &k : *klasser) {
        QAction *a = miIndskriv->addAction(k.Betegnelse);
        a->setData(k.Id);
        // The ID is copied into the lambda, since k refers to an element of a list that is gone
        // when the user clicks.
        const int id = k.Id;
        connect(a, &QAction::triggered, this,
                [this, id] { dialogs::showErrorsOf([this, id] { OptagElevClick(id); }); });
    }
}

// Asks for the start date and whether the note should follow, then enrols. An invalid date means
// that the dialog was cancelled and nothing happens. Date and answer are asked for once and passed
// on for the whole selection.
void TfrmVenteListe::OptagElevClick(int HoldId)
{
    const int row = cxgVenteliste->currentSourceRow();
    if (row < 0)
        return;
    const QDate dato = TfrmVaelgDato::ExecuteWithCaption(
        QString::fromUtf8("Vælg elevens startdato."), this, Bruger().Arbejdsdato);
    if (!dato.isValid())
        return;
    const QDate oprettet = felt(row, QStringLiteral("OPTAGET_DATO")).toDate();
    if (oprettet.isValid() && oprettet > dato) {
        Dialogs().warning(QString::fromUtf8(" Datoen for indskrivning skal være senere end "
                                            "oprettet datoen på ventelisten."));
        return;
    }
    bool overfoer = false;
    // The question is put only when there is a note beyond blanks; otherwise overfoer stays false.
    if (!felt(row, QStringLiteral("SORTERING1")).toString().trimmed().isEmpty())
        overfoer = Dialogs().askYesNo(
            QString::fromUtf8("Skal \"Notater\" på ventelistefanen overføres til \"Bemærkninger\" "
                              "på stamdatafanen?"),
            QString::fromUtf8("Overfør notat"));
    OptagElever(HoldId, dato, overfoer);
}

// Enrols the selected pupils, each in a transaction of its own. If the third of five fails, the
// first two stay enrolled, the third is not committed, and the last two are not tried.
void TfrmVenteListe::OptagElever(int HoldId, const QDate &Dato, bool TransferNotat)
{
    // The IDs are taken before the loop as plain text, so the work does not depend on grid rows
    // that a reload replaces.
    const QStringList elever = SelectedElevIds();
    db::Transaction &tr = *database->defaultUpdateTransaction();
    // The statements below bypass the data set, so the grid knows nothing of the change. Clearing
    // lastLoaded makes LoadList read the same year again.
    auto reload = [this] {
        lastLoaded = 0;
        LoadList(skoleAar, false);
    };
    for (const QString &elev : elever) {
        const int elevId = elev.toInt();
        try {
            db::TransactionGuard guard(tr);
            db::Query flyt(*database, tr,
                           QStringLiteral("EXECUTE PROCEDURE SP_FLYT_ELEV(:ELEVID, :WORKDATO, "
                                          ":HOLD_ID)"));
            flyt.setParam(QStringLiteral("ELEVID"), elevId);
            flyt.setParam(QStringLiteral("WORKDATO"), Dato);
            flyt.setParam(QStringLiteral("HOLD_ID"), HoldId);
            flyt.execQuery();
            if (TransferNotat) {
                // The note has to be read before the entry is marked as deleted further down,
                // since this select skips deleted rows.
                db::Query notat(*database, tr,
                                QStringLiteral("SELECT FIRST 1 SORTERING1 FROM TVENTELISTE WHERE "
                                               "ELEV_ID = :PERSON_ID AND DELETED = 0"));
                notat.setParam(QStringLiteral("PERSON_ID"), elevId);
                notat.execQuery();
                const QString tekst =
                    notat.eof() ? QString()
                                : notat.fieldByName(QStringLiteral("SORTERING1")).asString();
                db::Query kommentar(
                    *database, tr,
                    QStringLiteral("SELECT KOMMENTAR FROM TPERSON WHERE ID = :PERSON_ID"));
                kommentar.setParam(QStringLiteral("PERSON_ID"), elevId);
                kommentar.execQuery();
                const auto ny = VentelisteOverfoertKommentar(
                    kommentar.eof() ? QString()
                                    : kommentar.fieldByName(QStringLiteral("KOMMENTAR")).asString(),
                    tekst);
                // No value means that the comment needs no change, and the update is skipped.
                if (ny) {
                    db::Query skriv(*database, tr,
                                    QStringLiteral("UPDATE TPERSON SET KOMMENTAR = :KOMMENTAR "
                                                   "WHERE ID = :PERSON_ID"));
                    skriv.setParam(QStringLiteral("KOMMENTAR"), *ny);
                    skriv.setParam(QStringLiteral("PERSON_ID"), elevId);
                    skriv.execQuery();
                }
            }
            db::Query slet(*database, tr,
                           QStringLiteral("UPDATE TVENTELISTE SET DELETED = 1 WHERE ELEV_ID = "
                                          ":ELEVID"));
            slet.setParam(QStringLiteral("ELEVID"), elevId);
            slet.execQuery();
            // Move, comment and removal from the list are committed together, so a failure between
            // them does not leave a pupil both enrolled and waiting.
            guard.commit();
        } catch (const std::exception &e) {
            // The list is read again before the error is passed on, because pupils handled earlier
            // in the loop have already left it. The text of the database error is turned into a
            // message for the user.
            reload();
            throw std::runtime_error((QStringLiteral("Exception ved indskrivning\r\n") +
                                      VentelisteIndskrivningFejl(QString::fromUtf8(e.what())))
                                         .toStdString());
        }
        // Runs after the commit, so the subscription check sees the pupil as enrolled, and it is
        // not part of what an error above would undo.
        PupilPrintData().CprControlSubscription(elevId);
    }
    reload();
}

// Assigns subscriptions to the selected pupils who have a payer and lists the others by number and
// name. One pupil without a payer does not hold back the rest.
void TfrmVenteListe::actAbonnementTildelExecute()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        Dialogs().information(ingenValgt);
        return;
    }
    TUvoIntegration uvo(*database);
    QStringList ids;
    QString uden;
    for (const int row : rows) {
        const int elevId = felt(row, QStringLiteral("ELEV_ID")).toInt();
        if (uvo.CountPayers(elevId) > 0)
            ids << QString::number(elevId);
        else
            uden += QStringLiteral("\r\n") + felt(row, QStringLiteral("CPRNR")).toString() +
                    QLatin1Char(' ') + felt(row, QStringLiteral("FORNAVN")).toString() +
                    QLatin1Char(' ') + felt(row, QStringLiteral("EFTERNAVN")).toString();
    }
    // Errors are shown here and not thrown, so the message about missing payers and the reload
    // below still follow.
    if (!ids.isEmpty()) {
        try {
            frAbonnement->AddSubscriptionsToPupils(ids.join(u','));
        } catch (const EDBException &e) {
            Dialogs().error(QStringLiteral("Fejl i actAbonnementTildelExecute: ") + e.Message);
        } catch (const std::exception &e) {
            Dialogs().error(QStringLiteral("Fejl i actAbonnementTildelExecute: ") +
                            QString::fromUtf8(e.what()));
        }
    }
    if (!uden.trimmed().isEmpty())
        Dialogs().information(QString::fromUtf8("Der skal oprettes en betaler for følgende elever "
                                                "før abonnementer kan tilføjes\r\n") +
                              uden);
    // The subscription tab may be the one on show, and LoadTab reads it again for the current
    // pupil.
    LoadTab();
}

void TfrmVenteListe::actAbonnementFjernExecute()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        Dialogs().information(ingenValgt);
        return;
    }
    QStringList ids;
    for (const int row : rows)
        ids << QString::number(felt(row, QStringLiteral("ELEV_ID")).toInt());
    frAbonnement->EndSubscriptionsOfPupils(ids.join(u','));
    LoadTab();
}

// Removes the selected entries from the list. Pupils with running subscriptions come first: the
// user has to agree to end them, and a No or a cancelled dialog stops the whole removal, including
// that of pupils without subscriptions.
void TfrmVenteListe::RemoveFromList()
{
    QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        Dialogs().information(ingenValgt);
        return;
    }
    const TSkole *skole = Bruger().Skole.get();
    QString blokeret;
    QStringList blokerede;
    QList<int> cprKontrol;
    TUvoIntegration uvo(*database);
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int elevId = felt(*it, QStringLiteral("ELEV_ID")).toInt();
        // The subscription check applies only to a school with the economy part active. Pupils who
        // pass it and have a CPR start date are remembered for the check after the commit.
        if (skole && skole->OekonomiAktiv && uvo.HasRunningSubscriptions(elevId)) {
            blokerede << QString::number(elevId);
            blokeret += felt(*it, QStringLiteral("CPRNR")).toString() + QStringLiteral(", ") +
                        felt(*it, QStringLiteral("FORNAVN")).toString() + QLatin1Char(' ') +
                        felt(*it, QStringLiteral("EFTERNAVN")).toString() + QStringLiteral("\r\n");
        } else if (!felt(*it, QStringLiteral("CPR_START_DATO")).isNull()) {
            cprKontrol << elevId;
        }
    }
    if (!blokerede.isEmpty()) {
        const QString spoergsmaal = QStringLiteral("Abonnementer og betalere skal fjernes for: ") +
                                    QStringLiteral("\r\n\n") + blokeret +
                                    QStringLiteral(" inden der kan fjernes fra ventelisten.") +
                                    QStringLiteral("\r\n\n") +
                                    QStringLiteral(" Vil du fjerne dem nu?");
        if (Dialogs().ask(spoergsmaal, QString::fromUtf8("Åbne abonnementer"),
                          dialogs::Buttons::YesNo,
                          dialogs::MessageKind::Warning) != dialogs::Answer::Yes)
            return;
        if (!StopAbonnementer(this, blokerede.join(u','), QDate::currentDate()))
            return;
        // Payers are cleared once the subscriptions have been ended; if the dialog was cancelled,
        // this line is not reached and the payers remain.
        uvo.ClearPayersOfPupils(blokerede);
    }
    // The entry IDs are gathered before the first deletion, because row numbers may shift as
    // records go. Each is then found again by ID, and one no longer in the list is passed over.
    QList<int> ids;
    for (int r : rows)
        ids << felt(r, QStringLiteral("ID")).toInt();
    db::Transaction &tr = *database->defaultUpdateTransaction();
    {
        db::TransactionGuard guard(tr);
        for (int id : ids) {
            if (!dsCurrent->locate(QStringLiteral("ID"), id))
                continue;
            dsCurrent->deleteRecord();
        }
        guard.commit();
    }
    // Waits until the removal is committed, so that the check works on the stored state.
    for (int elevId : cprKontrol)
        PupilPrintData().CprControlSubscription(elevId);
    tabToRow();
    UpdateTotals();
}

// Checks for a selection before asking, so the user does not choose a date in vain.
void TfrmVenteListe::actSenestKontaktetExecute()
{
    if (selectedRows().isEmpty()) {
        Dialogs().information(ingenValgt);
        return;
    }
    SetSenestKontaktet(TfrmVaelgDato::ExecuteWithCaption(
        QString::fromUtf8("Vælg senest kontaktet dato."), this, QDate::currentDate()));
}

// Stores one contact date for the selected entries in a single statement. An invalid date is a
// cancelled dialog and changes nothing.
void TfrmVenteListe::SetSenestKontaktet(const QDate &Dato)
{
    QStringList ids;
    for (int r : selectedRows())
        ids << QString::number(felt(r, QStringLiteral("ID")).toInt());
    if (ids.isEmpty()) {
        Dialogs().information(ingenValgt);
        return;
    }
    if (!Dato.isValid())
        return; // cancelled: the dates stay as they were
    db::Transaction &tr = *database->defaultUpdateTransaction();
    {
        db::TransactionGuard guard(tr);
        // The ids are whole numbers read from the list.
        db::Query q(*database, tr,
                    QStringLiteral("UPDATE TVENTELISTE SET SENEST_KONTAKTET_DATO = "
                                   ":SENEST_KONTAKTET WHERE ID IN (") +
                        ids.join(u',') + u')');
        q.setParam(QStringLiteral("SENEST_KONTAKTET"), Dato);
        q.execQuery();
        guard.commit();
    }
    // The update bypasses the data set, so the list is read again, and that moves the grid to the
    // first row. The row number is kept to return to the same place, and the check against
    // recordCount covers a list that has become shorter.
    const int row = cxgVenteliste->currentSourceRow();
    lastLoaded = 0;
    LoadList(skoleAar, false);
    if (row >= 0 && row < dsCurrent->recordCount())
        cxgVenteliste->setCurrentSourceRow(row);
}

// Reads the year list again after the user agrees. The underlying error is replaced by a general
// message, which the caller shows.
void TfrmVenteListe::SoskendeOpdatering()
{
    if (!Dialogs().askOkCancel(QString::fromUtf8("Vil du opdatere søskende oplysninger?"),
                               QString::fromUtf8("Søskende opdatering")))
        return;
    // The siblings marks are read live by SP_VENTELISTE; reading the list again refreshes them.
    try {
        const shell::BusyCursor busy;
        lastLoaded = 0;
        LoadList(skoleAar, false);
    } catch (const std::exception &) {
        throw std::runtime_error(
            QString::fromUtf8("Fejl ved opdatering af søskende!").toStdString());
    }
}

void TfrmVenteListe::VisIElevvindue()
{
    const QStringList ids = SelectedElevIds();
    if (!ids.isEmpty())
        ShowElever(this, &ids);
}

// The status object needs a name: it shows its text until it goes out of scope, and a temporary
// would be gone before the printing started.
void TfrmVenteListe::PrintEtiket(bool TilForaeldre)
{
    const QStringList ids = SelectedElevIds();
    if (ids.isEmpty())
        return;
    const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
    TUdskriftPost::CreateForPersons<TUdskriftEtiket>(this, ids, TilForaeldre)->Print();
}

void TfrmVenteListe::PrintBrev(bool TilForaeldre)
{
    const QStringList ids = SelectedElevIds();
    if (ids.isEmpty())
        return;
    const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
    ShowUdskrivHold(this, ids, TilForaeldre);
}

// CollectRelationsForEmail fills both navne and relationer, which the mail window then receives;
// it is handed the person IDs as one comma-separated string.
void TfrmVenteListe::SendEmailTilRelationer()
{
    const QStringList ids = SelectedElevIds();
    if (ids.isEmpty())
        return;
    QStringList navne;
    QString relationer;
    CollectRelationsForEmail(*database, *database->defaultTransaction(), ids.join(u','), navne,
                             relationer);
    SendEmailToRelations(relationer, this, navne);
}

// The leading :: in the last call picks the free function. Without it the name would find this
// method, which takes no arguments. The same goes for the two other print methods that share a
// name with a function.
void TfrmVenteListe::PrintPersonliste()
{
    const QStringList ids = SelectedElevIds();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen elever er valg til udskriften"),
                              QStringLiteral("Udskrift"));
        return;
    }
    ::PrintPersonliste(this, ids.join(u','), 1, 1, 0, -1);
}

void TfrmVenteListe::PrintVenteliste()
{
    const QStringList ids = SelectedElevIds();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen elever er valgt til udskriften"),
                              QStringLiteral("Udskrift"));
        return;
    }
    ::PrintVenteliste(this, ids, skoleAar, cxspedSkoleAar->value());
}

// Takes no selection into account: the report gets the year and two of the filter settings and
// finds its own rows, so it can be printed with nothing selected.
void TfrmVenteListe::PrintOversigt()
{
    TVenteListeOversigtUdskrift udskrift(this, 121);
    udskrift.Skoleaar = cxspedSkoleAar->value();
    udskrift.SkjulOptaget = cbSkjulOptaget->isChecked();
    udskrift.SkjulSenereStartaar = cbSkjulSenere->isChecked();
    udskrift.Print();
}

void TfrmVenteListe::PrintVentelisteStamkort()
{
    const QStringList ids = SelectedElevIds();
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen elever er valgt til udskriften"),
                              QStringLiteral("Udskrift"));
        return;
    }
    ::PrintVentelisteStamkort(this, skoleAar, ids);
}

// Brings the tabs in line with the grid's current row. When the person changes, pending edits are
// settled first, then the person is loaded and the view is logged. When the person is the same, as
// after PostRow, just the waiting list tab is filled again and unsaved personal data is left
// alone.
void TfrmVenteListe::tabToRow()
{
    const int row = cxgVenteliste->currentSourceRow();
    const int person =
        row >= 0 && dsCurrent->active() ? felt(row, QStringLiteral("ELEV_ID")).toInt() : 0;
    if (person != stamkortPerson) {
        // stamkortPerson still names the previous pupil here, since LoadTab is what changes it.
        // The return keeps the data set's record where it was.
        if (stamkortPerson > 0 && !AskSavePending()) {
            // A refused save keeps the list on the pupil whose edit it holds.
            for (int r = 0; r < dsCurrent->recordCount(); ++r)
                if (felt(r, QStringLiteral("ELEV_ID")).toInt() == stamkortPerson) {
                    // This triggers tabToRow again, but the person now equals stamkortPerson, so
                    // the question is not repeated.
                    cxgVenteliste->setCurrentSourceRow(r);
                    break;
                }
            return;
        }
        // Logging counts per pupil, so the list of viewed tabs is emptied before the new pupil's
        // first entry.
        loggedTabs.clear();
        LoadTab();
        LogTabView();
    }
    // Comes after the question above, because SaveTab refreshes the record the data set stands on,
    // and that has to be the pupil being left.
    if (row >= 0 && row != dsCurrent->recNo())
        dsCurrent->setRecNo(row);
    const bool has = row >= 0 && dsCurrent->active() && !dsCurrent->isEmpty();
    pcMain->setEnabled(has);
    loadingTab = true;
    // Without a row the lambda gives empty values, so the fields below are blanked and the boxes
    // cleared by the same lines that fill them.
    auto v = [&](const char *f) { return has ? felt(row, QString::fromLatin1(f)) : QVariant(); };
    deOprettet->setValue(v("OPTAGET_DATO").toDate());
    spStarttrin->setValue(v("STARTTRIN").isNull() ? 0 : v("STARTTRIN").toInt());
    deStartdato->setValue(v("STARTDATO").toDate());
    lblStarttrinSkoleaar->setText(v("STARTTRIN_FOR_SKOLEAAR").toString());
    mmNotat->setPlainText(v("SORTERING1").toString());
    cbOptaget->setChecked(v("MARKERET_OPTAGET").toInt() == 1);
    cbPassiv->setChecked(v("PASSIV").toInt() == 1);
    deSenestKontaktet->setValue(v("SENEST_KONTAKTET_DATO").toDate());
    loadingTab = false;
}

// Level -1 is accepted and -2 refused. The spin box allows lower values so that this message can
// explain the limit instead of the box silently stopping.
bool TfrmVenteListe::CheckRow()
{
    if (spStarttrin->value() < -1) {
        Dialogs().error(QStringLiteral("Klassetrinnet kan ikke være mindre end -1."));
        return false;
    }
    return true;
}

// Stores the record being edited, for both the grid's check boxes and the waiting list tab. The
// caller has put the data set in edit state and set the fields. Errors are shown here, and false
// tells the caller that nothing was stored.
bool TfrmVenteListe::PostRow()
{
    db::Transaction &tr = *database->defaultUpdateTransaction();
    const bool aar = dsCurrent == dsVenteliste.get();
    try {
        db::TransactionGuard guard(tr);
        // Both values are read before the post, while the edited record is current; passiv is
        // therefore the new state.
        const QVariant cpr = dsCurrent->fieldByName(QStringLiteral("CPRNR")).variant();
        const QVariant passiv = dsCurrent->fieldByName(QStringLiteral("PASSIV")).variant();
        dsCurrent->post();
        // The subscriptions change in the same transaction as the entry, so an error in either
        // keeps both from being committed. This applies to the year list; a change made in a
        // search result stores the entry alone.
        if (aar && passivChanged)
            UpdatePassivCpr(cpr.toString(), passiv.toInt() == 1, tr);
        passivChanged = false;
        guard.commit();
    } catch (const std::exception &e) {
        // Cleared on failure as well, otherwise the next save of another row would adjust
        // subscriptions for a pupil whose status did not change.
        passivChanged = false;
        // The row shows what is stored again; the tab keeps what was typed.
        if (dsCurrent->state() != db::DataSet::State::Browse)
            dsCurrent->cancel();
        Dialogs().error(QString::fromUtf8("Ændringen blev ikke gemt:\n") +
                        QString::fromUtf8(e.what()));
        return false;
    }
    UpdateTotals();
    tabToRow();
    return true;
}

// Adjusts the CPR subscriptions of a child and its relations when the entry becomes passive or
// active again. Passive gives an end date of yesterday, so the subscription has already ended;
// active gives no end date. It works in the caller's transaction and leaves the commit to PostRow.
void TfrmVenteListe::UpdatePassivCpr(const QString &Cpr, bool Passive, db::Transaction &Tr)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QVariant til = Passive ? QVariant(now.addDays(-1)) : QVariant();
    TPupilPrintData &cpr = PupilPrintData();
    cpr.CprSubscribeInTransaction(Cpr, now, Tr, til);
    // The LIKE pattern has one underscore per character, so relations with a missing number or one
    // of another length are left out.
    db::Query q(
        *database, Tr,
        QStringLiteral("SELECT R.CPRNR, (SELECT TPR_BERETTIGET FROM "
                       "ER_PERSON_TPR_BERETTIGET(R.CPRNR)) AS TPR_BERETTIGET FROM TPERSON C "
                       "INNER JOIN TPERSONRELATION PR ON PR.HOVEDPERSONID = C.ID INNER JOIN "
                       "TPERSON R ON PR.AFLEDTPERSONID = R.ID INNER JOIN TVENTELISTE V ON "
                       "V.ELEV_ID = C.ID WHERE C.CPRNR = :CPRNR AND R.CPRNR LIKE "
                       "'__________'"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    QStringList relationer;
    for (q.execQuery(); !q.eof(); q.next())
        // A relation who keeps a right of its own (another child, a pupil) keeps its
        // subscription when this child goes passive.
        if (!Passive || q.fieldByName(QStringLiteral("TPR_BERETTIGET")).asInteger() != 1)
            relationer << q.fieldByName(QStringLiteral("CPRNR")).asString();
    q.close();
    // The join yields a relation once per waiting list entry of the child, so a child with two
    // entries would have each parent handled twice.
    relationer.removeDuplicates();
    for (const QString &r : relationer)
        cpr.CprSubscribeInTransaction(r, now, Tr, til);
}

// Copies the waiting list tab into the current record and stores it through PostRow. Afterwards
// the row may have left the filtered view, which is why the entry's ID is kept from the start and
// looked up again at the end.
void TfrmVenteListe::actVentelisteGemExecute()
{
    const int row = cxgVenteliste->currentSourceRow();
    if (row < 0 || !CheckRow())
        return;
    const QVariant id = felt(row, QStringLiteral("ID"));
    // The record is placed on the row being shown before the edit starts, so the values are
    // written to the right entry.
    dsCurrent->setRecNo(row);
    dsCurrent->edit();
    auto dato = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    dsCurrent->setFieldValue(QStringLiteral("OPTAGET_DATO"), dato(deOprettet->value()));
    dsCurrent->setFieldValue(QStringLiteral("STARTTRIN"), spStarttrin->value());
    dsCurrent->setFieldValue(QStringLiteral("STARTDATO"), dato(deStartdato->value()));
    // The start year is derived from the start date and not typed, so the two agree; a cleared
    // date clears the year as well.
    dsCurrent->setFieldValue(
        QStringLiteral("STARTAAR"),
        deStartdato->value().isValid() ? QVariant(SchoolYearOf(deStartdato->value())) : QVariant());
    const QString notat = mmNotat->toPlainText();
    // Stores at most the first 200 characters: a note of 230 loses its last 30. An empty note
    // becomes NULL.
    dsCurrent->setFieldValue(QStringLiteral("SORTERING1"),
                             notat.isEmpty() ? QVariant() : QVariant(notat.left(200)));
    dsCurrent->setFieldValue(QStringLiteral("MARKERET_OPTAGET"), cbOptaget->isChecked() ? 1 : 0);
    const int passiv = cbPassiv->isChecked() ? 1 : 0;
    // Compared before the new value is set, because felt reads the same record. The flag makes
    // PostRow change the subscriptions only for a real change.
    if (felt(row, QStringLiteral("PASSIV")).toInt() != passiv)
        passivChanged = true;
    dsCurrent->setFieldValue(QStringLiteral("PASSIV"), passiv);
    dsCurrent->setFieldValue(QStringLiteral("SENEST_KONTAKTET_DATO"),
                             dato(deSenestKontaktet->value()));
    // On failure the tab is left as typed, so the user can correct it and press Gem again.
    if (!PostRow())
        return;
    cxgVenteliste->gridModel()->refilter();
    UpdateTotals();
    // If "Skjul optaget" is ticked and the entry was just marked as admitted, the filter hides it
    // and the lookup fails; the first row in view is taken instead. With no rows left, tabToRow
    // below deals with the empty grid.
    if (!cxgVenteliste->locateId(id.toString())) {
        const QList<int> rows = cxgVenteliste->sourceRowsInViewOrder();
        if (!rows.isEmpty())
            cxgVenteliste->setCurrentSourceRow(rows.first());
    }
    tabToRow();
}

bool TfrmVenteListe::eventFilter(QObject *Watched, QEvent *Event)
{
    // The window sees its keys first: the jump hints, and Ctrl+Left and Ctrl+Right through the
    // tabs wherever the focus is.
    const QEvent::Type type = Event->type();
    auto *widget = qobject_cast<QWidget *>(Watched);
    // The filter sits on the application, so keys for other windows, dialogs opened from here
    // included, are let through by the window test.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && widget &&
        widget->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (type == QEvent::KeyRelease) {
            // A key release is reported to the hints but not swallowed, so the focused control
            // still receives it.
            if (hints)
                hints->KeyUp(key->key(), key->modifiers());
            return TBaseForm::eventFilter(Watched, Event);
        }
        // A key used by the hints stops here, before the tab shortcut and the focused control.
        if (hints && hints->KeyDown(key->key(), key->modifiers()))
            return true;
        // The exact comparison leaves combinations with Shift or Alt to the focused control.
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && pcMain->isEnabled()) {
            const int n = pcMain->count();
            // Adding n before the remainder keeps the index from going negative. With nine tabs,
            // Ctrl+Left on tab 0 gives (0 - 1 + 9) % 9 = 8, and Ctrl+Right on tab 8 gives (8 + 1 +
            // 9) % 9 = 0. The change goes through currentChanged, so pending edits are asked about
            // as with a click.
            pcMain->setCurrentIndex(
                (pcMain->currentIndex() + (key->key() == Qt::Key_Left ? -1 : 1) + n) % n);
            return true;
        }
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfrmVenteListe::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_F3) {
        dialogs::showErrorsOf([this] { ToggleSearch(); });
        return;
    }
    // Escape first closes the search panel; only when that is hidden does the key go on to the
    // base class.
    if (Event->key() == Qt::Key_Escape && SearchShown()) {
        ToggleSearch();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

// Runs the window modally. It lives on the stack, so it is destroyed when runModal returns, and
// Open loads the list before it is shown.
void ShowVenteListe(QWidget *Owner)
{
    TfrmVenteListe w(Owner, DM().pFIBDatabase);
    w.Open();
    shell::runModal(w);
}
