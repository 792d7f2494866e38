-- A web sign-on token signs its user in at the web application, so a client may write only a
-- token of the user it has proven to be (SP_ZOP_OPERATOR), stamped with the database's own time
-- from which the login page counts its short life. The logins may only insert tokens: no client
-- reads or changes another's.

SET TERM ^ ;

CREATE TRIGGER ZOPWEBACCESSTOKEN_BI_GUARD FOR ZOPWEBACCESSTOKEN
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE OP_ID INTEGER;
DECLARE VARIABLE OP_UNITID INTEGER;
DECLARE VARIABLE OP_NIVEAU INTEGER;
BEGIN
    EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR RETURNING_VALUES :OP_ID, :OP_UNITID, :OP_NIVEAU;
    IF (OP_ID IS NULL) THEN
        EXIT;
    IF (NOT INSERTING) THEN
        EXCEPTION E_ZOP_BRUGER 'Et login-id kan ikke ændres.';
    IF (NEW.USER_ID IS DISTINCT FROM OP_ID OR NEW.LICENS_ID IS DISTINCT FROM OP_UNITID) THEN
        EXCEPTION E_ZOP_BRUGER 'Du kan kun oprette login-id til dig selv.';
    NEW.CREATED = CURRENT_TIMESTAMP;
END^

SET TERM ; ^
