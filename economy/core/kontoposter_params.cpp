/*
 * Turns the criteria of a ledger window or printout into the named parameters of the posting
 * query. Criteria that were not given become null values, while flags and the set of books are
 * always sent. The statement and the list belong together: each placeholder in the SQL has an
 * entry of the same name in the list.
 */
#include "economy/core/kontoposter_params.h"

#include "economy/printouts/uvo_udskrift_unit.h"

int TKontospecParams::ToAccountNumber(const QString &Text)
{
    return KontospecToAccountNumber(Text);
}

const QString KontospecSelectSql = QStringLiteral(
    "SELECT FORNAVN, EFTERNAVN, ID, DATO, BELOB, TEKST, BILAGSNR, BOGF_GRP, UDLIGNET, "
    "KONTOTYPE_TILHOER, KONTONR, PARTNERNR, KONTO_ID, BESKRIVELSE, FORFALDSDATO, SALDO, "
    "STARTSALDO, AARSOPGOERELSE, BUDGET_KONTO_AAR_SUM, KONTOTYPE_NAVN, KONTO_DELETED "
    "FROM SP_UVO_KONTOSPECIFIKATION(:AKONTO_ER_VALGT, :AREGNSKABS_ID, :AFRA_KONTO, :ATIL_KONTO, "
    ":ADATO_ER_VALGT, :AFRA_DATO, :ATIL_DATO, :AFRA_BELOEB, :ATIL_BELOEB, :ABILAGSNR, "
    ":POSTERING_TEKST, :ABOGF_GRP, :APARTNERNR, :AMEDTAG_KONTI_UDEN_BEVAEG, :AKALDER)");

QList<std::pair<QString, QVariant>> KontospecProcedureParams(const TKontospecParams &Params,
                                                             int RegnskabsId, int Caller)
{
    // A blank account end becomes null before any conversion, so only a text that holds something
    // can raise the conversion error.
    auto konto = [](const QString &Text) {
        return Text.trimmed().isEmpty() ? QVariant()
                                        : QVariant(TKontospecParams::ToAccountNumber(Text));
    };
    // Dates left in Params are ignored unless DatoErValgt is exactly 1; a single invalid date
    // leaves just that end open.
    auto dato = [&Params](const QDate &Date) {
        return Params.DatoErValgt == 1 && Date.isValid() ? QVariant(Date) : QVariant();
    };
    // Amounts are brought to two decimals, while an amount that is not set becomes null rather
    // than 0, which would be a real limit.
    auto beloeb = [](const std::optional<db::Decimal> &Amount) {
        return Amount ? QVariant::fromValue(Amount->rescaled(2)) : QVariant();
    };
    // Nothing is trimmed here, unlike the account ends, so a text of spaces is sent as a
    // criterion.
    auto tekst = [](const QString &Text) { return Text.isEmpty() ? QVariant() : QVariant(Text); };
    return {
        {QStringLiteral("AKONTO_ER_VALGT"), int(Params.KontoErValgt)},
        {QStringLiteral("AREGNSKABS_ID"), RegnskabsId},
        {QStringLiteral("AFRA_KONTO"), konto(Params.FraKonto)},
        {QStringLiteral("ATIL_KONTO"), konto(Params.TilKonto)},
        {QStringLiteral("ADATO_ER_VALGT"), Params.DatoErValgt},
        {QStringLiteral("AFRA_DATO"), dato(Params.FraDato)},
        {QStringLiteral("ATIL_DATO"), dato(Params.TilDato)},
        {QStringLiteral("AFRA_BELOEB"), beloeb(Params.FraBeloeb)},
        {QStringLiteral("ATIL_BELOEB"), beloeb(Params.TilBeloeb)},
        {QStringLiteral("ABILAGSNR"), tekst(Params.Bilagsnr)},
        {QStringLiteral("POSTERING_TEKST"), tekst(Params.PosteringTekst)},
        {QStringLiteral("ABOGF_GRP"),
         Params.JournalNr >= 1 ? QVariant(Params.JournalNr) : QVariant()},
        {QStringLiteral("APARTNERNR"), tekst(Params.PartnerNr)},
        {QStringLiteral("AMEDTAG_KONTI_UDEN_BEVAEG"), Params.MedtagKontiUdenBevaegelse ? 1 : 0},
        {QStringLiteral("AKALDER"), Caller},
    };
}
