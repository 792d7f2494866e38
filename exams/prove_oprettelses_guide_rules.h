#pragma once

#include <functional>
#include <QString>
#include <QVariant>

// The steps of the exam-creation wizard: 1 welcome, 2 to 5 the steps with grids, 6 the
// confirmation; the final page follows step 6 once the exams are created.
enum TProveGuideTrin : int {
    TrinVelkommen = 1,
    Trin9Klasse = 2,
    Trin10Klasse = 3,
    Trin10KlasseFP9 = 4,
    TrinFrivillige = 5,
    TrinBekraeft = 6,
    TrinFaerdig = 7,
};

// The step a move reaches from Trin: forward from 1 to 6, back from 6 to 1; a step with grids
// but no data rows (HarDataRaekker false) is passed in the direction of the move. Trin itself
// when there is no step that way.
int ProveGuideTrinEfterFlyt(int Trin, bool Frem, const std::function<bool(int)> &HarDataRaekker);

// Whether "Vælg alle"/"Vælg ingen" may set a choice: its column has a caption in the row and the
// row's read-only flag of the column is 0.
bool ProveGuideValgKanSaettes(const QVariant &Caption, const QVariant &ReadOnly);

// What the box "Fejl" shows of a database error text: its second-to-last line, or the whole text
// when it has fewer than two lines.
QString ProveGuidePostFejl(const QString &FejlTekst);
