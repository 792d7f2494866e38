/*
 * Checks text typed into forms and builds the Danish messages for what is wrong. The Check methods
 * return true when there is an error and put the explanation in Fejltekst, whereas the Is methods
 * return true when the text is valid. CheckEmail and CheckTelefonNumre accept empty fields and add
 * to text already in Fejltekst, so their results can be gathered in one message. The patterns for
 * email and decimals run through MatchesRegEx, which shares its compiled expressions between
 * threads.
 */
#include "shell/validator.h"
#include "util/text.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace {

using util::crlf;

} // namespace

QString TValidator::TelefonRegler()
{
    return QStringList{
        "Ugyldigt telefonnummer.",
        "Det må kun indholder et foranstillede + tegn, tal eller mellemrum.",
        "Der skal være 3 og maksimum 20 tal i nummeret.Eksempler på gyldige telefonnumre: ",
        "45 12341234",
        "+46 12 34 12 34",
        "1234 12342",
        "Eksempler på ugyldige telefonnumre: ",
        "12-12-12-12",
        "1212;1212",
        "121234 5678 9999 8888 7777 123 (for mange tal)",
    }
        .join(crlf);
}

QString TValidator::EmailRegler()
{
    return QStringList{
        "Email adressen er ugyldig, det indtastede adresse skal enten rettes eller slettes.",
        "",
        "  -Mellemrum, komma, kolon, semikolon, parenteser, anførselstegn og apostrofer er ikke "
        "tilladt",
        "  -Der skal være et @ og kun et tegn.",
        "  -Efter @ skal der være et punktum et sted i adressen.",
        "",
        "Der må kun være en Email adresse i Email feltet.",
        "En gyldig Email adresse overholder international standarder for email formattet. ",
        "Det er ikke ensbetydende med at adressen også findes og kan modtage emails.",
        "",
        "Eksempel på en gyldig Email adresse: fornavn.efternavn@skole.dk",
        "Eksempler på ugyldige Email adresser: fornavn efternavn@skole.dk, fornavn@skole, "
        "fornavn@@skole.dk, fornavn@skole.dk; efternavn@skole.dk",
    }
        .join(crlf);
}

bool TValidator::CheckEmail(const QString &Email, QString &Fejltekst) const
{
    // An address equal to OriginalEmail passes even if it breaks the rules, so an old value does
    // not block a save that leaves it alone.
    if (Email.trimmed().isEmpty() || Email == OriginalEmail)
        return false;
    if (IsValidEmail(Email.trimmed()))
        return false;
    if (!Fejltekst.isEmpty())
        Fejltekst += crlf;
    Fejltekst += EmailRegler();
    return true;
}

bool TValidator::CheckTelefonNumre(const TTelefonNumre &Numre, QString &Fejltekst) const
{
    const std::pair<const QString *, const char *> checks[] = {
        {&Numre.Hjem, "Fejl i Hjem telefonnummer"},
        {&Numre.Mobil, "Fejl i Mobil telefonnummer"},
        {&Numre.Arbejde, "Fejl i Arbejds telefonnummer"},
        {&Numre.Skole, "Fejl i Skole telefonnummer"},
        {&Numre.Fax, "Fejl i Fax telefonnummer"},
        {&Numre.Laege, "Fejl i Læge telefonnummer"},
        {&Numre.Censor.Censor1, "Fejl i Censor telefonnummer, Censor1"},
        {&Numre.Censor.Censor2, "Fejl i Censor telefonnummer, Censor2"},
    };
    bool failed = false;
    // Each message is put in front, so the last failing number comes first: errors in Hjem and Fax
    // give the Fax line above the Hjem line. The heading and the rules are added once, around the
    // whole text.
    for (const auto &[number, message] : checks) {
        if (number->trimmed().isEmpty() || IsValidTelefonnummer(*number))
            continue;
        PrependFejl(Fejltekst, QString::fromUtf8(message));
        failed = true;
    }
    if (failed)
        Fejltekst =
            "-----------TELEFON FEJL-----------" + crlf + Fejltekst + crlf + TelefonRegler();
    return failed;
}

// Replaces Fejltekst instead of adding to it. Spaces and hyphens fail the digit test, so
// "010203-1234" is refused.
bool TValidator::CheckCprNr(const QString &Cpr, QString &Fejltekst)
{
    bool allDigits = !Cpr.isEmpty();
    for (const QChar c : Cpr) {
        if (c < u'0' || c > u'9')
            allDigits = false;
    }
    if (Cpr.trimmed().size() == 10 && allDigits)
        return false;
    Fejltekst = QStringLiteral("CPR nummeret skal bestå af 10 cifre.");
    return true;
}

bool TValidator::IsValidDecimal(const QString &Text)
{
    // One to four digits, with one or two more after a comma: "1234,5" passes, "12345" and "12."
    // do not.
    return MatchesRegEx(Text, QStringLiteral("^\\d{1,4}(\\,\\d{1,2})?$"));
}

bool TValidator::IsValidEmail(const QString &Email)
{
    // Needs at least one part ending in a dot after the @, then a last part in lower-case a to z.
    // "fornavn@skole" fails because no dot follows the @.
    return MatchesRegEx(Email, QStringLiteral("^\\w[\\w.-]*@(\\w[\\w-]*\\.)+[a-z]{1,64}$"));
}

bool TValidator::IsValidTelefonnummer(const QString &Text)
{
    QString packed = Text;
    packed.remove(u' ').remove(u'\t');
    // With a plus at least three digits must follow: "+12" is refused, "+123" goes on.
    if (packed.startsWith(u'+') && packed.size() < 4)
        return false;
    if (packed.size() < 3 || packed.size() > 20)
        return false;
    // Runs on the unpacked text, so a plus is accepted only as the very first character, and a tab
    // is refused although the length count skips it.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        const bool ok = (c >= u'0' && c <= u'9') || c == u' ' || (c == u'+' && i == 0);
        if (!ok)
            return false;
    }
    return true;
}

bool TValidator::IsUdfyldt(const QString &Text)
{
    return !Text.trimmed().isEmpty();
}

// Searches for a match anywhere in the text, so an expression must carry its own ^ and $ to cover
// all of it. An invalid expression gives false.
bool TValidator::MatchesRegEx(const QString &Text, const QString &Expression)
{
    // Compiled expressions are kept: the checks run for every field of every save.
    static QMutex lock;
    static QHash<QString, QRegularExpression> cache;
    // Held until the result is ready, because another thread's insert could move the entry that
    // the iterator points to.
    QMutexLocker guard(&lock);
    auto it = cache.find(Expression);
    if (it == cache.end()) {
        // Unicode properties, so that \w also takes the Danish letters.
        it = cache.insert(
            Expression,
            QRegularExpression(Expression, QRegularExpression::UseUnicodePropertiesOption));
    }
    return it->isValid() && it->match(Text).hasMatch();
}

void TValidator::PrependFejl(QString &Fejltekst, const QString &Message)
{
    Fejltekst = Fejltekst.isEmpty() ? Message : Message + crlf + Fejltekst;
}
