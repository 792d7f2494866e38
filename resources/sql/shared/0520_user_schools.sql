-- The schools of a user: added and removed through SP_BRUGERTILSKOLE_NEW_DI, and checked by the
-- database against the identified user of the attachment, as the users themselves are.

SET TERM ^ ;

-- SP_BRUGERTILSKOLE_NEW_DI: gives the user (DELETE 0) or takes from it (DELETE 1) the schools of
-- the comma list of school codes; a school the user has already is not added twice.
CREATE PROCEDURE SP_BRUGERTILSKOLE_NEW_DI (
    BRUGERID INTEGER,
    ASKOLEKODE VARCHAR(4000),
    "DELETE" SMALLINT)
AS
DECLARE VARIABLE REST VARCHAR(4001);
DECLARE VARIABLE DEL VARCHAR(4000);
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE KODE INTEGER;
BEGIN
    REST = COALESCE(ASKOLEKODE, '') || ',';
    WHILE (CHAR_LENGTH(REST) > 0) DO
    BEGIN
        P = POSITION(',' IN REST);
        DEL = TRIM(SUBSTRING(REST FROM 1 FOR P - 1));
        REST = SUBSTRING(REST FROM P + 1);
        IF (DEL <> '') THEN
        BEGIN
            KODE = CAST(DEL AS INTEGER);
            IF ("DELETE" = 1) THEN
                DELETE FROM TBRUGERTILSKOLE WHERE BRUGERID = :BRUGERID AND SKOLEKODE = :KODE;
            ELSE IF (NOT EXISTS (SELECT 1 FROM TBRUGERTILSKOLE
                                 WHERE BRUGERID = :BRUGERID AND SKOLEKODE = :KODE)) THEN
                INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (:BRUGERID, :KODE);
        END
    END
END^

-- Refuses a school change of a user outside the operator's unit or above its level, a school the
-- operator does not have itself or that is excluded for the user, and taking schools from the
-- administrator.
CREATE TRIGGER TBRUGERTILSKOLE_BIUD_GUARD FOR TBRUGERTILSKOLE
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE OP_ID INTEGER;
DECLARE VARIABLE OP_UNITID INTEGER;
DECLARE VARIABLE OP_NIVEAU INTEGER;
DECLARE VARIABLE B_ID INTEGER;
DECLARE VARIABLE B_UNITID INTEGER;
DECLARE VARIABLE B_NIVEAU INTEGER;
BEGIN
    EXECUTE PROCEDURE SP_ZOP_AKTUEL_OPERATOR RETURNING_VALUES :OP_ID, :OP_UNITID, :OP_NIVEAU;
    IF (OP_ID IS NULL) THEN
        EXIT;
    IF (UPDATING) THEN
        EXCEPTION E_ZOP_BRUGER 'En skoletilknytning ændres ved at tilføje og fjerne skoler.';
    B_ID = IIF(INSERTING, NEW.BRUGERID, OLD.BRUGERID);
    SELECT B.UNITID, B.NIVEAU FROM TBRUGER B WHERE B.ID = :B_ID INTO :B_UNITID, :B_NIVEAU;
    IF (B_UNITID IS DISTINCT FROM OP_UNITID) THEN
        EXCEPTION E_ZOP_BRUGER 'Brugeren hører ikke til din licens.';
    IF (NOT (OP_NIVEAU = 0 OR B_ID = OP_ID OR (OP_NIVEAU <= 2 AND OP_NIVEAU < B_NIVEAU))) THEN
        EXCEPTION E_ZOP_BRUGER 'Du har ikke rettigheder til at ændre denne bruger.';
    IF (DELETING) THEN
    BEGIN
        IF (B_NIVEAU = 0) THEN
            EXCEPTION E_ZOP_BRUGER 'Du kan ikke fjerne skoler fra en Administrator';
        EXIT;
    END
    IF (NOT EXISTS (SELECT 1 FROM TBRUGERTILSKOLE T
                    WHERE T.BRUGERID = :OP_ID AND T.SKOLEKODE = NEW.SKOLEKODE)) THEN
        EXCEPTION E_ZOP_BRUGER 'Du kan kun give brugeren adgang til dine egne skoler.';
    IF (EXISTS (SELECT 1 FROM TEKSKLUDERBRUGERFRASKOLE E
                WHERE E.BRUGERID = NEW.BRUGERID AND E.SKOLEKODE = NEW.SKOLEKODE)) THEN
        EXCEPTION E_ZOP_BRUGER 'Skolen kan ikke tilknyttes denne bruger.';
END^

SET TERM ; ^
