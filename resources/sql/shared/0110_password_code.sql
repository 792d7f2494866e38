-- ZOP_KODE: the stored code of a password (RC4 keyed with the SHA-1 digest of its Latin-1 bytes,
-- applied to those bytes, in Base64), computed by our UDR library; NULL for NULL.
CREATE FUNCTION ZOP_KODE (TEKST VARCHAR(100) CHARACTER SET ISO8859_1)
RETURNS VARCHAR(136) CHARACTER SET ISO8859_1
EXTERNAL NAME 'zop_udr!self_keyed_rc4' ENGINE UDR;

SET TERM ^ ;

-- SP_SKIFTADGANGSKODE: gives the user the new password's code and a new current history row;
-- returns STATUS 0 and the code, or STATUS -1 (nothing changed) when there is no such user.
-- The parameter is as long as a password whose code fits HASHKODE (50).
CREATE PROCEDURE SP_SKIFTADGANGSKODE (
    BRUGERID INTEGER,
    NYADGANGSKODE VARCHAR(36) CHARACTER SET ISO8859_1)
RETURNS (
    STATUS INTEGER,
    HASHKODE VARCHAR(50) CHARACTER SET ISO8859_1)
AS
DECLARE VARIABLE NU TIMESTAMP;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM TBRUGER B WHERE B.ID = :BRUGERID AND B.DELETED = 0)) THEN
    BEGIN
        STATUS = -1;
        HASHKODE = NULL;
        SUSPEND;
        EXIT;
    END
    HASHKODE = ZOP_KODE(:NYADGANGSKODE);
    NU = CURRENT_TIMESTAMP;
    -- The user's row first: a concurrent change of the same user waits here.
    UPDATE TBRUGERKONTO SET HASHKODE = :HASHKODE WHERE ID = :BRUGERID;
    UPDATE TPW_KODEHISTORIK SET SLUTDATO = :NU WHERE BRUGERID = :BRUGERID AND SLUTDATO IS NULL;
    INSERT INTO TPW_KODEHISTORIK (BRUGERID, HASH, STARTDATO) VALUES (:BRUGERID, :HASHKODE, :NU);
    STATUS = 0;
    SUSPEND;
END^

SET TERM ; ^
