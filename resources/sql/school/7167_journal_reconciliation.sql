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

    FOR WITH LINJER AS (
            SELECT L.KONTO_ID AS KID, L.PARTNER_ID AS PID,
                UPPER(TRIM(COALESCE(L.KONTOTYPE_TILHOER, ''))) AS KTYPE, PA.KUNDETYPE AS PKIND,
                L.MOD_KONTO_ID AS MKID, L.MOD_PARTNER_ID AS MPID,
                UPPER(TRIM(COALESCE(L.MOD_KONTOTYPE_TILHOER, ''))) AS MKTYPE,
                MPA.KUNDETYPE AS MPKIND, L.BELOB AS BELOB, M.KONTO_ID AS MOMSKONTO,
                IIF(M.ID IS NULL, 0,
                    ROUND(L.BELOB * M.MOMSSATS / (M.MOMSSATS + 100), 2)) AS MOMS
            FROM TUVOFI_POSTKLADDELINJE L
            LEFT JOIN TUVOFI_MOMSTYPE M ON L.MOMSTYPE_ID > 0 AND M.ID = L.MOMSTYPE_ID
                AND M.DELETED = 0 AND M.REGNSKABS_ID = L.REGNSKABS_ID
            LEFT JOIN TUVOPA_PARTNER PA ON PA.ID = L.PARTNER_ID AND PA.DELETED = 0
                AND PA.REGNSKABS_ID = L.REGNSKABS_ID
            LEFT JOIN TUVOPA_PARTNER MPA ON MPA.ID = L.MOD_PARTNER_ID AND MPA.DELETED = 0
                AND MPA.REGNSKABS_ID = L.REGNSKABS_ID
            WHERE L.POSTKLADDE_ID = :KLADDE_ID AND L.REGNSKABS_ID = :REGNSKABS_ID
              AND L.DELETED = 0),
        SIDER AS (
            SELECT IIF(COALESCE(MKID, 0) > 0, MKID,
                    IIF(COALESCE(MPID, 0) > 0,
                        DECODE(MKTYPE, 'D', :SAMLEDEBITOR, 'K', :SAMLEKREDITOR,
                            IIF(MPKIND = 'K', :SAMLEKREDITOR, :SAMLEDEBITOR)), NULL)) AS SID,
                BELOB AS B
            FROM LINJER
            UNION ALL
            SELECT IIF(COALESCE(KID, 0) > 0, KID,
                    IIF(COALESCE(PID, 0) > 0,
                        DECODE(KTYPE, 'D', :SAMLEDEBITOR, 'K', :SAMLEKREDITOR,
                            IIF(PKIND = 'K', :SAMLEKREDITOR, :SAMLEDEBITOR)), NULL)),
                MOMS - BELOB
            FROM LINJER
            UNION ALL
            SELECT MOMSKONTO, -MOMS FROM LINJER WHERE MOMS <> 0)
        SELECT S.SID, SUM(S.B), K.KONTONR, K.BESKRIVELSE1
        FROM SIDER S
        JOIN TUVOFI_KONTO K ON K.ID = S.SID AND K.KONTOTYPE_ID = 1
            AND K.REGNSKABS_ID = :REGNSKABS_ID
        GROUP BY S.SID, K.KONTONR, K.BESKRIVELSE1
        ORDER BY K.KONTONR, S.SID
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
