-- The roll-forward's history check over a whole school: the id list read in pieces (POSITION and
-- SUBSTRING on the blob itself read it from its start), and each pupil's lines found through the
-- pupil's index instead of a join the optimizer may start from the school years.

SET TERM ^ ;

-- The whole numbers of a comma list of ids held in a text blob (a whole school's pupils fit), in
-- list order; blanks around the ids and empty places are skipped, and a part that is no whole
-- number raises. The blob is read 3000 characters at a time into a buffer, where an id cut at a
-- piece's end waits for the next piece.
ALTER PROCEDURE SP_FREMSKRIV_ID_LISTE (ALISTE BLOB SUB_TYPE TEXT)
RETURNS (ID INTEGER)
AS
DECLARE LIST_LENGTH BIGINT;
DECLARE READ_POS BIGINT;
DECLARE BUFFER VARCHAR(8000);
DECLARE AT_POS INTEGER;
DECLARE END_POS INTEGER;
DECLARE ID_TEXT VARCHAR(8000);
BEGIN
    LIST_LENGTH = COALESCE(CHAR_LENGTH(ALISTE), 0);
    READ_POS = 1;
    BUFFER = '';
    WHILE (READ_POS <= LIST_LENGTH) DO
    BEGIN
        BUFFER = BUFFER || CAST(SUBSTRING(ALISTE FROM READ_POS FOR 3000) AS VARCHAR(3000));
        READ_POS = READ_POS + 3000;
        AT_POS = 1;
        END_POS = POSITION(',', BUFFER, AT_POS);
        WHILE (END_POS > 0) DO
        BEGIN
            ID_TEXT = TRIM(SUBSTRING(BUFFER FROM AT_POS FOR END_POS - AT_POS));
            IF (ID_TEXT <> '') THEN
            BEGIN
                ID = CAST(ID_TEXT AS INTEGER);
                SUSPEND;
            END
            AT_POS = END_POS + 1;
            END_POS = POSITION(',', BUFFER, AT_POS);
        END
        BUFFER = SUBSTRING(BUFFER FROM AT_POS);
    END
    ID_TEXT = TRIM(BUFFER);
    IF (ID_TEXT <> '') THEN
    BEGIN
        ID = CAST(ID_TEXT AS INTEGER);
        SUSPEND;
    END
END^

-- HENT_ELEVER_V_HIST_VALIDER_FEJL: the listed pupils whose base-class lines of the school year
-- overlap each other, or who hold two open base-class lines in that year; each pupil once. A
-- pupil's lines are read by the pupil alone and their class and year by key, so no plan can start
-- from the school's years.
ALTER PROCEDURE HENT_ELEVER_V_HIST_VALIDER_FEJL (
    AELEV_ID_LISTE BLOB SUB_TYPE TEXT,
    ASKOLEAAR INTEGER)
RETURNS (
    FORNAVN VARCHAR(100),
    EFTERNAVN VARCHAR(100),
    CPRNR VARCHAR(11))
AS
DECLARE ELEVID INTEGER;
DECLARE FEJL SMALLINT;
DECLARE A_ID INTEGER;
DECLARE A_HOLD INTEGER;
DECLARE A_FRA DATE;
DECLARE A_TIL DATE;
DECLARE A_SLUT DATE;
DECLARE A_OK SMALLINT;
DECLARE B_HOLD INTEGER;
DECLARE B_FRA DATE;
DECLARE B_TIL DATE;
DECLARE B_SLUT DATE;
DECLARE B_OK SMALLINT;
BEGIN
    FOR SELECT DISTINCT L.ID FROM SP_FREMSKRIV_ID_LISTE(:AELEV_ID_LISTE) L INTO :ELEVID
    DO
    BEGIN
        FEJL = 0;
        FOR SELECT A.ID, A.HOLDID, A.FRA_DATO, A.TIL_DATO FROM TELEVTILHOLD A
            WHERE A.ELEVID = :ELEVID
            INTO :A_ID, :A_HOLD, :A_FRA, :A_TIL
        DO
        BEGIN
            A_OK = 0;
            IF (FEJL = 0) THEN
                SELECT 1, COALESCE(:A_TIL, SA.SLUTDATO, CAST((SA.SKOLEAR + 1) || '-07-31' AS DATE))
                FROM THOLD HA INNER JOIN TSKOLEAR SA ON SA.ID = HA.SKOLEARID
                WHERE HA.ID = :A_HOLD AND HA.STAMKLASSE = 1 AND SA.SKOLEAR = :ASKOLEAAR
                INTO :A_OK, :A_SLUT;
            IF (A_OK = 1) THEN
                -- "+ 0" keeps the key's index out: the later lines are found by the pupil.
                FOR SELECT B.HOLDID, B.FRA_DATO, B.TIL_DATO FROM TELEVTILHOLD B
                    WHERE B.ELEVID = :ELEVID AND B.ID + 0 > :A_ID
                    INTO :B_HOLD, :B_FRA, :B_TIL
                DO
                BEGIN
                    B_OK = 0;
                    IF (FEJL = 0) THEN
                        SELECT 1, COALESCE(:B_TIL, SB.SLUTDATO, CAST((SB.SKOLEAR + 1) || '-07-31' AS DATE))
                        FROM THOLD HB INNER JOIN TSKOLEAR SB ON SB.ID = HB.SKOLEARID
                        WHERE HB.ID = :B_HOLD AND HB.STAMKLASSE = 1 AND SB.SKOLEAR = :ASKOLEAAR
                        INTO :B_OK, :B_SLUT;
                    IF (B_OK = 1 AND ((A_TIL IS NULL AND B_TIL IS NULL)
                                      OR (A_FRA <= B_SLUT AND B_FRA <= A_SLUT))) THEN
                        FEJL = 1;
                END
        END
        IF (FEJL = 1) THEN
        BEGIN
            SELECT P.FORNAVN, P.EFTERNAVN, P.CPRNR FROM TPERSON P WHERE P.ID = :ELEVID
            INTO :FORNAVN, :EFTERNAVN, :CPRNR;
            SUSPEND;
        END
    END
END^

SET TERM ; ^
