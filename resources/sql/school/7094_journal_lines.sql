-- Journal lines as the journal window keeps them: each side of a line stores its account or
-- partner id and its register type (the key texts "K…"/"P…" are derived), and a voucher number
-- is given back to its series only while nothing carries it.

ALTER TABLE TUVOFI_POSTKLADDE
    ADD VIS_FORFALDSDATO SMALLINT DEFAULT 0,
    ADD CREATED TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    ADD LASTUPDATE TIMESTAMP DEFAULT CURRENT_TIMESTAMP;

-- The "Konto" side of a line is the MOD_ side, the "Mod konto" side the other; OPR_BILAG_ID is
-- the voucher the line was made from, BILAGS_LINJENR the line's place in its journal.
ALTER TABLE TUVOFI_POSTKLADDELINJE
    ADD BILAGSNR INTEGER,
    ADD KONTO_ID INTEGER,
    ADD MOD_PARTNER_ID INTEGER,
    ADD KONTOTYPE_TILHOER VARCHAR(1),
    ADD MOD_KONTOTYPE_TILHOER VARCHAR(1),
    ADD BELOB NUMERIC(18,2) DEFAULT 0 NOT NULL,
    ADD FORFALDSDATO DATE,
    ADD BEMAERKNING VARCHAR(100),
    ADD SENDT_TIL_BANK DATE,
    ADD OPR_BILAG_ID INTEGER,
    ADD BILAGS_LINJENR INTEGER,
    ADD CREATED TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    ADD LASTUPDATE TIMESTAMP DEFAULT CURRENT_TIMESTAMP;

-- The count-back looks for the voucher number among the lines and postings of the set of books.
CREATE INDEX IX_TUVOFI_POSTKLADDELINJE_BNR ON TUVOFI_POSTKLADDELINJE (REGNSKABS_ID, BILAGSNR);
CREATE INDEX IX_TUVOFI_POSTERING_BILAGSNR ON TUVOFI_POSTERING (REGNSKABS_ID, BILAGSNR);

SET TERM ^ ;

-- The live, non-blocked accounts of the set of books that can be posted on, for the account
-- pickers: status accounts when STATUSKONTI is 1, operating accounts when DRIFTSKONTI is 1.
CREATE PROCEDURE SP_UVO_LUKONTO_S (
    AREGNSKABS_ID INTEGER,
    STATUSKONTI SMALLINT,
    DRIFTSKONTI SMALLINT)
RETURNS (
    ID INTEGER,
    KONTONR INTEGER,
    BESKRIVELSE VARCHAR(100),
    KONTOTYPE_ID INTEGER,
    KONTOTYPE_TILHOER VARCHAR(1),
    MOMSTYPE_ID INTEGER)
AS
BEGIN
    FOR SELECT K.ID, K.KONTONR, K.BESKRIVELSE1, K.KONTOTYPE_ID, K.KONTOTYPE_TILHOER,
            K.MOMSTYPE_ID
        FROM TUVOFI_KONTO K
        WHERE K.REGNSKABS_ID = :AREGNSKABS_ID AND K.DELETED = 0 AND COALESCE(K.SPAERRET, 0) = 0
          AND ((K.KONTOTYPE_ID = 1 AND :STATUSKONTI = 1) OR (K.KONTOTYPE_ID = 2 AND :DRIFTSKONTI = 1))
        ORDER BY K.KONTONR
        INTO :ID, :KONTONR, :BESKRIVELSE, :KONTOTYPE_ID, :KONTOTYPE_TILHOER, :MOMSTYPE_ID
    DO
        SUSPEND;
END^

-- A number put into the series' format the way the client formats it: "%d" with an optional
-- "-", width and precision, "%%" for a percent sign; anything else stays as written.
CREATE FUNCTION UVO_SERIENR_TEKST (
    FORMAT VARCHAR(50),
    NUMMER INTEGER)
RETURNS VARCHAR(100)
AS
DECLARE VARIABLE TEKST VARCHAR(100);
DECLARE VARIABLE CIFRE VARCHAR(100);
DECLARE VARIABLE TEGN CHAR(1);
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE J INTEGER;
DECLARE VARIABLE L INTEGER;
DECLARE VARIABLE VENSTRE SMALLINT;
DECLARE VARIABLE BREDDE INTEGER;
DECLARE VARIABLE PRAECISION INTEGER;
BEGIN
    TEKST = '';
    I = 1;
    L = CHAR_LENGTH(COALESCE(FORMAT, ''));
    WHILE (I <= L) DO
    BEGIN
        TEGN = SUBSTRING(FORMAT FROM I FOR 1);
        IF (TEGN <> '%' OR I = L) THEN
        BEGIN
            TEKST = TEKST || TEGN;
            I = I + 1;
        END
        ELSE IF (SUBSTRING(FORMAT FROM I + 1 FOR 1) = '%') THEN
        BEGIN
            TEKST = TEKST || '%';
            I = I + 2;
        END
        ELSE
        BEGIN
            J = I + 1;
            VENSTRE = 0;
            IF (SUBSTRING(FORMAT FROM J FOR 1) = '-') THEN
            BEGIN
                VENSTRE = 1;
                J = J + 1;
            END
            BREDDE = 0;
            WHILE (J <= L AND SUBSTRING(FORMAT FROM J FOR 1) BETWEEN '0' AND '9') DO
            BEGIN
                BREDDE = BREDDE * 10 + CAST(SUBSTRING(FORMAT FROM J FOR 1) AS INTEGER);
                J = J + 1;
            END
            PRAECISION = -1;
            IF (J <= L AND SUBSTRING(FORMAT FROM J FOR 1) = '.') THEN
            BEGIN
                PRAECISION = 0;
                J = J + 1;
                WHILE (J <= L AND SUBSTRING(FORMAT FROM J FOR 1) BETWEEN '0' AND '9') DO
                BEGIN
                    PRAECISION = PRAECISION * 10 + CAST(SUBSTRING(FORMAT FROM J FOR 1) AS INTEGER);
                    J = J + 1;
                END
            END
            IF (J > L OR UPPER(SUBSTRING(FORMAT FROM J FOR 1)) NOT IN ('D', 'U', 'S')) THEN
            BEGIN
                TEKST = TEKST || TEGN;
                I = I + 1;
            END
            ELSE
            BEGIN
                CIFRE = CAST(ABS(NUMMER) AS VARCHAR(20));
                IF (PRAECISION > CHAR_LENGTH(CIFRE)) THEN
                    CIFRE = LPAD(CIFRE, PRAECISION, '0');
                IF (NUMMER < 0) THEN
                    CIFRE = '-' || CIFRE;
                IF (CHAR_LENGTH(CIFRE) < BREDDE) THEN
                    CIFRE = IIF(VENSTRE = 1, RPAD(CIFRE, BREDDE, ' '), LPAD(CIFRE, BREDDE, ' '));
                TEKST = TEKST || CIFRE;
                I = J + 1;
            END
        END
    END
    RETURN TEKST;
END^

-- Gives VAERDI back to the series when it is still the number last drawn and nothing carries it:
-- no live line of a journal on the series and no posting of the set of books (bare or in the
-- series' format). A caller that moves a line off the number does so first, in its transaction.
ALTER PROCEDURE SP_UVO_NEDT_SERIENUMMER (
    ID INTEGER,
    KODE VARCHAR(30),
    VAERDI VARCHAR(50),
    REGNSKABS_ID INTEGER)
RETURNS (
    SERIENR_NEDTALT SMALLINT)
AS
DECLARE VARIABLE SERIE_ID INTEGER;
DECLARE VARIABLE NUMMER INTEGER;
DECLARE VARIABLE FORMAT VARCHAR(50);
DECLARE VARIABLE STANDARD_ID INTEGER;
DECLARE VARIABLE TEKST VARCHAR(100);
BEGIN
    SERIENR_NEDTALT = 0;
    SERIE_ID = NULL;
    IF (COALESCE(:ID, 0) > 0) THEN
        SELECT S.ID, S.NUMMER, S.FORMAT FROM TUVOSYS_SERIENUMMER S
        WHERE S.ID = :ID AND S.REGNSKABS_ID = :REGNSKABS_ID AND S.DELETED = 0
        INTO :SERIE_ID, :NUMMER, :FORMAT;
    ELSE
        SELECT FIRST 1 S.ID, S.NUMMER, S.FORMAT FROM TUVOSYS_SERIENUMMER S
        WHERE UPPER(S.KODE) = UPPER(:KODE) AND S.REGNSKABS_ID = :REGNSKABS_ID AND S.DELETED = 0
          AND S.SKJULT = 0
        ORDER BY S.ID
        INTO :SERIE_ID, :NUMMER, :FORMAT;
    IF (SERIE_ID IS NOT NULL AND CAST(NUMMER AS VARCHAR(50)) = TRIM(:VAERDI)) THEN
    BEGIN
        -- A journal without a series of its own draws the first visible series "BILAG".
        SELECT FIRST 1 S.ID FROM TUVOSYS_SERIENUMMER S
        WHERE UPPER(S.KODE) = 'BILAG' AND S.REGNSKABS_ID = :REGNSKABS_ID AND S.DELETED = 0
          AND S.SKJULT = 0
        ORDER BY S.ID
        INTO :STANDARD_ID;
        IF (EXISTS (SELECT 1 FROM TUVOFI_POSTKLADDELINJE L
                    INNER JOIN TUVOFI_POSTKLADDE K ON K.ID = L.POSTKLADDE_ID
                    WHERE L.REGNSKABS_ID = :REGNSKABS_ID AND L.BILAGSNR = :NUMMER
                      AND L.DELETED = 0
                      AND (K.NUMMERSERIE_ID = :SERIE_ID OR
                           (COALESCE(K.NUMMERSERIE_ID, 0) = 0 AND :SERIE_ID = :STANDARD_ID)))) THEN
            NUMMER = NULL;
        TEKST = UVO_SERIENR_TEKST(:FORMAT, :NUMMER);
        IF (EXISTS (SELECT 1 FROM TUVOFI_POSTERING P
                    WHERE P.REGNSKABS_ID = :REGNSKABS_ID
                      AND (P.BILAGSNR = TRIM(:VAERDI) OR P.BILAGSNR = :TEKST))) THEN
            NUMMER = NULL;
        IF (NUMMER IS NOT NULL) THEN
        BEGIN
            RDB$SET_CONTEXT('USER_TRANSACTION', 'UVO_NEDT_SERIENUMMER', SERIE_ID);
            UPDATE TUVOSYS_SERIENUMMER SET NUMMER = NUMMER - 1
            WHERE ID = :SERIE_ID AND NUMMER = :NUMMER;
            IF (ROW_COUNT > 0) THEN
                SERIENR_NEDTALT = 1;
            RDB$SET_CONTEXT('USER_TRANSACTION', 'UVO_NEDT_SERIENUMMER', NULL);
        END
    END
    SUSPEND;
END^

SET TERM ; ^
