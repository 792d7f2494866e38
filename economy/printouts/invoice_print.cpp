/*
 * Prints invoices from a comma list of voucher ids, either as one print job or as one PDF file for
 * each invoice. PrintInvoices checks the ids, defines sample data, lets the user choose a template
 * and then runs the jobs. A job reads the invoice heads and, for each one it prints, the lines,
 * and adds an entry to the voucher's history when the document is done. One state object carries
 * the zero-invoice answer, the first finished export and a cancel from job to job.
 */
#include "economy/printouts/invoice_print.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "economy/core/bilags_historik.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/partner_modul.h"
#include "economy/printouts/uvo_print_designers.h"
#include "economy/printouts/uvo_print_frame.h"
#include "economy/printouts/uvo_print_sets.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/library/skole_udskrift.h"
#include "shell/dialog_service.h"

#include <exception>
#include <optional>
#include <QDate>
#include <QLocale>
#include <QStringList>
#include <stdexcept>

namespace {

constexpr int InvoiceSenderKind = 4;
constexpr int InvoiceHeadKind = 1;
constexpr int InvoiceLineKind = 1;

const char kInvoiceLinesPerPage[] = "@ANTALLINJERPRSIDE";

QString invoiceHeadSql(bool nets, const QString &ids)
{
    // The total is quantity times price plus VAT over the lines that are not deleted. An invoice
    // without lines gets 0 instead of null, so it is treated as a zero invoice later on.
    QString sql = QStringLiteral(
        "SELECT B.ID, B.NUMMER, B.FAKTURADATO, B.FORFALDSDATO, B.BOGFORINGSDATO, B.BILAGSTYPE, "
        "B.PARTNERNR, B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN, B.PARTNER_ADRESSE1, "
        "B.PARTNER_ADRESSE2, B.PARTNER_POSTNR, B.PARTNER_ID, B.KREDITOR_FAKTURANR, "
        "PA.REKVISITIONSNR, "
        "(SELECT CAST(COALESCE(SUM(BL.ANTAL * BL.STKPRIS + COALESCE(BL.MOMSBELOB, 0)), 0) "
        "AS NUMERIC(18, 2)) FROM TUVOPA_BILAGSLINJE BL WHERE BL.BILAGS_ID = B.ID "
        "AND BL.DELETED = 0) AS TOTALBELOB");
    // The column is in the result only when nets is true. FIRST 1 keeps the subquery to the single
    // value SQL allows here.
    if (nets)
        sql += QStringLiteral(", (SELECT FIRST 1 P.CPR FROM SP_UVO_PARTNER(:REGNSKABS_ID, "
                              "B.PARTNER_ID) P) AS PARTNER_CPRNR");
    // Numbers made of digits sort by value, so 99 comes before 100. The limit of 18 digits keeps
    // the cast within a BIGINT, whose largest value has 19.
    sql += QStringLiteral(" FROM TUVOPA_BILAG B "
                          "INNER JOIN TUVOPA_PARTNER PA ON PA.ID = B.PARTNER_ID AND PA.DELETED = 0 "
                          "WHERE B.REGNSKABS_ID = :REGNSKABS_ID AND B.DELETED = 0 AND ") +
           UvoBuildInClause(QStringLiteral("B.ID"), ids, 1000) +
           // A number of the invoice series ("F000101") is no integer: such numbers go by
           // their text instead of failing the cast.
           QStringLiteral(" ORDER BY CASE WHEN B.NUMMER SIMILAR TO '[0-9]{1,18}' THEN "
                          "CAST(B.NUMMER AS BIGINT) END, B.NUMMER, B.FORFALDSDATO");
    return sql;
}

// The two left joins serve the sorting only, and a line without a subscription is still printed.
// The id comes last so that lines otherwise equal keep a fixed order.
const char kInvoiceLinesSql[] =
    "SELECT BL.SEGMENT_NR, BL.VARENR, BL.TEKST, BL.ANTAL, BL.STKPRIS, "
    "BL.ANTAL * BL.STKPRIS AS TOTAL, BL.MOMSBELOB FROM TUVOPA_BILAGSLINJE BL "
    "LEFT JOIN TUVOAB_ABONNEMENT ABO ON ABO.ID = BL.ABONNEMENTS_ID AND ABO.DELETED = 0 "
    "LEFT JOIN TABONNEMENT AB ON AB.ID = ABO.SYSTEM_EKSTERN_ID "
    "WHERE BL.REGNSKABS_ID = :REGNSKABS_ID AND BL.DELETED = 0 AND BL.BILAGS_ID = :BILAGS_ID "
    "ORDER BY BL.ER_TERMINSLINJE DESC, BL.SEGMENT_NR, AB.ELEV_ID DESC, BL.ID";

// With the caller's transaction the print also sees what the caller has not committed yet. The
// transaction is started when needed but not ended here.
db::Transaction &invoiceReadTransaction(TVindropOkonomiSystem &system, db::Transaction *Transaction)
{
    db::Transaction &tr = Transaction ? *Transaction : system.ReadTransaction();
    tr.startIfNeeded();
    return tr;
}

// The ids of the comma list in its order; the list is checked as the head query takes it.
QList<int> invoiceIdsOf(const QString &VoucherIds)
{
    // Called for its check alone and the text it builds is dropped. It has to come first, since
    // toInt would turn a bad entry into 0.
    UvoBuildInClause(QStringLiteral("B.ID"), VoucherIds, 1000);
    QList<int> ids;
    for (const QString &entry : VoucherIds.split(u','))
        ids << entry.trimmed().toInt();
    return ids;
}

// The lines per page of the chosen template; nothing (after the message) when it has none that
// can be used.
std::optional<int> invoiceLinesPerPage(report::Engine &LL)
{
    QString contents;
    bool ok = false;
    int lines = 0;
    // A negative result leaves ok false, so a missing variable, a text that is no number and a
    // count of 0 or less end in the same message.
    if (LL.LlGetUserVariableContents(QString::fromLatin1(kInvoiceLinesPerPage), contents) >= 0)
        lines = contents.trimmed().toInt(&ok);
    // Without a positive count the page count cannot be given.
    if (!ok || lines <= 0) {
        Dialogs().error(QStringLiteral("Fejl i brugervariablen ANTALLINJERPRSIDE"));
        return std::nullopt;
    }
    return lines;
}

QString chosenTemplateName(TUdskriftController &controller)
{
    if (!controller.Templates.active() || controller.Templates.isEmpty())
        return {};
    return controller.Templates.fieldByName(QStringLiteral("NAVN")).asString();
}

// What one call of PrintInvoices carries from job to job.
struct TInvoiceCallState
{
    std::optional<bool> printZeroInvoices; // the answer to the zero-invoice question
    bool exported = false;                 // a job before has written its PDF file
    bool ended = false;                    // the user cancelled, or the template is unusable
};

// One job: the invoices of Ids. PdfFile is the job's export file name, empty when not exporting.
void printInvoiceJob(TUdskriftController &controller, const QString &Ids,
                     db::Transaction *Transaction, const QString &PdfFile, TInvoiceCallState &state)
{
    report::Engine &LL = *controller.Job;
    const bool pdf = !PdfFile.isEmpty();
    // A start that does not succeed ends the whole call, so the remaining invoices are not tried.
    if (!controller.StartPrint(!pdf)) {
        state.ended = true;
        return;
    }
    TUvoPrintJob job(LL, controller);
    if (pdf) {
        LL.LlXSetParameter(QString::fromLatin1(report::ExportParameterFile), PdfFile);
        // Set from the second file on, so what the export asks about is settled with the first.
        if (state.exported)
            LL.LlXSetParameter(QString::fromLatin1(report::ExportParameterQuiet),
                               QStringLiteral("1"));
        LL.LlPrintSetOptionString(report::PrintOptionStringExport, QStringLiteral("PDF"));
    }
    const std::optional<int> perPage = invoiceLinesPerPage(LL);
    if (!perPage) {
        // The jobs share one template, so the next invoice would meet the same error.
        state.ended = true;
        job.Stop();
        return;
    }

    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    if (system.GetPartnerModul().Lookups().Count() == 0)
        throw std::runtime_error("Postnrkatalog blev ikke fundet");
    TPostalCatalogueHold postal;

    const int regnskabsId = system.Config().RegnskabsId;
    db::Transaction &tr = invoiceReadTransaction(system, Transaction);
    db::DataSet &heads = job.NewDataSet(system.Database(), tr);
    heads.setSelectSQL(invoiceHeadSql(system.Config().PBS_BRUGER, Ids));
    heads.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
    heads.open();
    db::DataSet &lines = job.NewDataSet(system.Database(), tr);
    lines.setSelectSQL(QString::fromLatin1(kInvoiceLinesSql));
    const QString historyText = pdf ? PdfFile : chosenTemplateName(controller);

    int printed = 0;
    const int count = heads.recordCount();
    int position = 0;
    for (heads.first(); !heads.eof(); heads.next()) {
        job.Progress(++position, count);
        // Checked before the invoice is read, so a cancel leaves it without output and without a
        // history entry.
        if (job.Cancelled())
            break;
        const int bilagsId = heads.fieldByName(QStringLiteral("ID")).asInteger();
        // Only the whole units are looked at, so an invoice of 0.40 counts as a zero invoice too.
        if (heads.fieldByName(QStringLiteral("TOTALBELOB")).asDecimal().wholeUnits() == 0) {
            // Asked at the first zero invoice and kept in state, so the user answers once even
            // when each invoice is a job of its own.
            if (!state.printZeroInvoices)
                state.printZeroInvoices =
                    Dialogs().askYesNo(QStringLiteral("Der er fundet nul-fakturaer.\nVil du "
                                                      "udskrive dem?"),
                                       QStringLiteral("Bekræft"));
            if (!*state.printZeroInvoices)
                continue;
        }
        // One dataset serves all the invoices; it is closed and opened again to fetch the lines
        // for the new id.
        lines.close();
        lines.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
        lines.setParam(QStringLiteral("BILAGS_ID"), bilagsId);
        lines.open();
        const int lineCount = lines.recordCount();
        // Division rounded up: with 20 lines per page, 40 lines give 59 / 20 = 2 pages and 41 give
        // 60 / 20 = 3.
        const int pages = lineCount == 0 ? 0 : (lineCount + *perPage - 1) / *perPage;

        job.BeginDocument([&](report::Engine &L) {
            DefineHeadVariables(L, InvoiceHeadKind, heads);
            DefineLLVariable(L, QStringLiteral("AntalSider"), QString::number(pages), LLTypeNumber);
        });
        if (!job.Cancelled())
            job.PrintRows(lines, [](report::Engine &L, const db::DataSet &row) {
                DefineRecordFields(L, InvoiceLineKind, row);
            });
        if (!job.Cancelled())
            job.EndDocument();
        if (job.Cancelled())
            break;
        // Reached only when the document was ended without a cancel. Invoices finished before a
        // cancel keep their entries.
        TBilagsHistorik::AddEntry(TBilagsHistorik::Udskrevet, bilagsId, nullptr, historyText);
        ++printed;
    }
    // Runs after a cancel as well, since the loop is left with break. A job whose only invoice was
    // skipped has written no file, so it does not count as exported.
    job.Finish();
    if (job.Cancelled())
        state.ended = true;
    else if (pdf && printed > 0)
        state.exported = true;
}

} // namespace

QString UvoSafeFileName(const QString &Name)
{
    // These characters are not allowed in Windows file names. Each one, like each control
    // character, becomes one dash, so "A/B: 7" turns into "A-B- 7".
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    QString out = Name;
    for (QChar &c : out)
        if (unsafe.contains(c) || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('-');
    return out;
}

QString PdfExportFileName(int BilagsId, db::Transaction *Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Stays empty when the voucher is not found in the current set of books, and the name is then
    // made from today's date.
    std::optional<QString> name;
    try {
        db::Transaction &tr = invoiceReadTransaction(system, Transaction);
        db::Query q(system.Database(), tr,
                    QStringLiteral("SELECT B.PARTNERNR, B.NUMMER FROM TUVOPA_BILAG B "
                                   "WHERE B.ID = :BILAGS_ID AND B.REGNSKABS_ID = :REGNSKABS_ID"));
        q.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        if (!q.eof())
            name =
                QStringLiteral("Kundenr ") + q.fieldByName(QStringLiteral("PARTNERNR")).asString() +
                QStringLiteral(" Fakturanr ") + q.fieldByName(QStringLiteral("NUMMER")).asString();
    } catch (const std::exception &) {
        throw std::runtime_error("Sql fejl ved hent af PDF export navn");
    }
    if (!name)
        name = QStringLiteral("Faktura. ") +
               QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    // The replacement comes last because a customer number, an invoice number or a short date can
    // hold a slash.
    return UvoSafeFileName(*name) + QStringLiteral(".pdf");
}

void PrintInvoices(QWidget *Parent, const QString &VoucherIds, db::Transaction *Transaction,
                   bool PdfPerInvoice)
{
    // Done before the controller is made, so a bad list is refused before the user is asked for a
    // template. The ids themselves are used only when each invoice gets its own file.
    const QList<int> ids = invoiceIdsOf(VoucherIds);
    TUdskriftController controller(printing::PrintParent(Parent), UvoInvoicePrintKind());
    report::Engine &LL = *controller.Job;
    // The sample values make the names known before a template is chosen. The real values are
    // defined under the same names for each invoice.
    LL.LlDefineVariableStart();
    DefineSampleVariables(LL, InvoiceSenderKind);
    DefineSampleVariables(LL, InvoiceHeadKind);
    DefineLLVariable(LL, QStringLiteral("AntalSider"), QStringLiteral("0"), LLTypeNumber);
    DefineSampleFields(LL, InvoiceLineKind);
    if (!controller.ChooseTemplate())
        return;

    // Declared outside the loop so that it lasts through all the jobs of this call.
    TInvoiceCallState state;
    if (!PdfPerInvoice) {
        // The empty file name makes the job print instead of export.
        printInvoiceJob(controller, VoucherIds, Transaction, QString(), state);
        return;
    }
    for (const int id : ids) {
        printInvoiceJob(controller, QString::number(id), Transaction,
                        PdfExportFileName(id, Transaction), state);
        // The files written before a cancel are left in place.
        if (state.ended)
            return;
    }
}
