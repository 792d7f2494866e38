/*
 * Turns the body of a register reply into a person, or raises ECprDirekteSvar with a Danish
 * message. ReadCprDirekteSvar parses the body, makes sure it answers the number that was asked
 * for, and then reads the members through small helpers that differ in how they treat a missing
 * value. No partly filled person is ever returned, because any fault raises first.
 */
#include "core/cpr/cpr_direkte_svar.h"

#include "core/json/json_value.h"

#include <cmath>

namespace {

const TpzJSONbase *cprSvarFelt(const TpzJSONobject &object, const char *name)
{
    return object.FieldByName(QString::fromLatin1(name));
}

QString cprSvarTekst(const TpzJSONobject &object, const char *name)
{
    // The cast gives null both for a missing member and for one that is not a string, so these
    // raise the same error as blank text.
    const auto *value = dynamic_cast<const TpzJSONstring *>(cprSvarFelt(object, name));
    if (!value || value->Text().trimmed().isEmpty())
        throw ECprDirekteSvar(QStringLiteral("Svaret fra CprDirekte mangler feltet \"%1\".")
                                  .arg(QString::fromLatin1(name)));
    return value->Text().trimmed();
}

QString cprSvarValgfriTekst(const TpzJSONobject &object, const char *name)
{
    const TpzJSONbase *value = cprSvarFelt(object, name);
    // Missing and JSON null both become an empty text; a value of another type, such as a number,
    // raises.
    if (!value || dynamic_cast<const TpzJSONnull *>(value))
        return {};
    const auto *text = dynamic_cast<const TpzJSONstring *>(value);
    if (!text)
        throw ECprDirekteSvar(QStringLiteral("Svaret fra CprDirekte har et ugyldigt felt \"%1\".")
                                  .arg(QString::fromLatin1(name)));
    return text->Text().trimmed();
}

std::optional<int> cprSvarPostnr(const TpzJSONobject &object)
{
    const TpzJSONbase *value = cprSvarFelt(object, "postnr");
    if (!value || dynamic_cast<const TpzJSONnull *>(value))
        return std::nullopt;
    // Starting at -1 lets unreadable text and unexpected node types fail the range test below
    // without a branch of their own.
    double number = -1;
    if (const auto *n = dynamic_cast<const TpzJSONnumber *>(value)) {
        number = n->Number();
    } else if (const auto *s = dynamic_cast<const TpzJSONstring *>(value)) {
        bool ok = false;
        const int parsed = s->Text().trimmed().toInt(&ok);
        if (ok)
            number = parsed;
    }
    // Written as a negated range so that NaN is refused as well. The text "0800" becomes 800,
    // while 2100.5 fails on floor and 10000 on the range.
    if (!(number >= 0 && number <= 9999) || std::floor(number) != number)
        throw ECprDirekteSvar(QStringLiteral("Svaret fra CprDirekte har et ugyldigt postnummer."));
    return int(number);
}

} // namespace

ECprDirekteSvar::ECprDirekteSvar(const QString &message)
    : std::runtime_error(message.toStdString())
{}

std::optional<TCprDirektePerson> ReadCprDirekteSvar(QByteArrayView body, const QString &cpr)
{
    // Tested before parsing, because a blank body means no person, whereas a body that cannot be
    // parsed is an error.
    if (QByteArrayView(body).trimmed().isEmpty())
        return std::nullopt;
    const std::unique_ptr<TpzJSONbase> json = TpzJSON::Parse(body);
    const auto *object = dynamic_cast<const TpzJSONobject *>(json.get());
    if (!object)
        throw ECprDirekteSvar(QStringLiteral("Svaret fra CprDirekte kan ikke læses."));
    TCprDirektePerson person;
    person.Cprnr = cprSvarTekst(*object, "cprnr");
    // An exact text comparison: cpr must be in the form the register uses, as a hyphen or a space
    // in it would make it another number here.
    if (person.Cprnr != cpr)
        throw ECprDirekteSvar(QStringLiteral("Svaret fra CprDirekte gælder et andet CPR-nummer."));
    person.Fornavn = cprSvarTekst(*object, "fornavn");
    person.Efternavn = cprSvarTekst(*object, "efternavn");
    person.Adresse1 = cprSvarValgfriTekst(*object, "adresse1");
    person.Adresse2 = cprSvarValgfriTekst(*object, "adresse2");
    person.Postnr = cprSvarPostnr(*object);
    return person;
}
