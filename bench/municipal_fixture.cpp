/*
 * Builds a Firebird school database whose rows are computed by arithmetic from loop counters, and
 * opens sessions on it for benchmarks. The first call of Municipality::school() creates the file,
 * switches off a trigger and the non-constraint indexes, runs the statements of loadStatements()
 * in order, then switches everything on again and recomputes the statistics; later calls return
 * the same database. Because nothing is random, ids can be worked out in C++ by the header's
 * formulas and must stay equal to the ones written out in the SQL. MunicipalSession attaches a
 * data module to the school and shared databases and fills in the user state that a sign-in would
 * leave. The timing, summary and plan functions go through school() as well, so whichever is
 * called first pays for the load.
 */
#include "bench/municipal_fixture.h"

#include "core/db/query.h"
#include "core/user/bruger.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <functional>
#include <memory>
#include <QElapsedTimer>

namespace bench {

// Lies inside the school year 2026-08-01 to 2027-07-31 that the load marks as current. The absence
// rows count from the literal 2024-12-02 and reach at most 11 * 60 + 59 = 719 days further, to
// 2026-11-21, so they all fall before this date. Moving it means moving that literal too.
const QDate Municipality::workDate(2026, 12, 1);

namespace {

// Seconds, written once by the initialiser in school(). It reads 0 until then, which is why its
// readers call school() first.
double loadTime = 0;

// Names in fixed slots, picked by a number; one surname in fifty is "Hansen".
const char *const firstNames = "'Søren     Mette     Ida       Noah      Freja     Oscar     "
                               "Ella      William   Alma      Karl      Agnes     Emil      "
                               "Clara     Aksel     Asta      Malthe    Ellen     Viggo     "
                               "Sofie     Åge       '";
// Fifty slots of twelve characters, with the SQL quotes part of the text. "Christiansen" fills its
// slot completely, so the blank after it already belongs to the slot of "Poulsen"; TRIM in names()
// removes it. A new name must keep the width, or every later slot shifts, and a changed number of
// names must be passed on in the calls of names().
const char *const lastNames =
    "'Nielsen     Jensen      Hansen      Pedersen    Andersen    Christensen Larsen      "
    "Sørensen    Rasmussen   Jørgensen   Petersen    Madsen      Kristensen  Olsen       "
    "Thomsen     Christiansen Poulsen    Johansen    Møller      Mortensen   Knudsen     "
    "Jakobsen    Jacobsen    Mikkelsen   Olesen      Frederiksen Laursen     Henriksen   "
    "Lund        Holm        Schmidt     Eriksen     Kristiansen Clausen     Simonsen    "
    "Svendsen    Andreasen   Iversen     Jeppesen    Mogensen    Jespersen   Nissen      "
    "Lauridsen   Kjær        Østergaard  Jepsen      Vestergaard Bertelsen   Dam         "
    "Æbelgård    '";

// Returns an SQL expression, not a name: the engine evaluates it for each inserted row. The index
// is SQL text too, such as ":F", and may be any integer expression that is not negative, since MOD
// wraps it into the list. With surnames, index 52 gives MOD 2, start 2 * 12 + 1 = 25, and the
// twelve characters from there trim to "Hansen".
QString names(const char *list, int slot, const QString &index, int count)
{
    // The two-argument arg() fills %1 and %2 in one pass, then count and slot take %3 and %4. The
    // result holds no % markers, so it can itself be passed to arg() in loadStatements() without
    // disturbing the numbering there.
    return QStringLiteral("TRIM(SUBSTRING(%1 FROM MOD(%2, %3) * %4 + 1 FOR %4))")
        .arg(QString::fromUtf8(list), index)
        .arg(count)
        .arg(slot);
}

// The rows, in the order their keys need them.
QStringList loadStatements()
{
    using M = Municipality;
    // Ids are composed so that later statements can compute a key instead of looking it up. A base
    // class is school year * 100 + level * 10 + track: school 1, 2026, level 3, track B is 110 *
    // 100 + 31 = 11031. Subject teams use the last digits 5 to 7, so there is room for at most
    // five tracks. In TPERSON, pupils take 1 to 63000, parents 100001 to 166000 and teachers
    // numbers above 300000; larger cohorts or more of them must not run into the next range.
    QStringList s;
    s << QStringLiteral("INSERT INTO TKOMMUNE (ID, NAVN) VALUES (%1, 'Bænkby Kommune')")
             .arg(M::kommuneId);
    // The code 751900 and the name are repeated in MunicipalSession, which fills its school object
    // without reading this row, so the two must be changed together. Id 100 keeps clear of the
    // schools, which are numbered from 1 to 40.
    s << QStringLiteral("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                        "ADMIN_KOMMUNE, FORVALTNING) VALUES (%1, 751900, 'Forvaltningen', 1000, "
                        "%2, %2, 1)")
             .arg(M::administrationId)
             .arg(M::kommuneId);
    // The administration gets only the current year, with id 100 * 100 + 10 = 10010, which the
    // default session signs in to. The schools' own years run from 101 to 4010, so they do not
    // collide. Enrolment terms use the same number for the start one year later: school 3's term
    // for the start in 2027 is 310, the id of its school year 2026.
    s << QStringLiteral("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT, "
                        "STARTDATO, SLUTDATO) VALUES (%1, %2, 2026, '2026/27', 1, DATE "
                        "'2026-08-01', DATE '2027-07-31')")
             .arg(M::schoolYearId(M::administrationId, M::currentYear))
             .arg(M::administrationId);
    // The absence rows choose a reason with 1 + MOD(K + J, 3), so exactly the ids 1 to 3 must
    // exist. Those rows put one day in each of twelve 60-day windows per pupil, which keeps a
    // pupil from being absent twice on one date; 30,000 pupils give 360,000 rows.
    s << QStringLiteral("INSERT INTO TFRAVARSARSAG (ID, NAVN, FARVE, SHORTCUTKEY, DISPKEY, NIVEAU) "
                        "VALUES (1, 'Sygdom', 255, 83, 'S', 0)")
      << QStringLiteral("INSERT INTO TFRAVARSARSAG (ID, NAVN, FARVE, SHORTCUTKEY, DISPKEY, NIVEAU) "
                        "VALUES (2, 'Ulovligt', 65280, 85, 'U', 0)")
      << QStringLiteral("INSERT INTO TFRAVARSARSAG (ID, NAVN, FARVE, SHORTCUTKEY, DISPKEY, NIVEAU) "
                        "VALUES (3, 'Lovligt', 16711680, 76, 'L', 0)");
    // The subjects of the standpoint grades, with one mask per subject and level 7-9 a year.
    s << QStringLiteral(
        "EXECUTE BLOCK AS DECLARE F INTEGER = 1; DECLARE Y INTEGER; DECLARE L INTEGER; BEGIN "
        "WHILE (F <= 9) DO BEGIN INSERT INTO TFAG (ID, KORT_BETEGNELSE, LANG_BETEGNELSE, FAGKODE, "
        "AKTIV) VALUES (:F, 'Fag' || :F, 'Faget ' || :F, 'F' || :F, 1); Y = 2024; "
        "WHILE (Y <= 2026) DO BEGIN L = 7; WHILE (L <= 9) DO BEGIN "
        "INSERT INTO TKARAKTER_MASK (ID, SORTORDER, KLASSETRIN, SKOLEAR, SP_KARAKTER, "
        "PRV_KARAKTER, FSA, FAG_ID) VALUES (:Y * 1000 + :L * 10 + :F, :F, :L, :Y, 1, 0, 1, :F); "
        "L = L + 1; END Y = Y + 1; END F = F + 1; END END");
    // Schools, school years, base classes of ten years, subject teams of two, enrolment terms
    // and one primary teacher for each current class.
    s << QStringLiteral(
             "EXECUTE BLOCK AS DECLARE S INTEGER = 1; DECLARE Y INTEGER; DECLARE L INTEGER; "
             "DECLARE T INTEGER; DECLARE SA INTEGER; DECLARE H INTEGER; BEGIN "
             "WHILE (S <= %1) DO BEGIN "
             "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, ADMIN_KOMMUNE, "
             "FORVALTNING, EJERFORHOLD, HOVEDSKOLE, DISTRIKT, ADRESSE1, POSTNR) VALUES (:S, "
             "751000 + :S, 'Skole ' || :S, 1, %2, %2, 0, 2, 0, :S, 'Skolevej ' || :S, 8000 + :S); "
             "Y = %3; WHILE (Y <= %4) DO BEGIN SA = :S * 100 + :Y - 2016; "
             "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT, STARTDATO, "
             "SLUTDATO) "
             "VALUES (:SA, :S, :Y, :Y || '/' || MOD(:Y + 1, 100), IIF(:Y = %4, 1, 0), "
             "CAST(:Y || '-08-01' AS DATE), CAST((:Y + 1) || '-07-31' AS DATE)); "
             "L = 0; WHILE (L < %5) DO BEGIN T = 0; WHILE (T < %6) DO BEGIN H = :SA * 100 + :L * "
             "10 "
             "+ :T; INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
             "KLASSESPOR, KLASSELOKALE) VALUES (:H, :SA, :L || '.' || ASCII_CHAR(65 + :T), 1, :L, "
             "ASCII_CHAR(65 + :T), 'Lokale ' || :L || :T); "
             "IF (:Y = %4) THEN BEGIN "
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, KON, DELETED) VALUES (300000 + :H / 10 "
             "* 3 + :T, 'Lærer', 'Nr. ' || :H, 1 + MOD(:H, 2), 0); "
             "INSERT INTO LARERX (ID, INITIALER, PERSON_ID, SKOLE_ID, AKTIV, SLETTET, EMAIL, "
             "TLFNR1) VALUES (:H, 'L' || MOD(:H, 1000), 300000 + :H / 10 * 3 + :T, :S, 1, 0, "
             "'laerer' || :H || '@skole.dk', '70 20 ' || LPAD(MOD(:H, 10000), 4, '0')); "
             "INSERT INTO THOLDTILLARER (ID, HOLDID, LARERID, PRIMAER) VALUES (:H, :H, :H, 1); END "
             "T = T + 1; END "
             "IF (:Y >= %4 - 1) THEN BEGIN "
             "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, FAGID) VALUES "
             "(:SA * 100 + :L * 10 + 5, :SA, 'Idræt ' || :L, 0, :L, 1); "
             "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, FAGID) VALUES "
             "(:SA * 100 + :L * 10 + 6, :SA, 'Tysk ' || :L, 0, :L, 2); "
             "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, FAGID) VALUES "
             "(:SA * 100 + :L * 10 + 7, :SA, 'Fransk ' || :L, 0, :L, 3); END "
             "L = L + 1; END "
             "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES (:SA, "
             ":S, :Y + 1, CAST((:Y + 1) || '-08-01' AS DATE)); "
             "Y = Y + 1; END S = S + 1; END END")
             .arg(M::schoolCount)
             .arg(M::kommuneId)
             .arg(M::firstYear)
             .arg(M::currentYear)
             .arg(M::levels)
             .arg(M::tracks);
    // Families: a mother and a father for each pair of neighbouring cohorts' children of one
    // number; one parent in a hundred has a protected address.
    const int families = M::cohortSize * ((M::cohorts + 1) / 2);
    // There are 3000 * 11 = 33,000 families. The children's block finds its family by K + 3000 *
    // (C / 2), so number 5 of cohorts 2 and 3 both belong to family 3005, with mother 106011 and
    // father 106012. Surname, street and postcode are computed from the family number in both
    // blocks and must stay alike for parents and children to share a home. The last four digits of
    // CPRNR are 0052 for that mother and 0051 for the father: even for women, odd for men, and
    // distinct among the thousand families that share a birth year.
    s << QStringLiteral(
             "EXECUTE BLOCK AS DECLARE F INTEGER = 0; DECLARE G INTEGER; DECLARE D DATE; BEGIN "
             "WHILE (F < %1) DO BEGIN G = 1; WHILE (G <= 2) DO BEGIN "
             "D = DATEADD(MOD(:F * 11, 365) DAY TO CAST((1960 + :F / 1000) || '-01-01' AS DATE)); "
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, "
             "KOMKOD, TLF_HJEM, TLF_MOBIL, EMAIL, NVNADRBESK_LISTER, NVNADRBESKHAENSTART, STATUS, "
             "DELETED) VALUES (100000 + 2 * :F + :G, %2, %3, "
             "LPAD(EXTRACT(DAY FROM :D), 2, '0') || LPAD(EXTRACT(MONTH FROM :D), 2, '0') || "
             "LPAD(MOD(EXTRACT(YEAR FROM :D), 100), 2, '0') || LPAD(MOD(:F, 1000) * 10 + 3 - :G, "
             "4, "
             "'0'), :G, :D, 'Bakkevej ' || :F, 8000 + MOD(:F, 40) + 1, %4, '86 ' || LPAD(MOD(:F, "
             "1000000), 6, '0'), '2' || LPAD(:F * 2 + :G, 7, '0'), 'forael' || (2 * :F + :G) || "
             "'@post.dk', IIF(MOD(:F, 100) = 7, 1, 0), IIF(MOD(:F, 100) = 7, DATE '2020-01-01', "
             "NULL), 0, 0); G = G + 1; END F = F + 1; END END")
             .arg(families)
             .arg(names(firstNames, 10, QStringLiteral(":F * 3 + :G"), 20))
             .arg(names(lastNames, 12, QStringLiteral(":F"), 50))
             .arg(M::kommuneId);
    // The children of every cohort with their two parents, their base classes of each school
    // year in which they are of school age and their subject teams of the last two years.
    s << QStringLiteral(
             "EXECUTE BLOCK AS DECLARE C INTEGER = 0; DECLARE K INTEGER; DECLARE P INTEGER; "
             "DECLARE F INTEGER; DECLARE S INTEGER; DECLARE T INTEGER; DECLARE D DATE; DECLARE Y "
             "INTEGER; DECLARE L INTEGER; DECLARE SA INTEGER; DECLARE E INTEGER = 0; BEGIN "
             "WHILE (C < %1) DO BEGIN K = 0; WHILE (K < %2) DO BEGIN "
             "P = 1 + :C * %2 + :K; F = :K + %2 * (:C / 2); S = 1 + MOD(:K, %3); "
             "T = MOD(:K / %3, %6); "
             "D = DATEADD(MOD(:K * 7, 365) DAY TO CAST((%4 + :C) || '-01-01' AS DATE)); "
             "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, "
             "KOMKOD, SKOLEKOD, TLF_HJEM, STATUS, DELETED) VALUES (:P, %7, %8, "
             "LPAD(EXTRACT(DAY FROM :D), 2, '0') || LPAD(EXTRACT(MONTH FROM :D), 2, '0') || "
             "LPAD(MOD(EXTRACT(YEAR FROM :D), 100), 2, '0') || LPAD(:K, 4, '0'), 1 + MOD(:K, 2), "
             ":D, 'Bakkevej ' || :F, 8000 + MOD(:F, 40) + 1, %9, :S, '86 ' || LPAD(MOD(:F, "
             "1000000), 6, '0'), 0, 0); "
             "INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, RELATIONSTYPE, "
             "UNIC_TYPE, FORALDRE, FORALDRE_LISTER, POSTMODTAGER, FORAELDREMYNDIGHED, SAMBOENDE) "
             "VALUES (2 * :P - 1, :P, 100001 + 2 * :F, 'Mor', 1, 1, 1, 1, 1, 1); "
             "INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, RELATIONSTYPE, "
             "UNIC_TYPE, FORALDRE, FORALDRE_LISTER, POSTMODTAGER, FORAELDREMYNDIGHED, SAMBOENDE) "
             "VALUES (2 * :P, :P, 100002 + 2 * :F, 'Far', 2, 1, 1, 0, 1, 1); "
             "Y = %5; WHILE (Y <= %10) DO BEGIN L = :Y - 6 - (%4 + :C); "
             "IF (L BETWEEN 0 AND %11 - 1) THEN BEGIN SA = :S * 100 + :Y - 2016; E = E + 1; "
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVKLASSETRIN, "
             "ELEVNUMMER, ELEVTYPE) VALUES (:E, :P, :SA * 100 + :L * 10 + :T, CAST(:Y || '-08-01' "
             "AS DATE), IIF(:Y = %10, NULL, CAST((:Y + 1) || '-07-31' AS DATE)), :L, 1 + :K / %3 "
             "/ %6, 1); "
             "IF (:Y >= %10 - 1) THEN BEGIN E = E + 1; "
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES (:E, :P, "
             ":SA * 100 + :L * 10 + 5, CAST(:Y || '-08-01' AS DATE), IIF(:Y = %10, NULL, "
             "CAST((:Y + 1) || '-07-31' AS DATE))); E = E + 1; "
             "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES (:E, :P, "
             ":SA * 100 + :L * 10 + 6 + MOD(:K, 2), CAST(:Y || '-08-01' AS DATE), IIF(:Y = %10, "
             "NULL, CAST((:Y + 1) || '-07-31' AS DATE))); END END "
             "Y = Y + 1; END "
             "IF (MOD(:K, 10) = 3) THEN INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD) "
             "VALUES (:P, :P, 'Generelt', 'Husk madpakke ' || :P); "
             "K = K + 1; END C = C + 1; END END")
             .arg(M::cohorts)
             .arg(M::cohortSize)
             .arg(M::schoolCount)
             .arg(M::firstBirthYear)
             .arg(M::firstYear)
             .arg(M::tracks)
             .arg(names(firstNames, 10, QStringLiteral(":K + :C"), 20))
             .arg(names(lastNames, 12, QStringLiteral(":F"), 50))
             .arg(M::kommuneId)
             .arg(M::currentYear)
             .arg(M::levels);
    // Twelve absent days of each current pupil over the two years up to the work date.
    s << QStringLiteral(
             "EXECUTE BLOCK AS DECLARE C INTEGER; DECLARE K INTEGER; DECLARE J INTEGER; DECLARE I "
             "INTEGER = 0; BEGIN C = %1; WHILE (C <= %2) DO BEGIN K = 0; WHILE (K < %3) DO BEGIN "
             "J = 0; WHILE (J < 12) DO BEGIN I = I + 1; "
             "INSERT INTO TFRAVAR_DAG (ID, ELEVID, DATO, AARSAGID, NOTAT) VALUES (:I, 1 + :C * %3 "
             "+ :K, DATEADD(:J * 60 + MOD(:K + 7 * (:K / 120), 60) DAY TO DATE '2024-12-02'), 1 + "
             "MOD(:K + :J, 3), "
             "IIF(MOD(:K + :J, 7) = 0, 'Tandlæge', NULL)); J = J + 1; END K = K + 1; END C = C + "
             "1; "
             "END END")
             .arg(M::currentYear - 6 - (M::levels - 1) - M::firstBirthYear)
             .arg(M::currentYear - 6 - M::firstBirthYear)
             .arg(M::cohortSize);
    // Standpoint grades of levels 7-9: of each year a pupil was in one of those levels.
    s << QStringLiteral(
             "EXECUTE BLOCK AS DECLARE C INTEGER; DECLARE K INTEGER; DECLARE Y INTEGER; DECLARE L "
             "INTEGER; DECLARE F INTEGER; DECLARE I INTEGER = 0; BEGIN C = %1; WHILE (C <= %2) DO "
             "BEGIN K = 0; WHILE (K < %3) DO BEGIN Y = 2024; WHILE (Y <= %4) DO BEGIN "
             "L = :Y - 6 - (%5 + :C); IF (L BETWEEN 7 AND 9) THEN BEGIN F = 1; "
             "WHILE (F <= 6) DO BEGIN I = I + 1; "
             "INSERT INTO TKARAKTER (ID, PERSON_ID, KARAKTER_MASK_ID, HOLD_ID, ENKELTFAG, "
             "SP1_KARAKTER, SP2_KARAKTER) VALUES (:I, 1 + :C * %3 + :K, :Y * 1000 + :L * 10 + :F, "
             "(1 + MOD(:K, %6)) * 10000 + (:Y - 2016) * 100 + :L * 10 + MOD(:K / %6, 3), 0, "
             "SUBSTRING('02040710120400' FROM 1 + 2 * MOD(:K + :F, 7) FOR 2), "
             "SUBSTRING('04071012020710' FROM 1 + 2 * MOD(:K + :F, 7) FOR 2)); F = F + 1; END END "
             "Y = Y + 1; END K = K + 1; END C = C + 1; END END")
             .arg(2024 - 6 - 9 - M::firstBirthYear)
             .arg(M::currentYear - 6 - 7 - M::firstBirthYear)
             .arg(M::cohortSize)
             .arg(M::currentYear)
             .arg(M::firstBirthYear)
             .arg(M::schoolCount);
    // Enrolments of ten cohorts (school starts 2018-2027) with two wishes each: the past ones
    // accepted and established, the coming one open; and the waiting list of the youngest.
    s << QStringLiteral(
             "EXECUTE BLOCK AS DECLARE C INTEGER; DECLARE K INTEGER; DECLARE P INTEGER; DECLARE S "
             "INTEGER; DECLARE Y INTEGER; DECLARE I INTEGER = 0; BEGIN C = %1; WHILE (C <= %2) DO "
             "BEGIN K = 0; Y = %3 + :C + 6; WHILE (K < %4) DO BEGIN P = 1 + :C * %4 + :K; "
             "S = 1 + MOD(:K, %5); I = I + 1; "
             "INSERT INTO TINDSKRIVNING (ID, PERSON_ID, SKOLEAR, KOMMUNE_ID, INDSKRIVNINGSTYPE, "
             "STARTET, OPRETTET_TID, ACCEPTERET_SKOLE_ID, INDSKREVET_DATO, BORNEHAVE) VALUES (:I, "
             ":P, :Y, %6, 1, 1, CAST((:Y - 1) || '-11-15 10:00:00' AS TIMESTAMP), IIF(:Y <= %7, "
             ":S, "
             "NULL), IIF(:Y <= %7, CAST((:Y - 1) || '-06-01' AS DATE), NULL), 'Børnehuset ' || "
             "MOD(:K, 30)); "
             "INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, SKOLE_ID, PRIORITET, "
             "TERMIN_ID) "
             "VALUES (2 * :I, :I, :S, 0, :S * 100 + :Y - 2017); "
             "INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, SKOLE_ID, PRIORITET, "
             "TERMIN_ID) "
             "VALUES (2 * :I + 1, :I, 1 + MOD(:K + 1, %5), 1, (1 + MOD(:K + 1, %5)) * 100 + :Y - "
             "2017); K = K + 1; END C = C + 1; END "
             "K = 0; WHILE (K < %8) DO BEGIN INSERT INTO TVENTELISTE (ID, ELEV_ID, SKOLE_ID, "
             "CPR_START_DATO, DELETED) VALUES (:K + 1, 1 + %9 * %4 + :K, 1 + MOD(:K, %5), DATE "
             "'2026-09-01', 0); K = K + 1; END END")
             .arg(2018 - 6 - M::firstBirthYear)
             .arg(2027 - 6 - M::firstBirthYear)
             .arg(M::firstBirthYear)
             .arg(M::cohortSize)
             .arg(M::schoolCount)
             .arg(M::kommuneId)
             .arg(M::currentYear)
             .arg(M::waitingList)
             .arg(M::cohorts - 1);
    // Pupils are dealt out by their number in the cohort: first over the 40 schools, then over the
    // three tracks, which gives 25 to a class. Number 130 goes to school 11, track A, as pupil 2
    // of the class. The grade rows repeat this arithmetic to rebuild the class id, and compute the
    // mask id as year * 1000 + level * 10 + subject, for example 2026094, so a change to either
    // scheme has to be made in both places.
    return s;
}

// Indexes of the loaded tables that no constraint needs, switched off during the load and built
// once from the rows afterwards.
QString switchIndexes(bool active)
{
    // Skips system indexes and those behind primary, unique and foreign keys, which the engine
    // needs for its checks. The filter does not look at whether an index is active, so the off and
    // on calls pick the same set. PSQL cannot run ALTER INDEX directly, hence EXECUTE STATEMENT.
    // Loaded tables that are not in the list keep their indexes up to date row by row.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE N VARCHAR(63); BEGIN FOR SELECT TRIM(I.RDB$INDEX_NAME) "
               "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND "
               "I.RDB$FOREIGN_KEY IS NULL AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS "
               "RC WHERE RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME) AND TRIM(I.RDB$RELATION_NAME) IN "
               "('TPERSON', 'TPERSONRELATION', 'TELEVTILHOLD', 'TFRAVAR_DAG', 'TKARAKTER', "
               "'TINDSKRIVNING', 'TINDSKRIVNINGSONSKE', 'THOLD', 'TELEVNOTAT') INTO :N DO "
               "EXECUTE STATEMENT 'ALTER INDEX ' || :N || ' %1'; END")
        .arg(active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"));
}

// As after a restore: the optimizer's selectivity of every index from the rows now there.
const char *const recomputeStatistics =
    "EXECUTE BLOCK AS DECLARE N VARCHAR(63); BEGIN FOR SELECT TRIM(RDB$INDEX_NAME) FROM "
    "RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :N DO EXECUTE STATEMENT 'SET "
    "STATISTICS INDEX ' || :N; END";

} // namespace

namespace {
// Made after the database it opens, so it goes first at the end of the run.
db::Database &schoolLoader()
{
    // Constructed at the first call, which must therefore come from inside school(), once its
    // database exists. An earlier call from elsewhere would reverse the order of destruction.
    static db::Database loader;
    return loader;
}
} // namespace

// Both the database and the load hang on function-local statics, so C++ runs them once, at the
// first call, and other threads arriving meanwhile wait for it to finish. Everything later sees
// the same file, including any changes a benchmark has committed to it.
tests::TestDatabase &Municipality::school()
{
    static tests::TestDatabase b;
    static bool loaded = [] {
        QElapsedTimer t;
        t.start();
        // The first attachment sets the page cache that the engine keeps for the file while the
        // run lasts: one that holds the indexes being filled.
        db::Database &loader = schoolLoader();
        loader.setDatabaseName(b.path());
        // Must be set before connect(), since the parameters are used in opening the attachment.
        // The attachment is then left open after the load so that the large cache stays in use.
        loader.setParams(tests::TestDatabase::params() << QStringLiteral("num_buffers=60000"));
        loader.connect();
        // One transaction for each statement. The ALTER statements take effect at their commit, so
        // the trigger and the indexes are really off before the first insert, and each block finds
        // the parent rows of the earlier ones committed.
        const auto exec = [&loader](const QString &sql) {
            // No undo log of the whole load: a failed load is thrown away with its file.
            db::Transaction tr(loader, QStringList(db::Transaction::writeParams)
                                           << QStringLiteral("no_auto_undo"));
            db::Query q(loader, tr, sql);
            // The blocks use :S, :Y and the like for their own PSQL variables. With the check on,
            // they would be taken for query parameters that somebody has to supply.
            q.setParamCheck(false);
            q.execQuery();
            q.close();
            tr.commit();
        };
        // The lines are laid out without overlaps; the per-row check of the history adds
        // nothing to a bulk load.
        exec(QStringLiteral("ALTER TRIGGER TELEVTILHOLD_HISTORIK INACTIVE"));
        exec(switchIndexes(false));
        for (const QString &sql : loadStatements()) {
            QElapsedTimer one;
            one.start();
            exec(sql);
            // Only whether the variable is set counts, not its value. The absence, grade and
            // enrolment blocks begin with the same 60 characters, so tell their lines apart by
            // their order in loadStatements().
            if (qEnvironmentVariableIsSet("ZOP_BENCH_LOAD_TIMES"))
                qInfo("%6lld ms %s", one.elapsed(), qPrintable(sql.left(60)));
        }
        // Has to be undone here because the setting is stored in the database: without it,
        // benchmarks that write class lines would run without the trigger's work.
        exec(QStringLiteral("ALTER TRIGGER TELEVTILHOLD_HISTORIK ACTIVE"));
        exec(switchIndexes(true));
        // Comes last, when all rows are in and the indexes are rebuilt. Inserts do not refresh an
        // index's stored selectivity, so the constraint indexes, which stayed active, would
        // otherwise keep the figures of an empty table and mislead the optimizer.
        exec(QString::fromLatin1(recomputeStatistics));
        // Covers the connection, the inserts, the index builds and the statistics, but not the
        // creation of the empty database, which happens before the timer starts.
        loadTime = t.elapsed() / 1000.0;
        return true;
    }();
    (void)loaded;
    return b;
}

// Loads first if needed, then closes the loader's attachment and the test database's own. A living
// MunicipalSession that was attached through school() holds a further one that is not closed here,
// so end such sessions first. Later calls of school() do not reconnect the loader.
tests::TestDatabase &Municipality::serveSchool()
{
    tests::TestDatabase &b = school();
    schoolLoader().disconnect();
    b.detach();
    return b;
}

tests::TestDatabase &Municipality::shared()
{
    // Created at the first call and kept to the end of the run; unlike the school database, it
    // gets no rows here.
    static tests::TestDatabase b(local::SchemaKind::Shared);
    return b;
}

double Municipality::loadSeconds()
{
    school();
    return loadTime;
}

// Counts the rows anew at each call, so it also shows what benchmarks have added since. The load
// itself accounts for 130,200 rows in TPERSON (63,000 pupils, 66,000 parents and 1,200 teachers)
// and 420,000 in TELEVTILHOLD: 300,000 base-class lines and 120,000 for subject teams.
QString Municipality::summary()
{
    tests::TestDatabase &b = school();
    QStringList parts;
    for (const char *table : {"TPERSON", "TPERSONRELATION", "THOLD", "TELEVTILHOLD", "TFRAVAR_DAG",
                              "TKARAKTER", "TINDSKRIVNING", "TINDSKRIVNINGSONSKE", "TVENTELISTE"})
        parts << QStringLiteral("%1 %2").arg(
            QLatin1String(table),
            b.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                .toString());
    return QStringLiteral("municipal fixture loaded in %1 s: ").arg(loadTime, 0, 'f', 1) +
           parts.join(QStringLiteral(", "));
}

// Gives the 30 base classes by level and then track, without the subject teams: for school 1 in
// 2026 that is 11000, 11001, 11002, 11010 and on to 11092. The ids are computed, not read, so a
// year outside 2017 to 2026 or the administration's id gives numbers that match no class.
QStringList Municipality::classIdsOf(int school, int year)
{
    QStringList ids;
    for (int l = 0; l < levels; ++l)
        for (int t = 0; t < tracks; ++t)
            ids << QString::number(classId(school, year, l, t));
    return ids;
}

// The year and municipality tests on TINDSKRIVNING stand in the ON clause so that a child without
// an enrolment still gives a row, with nulls; in WHERE they would drop it. Each wish is joined by
// its own PRIORITET, and the load makes one of each, so no child is doubled. Only the birth dates
// keep parents out, so :FRA and :TIL, both inclusive, must span children's years. The literal 751
// has to follow kommuneId. The extern declaration in the header gives this constant pointer its
// external linkage.
const char *const plainEnrolmentSql =
    "SELECT I.ID, P.ID, COALESCE(I.KOMMUNE_ID, 751), P.KOMKOD, P.CPRNR, P.FORNAVN, P.EFTERNAVN, "
    "P.FOEDDTO, P.ADRESSE1, P.ADRESSE2, P.POSTNR, PB.BYNAVN, P.MODERSMAAL_KODE, SP.NAVN, "
    "I.STARTET, I.INDSKRIVNINGSTYPE, I.OPRETTET_TID, I.SIDSTE_OENSKE_AENDRING, I.INDSKREVET_DATO, "
    "I.KOMMENTAR, I.BORNEHAVE, I.SPROGSCREENING, I.MA_UDVEKSLE_BORNEHAVE, I.PLADSFORDELERS_NOTAT, "
    "I.FOTOTILLADELSE, I.TRANSPORTTILLAD, I.SPECIALTILBUD, DS.ID, DS.DISTRIKT, DS.SKOLENAVN, "
    "I.ACCEPTERET_SKOLE_ID, AS1.SKOLENAVN, AS1.KOMMUNEID, O1.SKOLE_ID, S1.SKOLENAVN, "
    "S1.KOMMUNEID, S1.ADMIN_KOMMUNE, S1.EJERFORHOLD, K1.NAVN, O1.AFDELING_SKOLE_ID, "
    "O1.FRITIDSORDNING_ID, O1.TERMIN_ID, T1.STARTDATO, O2.SKOLE_ID, S2.SKOLENAVN, S2.KOMMUNEID, "
    "S2.ADMIN_KOMMUNE, S2.EJERFORHOLD, K2.NAVN, O2.AFDELING_SKOLE_ID, O2.FRITIDSORDNING_ID, "
    "O2.TERMIN_ID, T2.STARTDATO FROM TPERSON P "
    "LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR LEFT JOIN TSPROG SP ON SP.ID = "
    "P.MODERSMAAL_KODE "
    "LEFT JOIN TINDSKRIVNING I ON I.PERSON_ID = P.ID AND I.KOMMUNE_ID = 751 AND I.SKOLEAR = :AAR "
    "LEFT JOIN TSKOLE DS ON DS.KOMMUNEID = P.KOMKOD AND DS.DISTRIKT = CAST(P.SKOLEKOD AS "
    "VARCHAR(20)) "
    "LEFT JOIN TSKOLE AS1 ON AS1.ID = I.ACCEPTERET_SKOLE_ID "
    "LEFT JOIN TINDSKRIVNINGSONSKE O1 ON O1.INDSKRIVNING_ID = I.ID AND O1.PRIORITET = 0 "
    "LEFT JOIN TSKOLE S1 ON S1.ID = O1.SKOLE_ID LEFT JOIN TKOMMUNE K1 ON K1.ID = S1.KOMMUNEID "
    "LEFT JOIN INDSKRIVNING_TERMINER T1 ON T1.ID = O1.TERMIN_ID "
    "LEFT JOIN TINDSKRIVNINGSONSKE O2 ON O2.INDSKRIVNING_ID = I.ID AND O2.PRIORITET = 1 "
    "LEFT JOIN TSKOLE S2 ON S2.ID = O2.SKOLE_ID LEFT JOIN TKOMMUNE K2 ON K2.ID = S2.KOMMUNEID "
    "LEFT JOIN INDSKRIVNING_TERMINER T2 ON T2.ID = O2.TERMIN_ID "
    "WHERE P.DELETED = 0 AND P.FOEDDTO BETWEEN :FRA AND :TIL AND P.KOMKOD = 751 "
    "ORDER BY P.FOEDDTO, P.EFTERNAVN, P.FORNAVN, P.ID";

// Attaches both databases before the user state is filled in, and takes its values from the same
// formulas as the load instead of querying for them. A school id other than 1 to 40 or the
// administration's would describe a school that has no row.
MunicipalSession::MunicipalSession(int schoolId,
                                   const std::function<void(db::Database &)> &attachSchool)
{
    // An empty std::function tests false and leads to the run's own database. A given one must
    // leave pFIBDatabase open on a database with the same rows, because the ids set below are
    // fixed by the fixture.
    if (attachSchool)
        attachSchool(dm.pFIBDatabase);
    else
        Municipality::school().attach(dm.pFIBDatabase);
    dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
    Municipality::shared().attach(dm.dbZOPShared);
    dm.AcquireSharedDb();
    // The assignments go to the object that Bruger() hands out, not to this session, and the
    // destructor does not undo them. The next session overwrites them.
    TBruger &b = Bruger();
    const bool administration = schoolId == Municipality::administrationId;
    b.AktuelSkoleId = schoolId;
    b.Skole = std::make_unique<TSkole>(schoolId);
    // Same rule as in the load: school 7 has code 751007.
    b.Skole->Skolekode = administration ? 751900 : 751000 + schoolId;
    b.Skole->Skolenavn =
        administration ? QStringLiteral("Forvaltningen") : QStringLiteral("Skole %1").arg(schoolId);
    b.Skole->KommuneId = Municipality::kommuneId;
    b.Skole->AdminKommune = Municipality::kommuneId;
    b.Skole->Forvaltning = administration;
    b.SkoleaarId = Municipality::schoolYearId(schoolId, Municipality::currentYear);
    b.Skoleaar = Municipality::currentYear;
    b.Arbejdsdato = Municipality::workDate;
    b.BrugerId = 1;
    b.UdskriftDestination = 1;
}

// Gives back the shared database acquired in the constructor, then closes the school attachment.
// The member dm is destroyed only after this body, so both calls still work on a whole object.
MunicipalSession::~MunicipalSession()
{
    dm.ReleaseSharedDb();
    dm.pFIBDatabase.disconnect();
}

// Stores the counts as they are, with no division by the iterations, so the caller should pass the
// counts of a single run. Blob reads appear only when there were some, which keeps an empty
// counter out of the other benchmarks' output.
void reportRoundTrips(benchmark::State &state, const db::RoundTrips &counted)
{
    state.counters["prepares"] = double(counted.prepares);
    state.counters["statements"] = double(counted.executes);
    state.counters["fetches"] = double(counted.fetches);
    if (counted.blobReads)
        state.counters["blobs"] = double(counted.blobReads);
}

// Asks for the plan without executing the statement, so parameters such as :AAR need no values.
// The answer rests on the statistics recomputed at the end of the load.
QString planOf(const QString &sql)
{
    db::Database &database = Municipality::school().database();
    db::Transaction read(database, db::Transaction::readParams);
    db::Query q(database, read, sql);
    return q.plan();
}

} // namespace bench
