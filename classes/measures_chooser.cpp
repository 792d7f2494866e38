/*
 * Lets the user tick pupils in a table and then carries their measures of one type forward in the
 * database. FremskrivTiltag drives it: it sets the school year and type on the dialog, loads the
 * rows, runs the dialog modally and, after OK, passes the ticked ids to a stored procedure. The
 * ticks in the table are the working state; ValgteElever is filled from them when OK is clicked
 * and is what the caller reads afterwards. Loading uses the read transaction and the carry-forward
 * the write transaction.
 */
#include "classes/measures_chooser.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The values are column positions in cxgElever, so their order must match the header labels in the
// constructor, and a new column also changes the column count of 8 there.
enum TiltagKolonne {
    kolId,
    kolNavn,
    kolCpr,
    kolKlasse,
    kolValgt,
    kolFoedt,
    kolSkolekode,
    kolSkole
};

} // namespace

TfrVaelgEleverTiltagFremskriv::TfrVaelgEleverTiltagFremskriv(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frVaelgEleverTiltagFremskriv"));
    auto *v = new QVBoxLayout(this);
    cxgElever = new QTableWidget(0, 8, this);
    cxgElever->setObjectName(QStringLiteral("cxgElever"));
    cxgElever->setHorizontalHeaderLabels(
        {QStringLiteral("ELEV_ID"), QStringLiteral("Navn"), QStringLiteral("CPRnr"),
         QStringLiteral("Klasse"), QStringLiteral("Valgt"), QStringLiteral("Fødselsdato"),
         QStringLiteral("Skolekode"), QStringLiteral("Skolenavn")});
    // The id and CPR columns are hidden but still filled: btnOKClick reads the id from its cell.
    cxgElever->setColumnHidden(kolId, true);
    cxgElever->setColumnHidden(kolCpr, true);
    cxgElever->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgElever->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Text cells made in Indlaes keep Qt's default editable flag, so this is what stops typing in
    // them. The tick boxes still react, since a click on them does not open an editor.
    cxgElever->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxgElever->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->addWidget(cxgElever);
    auto *h = new QHBoxLayout;
    btnVaelgAlle = new QPushButton(QStringLiteral("Vælg alle"), this);
    btnVaelgAlle->setObjectName(QStringLiteral("btnVaelgAlle"));
    btnVaelgIngen = new QPushButton(QStringLiteral("Vælg ingen"), this);
    btnVaelgIngen->setObjectName(QStringLiteral("btnVaelgIngen"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    h->addWidget(btnVaelgAlle);
    h->addWidget(btnVaelgIngen);
    h->addStretch();
    h->addWidget(btnOK);
    h->addWidget(btnAnnuller);
    v->addLayout(h);
    connect(btnVaelgAlle, &QPushButton::clicked, this, [this] { VaelgAlle(true); });
    connect(btnVaelgIngen, &QPushButton::clicked, this, [this] { VaelgAlle(false); });
    connect(btnOK, &QPushButton::clicked, this, &TfrVaelgEleverTiltagFremskriv::btnOKClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 460);
}

void TfrVaelgEleverTiltagFremskriv::Indlaes()
{
    // The school year and type must be set before this call, as they are the query's parameters;
    // both start at 0.
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT\n0 AS VALGT,\nELEV_ID, ELEV_NAVN, ELEV_CPR, "
                               "KLASSE_BETEGNELSE, SKOLEKODE, FOEDDTO, SKOLENAVN \nFROM "
                               "FREMSKRIV_TILTAG_FIND_ELEVER(:ASKOLEAAR_ID, :ATILTAG_TYPE)\nORDER "
                               "BY KLASSE_BETEGNELSE"));
    q.setParam(QStringLiteral("ASKOLEAAR_ID"), SkoleAarId);
    q.setParam(QStringLiteral("ATILTAG_TYPE"), TiltagType);
    QStringList cpr, skolekoder;
    cxgElever->setRowCount(0);
    for (q.execQuery(); !q.eof(); q.next()) {
        const int r = cxgElever->rowCount();
        cxgElever->insertRow(r);
        const auto set = [&](int col, const QString &text) {
            cxgElever->setItem(r, col, new QTableWidgetItem(text));
        };
        set(kolId, q.fieldByName("ELEV_ID").asString());
        set(kolNavn, q.fieldByName("ELEV_NAVN").asString());
        set(kolCpr, q.fieldByName("ELEV_CPR").asString());
        set(kolKlasse, q.fieldByName("KLASSE_BETEGNELSE").asString());
        // The cell has no check state yet, and Qt draws no box until it has one. VaelgAlle(true)
        // below sets it, so that call is also what makes the boxes appear.
        auto *valgt = new QTableWidgetItem;
        valgt->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        cxgElever->setItem(r, kolValgt, valgt);
        set(kolFoedt, q.fieldByName("FOEDDTO").asDate().toString(QStringLiteral("dd-MM-yyyy")));
        set(kolSkolekode, q.fieldByName("SKOLEKODE").asString());
        set(kolSkole, q.fieldByName("SKOLENAVN").asString());
        // The log gets distinct values: three pupils from schools A, A and B give the codes A and
        // B.
        if (!cpr.contains(q.fieldByName("ELEV_CPR").asString()))
            cpr << q.fieldByName("ELEV_CPR").asString();
        if (!skolekoder.contains(q.fieldByName("SKOLEKODE").asString()))
            skolekoder << q.fieldByName("SKOLEKODE").asString();
    }
    const bool rows = cxgElever->rowCount() > 0;
    btnOK->setEnabled(rows);
    btnVaelgAlle->setEnabled(rows);
    btnVaelgIngen->setEnabled(rows);
    // With no rows there is nothing to tick and no view of personal data to log, so both steps are
    // skipped.
    if (!rows)
        return;
    VaelgAlle(true);
    ValgteElever.clear();
    logVisning(cpr, skolekoder);
}

void TfrVaelgEleverTiltagFremskriv::logVisning(const QStringList &Cpr,
                                               const QStringList &Skolekoder)
{
    auto record = CreateParagraf19LogEx(QStringLiteral("Visning af tiltag fremskrivning"),
                                        QStringLiteral("Visning af tiltag fremskrivning"));
    if (!record)
        return;
    record->AddInstitutionCodes(Skolekoder);
    record->AddPersons(Cpr);
    record->SetAccessKind(0);
    QStringList captions;
    // Hidden columns are left out, so with the present set-up the field reads
    // "Navn,Klasse,Valgt,Fødselsdato,Skolekode,Skolenavn". Hiding or showing a column changes what
    // is logged.
    for (int c = 0; c < cxgElever->columnCount(); ++c)
        if (!cxgElever->isColumnHidden(c))
            captions << cxgElever->horizontalHeaderItem(c)->text();
    record->AddField(QStringLiteral("visiblevalues"), captions.join(QLatin1Char(',')));
    LogRepository.SendParagraf19Log(std::move(record));
}

void TfrVaelgEleverTiltagFremskriv::VaelgAlle(bool Valgt)
{
    for (int r = 0; r < cxgElever->rowCount(); ++r)
        cxgElever->item(r, kolValgt)->setCheckState(Valgt ? Qt::Checked : Qt::Unchecked);
    // The current cell must be in a visible column, hence the name and not the id. The row
    // highlight this gives is separate from the ticks and does not affect the choice.
    if (cxgElever->rowCount() > 0)
        cxgElever->setCurrentCell(0, kolNavn);
}

void TfrVaelgEleverTiltagFremskriv::btnOKClick()
{
    // Emptied on each click, so a click that found no ticks and a later one do not add up.
    ValgteElever.clear();
    for (int r = 0; r < cxgElever->rowCount(); ++r)
        if (cxgElever->item(r, kolValgt)->checkState() == Qt::Checked)
            ValgteElever << cxgElever->item(r, kolId)->text();
    if (ValgteElever.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen Elever er valgt!"));
        return;
    }
    accept();
}

void FremskrivTiltag(QWidget *Owner, int TiltagType, const QString &TypeName)
{
    TfrVaelgEleverTiltagFremskriv dialog(Owner);
    dialog.SetSkoleAarId(Bruger().SkoleaarId);
    dialog.SetTiltagType(TiltagType);
    dialog.setWindowTitle(QStringLiteral("Vælg elever til fremskrivning af tiltag af typen: ") +
                          TypeName);
    dialog.Indlaes();
    // Cancelling leaves here, before the write transaction is opened.
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    TDM &dm = DM();
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                QStringLiteral("SELECT ANTAL FROM FREMSKRIV_TILTAG(:ASKOLEARID,:ATILTAG_TYPE, "
                               ":AELEV_ID_LISTE)"));
    q.setParam(QStringLiteral("ASKOLEARID"), Bruger().SkoleaarId);
    q.setParam(QStringLiteral("ATILTAG_TYPE"), TiltagType);
    // Ids 12 and 15 are sent as the single text "12,15"; btnOKClick makes sure the list is not
    // empty.
    q.setParam(QStringLiteral("AELEV_ID_LISTE"), dialog.ValgteElever.join(QLatin1Char(',')));
    q.execQuery();
    // The count is read while the query is open, and the query is closed before the commit ends
    // its transaction. No row counts as 0.
    const int antal = q.eof() ? 0 : q.fieldByName(QStringLiteral("ANTAL")).asInteger();
    q.close();
    guard.commit();
    Dialogs().information(QString::number(antal) + QLatin1Char(' ') + TypeName +
                          QStringLiteral(" tiltag blev fremskrevet."));
}
