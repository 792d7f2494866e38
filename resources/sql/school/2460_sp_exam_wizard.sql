-- The exam-creation wizard: which exams of the school year's exam orders its seven grids offer
-- to the 9th and 10th classes and teams, and the exams and enrolments a run creates.
--
-- An order's subject code is the subject's FAGKODE, else its short designation, in upper case.
-- A 9th-level FP9 order (PROVEART 1) is a drawn humanistic exam (German TY, French FR, Christian
-- studies KR, history HI, social studies SA, written English), a drawn science exam (biology BI,
-- geography GE, science NT) or a compulsory exam (every other). A 10th-level FP10 order
-- (PROVEART 2) is compulsory for DA, MA and EN and an elective subject otherwise; a 10th-level
-- FP9 order is a bound subject where the 9th level's would be compulsory, else one to draw.
--
-- An exam is the order's exam of a class or team when it has the order, the school year and the
-- class's or team's designation; the wizard never makes a second one, and ticks it when it finds
-- it again.

CREATE EXCEPTION E_PRV_OPRET_GUIDE 'Prøven kan ikke oprettes.';

SET TERM ^ ;

-- The choice columns of a grid: column 1 to 10, each one exam order of the school year, in the
-- order the grid shows them (drawn humanistic before drawn science, then by designation).
CREATE OR ALTER PROCEDURE SP_PRV_OPRET_GUIDE_KOLONNER (ASKOLEARID INTEGER, AGRID_NAVN VARCHAR(50))
RETURNS (KOLONNE SMALLINT, PROVEBEKENDTGORELSEID INTEGER, BETEGNELSE VARCHAR(100),
         FAGKODE VARCHAR(20), KATEGORI VARCHAR(10))
AS
DECLARE VARIABLE AAR INTEGER;
BEGIN
    SELECT SA.SKOLEAR FROM TSKOLEAR SA WHERE SA.ID = :ASKOLEARID INTO :AAR;
    KOLONNE = 0;
    FOR SELECT K.ID, K.BETEGNELSE, K.KODE, K.KATEGORI
        FROM (SELECT G.ID, G.BETEGNELSE, G.KODE,
                     CASE
                         WHEN G.KLASSETRIN = 9 AND G.PROVEART = 1 THEN G.GRUPPE
                         WHEN G.KLASSETRIN = 10 AND G.PROVEART = 2 THEN
                             IIF(G.KODE IN ('DA', 'MA', 'EN'), 'OBL10', 'TILBUD10')
                         WHEN G.KLASSETRIN = 10 AND G.PROVEART = 1 THEN
                             IIF(G.GRUPPE = 'OBL', 'BND10', 'UDTRK10')
                     END AS KATEGORI
              FROM (SELECT O.ID, O.BETEGNELSE, O.KODE, O.KLASSETRIN, O.PROVEART,
                           CASE
                               WHEN O.KODE IN ('TY', 'FR', 'KR', 'HI', 'SA')
                                    OR (O.KODE = 'EN' AND O.PROVETYPEID = 1) THEN 'HUM'
                               WHEN O.KODE IN ('BI', 'GE', 'NT') THEN 'NAT'
                               ELSE 'OBL'
                           END AS GRUPPE
                    FROM (SELECT PB.ID, PB.BETEGNELSE, PB.KLASSETRIN, PB.PROVEART,
                                 PB.PROVETYPEID,
                                 UPPER(COALESCE(F.FAGKODE, F.KORT_BETEGNELSE, '')) AS KODE
                          FROM TPROVEBEKENDTGORELSE PB
                          LEFT JOIN TFAG F ON F.ID = PB.FAGID
                          WHERE PB.SKOLEAR = :AAR) O) G) K
        WHERE (:AGRID_NAVN = 'GRID_9_LODTRUNKE_PROVE_FAG' AND K.KATEGORI IN ('HUM', 'NAT'))
           OR (:AGRID_NAVN = 'GRID_9_OBLIGATORISKE_PROVE_FAG' AND K.KATEGORI = 'OBL')
           OR (:AGRID_NAVN = 'GRID_10_TILBUDSFAG' AND K.KATEGORI = 'TILBUD10')
           OR (:AGRID_NAVN = 'GRID_10_FS10' AND K.KATEGORI = 'OBL10')
           OR (:AGRID_NAVN = 'GRID_10_BUNDNE_PROVEFAG' AND K.KATEGORI = 'BND10')
           OR (:AGRID_NAVN = 'GRID_10_UDTRÆK' AND K.KATEGORI = 'UDTRK10')
           OR (:AGRID_NAVN = 'GRID_9_FRIVILLIGE_PROVE_FAG' AND K.KATEGORI = 'HUM'
               AND K.KODE IN ('TY', 'FR'))
        ORDER BY IIF(K.KATEGORI = 'NAT', 1, 0), K.BETEGNELSE, K.ID
        INTO :PROVEBEKENDTGORELSEID, :BETEGNELSE, :FAGKODE, :KATEGORI
    DO
    BEGIN
        KOLONNE = KOLONNE + 1;
        IF (KOLONNE > 10) THEN
            LEAVE;
        SUSPEND;
    END
END^

-- One cell of the wizard's grids per grid, row (a class or team; row 0 the caption row) and
-- choice column: the column's caption, the choice, whether it is fixed and the class or team it
-- concerns (NULL where the team has no exam of that column's subject).
CREATE OR ALTER PROCEDURE SP_PRV_OPRET_GUIDE_CELLER (ASKOLEARID INTEGER, AWORKDATE DATE)
RETURNS (GRID_NAVN VARCHAR(50), GRID_NR SMALLINT, ER_CAPTION SMALLINT, RAEKKE INTEGER,
         CAPTION_BETEGNELSE_1 VARCHAR(100), CAPTION_BETEGNELSE_2 VARCHAR(100),
         BETEGNELSE_1 VARCHAR(100), BETEGNELSE_2 VARCHAR(100), KOLONNE SMALLINT,
         CAPTION VARCHAR(100), VALGT SMALLINT, LAAST SMALLINT, VALG_HOLDID INTEGER,
         DATABEHANDLINGSTYPE SMALLINT)
AS
DECLARE VARIABLE KLASSETRIN SMALLINT;
DECLARE VARIABLE HOLDID INTEGER;
DECLARE VARIABLE HOLDKODE VARCHAR(20);
DECLARE VARIABLE HOLDNAVN VARCHAR(100);
DECLARE VARIABLE ORDREID INTEGER;
DECLARE VARIABLE ORDREKODE VARCHAR(20);
DECLARE VARIABLE ANTAL INTEGER;
BEGIN
    FOR SELECT TRIM(G.NAVN), G.NR, G.TRIN, G.TYPE FROM (
            SELECT 'GRID_9_LODTRUNKE_PROVE_FAG' AS NAVN, 1 AS NR, 9 AS TRIN, 2 AS TYPE
                FROM RDB$DATABASE
            UNION ALL SELECT 'GRID_9_OBLIGATORISKE_PROVE_FAG', 2, 9, 1 FROM RDB$DATABASE
            UNION ALL SELECT 'GRID_10_TILBUDSFAG', 3, 0, 1 FROM RDB$DATABASE
            UNION ALL SELECT 'GRID_10_FS10', 4, 10, 1 FROM RDB$DATABASE
            UNION ALL SELECT 'GRID_10_BUNDNE_PROVEFAG', 5, 10, 0 FROM RDB$DATABASE
            UNION ALL SELECT 'GRID_10_UDTRÆK', 6, 10, 0 FROM RDB$DATABASE
            UNION ALL SELECT 'GRID_9_FRIVILLIGE_PROVE_FAG', 7, 0, 1 FROM RDB$DATABASE) G
        ORDER BY G.NR
        INTO :GRID_NAVN, :GRID_NR, :KLASSETRIN, :DATABEHANDLINGSTYPE
    DO
    BEGIN
        CAPTION_BETEGNELSE_1 = IIF(KLASSETRIN > 0, 'Klasse', 'Hold');
        CAPTION_BETEGNELSE_2 = 'Elever';
        -- The caption row.
        ER_CAPTION = 1;
        RAEKKE = 0;
        BETEGNELSE_1 = NULL;
        BETEGNELSE_2 = NULL;
        VALGT = 0;
        LAAST = 1;
        VALG_HOLDID = NULL;
        FOR SELECT K.KOLONNE, K.BETEGNELSE FROM SP_PRV_OPRET_GUIDE_KOLONNER(:ASKOLEARID, :GRID_NAVN) K
            INTO :KOLONNE, :CAPTION
        DO
            SUSPEND;

        ER_CAPTION = 0;
        FOR SELECT H.ID, H.BETEGNELSE, H.KODE
            FROM (SELECT T.ID, T.BETEGNELSE, T.STAMKLASSE, T.KLASSETRIN,
                         UPPER(COALESCE(F.FAGKODE, F.KORT_BETEGNELSE, '')) AS KODE
                  FROM THOLD T
                  LEFT JOIN TFAG F ON F.ID = T.FAGID
                  WHERE T.SKOLEARID = :ASKOLEARID AND T.DELETED = 0) H
            WHERE (:KLASSETRIN > 0 AND H.STAMKLASSE = 1 AND H.KLASSETRIN = :KLASSETRIN)
               OR (:GRID_NAVN = 'GRID_9_FRIVILLIGE_PROVE_FAG' AND H.STAMKLASSE = 0
                   AND H.KODE IN ('TY3', 'FR3'))
               OR (:GRID_NAVN = 'GRID_10_TILBUDSFAG' AND H.STAMKLASSE = 0
                   AND EXISTS (SELECT 1 FROM SP_PRV_OPRET_GUIDE_KOLONNER(:ASKOLEARID, :GRID_NAVN) K
                               WHERE K.FAGKODE = H.KODE)
                   AND EXISTS (SELECT 1 FROM TELEVTILHOLD M
                               JOIN TELEVTILHOLD MK ON MK.ELEVID = M.ELEVID
                               JOIN THOLD KL ON KL.ID = MK.HOLDID
                               WHERE M.HOLDID = H.ID AND M.FRA_DATO <= :AWORKDATE
                                 AND (M.TIL_DATO IS NULL OR M.TIL_DATO >= :AWORKDATE)
                                 AND KL.SKOLEARID = :ASKOLEARID AND KL.STAMKLASSE = 1
                                 AND KL.KLASSETRIN = 10 AND KL.DELETED = 0
                                 AND MK.FRA_DATO <= :AWORKDATE
                                 AND (MK.TIL_DATO IS NULL OR MK.TIL_DATO >= :AWORKDATE)))
            ORDER BY H.BETEGNELSE, H.ID
            INTO :HOLDID, :HOLDNAVN, :HOLDKODE
        DO
        BEGIN
            RAEKKE = RAEKKE + 1;
            BETEGNELSE_1 = HOLDNAVN;
            SELECT COUNT(DISTINCT M.ELEVID) FROM TELEVTILHOLD M
                JOIN TPERSON P ON P.ID = M.ELEVID
                WHERE M.HOLDID = :HOLDID AND M.FRA_DATO <= :AWORKDATE
                  AND (M.TIL_DATO IS NULL OR M.TIL_DATO >= :AWORKDATE)
                  AND P.STATUS IS DISTINCT FROM 90
                INTO :ANTAL;
            BETEGNELSE_2 = ANTAL || IIF(ANTAL = 1, ' elev', ' elever');
            FOR SELECT K.KOLONNE, K.BETEGNELSE, K.PROVEBEKENDTGORELSEID, K.FAGKODE
                FROM SP_PRV_OPRET_GUIDE_KOLONNER(:ASKOLEARID, :GRID_NAVN) K
                INTO :KOLONNE, :CAPTION, :ORDREID, :ORDREKODE
            DO
            BEGIN
                VALG_HOLDID = CASE
                    WHEN GRID_NAVN = 'GRID_10_TILBUDSFAG' THEN IIF(ORDREKODE = HOLDKODE, HOLDID, NULL)
                    WHEN GRID_NAVN = 'GRID_9_FRIVILLIGE_PROVE_FAG' THEN
                        IIF(ORDREKODE = LEFT(HOLDKODE, 2), HOLDID, NULL)
                    ELSE HOLDID
                END;
                IF (VALG_HOLDID IS NULL) THEN
                BEGIN
                    VALGT = 0;
                    LAAST = 1;
                END
                ELSE IF (GRID_NAVN IN ('GRID_9_OBLIGATORISKE_PROVE_FAG', 'GRID_10_FS10')) THEN
                BEGIN
                    VALGT = 1;
                    LAAST = 1;
                END
                ELSE
                BEGIN
                    LAAST = 0;
                    VALGT = IIF(EXISTS (SELECT 1 FROM TPROVE PR
                                        WHERE PR.SKOLEARID = :ASKOLEARID
                                          AND PR.PROVEBEKENDTGORELSEID = :ORDREID
                                          AND PR.BETEGNELSE = SUBSTRING(:HOLDNAVN FROM 1 FOR 50)),
                                1, 0);
                END
                SUSPEND;
            END
        END
    END
END^

-- The wizard's rows: per grid its caption row (ER_CAPTION 1) and one data row per class or team,
-- with the choice of each column, whether it can be changed and the class or team it concerns.
CREATE OR ALTER PROCEDURE SP_PRV_OPRET_GUIDE_VIS (ASKOLEARID INTEGER, AWORKDATE DATE)
RETURNS (GRID_NAVN VARCHAR(50), ER_CAPTION SMALLINT,
         CAPTION_BETEGNELSE_1 VARCHAR(100), CAPTION_BETEGNELSE_2 VARCHAR(100),
         CAPTION_BETEGNELSE_3 VARCHAR(100),
         CAPTION_DATA_FELT_1 VARCHAR(100), CAPTION_DATA_FELT_2 VARCHAR(100),
         CAPTION_DATA_FELT_3 VARCHAR(100), CAPTION_DATA_FELT_4 VARCHAR(100),
         CAPTION_DATA_FELT_5 VARCHAR(100), CAPTION_DATA_FELT_6 VARCHAR(100),
         CAPTION_DATA_FELT_7 VARCHAR(100), CAPTION_DATA_FELT_8 VARCHAR(100),
         CAPTION_DATA_FELT_9 VARCHAR(100), CAPTION_DATA_FELT_10 VARCHAR(100),
         BETEGNELSE_1 VARCHAR(100), BETEGNELSE_2 VARCHAR(100), BETEGNELSE_3 VARCHAR(100),
         DATA_FELT_1 SMALLINT, DATA_FELT_2 SMALLINT, DATA_FELT_3 SMALLINT, DATA_FELT_4 SMALLINT,
         DATA_FELT_5 SMALLINT, DATA_FELT_6 SMALLINT, DATA_FELT_7 SMALLINT, DATA_FELT_8 SMALLINT,
         DATA_FELT_9 SMALLINT, DATA_FELT_10 SMALLINT,
         DATA_FELT_1_READONLY SMALLINT, DATA_FELT_2_READONLY SMALLINT,
         DATA_FELT_3_READONLY SMALLINT, DATA_FELT_4_READONLY SMALLINT,
         DATA_FELT_5_READONLY SMALLINT, DATA_FELT_6_READONLY SMALLINT,
         DATA_FELT_7_READONLY SMALLINT, DATA_FELT_8_READONLY SMALLINT,
         DATA_FELT_9_READONLY SMALLINT, DATA_FELT_10_READONLY SMALLINT,
         DATA_FELT_1_HOLDID INTEGER, DATA_FELT_2_HOLDID INTEGER, DATA_FELT_3_HOLDID INTEGER,
         DATA_FELT_4_HOLDID INTEGER, DATA_FELT_5_HOLDID INTEGER, DATA_FELT_6_HOLDID INTEGER,
         DATA_FELT_7_HOLDID INTEGER, DATA_FELT_8_HOLDID INTEGER, DATA_FELT_9_HOLDID INTEGER,
         DATA_FELT_10_HOLDID INTEGER,
         DATABEHANDLINGSTYPE SMALLINT, SKOLEARID INTEGER, VALIDATE_ONLY SMALLINT)
AS
DECLARE VARIABLE GRID_NR SMALLINT;
DECLARE VARIABLE RAEKKE INTEGER;
BEGIN
    SKOLEARID = ASKOLEARID;
    VALIDATE_ONLY = 1;
    CAPTION_BETEGNELSE_3 = NULL;
    BETEGNELSE_3 = NULL;
    FOR SELECT C.GRID_NAVN, C.GRID_NR, C.ER_CAPTION, C.RAEKKE, C.CAPTION_BETEGNELSE_1,
               C.CAPTION_BETEGNELSE_2, C.BETEGNELSE_1, C.BETEGNELSE_2, C.DATABEHANDLINGSTYPE,
               MAX(IIF(C.KOLONNE = 1, C.CAPTION, NULL)), MAX(IIF(C.KOLONNE = 2, C.CAPTION, NULL)),
               MAX(IIF(C.KOLONNE = 3, C.CAPTION, NULL)), MAX(IIF(C.KOLONNE = 4, C.CAPTION, NULL)),
               MAX(IIF(C.KOLONNE = 5, C.CAPTION, NULL)), MAX(IIF(C.KOLONNE = 6, C.CAPTION, NULL)),
               MAX(IIF(C.KOLONNE = 7, C.CAPTION, NULL)), MAX(IIF(C.KOLONNE = 8, C.CAPTION, NULL)),
               MAX(IIF(C.KOLONNE = 9, C.CAPTION, NULL)), MAX(IIF(C.KOLONNE = 10, C.CAPTION, NULL)),
               MAX(IIF(C.KOLONNE = 1, C.VALGT, NULL)), MAX(IIF(C.KOLONNE = 2, C.VALGT, NULL)),
               MAX(IIF(C.KOLONNE = 3, C.VALGT, NULL)), MAX(IIF(C.KOLONNE = 4, C.VALGT, NULL)),
               MAX(IIF(C.KOLONNE = 5, C.VALGT, NULL)), MAX(IIF(C.KOLONNE = 6, C.VALGT, NULL)),
               MAX(IIF(C.KOLONNE = 7, C.VALGT, NULL)), MAX(IIF(C.KOLONNE = 8, C.VALGT, NULL)),
               MAX(IIF(C.KOLONNE = 9, C.VALGT, NULL)), MAX(IIF(C.KOLONNE = 10, C.VALGT, NULL)),
               MAX(IIF(C.KOLONNE = 1, C.LAAST, NULL)), MAX(IIF(C.KOLONNE = 2, C.LAAST, NULL)),
               MAX(IIF(C.KOLONNE = 3, C.LAAST, NULL)), MAX(IIF(C.KOLONNE = 4, C.LAAST, NULL)),
               MAX(IIF(C.KOLONNE = 5, C.LAAST, NULL)), MAX(IIF(C.KOLONNE = 6, C.LAAST, NULL)),
               MAX(IIF(C.KOLONNE = 7, C.LAAST, NULL)), MAX(IIF(C.KOLONNE = 8, C.LAAST, NULL)),
               MAX(IIF(C.KOLONNE = 9, C.LAAST, NULL)), MAX(IIF(C.KOLONNE = 10, C.LAAST, NULL)),
               MAX(IIF(C.KOLONNE = 1, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 2, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 3, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 4, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 5, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 6, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 7, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 8, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 9, C.VALG_HOLDID, NULL)),
               MAX(IIF(C.KOLONNE = 10, C.VALG_HOLDID, NULL))
        FROM SP_PRV_OPRET_GUIDE_CELLER(:ASKOLEARID, :AWORKDATE) C
        GROUP BY C.GRID_NAVN, C.GRID_NR, C.ER_CAPTION, C.RAEKKE, C.CAPTION_BETEGNELSE_1,
                 C.CAPTION_BETEGNELSE_2, C.BETEGNELSE_1, C.BETEGNELSE_2, C.DATABEHANDLINGSTYPE
        ORDER BY C.GRID_NR, C.ER_CAPTION DESC, C.RAEKKE
        INTO :GRID_NAVN, :GRID_NR, :ER_CAPTION, :RAEKKE, :CAPTION_BETEGNELSE_1,
             :CAPTION_BETEGNELSE_2, :BETEGNELSE_1, :BETEGNELSE_2, :DATABEHANDLINGSTYPE,
             :CAPTION_DATA_FELT_1, :CAPTION_DATA_FELT_2, :CAPTION_DATA_FELT_3,
             :CAPTION_DATA_FELT_4, :CAPTION_DATA_FELT_5, :CAPTION_DATA_FELT_6,
             :CAPTION_DATA_FELT_7, :CAPTION_DATA_FELT_8, :CAPTION_DATA_FELT_9,
             :CAPTION_DATA_FELT_10,
             :DATA_FELT_1, :DATA_FELT_2, :DATA_FELT_3, :DATA_FELT_4, :DATA_FELT_5,
             :DATA_FELT_6, :DATA_FELT_7, :DATA_FELT_8, :DATA_FELT_9, :DATA_FELT_10,
             :DATA_FELT_1_READONLY, :DATA_FELT_2_READONLY, :DATA_FELT_3_READONLY,
             :DATA_FELT_4_READONLY, :DATA_FELT_5_READONLY, :DATA_FELT_6_READONLY,
             :DATA_FELT_7_READONLY, :DATA_FELT_8_READONLY, :DATA_FELT_9_READONLY,
             :DATA_FELT_10_READONLY,
             :DATA_FELT_1_HOLDID, :DATA_FELT_2_HOLDID, :DATA_FELT_3_HOLDID,
             :DATA_FELT_4_HOLDID, :DATA_FELT_5_HOLDID, :DATA_FELT_6_HOLDID,
             :DATA_FELT_7_HOLDID, :DATA_FELT_8_HOLDID, :DATA_FELT_9_HOLDID,
             :DATA_FELT_10_HOLDID
    DO
        SUSPEND;
END^

-- Checks one row of the wizard (VALIDATE_ONLY 1) or creates its ticked exams (0): per ticked
-- choice with a class or team, the order's exam of that class or team unless it exists, with the
-- enrolments of the grid's rule: every pupil of the class or team at the work date; in a drawn
-- German, French or Christian studies exam only the class's pupils of a team of that subject,
-- the others in the row's other drawn humanistic exam; none in FP9 exams of 10th classes. An
-- unticked choice leaves its exam alone; a caption row, without classes or teams, does nothing.
CREATE OR ALTER PROCEDURE SP_PRV_OPRET_GUIDE_GEM (SKOLEARID INTEGER, WORKDATE DATE,
    GRID_NAVN VARCHAR(50), BETEGNELSE_1 VARCHAR(100),
    DATA_FELT_1 SMALLINT, DATA_FELT_2 SMALLINT, DATA_FELT_3 SMALLINT, DATA_FELT_4 SMALLINT,
    DATA_FELT_5 SMALLINT, DATA_FELT_6 SMALLINT, DATA_FELT_7 SMALLINT, DATA_FELT_8 SMALLINT,
    DATA_FELT_9 SMALLINT, DATA_FELT_10 SMALLINT,
    DATA_FELT_1_HOLDID INTEGER, DATA_FELT_2_HOLDID INTEGER, DATA_FELT_3_HOLDID INTEGER,
    DATA_FELT_4_HOLDID INTEGER, DATA_FELT_5_HOLDID INTEGER, DATA_FELT_6_HOLDID INTEGER,
    DATA_FELT_7_HOLDID INTEGER, DATA_FELT_8_HOLDID INTEGER, DATA_FELT_9_HOLDID INTEGER,
    DATA_FELT_10_HOLDID INTEGER, VALIDATE_ONLY SMALLINT)
AS
DECLARE VARIABLE KOLONNE SMALLINT;
DECLARE VARIABLE ORDREID INTEGER;
DECLARE VARIABLE KODE VARCHAR(20);
DECLARE VARIABLE KATEGORI VARCHAR(10);
DECLARE VARIABLE VALGT SMALLINT;
DECLARE VARIABLE HOLDID INTEGER;
DECLARE VARIABLE HOLDNAVN VARCHAR(50);
DECLARE VARIABLE PROVEID INTEGER;
DECLARE VARIABLE HUM INTEGER = 0;
DECLARE VARIABLE NAT INTEGER = 0;
DECLARE VARIABLE SAERLIGE VARCHAR(100) = ',';
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM TSKOLEAR SA WHERE SA.ID = :SKOLEARID)) THEN
        EXCEPTION E_PRV_OPRET_GUIDE 'Skoleåret findes ikke.';
    IF (WORKDATE IS NULL) THEN
        EXCEPTION E_PRV_OPRET_GUIDE 'Arbejdsdatoen mangler.';

    FOR SELECT K.KOLONNE, K.FAGKODE, K.KATEGORI
        FROM SP_PRV_OPRET_GUIDE_KOLONNER(:SKOLEARID, :GRID_NAVN) K
        INTO :KOLONNE, :KODE, :KATEGORI
    DO
    BEGIN
        VALGT = DECODE(KOLONNE, 1, DATA_FELT_1, 2, DATA_FELT_2, 3, DATA_FELT_3, 4, DATA_FELT_4,
                       5, DATA_FELT_5, 6, DATA_FELT_6, 7, DATA_FELT_7, 8, DATA_FELT_8,
                       9, DATA_FELT_9, 10, DATA_FELT_10);
        HOLDID = DECODE(KOLONNE, 1, DATA_FELT_1_HOLDID, 2, DATA_FELT_2_HOLDID,
                        3, DATA_FELT_3_HOLDID, 4, DATA_FELT_4_HOLDID, 5, DATA_FELT_5_HOLDID,
                        6, DATA_FELT_6_HOLDID, 7, DATA_FELT_7_HOLDID, 8, DATA_FELT_8_HOLDID,
                        9, DATA_FELT_9_HOLDID, 10, DATA_FELT_10_HOLDID);
        IF (VALGT = 1 AND HOLDID IS NOT NULL AND GRID_NAVN = 'GRID_9_LODTRUNKE_PROVE_FAG') THEN
        BEGIN
            IF (KATEGORI = 'NAT') THEN
                NAT = NAT + 1;
            ELSE
            BEGIN
                HUM = HUM + 1;
                IF (KODE IN ('TY', 'FR', 'KR')) THEN
                    SAERLIGE = SAERLIGE || KODE || ',';
            END
        END
    END
    IF (NAT > 1) THEN
        EXCEPTION E_PRV_OPRET_GUIDE 'Klassen ' || COALESCE(BETEGNELSE_1, '') ||
            ' kan kun have ét lodtrukket naturfagligt prøvefag.';
    IF (HUM > 2) THEN
        EXCEPTION E_PRV_OPRET_GUIDE 'Klassen ' || COALESCE(BETEGNELSE_1, '') ||
            ' kan højst have to lodtrukne humanistiske prøvefag.';
    IF (HUM = 2 AND SAERLIGE = ',') THEN
        EXCEPTION E_PRV_OPRET_GUIDE 'Klassen ' || COALESCE(BETEGNELSE_1, '') ||
            ' kan kun have to lodtrukne humanistiske prøvefag, når det ene er tysk, fransk' ||
            ' eller kristendomskundskab.';
    IF (VALIDATE_ONLY = 1) THEN
        EXIT;

    -- German, French and Christian studies first: the other humanistic exam takes the rest.
    FOR SELECT K.KOLONNE, K.PROVEBEKENDTGORELSEID, K.FAGKODE, K.KATEGORI
        FROM SP_PRV_OPRET_GUIDE_KOLONNER(:SKOLEARID, :GRID_NAVN) K
        ORDER BY IIF(K.FAGKODE IN ('TY', 'FR', 'KR'), 0, 1), K.KOLONNE
        INTO :KOLONNE, :ORDREID, :KODE, :KATEGORI
    DO
    BEGIN
        VALGT = DECODE(KOLONNE, 1, DATA_FELT_1, 2, DATA_FELT_2, 3, DATA_FELT_3, 4, DATA_FELT_4,
                       5, DATA_FELT_5, 6, DATA_FELT_6, 7, DATA_FELT_7, 8, DATA_FELT_8,
                       9, DATA_FELT_9, 10, DATA_FELT_10);
        HOLDID = DECODE(KOLONNE, 1, DATA_FELT_1_HOLDID, 2, DATA_FELT_2_HOLDID,
                        3, DATA_FELT_3_HOLDID, 4, DATA_FELT_4_HOLDID, 5, DATA_FELT_5_HOLDID,
                        6, DATA_FELT_6_HOLDID, 7, DATA_FELT_7_HOLDID, 8, DATA_FELT_8_HOLDID,
                        9, DATA_FELT_9_HOLDID, 10, DATA_FELT_10_HOLDID);
        HOLDNAVN = NULL;
        IF (VALGT = 1 AND HOLDID IS NOT NULL) THEN
            SELECT SUBSTRING(H.BETEGNELSE FROM 1 FOR 50) FROM THOLD H
                WHERE H.ID = :HOLDID AND H.SKOLEARID = :SKOLEARID AND H.DELETED = 0
                INTO :HOLDNAVN;
        IF (HOLDNAVN IS NOT NULL AND NOT EXISTS (
                SELECT 1 FROM TPROVE PR WHERE PR.SKOLEARID = :SKOLEARID
                    AND PR.PROVEBEKENDTGORELSEID = :ORDREID AND PR.BETEGNELSE = :HOLDNAVN)) THEN
        BEGIN
            PROVEID = NEXT VALUE FOR TPROVE_ID_GEN;
            INSERT INTO TPROVE (ID, SKOLEARID, PROVEBEKENDTGORELSEID, BETEGNELSE)
            VALUES (:PROVEID, :SKOLEARID, :ORDREID, :HOLDNAVN);

            -- FP9 exams of 10th classes stay empty: the pupils are moved from their FP10 exam
            -- by hand.
            IF (GRID_NAVN IN ('GRID_10_BUNDNE_PROVEFAG', 'GRID_10_UDTRÆK')) THEN
                CONTINUE;
            IF (GRID_NAVN = 'GRID_9_LODTRUNKE_PROVE_FAG' AND KODE IN ('TY', 'FR', 'KR')) THEN
                INSERT INTO TPROVETILMELDING (PROVEID, ELEVID)
                SELECT DISTINCT :PROVEID, M.ELEVID FROM TELEVTILHOLD M
                JOIN TPERSON P ON P.ID = M.ELEVID
                WHERE M.HOLDID = :HOLDID AND M.FRA_DATO <= :WORKDATE
                  AND (M.TIL_DATO IS NULL OR M.TIL_DATO >= :WORKDATE)
                  AND P.STATUS IS DISTINCT FROM 90
                  AND EXISTS (SELECT 1 FROM TELEVTILHOLD MF
                              JOIN THOLD HF ON HF.ID = MF.HOLDID
                              JOIN TFAG F ON F.ID = HF.FAGID
                              WHERE MF.ELEVID = M.ELEVID AND HF.SKOLEARID = :SKOLEARID
                                AND HF.DELETED = 0 AND HF.STAMKLASSE = 0
                                AND UPPER(COALESCE(F.FAGKODE, F.KORT_BETEGNELSE, '')) = :KODE
                                AND MF.FRA_DATO <= :WORKDATE
                                AND (MF.TIL_DATO IS NULL OR MF.TIL_DATO >= :WORKDATE));
            ELSE IF (GRID_NAVN = 'GRID_9_LODTRUNKE_PROVE_FAG' AND KATEGORI = 'HUM') THEN
                INSERT INTO TPROVETILMELDING (PROVEID, ELEVID)
                SELECT DISTINCT :PROVEID, M.ELEVID FROM TELEVTILHOLD M
                JOIN TPERSON P ON P.ID = M.ELEVID
                WHERE M.HOLDID = :HOLDID AND M.FRA_DATO <= :WORKDATE
                  AND (M.TIL_DATO IS NULL OR M.TIL_DATO >= :WORKDATE)
                  AND P.STATUS IS DISTINCT FROM 90
                  AND NOT EXISTS (SELECT 1 FROM TELEVTILHOLD MF
                                  JOIN THOLD HF ON HF.ID = MF.HOLDID
                                  JOIN TFAG F ON F.ID = HF.FAGID
                                  WHERE MF.ELEVID = M.ELEVID AND HF.SKOLEARID = :SKOLEARID
                                    AND HF.DELETED = 0 AND HF.STAMKLASSE = 0
                                    AND POSITION(',' || UPPER(COALESCE(F.FAGKODE,
                                        F.KORT_BETEGNELSE, '')) || ',' IN :SAERLIGE) > 0
                                    AND MF.FRA_DATO <= :WORKDATE
                                    AND (MF.TIL_DATO IS NULL OR MF.TIL_DATO >= :WORKDATE));
            ELSE
                INSERT INTO TPROVETILMELDING (PROVEID, ELEVID)
                SELECT DISTINCT :PROVEID, M.ELEVID FROM TELEVTILHOLD M
                JOIN TPERSON P ON P.ID = M.ELEVID
                WHERE M.HOLDID = :HOLDID AND M.FRA_DATO <= :WORKDATE
                  AND (M.TIL_DATO IS NULL OR M.TIL_DATO >= :WORKDATE)
                  AND P.STATUS IS DISTINCT FROM 90;
        END
    END
END^

SET TERM ; ^
