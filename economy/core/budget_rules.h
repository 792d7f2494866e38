#pragma once

// The widget-free rules of the budget window: the budget record with its month amounts and sum
// accumulators, the spread of a year total over the months, the sums of the sum accounts, the
// reading of a typed or imported amount and the checks of the budget import. Amounts are whole
// øre; the fuzz build links this file on its own.

#include <array>
#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QtGlobal>

inline constexpr int BudgetMaaneder = 12;
using TBudgetMaaneder = std::array<qint64, BudgetMaaneder>;

// The largest amount a month column (numeric(15,2)) holds, in øre.
inline constexpr qint64 BudgetMaxOere = 999'999'999'999'999;

// The amounts of the current row and the twelve accumulators of a sum, months 0 (January) to 11.
class TBudget
{
public:
    void SetMaaned(int Maaned, qint64 Oere);
    qint64 Maaned(int Maaned) const { return maaneder.at(Maaned); }
    const TBudgetMaaneder &Maaneder() const { return maaneder; }
    // The sum of the twelve months.
    qint64 Sum() const { return Sum(maaneder); }
    static qint64 Sum(const TBudgetMaaneder &Maaneder);

    qint64 GetSum(int Maaned) const { return summer.at(Maaned); }
    void SetSum(int Maaned, qint64 Oere);
    void LaegTilSum(const TBudgetMaaneder &Maaneder);
    void NulstilSum() { summer.fill(0); }
    const TBudgetMaaneder &Summer() const { return summer; }

    // A year total over the months: January to November get the total divided by 12 cut to the
    // øre (towards zero), December the rest, so that the months always add up to the total.
    static TBudgetMaaneder FordelAaret(qint64 AarOere);

private:
    TBudgetMaaneder maaneder{};
    TBudgetMaaneder summer{};
};

// One row of the shown budget, as the sum recalculation reads it.
struct TBudgetRaekke
{
    qint64 Kontonr = 0;
    QString Kontotype; // "Drift", "Status", "Overskrift" or "Sum"
    qint64 FraKontonr = 0;
    qint64 TilKontonr = 0;
    TBudgetMaaneder Maaneder{};
};

// A sum account: its type in capitals begins with "SUM". A heading: its type is "OVERSKRIFT".
bool ErSumKonto(const QString &Kontotype);
bool ErOverskrift(const QString &Kontotype);

// For every sum account, the month totals of the rows numbered from its FraKontonr to its
// TilKontonr (the rows ordered by number) that are neither sum accounts nor headings; nothing for
// the other rows.
QList<std::optional<TBudgetMaaneder>> BeregnBudgetSummer(const QList<TBudgetRaekke> &Raekker);

// An amount as typed or imported. Accepted: blanks around it, an optional "-", digits and at most
// one decimal separator ("," or ".") with one or two decimals; thousands separators only as in
// "1.234,50" or "1,234.50" (groups of three, the other separator before the decimals). An empty
// text is no amount (Tom). Anything else is Ugyldig, and a value beyond numeric(15,2) ForStort.
struct TBudgetBeloeb
{
    enum class TFejl { Ingen, Ugyldig, ForStort };
    TFejl Fejl = TFejl::Ingen;
    bool Tom = false;
    qint64 Oere = 0;
    bool Ok() const { return Fejl == TFejl::Ingen; }
};
TBudgetBeloeb LaesBudgetBeloeb(const QString &Tekst);

// Øre as the database reads a text: "-1234.50".
QString BudgetBeloebSomTal(qint64 Oere);
// Øre as the cell editor shows them: "-1234,50".
QString BudgetBeloebSomTekst(qint64 Oere);

// Why a typed amount is refused; empty when it is taken.
QString BudgetBeloebFejltekst(const TBudgetBeloeb &Beloeb, const QString &Tekst);

// Why a new budget's name is refused; empty when it may be created.
QString BudgetNavnFejl(const QString &Navn);

// The receiver fields of the budget import, in calendar order after the account.
QString BudgetImportMaanedsfelt(int Maaned); // "AJANUAR_BELOEB" ..
QString BudgetMaanedsnavn(int Maaned);       // "Januar" ..
QString BudgetMaanedsfelt(int Maaned);       // "JANUAR_BELOEB" ..

// The checks of each imported value (the import's OnValidateField): the account number becomes
// the live account's ID through the look-up, a month amount the database's number text.
class TBudgetImportKontrol
{
public:
    // The ID of the live account of the set of books with that number; nothing when there is
    // none. May raise.
    using TKontoOpslag = std::function<std::optional<int>(qint64 Kontonr)>;
    explicit TBudgetImportKontrol(TKontoOpslag Opslag);

    void ValiderImportFelt(const QString &AFieldname, const QString &AFieldDisplay_name,
                           QString &AFieldValue, QString &AErrorText, int ALineNo) const;

private:
    TKontoOpslag opslag;
};
