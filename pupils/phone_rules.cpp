/*
 * Works out relation letters, number errors and display styles for phone rows from plain values,
 * with no widgets. The functions share no state and can be called in any order. The verdict on a
 * number is left to TValidator; the rest follows from the arguments alone.
 */
#include "pupils/phone_rules.h"

#include "shell/validator.h"
#include "util/text.h"

namespace {
using util::crlf;
}

QString TelefonRelType(const QVariant &SletVektor, const QString &RelTypeTekst,
                       const QVariant &RelKon)
{
    const bool female = !RelKon.isNull() && RelKon.toInt() == 1;
    if (SletVektor.isNull())
        return QString();
    switch (SletVektor.toInt()) {
    case 1: {
        // Four letters are cut before trimming, so "Mor (x)" gives "MOR", while "Mormor" gives
        // "MORM" and gets no letter.
        const QString word = RelTypeTekst.left(4).toUpper().trimmed();
        if (word == QLatin1String("MOR") && female)
            return QStringLiteral("M");
        if (word == QLatin1String("FAR") && !female)
            return QStringLiteral("F");
        return QString();
    }
    case 2:
        return female ? QStringLiteral("S") : QStringLiteral("B");
    default:
        return QString();
    }
}

QString TelefonFejl(const QList<TTelefonRaekke> &Rows)
{
    const TValidator validator;
    QString list;
    for (const TTelefonRaekke &row : Rows) {
        const QString type = row.Type.toUpper();
        // A fresh set for each row, so the validator judges one number at a time and a refusal
        // belongs to that row.
        TTelefonNumre numre;
        if (type == QLatin1String("HJEM"))
            numre.Hjem = row.Nummer;
        else if (type == QLatin1String("MOBIL"))
            numre.Mobil = row.Nummer;
        else if (type == QLatin1String("ARBEJDE"))
            numre.Arbejde = row.Nummer;
        else
            continue;
        QString ignored;
        if (validator.CheckTelefonNumre(numre, ignored))
            list = row.Type + QStringLiteral(", ") + row.Nummer + crlf + list;
    }
    if (list.isEmpty())
        return QString();
    return QStringLiteral("-----------TELEFON FEJL-----------") + crlf + list + crlf +
           TValidator::TelefonRegler();
}

bool AskHjemTlfForAlle(const QString &Type, const QString &Old, const QString &New, bool PupilsOwn,
                       bool Samboende)
{
    return Type.toUpper() == QLatin1String("HJEM") && Old != New && (PupilsOwn || Samboende);
}

TTelefonStil TelefonStil(bool Hemmelig, bool Foraldre, bool Samboende, bool FaktiskForaelder)
{
    // Tested first: a secret number stays Hidden even when its owner would otherwise be Disguised.
    if (Hemmelig)
        return TTelefonStil::Hidden;
    if (Foraldre && !Samboende && !FaktiskForaelder)
        return TTelefonStil::Disguised;
    return TTelefonStil::Normal;
}
