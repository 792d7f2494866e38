#pragma once

// The rules of the economy settings window and its frames, without widgets: the settings row's
// statements, the tree of pages, the Nets account number, the term amount of state support, the
// refusals before posting, and when a standard journal is to be made.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The columns of the settings row that the window and every frame select.
QStringList IndstillingerColumns();
// The select of the settings row of :REGNSKABS_ID. KREDITOR_BRUG_AUTOGEN_AF_KREDNR is read as the
// stored value + 1 (the shown choice 1 or 2) and EANNR as an empty text.
QString IndstillingerSelectSQL();
// The update by ID of the given columns only, so that two copies of the row, each edited in part,
// never write back each other's stale values. Columns the row never writes are left out; empty
// when nothing is left.
QString IndstillingerUpdateSQL(const QStringList &Columns);

struct TIndstillingerNode
{
    QString Text;
    QList<TIndstillingerNode> Children;
};
// The navigation tree; the accrual page and the state-support page only for boarding schools.
QList<TIndstillingerNode> IndstillingerTree(bool Kostskole);

// On leaving the Nets "Kontonr": a whole number gets at least 10 digits, padded with zeros on the
// left; any other text is kept as typed.
QString NetsKontonr(const QString &Text);

// The term amount of one state-support row: weekly support x school weeks / terms, rounded to
// øre. Raises with the window's texts when the calendar gives no weeks or no terms are set.
db::Decimal TerminsBelob(const db::Decimal &UgeTilskud, int SkoleUger, const QVariant &Terminer);

// The refusal before posting, or an empty text.
QString TilskudstypeFejl(const QString &Navn, const QVariant &KontoId);
QString MomstypeFejl(const QVariant &MomsSats, const QVariant &KontoId,
                     const QVariant &BogforIkkeMoms);
QString RabatDefinitionFejl(const QVariant &RabatBelob, const QVariant &RabatProcent);

// A typed amount (a fee, a weekly support, a discount): digits with a decimal comma or point and
// at most two decimals; a per cent also lies from 0 to 100. An empty text is no value. Anything
// else raises with a Danish message.
std::optional<db::Decimal> LaesBelob(const QString &Text, bool Procent = false);

// A deposit account's row may be edited or deleted only while its account holds no postings.
bool DepositumKanRedigeres(const QVariant &DepositumAktiv);

// One weekly school fee's period; an empty date is an open end.
struct TUgepris
{
    QVariant Id;
    QDate FraDato, TilDato;
};
// The refusal of a period that ends before it starts or shares a day with another of Andre (the
// other live periods of the books; the row itself, by Id, is passed over), or an empty text.
QString UgeprisFejl(const TUgepris &Raekke, const QList<TUgepris> &Andre);

// A standard journal (incoming payments, creditor payments) is offered when the setting names no
// listed journal, or is empty or below 1.
bool KanEtablereKladde(const QVariant &Setting, const QList<int> &JournalIds);

// The bank interfaces of the creditor bank page, in the order shown.
struct TBankSnitflade
{
    int Id;
    QString Navn;
};
QList<TBankSnitflade> BankSnitflader();
// The detail page of an interface: 1 EDI fields, 2 "no parameters", 0 empty.
int BankSnitfladeSide(const QVariant &Snitflade);
