-- The exam enrolment forms and the pupil-wise exam overview.
--
-- SP_PROVETILMELDINGSBLANKET gives one row per enrolment of the listed pupils to an exam of the
-- school year, grouped by pupil. ELEVLISTE is a text blob of ids separated by commas; each entry
-- is read as a whole number (blanks around it allowed), an entry that is none raises the
-- database's conversion error, and an id given twice gives its rows once. The exam's kind picks
-- its block of columns: PROVEART 1 the FSA block, PROVEART 2 the FS10SKR block when the exam type
-- is written and the FS10MUN block otherwise; TILMELDT_ of that block is 1 and of the others 0,
-- with their other columns NULL. HOLDBETEGNELSE is the pupil's team of the exam's subject that
-- year at the work date, the latest joined when there are several. The year's exams are those of
-- SKOLEARID; SKOLEAR is taken for the callers' sake.
--
-- SP_ELEVVIS_PROVEOVERSIGT gives the exams of the school year a pupil is enrolled to, by date.

SET TERM ^ ;

CREATE PROCEDURE SP_PROVETILMELDINGSBLANKET (ELEVLISTE BLOB SUB_TYPE TEXT, SKOLEAR INTEGER,
    SKOLEARID INTEGER, WORKDATE DATE)
RETURNS (
    PID INTEGER,
    PROVEID INTEGER,
    FAGBETEGNELSE VARCHAR(100),
    HOLDBETEGNELSE VARCHAR(50),
    SKRIFTLIG SMALLINT,
    TILMELDT_FSA SMALLINT,
    FSA_PROVELOKALER VARCHAR(50),
    FSA_FORBEREDLOKALER VARCHAR(50),
    FSA_DATO1 DATE,
    FSA_DATO1_STARTTID TIME,
    FSA_DATO1_SLUTTID TIME,
    FSA_DATO2 DATE,
    FSA_DATO2_STARTTID TIME,
    FSA_DATO2_SLUTTID TIME,
    TILMELDT_FS10SKR SMALLINT,
    FS10SKR_PROVELOKALER VARCHAR(50),
    FS10SKR_FORBEREDLOKALER VARCHAR(50),
    FS10SKR_DATO1 DATE,
    FS10SKR_DATO1_STARTTID TIME,
    FS10SKR_DATO1_SLUTTID TIME,
    FS10SKR_DATO2 DATE,
    FS10SKR_DATO2_STARTTID TIME,
    FS10SKR_DATO2_SLUTTID TIME,
    TILMELDT_FS10MUN SMALLINT,
    FS10MUN_PROVELOKALER VARCHAR(50),
    FS10MUN_FORBEREDLOKALER VARCHAR(50),
    FS10MUN_DATO1 DATE,
    FS10MUN_DATO1_STARTTID TIME,
    FS10MUN_DATO1_SLUTTID TIME,
    FS10MUN_DATO2 DATE,
    FS10MUN_DATO2_STARTTID TIME,
    FS10MUN_DATO2_SLUTTID TIME,
    COMPUTERBRUG INTEGER
)
AS
DECLARE LIST_LENGTH BIGINT;
DECLARE AT_POS BIGINT;
DECLARE END_POS BIGINT;
DECLARE ID_TEXT VARCHAR(40);
DECLARE SEEN VARCHAR(8191);
DECLARE FAGID INTEGER;
DECLARE PROVEART SMALLINT;
DECLARE PROVETYPE VARCHAR(50);
DECLARE LOKALER VARCHAR(50);
DECLARE FORBERED VARCHAR(50);
DECLARE DATO1 DATE;
DECLARE START1 TIME;
DECLARE SLUT1 TIME;
DECLARE DATO2 DATE;
DECLARE START2 TIME;
DECLARE SLUT2 TIME;
BEGIN
    LIST_LENGTH = COALESCE(CHAR_LENGTH(ELEVLISTE), 0);
    AT_POS = 1;
    SEEN = ',';
    WHILE (AT_POS <= LIST_LENGTH) DO
    BEGIN
        END_POS = POSITION(',', ELEVLISTE, AT_POS);
        IF (END_POS = 0) THEN
            END_POS = LIST_LENGTH + 1;
        ID_TEXT = TRIM(CAST(SUBSTRING(ELEVLISTE FROM AT_POS FOR END_POS - AT_POS) AS VARCHAR(40)));
        AT_POS = END_POS + 1;
        IF (ID_TEXT <> '') THEN
        BEGIN
            PID = CAST(ID_TEXT AS INTEGER);
            IF (POSITION(',' || PID || ',', SEEN) = 0) THEN
            BEGIN
                SEEN = SEEN || PID || ',';
                FOR SELECT PT.PROVEID, F.ID, F.LANG_BETEGNELSE, PB.PROVEART, PTY.BETEGNELSE,
                        PR.PROVELOKALER, PR.FORBEREDELSESLOKALER, PR.DATO, PR.START_KL,
                        PR.SLUT_KL, PR.DATO2, PR.START_KL2, PR.SLUT_KL2, PT.COMPUTERBRUG
                    FROM TPROVETILMELDING PT
                    INNER JOIN TPROVE PR ON PR.ID = PT.PROVEID
                    INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = PR.PROVEBEKENDTGORELSEID
                    LEFT JOIN TFAG F ON F.ID = PB.FAGID
                    LEFT JOIN TPROVETYPE PTY ON PTY.ID = PB.PROVETYPEID
                    WHERE PT.ELEVID = :PID AND PR.SKOLEARID = :SKOLEARID
                    ORDER BY F.LANG_BETEGNELSE, PR.DATO, PR.ID
                    INTO :PROVEID, :FAGID, :FAGBETEGNELSE, :PROVEART, :PROVETYPE, :LOKALER,
                        :FORBERED, :DATO1, :START1, :SLUT1, :DATO2, :START2, :SLUT2,
                        :COMPUTERBRUG
                DO
                BEGIN
                    HOLDBETEGNELSE = NULL;
                    SELECT FIRST 1 H.BETEGNELSE FROM TELEVTILHOLD EH
                        INNER JOIN THOLD H ON H.ID = EH.HOLDID
                        WHERE EH.ELEVID = :PID AND H.FAGID = :FAGID AND H.SKOLEARID = :SKOLEARID
                            AND EH.FRA_DATO <= :WORKDATE
                            AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE)
                        ORDER BY EH.FRA_DATO DESC, H.ID
                        INTO :HOLDBETEGNELSE;
                    SKRIFTLIG = IIF(UPPER(COALESCE(PROVETYPE, '')) STARTING WITH 'SKRIFTLIG', 1, 0);

                    TILMELDT_FSA = 0;
                    FSA_PROVELOKALER = NULL;
                    FSA_FORBEREDLOKALER = NULL;
                    FSA_DATO1 = NULL;
                    FSA_DATO1_STARTTID = NULL;
                    FSA_DATO1_SLUTTID = NULL;
                    FSA_DATO2 = NULL;
                    FSA_DATO2_STARTTID = NULL;
                    FSA_DATO2_SLUTTID = NULL;
                    TILMELDT_FS10SKR = 0;
                    FS10SKR_PROVELOKALER = NULL;
                    FS10SKR_FORBEREDLOKALER = NULL;
                    FS10SKR_DATO1 = NULL;
                    FS10SKR_DATO1_STARTTID = NULL;
                    FS10SKR_DATO1_SLUTTID = NULL;
                    FS10SKR_DATO2 = NULL;
                    FS10SKR_DATO2_STARTTID = NULL;
                    FS10SKR_DATO2_SLUTTID = NULL;
                    TILMELDT_FS10MUN = 0;
                    FS10MUN_PROVELOKALER = NULL;
                    FS10MUN_FORBEREDLOKALER = NULL;
                    FS10MUN_DATO1 = NULL;
                    FS10MUN_DATO1_STARTTID = NULL;
                    FS10MUN_DATO1_SLUTTID = NULL;
                    FS10MUN_DATO2 = NULL;
                    FS10MUN_DATO2_STARTTID = NULL;
                    FS10MUN_DATO2_SLUTTID = NULL;

                    IF (PROVEART = 1) THEN
                    BEGIN
                        TILMELDT_FSA = 1;
                        FSA_PROVELOKALER = LOKALER;
                        FSA_FORBEREDLOKALER = FORBERED;
                        FSA_DATO1 = DATO1;
                        FSA_DATO1_STARTTID = START1;
                        FSA_DATO1_SLUTTID = SLUT1;
                        FSA_DATO2 = DATO2;
                        FSA_DATO2_STARTTID = START2;
                        FSA_DATO2_SLUTTID = SLUT2;
                    END
                    ELSE IF (PROVEART = 2 AND SKRIFTLIG = 1) THEN
                    BEGIN
                        TILMELDT_FS10SKR = 1;
                        FS10SKR_PROVELOKALER = LOKALER;
                        FS10SKR_FORBEREDLOKALER = FORBERED;
                        FS10SKR_DATO1 = DATO1;
                        FS10SKR_DATO1_STARTTID = START1;
                        FS10SKR_DATO1_SLUTTID = SLUT1;
                        FS10SKR_DATO2 = DATO2;
                        FS10SKR_DATO2_STARTTID = START2;
                        FS10SKR_DATO2_SLUTTID = SLUT2;
                    END
                    ELSE IF (PROVEART = 2) THEN
                    BEGIN
                        TILMELDT_FS10MUN = 1;
                        FS10MUN_PROVELOKALER = LOKALER;
                        FS10MUN_FORBEREDLOKALER = FORBERED;
                        FS10MUN_DATO1 = DATO1;
                        FS10MUN_DATO1_STARTTID = START1;
                        FS10MUN_DATO1_SLUTTID = SLUT1;
                        FS10MUN_DATO2 = DATO2;
                        FS10MUN_DATO2_STARTTID = START2;
                        FS10MUN_DATO2_SLUTTID = SLUT2;
                    END
                    SUSPEND;
                END
            END
        END
    END
END^

CREATE PROCEDURE SP_ELEVVIS_PROVEOVERSIGT (ELEVID INTEGER, SKOLEARID INTEGER)
RETURNS (
    PROVEID INTEGER,
    BETEGNELSE VARCHAR(50),
    DATO DATE,
    START_KL TIME,
    SLUT_KL TIME,
    PROVETERMIN VARCHAR(50),
    PROVELOKALER VARCHAR(50),
    FORBEREDELSESLOKALER VARCHAR(50),
    DATO2 DATE,
    START_KL2 TIME,
    SLUT_KL2 TIME,
    COMPUTERBRUG INTEGER,
    NOTAT VARCHAR(250),
    PROVEBEKENDTGORELSE VARCHAR(100),
    PROVEART SMALLINT,
    FAG_KORT_BETEGNELSE VARCHAR(20),
    FAG_LANG_BETEGNELSE VARCHAR(100),
    FAG_FAGKODE VARCHAR(20)
)
AS
BEGIN
    FOR SELECT PR.ID, PR.BETEGNELSE, PR.DATO, PR.START_KL, PR.SLUT_KL,
            PR.PROVETERMIN, PR.PROVELOKALER, PR.FORBEREDELSESLOKALER, PR.DATO2, PR.START_KL2,
            PR.SLUT_KL2, PT.COMPUTERBRUG, PT.NOTAT, PB.BETEGNELSE, PB.PROVEART,
            F.KORT_BETEGNELSE, F.LANG_BETEGNELSE, F.FAGKODE
        FROM TPROVETILMELDING PT
        INNER JOIN TPROVE PR ON PR.ID = PT.PROVEID
        INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = PR.PROVEBEKENDTGORELSEID
        LEFT JOIN TFAG F ON F.ID = PB.FAGID
        WHERE PT.ELEVID = :ELEVID AND PR.SKOLEARID = :SKOLEARID
        ORDER BY PR.DATO NULLS LAST, PR.START_KL NULLS LAST, PR.BETEGNELSE, PR.ID
        INTO :PROVEID, :BETEGNELSE, :DATO, :START_KL, :SLUT_KL, :PROVETERMIN,
            :PROVELOKALER, :FORBEREDELSESLOKALER, :DATO2, :START_KL2, :SLUT_KL2, :COMPUTERBRUG,
            :NOTAT, :PROVEBEKENDTGORELSE, :PROVEART, :FAG_KORT_BETEGNELSE, :FAG_LANG_BETEGNELSE,
            :FAG_FAGKODE
    DO
        SUSPEND;
END^

SET TERM ; ^
