#pragma once

// Rules of the subscription types, their terms and the product catalogue, without widgets.

#include "core/db/decimal.h"

#include <QDate>
#include <QString>

// A set of books keeps at most so many live terms.
constexpr int MaksAntalTerminer = 12;

// The price per term of a type line: Antal x Salgspris spread over its term links, rounded half
// away from zero to whole øre; 0 when the line has no term link.
db::Decimal BeregnRatepris(int Antal, const db::Decimal &Salgspris, int AntalTerminer);
// "Ialt" of a type line: Antal x Salgspris.
db::Decimal BeregnIalt(int Antal, const db::Decimal &Salgspris);

// Whether the grid may take one more term while it shows AntalTerminer.
bool KanTilfoejeTermin(int AntalTerminer);
// The refusal of a due date, empty when it may be given: it is required and not before the term
// date (an equal date is fine).
QString TjekForfald(const QDate &Dato, const QDate &Forfald);
// The refusal of deleting a term that a type line has ever been linked to; empty otherwise.
QString TjekSletTermin(bool IBrug);
QString TerminsdatoIBrugFejl();

// The questions of the type windows and the catalogue.
QString SletAbonnementstypeSpoergsmaal(const QString &Navn);
QString SletLinjeSpoergsmaal(const QString &VareNr, const QString &VareBetegnelse);
QString SletVareSpoergsmaal(const QString &VareNr);
QString OpdaterAbonnementstyperSpoergsmaal();

// The name of a type made from a product: the template with its first "%N" replaced by the
// product number and its first "%T" by the product text. Each code is looked for in the template
// itself, so a product number that holds "%T" stays as it is.
QString AbonnementstypeNavnFraVare(const QString &Skabelon, const QString &VareNr,
                                   const QString &Betegnelse);
