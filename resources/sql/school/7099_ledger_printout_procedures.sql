-- The procedures the ledger printouts read: the balances of the chart with dates, and a budget's
-- sums per account for a period and its year. Amounts are decimal columns.

SET TERM ^ ;

-- As before, and with A = 1 SALDO, the account's balance for FRADATO..TILDATO (null dates leave
-- the period open): a status account sums its postings from the from date, in a whole-year
-- period (1 January to 31 December) or without a from date all postings up to the to date; an
-- operating account sums the period's postings but for year-end closings dated on the to date or
-- later; a line with an account range (a sum account) adds both rules over the plain accounts of
-- the standard chart in its range; another line of an alternative chart has 0. Without A = 1
-- SALDO is null.
ALTER PROCEDURE SP_UVOKONTO_DATO_S (
    FRADATO DATE,
    TILDATO DATE,
    I_REGNSKABS_ID INTEGER,
    ALTERNATIV_PLAN_ID INTEGER,
    A INTEGER,
    B INTEGER,
    C INTEGER)
RETURNS (
    ID INTEGER,
    KONTO_ALT_ID INTEGER,
    KONTONR INTEGER,
    BESKRIVELSE VARCHAR(100),
    KONTOTYPE_ID INTEGER,
    KONTOTYPE VARCHAR(30),
    KONTOTYPE_TILHOER VARCHAR(1),
    FRA_KONTONR INTEGER,
    TIL_KONTONR INTEGER,
    REGNSKABS_ID INTEGER,
    MEDTAG_IKKE SMALLINT,
    SALDO NUMERIC(18,2))
AS
DECLARE VARIABLE HELT_AAR SMALLINT;
BEGIN
    HELT_AAR = 0;
    IF (FRADATO IS NOT NULL AND TILDATO IS NOT NULL
        AND EXTRACT(MONTH FROM FRADATO) = 1 AND EXTRACT(DAY FROM FRADATO) = 1
        AND EXTRACT(MONTH FROM TILDATO) = 12 AND EXTRACT(DAY FROM TILDATO) = 31) THEN
        HELT_AAR = 1;
    FOR SELECT K.ID, AL.KONTO_ALT_ID, K.KONTONR, K.BESKRIVELSE1, K.KONTOTYPE_ID, KT.NAVN,
               K.KONTOTYPE_TILHOER, COALESCE(K.FRA_KONTONR, 0), COALESCE(K.TIL_KONTONR, 0),
               K.REGNSKABS_ID, COALESCE(AL.MEDTAG_IKKE, 0)
        FROM TUVOFI_KONTO K
        LEFT OUTER JOIN TUVOFI_KONTOTYPE KT ON KT.ID = K.KONTOTYPE_ID
        LEFT OUTER JOIN TUVOFI_KONTO_ALT AL ON AL.KONTO_ID = K.ID
            AND AL.REGNSKABS_ID = :I_REGNSKABS_ID
            AND AL.ALTERNATIV_PLAN_ID = :ALTERNATIV_PLAN_ID AND AL.DELETED = 0
        WHERE K.REGNSKABS_ID = :I_REGNSKABS_ID AND K.DELETED = 0
        INTO :ID, :KONTO_ALT_ID, :KONTONR, :BESKRIVELSE, :KONTOTYPE_ID, :KONTOTYPE,
             :KONTOTYPE_TILHOER, :FRA_KONTONR, :TIL_KONTONR, :REGNSKABS_ID, :MEDTAG_IKKE
    DO
    BEGIN
        SALDO = NULL;
        IF (A = 1) THEN
            SELECT COALESCE(SUM(P.BELOB), 0)
            FROM TUVOFI_POSTERING P
            JOIN TUVOFI_KONTO PK ON PK.ID = P.KONTO_ID
            WHERE P.REGNSKABS_ID = :I_REGNSKABS_ID AND P.DELETED = 0
              AND COALESCE(PK.FRA_KONTONR, 0) <= 0 AND COALESCE(PK.TIL_KONTONR, 0) <= 0
              AND IIF(:FRA_KONTONR > 0 OR :TIL_KONTONR > 0,
                      IIF(PK.KONTONR BETWEEN :FRA_KONTONR AND :TIL_KONTONR, 1, 0),
                      IIF(PK.ID = :ID, 1, 0)) = 1
              AND (:TILDATO IS NULL OR P.DATO <= :TILDATO)
              AND IIF(PK.KONTOTYPE_ID = 1,
                      IIF(:HELT_AAR = 1 OR :FRADATO IS NULL OR P.DATO >= :FRADATO, 1, 0),
                      IIF((:FRADATO IS NULL OR P.DATO >= :FRADATO)
                          AND (P.AARSOPGOERELSE = 0 OR :TILDATO IS NULL OR P.DATO < :TILDATO),
                          1, 0)) = 1
            INTO :SALDO;
        SUSPEND;
    END
    FOR SELECT -AL.KONTO_ALT_ID, AL.KONTO_ALT_ID, AL.KONTONR, AL.BESKRIVELSE, AL.KONTOTYPE_ID,
               KT.NAVN, AL.KONTOTYPE_TILHOER, COALESCE(AL.FRA_KONTONR, 0),
               COALESCE(AL.TIL_KONTONR, 0), AL.REGNSKABS_ID, AL.MEDTAG_IKKE
        FROM TUVOFI_KONTO_ALT AL
        LEFT OUTER JOIN TUVOFI_KONTOTYPE KT ON KT.ID = AL.KONTOTYPE_ID
        WHERE AL.REGNSKABS_ID = :I_REGNSKABS_ID AND AL.ALTERNATIV_PLAN_ID = :ALTERNATIV_PLAN_ID
            AND AL.KONTO_ID IS NULL AND AL.DELETED = 0
        INTO :ID, :KONTO_ALT_ID, :KONTONR, :BESKRIVELSE, :KONTOTYPE_ID, :KONTOTYPE,
             :KONTOTYPE_TILHOER, :FRA_KONTONR, :TIL_KONTONR, :REGNSKABS_ID, :MEDTAG_IKKE
    DO
    BEGIN
        SALDO = NULL;
        IF (A = 1) THEN
        BEGIN
            SALDO = 0;
            IF (FRA_KONTONR > 0 OR TIL_KONTONR > 0) THEN
                SELECT COALESCE(SUM(P.BELOB), 0)
                FROM TUVOFI_POSTERING P
                JOIN TUVOFI_KONTO PK ON PK.ID = P.KONTO_ID
                WHERE P.REGNSKABS_ID = :I_REGNSKABS_ID AND P.DELETED = 0
                  AND COALESCE(PK.FRA_KONTONR, 0) <= 0 AND COALESCE(PK.TIL_KONTONR, 0) <= 0
                  AND PK.KONTONR BETWEEN :FRA_KONTONR AND :TIL_KONTONR
                  AND (:TILDATO IS NULL OR P.DATO <= :TILDATO)
                  AND IIF(PK.KONTOTYPE_ID = 1,
                          IIF(:HELT_AAR = 1 OR :FRADATO IS NULL OR P.DATO >= :FRADATO, 1, 0),
                          IIF((:FRADATO IS NULL OR P.DATO >= :FRADATO)
                              AND (P.AARSOPGOERELSE = 0 OR :TILDATO IS NULL
                                   OR P.DATO < :TILDATO), 1, 0)) = 1
                INTO :SALDO;
        END
        SUSPEND;
    END
END^

-- Every live account of the set of books with the budget's sums: BUDGET_KONTO_PERIODE_SUM the
-- months from the from date's month to the to date's month (a null date leaves its end open, so
-- both null is the whole year; none when the from month is the later), BUDGET_KONTO_AAR_SUM the
-- twelve months. 0 for an account without a row, and for a budget deleted or of other books.
CREATE PROCEDURE SP_UVO_BUDGET_HENT_PERIODE_AAR (
    BUDGET_ID INTEGER,
    FRADATO DATE,
    TILDATO DATE,
    REGNSKABS_ID INTEGER)
RETURNS (
    KONTO_ID INTEGER,
    BUDGET_KONTO_PERIODE_SUM NUMERIC(18,2),
    BUDGET_KONTO_AAR_SUM NUMERIC(18,2))
AS
DECLARE VARIABLE FRA_MD INTEGER;
DECLARE VARIABLE TIL_MD INTEGER;
BEGIN
    FRA_MD = COALESCE(EXTRACT(MONTH FROM FRADATO), 1);
    TIL_MD = COALESCE(EXTRACT(MONTH FROM TILDATO), 12);
    FOR SELECT K.ID,
               COALESCE(IIF(1 BETWEEN :FRA_MD AND :TIL_MD, P.JANUAR_BELOEB, 0)
                      + IIF(2 BETWEEN :FRA_MD AND :TIL_MD, P.FEBRUAR_BELOEB, 0)
                      + IIF(3 BETWEEN :FRA_MD AND :TIL_MD, P.MARTS_BELOEB, 0)
                      + IIF(4 BETWEEN :FRA_MD AND :TIL_MD, P.APRIL_BELOEB, 0)
                      + IIF(5 BETWEEN :FRA_MD AND :TIL_MD, P.MAJ_BELOEB, 0)
                      + IIF(6 BETWEEN :FRA_MD AND :TIL_MD, P.JUNI_BELOEB, 0)
                      + IIF(7 BETWEEN :FRA_MD AND :TIL_MD, P.JULI_BELOEB, 0)
                      + IIF(8 BETWEEN :FRA_MD AND :TIL_MD, P.AUGUST_BELOEB, 0)
                      + IIF(9 BETWEEN :FRA_MD AND :TIL_MD, P.SEPTEMBER_BELOEB, 0)
                      + IIF(10 BETWEEN :FRA_MD AND :TIL_MD, P.OKTOBER_BELOEB, 0)
                      + IIF(11 BETWEEN :FRA_MD AND :TIL_MD, P.NOVEMBER_BELOEB, 0)
                      + IIF(12 BETWEEN :FRA_MD AND :TIL_MD, P.DECEMBER_BELOEB, 0), 0),
               COALESCE(P.JANUAR_BELOEB + P.FEBRUAR_BELOEB + P.MARTS_BELOEB + P.APRIL_BELOEB
                      + P.MAJ_BELOEB + P.JUNI_BELOEB + P.JULI_BELOEB + P.AUGUST_BELOEB
                      + P.SEPTEMBER_BELOEB + P.OKTOBER_BELOEB + P.NOVEMBER_BELOEB
                      + P.DECEMBER_BELOEB, 0)
        FROM TUVOFI_KONTO K
        LEFT OUTER JOIN TUVOBU_BUDGETPOSTER P ON P.KONTO_ID = K.ID AND P.BUDGET_ID = :BUDGET_ID
            AND EXISTS (SELECT 1 FROM TUVOBU_BUDGET_NY B
                        WHERE B.ID = :BUDGET_ID AND B.REGNSKABS_ID = :REGNSKABS_ID
                          AND B.DELETED = 0)
        WHERE K.REGNSKABS_ID = :REGNSKABS_ID AND K.DELETED = 0
        INTO :KONTO_ID, :BUDGET_KONTO_PERIODE_SUM, :BUDGET_KONTO_AAR_SUM
    DO
        SUSPEND;
END^

SET TERM ; ^
