-- The municipality's quality figures for the quality report: per school of the municipality with
-- the school year, numbered figures with their text, short text, value and the number of grades
-- behind the value.

SET TERM ^ ;

-- Figures per school (administrations left out), in school and figure order:
--   1 pupils in a main class on 5 September, 2 pupils per main class then, 3 average of the
--   latest standpoint grades, 4 the share of those that are 10 or 12 (percent), 5 average of the
--   exam grades. A value without anything to compute it from is null. Grades count when their
--   mask belongs to the school year and their pupil was in a main class of the school that year.
CREATE PROCEDURE SP_KVALITETSRAPPORT2 (KOMMUNEID INTEGER, SKOLEAR INTEGER)
RETURNS (
    SKOLE VARCHAR(100),
    ID INTEGER,
    DESCR VARCHAR(200),
    DESCR_KORT VARCHAR(50),
    NUMBER NUMERIC(18, 4),
    ANTAL_KARAKTER INTEGER)
AS
DECLARE VARIABLE SKOLE_ID INTEGER;
DECLARE VARIABLE D DATE;
DECLARE VARIABLE ELEVER INTEGER;
DECLARE VARIABLE KLASSER INTEGER;
DECLARE VARIABLE SP_ANTAL INTEGER;
DECLARE VARIABLE SP_TOP INTEGER;
DECLARE VARIABLE SP_GNS NUMERIC(18, 4);
DECLARE VARIABLE PRV_ANTAL INTEGER;
DECLARE VARIABLE PRV_GNS NUMERIC(18, 4);
BEGIN
    D = CAST(SKOLEAR || '-09-05' AS DATE);
    FOR SELECT S.ID, S.SKOLENAVN FROM TSKOLE S
        WHERE S.KOMMUNEID = :KOMMUNEID AND S.DELETED = 0 AND COALESCE(S.SKOLETYPEID, 0) <> 1000
          AND EXISTS (SELECT 1 FROM TSKOLEAR SA WHERE SA.SKOLEID = S.ID AND SA.SKOLEAR = :SKOLEAR)
        ORDER BY S.SKOLEKODE, S.ID
        INTO :SKOLE_ID, :SKOLE
    DO
    BEGIN
        SKOLE = F_EKSPORT_FELT(SKOLE);
        SELECT COUNT(DISTINCT ETH.ELEVID), COUNT(DISTINCT H.ID)
        FROM TELEVTILHOLD ETH
        INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 AND H.DELETED = 0
        INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID AND SA.SKOLEID = :SKOLE_ID
            AND SA.SKOLEAR = :SKOLEAR
        WHERE ETH.FRA_DATO <= :D AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :D)
        INTO :ELEVER, :KLASSER;

        SELECT COUNT(G.SP), SUM(IIF(G.SP >= 10, 1, 0)), AVG(CAST(G.SP AS NUMERIC(18, 4))),
               COUNT(G.PRV), AVG(CAST(G.PRV AS NUMERIC(18, 4)))
        FROM (SELECT F_KARAKTER_TAL(COALESCE(NULLIF(K.SPS_KARAKTER, ''),
                                             NULLIF(K.SP2_KARAKTER, ''), K.SP1_KARAKTER)) AS SP,
                     F_KARAKTER_TAL(K.PRV_KARAKTER) AS PRV
              FROM TKARAKTER K
              INNER JOIN TKARAKTER_MASK M ON M.ID = K.KARAKTER_MASK_ID AND M.SKOLEAR = :SKOLEAR
                  AND (M.SKOLE_ID IS NULL OR M.SKOLE_ID = :SKOLE_ID)
              WHERE EXISTS (SELECT 1 FROM TELEVTILHOLD E
                            INNER JOIN THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1
                            INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID
                                AND SA.SKOLEID = :SKOLE_ID AND SA.SKOLEAR = :SKOLEAR
                            WHERE E.ELEVID = K.PERSON_ID)) G
        INTO :SP_ANTAL, :SP_TOP, :SP_GNS, :PRV_ANTAL, :PRV_GNS;

        ID = 1;
        DESCR = 'Antal elever i stamklasser pr. 5. september';
        DESCR_KORT = 'Elever';
        NUMBER = ELEVER;
        ANTAL_KARAKTER = 0;
        SUSPEND;

        ID = 2;
        DESCR = 'Gennemsnitligt antal elever pr. stamklasse';
        DESCR_KORT = 'Klassekvotient';
        NUMBER = IIF(KLASSER > 0, CAST(ELEVER AS NUMERIC(18, 4)) / KLASSER, NULL);
        ANTAL_KARAKTER = 0;
        SUSPEND;

        ID = 3;
        DESCR = 'Gennemsnit af standpunktskarakterer';
        DESCR_KORT = 'Standpunkt';
        NUMBER = SP_GNS;
        ANTAL_KARAKTER = SP_ANTAL;
        SUSPEND;

        ID = 4;
        DESCR = 'Andel standpunktskarakterer på 10 eller 12 (%)';
        DESCR_KORT = 'Standpunkt 10-12';
        NUMBER = IIF(SP_ANTAL > 0, CAST(100 AS NUMERIC(18, 4)) * SP_TOP / SP_ANTAL, NULL);
        ANTAL_KARAKTER = SP_ANTAL;
        SUSPEND;

        ID = 5;
        DESCR = 'Gennemsnit af prøvekarakterer';
        DESCR_KORT = 'Prøver';
        NUMBER = PRV_GNS;
        ANTAL_KARAKTER = PRV_ANTAL;
        SUSPEND;
    END
END^

SET TERM ; ^
