#pragma once

// The parameters of the account postings and the trial balance printouts, as the ledger
// windows and the print-parameter dialog fill them, and the parameters of the account
// postings' procedure made from them.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class TKontospecParams
{
public:
    int DatoErValgt = 0;    // 1 when a period is chosen
    QDate FraDato, TilDato; // null: an open end
    short KontoErValgt = 0; // 1 when an account range is chosen
    QString FraKonto, TilKonto;
    // Figures of the calling window for the printout's head.
    QString Saldo, Startsaldo, Budget, RestBudget, OpfyldtIProcent;
    int JournalNr = 0; // below 1: none
    QString PosteringTekst;
    QString Bilagsnr;
    int BudgetId1 = 0, BudgetId2 = 0, BudgetId3 = 0, BudgetId4 = 0, BudgetId5 = 0;
    QString BudgetNavn1, BudgetNavn2, BudgetNavn3, BudgetNavn4, BudgetNavn5;
    int AlternativKontoplanId = 0;
    bool MedtagKontiUdenBevaegelse = false;
    bool VisUdlignede = false;
    // What the account postings window fills beyond the printouts' own fields.
    std::optional<db::Decimal> FraBeloeb, TilBeloeb;
    QString PartnerNr; // the customer/creditor criterion

    // The account number of a text; anything but a whole number raises the conversion error.
    static int ToAccountNumber(const QString &Text);
};

// The statement that reads the account postings, and its parameters from Params for the
// set of books: the account ends as numbers only when given, the dates only when a period is
// chosen, the journal number only from 1. Caller is 1 for the window, 0 for the printouts.
extern const QString KontospecSelectSql;
QList<std::pair<QString, QVariant>> KontospecProcedureParams(const TKontospecParams &Params,
                                                             int RegnskabsId, int Caller);
