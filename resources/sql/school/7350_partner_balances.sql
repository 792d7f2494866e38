-- Balances per partner on one account of a set of books at a date: the debtors on the collective
-- debtor account, the creditors on the collective creditor account.
SET TERM ^ ;

-- One row per partner with a live posting on the account dated on or before TIL_DATO: the name
-- of its catalogue row (a creditor's NAVN as first name), its number as an integer (empty when it
-- is not a whole number), its group, BELOB the sum up to TIL_DATO and PERIODE_SUM the sum from
-- FRA_DATO (all when null). The balance split by due date, the posting date where a posting has
-- none: AELDRE due more than 30 days before TIL_DATO, SIDSTE due within those 30 days,
-- INDEVAERENDE not yet due; the three sum to BELOB. Postings without a partner are in no row.
CREATE PROCEDURE UVO_POSTERING_SALDOER (
    REGNSKABS_ID INTEGER,
    SAMLEKONTOID INTEGER,
    FRA_DATO DATE,
    TIL_DATO DATE)
RETURNS (
    PARTNER_ID INTEGER,
    FORNAVN VARCHAR(100),
    EFTERNAVN VARCHAR(100),
    PARTNERNR BIGINT,
    PARTNER_GRP_NR INTEGER,
    PARTNER_GRP_TEKST VARCHAR(50),
    BELOB NUMERIC(18,2),
    PERIODE_SUM NUMERIC(18,2),
    AELDRE NUMERIC(18,2),
    SIDSTE NUMERIC(18,2),
    INDEVAERENDE NUMERIC(18,2))
AS
DECLARE VARIABLE NR VARCHAR(25);
DECLARE VARIABLE GRAENSE DATE;
DECLARE VARIABLE FOER NUMERIC(18,2);
BEGIN
    GRAENSE = DATEADD(-30 DAY TO TIL_DATO);
    -- One pass over the postings, grouped per partner, with as few sums as give every column;
    -- the names are joined once per partner, from the tables under the catalogue views.
    FOR SELECT S.PARTNER_ID,
            COALESCE(PE.FORNAVN, D.FORNAVN, K.NAVN),
            COALESCE(PE.EFTERNAVN, D.EFTERNAVN),
            TRIM(P.PARTNERNR), G.PARTNER_GRP_NR, G.TEKST,
            S.BELOB, S.FOER, S.AELDRE, S.INDEVAERENDE
        FROM (SELECT PO.PARTNER_ID,
                  SUM(PO.BELOB) AS BELOB,
                  SUM(IIF(PO.DATO < :FRA_DATO, PO.BELOB, 0)) AS FOER,
                  SUM(IIF(COALESCE(PO.FORFALDSDATO, PO.DATO) < :GRAENSE, PO.BELOB, 0)) AS AELDRE,
                  -- Every posting is dated on or before TIL_DATO: only a due date lies after.
                  SUM(IIF(PO.FORFALDSDATO > :TIL_DATO, PO.BELOB, 0)) AS INDEVAERENDE
              FROM TUVOFI_POSTERING PO
              WHERE PO.REGNSKABS_ID = :REGNSKABS_ID AND PO.KONTO_ID = :SAMLEKONTOID
                AND PO.DELETED = 0 AND PO.DATO <= :TIL_DATO AND PO.PARTNER_ID IS NOT NULL
              GROUP BY PO.PARTNER_ID) S
        LEFT JOIN TUVOPA_PARTNER P ON P.ID = S.PARTNER_ID
        LEFT JOIN TUVOPA_PARTNER_GRP G ON G.ID = P.PARTNER_GRP_ID
        LEFT JOIN TPERSON PE ON P.SYSTEM_ID IN ('ZOPBETALER', 'ZOPELEVER')
            AND PE.ID = P.SYSTEM_EKSTERN_ID
        LEFT JOIN TUVOPA_DEBITOR_INT D ON P.SYSTEM_ID = 'DEBITOR' AND D.ID = P.SYSTEM_EKSTERN_ID
        LEFT JOIN TUVOPA_KREDITOR_INT K ON P.SYSTEM_ID = 'KREDITOR'
            AND K.ID = P.SYSTEM_EKSTERN_ID
        INTO :PARTNER_ID, :FORNAVN, :EFTERNAVN, :NR, :PARTNER_GRP_NR, :PARTNER_GRP_TEKST,
            :BELOB, :FOER, :AELDRE, :INDEVAERENDE
    DO
    BEGIN
        -- A null from-date compares with no posting: the period is everything.
        PERIODE_SUM = BELOB - FOER;
        SIDSTE = BELOB - AELDRE - INDEVAERENDE;
        -- The number is a text: anything but a whole number gives an empty number, no error.
        PARTNERNR = IIF(COALESCE(NR, '') SIMILAR TO '[0-9]{1,18}', CAST(NR AS BIGINT), NULL);
        SUSPEND;
    END
END^

SET TERM ; ^
