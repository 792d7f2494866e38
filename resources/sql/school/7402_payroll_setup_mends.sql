-- Mends of the payroll set-up: the database keeps the numbers of the live pay codes of a set of
-- books apart, every school-owned pay code has an update id (and so a tag set) of its own, and
-- the date-table entries get their transfer kind.

CREATE EXCEPTION E_UVOLO_LOENKODE_DUBLET 'Lønkoder med samme nummer i samme regnskab.';

SET TERM ^ ;

-- Fails with every number that more than one live code of a set of books carries.
CREATE PROCEDURE SP_UVOLO_LOENKODE_DUBLET_CHECK
AS
DECLARE VARIABLE DUBLETTER VARCHAR(1000);
BEGIN
    SELECT LIST(D.REGNSKABS_ID || '/' || D.LOENKODE, ', ')
    FROM (SELECT LK.REGNSKABS_ID, LK.LOENKODE FROM TUVOLO_LOENKODER LK
          WHERE LK.DELETED = 0 AND LK.LOENKODE > 0
          GROUP BY LK.REGNSKABS_ID, LK.LOENKODE HAVING COUNT(*) > 1
          ORDER BY LK.REGNSKABS_ID, LK.LOENKODE) D
    INTO :DUBLETTER;
    IF (DUBLETTER IS NOT NULL) THEN
        EXCEPTION E_UVOLO_LOENKODE_DUBLET
            'Lønkoder med samme nummer i samme regnskab (regnskab/lønkode): ' || DUBLETTER;
END^

-- A school-owned code still on update id 0 gets -ID, and the tag set of update id 0 is copied to
-- every such code of its set of books before it is removed, so no code's tags change.
CREATE PROCEDURE SP_UVOLO_LOENKODE_EGNE_TAGS
AS
BEGIN
    INSERT INTO TUVOLO_LOENKODE_TAG (ID, LOENKODE_OPDATERINGS_ID, TAG_ID, REGNSKABS_ID, DELETED)
    SELECT NEXT VALUE FOR GEN_TUVOLO_LOENKODE_TAG_ID, -LK.ID, T.TAG_ID, T.REGNSKABS_ID, T.DELETED
    FROM TUVOLO_LOENKODE_TAG T
    INNER JOIN TUVOLO_LOENKODER LK ON LK.REGNSKABS_ID = T.REGNSKABS_ID AND LK.DELETED = 0
        AND COALESCE(LK.OPDATERINGS_ID, 0) = 0
    WHERE T.LOENKODE_OPDATERINGS_ID = 0;

    UPDATE TUVOLO_LOENKODER SET OPDATERINGS_ID = -ID
    WHERE DELETED = 0 AND COALESCE(OPDATERINGS_ID, 0) = 0;

    DELETE FROM TUVOLO_LOENKODE_TAG WHERE LOENKODE_OPDATERINGS_ID = 0;
END^

-- A code written without an update id is a school's: it gets its own, whoever writes it.
CREATE TRIGGER TUVOLO_LOENKODER_BI FOR TUVOLO_LOENKODER
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (COALESCE(NEW.OPDATERINGS_ID, 0) = 0 AND NEW.ID IS NOT NULL) THEN
        NEW.OPDATERINGS_ID = -NEW.ID;
END^

SET TERM ; ^

EXECUTE PROCEDURE SP_UVOLO_LOENKODE_DUBLET_CHECK;

-- Firebird lets a unique index hold many NULLs: deleted codes and codes without a number.
CREATE UNIQUE INDEX UX_TUVOLO_LOENKODER_NR ON TUVOLO_LOENKODER
    COMPUTED BY (IIF(DELETED = 0 AND LOENKODE > 0, REGNSKABS_ID || '/' || LOENKODE, NULL));

EXECUTE PROCEDURE SP_UVOLO_LOENKODE_EGNE_TAGS;

ALTER TABLE TUVOSYS_DATO_TABEL ADD OVERFOERSEL_ART INTEGER;
