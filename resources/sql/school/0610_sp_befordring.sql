-- The school-transport criteria of the Ministry's rules for free transport.

CREATE EXCEPTION E_BEFORDRING_SKOLE 'Skolen findes ikke.';

SET TERM ^ ;

-- Adds the ministry's criteria to the school: 0.-3. class beyond 2,5 km, 4.-6. class beyond
-- 6 km, 7.-9. class beyond 7 km, 10. class beyond 9 km, and a dangerous route for every class.
-- A criterion whose class range and route kind the school already has is left as it is, so a
-- second call adds nothing. Returns the number of criteria added.
CREATE PROCEDURE CREATE_UVM_BEFORDRING_KRITERIER (ASKOLE_ID INTEGER)
RETURNS (ANTAL INTEGER)
AS
    DECLARE TEKST VARCHAR(50);
    DECLARE KLASSE_FRA SMALLINT;
    DECLARE KLASSE_TIL SMALLINT;
    DECLARE MIN_AFSTAND DOUBLE PRECISION;
    DECLARE FARLIG SMALLINT;
BEGIN
    IF (ASKOLE_ID IS NULL OR NOT EXISTS (SELECT 1 FROM TSKOLE WHERE ID = :ASKOLE_ID)) THEN
        EXCEPTION E_BEFORDRING_SKOLE;
    ANTAL = 0;
    FOR SELECT T, F, TIL, A, D FROM (
            SELECT CAST('UVM: 0.-3. klasse over 2,5 km' AS VARCHAR(50)) AS T, 0 AS F, 3 AS TIL,
                   CAST(2.5 AS DOUBLE PRECISION) AS A, 0 AS D
            FROM RDB$DATABASE
            UNION ALL SELECT 'UVM: 4.-6. klasse over 6 km', 4, 6, 6, 0 FROM RDB$DATABASE
            UNION ALL SELECT 'UVM: 7.-9. klasse over 7 km', 7, 9, 7, 0 FROM RDB$DATABASE
            UNION ALL SELECT 'UVM: 10. klasse over 9 km', 10, 10, 9, 0 FROM RDB$DATABASE
            UNION ALL SELECT 'UVM: Farlig skolevej', 0, 10, 0, 1 FROM RDB$DATABASE)
        INTO :TEKST, :KLASSE_FRA, :KLASSE_TIL, :MIN_AFSTAND, :FARLIG
    DO
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM BEFORDRINGS_KRITERIE B
                        WHERE B.SKOLE_ID = :ASKOLE_ID AND B.KLASSE_FRA = :KLASSE_FRA
                          AND B.KLASSE_TIL = :KLASSE_TIL AND B.FARLIG_SKOLEVEJ = :FARLIG)) THEN
        BEGIN
            INSERT INTO BEFORDRINGS_KRITERIE (ID, TEKST, KLASSE_FRA, KLASSE_TIL, MIN_AFSTAND,
                FARLIG_SKOLEVEJ, SKOLE_ID)
            VALUES (NEXT VALUE FOR GEN_BEFORDRINGS_KRITERIE_ID, :TEKST, :KLASSE_FRA, :KLASSE_TIL,
                :MIN_AFSTAND, :FARLIG, :ASKOLE_ID);
            ANTAL = ANTAL + 1;
        END
    END
END^

SET TERM ; ^
