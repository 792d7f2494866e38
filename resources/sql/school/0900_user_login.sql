-- Every signed-in user reaches the school database with a login of its own (ZOP_BRUGER_<id>),
-- which the sign-in service registers here at each ticket with the user's id, name and unit.
-- CURRENT_USER thus names the user, and no client can write the register or forge another user:
-- what the database records in a user's name takes it from here, never from a column the client
-- writes. Only the services write the register; the logins read it through SP_ZOP_AKTUEL_BRUGER.

CREATE TABLE TZOP_LOGIN (
    LOGIN VARCHAR(63) NOT NULL,
    BRUGERID INTEGER NOT NULL,
    NAVN VARCHAR(50),
    UNITID INTEGER,
    CONSTRAINT PK_TZOP_LOGIN PRIMARY KEY (LOGIN)
);

CREATE ROLE ZOP_KLIENT;

CREATE EXCEPTION E_ZOP_BRUGER 'Forbindelsen har ikke oplyst, hvilken bruger den handler for.';

SET TERM ^ ;

-- SP_ZOP_AKTUEL_BRUGER: the user of the attachment's login; all null for the owner's attachments
-- (the schema scripts, the demo load), which act for no user. Raises for any other login without
-- a user when KRAEVET is 1.
CREATE PROCEDURE SP_ZOP_AKTUEL_BRUGER (
    KRAEVET SMALLINT)
RETURNS (
    BRUGERID INTEGER,
    NAVN VARCHAR(50),
    UNITID INTEGER)
AS
BEGIN
    SELECT L.BRUGERID, L.NAVN, L.UNITID FROM TZOP_LOGIN L WHERE L.LOGIN = CURRENT_USER
    INTO :BRUGERID, :NAVN, :UNITID;
    IF (BRUGERID IS NULL AND KRAEVET = 1
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATIONS R
                        WHERE R.RDB$RELATION_NAME = 'TZOP_LOGIN'
                          AND TRIM(R.RDB$OWNER_NAME) = CURRENT_USER)) THEN
        EXCEPTION E_ZOP_BRUGER;
    SUSPEND;
END^

SET TERM ; ^

GRANT SELECT ON TZOP_LOGIN TO PROCEDURE SP_ZOP_AKTUEL_BRUGER;
