-- The account postings: the postings of a set of books by account with the start balance
-- before the period, a running balance and the account's year in the standard budget.

SET TERM ^ ;

-- One row per posting of the chosen accounts that meets the criteria, per account in number
-- order and within an account by date and voucher number as a number; with
-- AMEDTAG_KONTI_UDEN_BEVAEG = 1 an account without such postings gives one row with no posting
-- (ID and BELOB null). The text and partner criteria are values: with * or ? they are patterns
-- (any run, one character), the text ignoring case; any other character matches itself. The last
-- parameter tells the window (1) from the printouts (0) and changes nothing.
CREATE PROCEDURE SP_UVO_KONTOSPECIFIKATION (
    AKONTO_ER_VALGT SMALLINT,
    AREGNSKABS_ID INTEGER,
    AFRA_KONTO INTEGER,
    ATIL_KONTO INTEGER,
    ADATO_ER_VALGT SMALLINT,
    AFRA_DATO DATE,
    ATIL_DATO DATE,
    AFRA_BELOEB NUMERIC(18,2),
    ATIL_BELOEB NUMERIC(18,2),
    ABILAGSNR VARCHAR(25),
    POSTERING_TEKST VARCHAR(50),
    ABOGF_GRP INTEGER,
    APARTNERNR VARCHAR(25),
    AMEDTAG_KONTI_UDEN_BEVAEG SMALLINT,
    AKALDER SMALLINT)
RETURNS (
    FORNAVN VARCHAR(50),
    EFTERNAVN VARCHAR(50),
    ID INTEGER,
    DATO DATE,
    BELOB NUMERIC(18,2),
    TEKST VARCHAR(50),
    BILAGSNR VARCHAR(25),
    BOGF_GRP INTEGER,
    UDLIGNET SMALLINT,
    KONTOTYPE_TILHOER VARCHAR(1),
    KONTONR INTEGER,
    PARTNERNR BIGINT,
    KONTO_ID INTEGER,
    BESKRIVELSE VARCHAR(50),
    FORFALDSDATO DATE,
    SALDO NUMERIC(18,2),
    STARTSALDO NUMERIC(18,2),
    AARSOPGOERELSE SMALLINT,
    BUDGET_KONTO_AAR_SUM NUMERIC(18,2),
    KONTOTYPE_NAVN VARCHAR(10),
    KONTO_DELETED SMALLINT)
AS
DECLARE VARIABLE MED_KONTI SMALLINT;
DECLARE VARIABLE MED_DATO SMALLINT;
DECLARE VARIABLE BILAG_START VARCHAR(25);
DECLARE VARIABLE TEKST_LIG VARCHAR(50);
DECLARE VARIABLE TEKST_MOENSTER VARCHAR(200);
DECLARE VARIABLE PARTNER_LIG VARCHAR(25);
DECLARE VARIABLE PARTNER_MOENSTER VARCHAR(100);
DECLARE VARIABLE BUDGET_ID INTEGER;
DECLARE VARIABLE B NUMERIC(18,2);
DECLARE VARIABLE FUNDET SMALLINT;
DECLARE VARIABLE K_DELETED SMALLINT;
DECLARE VARIABLE K_BESKRIVELSE VARCHAR(100);
DECLARE VARIABLE K_TYPENAVN VARCHAR(30);
DECLARE VARIABLE P_TEKST VARCHAR(255);
DECLARE VARIABLE P_BILAGSNR VARCHAR(25);
DECLARE VARIABLE P_PARTNERNR VARCHAR(25);
DECLARE VARIABLE P_PARTNER_ID INTEGER;
BEGIN
    MED_KONTI = IIF(AKONTO_ER_VALGT = 1, 1, 0);
    MED_DATO = IIF(ADATO_ER_VALGT = 1, 1, 0);
    BILAG_START = NULLIF(TRIM(COALESCE(ABILAGSNR, '')), '');

    -- A criterion without wildcards is compared whole; one with them becomes a LIKE pattern in
    -- which every other character, the LIKE characters and the escape character among them, is
    -- escaped so that it stands for itself.
    TEKST_LIG = NULL;
    TEKST_MOENSTER = NULL;
    IF (TRIM(COALESCE(POSTERING_TEKST, '')) <> '') THEN
    BEGIN
        IF (POSITION('*' IN POSTERING_TEKST) > 0 OR POSITION('?' IN POSTERING_TEKST) > 0) THEN
            TEKST_MOENSTER = UPPER(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(POSTERING_TEKST,
                '\', '\\'), '%', '\%'), '_', '\_'), '*', '%'), '?', '_'));
        ELSE
            TEKST_LIG = UPPER(POSTERING_TEKST);
    END
    PARTNER_LIG = NULL;
    PARTNER_MOENSTER = NULL;
    IF (TRIM(COALESCE(APARTNERNR, '')) <> '') THEN
    BEGIN
        IF (POSITION('*' IN APARTNERNR) > 0 OR POSITION('?' IN APARTNERNR) > 0) THEN
            PARTNER_MOENSTER = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(APARTNERNR,
                '\', '\\'), '%', '\%'), '_', '\_'), '*', '%'), '?', '_');
        ELSE
            PARTNER_LIG = APARTNERNR;
    END

    BUDGET_ID = NULL;
    SELECT FIRST 1 S.STANDARD_BUDGET_ID FROM TUVOSYS_INDSTILLINGER S
    WHERE S.REGNSKABS_ID = :AREGNSKABS_ID AND S.DELETED = 0
    ORDER BY S.ID
    INTO :BUDGET_ID;

    FORNAVN = '';
    EFTERNAVN = '';

    FOR SELECT K.ID, K.KONTONR, K.BESKRIVELSE1, KT.NAVN, K.KONTOTYPE_TILHOER, K.DELETED
        FROM TUVOFI_KONTO K
        LEFT JOIN TUVOFI_KONTOTYPE KT ON KT.ID = K.KONTOTYPE_ID
        WHERE K.REGNSKABS_ID = :AREGNSKABS_ID AND K.KONTONR IS NOT NULL
          AND (:MED_KONTI = 0 OR ((:AFRA_KONTO IS NULL OR K.KONTONR >= :AFRA_KONTO)
                                  AND (:ATIL_KONTO IS NULL OR K.KONTONR <= :ATIL_KONTO)))
        ORDER BY K.KONTONR, K.ID
        INTO :KONTO_ID, :KONTONR, :K_BESKRIVELSE, :K_TYPENAVN, :KONTOTYPE_TILHOER, :K_DELETED
    DO
    BEGIN
        KONTO_DELETED = IIF(K_DELETED = 1, 1, 0);
        BESKRIVELSE = SUBSTRING(K_BESKRIVELSE FROM 1 FOR 50);
        KONTOTYPE_NAVN = SUBSTRING(K_TYPENAVN FROM 1 FOR 10);

        -- By the account's id, so that a deleted account of the same number adds nothing.
        STARTSALDO = NULL;
        IF (KONTO_DELETED = 0 AND MED_DATO = 1 AND AFRA_DATO IS NOT NULL) THEN
            SELECT SUM(P.BELOB) FROM TUVOFI_POSTERING P
            WHERE P.REGNSKABS_ID = :AREGNSKABS_ID AND P.KONTO_ID = :KONTO_ID
              AND P.DELETED = 0 AND P.DATO < :AFRA_DATO
            INTO :STARTSALDO;

        BUDGET_KONTO_AAR_SUM = NULL;
        IF (BUDGET_ID IS NOT NULL) THEN
            SELECT BK.BUDGET_KONTO_AAR_SUM
            FROM SP_UVO_BUDGET_HENT_KONTO_AAR_K(:BUDGET_ID, :AREGNSKABS_ID, :KONTO_ID) BK
            INTO :BUDGET_KONTO_AAR_SUM;

        B = COALESCE(STARTSALDO, 0);
        FUNDET = 0;
        IF (KONTO_DELETED = 0) THEN
        BEGIN
            FOR SELECT P.ID, P.DATO, P.BELOB, P.TEKST, P.BILAGSNR, P.BOGF_GRP,
                       COALESCE(P.UDLIGNET, 0), P.FORFALDSDATO, P.AARSOPGOERELSE, P.PARTNER_ID
                FROM TUVOFI_POSTERING P
                WHERE P.REGNSKABS_ID = :AREGNSKABS_ID AND P.KONTO_ID = :KONTO_ID
                  AND P.DELETED = 0
                  AND (:MED_DATO = 0 OR ((:AFRA_DATO IS NULL OR P.DATO >= :AFRA_DATO)
                                         AND (:ATIL_DATO IS NULL OR P.DATO <= :ATIL_DATO)))
                  AND (:AFRA_BELOEB IS NULL OR P.BELOB >= :AFRA_BELOEB)
                  AND (:ATIL_BELOEB IS NULL OR P.BELOB <= :ATIL_BELOEB)
                  AND (:BILAG_START IS NULL OR P.BILAGSNR STARTING WITH :BILAG_START)
                  AND (:ABOGF_GRP IS NULL OR P.BOGF_GRP = :ABOGF_GRP)
                  AND (:TEKST_LIG IS NULL OR UPPER(P.TEKST) = :TEKST_LIG)
                  AND (:TEKST_MOENSTER IS NULL OR UPPER(P.TEKST) LIKE :TEKST_MOENSTER ESCAPE '\')
                -- Digits padded to one width sort as their numbers; one with letters as 0.
                ORDER BY P.DATO,
                         IIF(LOWER(P.BILAGSNR) <> UPPER(P.BILAGSNR), '0',
                             LPAD(TRIM(COALESCE(P.BILAGSNR, '')), 25, '0')),
                         P.ID
                INTO :ID, :DATO, :BELOB, :P_TEKST, :P_BILAGSNR, :BOGF_GRP, :UDLIGNET,
                     :FORFALDSDATO, :AARSOPGOERELSE, :P_PARTNER_ID
            DO
            BEGIN
                -- The partner is read only for the postings that have one.
                P_PARTNERNR = NULL;
                PARTNERNR = NULL;
                IF (P_PARTNER_ID IS NOT NULL) THEN
                BEGIN
                    SELECT PA.PARTNERNR FROM TUVOPA_PARTNER PA WHERE PA.ID = :P_PARTNER_ID
                    INTO :P_PARTNERNR;
                    PARTNERNR = IIF(TRIM(P_PARTNERNR) SIMILAR TO '[0-9]{1,18}',
                                    CAST(TRIM(P_PARTNERNR) AS BIGINT), NULL);
                END
                IF ((PARTNER_LIG IS NULL OR P_PARTNERNR = PARTNER_LIG)
                    AND (PARTNER_MOENSTER IS NULL
                         OR P_PARTNERNR LIKE PARTNER_MOENSTER ESCAPE '\')) THEN
                BEGIN
                    FUNDET = 1;
                    -- A voucher number with letters goes in front of the text, so that the
                    -- number column holds only numbers.
                    IF (LOWER(P_BILAGSNR) <> UPPER(P_BILAGSNR)) THEN
                    BEGIN
                        TEKST = SUBSTRING(P_BILAGSNR || '_' || COALESCE(P_TEKST, '')
                                          FROM 1 FOR 50);
                        BILAGSNR = '0';
                    END
                    ELSE
                    BEGIN
                        TEKST = SUBSTRING(P_TEKST FROM 1 FOR 50);
                        BILAGSNR = P_BILAGSNR;
                    END
                    B = B + BELOB;
                    SALDO = NULLIF(B, 0);
                    SUSPEND;
                END
            END
        END

        IF (FUNDET = 0 AND AMEDTAG_KONTI_UDEN_BEVAEG = 1) THEN
        BEGIN
            ID = NULL;
            DATO = NULL;
            BELOB = NULL;
            TEKST = NULL;
            BILAGSNR = NULL;
            BOGF_GRP = NULL;
            UDLIGNET = 0;
            FORFALDSDATO = NULL;
            AARSOPGOERELSE = 0;
            PARTNERNR = NULL;
            SALDO = NULLIF(B, 0);
            SUSPEND;
        END
    END
END^

SET TERM ; ^
