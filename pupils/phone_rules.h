#pragma once

// The rules of the pupil window's phone tab, free of widgets.

#include <QList>
#include <QString>
#include <QVariant>

// The relation letter of a phone row: "M"/"F" for a mother or father of the right sex among the
// pupil's own relations (SLET_VEKTOR exactly 1), "S"/"B" for a sister or brother (exactly 2).
QString TelefonRelType(const QVariant &SletVektor, const QString &RelTypeTekst,
                       const QVariant &RelKon);

struct TTelefonRaekke
{
    QString Type; // TLFNAVN
    QString Nummer;
};

// The error text of the rows whose home, mobile or work number the validator refuses, the last
// failing row first; empty when every row may be saved.
QString TelefonFejl(const QList<TTelefonRaekke> &Rows);

// A changed home number of the pupil or of somebody who lives with the pupil may be copied to
// everybody at the same address.
bool AskHjemTlfForAlle(const QString &Type, const QString &Old, const QString &New, bool PupilsOwn,
                       bool Samboende);

enum class TTelefonStil { Normal, Hidden, Disguised };

// Secret numbers get the hidden style; a parent who neither lives with the pupil nor is an actual
// parent is shown disguised.
TTelefonStil TelefonStil(bool Hemmelig, bool Foraldre, bool Samboende, bool FaktiskForaelder);
