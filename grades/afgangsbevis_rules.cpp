/*
 * Holds the calculations behind the certificate windows and the placing of text on the forms, as
 * free functions that keep no state between calls. One group turns millimetre boxes and alignment
 * codes into printer coordinates and flags, another gives the windows their defaults and converts
 * calibration values, and the last picks a colour for each row of the archive lists.
 */
#include "grades/afgangsbevis_rules.h"

#include "printing/engine/page_printer.h"

#include <cfenv>
#include <cmath>
#include <QHash>

namespace afgangsbevis {

int MmToDevice(double mm, int userOffset, int resolution, int physicalOffset)
{
    // Both offsets move the result towards the edge, the user's in millimetres and the physical
    // one in device dots. For 10 mm, user offset 2, resolution 600 and physical offset 50: 8 *
    // 0.0393 * 600 - 50 = 138.64, which gives 139.
    const long double dots =
        (static_cast<long double>(mm) - userOffset) * 0.0393L * resolution - physicalOffset;
    // nearbyint rounds in the current mode, which is to nearest with ties to even unless changed.
    const int saved = std::fegetround();
    // The rounding mode belongs to the whole thread, so the saved one is put back before
    // returning; otherwise later arithmetic elsewhere would round differently.
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(dots);
    std::fesetround(saved);
    return static_cast<int>(rounded);
}

Boks SmalBoks(const Boks &boks, int justeringHorz, int justeringVert)
{
    Boks b = boks;
    // The strict test on the width keeps the box from collapsing: 10 to 13 becomes 11 to 12, while
    // 10 to 12 stays as it is.
    if ((justeringHorz == 0 || justeringHorz == 1) && b.x2 - b.x > 2) {
        b.x += 1;
        b.x2 -= 1;
    }
    if ((justeringVert == 0 || justeringVert == 1) && b.y2 - b.y > 2) {
        b.y += 1;
        b.y2 -= 1;
    }
    return b;
}

unsigned TekstFlag(int justeringHorz, int justeringVert)
{
    unsigned flags =
        report::PageTextNoPrefix | report::PageTextExpandTabs | report::PageTextWordBreak;
    if (justeringHorz == 1)
        flags |= report::PageTextRight;
    else if (justeringHorz == 2)
        flags |= report::PageTextCenter;
    if (justeringVert == 1)
        flags |= report::PageTextBottom | report::PageTextSingleLine;
    else if (justeringVert == 2)
        flags |= report::PageTextVCenter | report::PageTextSingleLine;
    return flags;
}

bool KraeverFag(const QString &bestillingsnummer)
{
    // The position counts from 0, so "0000-181" yields "181". A shorter number yields a shorter or
    // empty string and the answer is false.
    const QString tegn = bestillingsnummer.mid(5, 3);
    return tegn == QLatin1String("181") || tegn == QLatin1String("182");
}

QString JobTitel(bool greenland)
{
    return greenland ? QStringLiteral("Afgangsbevis fra Vindrop Zop")
                     : QStringLiteral("Prøvebevis fra Vindrop Zop");
}

int KalibreringFelt(int offset)
{
    return offset + 100;
}

std::optional<int> KalibreringOffset(int felt)
{
    // Inverse of KalibreringFelt for positive fields: 103 gives 3 and 1 gives -99. An offset of
    // -100 shows as field 0, which is refused here and so leaves the stored value alone.
    if (felt <= 0)
        return std::nullopt;
    return felt - 100;
}

QDate StandardUnderskriftsdato(const QDate &workDate)
{
    return workDate;
}

QDate StandardUdskrevetDato(int skoleaar)
{
    return QDate(skoleaar + 1, 7, 31);
}

QStringList WebStyles(const QStringList &cprnumre)
{
    // Counting comes first because a row's colour depends on rows after it: for A, B, A the result
    // is orange, green, orange, in the order of the input.
    QHash<QString, int> antal;
    for (const QString &cpr : cprnumre)
        ++antal[cpr];
    QStringList styles;
    for (const QString &cpr : cprnumre)
        styles << (antal.value(cpr) > 1 ? Orange : Groen);
    return styles;
}

QStringList UdskrevetStyles(const QList<Udskrevet> &rows)
{
    const QString bilag = QStringLiteral("0000-100");
    QStringList styles;
    for (const Udskrevet &r : rows) {
        bool orange = false;
        if (r.bestillingsnummer != bilag)
            for (const Udskrevet &o : rows)
                if (o.personId == r.personId && o.afgangsbevisId != r.afgangsbevisId &&
                    o.bestillingsnummer != bilag) {
                    orange = true;
                    break;
                }
        styles << (orange ? Orange : Groen);
    }
    return styles;
}

} // namespace afgangsbevis
