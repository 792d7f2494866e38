/*
 * Computes small values and texts for the pupil window's tabs from the arguments alone; the one
 * thing kept between calls is the list of field names, built on first use. The functions stand
 * alone, except that the look-up text for exams calls ProveArtTekst with Greenland switched off.
 */
#include "pupils/pupil_tabs_rules.h"

#include <cmath>
#include <QStringList>

namespace {

const QString proveDatoFormat = QStringLiteral("dd-MM-yyyy");

} // namespace

QString ProveArtTekst(int ProveArt, bool Greenland)
{
    if (ProveArt == 1)
        return Greenland ? QStringLiteral("FSA") : QStringLiteral("FP9");
    if (ProveArt == 2)
        return Greenland ? QStringLiteral("FSAU") : QStringLiteral("FP10");
    return {};
}

QString ProveArtOpslagTekst(int ProveArt)
{
    return ProveArtTekst(ProveArt, false);
}

QString ProveDatoTekst(const QDate &Dato, const QDate &Dato2)
{
    if (!Dato.isValid() && !Dato2.isValid())
        return {};
    if (!Dato.isValid())
        return QStringLiteral("-") + Dato2.toString(proveDatoFormat);
    if (!Dato2.isValid())
        return Dato.toString(proveDatoFormat) + QStringLiteral("-");
    // Dates in different months are both written in full, as in 30-04-2024- 02-05-2024. Within one
    // month the first shrinks to its day, so 15 and 17 March 2024 give 15- 17-03-2024.
    if (Dato.year() != Dato2.year() || Dato.month() != Dato2.month())
        return Dato.toString(proveDatoFormat) + QStringLiteral("- ") +
               Dato2.toString(proveDatoFormat);
    if (Dato.day() == Dato2.day())
        return Dato.toString(proveDatoFormat);
    return QString::number(Dato.day()) + QStringLiteral("- ") + Dato2.toString(proveDatoFormat);
}

int ComputerbrugEfterKlik(int GammelVaerdi, int NyVaerdi)
{
    if (NyVaerdi != 3)
        return NyVaerdi;
    // The value holds one bit per box. An old 1 and a new 3 mean that box 2 was just ticked, so 2
    // is what remains.
    if (GammelVaerdi & 1)
        return 2;
    if (GammelVaerdi & 2)
        return 1;
    return NyVaerdi;
}

std::optional<QString> MaelkeinfoFraBoks(const QString &Tekst, const QString &Gemt)
{
    if (Tekst.toUpper() == Gemt.toUpper())
        return std::nullopt;
    return Tekst.trimmed().remove(u'\'');
}

const std::array<QString, 20> &SfoTidsfelter()
{
    static const std::array<QString, 20> felter = [] {
        std::array<QString, 20> navne;
        int i = 0;
        for (const char *dag : {"MANDAG", "TIRSDAG", "ONSDAG", "TORSDAG", "FREDAG"})
            for (const char *periode : {"_M_", "_E_"})
                for (const char *ende : {"FRA", "TIL"})
                    navne[i++] = QLatin1String(dag) + QLatin1String(periode) + QLatin1String(ende);
        return navne;
    }();
    return felter;
}

double SfoTimetal(const std::array<QTime, 20> &Tider)
{
    const auto sekunder = [](const QTime &Tid) {
        return Tid.isValid() ? Tid.msecsSinceStartOfDay() / 1000 : 0;
    };
    int total = 0;
    // An even index is a from time and the next one its to time. Monday 08:00 to 12:00 adds 14400
    // seconds, which is 4 hours.
    for (int i = 0; i < 20; i += 2)
        total += std::abs(sekunder(Tider[i + 1]) - sekunder(Tider[i]));
    return total / 3600.0;
}

QString SfoPeriodeFejl(const QDate &FraDato, const QDate &TilDato)
{
    if (!FraDato.isValid())
        return QStringLiteral("SFO ") + QStringLiteral("Periode fra") +
               QStringLiteral(" skal vælges.");
    if (TilDato.isValid() && FraDato > TilDato)
        return QStringLiteral("SFO Periode til må ikke være før SFO Periode fra.");
    return {};
}
