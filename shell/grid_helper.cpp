/*
 * Collects a field or the key of a grid's selected rows into text lists or one comma text. The
 * methods walk selectedSourceRows and read the cells through View.value; those that promise whole
 * numbers pass the key through integerKey, which throws when it does not convert.
 */
#include "shell/grid_helper.h"

#include "core/db/value.h"
#include "shell/grid/grid_view.h"

#include <stdexcept>

namespace {

qint64 integerKey(const QVariant &key)
{
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("Nøglen \"%1\" er ikke et heltal.").arg(key.toString()).toStdString());
    return id;
}

} // namespace

QStringList TGridHelper::GetSelectedValues(const grid::GridView &View, const QString &Column)
{
    QStringList list;
    AddSelectedValues(View, Column, list);
    return list;
}

void TGridHelper::AddSelectedValues(const grid::GridView &View, const QString &Column,
                                    QStringList &List)
{
    for (const int row : View.selectedSourceRows()) {
        const QVariant v = View.value(row, Column);
        if (!db::isNullVariant(v))
            List << v.toString();
    }
}

void TGridHelper::GetSelectedIdsCommaText(const grid::GridView &View, QString &Text)
{
    // Text is extended in place: "5" with keys 7 and 9 selected becomes "5,7,9". When a key
    // throws, the ids before it are already in Text.
    for (const int row : View.selectedSourceRows()) {
        const qint64 id = integerKey(View.value(row, View.keyField()));
        if (!Text.isEmpty())
            Text += ',';
        Text += QString::number(id);
    }
}

void TGridHelper::AddSelectedIds(const grid::GridView &View, QStringList &List)
{
    for (const int row : View.selectedSourceRows())
        List << QString::number(integerKey(View.value(row, View.keyField())));
}

void TGridHelper::AddSelectedIdTexts(const grid::GridView &View, QStringList &List)
{
    for (const int row : View.selectedSourceRows())
        List << View.value(row, View.keyField()).toString();
}
