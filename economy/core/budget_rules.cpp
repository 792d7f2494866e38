/*
 * Holds the arithmetic and text rules for budget amounts, counted throughout in whole øre so that
 * adding them up never rounds. Typed or imported text enters through LaesBudgetBeloeb, and øre go
 * back out as text with a decimal comma for the editor or a point for the database.
 * BeregnBudgetSummer runs over the rows with a TBudget as its accumulator, while FordelAaret goes
 * the other way and cuts a year into months. TBudgetImportKontrol joins the reading rule to an
 * account look-up handed in by its creator, so these rules need neither a window nor a database.
 */
#include "economy/core/budget_rules.h"

#include <exception>
#include <QRegularExpression>
#include <QStringList>

namespace {

const char *const maanedsnavne[BudgetMaaneder] = {"Januar",    "Februar", "Marts",    "April",
                                                  "Maj",       "Juni",    "Juli",     "August",
                                                  "September", "Oktober", "November", "December"};

} // namespace

void TBudget::SetMaaned(int Maaned, qint64 Oere)
{
    // at() raises std::out_of_range for a month outside 0 to 11, so a wrong index cannot write
    // beside the array.
    maaneder.at(Maaned) = Oere;
}

qint64 TBudget::Sum(const TBudgetMaaneder &Maaneder)
{
    qint64 sum = 0;
    for (const qint64 oere : Maaneder)
        sum += oere;
    return sum;
}

void TBudget::SetSum(int Maaned, qint64 Oere)
{
    summer.at(Maaned) = Oere;
}

void TBudget::LaegTilSum(const TBudgetMaaneder &Maaneder)
{
    for (int m = 0; m < BudgetMaaneder; ++m)
        summer[m] += Maaneder[m];
}

TBudgetMaaneder TBudget::FordelAaret(qint64 AarOere)
{
    TBudgetMaaneder months;
    const qint64 maaned = AarOere / BudgetMaaneder; // towards zero
    months.fill(maaned);
    // December takes what the cut left over. With 100 øre each month gets 8 and December 100 - 88
    // = 12; with -100 the months get -8 and December -12.
    months[BudgetMaaneder - 1] = AarOere - maaned * (BudgetMaaneder - 1);
    return months;
}

bool ErSumKonto(const QString &Kontotype)
{
    return Kontotype.toUpper().startsWith(QStringLiteral("SUM"));
}

bool ErOverskrift(const QString &Kontotype)
{
    return Kontotype.toUpper() == QStringLiteral("OVERSKRIFT");
}

QList<std::optional<TBudgetMaaneder>> BeregnBudgetSummer(const QList<TBudgetRaekke> &Raekker)
{
    QList<std::optional<TBudgetMaaneder>> result;
    result.reserve(Raekker.size());
    TBudget budget;
    for (const TBudgetRaekke &row : Raekker) {
        // Each input row gets exactly one entry, at its own index, because the caller matches sums
        // to rows by position.
        if (!ErSumKonto(row.Kontotype)) {
            result << std::nullopt;
            continue;
        }
        budget.NulstilSum();
        qsizetype i = 0;
        // This loop and the next rely on ascending account numbers: one skips to the start of the
        // range, the other stops at the first number past its end. A row out of order could end
        // the range early. Sum accounts within the range are left out, so the amounts they total
        // are not counted twice.
        while (i < Raekker.size() && Raekker[i].Kontonr < row.FraKontonr)
            ++i;
        for (; i < Raekker.size() && Raekker[i].Kontonr <= row.TilKontonr; ++i)
            if (!ErSumKonto(Raekker[i].Kontotype) && !ErOverskrift(Raekker[i].Kontotype))
                budget.LaegTilSum(Raekker[i].Maaneder);
        result << budget.Summer();
    }
    return result;
}

TBudgetBeloeb LaesBudgetBeloeb(const QString &Tekst)
{
    using TFejl = TBudgetBeloeb::TFejl;
    QString text = Tekst.trimmed();
    if (text.isEmpty())
        return {TFejl::Ingen, true, 0};
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    // "1.234" fits neither pattern and is refused, since it could mean 1234 or a number with three
    // decimals. In the grouped form the back-reference makes the groups share one separator.
    static const QRegularExpression plain(QStringLiteral("^([0-9]+)(?:[.,]([0-9]{1,2}))?$"));
    static const QRegularExpression grouped(
        QStringLiteral("^([0-9]{1,3}(?:([.,])[0-9]{3})(?:\\2[0-9]{3})*)([.,])([0-9]{1,2})$"));
    QString whole, decimals;
    if (const QRegularExpressionMatch m = plain.match(text); m.hasMatch()) {
        whole = m.captured(1);
        decimals = m.captured(2);
    } else if (const QRegularExpressionMatch g = grouped.match(text);
               g.hasMatch() && g.captured(2) != g.captured(3)) {
        // "1.234,50" loses its point here and becomes "1234" and "50", which ends as 123450 øre.
        whole = g.captured(1).remove(g.captured(2));
        decimals = g.captured(4);
    } else {
        return {TFejl::Ugyldig, false, 0};
    }
    // Zeros in front must not count towards the length limit below. One digit is kept, so "000"
    // becomes "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Thirteen digits with two decimals give at most 999,999,999,999,999 øre, which is
    // BudgetMaxOere, so the multiplication by 100 stays far within qint64.
    if (whole.size() > 13)
        return {TFejl::ForStort, false, 0};
    qint64 oere = whole.toLongLong() * 100;
    // A single decimal means tenths: "12,5" gives 1200 + 5 * 10 = 1250 øre.
    if (!decimals.isEmpty())
        oere += decimals.size() == 1 ? decimals.toLongLong() * 10 : decimals.toLongLong();
    if (oere > BudgetMaxOere)
        return {TFejl::ForStort, false, 0};
    return {TFejl::Ingen, false, negative ? -oere : oere};
}

namespace {

QString withSeparator(qint64 Oere, QChar Separator)
{
    // The sign is written separately because the division would lose it for amounts under one
    // krone: -5 øre has 0 whole kroner but must read "-0.05".
    const qint64 abs = Oere < 0 ? -Oere : Oere;
    return (Oere < 0 ? QStringLiteral("-") : QString()) + QString::number(abs / 100) + Separator +
           QStringLiteral("%1").arg(abs % 100, 2, 10, QChar(u'0'));
}

} // namespace

QString BudgetBeloebSomTal(qint64 Oere)
{
    return withSeparator(Oere, u'.');
}

QString BudgetBeloebSomTekst(qint64 Oere)
{
    return withSeparator(Oere, u',');
}

QString BudgetBeloebFejltekst(const TBudgetBeloeb &Beloeb, const QString &Tekst)
{
    switch (Beloeb.Fejl) {
    case TBudgetBeloeb::TFejl::Ugyldig:
        return QStringLiteral("\"%1\" er ikke et gyldigt beløb.").arg(Tekst.trimmed());
    case TBudgetBeloeb::TFejl::ForStort:
        return QStringLiteral("Beløbet er for stort.");
    case TBudgetBeloeb::TFejl::Ingen:
        break;
    }
    return {};
}

QString BudgetNavnFejl(const QString &Navn)
{
    if (Navn.trimmed().isEmpty())
        return QStringLiteral("Et navn for budgettet manglede. Det er derfor ikke oprettet!");
    return {};
}

QString BudgetMaanedsnavn(int Maaned)
{
    // Maaned must be 0 to 11; the array is indexed without a check.
    return QString::fromLatin1(maanedsnavne[Maaned]);
}

QString BudgetMaanedsfelt(int Maaned)
{
    return BudgetMaanedsnavn(Maaned).toUpper() + QStringLiteral("_BELOEB");
}

QString BudgetImportMaanedsfelt(int Maaned)
{
    return u'A' + BudgetMaanedsfelt(Maaned);
}

TBudgetImportKontrol::TBudgetImportKontrol(TKontoOpslag Opslag)
    : opslag(std::move(Opslag))
{}

void TBudgetImportKontrol::ValiderImportFelt(const QString &AFieldname,
                                             const QString &AFieldDisplay_name,
                                             QString &AFieldValue, QString &AErrorText,
                                             int ALineNo) const
{
    if (AFieldname.compare(QStringLiteral("AKONTO_ID"), Qt::CaseInsensitive) == 0) {
        const QString value = AFieldValue;
        const auto ikkeFundet = [&] {
            // The two-argument arg() fills both places in one pass, so a value from the file that
            // contains "%1" is shown as it is and not filled in again.
            AErrorText = QStringLiteral("Fejl i linje %1 kunne ikke finde kontoen. Felt: \"%2\" "
                                        "Værdi: \"%3\"")
                             .arg(ALineNo)
                             .arg(AFieldDisplay_name, value);
            AFieldValue.clear();
        };
        const auto fejl = [&](const QString &Aarsag) {
            AErrorText = QStringLiteral("Fejl i linje %1 . Felt: \"%2\" Værdi: \"%3\"")
                             .arg(ALineNo)
                             .arg(AFieldDisplay_name, value) +
                         u'\r' + Aarsag;
            AFieldValue.clear();
        };
        // A line without an account would reach the database without one and end the run.
        if (value.trimmed().isEmpty()) {
            ikkeFundet();
            return;
        }
        bool ok = false;
        const qint64 kontonr = value.trimmed().toLongLong(&ok);
        if (!ok) {
            fejl(QStringLiteral("\"%1\" er ikke et gyldigt heltal.").arg(value.trimmed()));
            return;
        }
        // An exception from the look-up becomes the error text of this one line instead of leaving
        // the check.
        try {
            const std::optional<int> id = opslag(kontonr);
            if (!id) {
                ikkeFundet();
                return;
            }
            AFieldValue = QString::number(*id);
        } catch (const std::exception &e) {
            fejl(QString::fromUtf8(e.what()));
        }
        return;
    }
    // A field that matches neither the account nor a month runs through the loop and keeps its
    // value and error text untouched.
    for (int m = 0; m < BudgetMaaneder; ++m) {
        if (AFieldname.compare(BudgetImportMaanedsfelt(m), Qt::CaseInsensitive) != 0)
            continue;
        const TBudgetBeloeb beloeb = LaesBudgetBeloeb(AFieldValue);
        if (!beloeb.Ok()) {
            AErrorText =
                QStringLiteral("Fejl i linje %1 kunne ikke konvertere feltet \"%2\" til et "
                               "tal. Værdi: \"%3\"")
                    .arg(ALineNo)
                    .arg(AFieldname, AFieldValue);
            return;
        }
        // "1.234,50" is replaced by "1234.50"; an empty cell stays empty rather than becoming 0.
        AFieldValue = beloeb.Tom ? QString() : BudgetBeloebSomTal(beloeb.Oere);
        return;
    }
}
