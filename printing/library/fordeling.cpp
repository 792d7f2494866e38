#include "printing/library/fordeling.h"

#include "printing/variables/print_values.h"

#include <stdexcept>

namespace printing {

int FordelingSider(int kolonner, int perPage)
{
    if (kolonner <= 0)
        return 1;
    return (kolonner + perPage - 1) / perPage;
}

void CheckKolonnerPrSide(int perPage)
{
    if (perPage <= 0)
        throw std::runtime_error(
            QStringLiteral("Skabelonens brugervariabel \"@AntalHold\" skal være et positivt helt "
                           "tal, men er %1.")
                .arg(perPage)
                .toStdString());
}

QString HoldKolonneTekst(const QString &betegnelse, const QString &fagbeskrivelse,
                         const QString &fagKortBetegnelse)
{
    return betegnelse + u' ' + (fagbeskrivelse.isEmpty() ? fagKortBetegnelse : fagbeskrivelse);
}

QString ProeveKolonneTekst(const QString &fagKortBetegnelse, const QString &betegnelse,
                           const QString &bekendtgoerelseBetegnelse, int proveart, bool greenland)
{
    return fagKortBetegnelse + QStringLiteral(" [") + betegnelse + QStringLiteral("], ") +
           bekendtgoerelseBetegnelse + QStringLiteral(" [") +
           printvalues::proveType(greenland, proveart) + u']';
}

QString ProeveMarkering(bool tilmeldt, int computerbrug)
{
    if (!tilmeldt)
        return {};
    switch (computerbrug) {
    case 1:
        return QStringLiteral("XE");
    case 2:
        return QStringLiteral("XS");
    default:
        return QStringLiteral("X");
    }
}

} // namespace printing
