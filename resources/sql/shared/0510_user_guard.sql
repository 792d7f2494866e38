-- The shared database checks every change of the client's users itself, against the user an
-- attachment has identified itself as, so that a client that skips its own checks is refused too.

CREATE EXCEPTION E_ZOP_BRUGER 'Ændringen af brugeren er ikke tilladt.';

SET TERM ^ ;

-- SP_ZOP_OPERATOR: makes the attachment act as the user whose password it proves; STATUS 0, or
-- STATUS -1 (and no user) for an unknown, inactive or deleted user or a wrong password.
CREATE PROCEDURE SP_ZOP_OPERATOR (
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
    RDB$SET_CONTEXT('USER_SESSION', 'ZOP_OPERATOR_ID',
                    IIF(STATUS = 0, CAST(BRUGERID AS VARCHAR(12)), NULL));
    SUSPEND;
END^

-- SP_ZOP_AKTUEL_OPERATOR: the identified user of the attachment with its unit and level; all
-- null on an attachment that identified no one (the schema scripts, the sign-in service and
-- other maintenance), whose changes are not checked.
CREATE PROCEDURE SP_ZOP_AKTUEL_OPERATOR
RETURNS (
    OP_ID INTEGER,
    OP_UNITID INTEGER,
    OP_NIVEAU INTEGER)
AS
BEGIN
    OP_ID = CAST(RDB$GET_CONTEXT('USER_SESSION', 'ZOP_OPERATOR_ID') AS INTEGER);
    IF (OP_ID IS NULL) THEN
        EXIT;
    SELECT B.UNITID, B.NIVEAU FROM TBRUGER B
    WHERE B.ID = :OP_ID AND B.DELETED = 0 AND B.AKTIV = 1
    INTO :OP_UNITID, :OP_NIVEAU;
    IF (OP_UNITID IS NULL) THEN
        EXCEPTION E_ZOP_BRUGER 'Den angivne bruger findes ikke længere.';
END^

-- Refuses a change of a user outside the operator's unit or above the operator's level, a new
-- level at or above the operator's, renaming ADMIN, and locking out oneself or the administrator.
CREATE TRIGGER TBRUGER_BIUD_GUARD FOR TBRUGERKONTO
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE OP_ID INTEGER;
DECLARE VARIABLE OP_UNITID INTEGER;
DECLARE VARIABLE OP_NIVEAU INTEGER;
DECLARE VARIABLE NY_I_TRANSAKTION INTEGER;
BEGIN
    EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR RETURNING_VALUES :OP_ID, :OP_UNITID, :OP_NIVEAU;
    IF (OP_ID IS NULL) THEN
        EXIT;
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
        -- The creator sets the first password in the same transaction, whatever its level.
        RDB$SET_CONTEXT('USER_TRANSACTION', 'ZOP_NY_BRUGER_' || NEW.ID, '1');
        EXIT;
    END
    IF (OLD.UNITID IS DISTINCT FROM OP_UNITID OR NEW.UNITID IS DISTINCT FROM OLD.UNITID) THEN
        EXCEPTION E_ZOP_BRUGER 'Brugeren hører ikke til din licens.';
    IF (UPPER(TRIM(OLD.NAVN)) = 'ADMIN' AND NEW.NAVN IS DISTINCT FROM OLD.NAVN) THEN
        EXCEPTION E_ZOP_BRUGER 'Du kan ikke omdøbe Administrator brugeren';
    NY_I_TRANSAKTION = IIF(RDB$GET_CONTEXT('USER_TRANSACTION', 'ZOP_NY_BRUGER_' || OLD.ID) = '1',
                           1, 0);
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
        IF (NOT (OP_NIVEAU = 0 OR OLD.ID = OP_ID OR NY_I_TRANSAKTION = 1
                 OR (OP_NIVEAU <= 2 AND OP_NIVEAU < OLD.NIVEAU))) THEN
            EXCEPTION E_ZOP_BRUGER 'Du har ikke rettigheder til at ændre denne bruger.';
    END
    IF (NEW.NIVEAU IS DISTINCT FROM OLD.NIVEAU) THEN
    BEGIN
        IF (OLD.NIVEAU = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan ikke ændre brugerniveau for en Administrator';
        IF (NEW.NIVEAU IS NULL OR NEW.NIVEAU <= OP_NIVEAU) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan ikke angive et brugerniveau der er højere eller lig dit eget.';
    END
    IF (OLD.AKTIV = 1 AND NEW.AKTIV = 0 AND (OLD.ID = OP_ID OR OLD.NIVEAU = 0)) THEN
        EXCEPTION E_ZOP_BRUGER 'Du kan ikke spærre adgang for dig selv eller en Administrator';
END^

SET TERM ; ^
