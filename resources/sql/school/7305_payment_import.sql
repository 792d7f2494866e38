-- The journal's payment import: whether a payment file of this name was booked before in the set
-- of books. The register's row itself is written when the file is booked.

SET TERM ^ ;

CREATE PROCEDURE SP_UVOFI_INDBETALINGER_IU (
    AFILNAVN VARCHAR(255),
    REGNSKABS_ID INTEGER)
RETURNS (
    FINDES SMALLINT)
AS
BEGIN
    FINDES = 0;
    IF (EXISTS (SELECT 1 FROM TUVOFI_INDBETALINGSFIL F
                WHERE F.REGNSKABS_ID = :REGNSKABS_ID
                  AND UPPER(F.FILNAVN) = UPPER(:AFILNAVN))) THEN
        FINDES = 1;
    SUSPEND;
END^

SET TERM ; ^
