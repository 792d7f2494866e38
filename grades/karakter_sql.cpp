/*
 * Builds the statement texts and arguments that the grade data needs, without touching the
 * database. Text that cannot be bound as a parameter is checked first: an ordering clause must
 * match a fixed pattern, and ids are parsed and printed again as numbers. Bad text throws
 * std::invalid_argument before a statement exists.
 */
#include "grades/karakter_sql.h"

#include "core/db/db_helper.h"

#include <QRegularExpression>

#include <stdexcept>

QString KarakterGemSql(TKarakterGemForm form)
{
    QString sql = QStringLiteral(
        "EXECUTE PROCEDURE SP_KARAKTER_GEM(:PERSON_ID, :SP1_KARAKTER, :SP2_KARAKTER, "
        ":SPS_KARAKTER, :SP1_ARBEJDSINDSATS, :SP2_ARBEJDSINDSATS, :SPS_ARBEJDSINDSATS, "
        ":PRV_KARAKTER, :ENKELTFAG, :HOLD_ID, :KARAKTER_MASK_ID, ");
    // Arguments go by position. Eleven are common, and the form adds the team-entry flag as the
    // twelfth: Elev makes 11 + 10 + 6 + 1 = 28, Hold 11 + 10 + 6 = 27, and Enkeltfag stops at 12.
    switch (form) {
    case TKarakterGemForm::Enkeltfag:
        return sql + QStringLiteral("0)");
    case TKarakterGemForm::Elev:
        sql += QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ");
        break;
    case TKarakterGemForm::Hold:
        sql += QStringLiteral(
            "1, :OBL_9_KAR_AFGANGSBEVIS, :OBL_9_UDTALELSE_VEDLAGT, :FRI_9_KAR_ONSKES, "
            ":FRI_9_UDTALELSE_ONSKES, :FRI_9_KAR_AFGANGSBEVIS, :FRI_9_UDTALELSE_VEDLAGT, "
            ":OSO_10_KAR_ONSKES, :OSO_10_KAR_AFGANGSBEVIS, :OSO_10_UDTALELSE_VEDLAGT, ");
        break;
    }
    sql += QStringLiteral(":FAG_TEKST, :KLASSETRIN, :SKOLEAR, :FSA, :FAG_ID, :DISCIPLIN_ID");
    if (form == TKarakterGemForm::Elev)
        sql += QStringLiteral(", :SYGEPROEVE");
    return sql + QStringLiteral(")");
}

QVariant KarakterHoldParam(int holdId)
{
    return holdId == 0 ? QVariant() : QVariant(holdId);
}

QString KarakterCheckedOrderBy(const QString &orderBy)
{
    if (orderBy.trimmed().isEmpty())
        return QString();
    // Anchored at both ends, so a valid start is not enough: "ORDER BY KLASSE, NAVN DESC" passes,
    // "ORDER BY KLASSE; X" does not.
    static const QRegularExpression clause(
        QStringLiteral("^\\s*ORDER\\s+BY\\s+[A-Z_][A-Z0-9_]*(\\s+(ASC|DESC))?"
                       "(\\s*,\\s*[A-Z_][A-Z0-9_]*(\\s+(ASC|DESC))?)*\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!clause.match(orderBy).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("Ugyldig sortering: \"%1\".").arg(orderBy.trimmed()).toStdString());
    return orderBy;
}

QString KarakterHoldlisteSql(const QString &orderBy)
{
    QString sql = QStringLiteral("SELECT * FROM SP_KARAKTER_HOLDLISTE(:HOLD_ID, :WORKDATE)");
    const QString checked = KarakterCheckedOrderBy(orderBy);
    // " ORDER BY EFTERNAVN" ends as " ORDER BY EFTERNAVN, SORTORDER"; with no clause the
    // procedure's own row order stands.
    if (!checked.isEmpty())
        sql += checked + QStringLiteral(", SORTORDER");
    return sql;
}

QString KarakterIdListClause(const QString &fieldName, const QStringList &ids)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const QString &id : ids) {
        bool ok = false;
        const qlonglong value = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("\"%1\" er ikke et gyldigt id.").arg(id).toStdString());
        // The parsed number is printed anew, so " 007" enters the statement as 7.
        numbers << QString::number(value);
    }
    return TDBHelper::BuildInClause(fieldName, numbers);
}
