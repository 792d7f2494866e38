-- Moving a pupil from one team to another, and the relations of listed pupils that receive post,
-- for the pupils and exams of the teams window.

SET TERM ^ ;

-- Ends the pupil's enrolment ETH_ID the day before FRA_DATO, or removes it when it does not start
-- before FRA_DATO (it would end before it began), and enrols the pupil in NY_HOLD_ID from FRA_DATO
-- to TIL_DATO. An enrolment of another pupil is left alone.
CREATE PROCEDURE FLYT_ELEV_TIL_HOLD (ELEV_ID INTEGER, NY_HOLD_ID INTEGER, ETH_ID INTEGER,
    FRA_DATO DATE, TIL_DATO DATE)
AS
DECLARE GAMMEL_FRA DATE;
BEGIN
    GAMMEL_FRA = NULL;
    SELECT ETH.FRA_DATO FROM TELEVTILHOLD ETH WHERE ETH.ID = :ETH_ID AND ETH.ELEVID = :ELEV_ID
        INTO :GAMMEL_FRA;
    IF (GAMMEL_FRA IS NOT NULL) THEN
    BEGIN
        IF (GAMMEL_FRA < FRA_DATO) THEN
            UPDATE TELEVTILHOLD SET TIL_DATO = DATEADD(-1 DAY TO :FRA_DATO) WHERE ID = :ETH_ID;
        ELSE
            DELETE FROM TELEVTILHOLD WHERE ID = :ETH_ID;
    END
    INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, TIL_DATO)
        VALUES (:ELEV_ID, :NY_HOLD_ID, :FRA_DATO, :TIL_DATO);
END^

-- Per listed pupil (comma list of ids) the relation persons that receive post at the work date:
-- SYSTEM_UNIQUE_IDENTIFIER is the relation person's id, ELEV_NAVN the pupil's name. A pupil
-- without such a relation gives one row without identifier.
CREATE PROCEDURE HENT_POSTMODTAGERE_FOR_ELEVER (ABOERN_ID_LISTE VARCHAR(32000), AWORKDATE DATE)
RETURNS (ELEV_NAVN VARCHAR(201), SYSTEM_UNIQUE_IDENTIFIER INTEGER)
AS
DECLARE BARN_ID INTEGER;
DECLARE FUNDET INTEGER;
DECLARE REST VARCHAR(32001);
DECLARE P_KOMMA INTEGER;
DECLARE ELEMENT VARCHAR(32000);
BEGIN
    AWORKDATE = COALESCE(AWORKDATE, CURRENT_DATE);
    REST = COALESCE(ABOERN_ID_LISTE, '') || ',';
    WHILE (REST <> '') DO
    BEGIN
        P_KOMMA = POSITION(',' IN REST);
        ELEMENT = TRIM(SUBSTRING(REST FROM 1 FOR P_KOMMA - 1));
        REST = SUBSTRING(REST FROM P_KOMMA + 1);
        IF (ELEMENT = '') THEN
            CONTINUE;
        BARN_ID = CAST(ELEMENT AS INTEGER);
        ELEV_NAVN = NULL;
        SELECT TRIM(COALESCE(B.FORNAVN, '') || ' ' || COALESCE(B.EFTERNAVN, ''))
            FROM TPERSON B WHERE B.ID = :BARN_ID INTO :ELEV_NAVN;
        IF (ELEV_NAVN IS NOT NULL) THEN
        BEGIN
            FUNDET = 0;
            FOR SELECT DISTINCT P.ID
                FROM TPERSONRELATION R
                INNER JOIN TPERSON P ON P.ID = R.AFLEDTPERSONID AND P.DELETED = 0
                WHERE R.HOVEDPERSONID = :BARN_ID AND R.DELETED = 0 AND R.POSTMODTAGER = 1
                  AND NOT (COALESCE(P.STATUS, 0) = 90
                      AND COALESCE(P.STATUSHAENSTART, :AWORKDATE) <= :AWORKDATE)
                INTO :SYSTEM_UNIQUE_IDENTIFIER DO
            BEGIN
                FUNDET = 1;
                SUSPEND;
            END
            IF (FUNDET = 0) THEN
            BEGIN
                SYSTEM_UNIQUE_IDENTIFIER = NULL;
                SUSPEND;
            END
        END
    END
END^

SET TERM ; ^
