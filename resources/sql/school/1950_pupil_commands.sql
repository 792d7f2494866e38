-- The pupil window's commands: moving pupils to another class with the classes' teams, the bulk
-- changes of selected pupils, enrolment into a school's standard class and the support commands.

-- The in-house support users' role; the sign-in service hands it to them on every database. Only
-- a session with it may reopen fields that are locked once they are set.
CREATE ROLE ZOP_SUPPORT;

GRANT ZOP_SUPPORT TO SYSDBA;

CREATE EXCEPTION E_KUN_SUPPORT 'Kun support har adgang til denne funktion';

CREATE EXCEPTION E_SFO_MODUL 'SFO modulet findes ikke';

CREATE EXCEPTION E_SFO_PERIODE 'SFO perioden slutter før den begynder';

SET TERM ^ ;

-- ID: a base class of the school year, made when missing. With STANDARD 1 it is the year's
-- standard class (made under BETEGNELSE, or "STD"); given a level or track, the ordinary class of
-- that level and track (no track matches a class without one; tracks ignore case); otherwise the
-- class of that designation. TYPEID only types a class that is made. Empty without the school year.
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
    ELSE IF (TRIN IS NOT NULL OR SPOR IS NOT NULL) THEN
        SELECT FIRST 1 H.ID FROM THOLD H
        WHERE H.SKOLEARID = :SKOLEAR_ID AND H.STAMKLASSE = 1 AND H.DELETED = 0
          AND COALESCE(H.STANDARDKLASSE, 0) = 0
          AND H.KLASSETRIN IS NOT DISTINCT FROM :TRIN
          AND UPPER(COALESCE(H.KLASSESPOR, '')) = UPPER(COALESCE(:SPOR, ''))
        ORDER BY H.ID
        INTO :ID;
    ELSE
        SELECT FIRST 1 H.ID FROM THOLD H
        WHERE H.SKOLEARID = :SKOLEAR_ID AND H.STAMKLASSE = 1 AND H.DELETED = 0
          AND COALESCE(H.STANDARDKLASSE, 0) = 0 AND H.BETEGNELSE = :BETEGNELSE
        ORDER BY H.ID
        INTO :ID;
    IF (ID IS NULL) THEN
    BEGIN
        ID = NEXT VALUE FOR THOLD_ID_GEN;
        INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, STANDARDKLASSE, KLASSETRIN,
                           FRA_KLASSETRIN, TIL_KLASSETRIN, KLASSESPOR, KLASSETYPEID)
        VALUES (:ID, :SKOLEAR_ID,
                COALESCE(:BETEGNELSE, IIF(COALESCE(:STANDARD, 0) = 1, 'STD',
                         TRIM(COALESCE(:TRIN, '') || COALESCE('.' || UPPER(:SPOR), '')))),
                1, COALESCE(:STANDARD, 0), :TRIN, :TRIN, :TRIN, UPPER(:SPOR), :TYPEID);
    END
    SUSPEND;
END^

-- A class's teams are the teams of its school year whose members at the date are all members of
-- the class then (as the team wizard makes them). ER_KLASSENS_HOLD 1 when the team is one.
CREATE PROCEDURE SP_ER_KLASSENS_HOLD (
    AHOLD_ID INTEGER,
    AKLASSE_ID INTEGER,
    AWORKDATE DATE)
RETURNS (
    ER_KLASSENS_HOLD SMALLINT)
AS
BEGIN
    ER_KLASSENS_HOLD = 0;
    IF (EXISTS (SELECT 1 FROM THOLD T INNER JOIN THOLD K ON K.SKOLEARID = T.SKOLEARID
                WHERE T.ID = :AHOLD_ID AND T.STAMKLASSE = 0 AND T.DELETED = 0
                  AND K.ID = :AKLASSE_ID AND K.STAMKLASSE = 1)
        AND EXISTS (SELECT 1 FROM TELEVTILHOLD E
                    WHERE E.HOLDID = :AHOLD_ID AND E.FRA_DATO <= :AWORKDATE
                      AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE))
        AND NOT EXISTS (
            SELECT 1 FROM TELEVTILHOLD E
            WHERE E.HOLDID = :AHOLD_ID AND E.FRA_DATO <= :AWORKDATE
              AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE)
              AND NOT EXISTS (SELECT 1 FROM TELEVTILHOLD KE
                              WHERE KE.ELEVID = E.ELEVID AND KE.HOLDID = :AKLASSE_ID
                                AND KE.FRA_DATO <= :AWORKDATE
                                AND (KE.TIL_DATO IS NULL OR KE.TIL_DATO >= :AWORKDATE)))) THEN
        ER_KLASSENS_HOLD = 1;
    SUSPEND;
END^

-- The pupil's base class at the date within the school year, or null.
CREATE PROCEDURE SP_ELEVENS_KLASSE (
    AELEV_ID INTEGER,
    ASKOLEAAR_ID INTEGER,
    AWORKDATE DATE)
RETURNS (
    KLASSE_ID INTEGER)
AS
BEGIN
    KLASSE_ID = NULL;
    SELECT FIRST 1 E.HOLDID FROM TELEVTILHOLD E
    INNER JOIN THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1
    WHERE E.ELEVID = :AELEV_ID AND E.FRA_DATO <= :AWORKDATE
      AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE)
      AND (:ASKOLEAAR_ID IS NULL OR H.SKOLEARID = :ASKOLEAAR_ID)
    ORDER BY E.FRA_DATO DESC
    INTO :KLASSE_ID;
    SUSPEND;
END^

-- HOLD_FINDES for a move of the pupils to the class at the date: 1 some are on teams of their old
-- class, 2 the new class has teams they are not on, 3 both, 0 neither.
CREATE PROCEDURE FINDES_HOLD_FOR_AFMELD_TILMELD (
    AELEV_ID_LISTE VARCHAR(32000),
    ANY_KLASSE_ID INTEGER,
    ASKOLEAAR_ID INTEGER,
    AWORKDATE DATE)
RETURNS (
    HOLD_FINDES SMALLINT)
AS
DECLARE ELEV INTEGER;
DECLARE GAMMEL INTEGER;
DECLARE AFMELD SMALLINT;
DECLARE TILMELD SMALLINT;
BEGIN
    AFMELD = 0;
    TILMELD = 0;
    FOR SELECT ID FROM SPLIT_ID_LISTE(:AELEV_ID_LISTE) INTO :ELEV DO
    BEGIN
        SELECT KLASSE_ID FROM SP_ELEVENS_KLASSE(:ELEV, :ASKOLEAAR_ID, :AWORKDATE) INTO :GAMMEL;
        IF (GAMMEL IS NOT NULL AND GAMMEL <> ANY_KLASSE_ID AND EXISTS (
                SELECT 1 FROM TELEVTILHOLD E
                WHERE E.ELEVID = :ELEV AND E.FRA_DATO <= :AWORKDATE
                  AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE)
                  AND (SELECT ER_KLASSENS_HOLD FROM SP_ER_KLASSENS_HOLD(E.HOLDID, :GAMMEL,
                                                                       :AWORKDATE)) = 1)) THEN
            AFMELD = 1;
        IF (GAMMEL IS DISTINCT FROM ANY_KLASSE_ID AND EXISTS (
                SELECT 1 FROM THOLD T INNER JOIN THOLD K ON K.SKOLEARID = T.SKOLEARID
                WHERE K.ID = :ANY_KLASSE_ID AND T.STAMKLASSE = 0
                  AND (SELECT ER_KLASSENS_HOLD FROM SP_ER_KLASSENS_HOLD(T.ID, :ANY_KLASSE_ID,
                                                                       :AWORKDATE)) = 1
                  AND NOT EXISTS (SELECT 1 FROM TELEVTILHOLD E
                                  WHERE E.ELEVID = :ELEV AND E.HOLDID = T.ID
                                    AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE)))) THEN
            TILMELD = 1;
    END
    HOLD_FINDES = AFMELD + 2 * TILMELD;
    SUSPEND;
END^

-- Takes the pupils off the teams of their old class from the date (the membership ends the day
-- before; one that starts then is removed) and puts them on the new class's teams from the date
-- to the end of the team's school year.
CREATE PROCEDURE ELEVER_AF_OG_TILMELD_HOLD (
    AELEV_ID_LISTE VARCHAR(32000),
    ANY_KLASSE_ID INTEGER,
    ASKOLEAAR_ID INTEGER,
    AWORKDATE DATE)
AS
DECLARE ELEV INTEGER;
DECLARE GAMMEL INTEGER;
DECLARE MEDLEM INTEGER;
DECLARE FRA DATE;
DECLARE HOLD INTEGER;
DECLARE AARSSLUT DATE;
BEGIN
    FOR SELECT ID FROM SPLIT_ID_LISTE(:AELEV_ID_LISTE) INTO :ELEV DO
    BEGIN
        SELECT KLASSE_ID FROM SP_ELEVENS_KLASSE(:ELEV, :ASKOLEAAR_ID, :AWORKDATE) INTO :GAMMEL;
        IF (GAMMEL IS DISTINCT FROM ANY_KLASSE_ID) THEN
        BEGIN
            IF (GAMMEL IS NOT NULL) THEN
                FOR SELECT E.ID, E.FRA_DATO FROM TELEVTILHOLD E
                    WHERE E.ELEVID = :ELEV AND E.FRA_DATO <= :AWORKDATE
                      AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE)
                      AND (SELECT ER_KLASSENS_HOLD FROM SP_ER_KLASSENS_HOLD(E.HOLDID, :GAMMEL,
                                                                           :AWORKDATE)) = 1
                    INTO :MEDLEM, :FRA
                DO
                BEGIN
                    IF (FRA >= AWORKDATE) THEN
                        DELETE FROM TELEVTILHOLD WHERE ID = :MEDLEM;
                    ELSE
                        UPDATE TELEVTILHOLD SET TIL_DATO = DATEADD(-1 DAY TO :AWORKDATE),
                            LAST_UPDATE = CURRENT_TIMESTAMP
                        WHERE ID = :MEDLEM;
                END
            FOR SELECT T.ID, COALESCE(SA.SLUTDATO, CAST((SA.SKOLEAR + 1) || '-07-31' AS DATE))
                FROM THOLD T
                INNER JOIN THOLD K ON K.SKOLEARID = T.SKOLEARID
                INNER JOIN TSKOLEAR SA ON SA.ID = T.SKOLEARID
                WHERE K.ID = :ANY_KLASSE_ID AND T.STAMKLASSE = 0
                  AND (SELECT ER_KLASSENS_HOLD FROM SP_ER_KLASSENS_HOLD(T.ID, :ANY_KLASSE_ID,
                                                                       :AWORKDATE)) = 1
                  AND NOT EXISTS (SELECT 1 FROM TELEVTILHOLD E
                                  WHERE E.ELEVID = :ELEV AND E.HOLDID = T.ID
                                    AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :AWORKDATE))
                INTO :HOLD, :AARSSLUT
            DO
                INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, TIL_DATO, LAST_UPDATE)
                VALUES (:ELEV, :HOLD, :AWORKDATE, :AARSSLUT, CURRENT_TIMESTAMP);
        END
    END
END^

-- Moves each pupil's base-class membership covering the work date to the class TILHOLDID as of
-- that date (the old line ends the day before). Returns the pupils whose history would break (no
-- base class at the date, later base-class lines in the class's school year, or a line the
-- history refuses), with the reason, and changes nothing for them.
CREATE PROCEDURE SP_FLYT_ELEVER (
    ELEVLISTE VARCHAR(32000),
    WORKDATE DATE,
    TILHOLDID INTEGER)
RETURNS (
    ELEVID INTEGER,
    FEJL VARCHAR(200))
AS
DECLARE LINJE INTEGER;
DECLARE HOLD INTEGER;
DECLARE FRA DATE;
DECLARE TIL DATE;
DECLARE ELEVTYPE INTEGER;
DECLARE ELEVSUBTYPE INTEGER;
DECLARE ELEVNUMMER INTEGER;
DECLARE TRIN INTEGER;
DECLARE NYT_TRIN INTEGER;
DECLARE AARSSLUT DATE;
BEGIN
    NYT_TRIN = NULL;
    AARSSLUT = NULL;
    SELECT H.KLASSETRIN, COALESCE(SA.SLUTDATO, CAST((SA.SKOLEAR + 1) || '-07-31' AS DATE))
    FROM THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID
    WHERE H.ID = :TILHOLDID AND H.STAMKLASSE = 1
    INTO :NYT_TRIN, :AARSSLUT;
    FOR SELECT ID FROM SPLIT_ID_LISTE(:ELEVLISTE) ORDER BY NR INTO :ELEVID DO
    BEGIN
        LINJE = NULL;
        SELECT FIRST 1 E.ID, E.HOLDID, E.FRA_DATO, E.TIL_DATO, E.ELEVTYPE, E.ELEVSUBTYPE,
               E.ELEVNUMMER, E.ELEVKLASSETRIN
        FROM TELEVTILHOLD E
        INNER JOIN THOLD H ON H.ID = E.HOLDID AND H.STAMKLASSE = 1
        WHERE E.ELEVID = :ELEVID AND E.FRA_DATO <= :WORKDATE
          AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE)
        ORDER BY E.FRA_DATO DESC
        INTO :LINJE, :HOLD, :FRA, :TIL, :ELEVTYPE, :ELEVSUBTYPE, :ELEVNUMMER, :TRIN;
        IF (NOT EXISTS (SELECT 1 FROM THOLD H WHERE H.ID = :TILHOLDID AND H.STAMKLASSE = 1)) THEN
        BEGIN
            FEJL = 'Klassen findes ikke';
            SUSPEND;
        END
        ELSE IF (LINJE IS NULL) THEN
        BEGIN
            FEJL = 'Eleven går ikke i en klasse på arbejdsdatoen';
            SUSPEND;
        END
        ELSE IF (EXISTS (SELECT 1 FROM SP_HISTORIK_CHECK_ELEVER(:ELEVID,
                                                                DATEADD(1 DAY TO :WORKDATE),
                                                                :AARSSLUT, 1))) THEN
        BEGIN
            FEJL = 'Eleven har senere historik i skoleåret';
            SUSPEND;
        END
        ELSE IF (HOLD <> TILHOLDID) THEN
        BEGIN
            IF (FRA >= WORKDATE) THEN
                UPDATE TELEVTILHOLD SET HOLDID = :TILHOLDID,
                    ELEVKLASSETRIN = COALESCE(:NYT_TRIN, ELEVKLASSETRIN),
                    LAST_UPDATE = CURRENT_TIMESTAMP
                WHERE ID = :LINJE;
            ELSE
            BEGIN
                UPDATE TELEVTILHOLD SET TIL_DATO = DATEADD(-1 DAY TO :WORKDATE),
                    LAST_UPDATE = CURRENT_TIMESTAMP
                WHERE ID = :LINJE;
                INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE,
                                          ELEVSUBTYPE, ELEVNUMMER, ELEVKLASSETRIN, LAST_UPDATE)
                VALUES (:ELEVID, :TILHOLDID, :WORKDATE, :TIL, :ELEVTYPE, :ELEVSUBTYPE,
                        :ELEVNUMMER, COALESCE(:NYT_TRIN, :TRIN), CURRENT_TIMESTAMP);
            END
            WHEN ANY DO
            BEGIN
                FEJL = 'Historikken tillader ikke flytningen';
                SUSPEND;
            END
        END
    END
END^

-- Gives the pupils the SFO module from AFRA_DATO to ATIL_DATO with the module's standard times,
-- or with ADELETE_FROM_SFO 1 removes their SFO places.
CREATE PROCEDURE SFO_MASSE_TILDEL_DELETE (
    AELEV_ID_LISTE VARCHAR(32000),
    AMODUL_ID INTEGER,
    AFRA_DATO DATE,
    ATIL_DATO DATE,
    ADELETE_FROM_SFO SMALLINT DEFAULT 0)
AS
DECLARE ELEV INTEGER;
DECLARE FRIPLADS SMALLINT;
DECLARE TIMETAL DOUBLE PRECISION;
BEGIN
    IF (COALESCE(ADELETE_FROM_SFO, 0) = 1) THEN
    BEGIN
        DELETE FROM TSFOOPLYSNINGER S
        WHERE EXISTS (SELECT 1 FROM SPLIT_ID_LISTE(:AELEV_ID_LISTE) L WHERE L.ID = S.ELEVID);
        EXIT;
    END
    IF (NOT EXISTS (SELECT 1 FROM TSFOMODUL M WHERE M.ID = :AMODUL_ID)) THEN
        EXCEPTION E_SFO_MODUL;
    IF (ATIL_DATO < AFRA_DATO) THEN
        EXCEPTION E_SFO_PERIODE;
    -- A pupil's free place and weekly hours outlast the change of module.
    FOR SELECT ID FROM SPLIT_ID_LISTE(:AELEV_ID_LISTE) INTO :ELEV DO
    BEGIN
        FRIPLADS = 0;
        TIMETAL = NULL;
        SELECT S.FRIPLADS, S.TIMETAL FROM TSFOOPLYSNINGER S WHERE S.ELEVID = :ELEV
        INTO :FRIPLADS, :TIMETAL;
        DELETE FROM TSFOOPLYSNINGER S WHERE S.ELEVID = :ELEV;
        INSERT INTO TSFOOPLYSNINGER (ELEVID, MODULID,
            MANDAG_M_FRA, MANDAG_M_TIL, MANDAG_E_FRA, MANDAG_E_TIL,
            TIRSDAG_M_FRA, TIRSDAG_M_TIL, TIRSDAG_E_FRA, TIRSDAG_E_TIL,
            ONSDAG_M_FRA, ONSDAG_M_TIL, ONSDAG_E_FRA, ONSDAG_E_TIL,
            TORSDAG_M_FRA, TORSDAG_M_TIL, TORSDAG_E_FRA, TORSDAG_E_TIL,
            FREDAG_M_FRA, FREDAG_M_TIL, FREDAG_E_FRA, FREDAG_E_TIL, FRA_DATO, TIL_DATO,
            FRIPLADS, TIMETAL)
        SELECT :ELEV, M.ID,
            M.MANDAG_M_FRA, M.MANDAG_M_TIL, M.MANDAG_E_FRA, M.MANDAG_E_TIL,
            M.TIRSDAG_M_FRA, M.TIRSDAG_M_TIL, M.TIRSDAG_E_FRA, M.TIRSDAG_E_TIL,
            M.ONSDAG_M_FRA, M.ONSDAG_M_TIL, M.ONSDAG_E_FRA, M.ONSDAG_E_TIL,
            M.TORSDAG_M_FRA, M.TORSDAG_M_TIL, M.TORSDAG_E_FRA, M.TORSDAG_E_TIL,
            M.FREDAG_M_FRA, M.FREDAG_M_TIL, M.FREDAG_E_FRA, M.FREDAG_E_TIL, :AFRA_DATO,
            :ATIL_DATO, COALESCE(:FRIPLADS, 0), :TIMETAL
        FROM TSFOMODUL M WHERE M.ID = :AMODUL_ID;
    END
END^

-- Registers one measure of the pupil, with its note, as the measures tab does.
CREATE PROCEDURE TILTAG_TILDEL (
    AELEV_ID INTEGER,
    ATILTAG_TYPE_ID INTEGER,
    AHENVISNINGS_AARSAG_ID INTEGER,
    AFRA_DATO DATE,
    ATIL_DATO DATE,
    ATOTAL_TIMER DOUBLE PRECISION,
    ATIMER_UDENFOR_NORMAL_UV_TIMER DOUBLE PRECISION,
    ANOTAT VARCHAR(4000))
AS
BEGIN
    INSERT INTO TILTAG_OG_BEREGNET_TILTAG (ELEV_ID, TILTAG_TYPE_ID, FRA_DATO, TIL_DATO,
        TOTAL_TIMER, TIMER_UDENFOR_NORMAL_UV_TIMER, HENVIS_ID, NOTAT, HENVIST_AF_PPR)
    VALUES (:AELEV_ID, :ATILTAG_TYPE_ID, :AFRA_DATO, :ATIL_DATO, :ATOTAL_TIMER,
            :ATIMER_UDENFOR_NORMAL_UV_TIMER, :AHENVISNINGS_AARSAG_ID, :ANOTAT, 0);
END^

-- The free-choice fields a school's pupils may have values in: the school's own and those of its
-- municipality's administration, with the owner's name.
CREATE PROCEDURE HENT_FRITVALGSFELTER_SKOLE_KOM (
    KOMMUNE_ID INTEGER,
    SKOLE_ID INTEGER)
RETURNS (
    FRITVALGSFELT_ID INTEGER,
    FELTNAVN VARCHAR(100),
    EJER VARCHAR(100))
AS
BEGIN
    FOR SELECT F.ID, F.FELTNAVN, S.SKOLENAVN
        FROM FRITVALGSFELT F
        INNER JOIN TSKOLE S ON S.ID = F.SKOLE_ID
        WHERE F.SKOLE_ID = :SKOLE_ID
           OR (S.KOMMUNEID = :KOMMUNE_ID AND S.FORVALTNING = 1 AND S.DELETED = 0)
        ORDER BY IIF(F.SKOLE_ID = :SKOLE_ID, 1, 0), F.FELT_NR_FOR_SKOLEN
        INTO :FRITVALGSFELT_ID, :FELTNAVN, :EJER
    DO
        SUSPEND;
END^

-- Gives every pupil of the list the text in the free-choice field; an empty text removes the
-- values.
CREATE PROCEDURE FRITVALGSFELT_MASSETILDEL (
    ID_LISTE VARCHAR(32000),
    FELT_ID INTEGER,
    FELT_TEKST VARCHAR(50))
AS
DECLARE ELEV INTEGER;
BEGIN
    FOR SELECT ID FROM SPLIT_ID_LISTE(:ID_LISTE) INTO :ELEV DO
    BEGIN
        IF (COALESCE(TRIM(FELT_TEKST), '') = '') THEN
            DELETE FROM FRITVALGSFELT_VARDI V
            WHERE V.PERSON_ID = :ELEV AND V.FRITVALGSFELT_ID = :FELT_ID;
        ELSE
            UPDATE OR INSERT INTO FRITVALGSFELT_VARDI (FRITVALGSFELT_ID, PERSON_ID, VARDI)
            VALUES (:FELT_ID, :ELEV, :FELT_TEKST)
            MATCHING (PERSON_ID, FRITVALGSFELT_ID);
    END
END^

-- Empties the 5 September municipality of the person with the CPR number, so that it can be
-- chosen again; support sessions only.
CREATE PROCEDURE SUPPORT_AABEN_5SEP_KOMMUNE (
    CPRNR VARCHAR(11))
AS
BEGIN
    IF (CURRENT_ROLE IS DISTINCT FROM 'ZOP_SUPPORT') THEN
        EXCEPTION E_KUN_SUPPORT;
    UPDATE TPERSON P SET P.KOMKOD_SEP_5 = NULL
    WHERE REPLACE(P.CPRNR, '-', '') = REPLACE(:CPRNR, '-', '');
END^

-- Unlocks the UNI-Login of the person with the CPR number for editing; support sessions only.
CREATE PROCEDURE SUPPORT_AABEN_UNI_LOGIN (
    CPRNR VARCHAR(11))
AS
BEGIN
    IF (CURRENT_ROLE IS DISTINCT FROM 'ZOP_SUPPORT') THEN
        EXCEPTION E_KUN_SUPPORT;
    UPDATE TELEVOPLYSNINGER O SET O.UNI_LOGIN_IS_FIXED = 0
    WHERE O.ELEVID IN (SELECT P.ID FROM TPERSON P
                       WHERE REPLACE(P.CPRNR, '-', '') = REPLACE(:CPRNR, '-', ''));
END^

SET TERM ; ^
