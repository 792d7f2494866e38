/*
 * Works out the period, texts, sums and statements behind the overview of pupil-count changes,
 * without touching widgets or the database. The window takes its field names and its SQL from
 * here, so the grid columns, the sums and the selects rest on the same two field lists.
 */
#include "exports/municipal/pupil_count_changes_rules.h"

TAendringsperiode StandardAendringsperiode(const QDate &Arbejdsdato)
{
    const int year = Arbejdsdato.year() - 1;
    // A work date of 15 March 2024 and one of 1 October 2024 both give 1 August to 31 December
    // 2023.
    return {QDate(year, 8, 1), QDate(year, 12, 31)};
}

QString ValgteFilterUdtryk(const QString &KeyField, const QStringList &Keys)
{
    QString filter;
    for (const QString &key : Keys)
        filter += QStringLiteral(" OR (") + KeyField + QStringLiteral(" = ") + key + u')';
    // Drops the four characters of the leading " OR "; with no keys there is nothing to drop and
    // the result stays empty.
    return filter.mid(4);
}

QString KategoriTekst(const QVariant &Kategori)
{
    static const char *const fra[] = {"udefinerbar", "anden kommune", "egen folkeskole",
                                      "privat-/efterskole", "anden skole"};
    const QString text = Kategori.toString();
    bool ok = false;
    const int code = text.toInt(&ok);
    if (ok && code >= 10 && code <= 14)
        return QStringLiteral("Fra ") + QString::fromUtf8(fra[code - 10]);
    // Both directions share the table, with the last digit as index: 23 gives "Til
    // privat-/efterskole". Codes outside the two ranges, such as 15, fall through unchanged.
    if (ok && code >= 20 && code <= 24)
        return QStringLiteral("Til ") + QString::fromUtf8(fra[code - 20]);
    return text;
}

QString ElevtypeTekst(const QVariant &Elevtype)
{
    const QString text = Elevtype.toString();
    if (text == QLatin1String("3"))
        return QStringLiteral("§20.2");
    if (text == QLatin1String("7"))
        return QStringLiteral("§20.3");
    return text;
}

int AendringSum(const QVariantList &Antal)
{
    int sum = 0;
    for (const QVariant &v : Antal)
        sum += v.isNull() ? 0 : v.toInt();
    return sum;
}

const QStringList &FraFelter()
{
    static const QStringList fields = {"FRA_UDEFINERBAR", "FRA_ANDEN_KOMMUNE",
                                       "FRA_EGEN_FOLKESKOLE", "FRA_PRIVAT_ELLER_EFTERSKOLE",
                                       "FRA_ANDEN_SKOLE"};
    return fields;
}

const QStringList &TilFelter()
{
    static const QStringList fields = {"TIL_UDEFINERBAR", "TIL_ANDEN_KOMMUNE",
                                       "TIL_EGEN_FOLKESKOLE", "TIL_PRIVAT_ELLER_EFTERSKOLE",
                                       "TIL_ANDEN_SKOLE"};
    return fields;
}

QString AendringSelect(const QString &Fields, const QString &Source, const QString &KeyField,
                       int KeyCount, const QString &Order)
{
    QString sql = QStringLiteral("SELECT ") + Fields + QStringLiteral(" FROM ") + Source;
    // Only placeholders enter the text: two keys give "IN (:VALGT_0, :VALGT_1)", and the caller
    // binds the values under those names. Without keys there is no WHERE and all rows come.
    if (KeyCount > 0) {
        QStringList params;
        for (int i = 0; i < KeyCount; ++i)
            params << QStringLiteral(":VALGT_%1").arg(i);
        sql += QStringLiteral(" WHERE ") + KeyField + QStringLiteral(" IN (") +
               params.join(QStringLiteral(", ")) + u')';
    }
    if (!Order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + Order;
    return sql;
}
