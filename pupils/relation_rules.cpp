/*
 * Works out the family rules as pure functions: they take plain values, touch no database or
 * window, and report a refusal through an empty optional, a message text or a decision struct.
 * CalcRel supplies the letter that RelationIsPupil tests.
 */
#include "pupils/relation_rules.h"

#include <cmath>
#include <QStringList>

// Only the first four characters are compared, upper-cased and then trimmed, so "Mor" and "mor
// til" give "M" while "Morfar" becomes "MORF" and gives nothing.
QString CalcRel(int SletVektor, const QString &RelType, int RelKon)
{
    QString letter;
    if (SletVektor & SletVektorRegisterParent) {
        const QString start = RelType.left(4).toUpper().trimmed();
        if (RelKon == 1 && start == QStringLiteral("MOR"))
            letter = QStringLiteral("M");
        else if (RelKon != 1 && start == QStringLiteral("FAR"))
            letter = QStringLiteral("F");
    }
    // Tested last, so the sibling letter replaces a parent letter when both bits are set.
    if (SletVektor & SletVektorSibling)
        letter = RelKon == 1 ? QStringLiteral("S") : QStringLiteral("B");
    return letter;
}

bool RelationRemovable(int SletVektor)
{
    return (SletVektor & (SletVektorRegisterParent | SletVektorSibling)) == 0;
}

bool RelationIsPupil(const QString &CalcRelText)
{
    return CalcRelText == QStringLiteral("B") || CalcRelText == QStringLiteral("S");
}

std::optional<int> MaxBetalingsProcent(double OtherPayersPercent)
{
    // The shares are stored with four decimals; a whole-percent spin box takes what is left.
    const int left = int(std::floor(100.0 - OtherPayersPercent + 1e-6));
    if (left > 0)
        return left;
    return std::nullopt;
}

QString BetalingsProcentFejl(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return QStringLiteral("Ved betaler markering skal betalingsprocent udfyldes!");
    return QString();
}

bool MayPrint(int OtherRelationsOnPrintouts)
{
    return OtherRelationsOnPrintouts < 2;
}

// Just the first parent found counts. A CPR number refuses before any question is built; without
// one, OldParentId names the parent to be replaced.
TParentReplacement DecideParentReplacement(int ParentKon, const QList<int> &FoundIds,
                                           const QStringList &FoundCprs, const QList<int> &FoundKon)
{
    TParentReplacement decision;
    if ((ParentKon != 1 && ParentKon != 2) || FoundIds.isEmpty())
        return decision;
    decision.OldParentId = FoundIds.first();
    if (!FoundCprs.value(0).trimmed().isEmpty()) {
        decision.kind = TParentReplacement::RefuseCpr;
        decision.Text = ParentWithCprRefusal();
        return decision;
    }
    // value(0) yields 0 for a missing entry, which reads as "far".
    const QString word = FoundKon.value(0) == 1 ? QStringLiteral("mor") : QStringLiteral("far");
    decision.kind = TParentReplacement::Ask;
    decision.Caption = QStringLiteral("En %1 findes allerede").arg(word);
    decision.Text =
        QStringLiteral("Der findes allerede en %1 for det valgte barn.\rHvis du vælger at fortætte "
                       "vil %1en for barnet blive udskiftet. Eventuelle betalerforhold og aktive "
                       "abonnementer vil blive flyttet til den nye %1.\r\rVil du fortsætte?")
            .arg(word);
    return decision;
}

QString ParentWithCprRefusal()
{
    return QStringLiteral("Mindst et af de valgte børn har en forældre med et cpr-nummer, derfor "
                          "blev de valgte børn ikke tilføjet.");
}
