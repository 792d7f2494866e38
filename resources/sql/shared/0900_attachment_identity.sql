-- Who an attachment acts for is held where only the database's own routines can write it. Every
-- login but the owner (the schema tool, the local services, the maintenance tools) must say which
-- user it acts for through SP_ZOP_OPERATOR before it may change users, their schools or
-- passwords; context variables are the attachment's own to set, so no rule rests on them.

-- TZOP_OPERATOR: the proven user of an attachment, one row per attachment; its rows live as long
-- as the attachment and no other attachment sees them.
CREATE GLOBAL TEMPORARY TABLE TZOP_OPERATOR (
    ATTACHMENT_ID BIGINT NOT NULL,
    BRUGERID INTEGER NOT NULL,
    CONSTRAINT PK_TZOP_OPERATOR PRIMARY KEY (ATTACHMENT_ID)
) ON COMMIT PRESERVE ROWS;

-- TZOP_NY_BRUGER: the users created in the current transaction, whose creator sets the first
-- password whatever its level.
CREATE GLOBAL TEMPORARY TABLE TZOP_NY_BRUGER (
    BRUGERID INTEGER NOT NULL,
    CONSTRAINT PK_TZOP_NY_BRUGER PRIMARY KEY (BRUGERID)
) ON COMMIT DELETE ROWS;

-- TZOP_KODESKIFT: marks the user whose code SP_SKIFTADGANGSKODE is writing right now, so that the
-- user guard tells its write from a direct one.
CREATE GLOBAL TEMPORARY TABLE TZOP_KODESKIFT (
    BRUGERID INTEGER NOT NULL,
    CONSTRAINT PK_TZOP_KODESKIFT PRIMARY KEY (BRUGERID)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- SP_ZOP_EJER: 1 when the attachment's login owns the database (its changes are not checked).
CREATE PROCEDURE SP_ZOP_EJER
RETURNS (
    ER_EJER SMALLINT)
AS
BEGIN
    ER_EJER = IIF(EXISTS (SELECT 1 FROM RDB$RELATIONS R
                          WHERE R.RDB$RELATION_NAME = 'TBRUGER'
                            AND TRIM(R.RDB$OWNER_NAME) = CURRENT_USER), 1, 0);
    SUSPEND;
END^

-- SP_ZOP_OPERATOR: makes the attachment act as the user whose password it proves; STATUS 0, or
-- STATUS -1 (and no user) for an unknown, inactive or deleted user or a wrong password.
ALTER PROCEDURE SP_ZOP_OPERATOR (
    BRUGERID INTEGER,
    ADGANGSKODE VARCHAR(36) CHARACTER SET ISO8859_1)
RETURNS (
    STATUS INTEGER)
AS
BEGIN
    STATUS = -1;
    IF (EXISTS (SELECT 1 FROM TBRUGERKONTO B
                WHERE B.ID = :BRUGERID AND B.DELETED = 0 AND B.AKTIV = 1
                  AND TRIM(B.HASHKODE) = ZOP_KODE(:ADGANGSKODE))) THEN
        STATUS = 0;
    DELETE FROM TZOP_OPERATOR WHERE ATTACHMENT_ID = CURRENT_CONNECTION;
    IF (STATUS = 0) THEN
        INSERT INTO TZOP_OPERATOR (ATTACHMENT_ID, BRUGERID) VALUES (CURRENT_CONNECTION, :BRUGERID);
    SUSPEND;
END^

-- SP_ZOP_AKTUEL_OPERATOR: the identified user of the attachment with its unit and level; all null
-- for the owner's attachments that identified no one. Raises for any other login that identified
-- no one, and for an identified user that no longer may sign in.
ALTER PROCEDURE SP_ZOP_AKTUEL_OPERATOR
RETURNS (
    OP_ID INTEGER,
    OP_UNITID INTEGER,
    OP_NIVEAU INTEGER)
AS
DECLARE VARIABLE ER_EJER SMALLINT;
BEGIN
    SELECT O.BRUGERID FROM TZOP_OPERATOR O WHERE O.ATTACHMENT_ID = CURRENT_CONNECTION
    INTO :OP_ID;
    IF (OP_ID IS NULL) THEN
    BEGIN
        EXECUTE PROCEDURE SP_ZOP_EJER RETURNING_VALUES :ER_EJER;
        IF (ER_EJER = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Ændringen er afvist: forbindelsen har ikke oplyst, hvilken bruger den handler for.';
        EXIT;
    END
    SELECT B.UNITID, B.NIVEAU FROM TBRUGER B
    WHERE B.ID = :OP_ID AND B.DELETED = 0 AND B.AKTIV = 1
    INTO :OP_UNITID, :OP_NIVEAU;
    IF (OP_UNITID IS NULL) THEN
        EXCEPTION E_ZOP_BRUGER 'Den angivne bruger findes ikke længere.';
END^

-- SP_SKIFTADGANGSKODE: gives the user the new password's code and a new current history row;
-- returns STATUS 0 and the code, or STATUS -1 (nothing changed) when there is no such user.
-- A client's new password must be strong enough and not used within the last twelve months; who
-- may change whose password is the user guard's rule. The owner's tools set passwords unchecked.
ALTER PROCEDURE SP_SKIFTADGANGSKODE (
    BRUGERID INTEGER,
    NYADGANGSKODE VARCHAR(36) CHARACTER SET ISO8859_1)
RETURNS (
    STATUS INTEGER,
    HASHKODE VARCHAR(50) CHARACTER SET ISO8859_1)
AS
DECLARE VARIABLE NU TIMESTAMP;
DECLARE VARIABLE ER_EJER SMALLINT;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C CHAR(1) CHARACTER SET ISO8859_1;
DECLARE VARIABLE STORE SMALLINT = 0;
DECLARE VARIABLE SMAA SMALLINT = 0;
DECLARE VARIABLE TAL SMALLINT = 0;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM TBRUGER B WHERE B.ID = :BRUGERID AND B.DELETED = 0)) THEN
    BEGIN
        STATUS = -1;
        HASHKODE = NULL;
        SUSPEND;
        EXIT;
    END
    HASHKODE = ZOP_KODE(:NYADGANGSKODE);
    EXECUTE PROCEDURE SP_ZOP_EJER RETURNING_VALUES :ER_EJER;
    IF (ER_EJER = 0) THEN
    BEGIN
        I = 1;
        WHILE (I <= CHAR_LENGTH(COALESCE(NYADGANGSKODE, ''))) DO
        BEGIN
            C = SUBSTRING(NYADGANGSKODE FROM I FOR 1);
            IF (C BETWEEN 'A' AND 'Z' OR C IN ('Æ', 'Ø', 'Å')) THEN
                STORE = 1;
            ELSE IF (C BETWEEN 'a' AND 'z' OR C IN ('æ', 'ø', 'å')) THEN
                SMAA = 1;
            ELSE IF (C BETWEEN '0' AND '9') THEN
                TAL = 1;
            I = I + 1;
        END
        IF (CHAR_LENGTH(COALESCE(NYADGANGSKODE, '')) < 12 OR STORE = 0 OR SMAA = 0 OR TAL = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Adgangskoden er ikke sikker nok. Den skal indeholde mindst 1 tal, 1 stort bogstav, 1 lille bogstav og være på minimum 12 tegn.';
        IF (EXISTS (SELECT 1 FROM TBRUGERKONTO B WHERE B.ID = :BRUGERID AND TRIM(B.HASHKODE) = :HASHKODE)
            OR EXISTS (SELECT 1 FROM TPW_KODEHISTORIK PWH
                       WHERE PWH.BRUGERID = :BRUGERID AND PWH.HASH = :HASHKODE
                         AND (PWH.SLUTDATO IS NULL OR PWH.SLUTDATO > CURRENT_DATE - 365))) THEN
            EXCEPTION E_ZOP_BRUGER 'Koden må ikke have været brugt inden for de seneste 12 måneder.';
    END
    NU = CURRENT_TIMESTAMP;
    INSERT INTO TZOP_KODESKIFT (BRUGERID) VALUES (:BRUGERID);
    -- The user's row first: a concurrent change of the same user waits here.
    UPDATE TBRUGERKONTO SET HASHKODE = :HASHKODE WHERE ID = :BRUGERID;
    DELETE FROM TZOP_KODESKIFT WHERE BRUGERID = :BRUGERID;
    UPDATE TPW_KODEHISTORIK SET SLUTDATO = :NU WHERE BRUGERID = :BRUGERID AND SLUTDATO IS NULL;
    INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) VALUES (:BRUGERID, :HASHKODE, :NU);
    STATUS = 0;
    SUSPEND;
END^

-- Refuses a change of a user outside the operator's unit or above the operator's level, a new
-- level or rights vector that the operator may not give, a code written other than by
-- SP_SKIFTADGANGSKODE, renaming ADMIN, and locking out oneself or the administrator.
ALTER TRIGGER TBRUGER_BIUD_GUARD
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE OP_ID INTEGER;
DECLARE VARIABLE OP_UNITID INTEGER;
DECLARE VARIABLE OP_NIVEAU INTEGER;
DECLARE VARIABLE OP_RETTIGHEDER INTEGER;
DECLARE VARIABLE NY_I_TRANSAKTION INTEGER;
DECLARE VARIABLE OVER_BRUGEREN INTEGER;
BEGIN
    EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR RETURNING_VALUES :OP_ID, :OP_UNITID, :OP_NIVEAU;
    IF (OP_ID IS NULL) THEN
        EXIT;
    SELECT COALESCE(B.OPTIONS_BITVECTOR, 0) FROM TBRUGER B WHERE B.ID = :OP_ID
    INTO :OP_RETTIGHEDER;
    IF (DELETING) THEN
        EXCEPTION E_ZOP_BRUGER 'Brugere slettes kun ved at markere dem som slettet.';
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.UNITID IS DISTINCT FROM OP_UNITID) THEN
            EXCEPTION E_ZOP_BRUGER 'Brugeren hører ikke til din licens.';
        IF (OP_NIVEAU >= 4) THEN
            EXCEPTION E_ZOP_BRUGER 'Du har ikke rettigheder til at oprette brugere.';
        IF (NEW.NIVEAU IS NULL OR NEW.NIVEAU <= OP_NIVEAU) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan ikke angive et brugerniveau der er højere eller lig dit eget.';
        IF (NEW.HASHKODE IS NOT NULL) THEN
            EXCEPTION E_ZOP_BRUGER 'Adgangskoden kan kun gemmes gennem skift af adgangskode.';
        IF (OP_NIVEAU > 0
            AND BIN_AND(COALESCE(NEW.OPTIONS_BITVECTOR, 0), BIN_NOT(OP_RETTIGHEDER)) <> 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan kun give brugeren rettigheder, du selv har.';
        IF (NEW.LOGIN_FORSOG IS DISTINCT FROM 0) THEN
            NEW.LOGIN_FORSOG = 0;
        UPDATE OR INSERT INTO TZOP_NY_BRUGER (BRUGERID) VALUES (NEW.ID) MATCHING (BRUGERID);
        EXIT;
    END
    IF (OLD.UNITID IS DISTINCT FROM OP_UNITID OR NEW.UNITID IS DISTINCT FROM OLD.UNITID) THEN
        EXCEPTION E_ZOP_BRUGER 'Brugeren hører ikke til din licens.';
    IF (UPPER(TRIM(OLD.NAVN)) = 'ADMIN' AND NEW.NAVN IS DISTINCT FROM OLD.NAVN) THEN
        EXCEPTION E_ZOP_BRUGER 'Du kan ikke omdøbe Administrator brugeren';
    NY_I_TRANSAKTION = IIF(EXISTS (SELECT 1 FROM TZOP_NY_BRUGER N WHERE N.BRUGERID = OLD.ID), 1, 0);
    OVER_BRUGEREN = IIF(OP_NIVEAU = 0 OR NY_I_TRANSAKTION = 1
                        OR (OP_NIVEAU <= 2 AND OP_NIVEAU < OLD.NIVEAU), 1, 0);
    IF (NEW.HASHKODE IS DISTINCT FROM OLD.HASHKODE
        AND NOT EXISTS (SELECT 1 FROM TZOP_KODESKIFT K WHERE K.BRUGERID = OLD.ID)) THEN
        EXCEPTION E_ZOP_BRUGER 'Adgangskoden kan kun gemmes gennem skift af adgangskode.';
    IF (NEW.DELETED = 1 AND OLD.DELETED = 0) THEN
    BEGIN
        IF (OLD.NIVEAU = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du er ved at slette licensens Administrator, dette kan ikke lade sige gøre!';
        IF (OLD.NIVEAU < OP_NIVEAU) THEN
            EXCEPTION E_ZOP_BRUGER 'Du har ikke rettigheder til at slette denne bruger!';
    END
    IF (NEW.NAVN IS DISTINCT FROM OLD.NAVN OR NEW.NIVEAU IS DISTINCT FROM OLD.NIVEAU
        OR NEW.AKTIV IS DISTINCT FROM OLD.AKTIV OR NEW.HASHKODE IS DISTINCT FROM OLD.HASHKODE
        OR NEW.LOGIN_FORSOG IS DISTINCT FROM OLD.LOGIN_FORSOG OR NEW.DELETED < OLD.DELETED) THEN
    BEGIN
        IF (NOT (OLD.ID = OP_ID OR OVER_BRUGEREN = 1)) THEN
            EXCEPTION E_ZOP_BRUGER 'Du har ikke rettigheder til at ændre denne bruger.';
    END
    IF (NEW.NIVEAU IS DISTINCT FROM OLD.NIVEAU) THEN
    BEGIN
        IF (OLD.NIVEAU = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan ikke ændre brugerniveau for en Administrator';
        IF (NEW.NIVEAU IS NULL OR NEW.NIVEAU <= OP_NIVEAU) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan ikke angive et brugerniveau der er højere eller lig dit eget.';
    END
    -- The rights vector goes with the level: never one's own, only what the operator has itself.
    IF (NEW.OPTIONS_BITVECTOR IS DISTINCT FROM OLD.OPTIONS_BITVECTOR) THEN
    BEGIN
        IF (OLD.ID = OP_ID OR OVER_BRUGEREN = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du har ikke rettigheder til at ændre brugerens rettigheder.';
        IF (OP_NIVEAU > 0
            AND BIN_AND(COALESCE(NEW.OPTIONS_BITVECTOR, 0), BIN_NOT(OP_RETTIGHEDER)) <> 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan kun give brugeren rettigheder, du selv har.';
    END
    IF (OLD.AKTIV = 1 AND NEW.AKTIV = 0 AND (OLD.ID = OP_ID OR OLD.NIVEAU = 0)) THEN
        EXCEPTION E_ZOP_BRUGER 'Du kan ikke spærre adgang for dig selv eller en Administrator';
END^

-- Refuses inserting, changing or deleting a template of owner type 1 outside a support session
-- (the role ZOP_SUPPORT, which only the support login holds) and the owner's tools.
ALTER TRIGGER SKABELON_EJER_ADGANG
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 1
AS
DECLARE VARIABLE ER_EJER SMALLINT;
BEGIN
    IF (((INSERTING OR UPDATING) AND NEW.EJER_TYPE_ID = 1)
        OR ((UPDATING OR DELETING) AND OLD.EJER_TYPE_ID = 1)) THEN
    BEGIN
        EXECUTE PROCEDURE SP_ZOP_EJER RETURNING_VALUES :ER_EJER;
        IF (CURRENT_ROLE IS DISTINCT FROM 'ZOP_SUPPORT' AND ER_EJER = 0) THEN
            EXCEPTION E_SKABELON_ADGANG;
    END
END^

SET TERM ; ^

-- The support role is the support login's alone (the schema tool grants it); the owner needs no
-- role to write the maker's templates.
REVOKE ZOP_SUPPORT FROM SYSDBA;

-- What the routines write on the logins' behalf; the logins themselves hold none of it.
GRANT SELECT, INSERT, DELETE ON TZOP_OPERATOR TO PROCEDURE SP_ZOP_OPERATOR;
GRANT SELECT ON TZOP_OPERATOR TO PROCEDURE SP_ZOP_AKTUEL_OPERATOR;
GRANT SELECT, INSERT, UPDATE ON TZOP_NY_BRUGER TO TRIGGER TBRUGER_BIUD_GUARD;
GRANT SELECT ON TZOP_KODESKIFT TO TRIGGER TBRUGER_BIUD_GUARD;
GRANT SELECT, INSERT, DELETE ON TZOP_KODESKIFT TO PROCEDURE SP_SKIFTADGANGSKODE;
GRANT SELECT, INSERT, UPDATE ON TPW_KODEHISTORIK TO PROCEDURE SP_SKIFTADGANGSKODE;
GRANT SELECT, UPDATE ON TBRUGER TO PROCEDURE SP_SKIFTADGANGSKODE;
GRANT SELECT ON TBRUGER TO PROCEDURE SP_ZOP_OPERATOR;
GRANT SELECT ON TBRUGER TO PROCEDURE SP_ZOP_AKTUEL_OPERATOR;
GRANT SELECT ON TBRUGER TO TRIGGER TBRUGER_BIUD_GUARD;
GRANT EXECUTE ON FUNCTION ZOP_KODE TO PROCEDURE SP_ZOP_OPERATOR;
GRANT EXECUTE ON FUNCTION ZOP_KODE TO PROCEDURE SP_SKIFTADGANGSKODE;
