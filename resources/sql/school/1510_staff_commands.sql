-- The staff window's commands on staff rows: deleting a staff member, copying staff between the
-- departments of a main school, the staff file for the library system and the initials proposed
-- for a new staff member.

SET TERM ^ ;

-- A staff row written without an id takes the next free one.
CREATE TRIGGER LARERX_BI FOR LARERX ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.ID IS NULL) THEN
    BEGIN
        NEW.ID = NEXT VALUE FOR TLARER_ID_GEN;
        -- Staff rows written with ids of their own may stand ahead of the generator.
        WHILE (EXISTS (SELECT 1 FROM LARERX X WHERE X.ID = NEW.ID)) DO
            NEW.ID = NEXT VALUE FOR TLARER_ID_GEN;
    END
END^

-- The whole numbers of a comma list of ids, in list order (NR from 1); blanks around the ids and
-- empty places are skipped, and a part that is no whole number raises.
CREATE PROCEDURE SPLIT_ID_LISTE (ID_LISTE VARCHAR(32000))
RETURNS (ID INTEGER, NR INTEGER)
AS
DECLARE REST VARCHAR(32001);
DECLARE P_KOMMA INTEGER;
DECLARE ELEMENT VARCHAR(32000);
BEGIN
    NR = 0;
    REST = COALESCE(ID_LISTE, '') || ',';
    WHILE (REST <> '') DO
    BEGIN
        P_KOMMA = POSITION(',' IN REST);
        ELEMENT = TRIM(SUBSTRING(REST FROM 1 FOR P_KOMMA - 1));
        REST = SUBSTRING(REST FROM P_KOMMA + 1);
        IF (ELEMENT <> '') THEN
        BEGIN
            ID = CAST(ELEMENT AS INTEGER);
            NR = NR + 1;
            SUSPEND;
        END
    END
END^

-- RESULT_BOOL: the staff member teaches no class or team and is appointed to no exam, so the
-- staff row may go without further question. The exam tables are made by a later script, so
-- they are reached by statements prepared at run time.
CREATE PROCEDURE KAN_SLETTE_LARER_PERMANENT (ALAERER_ID INTEGER)
RETURNS (RESULT_BOOL BOOLEAN)
AS
DECLARE PROEVER INTEGER;
DECLARE TILFORORDNET INTEGER;
BEGIN
    EXECUTE STATEMENT ('SELECT COUNT(*) FROM TPROVE P WHERE P.LARERID = ?') (:ALAERER_ID)
        INTO :PROEVER;
    EXECUTE STATEMENT ('SELECT COUNT(*) FROM TPROVE_TILFORORDNET T WHERE T.LARERID = ?')
        (:ALAERER_ID) INTO :TILFORORDNET;
    RESULT_BOOL = NOT (EXISTS (SELECT 1 FROM THOLDTILLARER HL WHERE HL.LARERID = :ALAERER_ID)
        OR PROEVER > 0 OR TILFORORDNET > 0);
    SUSPEND;
END^

-- Deletes the staff member: its teaching of classes and teams, its exam appointments, its roles
-- and the staff row. The person stays (a parent or a pupil may be the same person); the web user
-- lives in the shared database, which the client ends for UNIT_ID's customer unit.
CREATE PROCEDURE SLET_LAERER (LAERER_ID INTEGER, UNIT_ID INTEGER)
AS
BEGIN
    DELETE FROM THOLDTILLARER HL WHERE HL.LARERID = :LAERER_ID;
    EXECUTE STATEMENT ('DELETE FROM TPROVE_TILFORORDNET T WHERE T.LARERID = ?') (:LAERER_ID);
    EXECUTE STATEMENT ('UPDATE TPROVE P SET P.LARERID = NULL WHERE P.LARERID = ?') (:LAERER_ID);
    DELETE FROM PERSONALE_GRUPPE_TIL_LAERER PG WHERE PG.LAERER_ID = :LAERER_ID;
    DELETE FROM LARERX X WHERE X.ID = :LAERER_ID;
END^

-- Makes each person of PERSONALE_IDS (comma list of person ids) a staff member of TIL_SKOLE_ID
-- with the initials the person has at FRA_SKOLE_ID (or at another school when not there). A
-- person already on TIL_SKOLE_ID's staff is not copied but named in EKSISTERE_I_FORVEJEN:
-- first and last name with the initials in brackets.
CREATE PROCEDURE HOVEDSKOLE_KOPI_PERSONALE (PERSONALE_IDS VARCHAR(32000), TIL_SKOLE_ID INTEGER,
    FRA_SKOLE_ID INTEGER)
RETURNS (EKSISTERE_I_FORVEJEN VARCHAR(130))
AS
DECLARE PERSON_ID INTEGER;
DECLARE INI VARCHAR(10);
DECLARE KATEGORI VARCHAR(50);
BEGIN
    FOR SELECT L.ID FROM SPLIT_ID_LISTE(:PERSONALE_IDS) L ORDER BY L.NR INTO :PERSON_ID DO
    BEGIN
        IF (EXISTS (SELECT 1 FROM LARERX X WHERE X.PERSON_ID = :PERSON_ID
                AND X.SKOLE_ID = :TIL_SKOLE_ID AND COALESCE(X.SLETTET, 0) = 0)) THEN
        BEGIN
            EKSISTERE_I_FORVEJEN = NULL;
            SELECT FIRST 1 TRIM(COALESCE(P.FORNAVN, '') || ' ' || COALESCE(P.EFTERNAVN, ''))
                    || ' (' || COALESCE(X.INITIALER, '') || ')'
                FROM LARERX X LEFT JOIN TPERSON P ON P.ID = X.PERSON_ID
                WHERE X.PERSON_ID = :PERSON_ID AND X.SKOLE_ID = :TIL_SKOLE_ID
                    AND COALESCE(X.SLETTET, 0) = 0
                INTO :EKSISTERE_I_FORVEJEN;
            SUSPEND;
            CONTINUE;
        END
        INI = NULL;
        KATEGORI = NULL;
        SELECT FIRST 1 X.INITIALER, X.KATEGORI FROM LARERX X
            WHERE X.PERSON_ID = :PERSON_ID AND COALESCE(X.SLETTET, 0) = 0
            ORDER BY IIF(X.SKOLE_ID = :FRA_SKOLE_ID, 0, 1), X.ID
            INTO :INI, :KATEGORI;
        IF (EXISTS (SELECT 1 FROM TPERSON P WHERE P.ID = :PERSON_ID)) THEN
            INSERT INTO LARERX (ID, INITIALER, PERSON_ID, SKOLE_ID, AKTIV, SLETTET, KATEGORI)
                VALUES (NULL, :INI, :PERSON_ID, :TIL_SKOLE_ID, 1, 0, :KATEGORI);
    END
END^

-- The staff file for the library system: one line per staff member of AID_LISTE (comma list of
-- person ids, in list order; persons without a ten-digit CPR number are left out, as the system
-- knows its borrowers by it). Each line holds the twelve fields
--   CPRNR;FORNAVN;EFTERNAVN;FOEDDTO;ADRESSE1;ADRESSE2;BYNAVN;POSTNR;KOMNAVN;KOMKOD;TLFNR;EMAIL
-- each in double quotes (a quote inside doubled) and separated by ";", so that a line starts
-- with the quote and the ten CPR digits. FOEDDTO is written DD-MM-YYYY; TLFNR is the home phone,
-- else the mobile; EMAIL the work address, else the private one; empty fields are "".
CREATE PROCEDURE DANTEK_BIBLIOMATIK_LAERERE (AID_LISTE VARCHAR(32000))
RETURNS (ORESULT VARCHAR(2000))
AS
DECLARE PERSON_ID INTEGER;
DECLARE CPRNR VARCHAR(50);
DECLARE FORNAVN VARCHAR(100);
DECLARE EFTERNAVN VARCHAR(100);
DECLARE FOEDDTO DATE;
DECLARE ADRESSE1 VARCHAR(100);
DECLARE ADRESSE2 VARCHAR(100);
DECLARE BYNAVN VARCHAR(100);
DECLARE POSTNR INTEGER;
DECLARE KOMNAVN VARCHAR(100);
DECLARE KOMKOD INTEGER;
DECLARE TLFNR VARCHAR(50);
DECLARE EMAIL VARCHAR(255);
DECLARE FUNCTION FELT (V VARCHAR(255)) RETURNS VARCHAR(520)
AS
BEGIN
    RETURN '"' || REPLACE(COALESCE(V, ''), '"', '""') || '"';
END
BEGIN
    FOR SELECT L.ID FROM SPLIT_ID_LISTE(:AID_LISTE) L ORDER BY L.NR INTO :PERSON_ID DO
    BEGIN
        CPRNR = NULL;
        SELECT P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.FOEDDTO, P.ADRESSE1, P.ADRESSE2, PB.BYNAVN,
               P.POSTNR, K.NAVN, P.KOMKOD,
               COALESCE(NULLIF(TRIM(P.TLF_HJEM), ''), P.TLF_MOBIL),
               COALESCE(NULLIF(TRIM(P.EMAIL_ARB), ''), P.EMAIL)
            FROM TPERSON P
            LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR
            LEFT JOIN TKOMMUNE K ON K.ID = P.KOMKOD
            WHERE P.ID = :PERSON_ID
            INTO :CPRNR, :FORNAVN, :EFTERNAVN, :FOEDDTO, :ADRESSE1, :ADRESSE2, :BYNAVN, :POSTNR,
                 :KOMNAVN, :KOMKOD, :TLFNR, :EMAIL;
        IF (CHAR_LENGTH(COALESCE(CPRNR, '')) <> 10) THEN
            CONTINUE;
        ORESULT = FELT(CPRNR) || ';' || FELT(FORNAVN) || ';' || FELT(EFTERNAVN) || ';'
            || FELT(IIF(FOEDDTO IS NULL, '',
                   LPAD(EXTRACT(DAY FROM FOEDDTO), 2, '0') || '-'
                   || LPAD(EXTRACT(MONTH FROM FOEDDTO), 2, '0') || '-'
                   || EXTRACT(YEAR FROM FOEDDTO))) || ';'
            || FELT(ADRESSE1) || ';' || FELT(ADRESSE2) || ';' || FELT(BYNAVN) || ';'
            || FELT(POSTNR) || ';' || FELT(KOMNAVN) || ';' || FELT(KOMKOD) || ';'
            || FELT(TLFNR) || ';' || FELT(EMAIL);
        SUSPEND;
    END
END^

-- Initials for a new staff member of SKOLEID made of the names (first letters of the first and
-- last name, of every name, then more letters of each, then the two letters with a digit),
-- upper case, each only once and only when no staff row of the school holds them, compared
-- without regard to case; the shortest first.
CREATE PROCEDURE FORSLAA_PERSONALE_INITIALER (SKOLEID INTEGER, FORNAVN VARCHAR(50),
    EFTERNAVN VARCHAR(50))
RETURNS (INITIALER VARCHAR(10))
AS
DECLARE F VARCHAR(50);
DECLARE E VARCHAR(50);
DECLARE ALLE VARCHAR(10);
DECLARE I INTEGER;
DECLARE C CHAR(1);
DECLARE FORRIGE CHAR(1);
DECLARE KANDIDATER VARCHAR(1000);
DECLARE REST VARCHAR(1001);
DECLARE P INTEGER;
DECLARE L INTEGER;
DECLARE FUNCTION BOGSTAVER (T VARCHAR(50)) RETURNS VARCHAR(50)
AS
DECLARE R VARCHAR(50) = '';
DECLARE J INTEGER = 1;
DECLARE X CHAR(1);
BEGIN
    WHILE (J <= CHAR_LENGTH(T)) DO
    BEGIN
        X = SUBSTRING(T FROM J FOR 1);
        IF (UPPER(X) <> LOWER(X)) THEN
            R = R || X;
        J = J + 1;
    END
    RETURN R;
END
DECLARE FUNCTION TILFOEJ (LISTE VARCHAR(1000), K VARCHAR(50)) RETURNS VARCHAR(1000)
AS
BEGIN
    IF (CHAR_LENGTH(K) < 2 OR CHAR_LENGTH(K) > 10
        OR POSITION(',' || K || ',' IN ',' || LISTE) > 0) THEN
        RETURN LISTE;
    RETURN LISTE || K || ',';
END
BEGIN
    F = UPPER(TRIM(COALESCE(FORNAVN, '')));
    E = UPPER(TRIM(COALESCE(EFTERNAVN, '')));
    -- The first letter of every part of the names ("Anne-Marie Holm Berg": AMHB).
    ALLE = '';
    FORRIGE = ' ';
    I = 1;
    WHILE (I <= CHAR_LENGTH(F || ' ' || E)) DO
    BEGIN
        C = SUBSTRING(F || ' ' || E FROM I FOR 1);
        IF ((FORRIGE = ' ' OR FORRIGE = '-') AND UPPER(C) <> LOWER(C)
            AND CHAR_LENGTH(ALLE) < 10) THEN
            ALLE = ALLE || C;
        FORRIGE = C;
        I = I + 1;
    END
    F = BOGSTAVER(F);
    E = BOGSTAVER(E);
    IF (F = '' OR E = '') THEN
        EXIT;
    KANDIDATER = '';
    KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 1) || LEFT(E, 1));
    KANDIDATER = TILFOEJ(KANDIDATER, ALLE);
    KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 2) || LEFT(E, 1));
    KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 1) || LEFT(E, 2));
    I = 1;
    WHILE (I <= 9) DO
    BEGIN
        KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 1) || LEFT(E, 1) || I);
        I = I + 1;
    END
    KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 2) || LEFT(E, 2));
    KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 1) || LEFT(E, 3));
    KANDIDATER = TILFOEJ(KANDIDATER, LEFT(F, 3) || LEFT(E, 1));
    L = 2;
    WHILE (L <= 10) DO
    BEGIN
        REST = KANDIDATER;
        WHILE (REST <> '') DO
        BEGIN
            P = POSITION(',' IN REST);
            INITIALER = SUBSTRING(REST FROM 1 FOR P - 1);
            REST = SUBSTRING(REST FROM P + 1);
            IF (CHAR_LENGTH(INITIALER) = L AND NOT EXISTS (SELECT 1 FROM LARERX X
                    WHERE X.SKOLE_ID = :SKOLEID AND LOWER(X.INITIALER) = LOWER(:INITIALER))) THEN
                SUSPEND;
        END
        L = L + 1;
    END
END^

SET TERM ; ^
