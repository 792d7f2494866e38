/*
 * Shows one pupil's history lines in a grid and lets the user add, edit and remove them, move the
 * pupil to another class or change the personal grade. LoadPerson fills a single data set, and the
 * actions and the context menu work on that set's current record, so the record must be located
 * before a menu command reads it. Changes to existing lines are posted in the frame's own write
 * transaction, and the list is reloaded afterwards. Follow-up work on subscriptions and the audit
 * record come after the commit, so a refused change leaves neither behind.
 */
#include "pupils/history_frame.h"

#include "classes/class_window.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "economy/customers/stop_abonnementer.h"
#include "economy/customers/uvo_integration.h"
#include "pupils/history_rules.h"
#include "pupils/kmd_import.h"
#include "pupils/opret_elev_historik.h"
#include "pupils/period_dialogs.h"
#include "pupils/period_model.h"
#include "pupils/pupil_window.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "util/variants.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// redigerLinje searches the database's error for exactly this text, so rewording it here alone
// would turn the friendly message into a rethrown raw error.
const QString historikFejl = QStringLiteral(
    "Operationen kunne ikke gennemføres da det ville medføre en fejl i elevens historik");
const QString personligtTrinCaption = QStringLiteral("Personligt klassetrin");

// Prefers the server's own text, then the exception's Message. Other exceptions are read as UTF-8,
// which matches the toStdString used when this frame throws, so Danish letters survive the round
// trip.
QString historikDatabaseText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->firebirdText.isEmpty() ? db->Message : db->firebirdText;
    return QString::fromUtf8(e.what());
}

// Maps a null field to an invalid QDate, which the rest of the frame tests with isValid to
// recognise a line without that date.
QDate historikDate(const db::DataSet &ds, const char *field)
{
    const auto value = ds.fieldByName(QLatin1String(field));
    return value.isNull() ? QDate() : value.asDate();
}

} // namespace

// Gives the audit log a date in every case: 5 March 2024 becomes "05-03-2024", and an unset date
// becomes "30-12-1899" rather than an empty string.
QString HistorikLogDato(const QDate &Dato)
{
    return (Dato.isValid() ? Dato : QDate(1899, 12, 30)).toString(QStringLiteral("dd-MM-yyyy"));
}

// The data set is handed a pointer to the write transaction, so that transaction has to be created
// first. The constructor only wires things up; no rows are fetched until LoadPerson.
TfrHistorik::TfrHistorik(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
    , historik(
          std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead, write.get()))
    , dsHistorik(*historik)
{
    setObjectName(QStringLiteral("frHistorik"));
    dsHistorik.setObjectName(QStringLiteral("dsHistorik"));
    dsHistorik.setSelectSQL(SelectSQL());
    // Only the two dates and ELEVKLASSETRIN are stored on an update. Setting another column in
    // edit mode would not reach the table unless it is added here too.
    dsHistorik.setUpdateSQL(QStringLiteral(
        "UPDATE TELEVTILHOLD SET FRA_DATO = :FRA_DATO, TIL_DATO = :TIL_DATO, ELEVKLASSETRIN = "
        ":ELEVKLASSETRIN WHERE ID = :ID"));
    dsHistorik.setDeleteSQL(QStringLiteral("DELETE FROM TELEVTILHOLD WHERE ID = :ID"));

    model = std::make_unique<TPeriodeModel>(&dsHistorik, QStringLiteral("FRA_DATO"),
                                            QStringLiteral("TIL_DATO"));
    model->SetAktuelFelt(QStringLiteral("AKTUEL"));
    cxgHistorik = new grid::GridView(this);
    cxgHistorik->setObjectName(QStringLiteral("cxgHistorik"));
    cxgHistorik->setSourceModel(model.get());
    cxgHistorik->setKeyField(QStringLiteral("ID"));
    const QString dato = QStringLiteral("dd.MM.yyyy");
    cxgHistorik->setColumns({
        {QStringLiteral("ELEVKLASSETRIN"), QStringLiteral("Trin"), {}, true, 40},
        {QStringLiteral("SKOLEAR"), QStringLiteral("År"), {}, true, 50},
        {QStringLiteral("FRA_DATO"), QStringLiteral("Fra"), dato, true, 88},
        {QStringLiteral("TIL_DATO"), QStringLiteral("Til"), dato, true, 88},
        {QStringLiteral("BESKRIVELSE"), QStringLiteral(" "), {}, true, 300},
        {QStringLiteral("ID"), QStringLiteral("ID"), {}, false},
        {QStringLiteral("AKTUEL"), QStringLiteral("AKTUEL"), {}, false},
    });
    cxgHistorik->horizontalHeader()->setStretchLastSection(true);
    // A double-click goes through the action, so it does nothing on a line where EnableEditActions
    // has switched editing off.
    connect(cxgHistorik, &QAbstractItemView::doubleClicked, this, [this] {
        if (actRediger->isEnabled())
            actRediger->trigger();
    });
    // The actions depend on the current line, so they are evaluated again each time the grid moves
    // to another one.
    connect(cxgHistorik, &grid::GridView::currentSourceRowChanged, this,
            [this] { EnableEditActions(dsHistorik); });

    actOpret->setText(QStringLiteral("Opret..."));
    actRediger->setText(QStringLiteral("Rediger..."));
    actFjern->setText(QStringLiteral("Fjern"));
    btnOpret = ButtonForAction(actOpret, this, "btnOpret");
    btnRediger = ButtonForAction(actRediger, this, "btnRediger");
    btnFjern = ButtonForAction(actFjern, this, "btnFjern");
    StyleDangerButton(btnFjern);

    pmHistorik = new QMenu(this);
    pmHistorik->setObjectName(QStringLiteral("pmHistorik"));
    miPersonligtKlassetrin = pmHistorik->addMenu(QStringLiteral("Personligt &klassetrin"));
    miPersonligtKlassetrin->setObjectName(QStringLiteral("miPersonligtKlassetrin"));
    miStamklasse = pmHistorik->addMenu(QStringLiteral("Stamklasse"));
    miStamklasse->setObjectName(QStringLiteral("miStamklasse"));
    miKMDSeparator = pmHistorik->addSeparator();
    miImportKMD = pmHistorik->addAction(QStringLiteral("Import KMD Elevdata"));
    miImportKMD->setObjectName(QStringLiteral("miImportKMD"));
    connect(miImportKMD, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { miImportKMDClick(); }); });
    // The submenus are filled just before the menu appears, so they match the line selected at
    // that moment.
    connect(pmHistorik, &QMenu::aboutToShow, this,
            [this] { shell::showErrorsOf([this] { pmHistorikPopup(); }); });
    cxgHistorik->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt reports this position in viewport coordinates. Mapping it from the grid
    // itself would shift the menu by the header's size.
    connect(cxgHistorik, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        pmHistorik->popup(cxgHistorik->viewport()->mapToGlobal(at));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpret);
    buttons->addWidget(btnRediger);
    buttons->addWidget(btnFjern);
    buttons->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(buttons);
    outer->addWidget(cxgHistorik, 1);

    EnableEditActions(dsHistorik);
}

// As a child widget the grid would otherwise be deleted by the QWidget destructor, which runs
// after the members, the model among them, are destroyed.
TfrHistorik::~TfrHistorik()
{
    // The grid goes before the model it shows.
    delete cxgHistorik;
}

QString TfrHistorik::SelectSQL()
{
    // The rows come from a stored procedure, not straight from TELEVTILHOLD, which is why the
    // update and delete statements are written by hand and match on ID.
    return QStringLiteral(
        "SELECT ID, HOLDID, ELEVID, FRA_DATO, TIL_DATO, SKOLEAR, KLASSETRIN, ELEVKLASSETRIN, "
        "KLASSETYPEID, KLASSESUBTYPEID, STANDARDKLASSE, AKTUEL, BESKRIVELSE, SPECIAL_TIMER, "
        "ZOPBRUGER, HAR_PERSONLIGT_TRIN, SKOLEID, SKOLEARID FROM SP_ELEV_HISTORIK(:ELEVID, "
        ":SKOLEARID, :WORKDATE)");
}

// Loads the history for ElevId and makes that pupil the frame's current one. It is also the way to
// refresh this list alone, by passing PersonId again.
void TfrHistorik::LoadPerson(int ElevId)
{
    SetPersonId(ElevId);
    // This has to come before SkoleaarId is read below, since the window's school year is one of
    // the query's parameters.
    if (PupilWindow && Bruger().Skole && Bruger().Skole->Hovedskole)
        PupilWindow->FindPupilSchoolYear();
    dsHistorik.close();
    dsHistorik.setParam(QStringLiteral("ELEVID"), ElevId);
    // Without a pupil window the user's own school year is used instead.
    dsHistorik.setParam(QStringLiteral("SKOLEARID"),
                        PupilWindow ? PupilWindow->SkoleaarId : Bruger().SkoleaarId);
    dsHistorik.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    RefreshDataSet(dsHistorik);
    EnableEditActions(dsHistorik);
}

// No current school counts as not having its own database, so the subscription steps that test
// this are then skipped.
bool TfrHistorik::egenDatabase() const
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->HarEgenDatabase();
}

// Inside the pupil window the whole pupil list is reloaded with its selection kept, because a
// history change can affect more than this grid. Standing alone, the frame reloads only itself.
void TfrHistorik::reloadPupils()
{
    if (PupilWindow)
        PupilWindow->ReloadPupilsKeepSelection();
    else
        LoadPerson(PersonId);
}

// The window builds the record when there is one; otherwise it is built from the current school's
// code. Callers check the result for null before adding fields, and sendAudit ignores a null
// record.
std::unique_ptr<TZopAuditLogFormat> TfrHistorik::createAudit(const QString &ShortMessage,
                                                             const QString &FullMessage) const
{
    if (PupilWindow)
        return PupilWindow->CreateAuditLogEx(ShortMessage, FullMessage);
    return CreateAuditLogFull(InstitutionCodeOf(Bruger().GetAktuelSkoleKode()), ShortMessage,
                              FullMessage);
}

void TfrHistorik::sendAudit(std::unique_ptr<TZopAuditLogFormat> Record)
{
    if (Record)
        LogRepository.SendAuditLog(std::move(Record));
}

void TfrHistorik::actOpretExecute()
{
    shell::showErrorsOf([this] { opretLinje(); });
}

// The list is reloaded whatever the dialog returned, so a cancelled dialog costs only a refresh.
void TfrHistorik::opretLinje()
{
    TOpretElevHistorik dialog(this);
    dialog.ElevId = PersonId;
    shell::runModal(dialog);
    reloadPupils();
}

void TfrHistorik::actRedigerExecute()
{
    shell::showErrorsOf([this] { redigerLinje(); });
}

// Edits the dates of the current line. The old dates are read before the dialog opens, because
// both the subscription rule and the audit record compare them with the new ones.
void TfrHistorik::redigerLinje()
{
    if (!dsHistorik.active() || dsHistorik.eof())
        return;
    const QDate gammelTil = historikDate(dsHistorik, "TIL_DATO");
    const QDate gammelFra = historikDate(dsHistorik, "FRA_DATO");
    TFRedigerHistorik dialog(this);
    dialog.setWindowTitle(QStringLiteral("Rediger historik"));
    dialog.SkoleAar = dsHistorik.fieldByName(QStringLiteral("SKOLEAR")).asInteger();
    dialog.CheckSkoleAar = true;
    dialog.SetFraDato(gammelFra);
    // An open-ended line leaves the dialog's end date untouched instead of passing it an invalid
    // date.
    if (gammelTil.isValid())
        dialog.SetTilDato(gammelTil);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    // The ids are copied now, while the data set still stands on the edited line.
    const int linjeId = dsHistorik.fieldByName(QStringLiteral("ID")).asInteger();
    const int elevId = dsHistorik.fieldByName(QStringLiteral("ELEVID")).asInteger();
    const QDate nyFra = dialog.GetFraDato();
    const QDate nyTil = dialog.GetTilDato();
    // Reloads on every way out from here: success, the known history error and a rethrow. The
    // destructor swallows exceptions because one escaping while another is unwinding would end the
    // program.
    struct Reload
    {
        TfrHistorik &frame;
        ~Reload()
        {
            try {
                frame.reloadPupils();
                if (frame.PupilWindow)
                    frame.PupilWindow->UpdateTotals();
            } catch (...) {
            }
        }
    } reload{*this};
    try {
        db::TransactionGuard guard(*write);
        dsHistorik.edit();
        dsHistorik.setFieldValue(QStringLiteral("FRA_DATO"), nyFra);
        // The end date may be unset and so goes through dateOrNull; the start date is posted as
        // the dialog gives it.
        dsHistorik.setFieldValue(QStringLiteral("TIL_DATO"), dateOrNull(nyTil));
        dsHistorik.post();
        guard.commit();
    } catch (const std::exception &e) {
        // A failed post can leave the record in edit mode. Cancelling drops the typed dates and
        // returns the data set to browsing before the reload.
        if (dsHistorik.state() != db::DataSet::State::Browse)
            dsHistorik.cancel();
        const QString text = historikDatabaseText(e);
        // The expected refusal is shown here and ends the edit. Anything else is thrown on to
        // showErrorsOf in actRedigerExecute.
        if (text.contains(historikFejl)) {
            Dialogs().error(historikFejl + u'.', QStringLiteral("Fejl"));
            return;
        }
        throw std::runtime_error(text.toStdString());
    }
    // Reached only after the commit. The flag goes into the audit record, telling whether the
    // changed end date led to a renewed subscription.
    bool fornyet = false;
    if (egenDatabase() && RedigerFornyerAbonnement(gammelTil, nyTil, QDate::currentDate())) {
        PupilPrintData().CprControlSubscription(elevId);
        fornyet = true;
    }
    auto record = createAudit(QStringLiteral("Redigering af Historik"),
                              QStringLiteral("Redigering af Historik (id: %1) for person "
                                             "(id: %2)")
                                  .arg(linjeId)
                                  .arg(elevId));
    if (record) {
        record->AddIntField(QStringLiteral("PersonId"), elevId);
        record->AddIntField(QStringLiteral("HistorikId"), linjeId);
        record->AddField(QStringLiteral("Old_Til_Dato"), HistorikLogDato(gammelTil));
        record->AddField(QStringLiteral("Old_Fra_Dato"), HistorikLogDato(gammelFra));
        record->AddField(QStringLiteral("New_Til_Dato"), HistorikLogDato(nyTil));
        record->AddField(QStringLiteral("New_Fra_Dato"), HistorikLogDato(nyFra));
        record->AddBoolField(QStringLiteral("AktivtAbonnementForPerson_has_executed"), fornyet);
    }
    sendAudit(std::move(record));
}

void TfrHistorik::actFjernExecute()
{
    shell::showErrorsOf([this] { fjernLinje(); });
}

// Removes the current line in stages: look up absence, confirm, settle subscriptions and payers,
// delete, then log. A "no" at either question leaves the line in place and writes no audit record.
void TfrHistorik::fjernLinje()
{
    if (!dsHistorik.active() || dsHistorik.eof())
        return;
    // Everything the later steps and the log need is copied first, since the record is gone once
    // deleteRecord has run.
    const QDate til = historikDate(dsHistorik, "TIL_DATO");
    const QDate fra = historikDate(dsHistorik, "FRA_DATO");
    const int elevId = PersonId;
    const int linjeId = dsHistorik.fieldByName(QStringLiteral("ID")).asInteger();
    const int holdId = dsHistorik.fieldByName(QStringLiteral("HOLDID")).asInteger();

    // The name stays empty without a pupil window or a current pupil; the question is still asked.
    QString navn;
    if (PupilWindow && PupilWindow->Pupils().active() && !PupilWindow->Pupils().eof())
        navn = PupilWindow->Pupils().fieldByName(QStringLiteral("FORNAVN")).asString() + u' ' +
               PupilWindow->Pupils().fieldByName(QStringLiteral("EFTERNAVN")).asString();
    QString tekst =
        QStringLiteral("Er du sikker på at du vil slette historiklinjen for: \r\n\r\n") + navn;
    {
        // This lookup has a transaction of its own, committed before the question is shown, so it
        // is not held open while the user decides.
        db::TransactionGuard guard(*write);
        db::Query q(DM().pFIBDatabase, *write,
                    QStringLiteral("SELECT RESULTAT_TEKST FROM HAR_ELEV_FRAVAER_I_PERIODEN("
                                   ":AELEV_ID, :AFRA_DATO, :ATIL_DATO)"));
        q.setParam(QStringLiteral("AELEV_ID"), elevId);
        q.setParam(QStringLiteral("AFRA_DATO"), dateOrNull(fra));
        q.setParam(QStringLiteral("ATIL_DATO"), dateOrNull(til));
        q.execQuery();
        const QString fravaer =
            q.eof() ? QString() : q.fieldByName(QStringLiteral("RESULTAT_TEKST")).asString();
        q.close();
        guard.commit();
        // A missing row, an empty text or one of only spaces all mean there is nothing to warn
        // about.
        if (!fravaer.trimmed().isEmpty())
            tekst += QStringLiteral("\r\nNB: ") + fravaer;
    }
    if (Dialogs().ask(tekst, QStringLiteral("Bekræft"), dialogs::Buttons::YesNo,
                      shell::MessageKind::Question) != dialogs::Answer::Yes)
        return;

    const TSkole *skole = Bruger().Skole.get();
    bool harAbonnementer = false;
    bool harBetalere = false;
    bool abonnementerAfsluttet = false;
    bool betalereFjernet = false;
    // Spans the clearing of payers and the deletion. The early returns below leave it without a
    // commit.
    db::TransactionGuard guard(*write);
    TUvoIntegration uvo(DM().pFIBDatabase, DM().pFIBTransactionRead, *write);
    if (skole && skole->OekonomiAktiv && dsHistorik.recordCount() > 0) {
        harAbonnementer = uvo.HasRunningSubscriptions(elevId);
        harBetalere = uvo.CountPayers(elevId) > 0;
        QString spoergsmaal;
        // Only one question is asked, and subscriptions take precedence. For a pupil with a
        // running subscription and two payers, a yes to the subscription question ends the
        // subscription and also clears the payers.
        if (harAbonnementer)
            spoergsmaal = QStringLiteral(
                "Der findes aktive abonnementer på denne elev.\nAbonnementet skal slettes før "
                "historikken skal slettes.\nSkal abonnementerne afsluttes?");
        else if (harBetalere)
            spoergsmaal = QStringLiteral("Der findes betalere på denne elev. \nBetalere skal "
                                         "fjernes før historikken kan slettes.\nSkal betalere "
                                         "fjernes?");
        if (!spoergsmaal.isEmpty() &&
            Dialogs().ask(spoergsmaal, QStringLiteral("Der findes betaleroplysninger"),
                          dialogs::Buttons::YesNo,
                          shell::MessageKind::Warning) != dialogs::Answer::Yes)
            return;
        if (harAbonnementer) {
            // If the subscriptions were not ended, the removal stops here, before payers or
            // history are touched.
            if (!StopAbonnementer(this, QString::number(elevId), QDate::currentDate()))
                return;
            abonnementerAfsluttet = true;
        }
        if (harBetalere) {
            uvo.ClearPayersOfPupilPending(elevId);
            betalereFjernet = true;
        }
    }
    // The payers are cleared in the same transaction, so a refused removal keeps them.
    dsHistorik.deleteRecord();
    guard.commit();

    // The subscription services are called after the commit, so they are not changed for a line
    // that is still there.
    if (egenDatabase() && FjernRoererAbonnementer(til, QDate::currentDate())) {
        PupilPrintData().CprControlSubscription(elevId);
        PupilPrintData().CprRemoveParentSubscriptions(elevId, QDate::currentDate());
    }
    auto record = createAudit(QStringLiteral("Slet af Historik"),
                              QStringLiteral("Slet af Historik (id: %1) for person (id: "
                                             "%2) fra hold (id: %3)")
                                  .arg(linjeId)
                                  .arg(elevId)
                                  .arg(holdId));
    if (record) {
        record->AddIntField(QStringLiteral("PersonId"), elevId);
        record->AddIntField(QStringLiteral("HistorikId"), linjeId);
        record->AddIntField(QStringLiteral("HoldId"), holdId);
        // Unset dates are left out here, unlike in redigerLinje, where they are logged as
        // 30-12-1899.
        if (til.isValid())
            record->AddField(QStringLiteral("Til_Dato"), HistorikLogDato(til));
        if (fra.isValid())
            record->AddField(QStringLiteral("Fra_Dato"), HistorikLogDato(fra));
        record->AddBoolField(QStringLiteral("DerFindesAktivtAbonnementForPerson"), harAbonnementer);
        record->AddBoolField(QStringLiteral("AktivtAbonnementForPerson_has_executed"),
                             abonnementerAfsluttet);
        record->AddBoolField(QStringLiteral("DerErBetalerePaaElev"), harBetalere);
        record->AddBoolField(QStringLiteral("BetalerePaaElev_has_executed"), betalereFjernet);
    }
    sendAudit(std::move(record));
    reloadPupils();
}

// Moves the data set to the first selected grid row, or to the current row when none is selected.
// Rows count from 0, so with three records row 2 is accepted and row 3 gives false. Callers must
// stop on false, as the data set would still stand on some other line.
bool TfrHistorik::locateFirstSelected()
{
    const QList<int> rows = cxgHistorik->selectedSourceRows();
    const int row = rows.isEmpty() ? cxgHistorik->currentSourceRow() : rows.first();
    if (row < 0 || row >= dsHistorik.recordCount())
        return false;
    dsHistorik.setRecNo(row);
    return true;
}

// Rebuilds both submenus for the selected line each time the menu opens.
void TfrHistorik::pmHistorikPopup()
{
    const TSkole *skole = Bruger().Skole.get();
    // All three conditions must hold: the school setting is "1", the country is Denmark and the
    // school is not private. Having no current school does not count as private.
    const bool visKmd =
        DM().GetSchoolSetting(QStringLiteral("VIS_KMD_IMPORT_ELEVDATA")) == QStringLiteral("1") &&
        CountrySettings().IsDenmark() && !(skole && skole->IsPrivateSchool());
    miImportKMD->setVisible(visKmd);
    miKMDSeparator->setVisible(visKmd);
    // Emptied and disabled first, so an early return cannot leave choices belonging to a previous
    // line.
    miStamklasse->clear();
    miStamklasse->setEnabled(false);
    miPersonligtKlassetrin->clear();
    miPersonligtKlassetrin->setEnabled(false);
    if (!dsHistorik.active() || !locateFirstSelected())
        return;
    if (dsHistorik.fieldByName(QStringLiteral("ZOPBRUGER")).asInteger() == 0) {
        // Finds the classes to choose from: H is the line's own class, and H2 the classes of the
        // same school year marked STAMKLASSE but not STANDARDKLASSE.
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral(
                        "SELECT H2.ID, H2.BETEGNELSE FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID "
                        "= H.SKOLEARID INNER JOIN THOLD H2 ON H2.SKOLEARID = SA.ID AND "
                        "H2.STAMKLASSE = 1 AND H2.STANDARDKLASSE = 0 WHERE H.ID = :HOLDID ORDER "
                        "BY H2.KLASSETRIN, H2.KLASSESPOR"));
        DM().pFIBTransactionRead.startIfNeeded();
        q.setParam(QStringLiteral("HOLDID"),
                   dsHistorik.fieldByName(QStringLiteral("HOLDID")).variant());
        q.execQuery();
        for (; !q.eof(); q.next()) {
            const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
            QAction *item =
                miStamklasse->addAction(q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
            item->setData(id);
            // The id is captured by value, because the query has moved on and been closed by the
            // time the item is clicked.
            connect(item, &QAction::triggered, this,
                    [this, id] { shell::showErrorsOf([this, id] { StamklasseClick(id); }); });
        }
        q.close();
        // Editing the classes is offered only on a line marked as current.
        if (dsHistorik.fieldByName(QStringLiteral("AKTUEL")).asInteger() == 1) {
            QAction *rediger = miStamklasse->addAction(QStringLiteral("Rediger klasser"));
            rediger->setObjectName(QStringLiteral("miRedigerKlasser"));
            connect(rediger, &QAction::triggered, this,
                    [this] { shell::showErrorsOf([this] { miRedigerKlasserClick(); }); });
        }
        miStamklasse->setEnabled(true);
    }
    if (dsHistorik.fieldByName(QStringLiteral("HAR_PERSONLIGT_TRIN")).asInteger() == 1) {
        // Offers grades 0 to 10, eleven entries. PersonligtKlassetrinClick handles errors from the
        // change itself, so that they appear under its own caption.
        for (int trin = 0; trin <= 10; ++trin) {
            QAction *item = miPersonligtKlassetrin->addAction(QString::number(trin));
            item->setData(trin);
            connect(item, &QAction::triggered, this,
                    [this, trin] { PersonligtKlassetrinClick(trin); });
        }
        miPersonligtKlassetrin->setEnabled(true);
    }
}

// Inserts the chosen class for the pupil over the selected line's period, through a stored
// procedure that answers with a status.
void TfrHistorik::StamklasseClick(int HoldId)
{
    if (!locateFirstSelected())
        return;
    {
        db::TransactionGuard guard(*write);
        db::Query q(DM().pFIBDatabase, *write,
                    QStringLiteral("SELECT STATUS FROM SP_HISTORIK_INDSAET(:ELEVID, :HOLDID, "
                                   ":FRA_DATO, :TIL_DATO, NULL, 0)"));
        q.setParam(QStringLiteral("ELEVID"),
                   dsHistorik.fieldByName(QStringLiteral("ELEVID")).variant());
        q.setParam(QStringLiteral("HOLDID"), HoldId);
        q.setParam(QStringLiteral("FRA_DATO"), historikDate(dsHistorik, "FRA_DATO"));
        q.setParam(QStringLiteral("TIL_DATO"), dateOrNull(historikDate(dsHistorik, "TIL_DATO")));
        q.execQuery();
        // Only status 0 is success. No answer at all counts as -1 and is reported as "Kode: -1";
        // the throw comes before the commit.
        const int status = q.eof() ? -1 : q.fieldByName(QStringLiteral("STATUS")).asInteger();
        q.close();
        if (status != 0)
            throw std::runtime_error(
                QStringLiteral("Historikfejl!\r\nKode: %1").arg(status).toStdString());
        guard.commit();
    }
    reloadPupils();
}

void TfrHistorik::miRedigerKlasserClick()
{
    if (!locateFirstSelected())
        return;
    // Remembers the shared status bar so it can be put back once the class window returns. The
    // QPointer turns null by itself if the status bar is destroyed meanwhile.
    const QPointer<QObject> statusBar =
        TDMCommon::Instance() ? TDMCommon::Instance()->StatusBar : QPointer<QObject>();
    ShowKlasser(this, dsHistorik.fieldByName(QStringLiteral("SKOLEID")).asInteger(),
                dsHistorik.fieldByName(QStringLiteral("SKOLEARID")).asInteger());
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = statusBar;
    LoadPerson(PersonId);
}

// Asks first, then checks whether the line may change grade, and only then posts. All failures in
// the check or the post end in one message, with no reload.
void TfrHistorik::PersonligtKlassetrinClick(int Trin)
{
    if (!Dialogs().askYesNo(QStringLiteral("Du er ved at ændre klassetrinnet for den valgte "
                                           "historik, ønsker du at fortsætte?"),
                            personligtTrinCaption))
        return;
    try {
        if (!locateFirstSelected())
            return;
        TPersonligtTrinLinje linje;
        {
            db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                        QStringLiteral("SELECT AStatus FROM KAN_SKIFTE_KLASSETRIN(:AHISTORIKID, "
                                       ":APERSON_ID, :ASKOLEAAR, :AKLASSETRIN, :ASKOLEID); "));
            DM().pFIBTransactionRead.startIfNeeded();
            const auto field = [this](const char *name) {
                return dsHistorik.fieldByName(QLatin1String(name)).variant();
            };
            q.setParam(QStringLiteral("AHISTORIKID"), field("ID"));
            q.setParam(QStringLiteral("APERSON_ID"), field("ELEVID"));
            q.setParam(QStringLiteral("ASKOLEAAR"), field("SKOLEAR"));
            q.setParam(QStringLiteral("AKLASSETRIN"), field("ELEVKLASSETRIN"));
            q.setParam(QStringLiteral("ASKOLEID"), field("SKOLEID"));
            q.execQuery();
            // Without an answer KanSkifte keeps its default, and PersonligtTrinFejl judges the
            // line from that.
            if (!q.eof())
                linje.KanSkifte = q.fieldByName(QStringLiteral("ASTATUS")).asInteger();
            q.close();
        }
        linje.KlassetypeId = dsHistorik.fieldByName(QStringLiteral("KLASSETYPEID")).asInteger();
        linje.Standardklasse =
            dsHistorik.fieldByName(QStringLiteral("STANDARDKLASSE")).asInteger() != 0;
        const auto trin = dsHistorik.fieldByName(QStringLiteral("ELEVKLASSETRIN"));
        // Grade 0 is a real grade here, so a line with no grade leaves the field at its default
        // instead of being read as a number.
        if (!trin.isNull())
            linje.Elevklassetrin = trin.asInteger();
        // An empty text means the change is allowed; otherwise the text is the reason shown to the
        // user.
        const QString fejl = PersonligtTrinFejl(linje);
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl, personligtTrinCaption);
            return;
        }
        db::TransactionGuard guard(*write);
        dsHistorik.edit();
        dsHistorik.setFieldValue(QStringLiteral("ELEVKLASSETRIN"), Trin);
        dsHistorik.post();
        guard.commit();
    } catch (const std::exception &e) {
        // The data set leaves edit mode first, then a write transaction that is still open is
        // rolled back, so the next change can start afresh.
        if (dsHistorik.state() != db::DataSet::State::Browse)
            dsHistorik.cancel();
        if (write->active())
            write->rollback();
        Dialogs().error(QStringLiteral("Der opstod en fejl, handlingen kan ikke gennemføres. Hvis "
                                       "problemet fortsætter, kontakt da Vindrop Support med "
                                       "følgende fejlbesked: ") +
                            historikDatabaseText(e),
                        personligtTrinCaption);
        return;
    }
    reloadPupils();
}

void TfrHistorik::miImportKMDClick()
{
    WriteStatsLog(QStringLiteral("ImportKMDElevdata"), Bruger().GetAktuelSkoleKode());
    QString cpr;
    // With no current pupil the wizard starts with an empty number.
    if (PupilWindow && PupilWindow->Pupils().active() && !PupilWindow->Pupils().eof())
        cpr = PupilWindow->Pupils().fieldByName(QStringLiteral("CPRNR")).asString();
    TfrmImportereKmdElevdata wizard(this, cpr);
    shell::runModal(wizard);
    // Reloaded whether the wizard was completed or cancelled, as its result is not looked at.
    LoadPerson(PersonId);
}
