/*
 * Declares sample variables and fields for each printout and opens the designer on them. Most
 * designers go through a local helper that fixes the order: sender, head kind, own variables, then
 * the record kind's fields. Two call UvoDesign directly because their own variables come before
 * the sender. The numbers handed over are the print kind, which selects the templates, and the
 * sample kinds, which select the names declared.
 */
#include "economy/printouts/uvo_print_designers.h"

#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/printouts/uvo_print_frame.h"
#include "economy/printouts/uvo_print_sets.h"
#include "economy/printouts/uvo_udskrift_unit.h"

#include <QDate>

namespace {

constexpr int SenderKind = 4;

// The offset is in days from the current date, so today(-30) and today() give a period that ends
// on the day of design.
QString today(int days = 0)
{
    return LLDateText(QDate::currentDate().addDays(days));
}

// For fixed samples only; the text is passed on as written, so decimals carry a comma. Computed
// samples such as dates go straight to DefineLLVariable.
void variable(report::Engine &LL, const char *name, const char *sample, int type)
{
    DefineLLVariable(LL, QString::fromUtf8(name), QString::fromUtf8(sample), type);
}

// The designer of a print kind: the sender, the head kind, the printout's own variables after
// them, and the record kind's fields.
void design(QWidget *parent, int udskriftId, int headKind, int recordKind,
            const TLLDefiner &own = {})
{
    // Both lambdas capture by reference, which holds because UvoDesign calls them before it
    // returns and keeps neither.
    UvoDesign(
        parent, udskriftId,
        [&](report::Engine &LL) {
            DefineSampleVariables(LL, SenderKind);
            if (headKind)
                DefineSampleVariables(LL, headKind);
            // Calling an empty std::function throws, and most designers pass none.
            if (own)
                own(LL);
        },
        // UvoDesign has started the list already; starting it again changes nothing.
        [&](report::Engine &LL) { DefineSampleFields(LL, recordKind); });
}

} // namespace

int UvoInvoicePrintKind()
{
    // Read from the configuration at each call, so a changed setting counts from the next one. It
    // needs an economy system to be present.
    return RequireOkonomiSystem().Config().PBS_BRUGER ? 99 : 98;
}

int UvoPartnerSumsPrintKind(const QString &Kind)
{
    // The comparison is exact and minds case: "kreditor" or an empty text gives 105.
    return Kind == QLatin1String("Kreditor") ? 106 : 105;
}

void DesignInvoice(QWidget *ParentHandle)
{
    design(ParentHandle, UvoInvoicePrintKind(), 1, 1,
           [](report::Engine &LL) { variable(LL, "AntalSider", "2", LLTypeNumber); });
}

void DesignPostingResult(QWidget *ParentHandle)
{
    design(ParentHandle, 97, 2, 2);
}

void DesignJournal(QWidget *ParentHandle)
{
    design(ParentHandle, 100, 3, 3);
}

void DesignAccountSpecification(QWidget *ParentHandle)
{
    // The account postings' own variables stand before the sender.
    UvoDesign(
        ParentHandle, 101,
        [](report::Engine &LL) {
            // The samples agree with each other: 5000,00 less 1325,25 leaves 3674,75, and 1325,25
            // of 5000,00 is 26.5 percent, shown as 27. Change them together.
            variable(LL, "Saldo", "1325,25", LLTypeNumber);
            variable(LL, "Startsaldo", "1000,00", LLTypeNumber);
            variable(LL, "Budget", "5000,00", LLTypeNumber);
            variable(LL, "RestBudget", "3674,75", LLTypeNumber);
            variable(LL, "OpfyldtIProcent", "27", LLTypeText);
            DefineLLVariable(LL, QStringLiteral("Fradato"), today(-30), LLTypeDate);
            DefineLLVariable(LL, QStringLiteral("Tildato"), today(), LLTypeDate);
            variable(LL, "Journalnr", "-99", LLTypeText);
            DefineSampleVariables(LL, SenderKind);
        },
        [](report::Engine &LL) { DefineSampleFields(LL, 5); });
}

void DesignChartOfAccounts(QWidget *ParentHandle)
{
    design(ParentHandle, 102, 0, 6);
}

void DesignReminderLetter(QWidget *ParentHandle)
{
    design(ParentHandle, 103, 7, 7);
}

void DesignAccountStatement(QWidget *ParentHandle)
{
    // Kind 8 is declared twice, here as variables and by the helper as fields, so a template can
    // use its names outside the rows as well.
    design(ParentHandle, 104, 16, 8, [](report::Engine &LL) {
        variable(LL, "Primosaldo", "100", LLTypeNumber);
        DefineLLVariable(LL, QStringLiteral("Forfaldsdato"), today(), LLTypeDate);
        DefineSampleVariables(LL, 8);
    });
}

void DesignPartnerSums(QWidget *ParentHandle, const QString &Kind)
{
    // The kind of partner changes only the print kind and so the templates; debtors and creditors
    // share the names of kind 9.
    design(ParentHandle, UvoPartnerSumsPrintKind(Kind), 9, 9);
}

void DesignJournalPostingList(QWidget *ParentHandle)
{
    design(ParentHandle, 107, 0, 10);
}

void DesignPostedJournal(QWidget *ParentHandle)
{
    // Not through the helper, which would declare the sender before JournalNr.
    UvoDesign(
        ParentHandle, 108,
        [](report::Engine &LL) {
            variable(LL, "JournalNr", "10", LLTypeNumber);
            DefineSampleVariables(LL, SenderKind);
        },
        [](report::Engine &LL) { DefineSampleFields(LL, 11); });
}

void DesignSubscriptionOverview(QWidget *ParentHandle)
{
    design(ParentHandle, 109, 0, 12);
}

void DesignDeposits(QWidget *ParentHandle)
{
    design(ParentHandle, 111, 0, 13);
}

void DesignNetsRegistrations(QWidget *ParentHandle)
{
    design(ParentHandle, 112, 0, 17);
}

void DesignTrialBalance(QWidget *ParentHandle)
{
    // The period and the budget names are single variables since they hold for the whole list; the
    // first budget name carries no number.
    design(ParentHandle, 88, 0, 18, [](report::Engine &LL) {
        DefineLLVariable(LL, QStringLiteral("Dato"), today(), LLTypeDate);
        DefineLLVariable(LL, QStringLiteral("FraDato"), today(-30), LLTypeDate);
        DefineLLVariable(LL, QStringLiteral("TilDato"), today(), LLTypeDate);
        variable(LL, "BudgetNavn", "Budget navn 1", LLTypeText);
        variable(LL, "Budget2Navn", "Budget navn 2", LLTypeText);
        variable(LL, "Budget3Navn", "Budget navn 3", LLTypeText);
        variable(LL, "Budget4Navn", "Budget navn 4", LLTypeText);
        variable(LL, "Budget5Navn", "Budget navn 5", LLTypeText);
    });
}

void DesignPayslip(QWidget *ParentHandle)
{
    design(ParentHandle, 132, 19, 19,
           [](report::Engine &LL) { variable(LL, "AntalSider", "2", LLTypeNumber); });
}

void DesignPayCodeOverview(QWidget *ParentHandle)
{
    design(ParentHandle, 134, 0, 20);
}

void DesignPayrollList(QWidget *ParentHandle, int UdskriftId, int RecordKind, int HeadKind)
{
    // The caller must pass a print kind and sample kinds that belong together; nothing here checks
    // the combination.
    design(ParentHandle, UdskriftId, HeadKind, RecordKind);
}

void DesignNewReminderList(QWidget *ParentHandle)
{
    design(ParentHandle, 149, 0, 25);
}
