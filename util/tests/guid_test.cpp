/*
 * Checks that NewGuidString gives upper-case hex digits grouped 8-4-4-4-12 without braces, and
 * that two calls differ.
 */
#include "util/guid.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

TEST(NewGuidString, UpperCaseWithoutBracesAndNewEachTime)
{
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    const QString first = NewGuidString();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(NewGuidString(), first);
}
