-- The school-to-school messages. A message is never removed: each side only hides it from its
-- own folder with its own flag, so one side's delete never touches the other side's folder.

-- TBESKED: one message from one school code to another; LAESTDATO null while unread.
CREATE TABLE TBESKED (
    ID INTEGER NOT NULL,
    FRA_SKOLEKODE INTEGER NOT NULL,
    TIL_SKOLEKODE INTEGER NOT NULL,
    EMNE VARCHAR(200),
    INDHOLD BLOB SUB_TYPE 1,
    SENDDATO TIMESTAMP NOT NULL,
    LAESTDATO TIMESTAMP,
    MODTAGER_SLETTET SMALLINT DEFAULT 0 NOT NULL,
    AFSENDER_SLETTET SMALLINT DEFAULT 0 NOT NULL,
    LAST_UPDATE_BY_USERID INTEGER,
    CONSTRAINT PK_TBESKED PRIMARY KEY (ID)
);

-- The folders and the unread counter look messages up by recipient and by sender.
CREATE INDEX IX_TBESKED_TIL ON TBESKED (TIL_SKOLEKODE, SENDDATO);
CREATE INDEX IX_TBESKED_FRA ON TBESKED (FRA_SKOLEKODE, SENDDATO);

CREATE GENERATOR GEN_TBESKED_ID;

CREATE EXCEPTION E_ZOP_BESKED 'Beskeden er ikke tilladt.';

SET TERM ^ ;

-- Draws the id of a message inserted without one.
CREATE TRIGGER TBESKED_BI FOR TBESKED
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_TBESKED_ID;
END^

-- Checks a change against the user the attachment has identified itself as (unidentified
-- attachments are not checked, as for the users themselves): the support sender codes (100001
-- Denmark, 1001 Greenland) are the support session's alone, the role ZOP_SUPPORT that the sign-in
-- service hands out with in-house access; any other sender code must be one of the user's own
-- schools. A sent message keeps its sender, recipient, subject, body and time whatever an update
-- writes (the client writes them back as it read them); only the read time and the two deleted
-- flags change, and nothing is deleted. The read time and the recipient's deleted flag are the
-- recipient school's to change, the sender's deleted flag the sender school's (support codes:
-- the support role's). A body longer than the composer allows is refused whoever writes it.
CREATE TRIGGER TBESKED_BIUD_GUARD FOR TBESKED
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 1
AS
DECLARE VARIABLE OP_ID INTEGER;
DECLARE VARIABLE OP_UNITID INTEGER;
DECLARE VARIABLE OP_NIVEAU INTEGER;
BEGIN
    -- The body limit of the composer holds for every writer: every school's mailbox reads it.
    IF (NOT DELETING AND CHAR_LENGTH(NEW.INDHOLD) > 1000000) THEN
        EXCEPTION E_ZOP_BESKED 'Beskeden er for lang: højst 1.000.000 tegn.';
    EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR RETURNING_VALUES :OP_ID, :OP_UNITID, :OP_NIVEAU;
    IF (OP_ID IS NULL) THEN
        EXIT;
    IF (DELETING) THEN
        EXCEPTION E_ZOP_BESKED 'Beskeder slettes kun ved at markere dem som slettet.';
    IF (UPDATING) THEN
    BEGIN
        NEW.FRA_SKOLEKODE = OLD.FRA_SKOLEKODE;
        NEW.TIL_SKOLEKODE = OLD.TIL_SKOLEKODE;
        NEW.EMNE = OLD.EMNE;
        NEW.INDHOLD = OLD.INDHOLD;
        NEW.SENDDATO = OLD.SENDDATO;
        IF ((NEW.LAESTDATO IS DISTINCT FROM OLD.LAESTDATO
             OR NEW.MODTAGER_SLETTET IS DISTINCT FROM OLD.MODTAGER_SLETTET)
            AND NOT EXISTS (SELECT 1 FROM TBRUGERTILSKOLE T
                            WHERE T.BRUGERID = :OP_ID AND T.SKOLEKODE = OLD.TIL_SKOLEKODE
                              AND NOT EXISTS (SELECT 1 FROM TEKSKLUDERBRUGERFRASKOLE E
                                              WHERE E.BRUGERID = T.BRUGERID
                                                AND E.SKOLEKODE = T.SKOLEKODE))) THEN
            EXCEPTION E_ZOP_BESKED 'Kun modtagerskolen kan markere beskeden som læst eller slettet.';
        IF (NEW.AFSENDER_SLETTET IS DISTINCT FROM OLD.AFSENDER_SLETTET) THEN
        BEGIN
            IF (OLD.FRA_SKOLEKODE IN (100001, 1001)) THEN
            BEGIN
                IF (CURRENT_ROLE IS DISTINCT FROM 'ZOP_SUPPORT') THEN
                    EXCEPTION E_ZOP_BESKED 'Kun afsenderskolen kan slette den afsendte besked.';
            END
            ELSE IF (NOT EXISTS (SELECT 1 FROM TBRUGERTILSKOLE T
                                 WHERE T.BRUGERID = :OP_ID AND T.SKOLEKODE = OLD.FRA_SKOLEKODE
                                   AND NOT EXISTS (SELECT 1 FROM TEKSKLUDERBRUGERFRASKOLE E
                                                   WHERE E.BRUGERID = T.BRUGERID
                                                     AND E.SKOLEKODE = T.SKOLEKODE))) THEN
                EXCEPTION E_ZOP_BESKED 'Kun afsenderskolen kan slette den afsendte besked.';
        END
        EXIT;
    END
    IF (NEW.FRA_SKOLEKODE IN (100001, 1001)) THEN
    BEGIN
        IF (CURRENT_ROLE IS DISTINCT FROM 'ZOP_SUPPORT') THEN
            EXCEPTION E_ZOP_BESKED 'Kun Vindrops support kan sende beskeder som support.';
    END
    ELSE IF (NOT EXISTS (SELECT 1 FROM TBRUGERTILSKOLE T
                         WHERE T.BRUGERID = :OP_ID AND T.SKOLEKODE = NEW.FRA_SKOLEKODE
                           AND NOT EXISTS (SELECT 1 FROM TEKSKLUDERBRUGERFRASKOLE E
                                           WHERE E.BRUGERID = T.BRUGERID
                                             AND E.SKOLEKODE = T.SKOLEKODE))) THEN
        EXCEPTION E_ZOP_BESKED 'Du kan kun sende beskeder fra dine egne skoler.';
END^

SET TERM ; ^
