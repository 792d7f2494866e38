-- The price of one SMS part, set per installation in TAPPSETTINGS (KEYNAME 'SMS_PRIS', a number
-- with "." as separator); no row when it is not set, and the client then uses its own default.

SET TERM ^ ;

-- One row with the price per SMS part, or none when the price is not set.
CREATE PROCEDURE HENT_SMS_PRIS
RETURNS (SMS_PRIS NUMERIC(18, 4))
AS
DECLARE TEKST VARCHAR(4000);
BEGIN
    FOR SELECT TRIM(KEYVALUE) FROM TAPPSETTINGS WHERE KEYNAME = 'SMS_PRIS' AND KEYVALUE IS NOT NULL
        INTO :TEKST
    DO
    BEGIN
        SMS_PRIS = CAST(TEKST AS NUMERIC(18, 4));
        SUSPEND;
    END
END^

SET TERM ; ^
