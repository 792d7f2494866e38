#pragma once

// The designers of the economy's print procedures: each declares its printout's variables and
// fields with samples (the sender, its head kind, its single variables, its record kind) and
// opens the designer on the template the user chooses for its print kind.

#include <QString>

class QWidget;

// 99 when the books deliver to Nets, else 98.
int UvoInvoicePrintKind();
// 106 for "Kreditor", else 105.
int UvoPartnerSumsPrintKind(const QString &Kind);

void DesignInvoice(QWidget *ParentHandle);
void DesignPostingResult(QWidget *ParentHandle);
void DesignJournal(QWidget *ParentHandle);
void DesignAccountSpecification(QWidget *ParentHandle);
void DesignChartOfAccounts(QWidget *ParentHandle);
void DesignReminderLetter(QWidget *ParentHandle);
void DesignAccountStatement(QWidget *ParentHandle);
// Kind "Debitor" or "Kreditor".
void DesignPartnerSums(QWidget *ParentHandle, const QString &Kind);
void DesignJournalPostingList(QWidget *ParentHandle);
void DesignPostedJournal(QWidget *ParentHandle);
void DesignSubscriptionOverview(QWidget *ParentHandle);
void DesignDeposits(QWidget *ParentHandle);
void DesignNetsRegistrations(QWidget *ParentHandle);
void DesignTrialBalance(QWidget *ParentHandle);
void DesignPayslip(QWidget *ParentHandle);
void DesignPayCodeOverview(QWidget *ParentHandle);
// The payroll run lists: pay-code totals (135, record kind 21), eIndkomst totals (136, 22) and
// Nets salary payments (138, 24), each under head kind 23; head kind 0 declares no head.
void DesignPayrollList(QWidget *ParentHandle, int UdskriftId, int RecordKind, int HeadKind);
void DesignNewReminderList(QWidget *ParentHandle);
