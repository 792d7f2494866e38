-- Deleting a customer: refused while anything of the books or the school side still points at
-- it. Vouchers, journal lines and reminders have scripts of their own that may not have run; a
-- table that is not there holds nothing that points at the customer. TJEK_BETALER is 1 from the
-- customer catalogue, where a payer ticked on the school side is kept, and 0 for a creditor.
SET TERM ^ ;

CREATE PROCEDURE SP_UVO_KUNDE_HAR_RAEKKER (
    TABEL VARCHAR(31),
    PARTNER_ID INTEGER,
    REGNSKABS_ID INTEGER)
RETURNS (
    FINDES SMALLINT)
AS
DECLARE VARIABLE ANTAL INTEGER;
BEGIN
    FINDES = 0;
    IF (EXISTS (SELECT 1 FROM RDB$RELATIONS R WHERE R.RDB$RELATION_NAME = :TABEL)) THEN
    BEGIN
        -- The table name is one of the fixed names of SP_UVO_SLET_KUNDE, never outside text.
        EXECUTE STATEMENT ('SELECT COUNT(*) FROM ' || TABEL ||
            ' T WHERE T.PARTNER_ID = ? AND T.REGNSKABS_ID = ? AND T.DELETED = 0')
            (:PARTNER_ID, :REGNSKABS_ID)
            INTO :ANTAL;
        IF (ANTAL > 0) THEN
            FINDES = 1;
    END
    SUSPEND;
END^

CREATE PROCEDURE SP_UVO_SLET_KUNDE (
    PARTNER_ID INTEGER,
    REGNSKABS_ID INTEGER,
    TJEK_BETALER SMALLINT)
RETURNS (
    STATUS VARCHAR(100),
    SLETTET SMALLINT)
AS
DECLARE VARIABLE SYSTEM_ID VARCHAR(10);
DECLARE VARIABLE EKSTERN_ID INTEGER;
DECLARE VARIABLE FINDES SMALLINT;
BEGIN
    SLETTET = 0;
    STATUS = 'Der opstod en fejl under sletning af kunde!';
    SYSTEM_ID = NULL;
    SELECT P.SYSTEM_ID, P.SYSTEM_EKSTERN_ID FROM TUVOPA_PARTNER P
    WHERE P.ID = :PARTNER_ID AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0
    INTO :SYSTEM_ID, :EKSTERN_ID;
    IF (SYSTEM_ID IS NULL) THEN
    BEGIN
        SUSPEND;
        EXIT;
    END

    SELECT FINDES FROM SP_UVO_KUNDE_HAR_RAEKKER('TUVOPA_BILAG', :PARTNER_ID, :REGNSKABS_ID)
    INTO :FINDES;
    IF (FINDES = 1) THEN
        STATUS = 'betaleren har tilknyttet bilag!';
    ELSE
    BEGIN
        SELECT FINDES FROM SP_UVO_KUNDE_HAR_RAEKKER('TUVOFI_POSTKLADDELINJE', :PARTNER_ID,
            :REGNSKABS_ID)
        INTO :FINDES;
        IF (FINDES = 1) THEN
            STATUS = 'betaleren har tilknyttet kladdelinjer!';
        ELSE IF (EXISTS (SELECT 1 FROM TUVOFI_POSTERING PO
                         WHERE PO.PARTNER_ID = :PARTNER_ID AND PO.REGNSKABS_ID = :REGNSKABS_ID
                           AND PO.DELETED = 0)) THEN
            STATUS = 'betaleren har tilknyttet posteringer!';
        ELSE IF (EXISTS (SELECT 1 FROM TUVOPA_PBSTILMELDTE PBS
                         WHERE PBS.PARTNER_ID = :PARTNER_ID AND PBS.REGNSKABS_ID = :REGNSKABS_ID
                           AND PBS.DELETED = 0)) THEN
            STATUS = 'betaleren er tilmeldt PBS!';
        ELSE
        BEGIN
            SELECT FINDES FROM SP_UVO_KUNDE_HAR_RAEKKER('TUVOPA_RYKKERHISTORIK', :PARTNER_ID,
                :REGNSKABS_ID)
            INTO :FINDES;
            IF (FINDES = 1) THEN
                STATUS = 'betaleren har rykker historik!';
            ELSE IF (COALESCE(TJEK_BETALER, 0) = 1 AND SYSTEM_ID = 'ZOPBETALER' AND
                     EXISTS (SELECT 1 FROM TBETALER B WHERE B.ID = :EKSTERN_ID
                               AND B.ER_BETALER = 1)) THEN
                STATUS = 'betaleren har flueben i betaler!';
            ELSE IF (EXISTS (SELECT 1 FROM TABONNEMENT A
                             WHERE A.PARTNER_ID = :PARTNER_ID AND A.DELETED = 0)) THEN
                STATUS = 'betaleren har tilknyttet abonnementer!';
            ELSE
            BEGIN
                UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = :PARTNER_ID;
                UPDATE TUVOPA_PARTNER_NOTE SET DELETED = 1
                WHERE PARTNER_ID = :PARTNER_ID AND REGNSKABS_ID = :REGNSKABS_ID;
                STATUS = 'Betaler blev slettet!';
                SLETTET = 1;
            END
        END
    END
    SUSPEND;
END^

SET TERM ; ^
