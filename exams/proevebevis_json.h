#pragma once

#include <memory>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TpzJSONbase;
class TpzJSONlist;
class TpzJSONobject;

// A reply of the certificate service that cannot be used: its status, or a body of the wrong
// shape. The text is for the user.
class EProeveBevisError : public std::runtime_error
{
public:
    explicit EProeveBevisError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A reply body as a list of objects: nullptr for an empty body or one that is no JSON; raises
// EProeveBevisError with the status for a status outside 200-299 (also 0: no connection, with
// the reason) and for JSON that is not a list of objects.
std::unique_ptr<TpzJSONlist> ReadProeveBevisListe(int status, const QByteArray &body,
                                                  const QString &reason = QString());

// One variable or field of a certificate as the print engine takes it.
struct TProeveBevisNavn
{
    QString Navn;
    QString Indhold;
    int Type = 0; // report::TypeText, TypeNumber, TypeBoolean or TypeDate
    bool operator==(const TProeveBevisNavn &) const = default;
};

// A scalar member's value and type: strings as text, numbers as numeric with "." and the
// decimals they have, Booleans "1"/"0", dates "yyyymmdd". False for lists, objects and null.
bool ProeveBevisVaerdi(const TpzJSONbase &node, QString &indhold, int &type);
// The scalar members of `object`, each named prefix + "." + member, in member order.
QList<TProeveBevisNavn> ProeveBevisNavne(const QString &prefix, const TpzJSONobject &object);
// The names of the list members of a certificate object: its tables.
QStringList ProeveBevisTabeller(const TpzJSONobject &object);
// The relation id of a child table of the certificate.
QString ProeveBevisRelation(const QString &controllerNavn, const QString &tabel);
// The "ArkiveringId" strings of the certificate objects that have one, in list order.
QStringList ProeveBevisArkiveringIds(const TpzJSONlist *liste);
