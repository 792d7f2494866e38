/*
 * Turns the lines of the open journal into postings, and also prints the journal's lists and makes
 * the bank payment file. A posting command enters at RunPosting, which stores the line order, asks
 * what to print and post, and hands over to PostJournalLines. Two transactions take part: the
 * window's own, where edits and line numbers are saved and committed first, and a private one,
 * where the lines are read again and posted. The window's tables carry the data between the steps,
 * and kopi keeps the posting table for the print that follows. DanBetalingsfil stands apart and
 * works on the journal named in the configuration.
 */
#include "economy/core/kladde_posting.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"
#include "economy/core/kladde_posting_dialogs.h"
#include "economy/core/kladde_posting_link.h"
#include "economy/core/kladde_rules.h"
#include "economy/core/kladde_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <stdexcept>

namespace {

// A database null becomes an empty text, so the callers can trim and store the result without a
// test of their own.
QString textOf(const QVariant &v)
{
    return db::isNullVariant(v) ? QString() : v.toString();
}

// The journal's lines of Ids (separated by ","), in that order, as the database holds them in
// the transaction: a line changed by another user since the window read it posts as stored, one
// deleted meanwhile is left out.
QList<KladdePosteringsLinje> ReadLines(db::Transaction &Transaction, int KladdeId,
                                       const QString &Ids)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Query q(system.Database(), Transaction,
                QStringLiteral("SELECT L.ID, L.DATO, L.TEKST, L.MOD_KONTO_PARTNER_ID, "
                               "L.MOD_KONTOTYPE_TILHOER, L.KONTO_PARTNER_ID, L.KONTOTYPE_TILHOER, "
                               "L.MOMSTYPE_ID, L.BELOB, L.BILAGSNR, L.FORFALDSDATO FROM "
                               "SP_UVOPOSTKLADDELINJE_S(:REGNSKABS_ID, :KLADDE_ID, NULL) L"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    q.setParam(QStringLiteral("KLADDE_ID"), KladdeId);
    // Keyed by line id, since the rows come in the procedure's order; the second loop picks from
    // here in the order of Ids.
    QHash<int, KladdePosteringsLinje> stored;
    for (q.execQuery(); !q.eof(); q.next()) {
        KladdePosteringsLinje l;
        // The fields are read by position, so the select list and these indexes must change
        // together.
        l.Id = q.field(0).asInteger();
        l.Dato = q.field(1).variant().toDate();
        l.Tekst = textOf(q.field(2).variant());
        l.Noegle = textOf(q.field(3).variant()).trimmed();
        l.Type = textOf(q.field(4).variant());
        l.ModNoegle = textOf(q.field(5).variant()).trimmed();
        l.ModType = textOf(q.field(6).variant());
        // A missing VAT type becomes 0 and a missing amount a zero amount, while a missing
        // Bilagsnr leaves the member as the struct initialises it.
        l.MomstypeId = q.field(7).isNull() ? 0 : q.field(7).asInteger();
        l.Belob = q.field(8).isNull() ? db::Decimal(0, 2) : q.field(8).asDecimal(2);
        if (!q.field(9).isNull())
            l.Bilagsnr = q.field(9).asInteger();
        l.Forfaldsdato = q.field(10).variant().toDate();
        stored.insert(l.Id, l);
    }
    QList<KladdePosteringsLinje> lines;
    QSet<int> taken;
    for (const QString &id : Ids.split(u',', Qt::SkipEmptyParts)) {
        const int n = id.trimmed().toInt();
        const auto found = stored.constFind(n);
        if (found != stored.constEnd() && !taken.contains(n)) {
            lines.append(*found);
            taken.insert(n);
        }
    }
    return lines;
}

// Copies the rows by field name, without the record id field. The field definitions are taken over
// only while Target has none, so a field that Source gains after the first copy is not carried
// along.
void CopyTable(memtable::MemTable &Source, memtable::MemTable &Target)
{
    if (Target.fieldCount() == 0) {
        for (int f = 0; f < Source.fieldCount(); ++f)
            if (Source.fieldName(f) != QString::fromLatin1(memtable::MemTable::RecIdField))
                Target.addField(Source.fieldDef(f));
    }
    Target.open();
    // The target outlives a single run, so the rows of the previous one must go before the new
    // ones are appended.
    Target.emptyTable();
    // A source that is not open leaves the target open and empty.
    for (int r = 0; Source.active() && r < Source.recordCount(); ++r) {
        Target.append();
        for (int f = 0; f < Target.fieldCount(); ++f)
            Target.setFieldValue(f, Source.value(r, Source.fieldIndex(Target.fieldName(f))));
        Target.post();
    }
}

} // namespace

// The window is also the Qt parent, which ties the lifetime of this object to the window it refers
// to. The table in kopi has no fields until the first posting run fills it.
TKladdePosting::TKladdePosting(TfrmPosteringsKladde &Window)
    : QObject(&Window)
    , window(Window)
    , kopi(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("KladdePosting"));
}

// Defined here because the header only declares MemTable, and the unique_ptr needs the complete
// type to delete it.
TKladdePosting::~TKladdePosting() = default;

// A simulation goes straight to the posting; the other two modes pass through the dialog, where
// the posting itself can be left out. An exception from any step after the guard is set ends as a
// message in the catch block and does not reach the caller.
void TKladdePosting::RunPosting(int Mode)
{
    // The dialogs below process events, so a second command could arrive in the middle of a run;
    // it is ignored.
    if (running || window.KladdeId() <= 0)
        return;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    running = true;
    window.SetLineEvents(false);
    window.SumAfPosteringer().Clear();
    // Runs on each way out, early returns included. The flag is cleared before UpdateActions, so
    // that code asking Running() from there sees the run as over.
    const auto done = qScopeGuard([this, &system] {
        window.SetLineEvents(true);
        system.HideProgress();
        running = false;
        window.UpdateActions();
    });
    const int kladdeId = window.KladdeId();
    try {
        if (Mode == Simulering) {
            SaveLineOrder(true);
            PostJournalLines(Simulering);
            return;
        }
        QWidget *owner = window.parentWidget() ? window.parentWidget() : &window;
        TfrmKladdeUdskrivDlg dialog(owner);
        // This order matters: SetPrintAvailable(true) enables the reconciliation box without
        // regard to the table, and the next call takes it back when the table is empty.
        dialog.SetPrintAvailable(KladdeUdskrifterTilgaengelige());
        dialog.SetReconciliationAvailable(!window.AfstemningsTabel().isEmpty());
        if (shell::runModal(dialog) != QDialog::Accepted)
            return;
        const bool kladde = dialog.cbUdskrivKladde->isChecked();
        const bool afstemning =
            dialog.cbUdskrivAfstemning->isChecked() && !window.AfstemningsTabel().isEmpty();
        const bool bogfor = dialog.cbBogfor->isChecked();
        const bool posteringsbalance = dialog.cbUdskrivPosteringsbalance->isChecked();

        // Done before the prints, which are given the same transaction that the new line numbers
        // are written in.
        SaveLineOrder(true);
        if (kladde || afstemning)
            system.HideProgress();
        const TKladdeUdskrifter &print = KladdeUdskrifter();
        if (kladde && KladdeUdskrifterTilgaengelige()) {
            // Simulering has returned above, so the other branch is ValgteLinier and prints just
            // the lines selected in the grid.
            if (Mode == AlleLinier)
                print.PrintJournal(&window, kladdeId, window.Transaction());
            else
                print.PrintJournalLines(
                    &window, UvoSelectedColumnValues(*window.cxgLinjer, QStringLiteral("ID"), u','),
                    kladdeId, window.Transaction());
        }
        if (afstemning && KladdeUdskrifterTilgaengelige())
            print.PrintJournalPostingList(&window, window.AfstemningsTabel());
        if (!bogfor)
            return;
        // Asked after the prints. On No, the prints and the stored line order remain, but nothing
        // has been posted.
        if (!Dialogs().askYesNo(QStringLiteral("Vil du stadig bogføre?"),
                                QStringLiteral("Bogføring")))
            return;
        const int bogfGrp = PostJournalLines(Mode);
        // PostJournalLines has already told the user that there were no lines.
        if (bogfGrp == 0)
            return;
        if (posteringsbalance && !kopi->isEmpty() && KladdeUdskrifterTilgaengelige())
            print.PrintPostedJournal(&window, *kopi, bogfGrp);
        // The guard has not run yet, so the journal is loaded with the line events still off.
        window.VaelgKladde(window.cbKladde->currentData().toInt());
    } catch (const std::exception &e) {
        // Hidden here because the guard runs only after the message has been closed.
        system.HideProgress();
        Dialogs().error(QString::fromUtf8(e.what()), QStringLiteral("Bogføring"));
    }
}

// The window's edits are committed, the ids are collected, and only then does the posting
// transaction start and read those lines afresh. An error rolls the posting back and is thrown on,
// but the committed edits and the new contents of kopi stay.
int TKladdePosting::PostJournalLines(int Mode)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const auto hide = qScopeGuard([&system] { system.HideProgress(); });
    const int kladdeId = window.KladdeId();

    system.ShowProgress(7, 2, true, QStringLiteral("Step 2"));
    // The line order and pending edits are stored even when the posting is then refused.
    window.SavePending();
    // The posting transaction cannot see uncommitted changes of this one. The retaining commit
    // keeps the window's transaction open for its datasets.
    if (window.Transaction().active())
        window.Transaction().commitRetaining();

    QString ids;
    // Simulering takes all lines, just as AlleLinier does.
    window.BuildPostingLines(Mode != ValgteLinier, true, ids);
    system.ShowProgress(7, 3, true, QStringLiteral("Step 3"));
    if (ids.isEmpty()) {
        Dialogs().error(QStringLiteral("Ingen linier til bogføring!"), QStringLiteral("Fejl"));
        return 0;
    }
    // Comes after the test for no lines, so a run without any leaves the copy of the run before it
    // in place.
    CopyTable(window.PosteringsTabel(), *kopi);

    // These values also stand when the journal is not found: number series 0 and no repeat.
    int nummerserieId = 0;
    bool gentag = false;
    if (window.Kladder().locate(QStringLiteral("ID"), kladdeId)) {
        nummerserieId = window.Kladder().fieldByName(QStringLiteral("NUMMERSERIE_ID")).asInteger();
        gentag = window.Kladder().fieldByName(QStringLiteral("GENTAG_KLADDE")).asInteger() == 1;
    }

    auto posting = std::make_unique<db::Transaction>(system.Database());
    posting->start();
    system.ShowProgress(7, 4, true, QStringLiteral("Step 4"));
    int bogfGrp = 0;
    try {
        KladdeFyldLinjetabel(ReadLines(*posting, kladdeId, ids), true, window.LinjeTabel());
        // Dimension rows left from an earlier run must not go along with these lines.
        window.LinjeDimensioner().emptyTable();
        bogfGrp = PostJournal(window.LinjeTabel(), &window.LinjeDimensioner(), true, kladdeId,
                              nummerserieId, gentag, *posting);
        system.ShowProgress(7, 7, true, QStringLiteral("Step 7"));
        if (Mode == Simulering) {
            system.HideProgress();
            // Opened before the rollback, since the postings exist only inside this transaction.
            // The call returns when the dialog is closed; the group number returned afterwards
            // names postings that are gone.
            TfrmPostKladdeSimulering::Open(&window, *posting, bogfGrp);
            posting->rollback();
        } else {
            posting->commit();
            if (window.Transaction().active())
                window.Transaction().commitRetaining();
        }
        system.ReadTransaction().startIfNeeded();
        window.Kladder().reopen();
    } catch (...) {
        // After the commit there is nothing left to roll back: an error from the reopening above
        // is still thrown, but the posting stands.
        if (posting->active())
            posting->rollback();
        throw;
    }
    return bogfGrp;
}

// Rows that the grid does not show are numbered after the visible ones. With five rows and the
// grid showing 3, 0, 4, the order becomes 3, 0, 4, 1, 2 and these rows get the numbers 1 to 5.
void TKladdePosting::SaveLineOrder(bool ShowProgress)
{
    db::DataSet &ds = window.Linjer();
    if (!ds.active() || window.SlettetVisning())
        return;
    window.SavePending();
    grid::GridView &grid = *window.cxgLinjer;
    QList<int> order = grid.sourceRowsInViewOrder();
    const QSet<int> shown(order.cbegin(), order.cend());
    for (int r = 0; r < ds.recordCount(); ++r)
        if (!shown.contains(r))
            order.append(r);
    // The loop moves the dataset's current record, so the focused row is noted here and set again
    // on the way out, also after an exception.
    const int current = grid.currentSourceRow();
    grid.setUpdatesEnabled(false);
    const auto restore = qScopeGuard([&] {
        if (current >= 0 && current < ds.recordCount())
            ds.setRecNo(current);
        grid.setUpdatesEnabled(true);
    });
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int nrField = ds.fieldIndex(QStringLiteral("BILAGS_LINJENR"));
    const int count = int(order.size());
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        if (ShowProgress)
            system.ShowDetailProgress(
                7, 1, true,
                QStringLiteral("Step 1 - Gemmer sorteringsorden .. (%1/%2)").arg(count).arg(i + 1),
                i + 1, count);
        // A line already in its place is not written again.
        if (ds.value(order[i], nrField).toInt() == i + 1)
            continue;
        ds.setRecNo(order[i]);
        ds.edit();
        ds.setFieldValue(QStringLiteral("BILAGS_LINJENR"), i + 1);
        ds.post();
        changed = true;
    }
    // One commit covers all the new numbers, and an order that was already right causes none.
    if (changed)
        window.Transaction().commitRetaining();
}

void TKladdePosting::UdskrivKladde()
{
    if (KladdeUdskrifterTilgaengelige() && window.KladdeId() > 0)
        KladdeUdskrifter().PrintJournal(&window, window.KladdeId(), window.Transaction());
}

// Builds the posting table from all lines without posting; the ids are not used, and group 0 is
// passed because no group exists. PosteringsKopi is left alone.
void TKladdePosting::UdskrivPosteringsbalance()
{
    if (!KladdeUdskrifterTilgaengelige())
        return;
    QString ids;
    window.BuildPostingLines(true, true, ids);
    if (!window.PosteringsTabel().isEmpty())
        KladdeUdskrifter().PrintPostedJournal(&window, window.PosteringsTabel(), 0);
}

void TKladdePosting::UdskrivAfstemning()
{
    if (KladdeUdskrifterTilgaengelige() && !window.AfstemningsTabel().isEmpty())
        KladdeUdskrifter().PrintJournalPostingList(&window, window.AfstemningsTabel());
}

// Works on KREDITOR_KLADDE_ID, whichever journal the window shows. Unlike RunPosting, it lets
// errors through to the caller.
void TKladdePosting::DanBetalingsfil()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int kladdeId = system.Config().KREDITOR_KLADDE_ID;
    const int regnskab = system.Config().RegnskabsId;
    if (kladdeId <= 0)
        return;
    window.SavePending();
    db::Transaction &tr = window.Transaction();
    // Pending edits are committed before the file is made, so the rollback further down takes back
    // the sent marks and nothing typed earlier.
    tr.startIfNeeded();
    tr.commitRetaining();

    // Only the lines not yet sent go into a file: a line is paid once.
    QList<int> unsent;
    {
        db::Query q(system.Database(), tr,
                    QStringLiteral("SELECT ID FROM TUVOFI_POSTKLADDELINJE WHERE POSTKLADDE_ID = "
                                   ":POSTKLADDE_ID AND REGNSKABS_ID = :REGNSKABS_ID AND DELETED = "
                                   "0 AND SENDT_TIL_BANK IS NULL ORDER BY BILAGS_LINJENR, ID"));
        q.setParam(QStringLiteral("POSTKLADDE_ID"), kladdeId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        for (q.execQuery(); !q.eof(); q.next())
            unsent << q.field(0).asInteger();
    }
    if (unsent.isEmpty()) {
        Dialogs().information(QStringLiteral("Alle linier er allerede sendt til banken."));
        return;
    }
    Dialogs().information(QStringLiteral("Danner betalingsfil til bank"),
                          QStringLiteral("Danner Betalingsfil."));
    // Set up before the file is made, so the reload also follows a failure. Errors are shown
    // inside the guard because an exception leaving it during unwinding would end the program.
    const auto reload = qScopeGuard([this, kladdeId] {
        shell::showErrorsOf([this, kladdeId] {
            // Chosen again, so that a forgotten answer is asked anew; the focused line stays.
            if (window.KladdeId() == kladdeId)
                window.VaelgKladde(kladdeId);
        });
    });
    const TBankBetalingsfil fil = CreateBankPaymentFile(&window, unsent, tr);
    // Marks only ids that were both asked for and reported as written, each once: asked 4, 5, 6
    // and reported 5, 9, 5 gives just 5.
    const QSet<int> asked(unsent.cbegin(), unsent.cend());
    QStringList written;
    for (int id : fil.LinjeIds)
        if (asked.contains(id) && !written.contains(QString::number(id)))
            written << QString::number(id);
    if (written.isEmpty())
        return;
    window.ForgetSentToBank();
    try {
        // The ids are integers formatted above and go into the statement text; the date and the
        // two keys are bound as parameters.
        db::Query q(
            system.Database(), tr,
            QStringLiteral("UPDATE TUVOFI_POSTKLADDELINJE SET SENDT_TIL_BANK = :DATO "
                           "WHERE POSTKLADDE_ID = :POSTKLADDE_ID AND REGNSKABS_ID = "
                           ":REGNSKABS_ID AND DELETED = 0 AND ") +
                UvoBuildInClause(QStringLiteral("ID"), written.join(QStringLiteral(", ")), 1000));
        q.setParam(QStringLiteral("DATO"), QDate::currentDate());
        q.setParam(QStringLiteral("POSTKLADDE_ID"), kladdeId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        q.execQuery();
        tr.commitRetaining();
    } catch (const std::exception &e) {
        if (tr.active())
            tr.rollbackRetaining();
        // No saved file may hold lines that are not marked sent.
        if (!fil.FilNavn.isEmpty())
            QFile::remove(fil.FilNavn);
        throw std::runtime_error(
            (QString::fromUtf8(e.what()) +
             QStringLiteral("Sql fejl ved opdatering af sendt til bank feltet!"))
                .toStdString());
    }
}
