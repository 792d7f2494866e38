#pragma once

// The rules of the family tab and the relation editor that need no window: the relation letter,
// which rows may be removed, the payer share limit and the replacement of a child's parent.

#include <optional>
#include <QString>
#include <QVariant>

// SLET_VEKTOR of SP_FIND_RELATIONS: bit 0 a parent relation from the register, bit 1 a sibling.
constexpr int SletVektorRegisterParent = 1;
constexpr int SletVektorSibling = 2;

// The one-letter relation of a family row: "M" or "F" for a register mother or father, "S" or
// "B" for a sister or brother; empty otherwise.
QString CalcRel(int SletVektor, const QString &RelType, int RelKon);

// A register parent and a sibling stay.
bool RelationRemovable(int SletVektor);

// "Vis i elevvindue..." shows pupils only: the siblings.
bool RelationIsPupil(const QString &CalcRelText);

// The share the other active payers leave (100 minus their sum, in whole percent); nothing when
// they pay 100 % or more already, and the person cannot be made a payer.
std::optional<int> MaxBetalingsProcent(double OtherPayersPercent);

// The message for the percentage of a ticked payer box, or an empty text when it is a whole
// number above 0.
QString BetalingsProcentFejl(const QString &Text);

// Fewer than two other relations of the pupil are marked for printouts.
bool MayPrint(int OtherRelationsOnPrintouts);

// What adding a child to a person does about the child's registered parent of the person's sex.
struct TParentReplacement
{
    enum Kind { Insert, RefuseCpr, Ask } kind = Insert;
    int OldParentId = 0;
    QString Caption; // of the question
    QString Text;
};

// ParentKon: the sex searched (1 mother, 2 father; another value skips the search). FoundIds and
// FoundCprs: the child's registered parents of that sex (at most one is looked at).
TParentReplacement DecideParentReplacement(int ParentKon, const QList<int> &FoundIds,
                                           const QStringList &FoundCprs,
                                           const QList<int> &FoundKon);

// The refusal of the whole batch of "Tilføj barn".
QString ParentWithCprRefusal();
