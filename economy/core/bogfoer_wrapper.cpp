/*
 * Collects one-sided amounts in a memory table laid out like journal lines and hands them to
 * PostJournal as one posting group. The constructor defines the fields and opens both tables, so
 * AddLine and callers that fill the dimension table can append straight away. The lines carry no
 * journal line id, so PostJournal has no journal rows to update after posting them.
 */
#include "economy/core/bogfoer_wrapper.h"

#include "core/db/decimal.h"
#include "economy/core/bogforing.h"

#include <stdexcept>

TBogfoerWrapper::TBogfoerWrapper(db::Transaction &Transaction)
    : transaction(Transaction)
{
    BogforingAddLineFields(lines);
    BogforingAddDimensionFields(dimensions);
    lines.open();
    dimensions.open();
}

void TBogfoerWrapper::AddLine(const QString &BilagsNr, const QString &Tekst, const QDate &Dato,
                              const db::Decimal &Belob, int ModKontoId, int ModPartnerId)
{
    if (Belob.units == 0)
        return;
    QVariant lbnr;
    if (!BilagsNr.isEmpty()) {
        bool ok = false;
        const int number = BilagsNr.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("Bilagsnr \"%1\" er ikke et helt tal.").arg(BilagsNr).toStdString());
        lbnr = number;
    }
    lines.append();
    try {
        lines.setFieldValue(QStringLiteral("ID"), 0);
        lines.setFieldValue(QStringLiteral("DATO"), Dato.isValid() ? QVariant(Dato) : QVariant());
        // 0 and not null: BuildPostings skips a line whose account and partner are both null, but
        // takes 0 as no account on this side and writes just the MOD_KONTO_ID posting.
        lines.setFieldValue(QStringLiteral("KONTO_ID"), 0);
        lines.setFieldValue(QStringLiteral("MOD_KONTO_ID"), ModKontoId);
        lines.setFieldValue(QStringLiteral("TEKST"), Tekst);
        lines.setFieldValue(QStringLiteral("MOD_PARTNER_ID"),
                            ModPartnerId > 0 ? QVariant(ModPartnerId) : QVariant());
        lines.setFieldValue(QStringLiteral("BELOB"), QVariant::fromValue(Belob));
        lines.setFieldValue(QStringLiteral("BILAGSNR"),
                            BilagsNr.isEmpty() ? QVariant() : QVariant(BilagsNr));
        lines.setFieldValue(QStringLiteral("LBNR"), lbnr);
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
}

int TBogfoerWrapper::Post()
{
    return PostJournal(lines, &dimensions, false, 0, 0, false, transaction);
}
