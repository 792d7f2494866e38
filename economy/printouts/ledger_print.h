#pragma once

// The ledger printouts of the economy menu and the ledger windows: the trial balance with last
// year and up to five budgets (kind 88), the chart of accounts (102) and the account
// postings (101).

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class QWidget;
class TKontospecParams;
namespace memtable {
class MemTable;
}
namespace report {
class Engine;
}

// The dates of the trial balance's three periods: the chosen one (null for an open end), last
// year, and this year from 1 January to the end date.
struct TTrialBalanceDates
{
    QDate FraDato, TilDato;
    QDate SidsteAarFraDato, SidsteAarTilDato;
    QDate NuvAarStartDato;
};
// The periods of the parameters' dates; a missing from date takes the years of Today.
TTrialBalanceDates TrialBalanceDates(const TKontospecParams &Params, const QDate &Today);

// The trial balance's statement for the chosen budgets (id above 0) and account range, and its
// parameters for the set of books. A missing end of the range leaves it open.
QString TrialBalanceSql(const TKontospecParams &Params);
QList<std::pair<QString, QVariant>> TrialBalanceParams(const TKontospecParams &Params,
                                                       int RegnskabsId, const QDate &Today);

void PrintTrialBalance(QWidget *ParentHandle, const TKontospecParams &Params);
// "Udskriv saldobalance": period, account range, five budgets and the alternative chart.
void PrintTrialBalanceFromMenu(QWidget *ParentHandle);

// The live accounts but the blocked ones.
void PrintChartOfAccounts(QWidget *ParentHandle);

void DefineAccountSpecVariables(report::Engine &LL, const TKontospecParams &Params);
// The window's postings (the columns of record kind 5 and BILAGSNR_SORT).
void PrintAccountSpecification(QWidget *ParentHandle, memtable::MemTable &Postings,
                               const TKontospecParams &Params);
// Reads the postings itself.
void PrintAccountSpecificationFromParams(QWidget *ParentHandle, const TKontospecParams &Params);
// "Udskriv kontospecifikation": period, account range and whether matched postings are shown.
void PrintAccountSpecificationFromMenu(QWidget *ParentHandle);
