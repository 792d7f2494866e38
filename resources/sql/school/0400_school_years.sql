-- School years of the schools, the update method of a school and the procedures of the school
-- choice at start-up.

-- The first and last day of a school year.
ALTER TABLE TSKOLEAR ADD STARTDATO DATE;
ALTER TABLE TSKOLEAR ADD SLUTDATO DATE;

-- 0 unknown, 1 ordinary, 2 NT, 3 Citrix.
ALTER TABLE TSKOLE ADD OPDATERINGID INTEGER DEFAULT 0;

SET TERM ^ ;

-- SP_HENT_SKOLEAR: the id of a school's school year, made (1 August to 31 July) when missing.
CREATE PROCEDURE SP_HENT_SKOLEAR (
    SKOLEAR INTEGER,
    SKOLEID INTEGER)
RETURNS (
    ID INTEGER)
AS
BEGIN
    ID = NULL;
    SELECT S.ID FROM TSKOLEAR S WHERE S.SKOLEID = :SKOLEID AND S.SKOLEAR = :SKOLEAR INTO :ID;
    IF (ID IS NULL) THEN
    BEGIN
        ID = NEXT VALUE FOR TSKOLEAR_ID_GEN;
        INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, STARTDATO, SLUTDATO)
        VALUES (:ID, :SKOLEID, :SKOLEAR,
                :SKOLEAR || '/' || LPAD(MOD(:SKOLEAR + 1, 100), 2, '0'),
                CAST(:SKOLEAR || '-08-01' AS DATE),
                CAST((:SKOLEAR + 1) || '-07-31' AS DATE));
    END
    SUSPEND;
END^

-- SP_ZOPSKOLER_HENT: the schools of a comma list of school ids, with municipality and the
-- update method's texts. SKOLE_ART is left for the client, which marks private databases.
CREATE PROCEDURE SP_ZOPSKOLER_HENT (
    SKOLE_ID_LISTE VARCHAR(8000))
RETURNS (
    SKOLEID INTEGER,
    SKOLEKODE INTEGER,
    SKOLENAVN VARCHAR(50),
    FORVALTNING SMALLINT,
    OPDATERING_KODE VARCHAR(30),
    OPDATERING_HINT VARCHAR(50),
    KOMMUNENAVN VARCHAR(50),
    SKOLE_ART VARCHAR(15),
    KOMMUNEID INTEGER)
AS
DECLARE VARIABLE METODE INTEGER;
BEGIN
    FOR SELECT S.ID, S.SKOLEKODE, CAST(S.SKOLENAVN AS VARCHAR(50)), S.FORVALTNING,
               COALESCE(S.OPDATERINGID, 0), CAST(K.NAVN AS VARCHAR(50)), S.KOMMUNEID
        FROM TSKOLE S
        LEFT JOIN TKOMMUNE K ON K.ID = S.KOMMUNEID
        WHERE S.DELETED = 0
          AND POSITION(',' || S.ID || ',' IN ',' || REPLACE(:SKOLE_ID_LISTE, ' ', '') || ',') > 0
        INTO :SKOLEID, :SKOLEKODE, :SKOLENAVN, :FORVALTNING, :METODE, :KOMMUNENAVN, :KOMMUNEID
    DO
    BEGIN
        OPDATERING_KODE = DECODE(METODE, 1, 'Almindelig', 2, 'NT', 3, 'Citrix',
                                 'Opdateringsmetode ukendt');
        OPDATERING_HINT = DECODE(METODE, 2, 'IT-afd. får en mail med fuldt Zop setup-fil',
                                 3, 'IT-afd. får en mail med Zop exe-fil',
                                 'Opdateres ved ny version, når Zop startes');
        SKOLE_ART = NULL;
        SUSPEND;
    END
END^

SET TERM ; ^
