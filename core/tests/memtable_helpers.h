/*
 * Short helpers for the table tests: one parses JSON text and records a failure when nothing comes
 * back, the other reads one column as texts in row order.
 */
#pragma once

#include "core/json/json_value.h"
#include "core/memtable/memtable.h"

#include <gtest/gtest.h>
#include <memory>
#include <QStringList>

namespace tests {

inline std::unique_ptr<TpzJSONbase> parse(const char *text)
{
    auto json = TpzJSON::Parse(QByteArray(text));
    EXPECT_TRUE(json) << text;
    return json;
}

inline QStringList column(const memtable::MemTable &table, const QString &field)
{
    QStringList values;
    for (int r = 0; r < table.recordCount(); ++r)
        values << table.value(r, table.fieldIndex(field)).toString();
    return values;
}

} // namespace tests
