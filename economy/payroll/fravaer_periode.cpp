/*
 * Writes one cause, or a deletion, for a list of persons on the working days of a period. Loading
 * reads the base calendar and then the causes, and filling the causes also opens the transaction
 * that the writes later use; without it the cause list is empty and the first check in Ok stops.
 * The Ok button runs the checks, works out the days and writes them person by person, and the
 * dialog closes only when that returns true. The calendar decides both which days are skipped and
 * how far the period may reach.
 */
#include "economy/payroll/fravaer_periode.h"

#include "core/calendar/field_kalender.h"
#include "core/calendar/grundkalender_service.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/payroll/fravaer_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Also used to recognise a dialog that is already open, so title and search must share this text.
const QString periodeCaption = QStringLiteral("Opdatere fraværs periode");

} // namespace

TfrmLoenFravaerPeriodeOpd::TfrmLoenFravaerPeriodeOpd(QWidget *Owner, const QString &PersonIds)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmLoenFravaerPeriodeOpd"));
    setWindowTitle(periodeCaption);
    // Empty parts, text that is no number, ids below 1 and repeats are dropped: "12,,x, 12,0,7"
    // gives 12 and 7. A repeat would write the same day twice for one person.
    for (const QString &id : PersonIds.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        if (ok && value > 0 && !personIds.contains(value))
            personIds << value;
    }

    cbAarsag = new QComboBox(this);
    cbAarsag->setObjectName(QStringLiteral("cbAarsag"));
    deFra = new shell::DateEdit(this);
    deFra->setObjectName(QStringLiteral("deFra"));
    deTil = new shell::DateEdit(this);
    deTil->setObjectName(QStringLiteral("deTil"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *periode = new QHBoxLayout;
    periode->addWidget(deFra);
    periode->addWidget(deTil);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Årsag"), cbAarsag);
    form->addRow(QStringLiteral("Periode"), periode);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Ok passes database errors on after its rollback, and a click handler has no caller to catch
    // them, so the call runs inside showErrorsOf.
    connect(btnOk, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Filling the causes leaves a transaction open, so a dialog that is cancelled ends it here.
TfrmLoenFravaerPeriodeOpd::~TfrmLoenFravaerPeriodeOpd()
{
    if (transaction && transaction->active())
        transaction->rollback();
    // The calendar was made from kalenderData and is let go before it.
    kalender.reset();
}

// With null, inactive or empty data there is no calendar and kalenderStart stays invalid. The
// period is then not limited, and only Saturdays and Sundays are skipped.
void TfrmLoenFravaerPeriodeOpd::SetKalenderData(std::unique_ptr<memtable::MemTable> Data)
{
    // The old calendar goes before the data it was made from is replaced.
    kalender.reset();
    kalenderData = std::move(Data);
    kalenderStart = QDate();
    if (kalenderData && kalenderData->active() && kalenderData->recordCount() > 0) {
        kalender = TGrundkalenderService::CreateFieldKalender(*kalenderData);
        kalenderStart = kalender->StartDate;
    }
}

// A calendar that cannot be fetched is accepted, but an error while reading the causes goes on to
// the caller.
void TfrmLoenFravaerPeriodeOpd::Load()
{
    std::unique_ptr<memtable::MemTable> data;
    try {
        TGrundkalenderService service;
        data = service.GetCalendarDataSet(UvoGetSkolekode(), QDate::currentDate());
    } catch (const std::exception &) {
        // Without a calendar only Saturdays and Sundays are skipped.
        data.reset();
    }
    SetKalenderData(std::move(data));
    FillCauses();
}

void TfrmLoenFravaerPeriodeOpd::FillCauses()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Created once and kept, so that filling the list again goes on in the same transaction.
    if (!transaction)
        transaction = std::make_unique<db::Transaction>(system.Database());
    transaction->startIfNeeded();
    cbAarsag->clear();
    // The value 0 is what makes write take its deleting branch.
    cbAarsag->addItem(QStringLiteral("<Slet>"), 0);
    // Only the current set of books' causes, and never the hidden cause 7.
    db::Query q(
        system.Database(), *transaction,
        QStringLiteral("SELECT ID, NAVN FROM TUVOLO_FRAVAER_AARSAG WHERE DELETED = 0 AND "
                       "REGNSKABS_ID = :REGNSKABS_ID AND ID <> 7 ORDER BY SHORTCUTKEY, ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    for (q.execQuery(); !q.eof(); q.next())
        cbAarsag->addItem(q.fieldByName(QStringLiteral("NAVN")).asString(),
                          q.fieldByName(QStringLiteral("ID")).asInteger());
    // A combo box selects the first item added to it, which here is "<Slet>". Taking the selection
    // away forces a choice, so that Ok cannot clear a period by default.
    cbAarsag->setCurrentIndex(-1);
}

// Handles each pair of day and person on its own, so 5 days and 3 persons give 15 rounds. It
// neither starts nor commits the transaction; Ok does both, which makes the whole period succeed
// or fail as one.
void TfrmLoenFravaerPeriodeOpd::write(const QList<QDate> &Days, int Aarsag)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Database &database = system.Database();
    const int regnskab = system.Config().RegnskabsId;
    const auto bind = [&](db::Query &q, int person, const QDate &dato) {
        q.setParam(QStringLiteral("PERSON_ID"), person);
        q.setParam(QStringLiteral("DATO"), dato);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
    };
    for (const QDate &dato : Days)
        for (int person : personIds) {
            // Rows are only marked as deleted, and those with cause 7 are left alone because the
            // user cannot see them in this dialog.
            if (Aarsag <= 0) {
                db::Query q(database, *transaction,
                            QStringLiteral("UPDATE TUVOLO_FRAVAER SET DELETED = 1 WHERE PERSON_ID "
                                           "= :PERSON_ID AND DATO = :DATO AND REGNSKABS_ID = "
                                           ":REGNSKABS_ID AND DELETED = 0 AND AARSAG_ID <> 7"));
                bind(q, person, dato);
                q.execQuery();
                continue;
            }
            // Cause 7 is not filtered out here: the row has to be found so that the day can be
            // skipped instead of getting a second row.
            db::Query find(database, *transaction,
                           QStringLiteral("SELECT ID, AARSAG_ID FROM TUVOLO_FRAVAER WHERE "
                                          "PERSON_ID = :PERSON_ID AND DATO = :DATO AND "
                                          "REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0"));
            bind(find, person, dato);
            find.execQuery();
            if (!find.eof()) {
                const int id = find.fieldByName(QStringLiteral("ID")).asInteger();
                const bool hidden = find.fieldByName(QStringLiteral("AARSAG_ID")).asInteger() == 7;
                find.close();
                if (hidden)
                    continue;
                // Hours and days stay as they were.
                db::Query q(database, *transaction,
                            QStringLiteral("UPDATE TUVOLO_FRAVAER SET AARSAG_ID = :AARSAG_ID "
                                           "WHERE ID = :ID"));
                q.setParam(QStringLiteral("AARSAG_ID"), Aarsag);
                q.setParam(QStringLiteral("ID"), id);
                q.execQuery();
                continue;
            }
            find.close();
            // Hours and days are not given for a new row, so their values are left to the
            // database.
            db::Query q(database, *transaction,
                        QStringLiteral("INSERT INTO TUVOLO_FRAVAER (PERSON_ID, DATO, AARSAG_ID, "
                                       "REGNSKABS_ID, DELETED) VALUES (:PERSON_ID, :DATO, "
                                       ":AARSAG_ID, :REGNSKABS_ID, 0)"));
            bind(q, person, dato);
            q.setParam(QStringLiteral("AARSAG_ID"), Aarsag);
            q.execQuery();
        }
}

// The result tells btnOkClick whether to close the dialog, not whether anything was written: a
// period that ends before it starts gives a message and still returns true.
bool TfrmLoenFravaerPeriodeOpd::Ok()
{
    if (cbAarsag->currentIndex() < 0) {
        Dialogs().error(QStringLiteral("Årsag skal udfyldes"));
        return false;
    }
    const QDate fra = deFra->value(), til = deTil->value();
    if (!fra.isValid() || !til.isValid()) {
        Dialogs().error(QStringLiteral("Fradato og tildato skal være udfyldt."));
        return false;
    }
    // Tested before the order of the dates, so a reversed period outside the calendar gets this
    // error and keeps the dialog open.
    if (!FravaerIndenforKalender(fra, til, kalenderStart)) {
        Dialogs().error(QStringLiteral("Fradato og tildato skal være inden for grundkalenderen."));
        return false;
    }
    if (til < fra) {
        Dialogs().information(QStringLiteral("Tildato er før fradato – intet opdateret"));
        return true;
    }
    // Without a calendar the day type is empty. A period from Friday to Monday then gives two
    // days, Friday and Monday.
    const QList<QDate> days = FravaerPeriodeDage(fra, til, [this](const QDate &d) {
        return kalender ? std::optional<int>(kalender->GetDayType(d)) : std::nullopt;
    });
    // The transaction from FillCauses is normally still open. After a failed attempt it was rolled
    // back, and a new one is started for the next try.
    transaction->startIfNeeded();
    try {
        write(days, cbAarsag->currentData().toInt());
        transaction->commit();
    } catch (...) {
        if (transaction->active())
            transaction->rollback();
        throw;
    }
    return true;
}

void TfrmLoenFravaerPeriodeOpd::btnOkClick()
{
    if (Ok())
        accept();
}

// A dialog shown from here is a local object: the call returns when it is closed, and its
// destructor then cleans up.
void ShowLoenFravaerPeriodeOpd(QWidget *Owner, const QString &PersonIds)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *open = qobject_cast<TfrmLoenFravaerPeriodeOpd *>(w);
            open && open->isVisible() && open->windowTitle() == periodeCaption) {
            open->raise();
            open->activateWindow();
            return;
        }
    TfrmLoenFravaerPeriodeOpd dialog(Owner, PersonIds);
    // Runs before the dialog is shown, so an error while loading goes to the caller and no
    // half-filled dialog appears.
    dialog.Load();
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    shell::runModal(dialog);
}
