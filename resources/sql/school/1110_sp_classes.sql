-- The procedures of the classes window: the check of a class's name, level and track, and the
-- change of the pupil type of a class's pupils.

CREATE EXCEPTION EX_ELEVTYPE_UKENDT 'Elevtypen findes ikke.';

SET TERM ^ ;

-- VALIDER_KLASSE_BET_TRIN_SPOR: RESULT 0 and an empty ERR_MSG when the class may be saved;
-- 1 when another class or team of the school year has the name (ignoring case), 2 when the level
-- is outside 0-10, 3 when another class of the school year has the level and track.
CREATE PROCEDURE VALIDER_KLASSE_BET_TRIN_SPOR (
    SKOLEAAR_ID INTEGER,
    BETEGNELSE VARCHAR(100),
    KLASSETRIN INTEGER,
    KLASSESPOR VARCHAR(5),
    KLASSE_ID INTEGER)
RETURNS (
    ERR_MSG VARCHAR(300),
    RESULT INTEGER)
AS
BEGIN
    RESULT = 0;
    ERR_MSG = '';
    IF (EXISTS (SELECT 1 FROM THOLD H
                WHERE H.SKOLEARID = :SKOLEAAR_ID AND H.ID IS DISTINCT FROM :KLASSE_ID
                  AND UPPER(TRIM(H.BETEGNELSE)) = UPPER(TRIM(:BETEGNELSE)))) THEN
    BEGIN
        RESULT = 1;
        ERR_MSG = 'Betegnelsen "' || TRIM(BETEGNELSE) || '" er allerede brugt i skoleåret.';
    END
    ELSE IF (KLASSETRIN IS NOT NULL AND (KLASSETRIN < 0 OR KLASSETRIN > 10)) THEN
    BEGIN
        RESULT = 2;
        ERR_MSG = 'Klassetrin skal være mellem 0 og 10.';
    END
    ELSE IF (KLASSETRIN IS NOT NULL AND COALESCE(TRIM(KLASSESPOR), '') <> '' AND
             EXISTS (SELECT 1 FROM THOLD H
                     WHERE H.SKOLEARID = :SKOLEAAR_ID AND H.ID IS DISTINCT FROM :KLASSE_ID
                       AND H.STAMKLASSE = 1 AND H.KLASSETRIN = :KLASSETRIN
                       AND UPPER(TRIM(H.KLASSESPOR)) = UPPER(TRIM(:KLASSESPOR)))) THEN
    BEGIN
        RESULT = 3;
        ERR_MSG = 'Der findes allerede en klasse med klassetrin ' || KLASSETRIN || ' og spor ' ||
                  UPPER(TRIM(KLASSESPOR)) || ' i skoleåret.';
    END
    SUSPEND;
END^

-- SP_SKIFT_ELEVTYPE_KLASSEVIS: the pupils of the class on WORKDATE get the pupil type whose
-- "Kode" is KLASSETYPEKODE (none for NULL) and the referral reason ELEVSUBTYPEID. The
-- special-education measure of codes 52 and 53 is not written here: TILTAG_OG_BEREGNET_TILTAG
-- derives it from the class type saved with this change, so a row here would be a second one.
CREATE PROCEDURE SP_SKIFT_ELEVTYPE_KLASSEVIS (
    HOLDID INTEGER,
    KLASSETYPEKODE INTEGER,
    WORKDATE DATE,
    ELEVSUBTYPEID INTEGER)
AS
DECLARE ELEVTYPE INTEGER;
BEGIN
    ELEVTYPE = NULL;
    IF (KLASSETYPEKODE IS NOT NULL) THEN
    BEGIN
        SELECT FIRST 1 KT.ID FROM TKLASSETYPE KT WHERE KT."Kode" = :KLASSETYPEKODE ORDER BY KT.ID
            INTO :ELEVTYPE;
        IF (ELEVTYPE IS NULL) THEN
            EXCEPTION EX_ELEVTYPE_UKENDT 'Der findes ingen elevtype med koden ' || KLASSETYPEKODE || '.';
    END
    UPDATE TELEVTILHOLD EH SET EH.ELEVTYPE = :ELEVTYPE, EH.ELEVSUBTYPE = :ELEVSUBTYPEID,
                               EH.LAST_UPDATE = CURRENT_TIMESTAMP
    WHERE EH.HOLDID = :HOLDID AND EH.FRA_DATO <= :WORKDATE
      AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE);
END^

SET TERM ; ^
