-- The local services work as a login of their own (ZOP_SERVICES), not as the owner. They act for
-- no user when they count a failed sign-in or take a web sign-on token, so that login goes
-- unchecked by the guards as the owner's tools do; what it may write at all is narrow (the
-- failure count, taking tokens, a password change), as the schema tool grants it nothing else.
-- A password it changes only for the user it has proven (SP_ZOP_OPERATOR), as a client does.

SET TERM ^ ;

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
        IF (ER_EJER = 0 AND (CURRENT_USER IS DISTINCT FROM 'ZOP_SERVICES'
                             OR EXISTS (SELECT 1 FROM TZOP_KODESKIFT))) THEN
            EXCEPTION E_ZOP_BRUGER 'Ændringen er afvist: forbindelsen har ikke oplyst, hvilken bruger den handler for.';
        EXIT;
    END
    SELECT B.UNITID, B.NIVEAU FROM TBRUGER B
    WHERE B.ID = :OP_ID AND B.DELETED = 0 AND B.AKTIV = 1
    INTO :OP_UNITID, :OP_NIVEAU;
    IF (OP_UNITID IS NULL) THEN
        EXCEPTION E_ZOP_BRUGER 'Den angivne bruger findes ikke længere.';
END^

SET TERM ; ^

GRANT SELECT ON TZOP_KODESKIFT TO PROCEDURE SP_ZOP_AKTUEL_OPERATOR;

-- What the guards and routines on the services' paths call, granted to them rather than to the
-- login (the client login holds all of it anyway).
GRANT EXECUTE ON PROCEDURE SP_ZOP_EJER TO PROCEDURE SP_ZOP_AKTUEL_OPERATOR;
GRANT EXECUTE ON PROCEDURE SP_ZOP_EJER TO PROCEDURE SP_SKIFTADGANGSKODE;
GRANT EXECUTE ON PROCEDURE SP_ZOP_AKTUEL_OPERATOR TO TRIGGER TBRUGER_BIUD_GUARD;
GRANT EXECUTE ON PROCEDURE SP_ZOP_AKTUEL_OPERATOR TO TRIGGER ZOPWEBACCESSTOKEN_BI_GUARD;
GRANT USAGE ON EXCEPTION E_ZOP_BRUGER TO PROCEDURE SP_ZOP_AKTUEL_OPERATOR;
GRANT USAGE ON EXCEPTION E_ZOP_BRUGER TO PROCEDURE SP_SKIFTADGANGSKODE;
GRANT USAGE ON EXCEPTION E_ZOP_BRUGER TO TRIGGER TBRUGER_BIUD_GUARD;
GRANT USAGE ON EXCEPTION E_ZOP_BRUGER TO TRIGGER ZOPWEBACCESSTOKEN_BI_GUARD;
