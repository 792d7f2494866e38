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
BEGIN
    GRAENSE = DATEADD(-30 DAY TO TIL_DATO);
    -- One pass over the postings, grouped per partner; the names are joined once per partner.
    FOR SELECT S.PARTNER_ID,
            COALESCE(B.FORNAVN, D.FORNAVN, E.FORNAVN, K.FORNAVN),
            COALESCE(B.EFTERNAVN, D.EFTERNAVN, E.EFTERNAVN, K.EFTERNAVN),
            TRIM(P.PARTNERNR), G.PARTNER_GRP_NR, G.TEKST,
            S.BELOB, S.PERIODE_SUM, S.AELDRE, S.SIDSTE, S.INDEVAERENDE
        FROM (SELECT PO.PARTNER_ID,
                  SUM(PO.BELOB) AS BELOB,
                  SUM(IIF(CAST(:FRA_DATO AS DATE) IS NULL OR PO.DATO >= :FRA_DATO, PO.BELOB, 0))
                      AS PERIODE_SUM,
                  SUM(IIF(COALESCE(PO.FORFALDSDATO, PO.DATO) < :GRAENSE, PO.BELOB, 0)) AS AELDRE,
                  SUM(IIF(COALESCE(PO.FORFALDSDATO, PO.DATO) >= :GRAENSE
                          AND COALESCE(PO.FORFALDSDATO, PO.DATO) <= :TIL_DATO, PO.BELOB, 0))
                      AS SIDSTE,
                  SUM(IIF(COALESCE(PO.FORFALDSDATO, PO.DATO) > :TIL_DATO, PO.BELOB, 0))
                      AS INDEVAERENDE
              FROM TUVOFI_POSTERING PO
              WHERE PO.REGNSKABS_ID = :REGNSKABS_ID AND PO.KONTO_ID = :SAMLEKONTOID
                AND PO.DELETED = 0 AND PO.DATO <= :TIL_DATO AND PO.PARTNER_ID IS NOT NULL
              GROUP BY PO.PARTNER_ID) S
        LEFT JOIN TUVOPA_PARTNER P ON P.ID = S.PARTNER_ID
        LEFT JOIN TUVOPA_PARTNER_GRP G ON G.ID = P.PARTNER_GRP_ID
        LEFT JOIN VBETALERE2 B ON P.SYSTEM_ID = 'ZOPBETALER' AND B.ID = P.SYSTEM_EKSTERN_ID
        LEFT JOIN VDEBITORE2 D ON P.SYSTEM_ID = 'DEBITOR' AND D.ID = P.SYSTEM_EKSTERN_ID
        LEFT JOIN VZOPELEVER E ON P.SYSTEM_ID = 'ZOPELEVER' AND E.ID = P.SYSTEM_EKSTERN_ID
        LEFT JOIN VKREDITORE K ON P.SYSTEM_ID = 'KREDITOR' AND K.ID = P.SYSTEM_EKSTERN_ID
        INTO :PARTNER_ID, :FORNAVN, :EFTERNAVN, :NR, :PARTNER_GRP_NR, :PARTNER_GRP_TEKST,
            :BELOB, :PERIODE_SUM, :AELDRE, :SIDSTE, :INDEVAERENDE
    DO
    BEGIN
        -- The number is a text: anything but a whole number gives an empty number, no error.
        PARTNERNR = IIF(COALESCE(NR, '') SIMILAR TO '[0-9]{1,18}', CAST(NR AS BIGINT), NULL);
        SUSPEND;
    END
END^

SET TERM ; ^
