#pragma once

// Last year's 4.C for the tests of the day window: a class that registers by day, where in
// January 2026 Ida joins on the 10th, Oskar leaves on the 20th and Liva comes and goes within the
// month; Malte was sick on 8 December 2025 (with a note) and on holiday on the 15th, Oskar at the
// dentist on 5 January; December 2025 is approved. Kept out of the demo rows, whose class and
// pupil lists other tests count.

#include "tests/support/test_database.h"

namespace registrering {

inline void addClass4C(tests::TestDatabase &school)
{
    for (const char *sql : {
             "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
             "FRA_KLASSETRIN, KLASSESPOR, KLASSETYPEID, FAGID, KLASSELOKALE) VALUES (52001, 101, "
             "'4.C', 1, 4, 4, 'C', 101, NULL, 'Lokale 104')",
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, "
             "KOMKOD) VALUES (52001, 'Ida', 'Berg', '1403154012', 1, '2015-03-14', 'Engvej 3', "
             "8830, 801)",
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, "
             "KOMKOD) VALUES (52002, 'Oskar', 'Dahl', '2205154011', 2, '2015-05-22', 'Engvej 5', "
             "8830, 801)",
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, "
             "KOMKOD) VALUES (52003, 'Liva', 'Friis', '0907154017', 1, '2015-07-09', 'Engvej 7', "
             "8830, 801)",
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, "
             "KOMKOD) VALUES (52004, 'Malte', 'Holm', '3009154018', 2, '2015-09-30', 'Engvej 9', "
             "8830, 801)",
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE, "
             "ELEVSUBTYPE, ELEVNUMMER, ELEVKLASSETRIN) VALUES (52001, 52001, 52001, '2026-01-10', "
             "'2026-07-31', 1, 1, 1, 4)",
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE, "
             "ELEVSUBTYPE, ELEVNUMMER, ELEVKLASSETRIN) VALUES (52002, 52002, 52001, '2025-08-01', "
             "'2026-01-20', 1, 1, 2, 4)",
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE, "
             "ELEVSUBTYPE, ELEVNUMMER, ELEVKLASSETRIN) VALUES (52003, 52003, 52001, '2026-01-05', "
             "'2026-01-25', 1, 1, 3, 4)",
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE, "
             "ELEVSUBTYPE, ELEVNUMMER, ELEVKLASSETRIN) VALUES (52004, 52004, 52001, '2025-08-01', "
             "'2026-07-31', 1, 1, 4, 4)",
             "INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID, NOTAT) VALUES (52001, 52004, "
             "'2025-12-08', 3, 'Influenza')",
             "INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID, NOTAT) VALUES (52002, 52004, "
             "'2025-12-15', 6, NULL)",
             "INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID, NOTAT) VALUES (52003, 52002, "
             "'2026-01-05', 2, 'Tandlæge')",
             "INSERT INTO FRAVAR_GODKENDT (ID, HOLD_ID, AAR, MAANED, USER_IDENT) VALUES (52001, "
             "52001, 2025, 12, '')",
             "SET GENERATOR GEN_TFRAVAR_DAG_ID TO 53000",
             "SET GENERATOR GEN_FRAVAR_GODKENDT_ID TO 53000",
         })
        school.exec(QString::fromUtf8(sql));
}

} // namespace registrering
