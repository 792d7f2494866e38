/*
 * Checks two scanners of SQL text, one that turns named markers into question marks and one that
 * cuts a script into statements, above all that quotes and comments do not mislead them.
 */
#include "core/db/sql_params.h"
#include "localserver/schema_tool.h"

#include <gtest/gtest.h>

TEST(ParseNamedParams, MarkersOutsideQuotesAndComments)
{
    // Names come out in upper case, one per question mark and in the same order, so X used twice
    // is listed twice. In EXECUTE BLOCK only the head is converted; :N in the body is a variable
    // of the block.
    const struct { const char *sql; const char *parsed; QStringList names; } cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b_2", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "B_2"}},
        {"UPDATE T SET X = :X WHERE ID = :OLD_ID OR X = :X", "UPDATE T SET X = ? WHERE ID = ? OR X = ?", {"X", "OLD_ID", "X"}},
        {"SELECT ':A', \":B\" FROM T -- :C\nWHERE /* :D */ E = :E", "SELECT ':A', \":B\" FROM T -- :C\nWHERE /* :D */ E = ?", {"E"}},
        {"SELECT 'it''s :X' FROM T", "SELECT 'it''s :X' FROM T", {}},
        {"EXECUTE BLOCK (N INT = :N) AS DECLARE I INT; BEGIN I = :N; END",
         "EXECUTE BLOCK (N INT = ?) AS DECLARE I INT; BEGIN I = :N; END", {"N"}},
    };
    for (const auto &c : cases) {
        const db::ParsedSql p = db::parseNamedParams(c.sql);
        EXPECT_EQ(p.sql, c.parsed) << c.sql;
        EXPECT_EQ(p.markerNames, c.names) << c.sql;
    }
}

TEST(SplitSqlScript, TerminatorsCommentsAndSetTerm)
{
    // While ^ is the terminator, the semicolon after EXIT belongs to the procedure. Neither the
    // SET TERM lines nor the comments come out as statements.
    const QString script = "-- a comment; with a semicolon\n"
                           "CREATE TABLE T (A INTEGER);\n"
                           "INSERT INTO T VALUES (1); /* ; */ INSERT INTO T VALUES (';');\n"
                           "SET TERM ^ ;\n"
                           "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
                           "SET TERM ; ^\n"
                           "COMMIT;\n";
    EXPECT_EQ(local::splitSqlScript(script),
              QStringList({"CREATE TABLE T (A INTEGER)", "INSERT INTO T VALUES (1)",
                           "INSERT INTO T VALUES (';')", "CREATE PROCEDURE P AS BEGIN EXIT; END",
                           "COMMIT"}));
}
