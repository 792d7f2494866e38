#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Widget-free rules of the leaving certificates on pre-printed forms and their archive.
namespace afgangsbevis {

// A device coordinate of millimetres from the paper's edge: the nearest integer (halfway values to
// the even one) to (mm - offset) * 0.0393 * resolution - physical offset. The factor is the one
// the forms were measured with, not 1/25.4.
int MmToDevice(double mm, int userOffset, int resolution, int physicalOffset);

// A field's box in millimetres.
struct Boks
{
    double x = 0, y = 0, x2 = 0, y2 = 0;
    bool operator==(const Boks &) const = default;
};

// Boxes aligned left, right, top or bottom and wider (higher) than 2 mm lose 1 mm at each side;
// centred and narrow boxes keep their edges.
Boks SmalBoks(const Boks &boks, int justeringHorz, int justeringVert);

// The page flags of a field's alignment (report::PageTextFlag): never a prefix, tabs expanded,
// words wrapped; right or centred; bottom or middle on one line. Other values are left and top.
unsigned TekstFlag(int justeringHorz, int justeringVert);

// Whether the form is issued per subject: characters 6 to 8 of its order number are 181 or 182.
bool KraeverFag(const QString &bestillingsnummer);

QString JobTitel(bool greenland);

// The calibration dialog's field for a stored offset, and the offset a field stores: a value
// above 0 less 100; nothing (the offset stays) for 0 or less.
int KalibreringFelt(int offset);
std::optional<int> KalibreringOffset(int felt);

// The print dialog's dates: the signature date is the work date, the leaving date 31 July of the
// year after the school year.
QDate StandardUnderskriftsdato(const QDate &workDate);
QDate StandardUdskrevetDato(int skoleaar);

// Row colours of the archive window.
inline const QString Groen = QStringLiteral("cxsGreen");
inline const QString Orange = QStringLiteral("cxsOrange");
// The web list: a pupil (CPR number) with more than one certificate shows all of them orange.
QStringList WebStyles(const QStringList &cprnumre);
struct Udskrevet
{
    int afgangsbevisId = 0;
    int personId = 0;
    QString bestillingsnummer;
};
// The printed list: orange when another certificate of the same pupil is in the list; the annex
// form "0000-100" is never orange and turns no other row orange.
QStringList UdskrevetStyles(const QList<Udskrevet> &rows);

} // namespace afgangsbevis
