-- The journal window's reconciliation: the movement a journal's live lines would cause on each
-- status account, worked out as the posting engine expands the lines.

SET TERM ^ ;

-- One row per status account of the set of books that a live line of the journal touches, in
-- account-number order: the "Konto" side (MOD_) takes the amount, the "Mod konto" side its net
-- negated and the VAT account the VAT negated. A side without an account but with a partner goes
-- to the collective account of its register type ("D" debtor, "K" creditor) or else of the
-- partner's kind. The VAT is the amount's share at the type's rate, rounded to whole øre with
-- halves away from zero. NUV_SALDO is the sum of the account's live postings.
CREATE PROCEDURE SP_UVOFI_KLADDEBEVAEG_STATIKONT (
    KLADDE_ID INTEGER,
    REGNSKABS_ID INTEGER)
RETURNS (
    KONTO_ID INTEGER,
    BEVAEGELSE NUMERIC(18,2),
    KONTONR INTEGER,
    KONTONAVN VARCHAR(100),
    NUV_SALDO NUMERIC(18,2),
    NY_SALDO NUMERIC(18,2))
AS
DECLARE VARIABLE SAMLEDEBITOR INTEGER;
DECLARE VARIABLE SAMLEKREDITOR INTEGER;
BEGIN
    SELECT FIRST 1 NULLIF(COALESCE(I.SAMLEDEBITOR_KONTO_ID, 0), 0),
            NULLIF(COALESCE(I.SAMLEKREDITOR_KONTO_ID, 0), 0)
        FROM TUVOSYS_INDSTILLINGER I
        WHERE I.REGNSKABS_ID = :REGNSKABS_ID AND I.DELETED = 0
        ORDER BY I.ID
        INTO :SAMLEDEBITOR, :SAMLEKREDITOR;

    -- Each side reads the lines on its own: a partner's kind and a VAT type are looked up only
    -- for the lines that need them.
    FOR WITH SIDER AS (
            SELECT IIF(COALESCE(L.MOD_KONTO_ID, 0) > 0, L.MOD_KONTO_ID,
                    IIF(COALESCE(L.MOD_PARTNER_ID, 0) > 0,
                        DECODE(UPPER(TRIM(COALESCE(L.MOD_KONTOTYPE_TILHOER, ''))),
                            'D', :SAMLEDEBITOR, 'K', :SAMLEKREDITOR,
                            IIF(EXISTS (SELECT 1 FROM TUVOPA_PARTNER PA
                                    WHERE PA.ID = L.MOD_PARTNER_ID AND PA.DELETED = 0
                                      AND PA.REGNSKABS_ID = L.REGNSKABS_ID
                                      AND PA.KUNDETYPE = 'K'),
                                :SAMLEKREDITOR, :SAMLEDEBITOR)),
                        NULL)) AS SID,
                L.BELOB AS B
            FROM TUVOFI_POSTKLADDELINJE L
            WHERE L.POSTKLADDE_ID = :KLADDE_ID AND L.REGNSKABS_ID = :REGNSKABS_ID
              AND L.DELETED = 0
            UNION ALL
            SELECT IIF(COALESCE(L.KONTO_ID, 0) > 0, L.KONTO_ID,
                    IIF(COALESCE(L.PARTNER_ID, 0) > 0,
                        DECODE(UPPER(TRIM(COALESCE(L.KONTOTYPE_TILHOER, ''))),
                            'D', :SAMLEDEBITOR, 'K', :SAMLEKREDITOR,
                            IIF(EXISTS (SELECT 1 FROM TUVOPA_PARTNER PA
                                    WHERE PA.ID = L.PARTNER_ID AND PA.DELETED = 0
                                      AND PA.REGNSKABS_ID = L.REGNSKABS_ID
                                      AND PA.KUNDETYPE = 'K'),
                                :SAMLEKREDITOR, :SAMLEDEBITOR)),
                        NULL)),
                IIF(COALESCE(L.MOMSTYPE_ID, 0) > 0,
                    COALESCE((SELECT ROUND(L.BELOB * M.MOMSSATS / (M.MOMSSATS + 100), 2)
                        FROM TUVOFI_MOMSTYPE M
                        WHERE M.ID = L.MOMSTYPE_ID AND M.DELETED = 0
                          AND M.REGNSKABS_ID = L.REGNSKABS_ID), 0),
                    0) - L.BELOB
            FROM TUVOFI_POSTKLADDELINJE L
            WHERE L.POSTKLADDE_ID = :KLADDE_ID AND L.REGNSKABS_ID = :REGNSKABS_ID
              AND L.DELETED = 0
            UNION ALL
            SELECT M.KONTO_ID, -ROUND(L.BELOB * M.MOMSSATS / (M.MOMSSATS + 100), 2)
            FROM TUVOFI_POSTKLADDELINJE L
            JOIN TUVOFI_MOMSTYPE M ON M.ID = L.MOMSTYPE_ID AND M.DELETED = 0
                AND M.REGNSKABS_ID = L.REGNSKABS_ID
            WHERE L.POSTKLADDE_ID = :KLADDE_ID AND L.REGNSKABS_ID = :REGNSKABS_ID
              AND L.DELETED = 0 AND L.MOMSTYPE_ID > 0
              AND ROUND(L.BELOB * M.MOMSSATS / (M.MOMSSATS + 100), 2) <> 0)
        SELECT G.SID, G.B, K.KONTONR, K.BESKRIVELSE1
        FROM (SELECT S.SID, SUM(S.B) AS B FROM SIDER S WHERE S.SID IS NOT NULL GROUP BY S.SID) G
        JOIN TUVOFI_KONTO K ON K.ID = G.SID AND K.KONTOTYPE_ID = 1
            AND K.REGNSKABS_ID = :REGNSKABS_ID
        ORDER BY K.KONTONR, G.SID
        INTO :KONTO_ID, :BEVAEGELSE, :KONTONR, :KONTONAVN
    DO
    BEGIN
        SELECT COALESCE(SUM(P.BELOB), 0) FROM TUVOFI_POSTERING P
            WHERE P.REGNSKABS_ID = :REGNSKABS_ID AND P.KONTO_ID = :KONTO_ID AND P.DELETED = 0
            INTO :NUV_SALDO;
        NY_SALDO = NUV_SALDO + BEVAEGELSE;
        SUSPEND;
    END
END^

SET TERM ; ^
