-- The pupils of a class as the class-list commands of the classes window gather them.

SET TERM ^ ;

-- SP_ELEVER_FRAHOLD: the person id of each pupil enrolled in the class or team on the date, by
-- pupil number (pupils without one last), then first and last name.
CREATE PROCEDURE SP_ELEVER_FRAHOLD (
    HOLDID INTEGER,
    WORKDATE DATE)
RETURNS (
    PID INTEGER)
AS
BEGIN
    FOR SELECT E.ELEVID
        FROM TELEVTILHOLD E
        INNER JOIN TPERSON P ON P.ID = E.ELEVID
        WHERE E.HOLDID = :HOLDID AND E.FRA_DATO <= :WORKDATE
          AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE)
        ORDER BY E.ELEVNUMMER NULLS LAST, P.FORNAVN, P.EFTERNAVN, E.ELEVID
        INTO :PID
    DO
        SUSPEND;
END^

SET TERM ; ^
