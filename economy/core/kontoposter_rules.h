#pragma once

// The rules of the account postings window and its print-parameter dialog, without
// widgets: the check of the criteria, the copying between the range edits, when closing postings
// are shown, which panels and columns show, the running balance and the rest of the budget.
// Amounts are whole øre.

#include <optional>
#include <QDate>
#include <QList>
#include <QString>

// The criteria that are checked, as typed.
struct TKontospecKriterier
{
    QDate FraDato, TilDato; // null: not given
    QString FraKonto, TilKonto;
    QString FraBeloeb, TilBeloeb;
};

enum class TKontospecFelt { Ingen, FraDato, FraKonto, TilKonto, FraBeloeb, TilBeloeb };

// The messages of every failing check joined in order, and the first failing field.
struct TKontospecFejl
{
    QString Tekst;
    TKontospecFelt Felt = TKontospecFelt::Ingen;
    bool Ok() const { return Tekst.isEmpty(); }
};
TKontospecFejl ValiderKontospec(const TKontospecKriterier &Kriterier);
// The dates alone, as the date dialog checks them.
QString KontospecDatoFejl(const QDate &FraDato, const QDate &TilDato);

// An account text: blanks around a whole number; nothing for an empty text or one that is no
// number.
std::optional<int> KontospecKontonr(const QString &Tekst);
// An amount text in øre (decimal comma or point, at most two decimals); nothing for an empty
// text or one that is no amount.
std::optional<qint64> KontospecBeloeb(const QString &Tekst);

// The voucher number as a number for sorting: a whole number of digits, else 0.
qint64 KontospecBilagsnrSort(const QString &Bilagsnr);

// The text of the other edit of a range after one was left: the left text when the other is
// empty, else the other unchanged.
QString KontospecUdfyldTomt(const QString &Forladt, const QString &Andet);

// "Medtag årsopgørelse" after "Hent": ticked exactly when the years of the two dates differ (an
// empty date counts as year 0).
bool KontospecMedtagAarsopgoerelse(const QDate &FraDato, const QDate &TilDato);

// A fetched row is shown unless it is matched, and a closing posting only while they are
// included.
bool KontospecVises(bool Udlignet, bool Aarsopgoerelse, bool MedtagAarsopgoerelse);

struct TKontospecVisning
{
    bool BudgetPanel = false;     // one account: the texts equal and not empty
    bool SaldoKolonne = false;    // that, and "Saldo visning" ticked
    bool StartsaldoPanel = false; // the texts equal ignoring case, not empty
    bool BrugerSortering = true;  // the user may sort, filter and group while no "Saldo"
    bool LoebendeSaldo = false;   // the running balance and budget figures are computed
};
TKontospecVisning KontospecVisning(const QString &FraKonto, const QString &TilKonto,
                                   bool SaldoVisning);

// The running balance over the shown rows from Start: each row's balance and the last.
struct TKontospecSaldi
{
    QList<qint64> Saldi;
    qint64 Slut = 0;
};
TKontospecSaldi KontospecLoebendeSaldo(qint64 Start, const QList<std::optional<qint64>> &Beloeb);

// "Rest budget": |year budget| - |balance|.
qint64 KontospecRestBudget(qint64 Budget, qint64 Saldo);

// Øre with two decimals and a decimal comma, "-1234,50".
QString KontospecBeloebTekst(qint64 Oere);
