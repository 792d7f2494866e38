/*
 * Prints the journal reports: a journal's lines before posting, its reconciliation rows, posted
 * journals and posting results. The print functions fill a request with callbacks that define
 * sample variables and fields, then hand UvoPrint a job body that begins the document and prints
 * the rows. Those rows come from SQL, from a copied memory table or straight from the caller's
 * data set. The kind numbers tie the two halves together: samples and real rows must use the same
 * ones, or a template would be offered fields the printout does not define.
 */
#include "economy/printouts/journal_print.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/dialogs/dialog_service.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/printouts/uvo_print_frame.h"
#include "economy/printouts/uvo_print_sets.h"
#include "economy/printouts/uvo_udskrift_unit.h"

#include <exception>
#include <optional>
#include <QHash>
#include <QStringList>
#include <QVariant>

namespace {

// The head's 3 and the record's 3 are separate choices: one goes to the variable definitions, the
// other to the field definitions, so either can change without the other.
constexpr int JournalKind = 100;
constexpr int JournalHeadKind = 3;
constexpr int JournalSenderKind = 4;
constexpr int JournalRecordKind = 3;

// A negative column, taken as a field the set lacks, reads as 0, and so does a value that is no
// number. Callers can therefore test an id with > 0 without checking the column first.
int journalLineInt(const db::DataSet &ds, int row, int column)
{
    return column < 0 ? 0 : ds.value(row, column).toInt();
}

} // namespace

QString JournalPrintLineIds(const db::DataSet &Lines)
{
    const int id = Lines.fieldIndex(QStringLiteral("ID"));
    const int konto = Lines.fieldIndex(QStringLiteral("KONTO_ID"));
    const int modKonto = Lines.fieldIndex(QStringLiteral("MOD_KONTO_ID"));
    QStringList ids;
    for (int r = 0; r < Lines.recordCount(); ++r)
        if (journalLineInt(Lines, r, modKonto) > 0 || journalLineInt(Lines, r, konto) > 0)
            ids << QString::number(journalLineInt(Lines, r, id));
    return ids.join(QStringLiteral(", "));
}

// The whole-journal form contains :POSTKLADDE_ID and the listed form does not. PrintJournalLines
// repeats the trimmed-empty test before setting that parameter, so the two tests must stay alike.
// The conditions on DELETED and REGNSKABS_ID hold for both forms, so a listed id that is deleted
// or belongs to other books is left out.
QString JournalLinesSql(const QString &LineIds)
{
    // BILAGSNR_TXT starts as an empty text column that PrintJournalLines fills row by row. The
    // outer joins keep a line that lacks an account, a counter account or a partner, with nulls in
    // those columns; inner joins would drop it from the printout.
    QString sql = QStringLiteral(
        "SELECT CAST('' AS VARCHAR(25)) AS BILAGSNR_TXT, L.ID, L.DATO, L.TEKST, L.BILAGSNR, "
        "L.BELOB, M.KODE, K.KONTONR, MK.KONTONR AS MOD_KONTONR, P.PARTNERNR, MP.PARTNERNR AS "
        "MOD_PARTNERNR FROM TUVOFI_POSTKLADDELINJE L LEFT OUTER JOIN TUVOFI_KONTO K ON K.ID = "
        "L.KONTO_ID LEFT OUTER JOIN TUVOFI_KONTO MK ON MK.ID = L.MOD_KONTO_ID LEFT OUTER JOIN "
        "TUVOFI_MOMSTYPE M ON M.ID = L.MOMSTYPE_ID LEFT OUTER JOIN TUVOPA_PARTNER P ON P.ID = "
        "L.PARTNER_ID LEFT OUTER JOIN TUVOPA_PARTNER MP ON MP.ID = L.MOD_PARTNER_ID WHERE "
        "L.DELETED = 0 AND L.REGNSKABS_ID = :REGNSKABS_ID ");
    if (LineIds.trimmed().isEmpty())
        sql += QStringLiteral("AND L.POSTKLADDE_ID = :POSTKLADDE_ID ");
    else
        sql += QStringLiteral("AND ") + UvoBuildInClause(QStringLiteral("L.ID"), LineIds, 1000) +
               QLatin1Char(' ');
    return sql + QStringLiteral("ORDER BY BILAGSNR, BILAGS_LINJENR, ID, DATO");
}

void PrintJournal(QWidget *JournalForm, int KladdeId, db::Transaction &Transaction,
                  const db::DataSet *Lines)
{
    PrintJournalLines(JournalForm, Lines ? JournalPrintLineIds(*Lines) : QString(), KladdeId,
                      Transaction, Lines);
}

void PrintJournalLines(QWidget *JournalForm, const QString &LineIds, int KladdeId,
                       db::Transaction &Transaction, const db::DataSet *Lines)
{
    // The voucher number as the window shows it, by line id.
    QHash<int, QString> shown;
    // The map stays empty without Lines or when either column is missing. If an id occurs twice
    // the later row wins, because insert replaces the earlier text.
    if (Lines) {
        const int id = Lines->fieldIndex(QStringLiteral("ID"));
        const int nr = Lines->fieldIndex(QStringLiteral("BILAGSNR"));
        if (id >= 0 && nr >= 0)
            for (int r = 0; r < Lines->recordCount(); ++r)
                shown.insert(Lines->value(r, id).toInt(), Lines->value(r, nr).toString());
    }
    TUvoPrintRequest request;
    request.ParentHandle = JournalForm;
    request.UdskriftId = JournalKind;
    request.DefineSampleVariables = [](report::Engine &LL) {
        DefineSampleVariables(LL, JournalHeadKind);
        DefineSampleVariables(LL, JournalSenderKind);
    };
    request.DefineSampleFields = [](report::Engine &LL) {
        DefineSampleFields(LL, JournalRecordKind);
    };
    // The body captures parameters and locals by reference, so it relies on UvoPrint running it
    // before returning.
    UvoPrint(request, [&](TUvoPrintJob &job) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        const int regnskab = UvoRegnskabsId();
        db::DataSet &head = job.NewDataSet(system.Database(), Transaction);
        head.setSelectSQL(QStringLiteral(
            "SELECT P.TEKST, P.KLADDETYPE FROM TUVOFI_POSTKLADDE P WHERE P.ID = :ID AND "
            "P.DELETED = 0 AND P.REGNSKABS_ID = :REGNSKABS_ID"));
        head.setParam(QStringLiteral("ID"), KladdeId);
        head.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        db::DataSet &rows = job.NewDataSet(system.Database(), Transaction);
        rows.setSelectSQL(JournalLinesSql(LineIds));
        rows.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        if (LineIds.trimmed().isEmpty())
            rows.setParam(QStringLiteral("POSTKLADDE_ID"), KladdeId);
        // Lets the loop below edit BILAGSNR_TXT, a column computed by the SELECT, in the fetched
        // rows. Nothing here applies those edits to the tables.
        rows.setCachedUpdates(true);
        // The caller may already have the transaction running, so it is started only when needed.
        // It is neither committed nor rolled back here; that stays with the caller.
        Transaction.startIfNeeded();
        head.open();
        rows.open();
        for (rows.first(); !rows.eof(); rows.next()) {
            const int id = rows.fieldByName(QStringLiteral("ID")).asInteger();
            rows.edit();
            // The test asks whether the id is known, not whether its text is empty, so a number
            // that is blank in the window prints blank too. Only an id missing from the map falls
            // back to the stored BILAGSNR.
            rows.setFieldValue(QStringLiteral("BILAGSNR_TXT"),
                               shown.contains(id)
                                   ? shown.value(id)
                                   : rows.fieldByName(QStringLiteral("BILAGSNR")).asString());
            rows.post();
        }
        job.BeginDocument([&head](report::Engine &LL) {
            DefineHeadVariables(LL, JournalHeadKind, head);
            DefineSampleVariables(LL, JournalSenderKind);
        });
        job.PrintRows(rows, [](report::Engine &LL, const db::DataSet &row) {
            DefineRecordFields(LL, JournalRecordKind, row);
        });
    });
}

namespace {

constexpr int PostingListKind = 107, PostingListRecordKind = 10;
constexpr int PostedJournalKind = 108, PostedJournalRecordKind = 11;

// Values are copied under their own field names, which the record definitions read. The set is
// held by the job, so the reference stays usable after this returns, and the caller's table is not
// changed.
db::DataSet &journalTableCopy(TUvoPrintJob &job, const memtable::MemTable &t)
{
    db::DataSet &rows = job.NewDataSetOf(t);
    for (int r = 0; r < t.recordCount(); ++r) {
        rows.append();
        for (int c = 0; c < t.fieldCount(); ++c)
            rows.setFieldValue(t.fieldName(c), t.value(r, c));
        rows.post();
    }
    return rows;
}

// The pointer cast gives null for an exception of another type, which then falls through to
// what().
QString journalReadError(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

// JournalNo is captured by value because the callbacks run after this function has returned; a
// reference to it would dangle. printPostings defines the same variable for the real document, so
// name and type must match there.
TUvoPrintRequest postedJournalRequest(QWidget *Owner, int JournalNo)
{
    TUvoPrintRequest request;
    request.ParentHandle = Owner;
    request.UdskriftId = PostedJournalKind;
    request.DefineSampleVariables = [JournalNo](report::Engine &LL) {
        DefineLLVariable(LL, QStringLiteral("JournalNr"), QString::number(JournalNo), LLTypeNumber);
        DefineSampleVariables(LL, JournalSenderKind);
    };
    request.DefineSampleFields = [](report::Engine &LL) {
        DefineSampleFields(LL, PostedJournalRecordKind);
    };
    return request;
}

// Shared by both PrintPostedJournal overloads, so a memory table and a database set print alike.
void printPostings(TUvoPrintJob &job, db::DataSet &rows, int JournalNo)
{
    job.BeginDocument([JournalNo](report::Engine &LL) {
        DefineLLVariable(LL, QStringLiteral("JournalNr"), QString::number(JournalNo), LLTypeNumber);
        DefineSampleVariables(LL, JournalSenderKind);
    });
    job.PrintRows(rows, [](report::Engine &LL, const db::DataSet &row) {
        DefineRecordFields(LL, PostedJournalRecordKind, row);
    });
}

} // namespace

void PrintJournalPostingList(QWidget *JournalForm, memtable::MemTable &Data)
{
    TUvoPrintRequest request;
    request.ParentHandle = JournalForm;
    request.UdskriftId = PostingListKind;
    request.DefineSampleVariables = [](report::Engine &LL) {
        DefineSampleVariables(LL, JournalSenderKind);
    };
    request.DefineSampleFields = [](report::Engine &LL) {
        DefineSampleFields(LL, PostingListRecordKind);
    };
    UvoPrint(request, [&Data](TUvoPrintJob &job) {
        db::DataSet &rows = journalTableCopy(job, Data);
        job.BeginDocument([](report::Engine &LL) { DefineSampleVariables(LL, JournalSenderKind); });
        job.PrintRows(rows, [](report::Engine &LL, const db::DataSet &row) {
            DefineRecordFields(LL, PostingListRecordKind, row);
        });
    });
}

void PrintPostedJournal(QWidget *Owner, memtable::MemTable &Postings, int JournalNo)
{
    UvoPrint(postedJournalRequest(Owner, JournalNo), [&](TUvoPrintJob &job) {
        printPostings(job, journalTableCopy(job, Postings), JournalNo);
    });
}

// Prints the caller's set itself, without the copy the memory table overload makes, so the set
// must stay open until UvoPrint returns.
void PrintPostedJournal(QWidget *Owner, db::DataSet &Postings, int JournalNo)
{
    TUvoPrintRequest request = postedJournalRequest(Owner, JournalNo);
    request.WindowDataSet = &Postings;
    UvoPrint(request, [&](TUvoPrintJob &job) { printPostings(job, Postings, JournalNo); });
}

// Blanks around the number are allowed: " 42 " gives 42. "0", "-3", "4a", an empty text and a
// number too large for an int give 0, which PrintPostedJournalByNumber reports as invalid.
int PostedJournalNumber(const QString &Text)
{
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString PostedJournalSql()
{
    // A posting on account 5600 with partner number 123 gets CKONTONR "5600/P 123" and the
    // partner's name; with a partner id of null or 0 it gets "5600" and its own text. The inner
    // join leaves out postings whose account is marked deleted, while the left join keeps those
    // without a partner.
    return QStringLiteral(
        "SELECT P.KONTO_ID, P.DATO, P.BILAGSNR, K.BESKRIVELSE1 AS BESKRIVELSE, P.BELOB, "
        "P.PARTNER_ID, PA.PARTNERNR, CASE WHEN COALESCE(P.PARTNER_ID, 0) = 0 THEN "
        "CAST(K.KONTONR AS VARCHAR(20)) ELSE K.KONTONR || '/P ' || PA.PARTNERNR END AS CKONTONR, "
        "CASE WHEN COALESCE(P.PARTNER_ID, 0) = 0 THEN P.TEKST ELSE PA.FORNAVN || ' ' || "
        "PA.EFTERNAVN END AS CKONTONAVN FROM TUVOFI_POSTERING P INNER JOIN TUVOFI_KONTO K ON "
        "P.KONTO_ID = K.ID AND K.DELETED = 0 LEFT JOIN SP_UVO_PARTNER(P.REGNSKABS_ID, "
        "P.PARTNER_ID) PA ON P.PARTNER_ID = PA.PARTNER_ID WHERE P.BOGF_GRP = :BOGF_GRP AND "
        "P.REGNSKABS_ID = :REGNSKABS_ID ORDER BY P.ID");
}

void PrintPostedJournalByNumber(QWidget *ParentHandle)
{
    const std::optional<QString> text =
        Dialogs().askText(QStringLiteral("Indtast et journalnr."), QStringLiteral("Indtast: "), {});
    // No value means the question was cancelled, which ends quietly, unlike an invalid number.
    if (!text)
        return;
    const int journalNo = PostedJournalNumber(*text);
    if (journalNo == 0) {
        Dialogs().error(QStringLiteral("Det indtastede journalnr er ikke gyldigt."));
        return;
    }
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Opened before any print job exists, so a failed read or an unknown number ends in a message
    // alone. The set is printed by reference and must live until PrintPostedJournal returns.
    db::DataSet rows(&system.Database(), &system.ReadTransaction());
    rows.setSelectSQL(PostedJournalSql());
    rows.setParam(QStringLiteral("BOGF_GRP"), journalNo);
    rows.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    try {
        system.ReadTransaction().startIfNeeded();
        rows.open();
    } catch (const std::exception &e) {
        Dialogs().error(QStringLiteral("Fejl ved hent af journal postering: ") +
                        journalReadError(e));
        return;
    }
    if (rows.recordCount() == 0) {
        Dialogs().error(QStringLiteral("Det indtastede journalnr findes ikke."));
        return;
    }
    PrintPostedJournal(ParentHandle, rows, journalNo);
}

// Lines is printed in place and left at its end, or after a cancel on the row following the last
// one printed. A caller that wants all rows must first move it to the first one. Without Head the
// document begins with no head variables defined.
void PrintPostingResult(QWidget *ParentHandle, const db::DataSet *Head, db::DataSet &Lines)
{
    constexpr int ResultKind = 97, ResultHeadKind = 2, ResultRecordKind = 2;
    TUvoPrintRequest request;
    request.ParentHandle = ParentHandle;
    request.UdskriftId = ResultKind;
    request.DefineSampleVariables = [](report::Engine &LL) {
        DefineSampleVariables(LL, ResultHeadKind);
    };
    request.DefineSampleFields = [](report::Engine &LL) {
        DefineSampleFields(LL, ResultRecordKind);
    };
    UvoPrint(request, [&](TUvoPrintJob &job) {
        job.BeginDocument([Head](report::Engine &LL) {
            if (Head)
                DefineHeadVariables(LL, ResultHeadKind, *Head);
        });
        for (; !Lines.eof() && !job.Cancelled(); Lines.next())
            job.PrintRow(
                [&Lines](report::Engine &LL) { DefineRecordFields(LL, ResultRecordKind, Lines); });
    });
}
