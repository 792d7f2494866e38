-- Templates common to all schools (owner type 1) are the maker's. The client offers their editing
-- only to support users, and the database holds to the same rule: only a session with the role
-- ZOP_SUPPORT, which the sign-in service hands out with in-house access and in the test
-- environment, may write them. Embedded attachments open the file itself, so they may do
-- anything anyway; they are the maintenance tools that load the maker's rows.

CREATE ROLE ZOP_SUPPORT;

GRANT ZOP_SUPPORT TO SYSDBA;

CREATE EXCEPTION E_SKABELON_ADGANG 'Du har ikke adgang til at redigere denne skabelon';

SET TERM ^ ;

-- Draws the id of a template inserted without one.
CREATE TRIGGER SKABELON_BI FOR SKABELON
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_SKABELON_ID;
END^

-- Refuses inserting, changing or deleting a template of owner type 1 outside a support session.
CREATE TRIGGER SKABELON_EJER_ADGANG FOR SKABELON
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
    IF (((INSERTING OR UPDATING) AND NEW.EJER_TYPE_ID = 1)
        OR ((UPDATING OR DELETING) AND OLD.EJER_TYPE_ID = 1)) THEN
    BEGIN
        IF (CURRENT_ROLE IS DISTINCT FROM 'ZOP_SUPPORT'
            AND RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') IS NOT NULL) THEN
            EXCEPTION E_SKABELON_ADGANG;
    END
END^

SET TERM ; ^
