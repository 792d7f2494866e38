-- The customer list reads each customer's postings for its balance and latest posting date. The
-- posting scripts own the postings table; where they have not run, its least form is made here
-- so that the customer register works on its own.
SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS R WHERE R.RDB$RELATION_NAME = 'TUVOFI_POSTERING'))
    THEN
        EXECUTE STATEMENT 'CREATE TABLE TUVOFI_POSTERING (
            ID INTEGER NOT NULL,
            KONTO_ID INTEGER,
            PARTNER_ID INTEGER,
            DATO DATE,
            BELOB NUMERIC(18, 2),
            TEKST VARCHAR(100),
            BILAGSNR VARCHAR(25),
            FORFALDSDATO DATE,
            UDLIGNET SMALLINT DEFAULT 0,
            REGNSKABS_ID INTEGER NOT NULL,
            DELETED SMALLINT DEFAULT 0 NOT NULL,
            CONSTRAINT PK_TUVOFI_POSTERING PRIMARY KEY (ID))';
END^

SET TERM ; ^
