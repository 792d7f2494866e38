-- The export lines the pupil list formats read from the school database.

SET TERM ^ ;

-- SP_EKSTRAKT_NOVAX_SKOLE_12: one line per pupil of the municipality's schools in a main class
-- at the work date: school code; CPR number; first name; last name; class; grade. The values
-- carry no ";": the file has no quoting. CPRNUMRE_TIL_LOGNING is the line's CPR number.
CREATE PROCEDURE SP_EKSTRAKT_NOVAX_SKOLE_12 (KOMMUNE_ID INTEGER, WORKDATE DATE)
RETURNS (
    OUTLINE VARCHAR(1000),
    CPRNUMRE_TIL_LOGNING VARCHAR(20))
AS
DECLARE SKOLEKODE INTEGER;
DECLARE CPRNR VARCHAR(11);
DECLARE FORNAVN VARCHAR(100);
DECLARE EFTERNAVN VARCHAR(100);
DECLARE BETEGNELSE VARCHAR(100);
DECLARE KLASSETRIN INTEGER;
BEGIN
    FOR SELECT S.SKOLEKODE, P.CPRNR, P.FORNAVN, P.EFTERNAVN, H.BETEGNELSE, H.KLASSETRIN
        FROM TSKOLE S
        INNER JOIN TSKOLEAR SA ON SA.SKOLEID = S.ID
        INNER JOIN THOLD H ON H.SKOLEARID = SA.ID AND H.STAMKLASSE = 1
        INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID AND ETH.FRA_DATO <= :WORKDATE
            AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE)
        INNER JOIN TPERSON P ON P.ID = ETH.ELEVID AND P.DELETED = 0
        WHERE S.KOMMUNEID = :KOMMUNE_ID AND S.DELETED = 0
        ORDER BY S.SKOLEKODE, H.KLASSETRIN, H.BETEGNELSE, P.EFTERNAVN, P.FORNAVN, P.ID
        INTO :SKOLEKODE, :CPRNR, :FORNAVN, :EFTERNAVN, :BETEGNELSE, :KLASSETRIN
    DO
    BEGIN
        OUTLINE = COALESCE(SKOLEKODE, '') || ';' || REPLACE(COALESCE(CPRNR, ''), ';', ' ') || ';' ||
            REPLACE(COALESCE(FORNAVN, ''), ';', ' ') || ';' ||
            REPLACE(COALESCE(EFTERNAVN, ''), ';', ' ') || ';' ||
            REPLACE(COALESCE(BETEGNELSE, ''), ';', ' ') || ';' || COALESCE(KLASSETRIN, '');
        CPRNUMRE_TIL_LOGNING = CPRNR;
        SUSPEND;
    END
END^

-- BOSS_EKSPORT: the BOSS lines of the given pupils at the school on the date: 1 each pupil,
-- 2 each team they are in (subject, primary teacher's initials, pupil count), 3 each teacher of
-- those teams, 4 each pupil's team membership. ELEV_IDS is read for its whole numbers; anything
-- else in it is ignored.
CREATE PROCEDURE BOSS_EKSPORT (SKOLE_ID INTEGER, DATO DATE, ELEV_IDS VARCHAR(32000))
RETURNS (
    OUTPUT_LINIE VARCHAR(2000))
AS
DECLARE IDS VARCHAR(32765);
DECLARE I INTEGER;
DECLARE N INTEGER;
DECLARE C CHAR(1);
DECLARE TAL VARCHAR(20);
BEGIN
    -- ",12,34," of the numbers of the text; a number longer than nine digits is no id.
    IDS = ',';
    TAL = '';
    I = 1;
    N = CHAR_LENGTH(COALESCE(ELEV_IDS, ''));
    WHILE (I <= N + 1) DO
    BEGIN
        C = IIF(I <= N, SUBSTRING(ELEV_IDS FROM I FOR 1), ' ');
        IF (C BETWEEN '0' AND '9') THEN
        BEGIN
            IF (CHAR_LENGTH(TAL) < 11) THEN
                TAL = TAL || C;
        END
        ELSE
        BEGIN
            IF (CHAR_LENGTH(TAL) BETWEEN 1 AND 9) THEN
                IDS = IDS || CAST(CAST(TAL AS INTEGER) AS VARCHAR(11)) || ',';
            TAL = '';
        END
        I = I + 1;
    END

    FOR SELECT '1;' || COALESCE(P.CPRNR, '') || ';' || REPLACE(COALESCE(P.FORNAVN, ''), ';', ' ')
               || ';' || REPLACE(COALESCE(P.EFTERNAVN, ''), ';', ' ') || ';'
               || REPLACE(TRIM(COALESCE(P.ADRESSE1, '') || IIF(P.ADRESSE2 IS NULL, '', ', '
                  || P.ADRESSE2)), ';', ' ')
               || ';' || COALESCE(P.POSTNR, '') || ';' || REPLACE(COALESCE(PB.BYNAVN, ''), ';', ' ')
               || ';' || LPAD(EXTRACT(DAY FROM ETH.FRA_DATO), 2, '0') || '-'
               || LPAD(EXTRACT(MONTH FROM ETH.FRA_DATO), 2, '0') || '-'
               || EXTRACT(YEAR FROM ETH.FRA_DATO)
               || ';' || REPLACE(COALESCE(P.TLF_HJEM, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(P.TLF_MOBIL, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(P.EMAIL, ''), ';', ' ')
        FROM TPERSON P
        INNER JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND ETH.FRA_DATO <= :DATO
            AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :DATO)
        INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1
        INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID AND SA.SKOLEID = :SKOLE_ID
        LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR
        WHERE POSITION(',' || P.ID || ',' IN :IDS) > 0
        ORDER BY H.KLASSETRIN, H.KLASSESPOR, P.EFTERNAVN, P.FORNAVN, P.ID
        INTO :OUTPUT_LINIE
    DO
        SUSPEND;

    FOR SELECT '2;' || REPLACE(COALESCE(T.BETEGNELSE, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(F.LANG_BETEGNELSE, ''), ';', ' ') || ';'
               || COALESCE((SELECT FIRST 1 L.INITIALER FROM THOLDTILLARER HL
                            INNER JOIN LARER L ON L.ID = HL.LARERID
                            WHERE HL.HOLDID = T.ID ORDER BY HL.PRIMAER DESC, HL.ID), '') || ';'
               || (SELECT COUNT(DISTINCT E2.ELEVID) FROM TELEVTILHOLD E2 WHERE E2.HOLDID = T.ID
                   AND E2.FRA_DATO <= :DATO AND (E2.TIL_DATO IS NULL OR E2.TIL_DATO >= :DATO))
        FROM THOLD T
        INNER JOIN TSKOLEAR SA ON SA.ID = T.SKOLEARID AND SA.SKOLEID = :SKOLE_ID
        LEFT JOIN TFAG F ON F.ID = T.FAGID
        WHERE T.STAMKLASSE = 0 AND EXISTS (SELECT 1 FROM TELEVTILHOLD E WHERE E.HOLDID = T.ID
            AND E.FRA_DATO <= :DATO AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :DATO)
            AND POSITION(',' || E.ELEVID || ',' IN :IDS) > 0)
        ORDER BY T.BETEGNELSE, T.ID
        INTO :OUTPUT_LINIE
    DO
        SUSPEND;

    FOR SELECT '3;' || COALESCE(L.CPRNR, '') || ';' || REPLACE(COALESCE(L.INITIALER, ''), ';', ' ')
               || ';' || REPLACE(COALESCE(L.FORNAVN, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(L.EFTERNAVN, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(L.ADRESSE1, ''), ';', ' ') || ';' || COALESCE(L.POSTNR, '')
               || ';' || REPLACE(COALESCE(PB.BYNAVN, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(L.TLF_HJEM, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(L.TLF_MOBIL, ''), ';', ' ') || ';'
               || REPLACE(COALESCE(L.EMAIL, ''), ';', ' ')
        FROM LARER L
        LEFT JOIN TPOSTBY PB ON PB.POSTNR = L.POSTNR
        WHERE EXISTS (SELECT 1 FROM THOLDTILLARER HL
            INNER JOIN THOLD T ON T.ID = HL.HOLDID AND T.STAMKLASSE = 0
            INNER JOIN TSKOLEAR SA ON SA.ID = T.SKOLEARID AND SA.SKOLEID = :SKOLE_ID
            INNER JOIN TELEVTILHOLD E ON E.HOLDID = T.ID AND E.FRA_DATO <= :DATO
                AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :DATO)
            WHERE HL.LARERID = L.ID AND POSITION(',' || E.ELEVID || ',' IN :IDS) > 0)
        ORDER BY L.EFTERNAVN, L.FORNAVN, L.ID
        INTO :OUTPUT_LINIE
    DO
        SUSPEND;

    FOR SELECT '4;' || COALESCE(P.CPRNR, '') || ';' || REPLACE(COALESCE(T.BETEGNELSE, ''), ';', ' ')
               || ';' || REPLACE(COALESCE(F.LANG_BETEGNELSE, ''), ';', ' ')
        FROM TELEVTILHOLD E
        INNER JOIN THOLD T ON T.ID = E.HOLDID AND T.STAMKLASSE = 0
        INNER JOIN TSKOLEAR SA ON SA.ID = T.SKOLEARID AND SA.SKOLEID = :SKOLE_ID
        INNER JOIN TPERSON P ON P.ID = E.ELEVID
        LEFT JOIN TFAG F ON F.ID = T.FAGID
        WHERE E.FRA_DATO <= :DATO AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :DATO)
          AND POSITION(',' || E.ELEVID || ',' IN :IDS) > 0
        ORDER BY P.EFTERNAVN, P.FORNAVN, P.ID, T.BETEGNELSE
        INTO :OUTPUT_LINIE
    DO
        SUSPEND;
END^

SET TERM ; ^
