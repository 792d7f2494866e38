/*
 * Builds the SQL statement for one journal line and turns the text of imported fields into values
 * that statement can take. KladdeLinjeStatement starts from one procedure call and fixes some
 * parameters per form through ReplaceSqlParameter, leaving the rest to be bound.
 * ValiderKladdeImportFelt handles one field at a time and rewrites Value in place as an amount, an
 * ISO date or an id, or reports an Error. It reaches the database and the user only through
 * TKladdeImportOpslag, so the rules keep no state between fields.
 */
#include "economy/core/kladde_import_rules.h"

#include "economy/core/csv_import_rules.h"

#include <exception>
#include <QRegularExpression>

QString ReplaceSqlParameter(QString Sql, const QString &Name, const QString &Replacement)
{
    // The colon keeps :KONTO_ID from matching inside :MOD_KONTO_ID, and the lookahead keeps a
    // short name such as :KONTO from matching the start of :KONTO_ID.
    const QRegularExpression re(u':' + QRegularExpression::escape(Name) +
                                    QStringLiteral("(?![A-Za-z0-9_$])"),
                                QRegularExpression::CaseInsensitiveOption);
    // The result is put together from pieces, so inserted text is not searched again and is taken
    // literally. That lets :BELOB be replaced by ":BELOB *-1" without looping.
    QString out;
    qsizetype from = 0;
    for (auto it = re.globalMatch(Sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(Sql).mid(from, m.capturedStart() - from);
        out += Replacement;
        from = m.capturedEnd();
    }
    out += QStringView(Sql).mid(from);
    return out;
}

// The two ids are used by the Payroll and Csv forms only, where they become literals; the other
// forms ignore them.
QString KladdeLinjeStatement(TKladdeLinjeForm Form, int KladdeId, int RegnskabsId)
{
    QString sql = QStringLiteral(
        "EXECUTE PROCEDURE SP_UVOPOSTKLADDELINJE_IU (:ID, :POSTKLADDE_ID, :DATO, :BILAGSNR, "
        ":KONTO_ID, :PARTNER_ID, :KONTO_PARTNER_ID, :TEKST, :BELOB, :MOD_KONTO_ID, "
        ":MOD_PARTNER_ID, :MOD_KONTO_PARTNER_ID, :MOMSTYPE_ID, :DELETED, :REGNSKABS_ID, "
        ":CHECKBOX_DUMMY, :FORFALDSDATO, :BEMAERKNING, :REFERENCE, :PBS_STATUS_KODE, "
        ":BILAGS_LINJENR)");
    const QString kladde = QString::number(KladdeId), regnskab = QString::number(RegnskabsId);
    switch (Form) {
    case TKladdeLinjeForm::Plain:
        break;
    case TKladdeLinjeForm::Payroll:
        sql = ReplaceSqlParameter(sql, QStringLiteral("POSTKLADDE_ID"), kladde);
        sql = ReplaceSqlParameter(sql, QStringLiteral("BILAGSNR"), QStringLiteral("10000"));
        // The amount stays a parameter but is negated by the database. Together with the sign
        // change in ValiderKladdeImportFelt, 100 on a line marked D is bound as -100 and booked as
        // 100, while an unmarked 100 is booked as -100.
        sql = ReplaceSqlParameter(sql, QStringLiteral("BELOB"), QStringLiteral(":BELOB *-1"));
        sql = ReplaceSqlParameter(sql, QStringLiteral("DELETED"), QStringLiteral("0"));
        sql = ReplaceSqlParameter(sql, QStringLiteral("REGNSKABS_ID"), regnskab);
        for (const char *p : {"BEMAERKNING", "REFERENCE", "PBS_STATUS_KODE"})
            sql = ReplaceSqlParameter(sql, QString::fromLatin1(p), QStringLiteral("NULL"));
        break;
    case TKladdeLinjeForm::Csv:
        sql = ReplaceSqlParameter(sql, QStringLiteral("POSTKLADDE_ID"), kladde);
        sql = ReplaceSqlParameter(sql, QStringLiteral("DELETED"), QStringLiteral("0"));
        sql = ReplaceSqlParameter(sql, QStringLiteral("REGNSKABS_ID"), regnskab);
        sql = ReplaceSqlParameter(sql, QStringLiteral("PBS_STATUS_KODE"), QStringLiteral("NULL"));
        break;
    case TKladdeLinjeForm::Grid:
        // The account and partner ids become a literal 0; the other parameters stay open.
        for (const char *p : {"KONTO_ID", "PARTNER_ID", "MOD_KONTO_ID", "MOD_PARTNER_ID"})
            sql = ReplaceSqlParameter(sql, QString::fromLatin1(p), QStringLiteral("0"));
        break;
    }
    return sql;
}

// Accepts comma or dot as the decimal sign, with at most two decimals, and returns the number with
// a dot. "12," gives "12" and ",5" gives ".5". Thousands separators are refused: "1.234,50"
// becomes "1,234,50", which does not match, and "1.234" has three decimals.
std::optional<QString> KladdeBelobTilSql(const QString &Value)
{
    QString v = Value.trimmed();
    v.replace(u'.', u',');
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:,[0-9]{0,2})?|,[0-9]{1,2})$"));
    if (v.size() > 30 || !number.match(v).hasMatch())
        return std::nullopt;
    v.replace(u',', u'.');
    if (v.endsWith(u'.'))
        v.chop(1);
    return v;
}

// Reads day, month and year from the places where the format has them: with DD-MM-YYYY,
// "05-03-2024" is cut at 0, 3 and 6. The characters between are not compared, so "05/03/2024"
// gives the same date. A blank format means DD-MM-YYYY.
std::optional<QDate> KladdeDatoAfFormat(const QString &Value, const QString &Format)
{
    const QString format =
        Format.trimmed().isEmpty() ? QStringLiteral("DD-MM-YYYY") : Format.toUpper();
    const auto part = [&](const QString &Key) -> std::optional<int> {
        const qsizetype at = format.indexOf(Key);
        if (at < 0 || at + Key.size() > Value.size())
            return std::nullopt;
        const QString digits = Value.mid(at, Key.size());
        // Tested digit by digit because toInt would also accept signs and surrounding spaces.
        for (const QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        return digits.toInt();
    };
    const std::optional<int> day = part(QStringLiteral("DD")), month = part(QStringLiteral("MM"));
    std::optional<int> year;
    // YYYY is tested first, since a format with four Y also contains YY. Two-digit years are
    // placed in the 2000s, so 99 becomes 2099.
    if (format.contains(QStringLiteral("YYYY"))) {
        year = part(QStringLiteral("YYYY"));
    } else if (format.contains(QStringLiteral("YY"))) {
        year = part(QStringLiteral("YY"));
        if (year)
            *year += 2000;
    }
    if (!day || !month || !year)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid() || *year < 1)
        return std::nullopt;
    return date;
}

namespace {

std::optional<qint64> wholeNumber(const QString &Text)
{
    // Eighteen digits always fit in a qint64, so the conversion below cannot overflow.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString t = Text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

QString lineMessage(const char *Text, int LineNo, const QString &Field, const QString &Value)
{
    // Field and value are filled in by one call, so a "%3" inside the field name is not mistaken
    // for a placeholder.
    return QString::fromUtf8(Text).arg(LineNo).arg(Field, Value);
}

} // namespace

// A D or K as second character, in either case, gives the customer type, and the number starts at
// the third: "1D500" looks up 500 with type D. Otherwise the whole text is tried as a number, and
// if that fails or gives 0, the text without its first two characters: "AB500" looks up 500.
// Returns 0 when nothing positive is found.
int PartnerIdOfCsvValue(const QString &Value, TKladdeImportOpslag &Opslag)
{
    std::optional<QChar> kind;
    std::optional<qint64> number;
    const QChar second = Value.size() > 1 ? Value.at(1).toUpper() : QChar();
    if (second == u'D' || second == u'K') {
        kind = second;
        number = wholeNumber(Value.mid(2));
    } else {
        number = wholeNumber(Value);
        if (!number || *number == 0)
            number = wholeNumber(Value.mid(2));
    }
    if (!number || *number <= 0)
        return 0;
    return Opslag.PartnerIdAfNr(*number, kind).value_or(0);
}

// When Error is set, Value has been cleared. Fields without a rule, such as TEKST and BILAGSNR,
// pass through unchanged.
void ValiderKladdeImportFelt(TKladdeImportArt Art, const TKladdeImportIndstillinger &Indstillinger,
                             TKladdeImportOpslag &Opslag, const QString &Felt,
                             const QString &Visningsnavn, QString &Value, QString &Error,
                             int LineNo, const QString &Line)
{
    const QString field = Felt.toUpper();
    if (field == u"BELOB") {
        const std::optional<QString> belob = KladdeBelobTilSql(Value);
        if (!belob) {
            Error = lineMessage(
                "Fejl i linje %1 kunne ikke konvertere feltet \"%2\" til et tal. Værdi: \"%3\"",
                LineNo, Felt, Value);
            Value.clear();
            return;
        }
        Value = *belob;
        // A D in field 6 of the payroll line turns the sign: "100" becomes "-100" and "-100"
        // becomes "100".
        if (Art == TKladdeImportArt::Payroll &&
            GetDelimitedField(Line, 6, u';').trimmed().compare(u"D", Qt::CaseInsensitive) == 0)
            Value = Value.startsWith(u'-') ? Value.mid(1) : u'-' + Value;
        return;
    }
    if (field == u"DATO" && Art == TKladdeImportArt::Csv) {
        const std::optional<QDate> dato = KladdeDatoAfFormat(Value, Indstillinger.DatoFormat);
        if (!dato) {
            Error = lineMessage(
                "Fejl i linje %1 kunne ikke konvertere feltet \"%2\" til en dato. Værdi: \"%3\"",
                LineNo, Felt, Value);
            Value.clear();
            return;
        }
        Value = dato->toString(QStringLiteral("yyyy-MM-dd"));
        return;
    }
    const QString trimmed = Value.trimmed();
    if (field == u"MOD_KONTO_ID" || field == u"KONTO_ID") {
        // Blank fields are left as they are, as is "0" in a CSV file. In a payroll file "0" is
        // looked up like any other account number.
        if (trimmed.isEmpty() || (Art == TKladdeImportArt::Csv && trimmed == u"0"))
            return;
        std::optional<int> id;
        try {
            id = Opslag.KontoIdAfNr(trimmed);
        } catch (const std::exception &e) {
            Error = lineMessage(
                        "Fejl i linje %1 kunne ikke finde kontoen. Felt: \"%2\" Værdi: \"%3\"\r",
                        LineNo, Visningsnavn, Value) +
                    QString::fromUtf8(e.what());
            Value.clear();
            return;
        }
        if (!id) {
            // The value is copied before it is cleared because both messages below quote it. Yes
            // sets Error for the line; No leaves Error alone, and the field stays empty.
            const QString value = Value;
            Value.clear();
            if (Opslag.SpringLinjeOver(
                    lineMessage("Fejl i linje %1 kunne ikke finde kontoen. Felt: \"%2\" Værdi: "
                                "\"%3\".\rSkal linjen springes over?",
                                LineNo, Visningsnavn, value),
                    QStringLiteral("Uventet indhold i linje")))
                Error = lineMessage(
                    "Fejl i linje %1 kunne ikke finde kontoen. Felt: \"%2\" Værdi: \"%3\"", LineNo,
                    Visningsnavn, value);
            return;
        }
        // The collective account is removed with a warning but without an Error. A configured id
        // of 0 turns the test off, and payroll lines are not tested.
        if (Art == TKladdeImportArt::Csv && Indstillinger.SamledebitorId > 0 &&
            *id == Indstillinger.SamledebitorId) {
            Opslag.Besked(lineMessage("Fejl i linje %1 konto sat til samlekonto. Felt: \"%2\" "
                                      "Værdi: \"%3\".\rVærdien er fjernet.",
                                      LineNo, Visningsnavn, Value),
                          QStringLiteral("Der må ikke bogføres på samlekontoen"));
            Value.clear();
            return;
        }
        Value = QString::number(*id);
        return;
    }
    if (Art == TKladdeImportArt::Csv && (field == u"MOD_PARTNER_ID" || field == u"PARTNER_ID")) {
        if (trimmed.isEmpty() || trimmed == u"0")
            return;
        int id = 0;
        try {
            id = PartnerIdOfCsvValue(trimmed, Opslag);
        } catch (const std::exception &e) {
            // A failed look-up is reported as an error with the database's text and does not lead
            // to the question asked for an unknown partner.
            Error =
                lineMessage("Fejl i linje %1 kunne ikke finde kunden. Felt: \"%2\" Værdi: \"%3\"\r",
                            LineNo, Felt, Value) +
                QString::fromUtf8(e.what());
            Value.clear();
            return;
        }
        // An unknown partner is handled like an unknown account: the field is cleared, and the
        // user decides whether the line gets an Error.
        if (id <= 0) {
            const QString value = Value;
            Value.clear();
            if (Opslag.SpringLinjeOver(
                    lineMessage("Fejl i linje %1 kunne ikke finde kunden. Felt: \"%2\" Værdi: "
                                "\"%3\".\rSkal linjen springes over?",
                                LineNo, Felt, value),
                    QStringLiteral("Uventet indhold i linje")))
                Error = lineMessage(
                    "Fejl i linje %1 kunne ikke finde kunden. Felt: \"%2\" Værdi: \"%3\"", LineNo,
                    Felt, value);
            return;
        }
        Value = QString::number(id);
    }
}
