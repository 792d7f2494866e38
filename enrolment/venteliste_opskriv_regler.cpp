/*
 * Turns CPR numbers, typed keys and relation entries into dates, verdicts and Danish texts,
 * keeping no state between calls. Numbers are stripped to their digits before they are compared,
 * so a typed hyphen makes no difference. The two checks that explain a refusal return its text,
 * and an empty string means that the input passed.
 */
#include "enrolment/venteliste_opskriv_regler.h"

#include "util/cpr_number.h"

#include <algorithm>
#include <QStringList>
#include <QtCore/qnamespace.h>

// "311299" has no seventh digit, so 99 gives 1999 and the result is 31 December 1999.
QDate BirthDateFromCpr(const QString &Cpr)
{
    const QString digits = TPersonNummerHelper::DigitsOnly(Cpr);
    bool yearOk = false;
    const int yy = digits.mid(4, 2).toInt(&yearOk);
    // The length is tested as well because mid(4, 2) of five digits still yields one digit that
    // parses as a number.
    if (digits.size() < 6 || !yearOk)
        return QDate(2000, 1, 1);
    // The boundary is inclusive: 30 becomes 2030 and 31 becomes 1931. This value stays when the
    // seventh digit leads to no valid date below.
    int year = yy <= 30 ? 2000 + yy : 1900 + yy;
    if (digits.size() >= 7) {
        // The project's rule picks the century from the seventh digit; a date it cannot form
        // still tells the year through a day that every month has.
        const QDate first =
            TPersonNummerHelper::BirthDate(QStringLiteral("0101") + digits.mid(4), false);
        if (first.isValid())
            year = first.year();
    }
    const int day = digits.left(2).toInt();
    const int month = digits.mid(2, 2).toInt();
    // "290201" lands here as 29 February 2001, which does not exist, so 1 January 2001 comes back.
    return QDate::isValid(year, month, day) ? QDate(year, month, day) : QDate(year, 1, 1);
}

int SexFromCpr(const QString &Cpr)
{
    const QString text = Cpr.trimmed();
    if (text.isEmpty() || !text.back().isDigit())
        return 0;
    // A last digit of 7 gives 1 + 1 = 2, and 8 gives 0 + 1 = 1.
    return (text.back().digitValue() % 2) + 1;
}

bool VentelisteCprTastTilladt(int Key, const QString &Text)
{
    switch (Key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (Text.isEmpty())
        return true;
    // Text of several characters is refused even when all are digits. The explicit range also
    // keeps out digits of other scripts, which isDigit would accept.
    return Text.size() == 1 && ((Text[0] >= u'0' && Text[0] <= u'9') || Text[0] == u'-');
}

TVentelisteTilstand VentelisteTilstand(const QList<int> &Deleted)
{
    // An entry still on the list counts, whichever order the rows come in.
    if (Deleted.contains(0))
        return TVentelisteTilstand::PaaListen;
    return Deleted.isEmpty() ? TVentelisteTilstand::Ingen : TVentelisteTilstand::Slettet;
}

QString VentelisteRelationBogstav(int Relation)
{
    switch (Relation) {
    case RelationMor:
        return QStringLiteral("M");
    case RelationFar:
        return QStringLiteral("F");
    default:
        return QStringLiteral("A");
    }
}

// Mother and father share the value 1, so the result alone cannot tell them apart.
int VentelisteRelationTilDb(int Relation)
{
    return Relation == RelationMor || Relation == RelationFar ? 1 : 0;
}

bool VentelisteRelationErBarnet(const QString &RelationCpr, const QString &BarnetsCpr)
{
    const QString relation = TPersonNummerHelper::DigitsOnly(RelationCpr);
    // Without the empty test, two blank numbers would count as equal.
    return !relation.isEmpty() && relation == TPersonNummerHelper::DigitsOnly(BarnetsCpr);
}

QString VentelisteGemRelationFejl(const QList<TVentelisteRelation> &Liste,
                                  const TVentelisteRelation &Ny, const QString &BarnetsCpr)
{
    if (VentelisteRelationErBarnet(Ny.Cprnr, BarnetsCpr))
        return VentelisteRelationBarnetsCpr;
    if (Ny.Cprnr.trimmed().isEmpty() && Ny.Fornavn.trimmed().isEmpty() &&
        Ny.Efternavn.trimmed().isEmpty())
        return QStringLiteral("Angiv relationens navn eller CPR-nr.");
    if (Ny.Relation != RelationMor && Ny.Relation != RelationFar)
        return {};
    // Parents clash by sex, not by kind: a listed mother with Kon 1 blocks a new father with Kon
    // 1. Other relations returned above and may repeat freely.
    const bool dublet = std::any_of(Liste.begin(), Liste.end(), [&](const TVentelisteRelation &r) {
        return (r.Relation == RelationMor || r.Relation == RelationFar) && r.Kon == Ny.Kon;
    });
    if (!dublet)
        return {};
    return Ny.Kon == 1 ? QStringLiteral("Der findes allerede en mor")
                       : QStringLiteral("Der findes allerede en far");
}

bool VentelisteRelationIkkeTilfoejet(const QString &Cpr, const QList<TVentelisteRelation> &Liste)
{
    const QString digits = TPersonNummerHelper::DigitsOnly(Cpr);
    if (Cpr.trimmed().isEmpty())
        return false;
    // Cprnr is compared as stored, which works because the list holds digits only.
    return std::none_of(Liste.begin(), Liste.end(),
                        [&](const TVentelisteRelation &r) { return r.Cprnr == digits; });
}

QString VentelisteOpsummering(const QString &Fornavn, const QString &Efternavn, int Klassetrin,
                              int Skoleaar, const QString &Skolenavn)
{
    // The five texts go into one arg call, so a "%3" inside a name is not replaced.
    return QStringLiteral("%1 %2 optages på venteliste til trin %3 i skoleåret %4 på %5.")
        .arg(Fornavn, Efternavn, QString::number(Klassetrin), QString::number(Skoleaar), Skolenavn);
}

QString VentelisteLaengdeFejl(const QList<TVentelisteFelt> &Felter)
{
    QStringList linjer;
    // A Max of 0 means no limit.
    for (const TVentelisteFelt &f : Felter)
        if (f.Max > 0 && f.Tekst.size() > f.Max)
            linjer << QStringLiteral("\"%1\" må højst være %2 tegn.").arg(f.Navn).arg(f.Max);
    return linjer.join(QStringLiteral("\r\n"));
}
