-- The class lookup of the feedback import: the pupils' moves reported back by the feedback
-- service are put into classes found, or made, by grade and track.

SET TERM ^ ;

-- SP_HENT_KLASSE_GENERIC: the id of a base class of the school year, made when missing. With
-- STANDARD 1 it is the year's standard class (made under the name BETEGNELSE); otherwise the
-- ordinary class of that grade and track (made with the name, grade, track and class type).
-- Empty when the school year does not exist.
CREATE PROCEDURE SP_HENT_KLASSE_GENERIC (
    SKOLEAR_ID INTEGER,
    BETEGNELSE VARCHAR(100),
    STANDARD SMALLINT,
    TRIN INTEGER,
    SPOR VARCHAR(5),
    TYPEID INTEGER)
RETURNS (
    ID INTEGER)
AS
BEGIN
    ID = NULL;
    IF (NOT EXISTS (SELECT 1 FROM TSKOLEAR SA WHERE SA.ID = :SKOLEAR_ID)) THEN
    BEGIN
        SUSPEND;
        EXIT;
    END
    IF (COALESCE(STANDARD, 0) = 1) THEN
        SELECT FIRST 1 H.ID FROM THOLD H
        WHERE H.SKOLEARID = :SKOLEAR_ID AND H.STAMKLASSE = 1 AND H.DELETED = 0
          AND H.STANDARDKLASSE = 1
        ORDER BY H.ID
        INTO :ID;
    ELSE
        SELECT FIRST 1 H.ID FROM THOLD H
        WHERE H.SKOLEARID = :SKOLEAR_ID AND H.STAMKLASSE = 1 AND H.DELETED = 0
          AND COALESCE(H.STANDARDKLASSE, 0) = 0
          AND H.KLASSETRIN IS NOT DISTINCT FROM :TRIN
          AND UPPER(COALESCE(H.KLASSESPOR, '')) = UPPER(COALESCE(:SPOR, ''))
        ORDER BY H.ID
        INTO :ID;
    IF (ID IS NULL) THEN
    BEGIN
        ID = NEXT VALUE FOR THOLD_ID_GEN;
        INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, FRA_KLASSETRIN,
                           TIL_KLASSETRIN, KLASSESPOR, KLASSETYPEID, STANDARDKLASSE)
        VALUES (:ID, :SKOLEAR_ID, :BETEGNELSE, 1, :TRIN, :TRIN, :TRIN, UPPER(:SPOR), :TYPEID,
                COALESCE(:STANDARD, 0));
    END
    SUSPEND;
END^

SET TERM ; ^
