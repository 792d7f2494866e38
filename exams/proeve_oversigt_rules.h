#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// Widget-free rules of the exam overview and its dialogs.
namespace proeveoversigt {

// The short kind label of an exam order as the overview shows it (cProveArt): Denmark "FP8" for
// kind 1 at level 8, "FP9" for kind 1 above 8, "FP10" for kind 2; Greenland "FSA" and "FSAU";
// empty otherwise.
QString ProveArtLabel(bool Groenland, int ProveArt, int Klassetrin);
// The label of the exam order lookup: as above, except that in Denmark kind 1 below level 8 is
// "FP9" as well.
QString LookupProveArtLabel(bool Groenland, int ProveArt, int Klassetrin);
// "Prøvetype" of an exam row: Greenland the order's designation; Denmark the designation with
// " [FP9]" for kind 1 and " [FP10]" for kind 2.
QString ProveTypeTekst(bool Groenland, const QString &PbBetegnelse, int ProveArt);
// An exam over two days: both dates set and the second a different, real date.
bool ErFlereDage(const QVariant &Dato, const QVariant &Dato2);
// The designation of a copy, cut to the 50 characters of BETEGNELSE.
QString KopiBetegnelse(const QString &Betegnelse);
// The term pick list of a school year text ("2026/27").
QStringList ProveTerminer(const QString &SkoleaarTekst);
// Denmark from the school year 2016/17: text requirements are locked rather than approved.
bool NytRegime(bool Groenland, int Skoleaar);

// The questions of the overview, with their counts.
QString SletProverSpoergsmaal(int Antal);
QString KopierProverSpoergsmaal(int Antal);
QString TilmeldEleverSpoergsmaal(int Antal, const QString &Fag);
QString AfmeldEleverSpoergsmaal(int Antal);
QString FjernTilforordnetSpoergsmaal(int Antal);

// The window caption while Ctrl, Alt and Shift are held over a row: the first 20 characters of
// the caption and " PrøveID: %d" or " ElevID: %d".
QString IdCaption(const QString &Caption, bool Elev, int Id);

// The postcode of a censor or teacher row: null for an empty text; a text that is no whole
// number raises a Danish error.
QVariant PostnrVaerdi(const QString &Tekst);

// The pupils offered for an exam: members at the work date of a team of the current school year,
// not of status 90, whose main class is at the level of the exam's order, or who have no main
// class; without the excluded ids (whole numbers, else std::invalid_argument). Parameters
// PROVEID, WORKDATE and SKOLEARID.
QString TilmeldEleverTilProveSql(const QString &ExcludedIds);

} // namespace proeveoversigt
