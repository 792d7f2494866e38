/*
 * One constant table ties each menu command code to its caption, its place in the menu and the
 * function that runs it. The menu can read the table through the span, while registration walks
 * the same rows and installs a handler for those that have an operation. Printouts that need more
 * than a parent window are wrapped in captureless lambdas, which convert to the plain function
 * pointer a row holds. Registration also hands the journal and account specification windows their
 * print callbacks, so those windows reach the print procedures through callbacks set here.
 */
#include "economy/printouts/uvo_udskrift_commands.h"

#include "economy/core/kladde_posting_link.h"
#include "economy/core/kladde_window.h"
#include "economy/core/kontoposter_params.h"
#include "economy/core/kontoposter_window.h"
#include "economy/core/okonomi_system.h"
#include "economy/printouts/journal_print.h"
#include "economy/printouts/ledger_print.h"
#include "economy/printouts/uvo_print_designers.h"

#include <QString>
#include <utility>

namespace {

constexpr const char *Udskrifter = "&Udskrifter";
constexpr const char *Design = "&Design";

// A printout issue that builds a printout puts its operation in its rows.
const TUvoUdskriftCommand kCommands[] = {
    {39, "&Liste over forfaldne købsfakturaer", Udskrifter, nullptr, nullptr},
    {33, "&Kontospecifikation", Udskrifter, nullptr, PrintAccountSpecificationFromMenu},
    {53, "&Posteringsbalance", Udskrifter, nullptr, PrintPostedJournalByNumber},
    {37, "&Rykkerliste", Udskrifter, nullptr, nullptr},
    {50, "&Saldobalance", Udskrifter, nullptr, PrintTrialBalanceFromMenu},
    {31, "&Samlede deposita", Udskrifter, nullptr, nullptr},
    {34, "&Budget", Design, nullptr, nullptr},
    {10, "&Faktura", Design, nullptr, DesignInvoice},
    {47, "&Fakturaliste", Design, nullptr, nullptr},
    {55, "&Kreditor forfaldsliste", Design, nullptr, nullptr},
    {43, "&Betalingsopgørelse", Design, nullptr, nullptr},
    {44, "&Periodiseringsgrundlag", Design, nullptr, nullptr},
    {46, "&Lommepenge saldi", Design, nullptr, nullptr},
    {11, "&Bogføringsresultat", Design, nullptr, DesignPostingResult},
    {12, "&Kladder", Design, "&Kladde", DesignJournal},
    {26, "&Posteringsbalance", Design, "&Kladde", DesignPostedJournal},
    {27, "&Afstemning", Design, "&Kladde", DesignJournalPostingList},
    {13, "K&ontospecifikation", Design, nullptr, DesignAccountSpecification},
    {14, "Ko&ntoplan", Design, nullptr, DesignChartOfAccounts},
    {16, "&Rykker", Design, nullptr, DesignReminderLetter},
    {38, "Rykker&liste", Design, nullptr, nullptr},
    {74, "Nye rykkere", Design, nullptr, DesignNewReminderList},
    {24, "&Kontoudtog", Design, nullptr, DesignAccountStatement},
    {25, "S&aldooversigt debitor", Design, nullptr,
     [](QWidget *p) { DesignPartnerSums(p, QStringLiteral("Debitor")); }},
    {54, "S&aldooversigt kreditor", Design, nullptr,
     [](QWidget *p) { DesignPartnerSums(p, QStringLiteral("Kreditor")); }},
    {32, "&Samlede deposita", Design, nullptr, DesignDeposits},
    {49, "&Nets Tilmeldte", Design, nullptr, DesignNetsRegistrations},
    {28, "&Abonnementsoversigt", Design, "&Debitor", DesignSubscriptionOverview},
    {56, "&Abonnementsprognose", Design, "&Debitor", nullptr},
    {35, "&Saldobalance", Design, "Saldobalance", nullptr},
    {36, "Saldobalance faktiske med &prognose", Design, "Saldobalance", nullptr},
    {52, "&Saldobalance udenfor", Design, "Saldobalance", DesignTrialBalance},
    {66, "&Lønseddel", Design, "&Løn", DesignPayslip},
    {69, "&Lønkodeoversigt", Design, "&Løn", DesignPayCodeOverview},
    {70, "&Kørte Lønkoder totaler", Design, "&Løn",
     [](QWidget *p) { DesignPayrollList(p, 135, 21, 23); }},
    {71, "&Kørte lønkoder Eindkomst", Design, "&Løn",
     [](QWidget *p) { DesignPayrollList(p, 136, 22, 23); }},
    {73, "&Nets løn betalinger", Design, "&Løn",
     [](QWidget *p) { DesignPayrollList(p, 138, 24, 23); }},
};

} // namespace

std::span<const TUvoUdskriftCommand> UvoUdskriftCommands()
{
    // The span points into the constant table, which lives as long as the program, so callers may
    // keep it.
    return kCommands;
}

namespace {

// The journal window's lines, for the voucher numbers as it shows them.
const db::DataSet *journalLines(QWidget *JournalForm)
{
    // The cast gives null for a null form or one of another class; the print then receives null
    // instead of the lines. Otherwise the pointer refers to lines reached through the window, so
    // it must not be kept beyond the print.
    const auto *window = dynamic_cast<const TfrmPosteringsKladde *>(JournalForm);
    return window ? &window->Linjer() : nullptr;
}

} // namespace

void RegisterUvoUdskriftCommands()
{
    // The lambdas capture nothing; the form, transaction and data come with each call. Only the
    // first two look up the window's lines, since the other two print from the table they are
    // given.
    TKladdeUdskrifter journal;
    journal.PrintJournal = [](QWidget *Form, int KladdeId, db::Transaction &Transaction) {
        PrintJournal(Form, KladdeId, Transaction, journalLines(Form));
    };
    journal.PrintJournalLines = [](QWidget *Form, const QString &LineIds, int KladdeId,
                                   db::Transaction &Transaction) {
        PrintJournalLines(Form, LineIds, KladdeId, Transaction, journalLines(Form));
    };
    journal.PrintJournalPostingList = [](QWidget *Form, memtable::MemTable &Data) {
        PrintJournalPostingList(Form, Data);
    };
    journal.PrintPostedJournal = [](QWidget *Owner, memtable::MemTable &Postings, int JournalNo) {
        PrintPostedJournal(Owner, Postings, JournalNo);
    };
    // The callbacks are moved out here, so journal must not be used after this line.
    RegisterKladdeUdskrifter(std::move(journal));
    // The callback is set on the class, not on one window, so it needs no open account
    // specification when it is installed.
    TfrmKontospecifikation::SetUdskriver(
        [](QWidget *Parent, memtable::MemTable &Postings, TKontospecParams &Params) {
            PrintAccountSpecification(Parent, Postings, Params);
        });
    // Rows without an operation are passed over: code 39 gets no handler here, while code 33 gets
    // PrintAccountSpecificationFromMenu. Giving a row an operation is therefore enough to have its
    // command installed.
    for (const TUvoUdskriftCommand &command : kCommands)
        if (command.Operation)
            RegisterUvoCommand(command.Code, [operation = command.Operation](QWidget *Owner, int) {
                // The handler holds its own copy of the function pointer and passes on only the
                // owner window; the integer argument is not used.
                operation(Owner);
            });
}
