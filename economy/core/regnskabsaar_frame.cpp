/*
 * Builds the settings page for the current accounting year and runs the year-end closing from it.
 * The controls edit two row objects, regnskab for the dates and row for the account and budget,
 * and the data sets are loaded through reopen(). Both buttons pass through mayRun() to afslut(),
 * which does the database work in the window's transaction and then reloads the page. While
 * suppress is set, date changes made by code are not taken as user edits. Open() has to come
 * before a run, since it connects the transaction and loads the rows.
 */
#include "economy/core/regnskabsaar_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/regnskabsaar_rules.h"
#include "economy/core/uvo_std_dialogs.h"
#include "shell/date_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Paired by index with the edits array in the constructor, so both must keep the same order: index
// 2 is POSTERINGSDATO and belongs to edPosteringsDato.
const char *const Felter[] = {"START_REGNSKABSAAR", "SLUT_REGNSKABSAAR", "POSTERINGSDATO"};

shell::DateEdit *datoFelt(QWidget *parent, const char *name)
{
    auto *edit = new shell::DateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    return edit;
}

} // namespace

// The data sets get their SQL here but are not opened; that waits for Open(), when the transaction
// is known. Widgets are created before the binding at the end, which needs the finished controls.
TfrIndstillingerStartRegnskab::TfrIndstillingerStartRegnskab(QWidget *Owner)
    : TfrIndstillingerStd(Owner)
{
    setObjectName(QStringLiteral("frIndstillingerStartRegnskab"));
    qryRegnskab = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    qryRegnskab->setSelectSQL(QStringLiteral(
        "SELECT ID, NAVN, SKOLEKODE, AKT_REGNSKABSAR_ID, DELETED, CREATED, LASTUPDATE, "
        "BETALINGSBETINGELSE_ID, POSTERINGSDATO, START_REGNSKABSAAR, SLUT_REGNSKABSAAR, "
        "FORRIGE_SLUT_REGNSKABSAAR FROM TUVOFI_REGNSKAB WHERE ID = :REGNSKABS_ID AND DELETED = 0"));
    // Writes all the listed columns, not just the changed ones. A row loaded before somebody
    // else's update would therefore put its old values back, which is why afslut() reloads after
    // it commits.
    qryRegnskab->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOFI_REGNSKAB SET NAVN = :NAVN, SKOLEKODE = :SKOLEKODE, AKT_REGNSKABSAR_ID = "
        ":AKT_REGNSKABSAR_ID, DELETED = :DELETED, BETALINGSBETINGELSE_ID = "
        ":BETALINGSBETINGELSE_ID, POSTERINGSDATO = :POSTERINGSDATO, START_REGNSKABSAAR = "
        ":START_REGNSKABSAAR, SLUT_REGNSKABSAAR = :SLUT_REGNSKABSAAR, FORRIGE_SLUT_REGNSKABSAAR = "
        ":FORRIGE_SLUT_REGNSKABSAAR WHERE ID = :OLD_ID"));
    qryRegnskabsAar = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    qryRegnskabsAar->setSelectSQL(QStringLiteral(
        "SELECT ID, STARTDATO, SLUTDATO FROM TUVOFI_REGNSKABSAR WHERE ID = :ID AND REGNSKABS_ID = "
        ":REGNSKABS_ID AND DELETED = 0"));
    qryIndstillinger = addDataSet(NewIndstillingerDataSet(this));
    qryBudgetter = addDataSet(new db::DataSet(nullptr, nullptr, nullptr, this));
    qryBudgetter->setSelectSQL(QStringLiteral(
        "SELECT ID, NAVN FROM TUVOBU_BUDGET_NY WHERE REGNSKABS_ID = :REGNSKABS_ID AND DELETED = 0 "
        "ORDER BY NAVN"));
    qryStatusKonti = addDataSet(NewKontoOpslag(this, TKontoOpslag::Status));
    regnskab = addRow(qryRegnskab, false);
    row = addRow(qryIndstillinger, true);

    auto *layout = new QVBoxLayout(this);
    auto *overskrift = new QLabel(QStringLiteral(" Opsætning af aktuelt regnskabsår"), this);
    overskrift->setObjectName(QStringLiteral("lblHeader"));
    QFont f = overskrift->font();
    f.setBold(true);
    overskrift->setFont(f);
    layout->addWidget(overskrift);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    edStartDato = datoFelt(this, "edStartDato");
    form->addRow(QStringLiteral("Startdato:"), edStartDato);
    edSlutDato = datoFelt(this, "edSlutDato");
    form->addRow(QStringLiteral("Slutdato:"), edSlutDato);
    edPosteringsDato = datoFelt(this, "edPosteringsDato");
    form->addRow(QStringLiteral("Tidligst posteringsdato:"), edPosteringsDato);
    chkDatoLaast = new QCheckBox(QStringLiteral("Dato felter låst"), this);
    chkDatoLaast->setObjectName(QStringLiteral("chkDatoLaast"));
    chkDatoLaast->setToolTip(QStringLiteral(
        "Fjern fluebenet for at redigere start, slut og tidligst posteringsdatoer. Husk at sætte "
        "fluebenet igen efter redigering!"));
    form->addRow(QString(), chkDatoLaast);
    cbAarsopgKonto = new QComboBox(this);
    cbAarsopgKonto->setObjectName(QStringLiteral("cbAarsopgKonto"));
    form->addRow(QStringLiteral("Årsopgørelses konto:"), cbAarsopgKonto);
    cbBudget = new QComboBox(this);
    cbBudget->setObjectName(QStringLiteral("cbBudget"));
    form->addRow(QStringLiteral("Budget:"), cbBudget);
    auto *knapper = new QHBoxLayout;
    btnNytRegnskab = new QPushButton(QStringLiteral("Nyt Regnskab"), this);
    btnNytRegnskab->setObjectName(QStringLiteral("btnNytRegnskab"));
    btnNytRegnskab->setToolTip(
        QStringLiteral("Ved årsskift: Tryk for at oprette et nyt regnskabsår"));
    btnGenberegn = new QPushButton(QStringLiteral("Genberegn"), this);
    btnGenberegn->setObjectName(QStringLiteral("btnGenberegn"));
    knapper->addWidget(btnNytRegnskab);
    knapper->addWidget(btnGenberegn);
    knapper->addStretch();
    layout->addLayout(knapper);
    layout->addStretch();

    bindCombo(cbAarsopgKonto, row, QStringLiteral("AARSOPG_KONTO_ID"));
    bindCombo(cbBudget, row, QStringLiteral("STANDARD_BUDGET_ID"));
    shell::DateEdit *edits[] = {edStartDato, edSlutDato, edPosteringsDato};
    // For each date field this adds a loader from row to control and a handler from control to
    // row. The lambdas copy edit and field, because these locals are gone when the lambdas run.
    for (int i = 0; i < 3; ++i) {
        shell::DateEdit *edit = edits[i];
        const QString field = QString::fromLatin1(Felter[i]);
        loaders << [=, this] { edit->setValue(regnskab->Value(field).toDate()); };
        connect(edit, &QDateEdit::dateChanged, this, [=, this] {
            // setValue() during loading also fires dateChanged; without this test, merely showing
            // the page would mark it as modified.
            if (suppress)
                return;
            const QDate d = edit->value();
            // A cleared date is stored as NULL rather than as an invalid QDate.
            regnskab->SetValue(field, d.isValid() ? QVariant(d) : QVariant());
            SetModified(true);
        });
    }
    connect(chkDatoLaast, &QCheckBox::toggled, this, [this] { applyLock(); });
    // afslut() throws when a run fails, and an exception must not escape from a Qt slot, so both
    // buttons call their method inside showErrorsOf.
    connect(btnNytRegnskab, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { NytRegnskab(); }); });
    connect(btnGenberegn, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Genberegn(); }); });
}

TfrIndstillingerStartRegnskab::~TfrIndstillingerStartRegnskab() = default;

void TfrIndstillingerStartRegnskab::Open(db::Transaction &Transaction)
{
    Connect(Transaction);
    reopen();
}

// Reloads everything from the database and drops what the controls held. It is used on opening and
// after a run, whether that was committed or rolled back.
void TfrIndstillingerStartRegnskab::reopen()
{
    suppress = true;
    for (db::DataSet *ds : {qryRegnskab, qryIndstillinger, qryBudgetter, qryStatusKonti}) {
        ds->close();
        ds->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        ds->open();
    }
    // Kept out of the loop because its ID parameter comes from the regnskab row, which has to be
    // loaded first.
    qryRegnskabsAar->close();
    qryRegnskabsAar->setParam(QStringLiteral("ID"), regnskab->Value("AKT_REGNSKABSAR_ID"));
    qryRegnskabsAar->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    qryRegnskabsAar->open();
    fillCombo(cbAarsopgKonto, qryStatusKonti, QStringLiteral("VISNING"));
    fillCombo(cbBudget, qryBudgetter, QStringLiteral("NAVN"));
    loadControls();
    // Set again so that the flag holds for the steps below, whatever state loadControls() left it
    // in.
    suppress = true;
    // One stored date is enough to lock the fields: with just a start date the box is ticked, with
    // all three empty it is unticked and the first dates can be typed in.
    chkDatoLaast->setChecked(dato("START_REGNSKABSAAR").isValid() ||
                             dato("SLUT_REGNSKABSAAR").isValid() ||
                             dato("POSTERINGSDATO").isValid());
    // toggled fires only when the tick changes, so the lock is applied explicitly for the case
    // where the box already had the right state.
    applyLock();
    suppress = false;
}

// Affects typing only. NytRegnskab() writes its dates directly to the regnskab row and works with
// the fields locked.
void TfrIndstillingerStartRegnskab::applyLock()
{
    const bool open = !chkDatoLaast->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(edStartDato), static_cast<QWidget *>(edSlutDato),
                       static_cast<QWidget *>(edPosteringsDato)})
        w->setEnabled(open);
}

QDate TfrIndstillingerStartRegnskab::dato(const char *Field) const
{
    return regnskab->Value(QString::fromLatin1(Field)).toDate();
}

// The checks without side effects come first, so a missing account or date stops the run before
// the handler saves anything. With no handler set, the run goes ahead.
bool TfrIndstillingerStartRegnskab::mayRun(const QDate &Dato)
{
    const QVariant konto = row->Value(QStringLiteral("AARSOPG_KONTO_ID"));
    // Zero counts as no account, just like NULL.
    if (konto.isNull() || konto.toInt() == 0) {
        Dialogs().error(QStringLiteral(
            "Årsopgørelses kontoen skal udfyldes inden der kan køres årsafslutning!"));
        return false;
    }
    if (!Dato.isValid()) {
        Dialogs().error(QStringLiteral(
            "Systemet kan ikke finde forrige regnskabsår til regnskabs afslutningen!"));
        return false;
    }
    // The run commits the window's transaction: nothing unsaved may go with it.
    return !onSaveFirst || onSaveFirst();
}

void TfrIndstillingerStartRegnskab::RunAarsafslutning(const QDate &Dato)
{
    if (mayRun(Dato))
        afslut(Dato, {});
}

// Uses the end date that NytRegnskab() stored when it closed the previous year. If none is stored,
// mayRun() reports it and nothing runs.
void TfrIndstillingerStartRegnskab::Genberegn()
{
    RunAarsafslutning(dato("FORRIGE_SLUT_REGNSKABSAAR"));
}

// Asks everything before afslut() changes any data, so each early return leaves the years as they
// were. mayRun() has already saved the window's pending edits by then, and cancelling later does
// not take that back.
void TfrIndstillingerStartRegnskab::NytRegnskab()
{
    const TRegnskabsaarDatoer aktuelt{dato("START_REGNSKABSAAR"), dato("POSTERINGSDATO"),
                                      dato("SLUT_REGNSKABSAAR")};
    // The closing date is the old year's end; without it (or the account) nothing is started.
    if (!mayRun(aktuelt.Slut))
        return;
    if (AdvarVedNytRegnskabsaar(aktuelt, QDate::currentDate()) &&
        !Dialogs().askOkCancel(NytRegnskabsaarAdvarsel, QStringLiteral("Advarsel"),
                               dialogs::MessageKind::Warning))
        return;
    TRegnskabsaarDatoer nyt = ForeslaaNytRegnskabsaar(aktuelt);
    if (!TfrmIndtastNytRegnskabsAar::Execute(window(), nyt.Start, nyt.Tidligst, nyt.Slut))
        return;
    // Tested after the dialog, because the user may have changed the suggested start date.
    if (!NytRegnskabsaarFoelgerEfter(aktuelt.Slut, nyt.Start) &&
        !Dialogs().askYesNo(NytRegnskabsaarSpring, QStringLiteral("Bekræft")))
        return;

    // Capturing by reference is fine here, as afslut() calls the lambda before it returns. The
    // insert uses the window's transaction, so a failed closing removes the new year too.
    // Generator values are not rolled back, so such a run leaves a gap in the ids.
    afslut(aktuelt.Slut, [&] {
        db::Database &database = OkonomiSystem()->Database();
        db::Query q(database, *Transaction(),
                    QStringLiteral("INSERT INTO TUVOFI_REGNSKABSAR (ID, REGNSKABS_ID, STARTDATO, "
                                   "SLUTDATO, DELETED) VALUES (GEN_ID(GEN_TUVOFI_REGNSKABSAR_ID, "
                                   "1), :REGNSKABS_ID, :STARTDATO, :SLUTDATO, 0) RETURNING ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.setParam(QStringLiteral("STARTDATO"),
                   nyt.Start.isValid() ? QVariant(nyt.Start) : QVariant());
        q.setParam(QStringLiteral("SLUTDATO"),
                   nyt.Slut.isValid() ? QVariant(nyt.Slut) : QVariant());
        q.execQuery();
        const QVariant id = q.field(0).variant();
        q.close();
        const auto datoValue = [](const QDate &d) {
            return d.isValid() ? QVariant(d) : QVariant();
        };
        // With an old year ending 31-12-2023 and a new one from 01-01-2024 to 31-12-2024, the row
        // gets 31-12-2023 as previous end and the 2024 dates as current. Genberegn() then closes
        // for 31-12-2023 again.
        regnskab->SetValue(QStringLiteral("FORRIGE_SLUT_REGNSKABSAAR"), datoValue(aktuelt.Slut));
        regnskab->SetValue(QStringLiteral("START_REGNSKABSAAR"), datoValue(nyt.Start));
        regnskab->SetValue(QStringLiteral("SLUT_REGNSKABSAAR"), datoValue(nyt.Slut));
        regnskab->SetValue(QStringLiteral("POSTERINGSDATO"), datoValue(nyt.Tidligst));
        // Points the row at the inserted year, so the next reopen() loads that one.
        regnskab->SetValue(QStringLiteral("AKT_REGNSKABSAR_ID"), id);
    });
}

// Callers must have passed mayRun() first, since account and date are not checked again here.
// Before may be empty, as for a plain closing.
void TfrIndstillingerStartRegnskab::afslut(const QDate &Dato, const std::function<void()> &Before)
{
    db::Transaction &tr = *Transaction();
    QVariant grp;
    try {
        // Stays set through the run; the reopen() on either path clears it.
        suppress = true;
        if (Before)
            Before();
        db::Query q(OkonomiSystem()->Database(), tr,
                    QStringLiteral("SELECT BOGF_GRP FROM SP_UVO_AARSOPGOERELSE(:KONTO_ID, :TEKST, "
                                   ":REGNSKABS_ID, :DATO)"));
        q.setParam(QStringLiteral("KONTO_ID"), row->Value(QStringLiteral("AARSOPG_KONTO_ID")));
        q.setParam(QStringLiteral("TEKST"), QStringLiteral("Årsopgørelse"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        q.setParam(QStringLiteral("DATO"), Dato);
        q.execQuery();
        // If the procedure returns no row, grp stays a null QVariant and is handed on like that to
        // AarsafslutningResultat().
        if (!q.eof())
            grp = q.field(0).variant();
        q.close();
        // Sends the values set by Before to the database. It must precede the commit, or the new
        // year's row would be committed without the dates and id that refer to it.
        PostEdits();
        // Retaining keeps the transaction usable, as the window goes on working in it and reopen()
        // reads through it.
        tr.commitRetaining();
    } catch (const std::exception &) {
        tr.rollbackRetaining();
        // Reloads before throwing, so the page shows the stored values and not the new year's
        // dates that were just rolled back.
        reopen();
        throw std::runtime_error("Fejl ved årsafslutningskørsel.");
    }
    // The rows as committed, so that a later save writes no stale dates over them.
    reopen();
    Dialogs().information(AarsafslutningResultat(grp), QStringLiteral("Årsafslutning"));
}
