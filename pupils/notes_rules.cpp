/*
 * Works on its arguments alone, without state, database or dialogs, so storing the results and
 * showing the messages is left to the caller.
 */
#include "pupils/notes_rules.h"

#include <algorithm>

QString CleanNotatKategori(const QString &Entered)
{
    QString text = Entered.trimmed();
    text.remove(u'\'');
    return text;
}

bool NotatKategoriChanged(const QString &Entered, const QString &Stored)
{
    return Entered.compare(Stored, Qt::CaseInsensitive) != 0;
}

QString ValidateAlarmDato(const QDate &AlarmDato, const QDate &Today)
{
    // An invalid date means no alarm and passes. Today itself is refused: when Today is the 10th,
    // the 11th is the first date accepted.
    if (AlarmDato.isValid() && AlarmDato <= Today)
        return QStringLiteral("Alarm datoen skal være senere end dags dato");
    return QString();
}

QString ValidateNotatGem(const QString &Kategori)
{
    if (Kategori.trimmed().isEmpty())
        return QStringLiteral("Kategori mangler for at gemme notatet.");
    return QString();
}

QStringList SortedNotatKategorier(const QStringList &Kategorier)
{
    QStringList list;
    // Duplicates are found by exact text, letter case included.
    for (const QString &k : Kategorier)
        if (!k.trimmed().isEmpty() && !list.contains(k))
            list << k;
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    return list;
}
