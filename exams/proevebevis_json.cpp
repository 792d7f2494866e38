/*
 * Turns a reply of the certificate service into a checked list of objects and reads from such
 * objects what printing and archiving need. A reply passes ReadProeveBevisListe first; the other
 * functions take the list, or one object of it, and leave it unchanged. Scalars come out as name,
 * text and type, while list members are given by name only.
 */
#include "exams/proevebevis_json.h"

#include "core/json/json_value.h"
#include "printing/engine/value.h"

#include <cmath>
#include <QDateTime>

EProeveBevisError::EProeveBevisError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

std::unique_ptr<TpzJSONlist> ReadProeveBevisListe(int status, const QByteArray &body,
                                                  const QString &reason)
{
    // Tested before the range check, which would otherwise report a missing connection as status
    // 0.
    if (status == 0)
        throw EProeveBevisError(
            QStringLiteral("Prøvebevistjenesten kunne ikke kaldes: %1")
                .arg(reason.isEmpty() ? QStringLiteral("ingen forbindelse") : reason));
    if (status < 200 || status > 299)
        throw EProeveBevisError(
            QStringLiteral("Prøvebevistjenesten svarede med status %1%2")
                .arg(status)
                .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    // Blank text ends here as null, while "[]" goes on and comes back as a list without elements.
    if (body.trimmed().isEmpty())
        return nullptr;
    std::unique_ptr<TpzJSONbase> json = TpzJSON::Parse(body);
    if (!json)
        return nullptr;
    if (json->SelfType() != jsList)
        throw EProeveBevisError(
            QStringLiteral("Prøvebevistjenesten svarede ikke med en liste (status %1).")
                .arg(status));
    // One wrong element refuses the whole list. The message counts from 1, so a number in the
    // first place is reported as element 1.
    for (int i = 0; i < json->GetCount(); ++i) {
        if (json->GetChild(i)->SelfType() != jsObject)
            throw EProeveBevisError(
                QStringLiteral("Prøvebevistjenestens liste indeholder andet end objekter "
                               "(element %1, status %2).")
                    .arg(i + 1)
                    .arg(status));
    }
    // The cast rests on the jsList check above; release hands the ownership over to the returned
    // pointer.
    return std::unique_ptr<TpzJSONlist>(static_cast<TpzJSONlist *>(json.release()));
}

bool ProeveBevisVaerdi(const TpzJSONbase &node, QString &indhold, int &type)
{
    switch (node.SelfType()) {
    case jsString:
        indhold = static_cast<const TpzJSONstring &>(node).Text();
        type = report::TypeText;
        return true;
    case jsNumber: {
        // 7.0 gives "7" and 2.5 stays "2.5". The limit keeps the cast to qint64 in range: 1e15
        // itself takes the other branch and gives "1e+15".
        const double n = static_cast<const TpzJSONnumber &>(node).Number();
        // Averages on a certificate have decimals; only whole numbers are written without.
        if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e15)
            indhold = QString::number(static_cast<qint64>(n));
        else
            indhold = QString::number(n, 'g', 15);
        type = report::TypeNumber;
        return true;
    }
    case jsBoolean:
        indhold = static_cast<const TpzJSONboolean &>(node).Bool() ? QStringLiteral("1")
                                                                   : QStringLiteral("0");
        type = report::TypeBoolean;
        return true;
    case jsDate:
        indhold = node.GetValue().toDateTime().date().toString(u"yyyyMMdd");
        type = report::TypeDate;
        return true;
    // Both output values are left as they were.
    default:
        return false;
    }
}

QList<TProeveBevisNavn> ProeveBevisNavne(const QString &prefix, const TpzJSONobject &object)
{
    QList<TProeveBevisNavn> out;
    for (int i = 0; i < object.GetCount(); ++i) {
        const TpzJSONbase *value = object.FieldAt(i);
        TProeveBevisNavn navn;
        // Members without a scalar value are skipped, so positions in the result can differ from
        // those in the object. With prefix "A", a member "B" holding 7 gives the name "A.B" and
        // the content "7".
        if (value && ProeveBevisVaerdi(*value, navn.Indhold, navn.Type)) {
            navn.Navn = prefix + u'.' + object.NameAt(i);
            out.push_back(std::move(navn));
        }
    }
    return out;
}

QStringList ProeveBevisTabeller(const TpzJSONobject &object)
{
    QStringList out;
    for (int i = 0; i < object.GetCount(); ++i) {
        const TpzJSONbase *value = object.FieldAt(i);
        if (value && value->SelfType() == jsList)
            out.push_back(object.NameAt(i));
    }
    return out;
}

QString ProeveBevisRelation(const QString &controllerNavn, const QString &tabel)
{
    return controllerNavn + u'2' + tabel;
}

QStringList ProeveBevisArkiveringIds(const TpzJSONlist *liste)
{
    QStringList out;
    if (!liste)
        return out;
    for (int i = 0; i < liste->GetCount(); ++i) {
        // dynamic_cast gives null both for a null pointer and for another type, so an object whose
        // id is a number is left out. Empty and repeated ids stay in the result.
        const auto *object = dynamic_cast<const TpzJSONobject *>(liste->GetChild(i));
        const auto *id =
            object ? dynamic_cast<const TpzJSONstring *>(object->FieldByName(u"ArkiveringId"))
                   : nullptr;
        if (id)
            out.push_back(id->Text());
    }
    return out;
}
