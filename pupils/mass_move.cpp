/*
 * Walks the user through moving a group of pupils to another school: pick date and school, look
 * over the history the move overwrites, check levels and classes, then carry it out and send
 * messages. ElevIds is the working list and shrinks when pupils are left out. mbOkClick fixes the
 * receiving school, and TilSkoleZop then decides whether classes are offered and which transfer
 * runs. Both transfers write through the shared write transaction and note moved pupils in
 * flyttede. sendBeskeder reads that set together with the lines still held in lvElever, so neither
 * may be cleared before it.
 */
#include "pupils/mass_move.h"

#include "classes/class_window.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "pupils/transfer_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/messages/besked_system.h"
#include "shell/school_picker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The list-view row's roles: the pupil id on "Periode", the school id on "Skole".
constexpr int massMoveIdRole = Qt::UserRole;
constexpr int massMoveCprRole = Qt::UserRole + 1;

QPushButton *massMoveButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Only whole numbers reach the statements, however the list was filled.
QString massMoveIdText(const QStringList &Ids)
{
    // Entries that do not parse are dropped silently and the order is kept: " 12 ", "x", "7"
    // becomes "12,7". Duplicates pass through, and an empty list gives an empty string.
    QStringList clean;
    for (const QString &id : Ids) {
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        if (ok)
            clean << QString::number(value);
    }
    return clean.join(QLatin1Char(','));
}

std::optional<int> massMoveOptional(const db::Value &v)
{
    // Keeps a null column apart from a stored 0, which is a valid level.
    return v.isNull() ? std::nullopt : std::optional<int>(v.asInteger());
}

} // namespace

// The order matters: the table gets its fields and is opened, the model is made on it, and
// buildWindow then hands that model to the grid. setKlasserVisible comes last because it needs the
// grid and the button that buildWindow creates.
TFMasseFlyt2::TFMasseFlyt2(QWidget *Owner)
    : TBaseForm(Owner)
    , dsNyHistorik(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("FMasseFlyt2"));
    setWindowTitle(QStringLiteral("Flyt elever"));
    RememberLayout = false;
    resize(460, 370);
    dsNyHistorik->setObjectName(QStringLiteral("dsNyHistorik"));
    dsNyHistorik->addField(QStringLiteral("PERSON_ID"), memtable::FieldType::Integer);
    dsNyHistorik->addField(QStringLiteral("NAVN"), memtable::FieldType::String, 101);
    dsNyHistorik->addField(QStringLiteral("TRIN"), memtable::FieldType::Integer);
    dsNyHistorik->addField(QStringLiteral("ID"), memtable::FieldType::Integer);
    dsNyHistorik->open();
    nyHistorikModel = std::make_unique<memtable::MemTableModel>(dsNyHistorik.get());
    buildWindow();
    pcFlyt->setCurrentWidget(tbsForbered);
    deDato->setValue(QDate::currentDate());
    setKlasserVisible(false);
}

// Defined here, where MemTable and MemTableModel are complete types; the header only declares them
// forward. The model is declared after the table, so it is destroyed first and does not outlive
// the data it reads.
TFMasseFlyt2::~TFMasseFlyt2() = default;

void TFMasseFlyt2::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    pcFlyt = new QTabWidget(this);
    pcFlyt->setObjectName(QStringLiteral("pcFlyt"));
    // With the tab bar hidden, the pages follow the buttons, whose handlers do the checks and
    // queries that belong between the steps.
    pcFlyt->tabBar()->hide();
    outer->addWidget(pcFlyt);

    tbsForbered = new QWidget(pcFlyt);
    tbsForbered->setObjectName(QStringLiteral("tbsForbered"));
    auto *forbered = new QVBoxLayout(tbsForbered);
    forbered->addWidget(new QLabel(QStringLiteral("Angiv dato for flytning"), tbsForbered));
    deDato = new shell::DateEdit(tbsForbered);
    deDato->setObjectName(QStringLiteral("deDato"));
    forbered->addWidget(deDato);
    cbSletEfterfoelgende =
        new QCheckBox(QStringLiteral("Slet efterfølgende historik"), tbsForbered);
    cbSletEfterfoelgende->setObjectName(QStringLiteral("cbSletEfterfoelgende"));
    cbSletEfterfoelgende->setChecked(true);
    forbered->addWidget(cbSletEfterfoelgende);
    auto *skoleRow = new QHBoxLayout;
    skoleRow->addWidget(new QLabel(QStringLiteral("Vælg skole:"), tbsForbered));
    SkoleVaelger = new TRvSkoleVaelger(tbsForbered, false);
    SkoleVaelger->setObjectName(QStringLiteral("SkoleVaelger"));
    SkoleVaelger->SetDatabase(&DM().pFIBDatabase);
    SkoleVaelger->SetTransaction(DM().pFIBDatabase.defaultTransaction());
    SkoleVaelger->SetBrugKunEgneSkoletyper(true);
    skoleRow->addWidget(SkoleVaelger, 1);
    forbered->addLayout(skoleRow);
    forbered->addStretch(1);
    auto *forberedKnapper = new QHBoxLayout;
    forberedKnapper->addStretch(1);
    mbOk = massMoveButton(tbsForbered, "mbOk", QStringLiteral("Næste >"));
    forberedKnapper->addWidget(mbOk);
    forbered->addLayout(forberedKnapper);
    pcFlyt->addTab(tbsForbered, QStringLiteral("Forbered"));

    tbsFlyt = new QWidget(pcFlyt);
    tbsFlyt->setObjectName(QStringLiteral("tbsFlyt"));
    auto *flyt = new QVBoxLayout(tbsFlyt);
    auto *forklaring = new QLabel(
        QStringLiteral("Følgende personer har historik som vil blive overskrevet af igangværende "
                       "flytning. Markér de personer du ikke ønsker skal blive omfattet af denne "
                       "flytning og klik på knappen \"Annullér flytning for valgte personer\"."),
        tbsFlyt);
    forklaring->setWordWrap(true);
    flyt->addWidget(forklaring);
    lvElever = new QTreeWidget(tbsFlyt);
    lvElever->setObjectName(QStringLiteral("lvElever"));
    lvElever->setHeaderLabels(
        {QStringLiteral("Navn"), QStringLiteral("Periode"), QStringLiteral("Skole")});
    lvElever->setRootIsDecorated(false);
    // Several lines can be marked at once, so one click on cxButton1 can leave out a whole group
    // of pupils.
    lvElever->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvElever->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvElever->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvElever->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    flyt->addWidget(lvElever, 1);
    cxButton1 = massMoveButton(tbsFlyt, "cxButton1",
                               QStringLiteral("Annullér flytning for valgte personer"));
    auto *annullerRaekke = new QHBoxLayout;
    annullerRaekke->addWidget(cxButton1);
    annullerRaekke->addStretch(1);
    flyt->addLayout(annullerRaekke);
    auto *flytKnapper = new QHBoxLayout;
    btnTilbage = massMoveButton(tbsFlyt, "btnTilbage", QStringLiteral("< Tilbage"));
    cxButton2 = massMoveButton(tbsFlyt, "cxButton2", QStringLiteral("Næste >"));
    flytKnapper->addStretch(1);
    flytKnapper->addWidget(btnTilbage);
    flytKnapper->addWidget(cxButton2);
    flyt->addLayout(flytKnapper);
    pcFlyt->addTab(tbsFlyt, QStringLiteral("Flyt"));

    tbsNyHistorik = new QWidget(pcFlyt);
    tbsNyHistorik->setObjectName(QStringLiteral("tbsNyHistorik"));
    auto *ny = new QVBoxLayout(tbsNyHistorik);
    ny->addWidget(new QLabel(
        QStringLiteral("Kontroller personlige klassetrin for de elever der skal flyttes."),
        tbsNyHistorik));
    cxgNyHistorik = new grid::GridView(tbsNyHistorik);
    cxgNyHistorik->setObjectName(QStringLiteral("cxgNyHistorik"));
    // The grid borrows the model; the form owns it.
    cxgNyHistorik->setSourceModel(nyHistorikModel.get());
    // One row per pupil is what makes this key valid; tbsNyHistorikShow skips repeated ids for
    // that reason.
    cxgNyHistorik->setKeyField(QStringLiteral("PERSON_ID"));
    ny->addWidget(cxgNyHistorik, 1);
    auto *nyKnapper = new QHBoxLayout;
    btnOpretKlasser =
        massMoveButton(tbsNyHistorik, "btnOpretKlasser", QStringLiteral("Opret klasser"));
    cxButton3 = massMoveButton(tbsNyHistorik, "cxButton3", QStringLiteral("< Tilbage"));
    btnUdfoer = massMoveButton(tbsNyHistorik, "btnUdfoer", QStringLiteral("Udfør"));
    nyKnapper->addWidget(btnOpretKlasser);
    nyKnapper->addStretch(1);
    nyKnapper->addWidget(cxButton3);
    nyKnapper->addWidget(btnUdfoer);
    ny->addLayout(nyKnapper);
    pcFlyt->addTab(tbsNyHistorik, QStringLiteral("Ny historik"));

    // Runs a handler inside shell::showErrorsOf, because an exception must not escape from a slot
    // into Qt's event loop. btnUdfoerClick relies on this: it rethrows after rolling back.
    const auto on = [this](QPushButton *b, void (TFMasseFlyt2::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
    };
    on(mbOk, &TFMasseFlyt2::mbOkClick);
    on(cxButton1, &TFMasseFlyt2::cxButton1Click);
    on(btnTilbage, &TFMasseFlyt2::btnTilbageClick);
    on(cxButton2, &TFMasseFlyt2::cxButton2Click);
    on(btnOpretKlasser, &TFMasseFlyt2::btnOpretKlasserClick);
    on(cxButton3, &TFMasseFlyt2::cxButton3Click);
    on(btnUdfoer, &TFMasseFlyt2::btnUdfoerClick);
    // Loading hangs on the page change and not on a button, since two ways lead here:
    // historikCheck when there is no history to show, and cxButton2Click. It is connected after
    // the pages are added, so building the window does not trigger it. Each arrival rebuilds the
    // rows, so levels typed before going back are replaced by fresh suggestions.
    connect(pcFlyt, &QTabWidget::currentChanged, this, [this](int) {
        if (pcFlyt->currentWidget() == tbsNyHistorik)
            shell::showErrorsOf([this] { tbsNyHistorikShow(); });
    });
    // Activated last, once the picker has its database, transaction and school type filter.
    SkoleVaelger->SetActive(true);
}

// The school year follows the date of the move, not today's date. loadKlasser and
// btnOpretKlasserClick both take it from here, so the classes offered and the classes created
// belong to the same year.
int TFMasseFlyt2::flytSkoleaar() const
{
    return SchoolYearOf(deDato->value());
}

void TFMasseFlyt2::mbOkClick()
{
    // An id of 0 means no school is chosen; the user stays on the first page and nothing is
    // stored.
    if (SkoleVaelger->ValgtSkoleId() == 0) {
        Dialogs().error(QStringLiteral("Du skal angive en eksisterende modtagerskole"));
        return;
    }
    // The later steps work from these copies and not from the picker. A new choice made after
    // going back therefore takes effect when this button is pressed again.
    TilSkoleId = SkoleVaelger->ValgtSkoleId();
    TilSkoleNavn = SkoleVaelger->ValgtSkoleNavn();
    TilSkoleZop = BrugerZop(HentSkoleArt(TilSkoleId));
    historikCheck();
}

// Lists the home class history that the move would overwrite, one line per history entry, so a
// pupil can appear several times. Starting over also forgets the pupils marked in Fravalgte, but
// not those cxButton2Click has already taken out of ElevIds.
void TFMasseFlyt2::historikCheck()
{
    Fravalgte.clear();
    lvElever->clear();
    // TSKOLE is joined with LEFT JOIN so that a history line without a matching school still
    // appears and the pupil is not overlooked.
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral(
                    "SELECT C.ELEVID, C.HOLDID, C.FRA_DATO, C.TIL_DATO, H.BETEGNELSE, SA.SKOLEAR, "
                    "SA.SKOLEID, S.SKOLENAVN, P.FORNAVN, P.EFTERNAVN, P.CPRNR "
                    "FROM SP_HISTORIK_CHECK_ELEVER(:AELEVER, :AFRA_DATO, NULL, :ASTAMKLASSE) C "
                    "INNER JOIN TPERSON P ON P.ID = C.ELEVID "
                    "INNER JOIN THOLD H ON H.ID = C.HOLDID "
                    "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                    "LEFT JOIN TSKOLE S ON S.ID = SA.SKOLEID "
                    "ORDER BY P.FORNAVN, P.EFTERNAVN"));
    q.setParam(QStringLiteral("AELEVER"), massMoveIdText(ElevIds));
    q.setParam(QStringLiteral("AFRA_DATO"), deDato->value());
    q.setParam(QStringLiteral("ASTAMKLASSE"), 1);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        // A period from 1 August 2024 to 31 July 2025 reads "01-08-24 - 31-07-25"; with no end
        // date it is just "01-08-24".
        QString periode =
            q.fieldByName(QStringLiteral("FRA_DATO")).asDate().toString(QStringLiteral("dd-MM-yy"));
        if (!q.fieldByName(QStringLiteral("TIL_DATO")).isNull())
            periode += QStringLiteral(" - ") + q.fieldByName(QStringLiteral("TIL_DATO"))
                                                   .asDate()
                                                   .toString(QStringLiteral("dd-MM-yy"));
        auto *item = new QTreeWidgetItem(lvElever);
        item->setText(0, q.fieldByName(QStringLiteral("FORNAVN")).asString() + QLatin1Char(' ') +
                             q.fieldByName(QStringLiteral("EFTERNAVN")).asString());
        item->setData(0, massMoveCprRole, q.fieldByName(QStringLiteral("CPRNR")).asString());
        item->setText(1, periode);
        // The same role holds the pupil id in column 1 and the school id in column 2.
        // cxButton1Click and sendBeskeder read them by column, so moving a column means changing
        // those too.
        item->setData(1, massMoveIdRole, q.fieldByName(QStringLiteral("ELEVID")).asInteger());
        item->setText(2, q.fieldByName(QStringLiteral("SKOLENAVN")).asString());
        item->setData(2, massMoveIdRole, q.fieldByName(QStringLiteral("SKOLEID")).asInteger());
    }
    q.close();
    // With nothing to overwrite, the confirmation page is skipped. Switching to tbsNyHistorik also
    // loads it, through the currentChanged connection.
    pcFlyt->setCurrentWidget(lvElever->topLevelItemCount() == 0 ? tbsNyHistorik : tbsFlyt);
}

void TFMasseFlyt2::cxButton1Click()
{
    for (QTreeWidgetItem *item : lvElever->selectedItems()) {
        const QString id = QString::number(item->data(1, massMoveIdRole).toInt());
        if (!Fravalgte.contains(id))
            Fravalgte << id;
    }
    // Every line of a left-out pupil goes, chosen or not.
    for (int i = lvElever->topLevelItemCount() - 1; i >= 0; --i) {
        // Counting down keeps the remaining indexes right while lines are taken out.
        if (Fravalgte.contains(
                QString::number(lvElever->topLevelItem(i)->data(1, massMoveIdRole).toInt())))
            delete lvElever->takeTopLevelItem(i);
    }
}

void TFMasseFlyt2::cxButton2Click()
{
    // From here on the choice is final for this window: the ids leave ElevIds itself, which later
    // queries, the transfer and the messages all start from.
    for (const QString &id : std::as_const(Fravalgte))
        ElevIds.removeAll(id);
    pcFlyt->setCurrentWidget(tbsNyHistorik);
}

void TFMasseFlyt2::btnTilbageClick()
{
    pcFlyt->setCurrentWidget(tbsForbered);
}

void TFMasseFlyt2::cxButton3Click()
{
    // Going back skips the history page when it has no lines, either because there never were any
    // or because they were all removed.
    pcFlyt->setCurrentWidget(lvElever->topLevelItemCount() > 0 ? tbsFlyt : tbsForbered);
}

// Fills the grid with one row per remaining pupil and a suggested level. The suggestion comes from
// ForeslaaetTrin, which is given the level of the pupil's latest home class, the school year of
// that class and the school year of the move.
void TFMasseFlyt2::tbsNyHistorikShow()
{
    dsNyHistorik->emptyTable();
    const QDate dato = deDato->value();
    const int aar = SchoolYearOf(dato);
    // The two subselects share filter and order so that TRIN and SKOLEAR describe the same history
    // line; change them together. Only lines that begin before the move date count, and of two
    // with the same start date the higher ID wins.
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral("SELECT P.ID, P.FORNAVN, P.EFTERNAVN, "
                               "(SELECT FIRST 1 E.ELEVKLASSETRIN FROM TELEVTILHOLD E "
                               " INNER JOIN THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1 "
                               " WHERE E.ELEVID = P.ID AND E.FRA_DATO < :DATO "
                               " ORDER BY E.FRA_DATO DESC, E.ID DESC) AS TRIN, "
                               "(SELECT FIRST 1 SA.SKOLEAR FROM TELEVTILHOLD E "
                               " INNER JOIN THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1 "
                               " INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                               " WHERE E.ELEVID = P.ID AND E.FRA_DATO < :DATO "
                               " ORDER BY E.FRA_DATO DESC, E.ID DESC) AS SKOLEAR "
                               "FROM SPLIT_ID_LISTE(:IDS) L INNER JOIN TPERSON P ON P.ID = L.ID "
                               "ORDER BY L.NR"));
    q.setParam(QStringLiteral("DATO"), dato);
    q.setParam(QStringLiteral("IDS"), massMoveIdText(ElevIds));
    q.execQuery();
    QSet<int> set;
    for (; !q.eof(); q.next()) {
        const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
        // An id listed twice would otherwise give two rows with the same key, and PersonligtTrin
        // would read only the first of them.
        if (set.contains(id))
            continue;
        set.insert(id);
        // No school year means no home class before the date, so there is nothing to reckon from
        // and the level stays blank for the user to fill in.
        const std::optional<int> trin =
            q.fieldByName(QStringLiteral("SKOLEAR")).isNull()
                ? std::nullopt
                : ForeslaaetTrin(massMoveOptional(q.fieldByName(QStringLiteral("TRIN"))),
                                 q.fieldByName(QStringLiteral("SKOLEAR")).asInteger(), aar);
        dsNyHistorik->append();
        dsNyHistorik->setFieldValue(QStringLiteral("PERSON_ID"), id);
        dsNyHistorik->setFieldValue(QStringLiteral("NAVN"),
                                    q.fieldByName(QStringLiteral("FORNAVN")).asString() +
                                        QLatin1Char(' ') +
                                        q.fieldByName(QStringLiteral("EFTERNAVN")).asString());
        dsNyHistorik->setFieldValue(QStringLiteral("TRIN"), trin ? QVariant(*trin) : QVariant());
        // No class is chosen to begin with. A row left like this goes to the standard class in
        // btnUdfoerClick.
        dsNyHistorik->setFieldValue(QStringLiteral("ID"), QVariant());
        dsNyHistorik->post();
    }
    q.close();
    // For a Zop school the class list is not loaded. dsluKlasser may still hold classes of an
    // earlier choice, but the Zop branch of btnUdfoerClick does not read it.
    if (TilSkoleZop) {
        setKlasserVisible(false);
        return;
    }
    loadKlasser();
    // The empty row is always there: a list of it alone offers no class.
    setKlasserVisible(dsluKlasser.size() > 1);
}

// Reads the home classes of the receiving school in the year of the move, without deleted ones and
// without the standard class, which gruppeOverfoersel serves instead. A null STANDARDKLASSE counts
// as an ordinary class. The first half of the UNION adds the empty row that lets the user take a
// choice back, and sorting by name puts it first.
void TFMasseFlyt2::loadKlasser()
{
    dsluKlasser.clear();
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral(
                    "SELECT CAST(NULL AS INTEGER) AS ID, CAST('' AS VARCHAR(100)) AS BETEGNELSE, "
                    "CAST(NULL AS INTEGER) AS KLASSETYPEID, CAST(NULL AS INTEGER) AS KLASSETRIN "
                    "FROM TDUMMY UNION SELECT DISTINCT H.ID, H.BETEGNELSE, H.KLASSETYPEID, "
                    "H.KLASSETRIN FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                    "WHERE SA.SKOLEID = :SKOLE_ID AND SA.SKOLEAR = :SKOLEAAR AND H.STAMKLASSE = 1 "
                    "AND COALESCE(H.STANDARDKLASSE, 0) = 0 AND H.DELETED = 0 ORDER BY 2"));
    q.setParam(QStringLiteral("SKOLE_ID"), TilSkoleId);
    q.setParam(QStringLiteral("SKOLEAAR"), flytSkoleaar());
    q.execQuery();
    for (; !q.eof(); q.next())
        dsluKlasser.append({q.fieldByName(QStringLiteral("ID")).variant(),
                            q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                            massMoveOptional(q.fieldByName(QStringLiteral("KLASSETYPEID"))),
                            massMoveOptional(q.fieldByName(QStringLiteral("KLASSETRIN")))});
    q.close();
}

// Sets up the grid's columns anew each time; the class column is always there and is merely hidden
// when off. Its lookup reads dsluKlasser when it is called, so it sees what loadKlasser last
// stored and needs the form to be alive.
void TFMasseFlyt2::setKlasserVisible(bool on)
{
    grid::Column trin(QStringLiteral("TRIN"), QStringLiteral("Trin"));
    trin.editable = true;
    grid::Column klasser(QStringLiteral("ID"), QString());
    klasser.visible = on;
    klasser.lookup = [this] {
        QList<std::pair<QVariant, QString>> items;
        for (const TKlasse &k : std::as_const(dsluKlasser))
            items.append({k.Id, k.Betegnelse});
        return items;
    };
    cxgNyHistorik->setColumns({{QStringLiteral("NAVN"), QStringLiteral("Navn")}, trin, klasser});
    btnOpretKlasser->setVisible(on);
}

void TFMasseFlyt2::btnOpretKlasserClick()
{
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionWrite,
                QStringLiteral("SELECT ID FROM SP_HENT_SKOLEAR(:ASKOLEAR, :ASKOLEID)"));
    int skoleaarId = 0;
    {
        // The block ends the write transaction before the class window opens, so it is not held
        // open while the user works there.
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        q.setParam(QStringLiteral("ASKOLEAR"), flytSkoleaar());
        q.setParam(QStringLiteral("ASKOLEID"), TilSkoleId);
        q.execQuery();
        skoleaarId = q.fieldByName(QStringLiteral("ID")).asInteger();
        q.close();
        guard.commit();
    }
    ShowKlasser(this, TilSkoleId, skoleaarId);
    // Only the class list is read again. The rows of dsNyHistorik are untouched, so levels and
    // classes already entered survive a visit to the class window.
    loadKlasser();
    setKlasserVisible(dsluKlasser.size() > 1);
}

// Looks the pupil up in the grid's table and passes the level through FlyttetTrin with no class,
// the same function enkeltOverfoersler calls with one. Empty when the level is blank or the pupil
// has no row.
std::optional<int> TFMasseFlyt2::PersonligtTrin(int PersonId) const
{
    for (int row = 0; row < dsNyHistorik->recordCount(); ++row) {
        if (dsNyHistorik->value(row, dsNyHistorik->fieldIndex(QStringLiteral("PERSON_ID")))
                .toInt() != PersonId)
            continue;
        const QVariant trin =
            dsNyHistorik->value(row, dsNyHistorik->fieldIndex(QStringLiteral("TRIN")));
        return FlyttetTrin(std::nullopt, std::nullopt,
                           db::isNullVariant(trin) ? std::nullopt
                                                   : std::optional<int>(trin.toInt()));
    }
    return std::nullopt;
}

// Writes the personal level on the history line a transfer has just returned. With no level the
// line keeps what the transfer procedure gave it. It does not commit: the caller's guard does, so
// the level and the move are stored together.
void TFMasseFlyt2::setTrin(int ElevTilHoldId, std::optional<int> Trin)
{
    if (!Trin)
        return;
    db::Query u(&DM().pFIBDatabase, &DM().pFIBTransactionWrite,
                QStringLiteral("UPDATE TELEVTILHOLD SET ELEVKLASSETRIN = :TRIN WHERE ID = :ID"));
    u.setParam(QStringLiteral("TRIN"), *Trin);
    u.setParam(QStringLiteral("ID"), ElevTilHoldId);
    u.execQuery();
}

// Moves many pupils to the standard class in one procedure call and commits the result with their
// levels.
void TFMasseFlyt2::gruppeOverfoersel()
{
    db::Transaction &tr = DM().pFIBTransactionWrite;
    db::TransactionGuard guard(tr);
    db::Query q(&DM().pFIBDatabase, &tr,
                QStringLiteral("SELECT STATUS, ELEVTILHOLDID, PERSON_ID FROM "
                               "OVERFOER_ELEVER_TIL_STDKLASSE(:ELEVER, :SKOLEID, :FRA_DATO, "
                               ":WORKDATE, :UDMELD_FRA_HOLD, :SLET_FREMTIDIGE)"));
    // An empty UdenKlasse means everybody in ElevIds, which is what the Zop branch wants. For
    // other schools the caller must not come here with it empty, or pupils already placed in a
    // class would be moved again.
    q.setParam(QStringLiteral("ELEVER"),
               massMoveIdText(UdenKlasse.isEmpty() ? ElevIds : UdenKlasse));
    q.setParam(QStringLiteral("SKOLEID"), TilSkoleId);
    q.setParam(QStringLiteral("FRA_DATO"), deDato->value());
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("UDMELD_FRA_HOLD"), 1);
    q.setParam(QStringLiteral("SLET_FREMTIDIGE"), cbSletEfterfoelgende->isChecked() ? 1 : 0);
    q.execQuery();
    struct Raekke
    {
        int Person;
        int Linje;
    };
    // A selectable Firebird procedure works on as its rows are fetched, so the result is read to
    // its end and closed before setTrin starts updating in the same transaction.
    QList<Raekke> flyttet;
    for (; !q.eof(); q.next()) {
        // A status other than 0 means the pupil was not moved: no level is written, the count
        // stays down and no school is told.
        if (q.fieldByName(QStringLiteral("STATUS")).asInteger() != 0)
            continue;
        flyttet.append({q.fieldByName(QStringLiteral("PERSON_ID")).asInteger(),
                        q.fieldByName(QStringLiteral("ELEVTILHOLDID")).asInteger()});
    }
    q.close();
    for (const Raekke &r : std::as_const(flyttet)) {
        setTrin(r.Linje, PersonligtTrin(r.Person));
        flyttede.insert(r.Person);
        ++Flyttet;
    }
    guard.commit();
}

// Moves the pupils that have a chosen class, one procedure call each, within a single transaction.
// A pupil with a status other than 0 is passed over and the rest go on, while an exception skips
// the commit and leaves the rollback to btnUdfoerClick.
void TFMasseFlyt2::enkeltOverfoersler()
{
    db::Transaction &tr = DM().pFIBTransactionWrite;
    db::TransactionGuard guard(tr);
    for (const TElevTilHoldOverfoersel &o : Overfoersler) {
        tr.startIfNeeded();
        db::Query q(&DM().pFIBDatabase, &tr,
                    QStringLiteral("SELECT STATUS, ELEVTILHOLDID FROM OVERFOER_ELEV(:ELEVID, "
                                   ":HOLDID, :FRA_DATO, :WORKDATE, :UDMELD_FRA_HOLD, "
                                   ":SLET_FREMTIDIGE)"));
        q.setParam(QStringLiteral("ELEVID"), o.PersonId);
        q.setParam(QStringLiteral("HOLDID"), o.HoldId);
        q.setParam(QStringLiteral("FRA_DATO"), deDato->value());
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.setParam(QStringLiteral("UDMELD_FRA_HOLD"), 1);
        q.setParam(QStringLiteral("SLET_FREMTIDIGE"), cbSletEfterfoelgende->isChecked() ? 1 : 0);
        q.execQuery();
        const int status = q.fieldByName(QStringLiteral("STATUS")).asInteger();
        const int linje = q.fieldByName(QStringLiteral("ELEVTILHOLDID")).asInteger();
        q.close();
        if (status != 0)
            continue;
        // The class's type and level are weighed together with the personal level from the grid;
        // if FlyttetTrin gives nothing, setTrin leaves the line alone.
        setTrin(linje, FlyttetTrin(o.KlasseTypeId, o.Klassetrin, PersonligtTrin(o.PersonId)));
        flyttede.insert(o.PersonId);
        ++Flyttet;
    }
    guard.commit();
}

// Splits the pupils by whether a class was chosen and runs the transfers needed. With classes 12,
// none and 15 for three pupils, Overfoersler gets two, UdenKlasse one, and sendt is 3; if one is
// refused, Flyttet is 2 and the status message is built from 2 and 3. Each transfer commits by
// itself, so the rollback covers just the one in progress.
void TFMasseFlyt2::btnUdfoerClick()
{
    Flyttet = 0;
    flyttede.clear();
    int sendt = 0;
    try {
        if (TilSkoleZop) {
            // Cleared on purpose: gruppeOverfoersel then takes all of ElevIds.
            UdenKlasse.clear();
            gruppeOverfoersel();
            sendt = int(ElevIds.size());
        } else {
            Overfoersler.clear();
            UdenKlasse.clear();
            const int idField = dsNyHistorik->fieldIndex(QStringLiteral("ID"));
            const int personField = dsNyHistorik->fieldIndex(QStringLiteral("PERSON_ID"));
            for (int row = 0; row < dsNyHistorik->recordCount(); ++row) {
                const int person = dsNyHistorik->value(row, personField).toInt();
                // An empty class cell converts to 0 and so counts as no class.
                const int hold = dsNyHistorik->value(row, idField).toInt();
                if (hold <= 0) {
                    UdenKlasse << QString::number(person);
                    continue;
                }
                TElevTilHoldOverfoersel o{person, hold, std::nullopt, std::nullopt};
                // If the class is no longer in the list, both values stay empty and the personal
                // level alone decides.
                for (const TKlasse &k : std::as_const(dsluKlasser)) {
                    if (k.Id.toInt() == hold) {
                        o.KlasseTypeId = k.KlasseTypeId;
                        o.Klassetrin = k.Klassetrin;
                    }
                }
                Overfoersler.push_back(o);
            }
            if (!Overfoersler.empty())
                enkeltOverfoersler();
            if (!UdenKlasse.isEmpty())
                gruppeOverfoersel();
            sendt = int(UdenKlasse.size() + Overfoersler.size());
        }
    } catch (...) {
        if (DM().pFIBTransactionWrite.active())
            DM().pFIBTransactionWrite.rollback();
        throw;
    }
    Dialogs().information(MasseFlytStatus(Flyttet, sendt, TilSkoleNavn),
                          QStringLiteral("Status over flytning"));
    // The moves are committed by now, so the outcome is accepted whatever happens to the messages.
    // A failure in sending is shown to the user and does not undo anything.
    setResult(QDialog::Accepted);
    try {
        sendBeskeder();
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromStdString(e.what()));
    }
    accept();
}

// Builds the pupil lines of a message, sorted by first name and then surname. No separator is
// added here, so MasseFlytElevLinje has to supply the line break itself.
QString TFMasseFlyt2::elevListe(const QStringList &Ids) const
{
    QString linjer;
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral("SELECT P.CPRNR, P.FORNAVN, P.EFTERNAVN FROM SPLIT_ID_LISTE(:IDS) L "
                               "INNER JOIN TPERSON P ON P.ID = L.ID ORDER BY P.FORNAVN, "
                               "P.EFTERNAVN"));
    q.setParam(QStringLiteral("IDS"), massMoveIdText(Ids));
    q.execQuery();
    for (; !q.eof(); q.next())
        linjer += MasseFlytElevLinje(q.fieldByName(QStringLiteral("CPRNR")).asString(),
                                     q.fieldByName(QStringLiteral("FORNAVN")).asString(),
                                     q.fieldByName(QStringLiteral("EFTERNAVN")).asString());
    q.close();
    return linjer;
}

void TFMasseFlyt2::sendBeskeder()
{
    // Only the pupils that moved are told of, and nobody is told when none did.
    QStringList moved;
    // ElevIds can hold pupils the procedures refused; flyttede tells them apart.
    for (const QString &id : std::as_const(ElevIds)) {
        if (flyttede.contains(id.toInt()))
            moved << id;
    }
    if (moved.isEmpty())
        return;
    const TSkole &skole = *Bruger().Skole;
    const QString afslutning = MasseFlytAfslutning(Bruger().Navn, skole.Skolenavn);
    const QDate dato = deDato->value();
    SendBesked(
        skole.Skolekode, GetSkolekodeForSkoleId(TilSkoleId), QStringLiteral("Elev indmeldt"),
        MasseFlytIndmeldt(skole.KommuneNavn, skole.Skolenavn, dato, elevListe(moved), afslutning));
    // Each school of the overwritten history hears of its own pupils.
    QMap<int, QStringList> perSkole;
    // The history list doubles as the record of which schools the pupils had lines at, which is
    // why it must still be filled at this point.
    for (int i = 0; i < lvElever->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvElever->topLevelItem(i);
        const QString id = QString::number(item->data(1, massMoveIdRole).toInt());
        // The entry is created even if no pupil of that school moved, hence the check for an empty
        // list below. A pupil with two lines at the same school is named once.
        QStringList &ids = perSkole[item->data(2, massMoveIdRole).toInt()];
        if (moved.contains(id) && !ids.contains(id))
            ids << id;
    }
    for (auto it = perSkole.cbegin(); it != perSkole.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        SendBesked(skole.Skolekode, GetSkolekodeForSkoleId(it.key()),
                   QStringLiteral("Elev udmeldt"),
                   MasseFlytUdmeldt(skole.KommuneNavn, skole.Skolenavn, dato, TilSkoleNavn,
                                    elevListe(it.value()), afslutning));
    }
}
