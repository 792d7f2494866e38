/*
 * Holds the rules for the chart of accounts as functions that take their input as arguments and
 * hand back values, Danish messages or SQL text; the caller runs the SQL and shows the messages.
 * Typed numbers and edited rows are checked in one call each. An import instead goes field by
 * field through KontoplanImportKontrol, which rewrites each value to the form to be stored and
 * remembers what the current line and the earlier lines held. It therefore needs a line's fields
 * together, and the lines one after another.
 */
#include "economy/core/kontoplan_rules.h"

#include "util/text.h"

QList<std::pair<QVariant, QString>> KontoTilhoerKoder()
{
    return {
        {QStringLiteral("-"), QStringLiteral("Ingen")},
        {QStringLiteral("F"), QStringLiteral("Finans")},
        {QStringLiteral("P"), QStringLiteral("Kasse ")},
        {QStringLiteral("B"), QStringLiteral("Bank")},
    };
}

QString KontonrPrompt()
{
    return QStringLiteral("Indtast kontonr") + util::crlf +
           QStringLiteral("Kontonr kan ikke ændres når det først er indtastet.");
}

// Gives either the number with an empty message, or no number with the message to show. The order
// matters: "12a", an empty answer and a number too large for int all fail the conversion first, so
// the later tests see a real int.
KontonrSvar CheckKontonrSvar(const QString &Answer, const QList<int> &ShownNumbers)
{
    bool ok = false;
    const int number = Answer.trimmed().toInt(&ok);
    if (!ok)
        return {std::nullopt, QStringLiteral("Det Indtastede kontonr er ikke et nummer.") +
                                  util::crlf + QStringLiteral("Indtast et korrekt kontonr.")};
    if (number <= 0)
        return {std::nullopt,
                QStringLiteral("Det Indtastede kontonr skal være et positivt nummer.") +
                    util::crlf + QStringLiteral("Indtast et korrekt kontonr.")};
    if (ShownNumbers.contains(number))
        return {std::nullopt,
                QStringLiteral("Det Indtastede kontonr findes allerede.") + util::crlf +
                    QStringLiteral("Indtast et kontonr der ikke eksistere iforvejen.")};
    return {number, QString()};
}

// Stops at the first faulty row and returns its index with the message, so the caller can go to
// that row; a default result means all rows passed. Unset and 0 count alike as not filled in. With
// CheckKontonr off, a missing account number is let through.
KontoValideringsFejl ValidateKontoRaekker(const QList<KontoValideringsRaekke> &Rows,
                                          bool CheckKontonr)
{
    for (int i = 0; i < int(Rows.size()); ++i) {
        const KontoValideringsRaekke &r = Rows[i];
        if (CheckKontonr && (!r.Kontonr || *r.Kontonr == 0))
            return {i, QStringLiteral("Kontonr skal udfyldes")};
        if (!r.KontotypeId || *r.KontotypeId == 0)
            return {i, QStringLiteral("Kontotypen skal udfyldes")};
        if (r.Beskrivelse.trimmed().isEmpty())
            return {i, QStringLiteral("Beskrivelse skal udfyldes")};
    }
    return {};
}

// Case and surrounding blanks don't matter, so " tekst " gives KontotypeOverskrift. An unknown or
// empty value is no error but becomes KontotypeDrift.
int ImportKontotypeId(const QString &Value)
{
    const QString v = Value.trimmed().toUpper();
    if (v == QStringLiteral("STATUS"))
        return KontotypeStatus;
    if (v == QStringLiteral("DRIFT"))
        return KontotypeDrift;
    if (v == QStringLiteral("SUM"))
        return KontotypeSum;
    if (v == QStringLiteral("OVERSKRIFT") || v == QStringLiteral("TEKST"))
        return KontotypeOverskrift;
    return KontotypeDrift;
}

// The file's "I" stands for the code "-" of KontoTilhoerKoder. The value is not trimmed, so " F"
// is refused, as is an empty one. Error is written only on refusal.
std::optional<QString> ImportKontotypeTilhoer(const QString &Value, int LineNo,
                                              const QString &FieldName, QString &Error)
{
    const QString upper = Value.toUpper();
    if (upper == QStringLiteral("I"))
        return QStringLiteral("-");
    // Every later rule compares the code in upper case.
    if (upper == QStringLiteral("F") || upper == QStringLiteral("P") ||
        upper == QStringLiteral("B"))
        return upper;
    // The two texts go in through one arg call, so a "%3" inside the field name is not taken for a
    // place marker.
    Error = QStringLiteral("Fejl i linje %1 feltet \"%2\" må kun indeholde F, B, I eller P. "
                           "Værdi: \"%3\"")
                .arg(LineNo)
                .arg(FieldName, Value);
    return std::nullopt;
}

// All or nothing: the subquery does not refer to the row being deleted, so a single posting in
// these books, or on one of their accounts, keeps every account.
QString SletHeleKontoplanSql()
{
    return QStringLiteral(
        "DELETE FROM TUVOFI_KONTO WHERE REGNSKABS_ID = :REGNSKABS_ID AND NOT EXISTS (SELECT 1 "
        "FROM TUVOFI_POSTERING P WHERE P.KONTO_ID IS NOT NULL AND (P.REGNSKABS_ID = "
        ":REGNSKABS_ID OR P.KONTO_ID IN (SELECT K.ID FROM TUVOFI_KONTO K WHERE K.REGNSKABS_ID = "
        ":REGNSKABS_ID)))");
}

QString ImportBeskrivelse(const QString &Value)
{
    return Value.left(25);
}

namespace {

QString importFejl(int LineNo, const QString &Field, const QString &What, const QString &Value)
{
    return QStringLiteral("Fejl i linje %1 feltet \"%2\" %3. Værdi: \"%4\"")
        .arg(LineNo)
        .arg(Field, What, Value);
}

std::optional<int> heltal(const QString &Value)
{
    bool ok = false;
    const int n = Value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// Starts at 1 to skip the heading line. Trimming also removes the "\r" of Windows line ends. Lines
// with fewer than six fields are passed over, and a number that can't be read becomes 0.
QList<StandardKonto> ReadStandardKontoplan(const QByteArray &Csv)
{
    QList<StandardKonto> konti;
    const QStringList lines = QString::fromUtf8(Csv).split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(u';');
        if (f.size() < 6)
            continue;
        konti.append({f[0].toInt(), f[1], f[2].toInt(), f[3], f[4].toInt(), f[5].toInt()});
    }
    return konti;
}

KontoplanImportKontrol::KontoplanImportKontrol(QSet<int> ChartNumbers)
    : chart(std::move(ChartNumbers))
{}

void KontoplanImportKontrol::startLine(int LineNo)
{
    if (LineNo == line)
        return;
    // The component stops at a line's first error: a line without one was imported.
    if (line >= 0 && !lineError && lineNumber)
        file.insert(*lineNumber);
    line = LineNo;
    lineError = false;
    lineNumber.reset();
    lineType.reset();
    lineFra.reset();
}

// Error must arrive empty, since any text in it marks the line as failed. Messages quote the value
// as it was read, kept in original before Value is rewritten.
void KontoplanImportKontrol::Check(const QString &Field, QString &Value, QString &Error, int LineNo)
{
    startLine(LineNo);
    const QString original = Value;
    if (Field == QStringLiteral("KONTONR")) {
        const std::optional<int> n = heltal(Value);
        if (!n || *n <= 0)
            Error =
                importFejl(LineNo, Field, QStringLiteral("skal være et positivt heltal"), original);
        else if (chart.contains(*n))
            Error = importFejl(LineNo, Field, QStringLiteral("findes allerede i kontoplanen"),
                               original);
        else if (file.contains(*n))
            Error =
                importFejl(LineNo, Field, QStringLiteral("findes flere gange i filen"), original);
        else {
            lineNumber = *n;
            Value = QString::number(*n);
        }
    } else if (Field == QStringLiteral("BESKRIVELSE")) {
        Value = ImportBeskrivelse(Value.trimmed());
        if (Value.isEmpty())
            Error = importFejl(LineNo, Field, QStringLiteral("må ikke være tomt"), original);
    } else if (Field == QStringLiteral("KONTOTYPE_ID")) {
        lineType = ImportKontotypeId(Value);
        Value = QString::number(*lineType);
    } else if (Field == QStringLiteral("FRA_KONTONR") || Field == QStringLiteral("TIL_KONTONR")) {
        // An account without a range keeps 0, as the account procedure stores it.
        if (Value.trimmed().isEmpty()) {
            Value = QStringLiteral("0");
        } else {
            // The range is compared only when the type and FRA_KONTONR came earlier in the line:
            // SUM with 2000 to 1000 is refused, while an empty end becomes 0 without being
            // compared.
            const std::optional<int> n = heltal(Value);
            if (!n)
                Error = importFejl(LineNo, Field, QStringLiteral("skal være et heltal"), original);
            else if (Field == QStringLiteral("FRA_KONTONR"))
                lineFra = *n;
            else if (lineType == KontotypeSum && lineFra && *n < *lineFra)
                Error =
                    importFejl(LineNo, Field,
                               QStringLiteral("må ikke være mindre end \"FRA_KONTONR\""), original);
            if (n)
                Value = QString::number(*n);
        }
    } else if (Field == QStringLiteral("KONTOTYPE_TILHOER")) {
        const std::optional<QString> code = ImportKontotypeTilhoer(Value, LineNo, Field, Error);
        Value = code.value_or(QString());
    }
    if (!Error.isEmpty())
        lineError = true;
}

// The WHERE clause grows with the numbers given, and the Bind flags tell the caller which
// parameters the text contains. REGNSKABS_ID is there in every case.
KontoDetaljerSoegning KontoDetaljerSql(int KontoNr, const QString &KundeNr, int SamleDebitorKontoId,
                                       int SamleKreditorKontoId)
{
    KontoDetaljerSoegning s;
    const bool kunde = !KundeNr.trimmed().isEmpty();
    s.Sql = QStringLiteral("SELECT P.ID, P.DATO, P.BILAGSNR, P.TEKST, P.BELOB FROM "
                           "TUVOFI_POSTERING P INNER JOIN TUVOFI_KONTO K ON K.ID = P.KONTO_ID");
    if (kunde)
        s.Sql += QStringLiteral(" INNER JOIN TUVOPA_PARTNER PA ON PA.ID = P.PARTNER_ID");
    s.Sql += QStringLiteral(" WHERE P.DELETED = 0 AND K.REGNSKABS_ID = :REGNSKABS_ID AND "
                            "K.DELETED = 0");
    if (KontoNr != 0) {
        s.Sql += QStringLiteral(" AND K.KONTONR = :KONTONR");
        s.BindKontonr = true;
    }
    if (kunde) {
        s.Sql += QStringLiteral(" AND PA.PARTNERNR = :PARTNERNR");
        s.BindPartnernr = true;
        // A partner without an account number is narrowed to the two collective accounts, so the
        // partner's postings on other accounts stay out.
        if (KontoNr == 0)
            s.Sql += QStringLiteral(" AND K.ID IN (%1, %2)")
                         .arg(SamleDebitorKontoId)
                         .arg(SamleKreditorKontoId);
    }
    s.Sql += QStringLiteral(" ORDER BY P.DATO DESC");
    return s;
}
