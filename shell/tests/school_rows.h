/*
 * Fills a test database with a small, fixed set of municipalities, school types, schools and
 * school years for tests to query. Tables are created first where the database lacks them, then
 * the rows are inserted with fixed IDs that refer to each other. The rows go in without a look at
 * what is there, so addSchools is meant to run once for each database.
 */
#pragma once

#include "tests/support/test_database.h"

#include <QString>

namespace shelltests {

// Creates the table when the school schema does not have it yet, with the columns these tests use.
inline void ensureTable(tests::TestDatabase &base, const QString &name, const QString &columns)
{
    // Firebird keeps unquoted table names in upper case and this comparison is exact, so the name
    // must be passed in upper case. A table that exists is left as it is; its columns are not
    // compared with the ones asked for.
    const QVariant n = base.scalar(
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
            .arg(name));
    if (n.toInt() == 0)
        base.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
}

// Municipalities 1 and 2; school types 1 (own) and 2; schools 1 to 6, of which 6 is deleted.
inline void addSchools(tests::TestDatabase &base)
{
    ensureTable(base, "TKOMMUNE", "ID INTEGER NOT NULL, NAVN VARCHAR(60)");
    ensureTable(base, "TSKOLETYPE", "ID INTEGER NOT NULL, BETEGNELSE VARCHAR(60)");
    ensureTable(base, "TEGNESKOLER", "ID INTEGER NOT NULL");
    ensureTable(base, "TSKOLE",
                "ID INTEGER NOT NULL, SKOLEKODE VARCHAR(10), SKOLENAVN VARCHAR(60), "
                "KOMMUNEID INTEGER, ADMIN_KOMMUNE INTEGER, EJERFORHOLD INTEGER, "
                "SKOLETYPEID INTEGER, FORVALTNING INTEGER DEFAULT 0, HOVEDSKOLE_ID INTEGER, "
                "DELETED INTEGER DEFAULT 0");
    ensureTable(base, "TSKOLEAR",
                "ID INTEGER NOT NULL, BETEGNELSE VARCHAR(10), AKTUELT SMALLINT, SKOLEID INTEGER, "
                "SKOLEAR INTEGER");
    base.exec("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (1, 'Nordby')");
    base.exec("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (2, 'Sydby')");
    base.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')");
    base.exec("INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (2, 'Efterskole')");
    // Lists school type 1 and not type 2, so Nordby Efterskole, the one school of type 2, falls
    // outside it.
    base.exec("INSERT INTO TEGNESKOLER (ID) VALUES (1)");
    // The values follow the column list of the INSERT below, so both must change together. Most
    // rows differ from the plain Nordby Skole in one telling way: 3 has school type 2, 4 lies in
    // municipality 2, 5 has FORVALTNING 1, 6 is marked deleted and 7 has school 1 as its
    // HOVEDSKOLE_ID.
    const char *schools[] = {
        "1, '101001', 'Nordby Skole', 1, 1, 1, 1, 0, NULL, 0",
        "2, '101002', 'Skovvejens skole', 1, 1, 1, 1, 0, NULL, 0",
        "3, '101003', 'Nordby Efterskole', 1, 1, 1, 2, 0, NULL, 0",
        "4, '202001', 'Sydby SKOLE', 2, 2, 1, 1, 0, NULL, 0",
        "5, '101900', 'Nordby Kommune', 1, 1, 1, 1, 1, NULL, 0",
        "6, '101004', 'Gamle Skole', 1, 1, 1, 1, 0, NULL, 1",
        "7, '101005', 'Nordby Skole, afdeling Vest', 1, 1, 1, 1, 0, 1, 0",
    };
    for (const char *s : schools)
        base.exec(QStringLiteral("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, "
                                 "ADMIN_KOMMUNE, EJERFORHOLD, SKOLETYPEID, FORVALTNING, "
                                 "HOVEDSKOLE_ID, DELETED) VALUES (%1)")
                      .arg(s));
    // Schools 1 and 5 get the year 2024 and school 2 gets 2023, none of them with AKTUELT set. The
    // other schools have no year at all, which lets a test tell the three situations apart.
    base.exec("INSERT INTO TSKOLEAR (ID, BETEGNELSE, AKTUELT, SKOLEID, SKOLEAR) "
              "VALUES (11, '2024/25', 0, 1, 2024)");
    base.exec("INSERT INTO TSKOLEAR (ID, BETEGNELSE, AKTUELT, SKOLEID, SKOLEAR) "
              "VALUES (12, '2023/24', 0, 2, 2023)");
    base.exec("INSERT INTO TSKOLEAR (ID, BETEGNELSE, AKTUELT, SKOLEID, SKOLEAR) "
              "VALUES (13, '2024/25', 0, 5, 2024)");
}

} // namespace shelltests
