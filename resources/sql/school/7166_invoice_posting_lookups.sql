-- What invoice posting reads beside the vouchers: the dimension values of a row as one text, so
-- that lines with the same values group together, and the account of a live product.

SET TERM ^ ;

-- The row's live dimension values as "dimension id:value id" pairs, sorted by dimension id and
-- joined by ","; the empty text when it has none.
CREATE PROCEDURE SP_UVO_GET_DIM_IDENT (
    REGNSKABS_ID INTEGER,
    TABLENAME VARCHAR(31),
    RECORD_ID INTEGER)
RETURNS (
    IDENT VARCHAR(2000))
AS
DECLARE VARIABLE DIMENSION_ID INTEGER;
DECLARE VARIABLE VAERDI_ID VARCHAR(25);
BEGIN
    IDENT = '';
    FOR SELECT R.DIMENSION_ID, R.VAERDI_ID FROM TUVODI_DIM_VAERDI_REL R
        INNER JOIN TUVOSYS_TABLEID T ON T.ID = R.VEDH_TABELSYSTEM_ID
        WHERE T.TABLENAME = UPPER(:TABLENAME) AND R.VEDH_VAERDI = :RECORD_ID
          AND R.REGNSKABS_ID = :REGNSKABS_ID AND R.DELETED = 0
        ORDER BY R.DIMENSION_ID, R.VAERDI_ID
        INTO :DIMENSION_ID, :VAERDI_ID
    DO
    BEGIN
        IF (IDENT <> '') THEN
            IDENT = IDENT || ',';
        IDENT = IDENT || DIMENSION_ID || ':' || COALESCE(VAERDI_ID, '');
    END
    SUSPEND;
END^

-- The account of the live product of the set of books; no row for a missing or deleted one.
CREATE PROCEDURE SP_UVO_VARE (
    VARE_ID INTEGER,
    REGNSKABS_ID INTEGER)
RETURNS (
    KONTO_ID INTEGER)
AS
BEGIN
    FOR SELECT V.KONTO_ID FROM TUVOPA_VARE V
        WHERE V.ID = :VARE_ID AND V.REGNSKABS_ID = :REGNSKABS_ID AND V.DELETED = 0
        INTO :KONTO_ID
    DO
        SUSPEND;
END^

SET TERM ; ^
