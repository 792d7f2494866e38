/*
 * Holds tables of named items, one set per numbered record kind and head kind, and uses them to
 * declare layout fields and variables to a report engine. An item takes its text from a column,
 * from a function over the row and the settings, or from neither. The same sets serve two paths:
 * for the designer each item gives a sample without a row, and for printing it gives its value
 * from the current dataset row. The sets are built once, on first use, but the settings are read
 * again at each call. Postal line and budget percentage helpers close the code.
 */
#include "economy/printouts/uvo_print_sets.h"

#include "core/db/dataset.h"
#include "core/db/value.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_formatting.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/ocr.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/engine/engine.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <QDate>
#include <QVariant>
#include <vector>

namespace {

// What a computed value reads: the row (null while declaring samples) and the settings.
struct Source
{
    // Sample declaration leaves this null, and there only FromSettings functions are run, so a
    // function with that flag must not depend on a row.
    const db::DataSet *Row = nullptr;
    // A reference, not a copy: a Source is made on the stack for one define call and must not be
    // kept beyond it.
    const TUvoConfig &Config;
};

using Compute = std::function<QString(const Source &)>;

// Separate bits tested with &, so a new flag must take the next free power of two. Whether a flag
// matters depends on the path: FromSettings is looked at only for samples, the other two only when
// printing.
enum Flags {
    DesignerOnly = 1, // declared for the designer; printing leaves it empty for its caller
    FromSettings = 2, // the sample is the settings' real value
    ZeroIfMissing = 4 // a row without the column gives "0"
};

// One field or variable of a layout. When printing, DesignerOnly wins, then Value, then Column, so
// a Column set beside a Value would not be read. The member order matters, because the helpers
// below fill the struct by position.
struct Item
{
    QString Name;
    // Passed on to the engine, and also picks the default sample. For a column item, LLTypeDate
    // makes the text go through LLDateText.
    int Type = LLTypeText;
    QString Column; // the source column, when Value is not set
    // Stored in sets that live until the program ends, so a lambda here must capture its column
    // names and numbers by value.
    Compute Value;
    QString Sample; // empty: a sample of the type
    int Flags = 0;
};

using Set = std::vector<Item>;

// ---- Reading a row ---------------------------------------------------------------------------

QString decimalComma(QString text)
{
    // Replaces every dot, not just the last, so it suits plain number text only: "1325.25" becomes
    // "1325,25", but a dot used for thousands would turn into a comma too.
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The text of a value as its data field gives it: numbers with a decimal comma.
QString valueText(const db::Value &value, int type)
{
    if (value.isNull())
        return {};
    // The declared type is tested before the stored one: a date item gets LLDateText whatever the
    // variant holds, while the same date declared as text falls through to the dd-MM-yyyy case
    // below.
    const QVariant &v = value.variant();
    if (type == LLTypeDate)
        return LLDateText(value.asDate());
    // Decimals are caught before the switch and keep their exact digits, with no detour through
    // double.
    if (db::isDecimalVariant(v))
        return decimalComma(v.value<db::Decimal>().toString());
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0,3", not
        // "0,30000000000000004". With 'g', a value of 1e15 or more changes to exponent form.
        return decimalComma(QString::number(v.toDouble(), 'g', 15));
    case QMetaType::Bool:
        // The same words that the computed Hoved.Bogført item and the boolean sample use, so
        // boolean items look alike on each path.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    default:
        return value.asString();
    }
}

// Keeps two cases apart: nullopt means no row or no such column, while a null in the database
// comes back as a Value that is null. PBSTilmeldt.Afmeldt relies on the difference; most other
// callers treat the two alike.
std::optional<db::Value> columnValue(const Source &source, const QString &column)
{
    if (!source.Row)
        return std::nullopt;
    const int index = source.Row->fieldIndex(column);
    if (index < 0)
        return std::nullopt;
    return source.Row->field(index);
}

// The column's text; empty when the row lacks it or it is null.
QString text(const Source &source, const QString &column, int type = LLTypeText)
{
    const std::optional<db::Value> value = columnValue(source, column);
    return value ? valueText(*value, type) : QString();
}

// An empty string is not null, so a column holding "" counts as present here.
bool isNullOrMissing(const Source &source, const QString &column)
{
    const std::optional<db::Value> value = columnValue(source, column);
    return !value || value->isNull();
}

// The amount rounded to øre, half away from zero; nullopt when the row has none.
std::optional<db::Decimal> amount(const Source &source, const QString &column)
{
    const std::optional<db::Value> value = columnValue(source, column);
    if (!value || value->isNull())
        return std::nullopt;
    // Scale 2 is what lets callers use units directly as øre and subtract two amounts without
    // rescaling.
    return value->asDecimal(2).rescaled(2);
}

QString decimalText(const db::Decimal &value)
{
    return decimalComma(value.toString());
}

// ---- Items -----------------------------------------------------------------------------------

Item col(const char *name, int type, const char *column)
{
    // Item names hold Danish letters and are read as UTF-8; the column names are plain ASCII, for
    // which Latin-1 is enough.
    return Item{QString::fromUtf8(name), type, QString::fromLatin1(column), {}, {}, 0};
}

// An item computed from the row. Its function is not run for the designer, which shows the given
// sample or, without one, the default for the type. That is why a function with side effects, such
// as the statement balance, is harmless there.
Item calc(const char *name, int type, Compute value, const char *sample = nullptr)
{
    return Item{QString::fromUtf8(name),
                type,
                {},
                std::move(value),
                sample ? QString::fromUtf8(sample) : QString(),
                0};
}

// Printing still sends such an item to the engine, with an empty text. A caller with a real value
// therefore has to define it after DefineRecordFields or DefineHeadVariables, and again after each
// further call.
Item designer(const char *name, int type)
{
    return Item{QString::fromUtf8(name), type, {}, {}, {}, DesignerOnly};
}

// The function is run for the designer as well as for printing, the first time with a null row, so
// it may read Config only.
Item settings(const char *name, int type, Compute value)
{
    return Item{QString::fromUtf8(name), type, {}, std::move(value), {}, FromSettings};
}

// Declares a name that has no column of its own, so that layouts can still refer to it. The
// designer shows the last part of the name, while print shows nothing.
Item empty(const char *name, int type = LLTypeText)
{
    return calc(name, type, [](const Source &) { return QString(); });
}

// The first of two columns that is not null.
Item firstOf(const char *name, const char *column, const char *fallBack)
{
    // Converted once here and captured by value, because the lambda outlives this call.
    const QString a = QString::fromLatin1(column), b = QString::fromLatin1(fallBack);
    return calc(name, LLTypeText, [a, b](const Source &s) {
        // Only null or a missing column leads to the fallback. An empty string in the first column
        // is kept and printed as empty.
        return isNullOrMissing(s, a) ? text(s, b) : text(s, a);
    });
}

// Field or variable n of the simple list: the text of the row's field at position n (from 1).
void positional(Set &set, const char *prefix, int count)
{
    // The names run from 001 up to count whatever the query returns, so a layout can be made
    // before the columns are known.
    for (int n = 1; n <= count; ++n) {
        const QString name = QString::fromLatin1(prefix) + ZeroPad(n, 3);
        set.push_back(Item{name,
                           LLTypeText,
                           {},
                           [n](const Source &s) {
                               // A row with fewer fields than the set has items gives empty texts
                               // for the rest. Without this test field(n - 1) would read past the
                               // last field.
                               if (!s.Row || n > s.Row->fieldCount())
                                   return QString();
                               // Positions count from 1 in the names but from 0 in the dataset, so
                               // Felt_001 reads field(0).
                               return valueText(s.Row->field(n - 1), LLTypeText);
                           },
                           QStringLiteral("c_") + name,
                           0});
    }
}

// ---- Values of the heads -----------------------------------------------------------------------

Item senderLine(const char *name, int line)
{
    return settings(name, LLTypeText,
                    [line](const Source &s) { return s.Config.SenderLine(line); });
}

void sender(Set &set, const char *prefix)
{
    static const char *const suffixes[] = {"Navn", "Adresse1", "Adresse2", "Adresse3", "Adresse4"};
    for (int line = 1; line <= 5; ++line) {
        // The joined name has to live in a variable until senderLine has copied it into a QString,
        // since constData only points into it.
        const QByteArray name = QByteArray(prefix) + '.' + suffixes[line - 1];
        set.push_back(senderLine(name.constData(), line));
    }
}

// The four Nets numbers; with OnlyForNets they are "0" and empty while the books do not
// deliver to Nets.
void netsNumbers(Set &set, bool OnlyForNets)
{
    // Decides at each evaluation, not when the set is built, so a change of PBS_BRUGER shows at
    // the next define call. It is copied into the four lambdas, as this local is gone when they
    // run.
    const auto on = [OnlyForNets](const Source &s) { return !OnlyForNets || s.Config.PBS_BRUGER; };
    set.push_back(settings("PBSNummer", LLTypeNumber, [on](const Source &s) {
        // Off means "0" for the two number items, and an empty text for their zero-padded twins
        // below, so that neither prints as a real number. The designer sample follows the same
        // switch, as these are settings items.
        return on(s) ? s.Config.PBS_NUMMER : QStringLiteral("0");
    }));
    set.push_back(settings("PBSDebGrpNr", LLTypeNumber, [on](const Source &s) {
        return on(s) ? s.Config.PBS_DEB_GRUPPE_NR : QStringLiteral("0");
    }));
    set.push_back(settings("PBSNummerTxt", LLTypeText, [on](const Source &s) {
        return on(s) ? UvoZeroPadRaw(s.Config.PBS_NUMMER, 8) : QString();
    }));
    set.push_back(settings("PBSDebGrpNrTxt", LLTypeText, [on](const Source &s) {
        return on(s) ? UvoZeroPadRaw(s.Config.PBS_DEB_GRUPPE_NR, 4) : QString();
    }));
}

// Shows the CPR number only while the books deliver to Nets (PBS_BRUGER); otherwise it is empty
// even when the row has one. It is a calc item, so the designer shows the name's last part and no
// number.
Item cprForNets(const char *name, const char *column)
{
    const QString c = QString::fromLatin1(column);
    return calc(name, LLTypeText,
                [c](const Source &s) { return s.Config.PBS_BRUGER ? text(s, c) : QString(); });
}

// Joins two columns with a space that is added whatever they hold: an empty first name leaves a
// leading space.
Item fullName(const char *name, const char *first, const char *last)
{
    const QString a = QString::fromLatin1(first), b = QString::fromLatin1(last);
    return calc(name, LLTypeText,
                [a, b](const Source &s) { return text(s, a) + QLatin1Char(' ') + text(s, b); });
}

// The address rule: with a second address line the block's second line is it and the third the
// postal line; without one the postal line moves up and the third is empty.
void addressRule(Set &set, const char *second, const char *third, const char *address2,
                 const char *postnr)
{
    const QString a = QString::fromLatin1(address2), p = QString::fromLatin1(postnr);
    // With ADRESSE2 "Stuen" and a POSTNR, the second line is "Stuen" and the third the postal
    // line. With ADRESSE2 empty or null, the second is the postal line and the third is empty, so
    // the block has no gap.
    set.push_back(calc(second, LLTypeText, [a, p](const Source &s) {
        const QString line = text(s, a);
        return line.isEmpty() ? UvoPostalLine(text(s, p)) : line;
    }));
    set.push_back(calc(third, LLTypeText, [a, p](const Source &s) {
        // Must test the same column as the item above, in the opposite sense; if the two tests
        // differed, the postal line could print twice or not at all.
        return text(s, a).isEmpty() ? QString() : UvoPostalLine(text(s, p));
    }));
}

// Gives one amount in two forms, from the same rounded decimal so that they agree: 1325.25 has
// 132525 units, which is the Øre text, and the Kroner text is "1325,25". A null or missing amount
// leaves both empty instead of zero.
void totals(Set &set, const char *column)
{
    const QString c = QString::fromLatin1(column);
    set.push_back(calc("Bund.TotalBeløb.Øre", LLTypeNumber, [c](const Source &s) {
        const std::optional<db::Decimal> sum = amount(s, c);
        return sum ? QString::number(sum->units) : QString();
    }));
    set.push_back(calc("Bund.TotalBeløb.Kroner", LLTypeNumber, [c](const Source &s) {
        const std::optional<db::Decimal> sum = amount(s, c);
        return sum ? decimalText(*sum) : QString();
    }));
}

// Books without an FI creditor number take no FI payments: no payment line, so that their
// invoices still print. A row without the customer number or voucher id gets none either; a line
// that cannot be built for what the row holds raises TOcr's error.
bool takesFiPayments(const Source &s)
{
    // An identifier of nothing but spaces counts as none.
    return !s.Config.FI_KREDITOR_IDENT.trimmed().isEmpty();
}

// Builds the payment line that identifies the customer and not a voucher. Invoices and statements
// pass type code "04", reminders "05".
QString customerNoLine(const Source &s, const QString &typeCode)
{
    if (!takesFiPayments(s))
        return {};
    // Trimmed before the test, so a customer number of only spaces gives no line instead of
    // reaching TOcr.
    const QString partnerNr = text(s, QStringLiteral("PARTNERNR")).trimmed();
    if (partnerNr.isEmpty())
        return {};
    TOcrOpslagDb opslag;
    return TOcr::CreateLineForCustomerNo(opslag, QStringLiteral("71"), partnerNr, typeCode);
}

// Picks one of three lines. With KMD_DEBITOR_BRUGER on, the line comes from UvoOcrLineForBilag,
// even if OCR_FAKTURA_BRUG_PARTNERNR is on too. With only the latter on, it is the customer number
// line. With neither, it is the line for the voucher in ID.
QString invoiceLine(const Source &s)
{
    if (!s.Config.KMD_DEBITOR_BRUGER && s.Config.OCR_FAKTURA_BRUG_PARTNERNR)
        return customerNoLine(s, QStringLiteral("04"));
    // This test also guards the next step: columnValue gives nullopt for a missing ID, and the
    // arrow below would then dereference an empty optional.
    if (!takesFiPayments(s) || isNullOrMissing(s, QStringLiteral("ID")))
        return {};
    const qint64 id = columnValue(s, QStringLiteral("ID"))->asInt64();
    if (s.Config.KMD_DEBITOR_BRUGER)
        return UvoOcrLineForBilag(int(id));
    TOcrOpslagDb opslag;
    return TOcr::CreateLineForVoucher(opslag, QStringLiteral("71"), id);
}

// Given as an explicit sample so that the designer shows something with the length and shape of a
// payment line; the default would be just the word "Linje".
constexpr const char *OcrSample = "+71<000000000123404+12345678<";

// The invoice, reminder and statement heads share the item name and the sample and differ only in
// the function they pass in.
Item ocrLine(Compute line)
{
    return calc("Bund.OCR.Linje", LLTypeText, std::move(line), OcrSample);
}

Item fiCreditor()
{
    return settings("Bund.FI-Kreditornummer", LLTypeText,
                    [](const Source &s) { return s.Config.FI_KREDITOR_IDENT; });
}

// ---- The record kinds ------------------------------------------------------------------------

std::map<int, Set> recordSets()
{
    // Short names for the type constants, to keep the tables below readable.
    const int T = LLTypeText, N = LLTypeNumber, D = LLTypeDate;
    // The keys are the Kind numbers callers pass in. A number without an entry has no set, and the
    // define calls then declare nothing from it. Items go to the engine in the order they are
    // listed.
    std::map<int, Set> sets;
    sets[1] = {col("Nummer", T, "VARENR"),    col("Tekst", T, "TEKST"),
               col("Antal", N, "ANTAL"),      col("Enhedspris", N, "STKPRIS"),
               col("LinjeTotal", N, "TOTAL"), col("MomsLinjeTotal", N, "MOMSBELOB")};
    positional(sets[2], "Felt_", 30);
    // KONTO and MOD_KONTO each take an account number if the row has one and a customer number if
    // not, so a posting against a customer still shows a number in both columns.
    sets[3] = {col("DATO", D, "DATO"),
               col("TEKST", T, "TEKST"),
               col("BILAGSNR", T, "BILAGSNR_TXT"),
               col("BELØB", N, "BELOB"),
               firstOf("KONTO", "MOD_KONTONR", "MOD_PARTNERNR"),
               firstOf("MOD_KONTO", "KONTONR", "PARTNERNR"),
               col("MOMS", T, "KODE")};
    sets[5] = {col("Dato", D, "DATO"),
               col("Kontonr", T, "KONTONR"),
               col("kontonavn", T, "BESKRIVELSE"),
               col("Beløb", N, "BELOB"),
               col("Tekst", T, "TEKST"),
               col("Bilagsnr", T, "BILAGSNR"),
               col("Partnernr", T, "PARTNERNR"),
               col("Saldo", N, "SALDO"),
               col("Journalnr", N, "BOGF_GRP"),
               col("StartSaldo", N, "STARTSALDO"),
               col("Årsopgørelse", T, "AARSOPGOERELSE"),
               col("Kontotypenavn", T, "KONTOTYPE_NAVN"),
               col("BudgetAarSumPrKonto", N, "BUDGET_KONTO_AAR_SUM")};
    sets[6] = {col("Kontonr", T, "KONTONR"),
               col("kontonavn", T, "BESKRIVELSE"),
               col("Kontotype", T, "KONTOTYPE"),
               col("Tilhører", T, "KONTOTYPE_TILHOER"),
               col("KontoFra", T, "FRA_KONTONR"),
               col("KontoTil", T, "TIL_KONTONR"),
               designer("BogfType", T)};
    sets[7] = {col("Tekst", T, "TEKST"), col("Bilagsnr", T, "BILAGSNR"),
               col("Forfaldsdato", D, "FORFALDSDATO"), col("Posteringsdato", D, "DATO"),
               col("Beløb", N, "BELOB")};
    sets[8] = {col("Postering.Dato", D, "DATO"), col("Postering.Bilagsnr", T, "BILAGSNR"),
               col("Postering.Tekst", T, "TEKST"), col("Postering.Beløb", N, "BELOB"),
               calc("Postering.Saldo", N, [](const Source &s) {
                   // Evaluating this item passes the row's amount on to the running balance, so it
                   // has side effects: rows must be defined in print order and once each, or an
                   // amount counts twice. A row without an amount prints the balance as it stands.
                   const std::optional<db::Decimal> belob = amount(s, QStringLiteral("BELOB"));
                   return decimalText(belob ? AddToStatementRunningBalance(*belob)
                                            : StatementRunningBalance());
               })};
    sets[9] = {col("Sum", N, "BELOB"),
               col("Indeværende", N, "INDEVAERENDE"),
               col("Sidste", N, "SIDSTE"),
               col("Ældre", N, "AELDRE"),
               col("Kundenr", T, "PARTNERNR"),
               col("Fornavn", T, "FORNAVN"),
               col("Efternavn", T, "EFTERNAVN"),
               col("Kundegruppenr", N, "PARTNER_GRP_NR"),
               col("Kundegruppenavn", T, "PARTNER_GRP_TEKST")};
    sets[10] = {col("Kontonr", T, "KONTONR"), col("Kontonavn", T, "KONTONAVN"),
                col("Nuv saldo", N, "NUVSALDO"), col("Bevægelse", N, "BEVAEGELSE"),
                col("Ny saldo", N, "NYSALDO")};
    sets[11] = {col("Dato", D, "DATO"), col("Beløb", N, "BELOB"), col("Bilagsnr", T, "BILAGSNR"),
                col("Kontonr", T, "CKONTONR"), col("Kontonavn", T, "CKONTONAVN")};
    // The payer and the pupil each come as one name column, which goes into Fornavn; the Efternavn
    // items are declared empty beside them.
    sets[12] = {col("Partner.nr", T, "BETALERNR"),
                col("Partner.Fornavn", T, "BETALER"),
                empty("Partner.Efternavn"),
                col("Partner.CPR", T, "BETALER_CPR"),
                col("Partner.PBS", T, "PBS"),
                col("Relation.CPR", T, "ELEVCPR"),
                col("Relation.Fornavn", T, "ELEVNAVN"),
                empty("Relation.Efternavn"),
                col("Relation.Klasse", T, "ELEVENS_KLASSE"),
                col("Abonnement.Startdato", D, "STARTDATO"),
                col("Abonnement.Slutdato", D, "SLUTDATO"),
                col("Abonnement.Abonnementslinje", T, "VAREBETEGNELSE"),
                col("Abonnement.Ratepris", N, "RATEPRIS"),
                col("Abonnement.AntalTerminer", T, "ANTAL_RATER")};
    sets[13] = {
        col("Depositum.Kontonr", N, "KONTONR"),        col("Depositum.Kontonavn", T, "KONTONAVN"),
        col("Depositum.Kundenr", N, "KUNDENR"),        col("Depositum.Kundenavn", T, "KUNDENAVN"),
        col("Depositum.IaltBeloeb", N, "IALT_BELOEB"), designer("Depositum.Boern", T)};
    // Adds Depositum.Barn1 to Depositum.Barn7. The temporary byte array lives until the end of the
    // statement, long enough for designer to copy the name.
    for (int n = 1; n <= 7; ++n)
        sets[13].push_back(
            designer(QByteArray("Depositum.Barn" + QByteArray::number(n)).constData(), T));
    sets[17] = {calc(
                    "PBSTilmeldt.Afmeldt", T,
                    [](const Source &s) {
                        // Uses columnValue and not text, because the two kinds of absence differ
                        // here: a row without the column gives an empty text, while a null or any
                        // number other than 1 gives "nej".
                        const std::optional<db::Value> v =
                            columnValue(s, QStringLiteral("AFMELD_PBS"));
                        if (!v)
                            return QString();
                        return !v->isNull() && v->asInt64() == 1 ? QStringLiteral("ja")
                                                                 : QStringLiteral("nej");
                    },
                    "nej"),
                col("PBSTilmeldt.Handling", T, "TIL_AFMELDT"),
                col("PBSTilmeldt.PBSAftalenr", T, "EKSTERNT_KUNDENR"),
                col("PBSTilmeldt.PBSKundenr", T, "INTERNT_KUNDENR"),
                col("PBSTilmeldt.PBSNytKundenr", T, "luKUNDENRNAVN"),
                col("PBSTilmeldt.CprNr", T, "luPARTNERCPRNR"),
                col("PBSTilmeldt.Navn", T, "luPARTNERNAVN"),
                col("PBSTilmeldt.TilmeldtDato", D, "TILMELDT_DATO"),
                col("PBSTilmeldt.AfmeldtDato", D, "AFMELDT_DATO"),
                col("PBSTilmeldt.AfmeldtAf", T, "AFMELDT_TEKST")};
    // A budget column that the query did not select prints as "0". A column that is there but null
    // still prints empty, because ZeroIfMissing looks only at whether the column exists.
    const auto budgetSum = [N](const char *name, const char *column) {
        Item item = col(name, N, column);
        item.Flags |= ZeroIfMissing;
        return item;
    };
    // Null or missing amounts count as zero, and both results have scale 2, so their units can be
    // compared and subtracted directly.
    const auto budgetAndSaldo = [](const Source &s) {
        return std::pair{amount(s, QStringLiteral("BUDGET")).value_or(db::Decimal(0, 2)),
                         amount(s, QStringLiteral("SALDO")).value_or(db::Decimal(0, 2))};
    };
    sets[18] = {col("Kontonr", T, "KONTONR"),
                col("kontonavn", T, "BESKRIVELSE"),
                col("Kontotype", T, "KONTOTYPE"),
                col("Tilhører", T, "KONTOTYPE_TILHOER"),
                col("KontoFra", T, "FRA_KONTONR"),
                col("KontoTil", T, "TIL_KONTONR"),
                col("Saldo", N, "SALDO"),
                col("Moms", T, "MOMSTYPE_NAVN"),
                col("Spærret", T, "SPAERRET_JN"),
                col("Budget", N, "BUDGET"),
                col("Aartildato", N, "AAR_TILDATO"),
                col("SidsteAarSaldo", N, "SIDSTE_AAR_SALDO"),
                calc("BudgetRest", N,
                     [budgetAndSaldo](const Source &s) {
                         const auto [budget, saldo] = budgetAndSaldo(s);
                         // Without a budget the rest is a plain "0", not the balance with a minus
                         // sign.
                         if (budget.units == 0)
                             return QStringLiteral("0");
                         // Signs are dropped first, since income and cost accounts carry opposite
                         // ones: a budget of -1000.00 and a balance of 250.00 give 100000 - 25000
                         // = 75000 units, "750,00". A balance larger than the budget gives a
                         // negative rest.
                         return decimalText(
                             db::Decimal(std::abs(budget.units) - std::abs(saldo.units), 2));
                     }),
                calc("BudgetRestPct", N,
                     [budgetAndSaldo](const Source &s) {
                         const auto [budget, saldo] = budgetAndSaldo(s);
                         return QString::number(UvoBudgetRestPct(budget, saldo));
                     }),
                budgetSum("BudgetPeriodeSum", "BUDGET_KONTO_PERIODE_SUM"),
                budgetSum("BudgetÅrSum", "BUDGET_KONTO_PERIODE_SUM"),
                budgetSum("BudgetPeriodeSum2", "BUDGET_KONTO_PERIODE_SUM2"),
                budgetSum("BudgetAarSum3", "BUDGET_KONTO_AAR_SUM3"),
                budgetSum("BudgetAarSum4", "BUDGET_KONTO_AAR_SUM4"),
                budgetSum("BudgetAarSum5", "BUDGET_KONTO_AAR_SUM5"),
                designer("BogfType", T)};
    sets[19] = {col("LønkodeNr", T, "LOENKODE"),
                col("LønkodeNavn", T, "LOENKODE_NAVN"),
                col("Beløb", N, "BELOEB"),
                col("Beskrivelse", T, "BESKRIVELSE"),
                col("Udregning", T, "UDREGNING"),
                col("Fejltekst", T, "FEJL_TEKST"),
                col("VisIkkePaaLoenseddel", N, "VIS_IKKE_PAA_LOENSEDDEL"),
                col("UdskriftKodeId", N, "UDSKRIFT_KODE_ID")};
    sets[20] = {col("LønkodeNr", T, "LOENKODE_NR"),
                col("LønkodeNavn", T, "LOENKODE_NAVN"),
                col("Pensionsgivende", T, "PENSIONS_GIVENDE"),
                col("Ferieberettigetløn", T, "FERIE_BERETTIGET_LOEN"),
                col("Sats", T, "SATS"),
                col("KontoBagud", T, "KONTO_NAVN"),
                col("KontoForud", T, "FORUD_KONTO_NAVN"),
                col("KontoTypeNavn", T, "KONTOTYPE_NAVN"),
                col("Overenskomst", T, "OVERENSKOMST_NAVN"),
                col("Ansættelse", T, "ANSAETTELSE_NAVN"),
                col("Enheder", T, "ENHEDER"),
                col("Enhedstype", T, "ENHEDS_TYPE_NAVN"),
                col("MedtagVedTimeSammenTæl", T, "MEDTAG_VED_ANTAL_TIMER"),
                col("BeløbEnhedsTypeNavn", T, "BELOEBS_ENHEDS_TYPE_NAVN"),
                col("Reguleres", T, "REGULERES"),
                col("OprettetAfVindrop", T, "OPRETTET_AF_VINDROP")};
    sets[21] = {col("LønkodeNr", T, "TOTAL_LOENKODE"), col("LønkodeNavn", T, "TOTAL_NAVN"),
                col("TotalBeløb", N, "TOTAL_BELOEB")};
    sets[22] = {col("EIndkomstKode", T, "EINDKOMST_RECORDTYPE"), col("Beløb", N, "BELOEB")};
    // These columns are named in mixed case, unlike those of the other sets.
    sets[24] = {col("Navn", T, "Navn"),           col("NettoLoen", N, "NettoLoen"),
                col("Pension", N, "Pension"),     col("Skat", N, "Skat"),
                col("AMbidrag", N, "AMbidrag"),   col("ATP", N, "ATP"),
                col("Gruppeliv", N, "Gruppeliv"), col("FeriepengeNetto", N, "FeriepengeNetto")};
    sets[25] = {col("Cprnr", T, "CPR"),
                col("Fornavn", T, "FORNAVN"),
                col("Efternavn", T, "EFTERNAVN"),
                col("Kundenr", T, "PARTNERNR"),
                col("SkyldigtBeløb", N, "SKYLDIGT_BELOB"),
                col("ÆldsteForfaldsdato", D, "ALDSTE_FORFALDSDATO"),
                col("AntalOverskredneDage", N, "ANTAL_OVERSKREDNE_DAGE"),
                col("RykkerGebyr", N, "RYKKER_GEBYR"),
                col("SidsteRykkerSendtJaNej", T, "SIDSTE_RYKKER_TIDL_SENT"),
                col("SenesteRykkerBeskrivelse", T, "SENESTE_RYKKERBESKRIVELSE"),
                col("SidsteRykkerSendtDato", D, "RYKKER_SENDT")};
    return sets;
}

// ---- The head kinds --------------------------------------------------------------------------

std::map<int, Set> headSets()
{
    const int T = LLTypeText, N = LLTypeNumber, D = LLTypeDate, B = LLTypeBoolean;
    std::map<int, Set> sets;

    // The reference stays valid while more kinds are added below, because inserting into a
    // std::map does not move its elements. A container that moves them would break this.
    Set &invoice = sets[1];
    invoice = {col("Hoved.Bilagsnummer", T, "NUMMER"),
               col("Hoved.Dato", D, "FAKTURADATO"),
               col("Hoved.Forfaldsdato", D, "FORFALDSDATO"),
               col("Hoved.Bilagstype", T, "BILAGSTYPE"),
               col("Hoved.Rekvisitionsnr", T, "REKVISITIONSNR"),
               calc("Hoved.Bogført", B,
                    [](const Source &s) {
                        // Derived from the posting date: a row with a date in BOGFORINGSDATO is
                        // posted, and one where it is null or not selected is "False".
                        return isNullOrMissing(s, QStringLiteral("BOGFORINGSDATO"))
                                   ? QStringLiteral("False")
                                   : QStringLiteral("True");
                    }),
               col("Hoved.Kreditor.Fakturanr", T, "KREDITOR_FAKTURANR"),
               settings("Hoved.CVRnr", T, [](const Source &s) { return s.Config.CVRNR; }),
               cprForNets("Partner.Cprnr", "PARTNER_CPRNR")};
    // True ties the numbers to PBS_BRUGER, as the CPR item just above is.
    netsNumbers(invoice, true);
    invoice.push_back(col("Partner.Nummer", T, "PARTNERNR"));
    invoice.push_back(fullName("Partner.Navn", "PARTNER_FORNAVN", "PARTNER_EFTERNAVN"));
    invoice.push_back(col("Partner.Adresse1", T, "PARTNER_ADRESSE1"));
    addressRule(invoice, "Partner.Adresse2", "Partner.Adresse3", "PARTNER_ADRESSE2",
                "PARTNER_POSTNR");
    invoice.push_back(empty("Partner.Adresse4"));
    invoice.push_back(empty("Partner.Adresse5"));
    totals(invoice, "TOTALBELOB");
    invoice.push_back(ocrLine(invoiceLine));
    invoice.push_back(fiCreditor());
    sender(invoice, "Firma");

    // Var_001 to Var_015 take the head row's fields by position, as Felt_ does for the lines of
    // the same kind.
    positional(sets[2], "Var_", 15);

    // The four amounts are not read from the row; the caller supplies them when printing.
    sets[3] = {col("Kladdenavn", T, "TEKST"), col("Kladdetype", T, "KLADDETYPE"),
               designer("Saldo", N),          designer("Budget", N),
               designer("RestBudget", N),     designer("OpfyldtIProcent", T)};

    sender(sets[4], "Kreditor");

    Set &reminder = sets[7];
    reminder = {col("Partner.Nummer", T, "PARTNERNR"),
                fullName("Partner.Navn", "FORNAVN", "EFTERNAVN"),
                col("Partner.Adresse1", T, "ADRESSE1")};
    // The same rule as for invoices, but this row's columns have no PARTNER_ prefix.
    addressRule(reminder, "Partner.Adresse2", "Partner.Adresse3", "ADRESSE2", "POSTNR");
    reminder.push_back(cprForNets("Partner.Cprnr", "CPR"));
    netsNumbers(reminder, true);
    reminder.push_back(col("Hoved.Dato", D, "DATO"));
    reminder.push_back(col("Hoved.Forfaldsdato", D, "FORFALDSDATO"));
    reminder.push_back(col("Hoved.Rykkergebyr", N, "RYKKERGEBYR"));
    totals(reminder, "SUM");
    reminder.push_back(
        ocrLine([](const Source &s) { return customerNoLine(s, QStringLiteral("05")); }));
    reminder.push_back(fiCreditor());
    sender(reminder, "Firma");

    // With the KMD debtor option too: a statement row names no voucher, so the customer's line.
    sets[8] = {col("Partner.CPR", T, "CPR"),
               col("Partner.Nummer", T, "PARTNERNR"),
               col("Partner.Navn", T, "FULDENAVN"),
               col("Partner.Adresse1", T, "ADRESSE1"),
               col("Partner.Adresse2", T, "ADRESSE2"),
               col("Partner.Postnr", T, "POSTNR"),
               calc("Partner.By", T,
                    [](const Source &s) {
                        // The town is looked up from the postal code and is an item of its own
                        // here. This kind does not use the address rule, so an empty second
                        // address line stays empty.
                        return PostalCatalogueTown(text(s, QStringLiteral("POSTNR")));
                    }),
               ocrLine([](const Source &s) { return customerNoLine(s, QStringLiteral("04")); }),
               fiCreditor()};

    sets[9] = {designer("Dato", D), designer("Samletsum", N), designer("Søgetype", T)};

    // False: this kind shows the numbers whether or not PBS_BRUGER is on.
    netsNumbers(sets[16], false);

    Set &payslip = sets[19];
    payslip = {col("PeriodeFraDag", D, "LOEN_PERIODE_FRA_DAG"),
               col("PeriodeTilDag", D, "LOEN_PERIODE_TIL_DAG"),
               col("Køerselsdato", D, "KOERSELSDATO"),
               col("Ansættelse", T, "ANSAET_TYPE_NAVN"),
               col("Beskæftigelsesgrad", N, "BESKAEF_GRAD"),
               col("DispDato", D, "DISP_DAG"),
               col("DispKonto", T, "DISP_KONTO"),
               col("NæsteløntrinDato", D, "NAESTE_LOENTRIN_DATO"),
               settings("SkoleNavnOgAdr", T,
                        [](const Source &s) {
                            QString out = s.Config.SenderLine(1);
                            // Each line is added with its dash even if it is empty, so there are
                            // always five dashes from this joining: lines "A", "B", "C" and two
                            // empty ones give "A-B-C---" followed by the CVR number.
                            for (int line = 2; line <= 5; ++line)
                                out += QLatin1Char('-') + s.Config.SenderLine(line);
                            return out + QLatin1Char('-') + s.Config.CVRNR;
                        }),
               settings("CvrNr", T, [](const Source &s) { return s.Config.CVRNR; }),
               designer("PersonligTekst", T)};
    // Pairs of item name and column, all declared as numbers. Layouts refer to the names by their
    // exact spelling, including spaces and dashes, so changing one here detaches the layouts that
    // use it.
    static const char *const numbers[][2] = {
        {"Periode.Ferieberettigede løn", "FERIE_BERETTIGET_LOEN"},
        {"Periode.Skat", "SKAT"},
        {"Periode.Fradrag", "FRADRAG"},
        {"Periode.AntalTimer", "ANTAL_TIMER"},
        {"Periode.FirmaPension", "FIRMA_PENSION"},
        {"Periode.MedarbejderPension", "MEDARBEJDER_PENSION"},
        {"Periode.FirmaATP", "FIRMA_ATP"},
        {"Periode.MedarbejderATP", "MEDARBEJDER_ATP"},
        {"Periode.AM-BidragAIndkomst", "AM_BIDRAG_AINDKOMST"},
        {"Periode.AM-Bidrag", "AM_BIDRAG"},
        {"ÅTD.ÅTDFerieberettigede løn", "ATD_FERIE_BERETTIGET_LOEN"},
        {"ÅTD.ÅTDSkat", "ATD_SKAT"},
        {"ÅTD.ÅTDFradrag", "ATD_FRADRAG"},
        {"ÅTD.ÅTDAM-Bidrag AIndkomst", "ATD_AM_BIDRAG_AINDKOMST"},
        {"ÅTD.ÅTDAM-Bidrag", "ATD_AM_BIDRAG"},
        {"ÅTD.ÅTDMedarbejderPension", "ATD_MEDARBEJDER_PENSION"},
        {"ÅTD.ÅTDFirmapension", "ATD_FIRMA_PENSION"},
        {"ÅTD.ÅTDMedarbejderATP", "ATD_MEDARBEJDER_ATP"},
        {"ÅTD.ÅTDFirmaATP", "ATD_FIRMA_ATP"},
        {"ÅTD.ÅTDAntalTimer", "ATD_ANTAL_TIMER"},
        {"Ferie.FerieDageTilbage", "FERIE_DAGE_TILBAGE"},
        {"Ferie.FerieDageTilbageForrigeÅr", "FERIE_DAGE_TILBAGE_FORR_AAR"},
        {"Ferie.FerieFriDageTilbage", "FERIE_FRI_DAGE_TILBAGE"},
        {"Ferie.FerieFriDageTilbageForrigeÅr", "FERIE_FRI_DAGE_TILBAGE_FORR_AAR"},
        {"Ferie.OpsparetFerie dage", "OPSPARET_FERIE_DAGE"},
        {"Ferie.OpsparetFerie fri dage", "OPSPARET_FERIE_FRI_DAGE"}};
    // Appended after the items above; the name and address items follow below.
    for (const auto &[name, column] : numbers)
        payslip.push_back(col(name, N, column));
    payslip.push_back(col("NavnAdr.CprNr", T, "CPRNR"));
    payslip.push_back(col("NavnAdr.Fornavn", T, "FORNAVN"));
    payslip.push_back(col("NavnAdr.Efternavn", T, "EFTERNAVN"));
    payslip.push_back(fullName("NavnAdr.Navn", "FORNAVN", "EFTERNAVN"));
    payslip.push_back(col("NavnAdr.Adresse1", T, "ADRESSE1"));
    addressRule(payslip, "NavnAdr.Adresse2", "NavnAdr.Adresse3", "ADRESSE2", "POSTNR");

    sets[23] = {col("PeriodeFraDag", D, "LOENPERIODE_FRA_DAG"),
                col("PeriodeTilDag", D, "LOENPERIODE_TIL_DAG"),
                col("LønkørselNavn", T, "BESKRIVELSE"),
                col("LønkørselBilagsnr", T, "BOGF_BILAGSNR"),
                col("LønkørselBogført", B, "BOGFOERT"),
                col("LønkørselLåst", B, "LAAST"),
                col("LønkørselSendt", B, "SENDT"),
                col("LønkørselSimuleret", B, "SIMULERET"),
                col("LønkørselEIndkomst", B, "EINDKOMST")};
    return sets;
}

const Set *recordSet(int kind)
{
    // Built at the first call and kept until the program ends, so the returned pointer stays
    // valid. No setting is fixed by this, since the items hold functions that read the settings
    // later.
    static const std::map<int, Set> sets = recordSets();
    const auto it = sets.find(kind);
    // Uses find and not [], which would not compile on a const map and would otherwise add an
    // empty set for each unknown kind.
    return it == sets.end() ? nullptr : &it->second;
}

const Set *headSet(int kind)
{
    static const std::map<int, Set> sets = headSets();
    const auto it = sets.find(kind);
    return it == sets.end() ? nullptr : &it->second;
}

const TUvoConfig &config()
{
    // Used while there is no accounting system, so that samples can still be declared from default
    // settings. Static, because a reference to it is returned.
    static const TUvoConfig none;
    TVindropOkonomiSystem *system = OkonomiSystem();
    return system ? system->Config() : none;
}

// Finds the designer text in a fixed order: the real setting, then the item's own sample, then a
// default for the type. A setting that is empty shows as empty and does not fall back to a sample.
QString sampleOf(const Item &item, const Source &source)
{
    if (item.Flags & FromSettings)
        return item.Value(source);
    if (!item.Sample.isEmpty())
        return item.Sample;
    switch (item.Type) {
    case LLTypeNumber:
        return QStringLiteral("1325,25");
    case LLTypeDate:
        return LLDateText(QDate::currentDate());
    case LLTypeBoolean:
        return QStringLiteral("True");
    default:
        // The part after the last dot, so Partner.Navn shows as "Navn"; a name without dots shows
        // whole.
        return item.Name.section(QLatin1Char('.'), -1);
    }
}

// Needs a source with a row: the ZeroIfMissing test reads Row without a null check. defineValues
// is its only caller and always sets it.
QString valueOf(const Item &item, const Source &source)
{
    if (item.Flags & DesignerOnly)
        return {};
    if (item.Value)
        return item.Value(source);
    if ((item.Flags & ZeroIfMissing) && source.Row->fieldIndex(item.Column) < 0)
        return QStringLiteral("0");
    // The item's type is passed along so that date columns get the engine's date text.
    return text(source, item.Column, item.Type);
}

using DefineFn = int (*)(report::Engine &, const QString &, const QString &, int);

// Fields and variables share this loop; define is DefineLLField or DefineLLVariable, which have
// the same signature. The result it returns is not used. A null set, from an unknown kind,
// declares nothing.
void defineSamples(report::Engine &LL, const Set *set, DefineFn define)
{
    if (!set)
        return;
    const Source source{nullptr, config()};
    for (const Item &item : *set)
        define(LL, item.Name, sampleOf(item, source), item.Type);
}

void defineValues(report::Engine &LL, const Set *set, const db::DataSet &row, DefineFn define)
{
    if (!set)
        return;
    // One Source serves the whole row, so all items of a call read the same row and settings
    // object.
    const Source source{&row, config()};
    for (const Item &item : *set)
        define(LL, item.Name, valueOf(item, source), item.Type);
}

} // namespace

void DefineSampleFields(report::Engine &LL, int Kind)
{
    // Comes before the samples and is sent even for an unknown kind. DefineRecordFields has no
    // such call, as it only gives new values to the fields for each row.
    LL.LlDefineFieldStart();
    defineSamples(LL, recordSet(Kind), DefineLLField);
}

// To be called for each record with the dataset standing on it. For kind 8 each call also moves
// the running balance on, so it must not be repeated for the same row.
void DefineRecordFields(report::Engine &LL, int Kind, const db::DataSet &DataSet)
{
    defineValues(LL, recordSet(Kind), DataSet, DefineLLField);
}

void DefineSampleVariables(report::Engine &LL, int Kind)
{
    defineSamples(LL, headSet(Kind), DefineLLVariable);
}

// Takes its values from the head row. Computed items may raise an error here, for instance when
// the payment line cannot be built, and the items after that one are then not defined.
void DefineHeadVariables(report::Engine &LL, int Kind, const db::DataSet &DataSet)
{
    defineValues(LL, headSet(Kind), DataSet, DefineLLVariable);
}

QString UvoPostalLine(const QString &Postnr)
{
    // Trimmed first, so that stray spaces neither disturb the lookup nor print.
    const QString code = Postnr.trimmed();
    const QString town = PostalCatalogueTown(code);
    // A code without a town in the catalogue is printed alone, with no trailing space.
    return town.isEmpty() ? code : code + QLatin1Char(' ') + town;
}

int UvoBudgetRestPct(const db::Decimal &Budget, const db::Decimal &Saldo)
{
    // Avoids a division by zero: without a budget the rest is reported as 0 percent.
    if (Budget.units == 0)
        return 0;
    // Both are brought to the larger of the two scales, so no decimals are lost before the
    // subtraction. A budget of 1000 with scale 0 and a balance of -250.00 become 100000 and -25000
    // units.
    const db::Decimal budget = Budget.rescaled(std::max(Budget.scale, Saldo.scale));
    const db::Decimal saldo = Saldo.rescaled(budget.scale);
    // Compares sizes without signs, as the BudgetRest item does: 100000 - 25000 = 75000 units,
    // that is 750.00 left of 1000.00, or 75 percent. An overspent budget gives a negative rest.
    const db::Decimal rest(std::abs(budget.units) - std::abs(saldo.units), budget.scale);
    return UvoPercentOf(QVariant::fromValue(rest),
                        QVariant::fromValue(db::Decimal(std::abs(budget.units), budget.scale)));
}
