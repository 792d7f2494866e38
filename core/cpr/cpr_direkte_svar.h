#pragma once

#include <optional>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

// The person the register's immediate look-up answers with.
struct TCprDirektePerson
{
    QString Cprnr;
    QString Fornavn;
    QString Efternavn;
    QString Adresse1;
    QString Adresse2;
    std::optional<int> Postnr;
};

// A reply of the immediate look-up that cannot be used; the message is Danish.
class ECprDirekteSvar : public std::runtime_error
{
public:
    explicit ECprDirekteSvar(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The person of the reply to the look-up of cpr: none for an empty body (the register gave nothing
// back). A body that is no JSON object, lacks "cprnr", "fornavn" or "efternavn", answers another
// number or holds a postal code that is not a whole number of at most four digits raises
// ECprDirekteSvar.
std::optional<TCprDirektePerson> ReadCprDirekteSvar(QByteArrayView body, const QString &cpr);
