-- Every client reaches the shared database with the same login, so a client attachment that has
-- not said which user it acts for (SP_ZOP_OPERATOR) is refused every change of the users, their
-- schools and passwords. An embedded attachment has the database file itself, and could change
-- anything anyway: it is the server's own work (the schema scripts, the demo initialisation) and
-- stays unchecked. The server's services that come through the network identify themselves like
-- the client.

SET TERM ^ ;

-- SP_ZOP_AKTUEL_OPERATOR: the identified user of the attachment with its unit and level; all null
-- on an embedded attachment that identified no one. Raises for a network attachment that
-- identified no one, and for an identified user that no longer may sign in.
ALTER PROCEDURE SP_ZOP_AKTUEL_OPERATOR
RETURNS (
    OP_ID INTEGER,
    OP_UNITID INTEGER,
    OP_NIVEAU INTEGER)
AS
BEGIN
    OP_ID = CAST(RDB$GET_CONTEXT('USER_SESSION', 'ZOP_OPERATOR_ID') AS INTEGER);
    IF (OP_ID IS NULL) THEN
    BEGIN
        IF (RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') IS NOT NULL) THEN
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
