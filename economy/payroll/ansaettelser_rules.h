#pragma once

// The widget-free rules of the employments page: the salary forms, the regulated rate a standing
// pay line shows, the numbers and dates typed into its grids, and the pay-line clipboard.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

// The salary forms by id: 1 "Måneds lønnet", 2 "14 dags lønnet", 3 "Uge lønnet", 4 "Time lønnet".
const QList<std::pair<int, QString>> &LoenFormer();

// What "Reguleret" shows: none for an empty rate or rate 0; the rate (4 decimals) when the code is
// not regulated; otherwise rate x (1 + P / 100) to 4 decimals, a half to the even digit, P being
// the advance percentage for a person paid in advance and the arrears percentage otherwise.
std::optional<db::Decimal> LoenReguleretSats(const std::optional<db::Decimal> &Sats, bool Reguleres,
                                             bool ForudLoennet, const db::Decimal &ProcentForud,
                                             const db::Decimal &ProcentBagud);

// Units, rates and degrees as typed: decimal comma (or point) with at most two decimals and
// optional thousands separators; an empty text is no value (nullopt with an empty Error). Any
// other text gives nullopt and the Danish refusal in Error.
std::optional<db::Decimal> LoenParseTal(const QString &Tekst, QString *Error);

// A date as typed ("dd.mm.yyyy", "dd-mm-yyyy", "ddmmyy" and the like): an invalid QDate for an
// empty text; nullopt and the refusal in Error for anything else.
std::optional<QDate> LoenParseDato(const QString &Tekst, QString *Error);

// "Fra dato 01.02.2026 ligger efter til dato 31.01.2026." when both are given and the first lies
// after the second; empty otherwise.
QString LoenDatoOrdenFejl(const QDate &Fra, const QDate &Til);

// The copied pay lines of a window: their ids as comma text, and the employment type and the
// agreement of the employment they were copied from. Empty until the first copy.
class TLoenkodeUdklipsHolder
{
public:
    void Kopier(const QString &LinjeIds, int AnsaetTypeId, const QVariant &OverenskomstId);
    bool Tom() const { return ids.isEmpty(); }
    QString LinjeIds() const { return ids; }
    int AnsaetTypeId() const { return ansaetType; }
    // Null when the employment has no agreement.
    QVariant OverenskomstId() const { return overenskomst; }

private:
    QString ids;
    int ansaetType = 0;
    QVariant overenskomst;
};
