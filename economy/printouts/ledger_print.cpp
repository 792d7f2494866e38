/*
 * Prints the ledger reports: trial balance, chart of accounts and account specification. The menu
 * functions show a dialog, turn its choices into TKontospecParams and pass them to the print
 * functions, which can also be called directly. The trial balance's statement and its parameter
 * list are built by separate functions that test the same conditions, so a change in one must be
 * made in the other. Each report runs as a UvoPrint job, with rows from a database procedure or
 * from the window's memory table.
 */
#include "economy/printouts/ledger_print.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/memtable/memtable.h"
#include "economy/core/kontoposter_dialogs.h"
#include "economy/core/kontoposter_params.h"
#include "economy/core/okonomi_system.h"
#include "economy/printouts/uvo_print_frame.h"
#include "economy/printouts/uvo_print_sets.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/engine/engine.h"
#include "shell/dialog_service.h"

#include <algorithm>
#include <exception>
#include <QStringList>

namespace {

constexpr int LedgerSenderKind = 4;
// Asked by both account specification printouts when there are no rows; a no ends without printing
// any.
const QString NoPostings =
    QStringLiteral("Der er ingen posteringer fundet.\nVil du udskrive alligevel?      ");

// Only a database error is read from Message; for another exception type the pointer cast gives
// null and what() is used.
QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBException *>(&e))
        return db->Message;
    return QString::fromUtf8(e.what());
}

void dateVariable(report::Engine &LL, const char *name, const QDate &date)
{
    DefineLLVariable(LL, QString::fromUtf8(name), LLDateText(date), LLTypeDate);
}

// Used for the samples and for the real document alike, so both define the same names. Dato and
// TilDato carry the same date.
void trialBalanceVariables(report::Engine &LL, const TKontospecParams &p)
{
    DefineSampleVariables(LL, LedgerSenderKind);
    dateVariable(LL, "Dato", p.TilDato);
    dateVariable(LL, "FraDato", p.FraDato);
    dateVariable(LL, "TilDato", p.TilDato);
    // Names and variables are matched by position, so both arrays must keep the same order and
    // length: index 1 puts BudgetNavn2 into "Budget2Navn". All five variables are defined even
    // when fewer budgets are chosen.
    const QString names[] = {p.BudgetNavn1, p.BudgetNavn2, p.BudgetNavn3, p.BudgetNavn4,
                             p.BudgetNavn5};
    const char *vars[] = {"BudgetNavn", "Budget2Navn", "Budget3Navn", "Budget4Navn", "Budget5Navn"};
    for (int i = 0; i < 5; ++i)
        DefineLLVariable(LL, QString::fromUtf8(vars[i]), names[i], LLTypeText);
}

// The index runs from 0 to 4 for budgets 1 to 5 and is not checked, so callers must stay in that
// range. They take an id of 0 or less as no budget.
int budgetId(const TKontospecParams &p, int i)
{
    const int ids[] = {p.BudgetId1, p.BudgetId2, p.BudgetId3, p.BudgetId4, p.BudgetId5};
    return ids[i];
}

// Only the value 1 counts as chosen. TrialBalanceSql and TrialBalanceParams both ask here, so the
// account limits enter the statement and the parameter list together.
bool accountChosen(const TKontospecParams &p)
{
    return p.KontoErValgt == 1;
}

// Fills only what both menus share and leaves the budgets, the alternative chart and the choice of
// settled postings to the caller. One limit is enough to set a flag: a TilDato alone gives
// DatoErValgt 1, and a FraKonto alone gives KontoErValgt 1. An account text of nothing but blanks
// counts as empty.
TKontospecParams fromDialog(const TVaelgKontospecUdskriftParams &d)
{
    TKontospecParams p;
    p.FraDato = d.Datoer.FraDato;
    p.TilDato = d.Datoer.TilDato;
    p.DatoErValgt = p.FraDato.isValid() || p.TilDato.isValid() ? 1 : 0;
    p.FraKonto = d.Konti.FraKonto;
    p.TilKonto = d.Konti.TilKonto;
    p.KontoErValgt = !p.FraKonto.trimmed().isEmpty() || !p.TilKonto.trimmed().isEmpty() ? 1 : 0;
    return p;
}

} // namespace

// The year comes from FraDato, or from Today when that is missing. The period 1 March 2024 to 30
// June 2024 gives last year as 1 January 2023 to 31 December 2023 and this year's start as 1
// January 2024. FraDato and TilDato pass through unchanged, even when invalid.
TTrialBalanceDates TrialBalanceDates(const TKontospecParams &Params, const QDate &Today)
{
    TTrialBalanceDates d;
    const int year = Params.FraDato.isValid() ? Params.FraDato.year() : Today.year();
    d.FraDato = Params.FraDato;
    d.SidsteAarFraDato = QDate(year - 1, 1, 1);
    d.NuvAarStartDato = QDate(year, 1, 1);
    d.TilDato = Params.TilDato;
    d.SidsteAarTilDato = Params.TilDato.isValid() ? QDate(Params.TilDato.year() - 1, 12, 31)
                                                  : QDate(year - 1, 12, 31);
    return d;
}

// Joins three runs of the same procedure by account ID: S for the chosen period, S2 for last year
// and TD from 1 January to TilDato. Each chosen budget adds a column and a join. The joins are
// inner, so an account is printed only when every joined run returns it.
QString TrialBalanceSql(const TKontospecParams &Params)
{
    QString columns = QStringLiteral("TD.SALDO AS AAR_TILDATO, S2.SALDO AS SIDSTE_AAR_SALDO, S.*");
    QString joins;
    // Indexed by budget. The first two take the period sum and the last three the year sum, in
    // step with the dates passed below. From the second on, the alias carries the budget's number,
    // since the same column name would otherwise occur more than once.
    const char *columnOf[] = {"BPA.BUDGET_KONTO_PERIODE_SUM",
                              "BPA2.BUDGET_KONTO_PERIODE_SUM AS BUDGET_KONTO_PERIODE_SUM2",
                              "BPA3.BUDGET_KONTO_AAR_SUM AS BUDGET_KONTO_AAR_SUM3",
                              "BPA4.BUDGET_KONTO_AAR_SUM AS BUDGET_KONTO_AAR_SUM4",
                              "BPA5.BUDGET_KONTO_AAR_SUM AS BUDGET_KONTO_AAR_SUM5"};
    for (int i = 0; i < 5; ++i) {
        // A budget that is not chosen is skipped without renumbering the rest: with only budgets 1
        // and 3 chosen, the aliases are BPA and BPA3.
        if (budgetId(Params, i) <= 0)
            continue;
        const QString n = i == 0 ? QString() : QString::number(i + 1);
        columns += QStringLiteral(", ") + QString::fromUtf8(columnOf[i]);
        const QString dates =
            i < 2 ? QStringLiteral(":FRADATO, :TILDATO") : QStringLiteral("NULL, NULL");
        // The two-argument arg fills %1 and %2 in one pass. Budget 1 has an empty number and gives
        // BPA and :ABUDGET_ID; budget 2 gives BPA2 and :ABUDGET2_ID. TrialBalanceParams builds the
        // same parameter names.
        joins += QStringLiteral(" JOIN SP_UVO_BUDGET_HENT_PERIODE_AAR(:ABUDGET%1_ID, %2, "
                                ":REGNSKABS_ID) BPA%1 ON BPA%1.KONTO_ID = TD.ID")
                     .arg(n, dates);
    }
    QString sql =
        QStringLiteral("SELECT ") + columns +
        QStringLiteral(
            " FROM SP_UVOKONTO_DATO_S(:FRADATO, :TILDATO, :REGNSKABS_ID, :ALTERNATIV_KONTO_PLAN, "
            "1, 1, 0) S JOIN SP_UVOKONTO_DATO_S(:SIDSTE_AAR_FRA_DATO, :SIDSTE_AAR_TIL_DATO, "
            ":REGNSKABS_ID, :ALTERNATIV_KONTO_PLAN, 1, 1, 0) S2 ON S2.ID = S.ID "
            "JOIN SP_UVOKONTO_DATO_S(:NUV_AAR_START_DATO, :TILDATO, :REGNSKABS_ID, "
            ":ALTERNATIV_KONTO_PLAN, 1, 1, 0) TD ON TD.ID = S.ID") +
        joins;
    // Either limit may stand alone. When the flag is 1 but both texts are blank, the list stays
    // empty and no WHERE is added, which keeps the statement valid.
    if (accountChosen(Params)) {
        QStringList where;
        if (!Params.FraKonto.trimmed().isEmpty())
            where << QStringLiteral("S.KONTONR >= :FRA_KONTONR");
        if (!Params.TilKonto.trimmed().isEmpty())
            where << QStringLiteral("S.KONTONR <= :TIL_KONTONR");
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    return sql + QStringLiteral(" ORDER BY S.KONTONR");
}

// Gives one value for each placeholder name TrialBalanceSql writes, under the same conditions. A
// name that occurs several times in the statement, such as REGNSKABS_ID, is listed once.
QList<std::pair<QString, QVariant>> TrialBalanceParams(const TKontospecParams &Params,
                                                       int RegnskabsId, const QDate &Today)
{
    const TTrialBalanceDates d = TrialBalanceDates(Params, Today);
    // An invalid date is passed on as an empty variant instead of an invalid QDate.
    const auto date = [](const QDate &x) { return x.isValid() ? QVariant(x) : QVariant(); };
    QList<std::pair<QString, QVariant>> out = {
        {QStringLiteral("FRADATO"), date(d.FraDato)},
        {QStringLiteral("TILDATO"), date(d.TilDato)},
        {QStringLiteral("SIDSTE_AAR_FRA_DATO"), date(d.SidsteAarFraDato)},
        {QStringLiteral("SIDSTE_AAR_TIL_DATO"), date(d.SidsteAarTilDato)},
        {QStringLiteral("NUV_AAR_START_DATO"), date(d.NuvAarStartDato)},
        {QStringLiteral("REGNSKABS_ID"), RegnskabsId},
        {QStringLiteral("ALTERNATIV_KONTO_PLAN"), Params.AlternativKontoplanId},
    };
    if (accountChosen(Params)) {
        if (!Params.FraKonto.trimmed().isEmpty())
            out.append({QStringLiteral("FRA_KONTONR"),
                        TKontospecParams::ToAccountNumber(Params.FraKonto)});
        if (!Params.TilKonto.trimmed().isEmpty())
            out.append({QStringLiteral("TIL_KONTONR"),
                        TKontospecParams::ToAccountNumber(Params.TilKonto)});
    }
    for (int i = 0; i < 5; ++i)
        if (budgetId(Params, i) > 0)
            out.append(
                {QStringLiteral("ABUDGET%1_ID").arg(i == 0 ? QString() : QString::number(i + 1)),
                 budgetId(Params, i)});
    return out;
}

void PrintTrialBalance(QWidget *ParentHandle, const TKontospecParams &Params)
{
    // The parameters are checked before anything opens, so that a wrong account text is told
    // as itself.
    const QString sql = TrialBalanceSql(Params);
    const auto params = TrialBalanceParams(Params, UvoRegnskabsId(), QDate::currentDate());
    TUvoPrintRequest request;
    request.ParentHandle = ParentHandle;
    request.UdskriftId = 88;
    request.DefineSampleVariables = [&](report::Engine &LL) { trialBalanceVariables(LL, Params); };
    request.DefineSampleFields = [](report::Engine &LL) { DefineSampleFields(LL, 18); };
    UvoPrint(request, [&](TUvoPrintJob &job) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        db::Transaction read(system.Database(), db::Transaction::readParams);
        db::DataSet &rows = job.NewDataSet(system.Database(), read);
        rows.setSelectSQL(sql);
        for (const auto &[name, value] : params)
            rows.setParam(name, value);
        try {
            // The rows have a transaction of their own, committed right after the open, so it is
            // not kept running while the rows are printed.
            read.start();
            rows.open();
            read.commit();
        } catch (const std::exception &e) {
            // The job is stopped before the message is shown, and the return skips BeginDocument,
            // so a failed read begins no document.
            job.Stop();
            Dialogs().error(QStringLiteral("dsKontoPlan: ") + errorText(e));
            return;
        }
        job.BeginDocument([&](report::Engine &LL) { trialBalanceVariables(LL, Params); });
        job.PrintRows(rows, [](report::Engine &LL, const db::DataSet &row) {
            DefineRecordFields(LL, 18, row);
        });
    });
}

void PrintTrialBalanceFromMenu(QWidget *ParentHandle)
{
    TVaelgKontospecUdskriftParams dialog;
    dialog.Caption = QStringLiteral("Udskriv saldobalance");
    dialog.VisBudgetValg = true;
    // Any answer but 1 leaves without printing.
    if (TfrmVaelgKontospecUdskriftParamsDlg::Execute(ParentHandle, dialog) != 1)
        return;
    TKontospecParams p = fromDialog(dialog);
    // The dialog counts budgets from 0 and the parameters count from 1. An id and its name must
    // come from the same index, because the id selects the figures and the name goes into the
    // matching variable.
    p.BudgetId1 = dialog.BudgetId[0];
    p.BudgetId2 = dialog.BudgetId[1];
    p.BudgetId3 = dialog.BudgetId[2];
    p.BudgetId4 = dialog.BudgetId[3];
    p.BudgetId5 = dialog.BudgetId[4];
    p.BudgetNavn1 = dialog.BudgetNavn[0];
    p.BudgetNavn2 = dialog.BudgetNavn[1];
    p.BudgetNavn3 = dialog.BudgetNavn[2];
    p.BudgetNavn4 = dialog.BudgetNavn[3];
    p.BudgetNavn5 = dialog.BudgetNavn[4];
    p.AlternativKontoplanId = dialog.AlternativKontoplanId;
    PrintTrialBalance(nullptr, p);
}

// Uses the economy's shared read transaction, unlike the trial balance with its own. It is started
// only if needed and not committed here, as it does not belong to this function.
void PrintChartOfAccounts(QWidget *ParentHandle)
{
    TUvoPrintRequest request;
    request.ParentHandle = ParentHandle;
    request.UdskriftId = 102;
    request.DefineSampleVariables = [](report::Engine &LL) {
        DefineSampleVariables(LL, LedgerSenderKind);
    };
    request.DefineSampleFields = [](report::Engine &LL) { DefineSampleFields(LL, 6); };
    UvoPrint(request, [](TUvoPrintJob &job) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        db::DataSet &rows = job.NewDataSet(system.Database(), system.ReadTransaction());
        // The condition leaves out accounts whose SPAERRET is anything but 0, including null, for
        // which the comparison is not true.
        rows.setSelectSQL(QStringLiteral("SELECT S.* FROM SP_UVOKONTOPLAN_S(:REGNSKABS_ID, 1) S "
                                         "WHERE S.SPAERRET = 0 ORDER BY S.KONTONR"));
        rows.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        try {
            system.ReadTransaction().startIfNeeded();
            rows.open();
        } catch (const std::exception &e) {
            job.Stop();
            Dialogs().error(QStringLiteral("dsKontoPlan: ") + errorText(e));
            return;
        }
        job.BeginDocument();
        job.PrintRows(rows, [](report::Engine &LL, const db::DataSet &row) {
            DefineRecordFields(LL, 6, row);
        });
    });
}

// Passes the values on as Params holds them and calculates nothing. The amounts are numbers, but
// OpfyldtIProcent and JournalNr are defined as text. The names Fradato and Tildato are spelled
// differently from the trial balance's FraDato and TilDato.
void DefineAccountSpecVariables(report::Engine &LL, const TKontospecParams &Params)
{
    DefineLLVariable(LL, QStringLiteral("Saldo"), Params.Saldo, LLTypeNumber);
    DefineLLVariable(LL, QStringLiteral("Startsaldo"), Params.Startsaldo, LLTypeNumber);
    DefineLLVariable(LL, QStringLiteral("Budget"), Params.Budget, LLTypeNumber);
    DefineLLVariable(LL, QStringLiteral("RestBudget"), Params.RestBudget, LLTypeNumber);
    DefineLLVariable(LL, QStringLiteral("OpfyldtIProcent"), Params.OpfyldtIProcent, LLTypeText);
    dateVariable(LL, "Fradato", Params.FraDato);
    dateVariable(LL, "Tildato", Params.TilDato);
    DefineLLVariable(LL, QStringLiteral("JournalNr"), QString::number(Params.JournalNr),
                     LLTypeText);
}

namespace {

// The callback keeps a reference to Params, so the request must not outlive it. Both callers hand
// over their own parameter and use the request within the same call.
TUvoPrintRequest accountSpecRequest(QWidget *parent, const TKontospecParams &Params)
{
    TUvoPrintRequest request;
    request.ParentHandle = parent;
    request.UdskriftId = 101;
    request.DefineSampleVariables = [&Params](report::Engine &LL) {
        DefineAccountSpecVariables(LL, Params);
        DefineSampleVariables(LL, LedgerSenderKind);
    };
    request.DefineSampleFields = [](report::Engine &LL) { DefineSampleFields(LL, 5); };
    return request;
}

} // namespace

void PrintAccountSpecification(QWidget *ParentHandle, memtable::MemTable &Postings,
                               const TKontospecParams &Params)
{
    // Asked before the job exists, so a no can simply return.
    if (Postings.recordCount() == 0 && !Dialogs().confirm(NoPostings, QStringLiteral("Bekræft")))
        return;
    UvoPrint(accountSpecRequest(ParentHandle, Params), [&](TUvoPrintJob &job) {
        // The window's postings, read by the field set as it reads the database's rows.
        db::DataSet &rows = job.NewDataSetOf(Postings);
        // The answer decides the order of the rows, which is why they are copied only after the
        // document has begun.
        const int answer = job.BeginDocument(
            [](report::Engine &LL) { DefineSampleVariables(LL, LedgerSenderKind); });
        // Descending by account, date and voucher number, unless the template is refused.
        std::vector<int> order(size_t(Postings.recordCount()));
        // Row numbers are sorted instead of the rows, so the window's table keeps its order.
        // Starting from 0, 1, 2 also gives the window's order when the sort is skipped.
        for (int i = 0; i < int(order.size()); ++i)
            order[size_t(i)] = i;
        if (answer != -35) {
            const int k = Postings.fieldIndex(QStringLiteral("KONTONR"));
            const int d = Postings.fieldIndex(QStringLiteral("DATO"));
            const int b = Postings.fieldIndex(QStringLiteral("BILAGSNR_SORT"));
            // A missing column gives a null key for every row, so it ties throughout and the next
            // column decides.
            const auto key = [&](int r, int c) {
                return c < 0 ? QVariant() : Postings.value(r, c);
            };
            // A null is below any value and equal to another null, so in descending order rows
            // without a value come last. Values that cannot be compared count as equal.
            const auto less = [](const QVariant &x, const QVariant &y) {
                if (x.isNull() || y.isNull())
                    return x.isNull() && !y.isNull();
                return QVariant::compare(x, y) == QPartialOrdering::Less;
            };
            // The order is descending because a row goes first when the other row's key is less:
            // account 3000 comes before 1000, and within one account a later date comes first. A
            // full tie must return false for the ordering to be valid, and the stable sort then
            // keeps the window's order.
            std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
                for (const int c : {k, d, b}) {
                    if (less(key(y, c), key(x, c)))
                        return true;
                    if (less(key(x, c), key(y, c)))
                        return false;
                }
                return false;
            });
        }
        for (const int r : order) {
            rows.append();
            for (int c = 0; c < Postings.fieldCount(); ++c)
                rows.setFieldValue(Postings.fieldName(c), Postings.value(r, c));
            rows.post();
        }
        job.PrintRows(
            rows,
            [](report::Engine &LL, const db::DataSet &row) { DefineRecordFields(LL, 5, row); },
            true);
    });
}

void PrintAccountSpecificationFromParams(QWidget *ParentHandle, const TKontospecParams &Params)
{
    // Built before the job starts, so anything raised here comes before a print begins.
    const auto params = KontospecProcedureParams(Params, UvoRegnskabsId(), 0);
    UvoPrint(accountSpecRequest(ParentHandle, Params), [&](TUvoPrintJob &job) {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        db::Transaction read(system.Database(), db::Transaction::readParams);
        // The statement's WHERE keeps voucher numbers that read the same in upper and lower case,
        // that is, those without letters: "1-2" stays, while "A12" differs from "a12" and is left
        // out. A null number is left out too, since the comparison is then not true.
        db::DataSet &rows = job.NewDataSet(system.Database(), read);
        // The procedure's order is kept; a voucher number is not cast, so that "1-2" reads.
        rows.setSelectSQL(QStringLiteral(
            "SELECT FORNAVN, EFTERNAVN, ID, DATO, BELOB, TEKST, BILAGSNR, BOGF_GRP, UDLIGNET, "
            "KONTOTYPE_TILHOER, KONTONR, PARTNERNR, BESKRIVELSE, FORFALDSDATO, SALDO, "
            "STARTSALDO, AARSOPGOERELSE, KONTOTYPE_NAVN, BUDGET_KONTO_AAR_SUM "
            "FROM SP_UVO_KONTOSPECIFIKATION(:AKONTO_ER_VALGT, :AREGNSKABS_ID, :AFRA_KONTO, "
            ":ATIL_KONTO, :ADATO_ER_VALGT, :AFRA_DATO, :ATIL_DATO, NULL, NULL, :ABILAGSNR, "
            ":POSTERING_TEKST, :ABOGF_GRP, :APARTNERNR, :AMEDTAG_KONTI_UDEN_BEVAEG, 0) "
            "WHERE UPPER(BILAGSNR) = LOWER(BILAGSNR)"));
        // The list holds more parameters than this statement names. The statement has no
        // placeholders for these three, so they are skipped.
        for (const auto &[name, value] : params)
            if (name != QStringLiteral("AFRA_BELOEB") && name != QStringLiteral("ATIL_BELOEB") &&
                name != QStringLiteral("AKALDER"))
                rows.setParam(name, value);
        job.BeginDocument([](report::Engine &LL) { DefineSampleVariables(LL, LedgerSenderKind); });
        read.start();
        rows.open();
        read.commit();
        // The document has already begun at this point, so a no must stop the job and not merely
        // return.
        if (rows.isEmpty() && !Dialogs().confirm(NoPostings, QStringLiteral("Bekræft"))) {
            job.Stop();
            return;
        }
        const int count = rows.recordCount();
        int position = 0;
        for (rows.first(); !rows.eof() && !job.Cancelled(); rows.next()) {
            // Settled rows, those with UDLIGNET 1, are passed over unless asked for. Because rows
            // can be skipped, they are printed one at a time, and the loop itself has to report
            // progress and watch for a cancel.
            if (!Params.VisUdlignede &&
                rows.fieldByName(QStringLiteral("UDLIGNET")).asInteger() == 1)
                continue;
            job.Progress(++position, count);
            job.PrintRow([&](report::Engine &LL) { DefineRecordFields(LL, 5, rows); });
        }
    });
}

// Offers the choice of settled postings where the trial balance menu offers budgets, so
// VisUdlignede is the one value copied besides those from fromDialog.
void PrintAccountSpecificationFromMenu(QWidget *ParentHandle)
{
    TVaelgKontospecUdskriftParams dialog;
    dialog.Caption = QStringLiteral("Udskriv kontospecifikation");
    dialog.VisUdlignedeValg = true;
    if (TfrmVaelgKontospecUdskriftParamsDlg::Execute(ParentHandle, dialog) != 1)
        return;
    TKontospecParams p = fromDialog(dialog);
    p.VisUdlignede = dialog.VisUdlignede;
    PrintAccountSpecificationFromParams(nullptr, p);
}
