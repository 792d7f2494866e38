/*
 * Lets the user pick subscription types and dates in a modal dialog and hands the choice back
 * through reference parameters. The entries for all types and for pupils only build a SELECT;
 * ExecuteWithSql() then fills a dialog through Prepare(), runs it and reads the widgets after OK.
 * The type id travels in the list item's user data, so an item moved between the two lists carries
 * its id along. Whether a valid start date comes in decides the mode: with one it can be edited,
 * without one the subscriptions can be marked for removal instead.
 */
#include "economy/customers/vaelg_abon_typer.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/mail/id_list.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/abonnement_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVaelgAbonTyper::TfrmVaelgAbonTyper(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmVaelgAbonTyper"));
    setWindowTitle(QString::fromUtf8("Vælg abonementer"));
    RememberLayout = false;

    lblStartDato = new QLabel(QStringLiteral("Abonnement startdato"), this);
    lblStartDato->setObjectName(QStringLiteral("lblStartDato"));
    deStartDato = new shell::DateEdit(this);
    deStartDato->setObjectName(QStringLiteral("deStartDato"));
    lblSlutDato = new QLabel(QStringLiteral("Abonnement slutdato"), this);
    lblSlutDato->setObjectName(QStringLiteral("lblSlutDato"));
    deSlutDato = new shell::DateEdit(this);
    deSlutDato->setObjectName(QStringLiteral("deSlutDato"));
    cbFjern = new QCheckBox(QStringLiteral("Fjern"), this);
    cbFjern->setObjectName(QStringLiteral("cbFjern"));
    lbAlle = new QListWidget(this);
    lbAlle->setObjectName(QStringLiteral("lbAlle"));
    lbAlle->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbValgte = new QListWidget(this);
    lbValgte->setObjectName(QStringLiteral("lbValgte"));
    lbValgte->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnTilValgte = new QPushButton(QStringLiteral(">"), this);
    btnTilValgte->setObjectName(QStringLiteral("btnTilValgte"));
    btnTilAlle = new QPushButton(QStringLiteral("<"), this);
    btnTilAlle->setObjectName(QStringLiteral("btnTilAlle"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *dates = new QGridLayout;
    dates->addWidget(lblStartDato, 0, 0);
    dates->addWidget(deStartDato, 0, 1);
    dates->addWidget(lblSlutDato, 1, 0);
    dates->addWidget(deSlutDato, 1, 1);
    dates->addWidget(cbFjern, 1, 2);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(btnTilValgte);
    moves->addWidget(btnTilAlle);
    moves->addStretch(1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(lbAlle, 1);
    lists->addLayout(moves);
    lists->addWidget(lbValgte, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(dates);
    outer->addLayout(lists, 1);
    outer->addLayout(buttons);

    connect(btnTilValgte, &QPushButton::clicked, this, [this] { MoveRight(); });
    connect(lbAlle, &QListWidget::itemDoubleClicked, this, [this] { MoveRight(); });
    connect(btnTilAlle, &QPushButton::clicked, this, [this] { MoveLeft(); });
    connect(lbValgte, &QListWidget::itemDoubleClicked, this, [this] { MoveLeft(); });
    connect(cbFjern, &QCheckBox::toggled, this, [this](bool ticked) { fjernToggled(ticked); });
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 380);
}

TfrmVaelgAbonTyper::~TfrmVaelgAbonTyper() = default;

void TfrmVaelgAbonTyper::Prepare(const QDate &StartDate, const QDate &EndDate, const QString &Sql)
{
    // A null StartDate switches the dialog to ending subscriptions. medStart keeps the mode, since
    // btnOKClick() and ExecuteWithSql() need it again after the user has worked in the form.
    medStart = StartDate.isValid();
    lblStartDato->setVisible(medStart);
    deStartDato->setVisible(medStart);
    deStartDato->setValue(StartDate);
    cbFjern->setVisible(!medStart);
    deSlutDato->setValue(EndDate);

    lbAlle->clear();
    lbValgte->clear();
    db::Database &database = DM().pFIBDatabase;
    db::Transaction &read = *database.defaultTransaction();
    read.startIfNeeded();
    db::Query q(database, read, Sql);
    // The parameter is set only when the statement names it, as the SQL comes from the caller and
    // need not be limited to one set of books.
    if (Sql.contains(QStringLiteral(":REGNSKABS_ID")))
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    for (; !q.eof(); q.next()) {
        auto *item = new QListWidgetItem(q.fieldByName(QStringLiteral("NAVN")).asString(), lbAlle);
        // The id, not the name, identifies the type later on, so two types with the same name stay
        // distinct.
        item->setData(Qt::UserRole,
                      q.fieldByName(QStringLiteral("ABONNEMENTSTYPE_ID")).asInteger());
    }
    // The SELECTs built in this class have no ORDER BY; the list is put in name order here.
    lbAlle->sortItems();
}

namespace {

// selectedItems() returns a list of its own, so taking items out of From does not disturb the
// loop. takeItem() gives up ownership and addItem() passes it to To, and thus an item is neither
// copied nor left without an owner.
void moveSelected(QListWidget *From, QListWidget *To)
{
    for (QListWidgetItem *item : From->selectedItems())
        To->addItem(From->takeItem(From->row(item)));
}

} // namespace

void TfrmVaelgAbonTyper::MoveRight()
{
    moveSelected(lbAlle, lbValgte);
}

// Only the left list is sorted again. The right one keeps the order in which types were moved
// over, and that is the order in which their ids are collected on OK.
void TfrmVaelgAbonTyper::MoveLeft()
{
    moveSelected(lbValgte, lbAlle);
    lbAlle->sortItems();
}

// Ticking stores the end date and empties the field, unticking puts it back: with 30-06-2025 in
// the field, a tick gives a null date and the next click 30-06-2025 again. The field is locked
// while ticked, so nothing typed meanwhile is lost to the restore.
void TfrmVaelgAbonTyper::fjernToggled(bool Ticked)
{
    if (Ticked) {
        huskSlutDato = deSlutDato->value();
        deSlutDato->setValue(QDate());
    } else {
        deSlutDato->setValue(huskSlutDato);
    }
    deSlutDato->setEnabled(!Ticked);
}

void TfrmVaelgAbonTyper::btnOKClick()
{
    // In the mode without a start date the hidden field is not read; a null date goes to the check
    // instead.
    const QDate start = medStart ? deStartDato->value() : QDate();
    if (!AbonnementDatoerGyldige(start, deSlutDato->value())) {
        Dialogs().information(QString::fromUtf8("Abonnement slutdato må ikke være før startdato"));
        // The dialog stays open with both lists intact, and the focus goes to the date to be
        // changed.
        deSlutDato->setFocus();
        return;
    }
    accept();
}

// The out values are reset before the dialog opens, so Cancel leaves TypeIds empty and DeleteThem
// false while both dates keep what the caller passed in. After OK a null StartDate stays null, and
// EndDate is null when "Fjern" emptied it.
void TfrmVaelgAbonTyper::ExecuteWithSql(QWidget *Owner, QString &TypeIds, QDate &StartDate,
                                        QDate &EndDate, const QString &Sql, bool &DeleteThem)
{
    TypeIds.clear();
    DeleteThem = false;
    TfrmVaelgAbonTyper w(Owner);
    w.Prepare(StartDate, EndDate, Sql);
    if (shell::runModal(w) != QDialog::Accepted)
        return;
    // StartDate still holds the caller's value here, so this test matches the mode Prepare()
    // chose.
    if (StartDate.isValid())
        StartDate = w.deStartDato->value();
    EndDate = w.deSlutDato->value();
    DeleteThem = !w.medStart && w.cbFjern->isChecked();
    QList<int> ids;
    for (int i = 0; i < w.lbValgte->count(); ++i)
        ids << w.lbValgte->item(i)->data(Qt::UserRole).toInt();
    TypeIds = AbonnementTypeIdListe(ids);
}

void TfrmVaelgAbonTyper::ExecuteForAllTypes(QWidget *Owner, QString &TypeIds, QDate &StartDate,
                                            QDate &EndDate)
{
    // Takes the flag ExecuteWithSql() requires; its result is not passed on to the caller.
    bool deleteThem = false;
    ExecuteWithSql(Owner, TypeIds, StartDate, EndDate,
                   QStringLiteral("SELECT ABONNEMENTSTYPE_ID, NAVN FROM VUVOPUB_ABONNEMENTSTYPE "
                                  "WHERE REGNSKABS_ID = :REGNSKABS_ID"),
                   deleteThem);
}

void TfrmVaelgAbonTyper::ExecuteForPupils(QWidget *Owner, QString &TypeIds, QDate &StartDate,
                                          QDate &EndDate, const QString &PupilIds, bool &DeleteThem)
{
    // The ids are turned into integers first, because the IN list becomes part of the SQL text and
    // is not bound as a parameter. DISTINCT keeps a type to one row: three pupils with the same
    // type give one list entry, not three.
    const QList<int> pupils = ParseIdList(PupilIds);
    ExecuteWithSql(
        Owner, TypeIds, StartDate, EndDate,
        QStringLiteral("SELECT DISTINCT VAT.ABONNEMENTSTYPE_ID, VAT.NAVN FROM "
                       "VUVOPUB_ABONNEMENTSTYPE VAT INNER JOIN TABONNEMENT AB ON "
                       "AB.ABONNEMENTSTYPE_ID = VAT.ABONNEMENTSTYPE_ID WHERE AB.DELETED = 0 AND "
                       "VAT.REGNSKABS_ID = :REGNSKABS_ID AND (") +
            IdInClause(QStringLiteral("AB.ELEV_ID"), pupils) + u')',
        DeleteThem);
}
