/*
 * Holds what the print procedures share while a print runs: the postal-code catalogue and the
 * statement's running balance, each a single function-local static reached through an accessor. A
 * TPostalCatalogueHold must be alive for town lookups to find anything, and the balance must be
 * reset before a new statement's amounts are added. The remaining functions turn dates and numbers
 * into text or pass definitions on to the engine. The shared state has no locking.
 */
#include "economy/printouts/uvo_udskrift_unit.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_modul.h"
#include "printing/base/standard_udskrift.h"
#include "printing/engine/engine.h"

#include <stdexcept>

namespace {

std::unique_ptr<db::DataSet> &catalogue()
{
    static std::unique_ptr<db::DataSet> dataSet;
    return dataSet;
}

db::Decimal &runningBalance()
{
    static db::Decimal balance(0, 2);
    return balance;
}

} // namespace

QString LLDateText(const QDate &Date)
{
    return TStandardUdskrift::DateText(Date);
}

int DefineLLVariable(report::Engine &LL, const QString &Name, const QString &Value, int TypeCode)
{
    return LL.LlDefineVariableExt(Name, Value, TypeCode);
}

int DefineLLField(report::Engine &LL, const QString &Name, const QString &Value, int TypeCode)
{
    return LL.LlDefineFieldExt(Name, Value, TypeCode);
}

QString ZeroPad(qint64 Number, int Width)
{
    // The magnitude as unsigned, so that the smallest 64-bit number has digits too.
    const quint64 magnitude = Number < 0 ? 0 - quint64(Number) : quint64(Number);
    const QString sign = Number < 0 ? QStringLiteral("-") : QString();
    QString digits = QString::number(magnitude);
    // The sign counts towards the width: -5 at width 4 leaves 4 - 1 - 1 = 2 zeros and gives
    // "-005".
    const qsizetype zeros = Width - sign.size() - digits.size();
    if (zeros > 0)
        digits.prepend(QString(zeros, QLatin1Char('0')));
    return sign + digits;
}

int KontospecToAccountNumber(const QString &Text)
{
    bool ok = false;
    const int number = Text.trimmed().toInt(&ok, 10);
    // Empty text and numbers outside the int range fail here too, not only letters.
    if (!ok)
        throw std::invalid_argument(
            (QStringLiteral("Kontonummer skal være et tal: ") + Text).toStdString());
    return number;
}

db::DataSet *PostalCatalogue()
{
    return catalogue().get();
}

QString PostalCatalogueTown(const QString &Postnr)
{
    db::DataSet *postal = PostalCatalogue();
    const QString code = Postnr.trimmed();
    if (!postal || !postal->active() || code.isEmpty())
        return {};
    // POSTNR is a number in TPOSTBY; a code that is none cannot be in it.
    bool ok = false;
    const int number = code.toInt(&ok);
    if (!ok || !postal->locate(QStringLiteral("POSTNR"), number))
        return {};
    return postal->fieldByName(QStringLiteral("BYNAVN")).asString();
}

TPostalCatalogueHold::TPostalCatalogueHold()
{
    // An outer hold has already opened the catalogue; owner stays false, so this hold's destructor
    // leaves it open.
    if (catalogue())
        return;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const TDataDefinition &postal = system.GetPartnerModul().Lookups().Item(0);
    auto dataSet = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    dataSet->setSelectSQL(postal.PostalCodeListSQL());
    system.ReadTransaction().startIfNeeded();
    dataSet->open();
    // Stored only once open has succeeded. If it throws, the shared pointer stays null and the
    // next hold tries again.
    catalogue() = std::move(dataSet);
    owner = true;
}

TPostalCatalogueHold::~TPostalCatalogueHold()
{
    if (owner)
        catalogue().reset();
}

db::Decimal StatementRunningBalance()
{
    return runningBalance();
}

void ResetStatementRunningBalance(const db::Decimal &Start)
{
    runningBalance() = Start.rescaled(2);
}

db::Decimal AddToStatementRunningBalance(const db::Decimal &Amount)
{
    // With both sides at two decimals the units add as integers: 100,00 and -25,50 are 10000 -
    // 2550 = 7450, that is 74,50. On overflow the old balance stays.
    const db::Decimal amount = Amount.rescaled(2);
    qint64 sum = 0;
    if (__builtin_add_overflow(runningBalance().units, amount.units, &sum))
        throw db::DecimalRangeError();
    runningBalance() = db::Decimal(sum, 2);
    return runningBalance();
}
