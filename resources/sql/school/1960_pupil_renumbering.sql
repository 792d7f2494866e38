-- Renumbering the pupils of classes continuously across the classes.

SET TERM ^ ;

-- Numbers the class memberships of the list from 1 in list order; ids without a membership are
-- skipped and do not take a number.
CREATE PROCEDURE SET_ELEVNR_FORTLOEB_TVAERS_HOLD (AETH_ID_LISTE VARCHAR(32000))
AS
DECLARE ETH_ID INTEGER;
DECLARE NUMMER INTEGER = 0;
BEGIN
    FOR SELECT L.ID FROM SPLIT_ID_LISTE(:AETH_ID_LISTE) L ORDER BY L.NR INTO :ETH_ID DO
    BEGIN
        IF (EXISTS (SELECT 1 FROM TELEVTILHOLD WHERE ID = :ETH_ID)) THEN
        BEGIN
            NUMMER = NUMMER + 1;
            UPDATE TELEVTILHOLD SET ELEVNUMMER = :NUMMER WHERE ID = :ETH_ID;
        END
    END
END^

SET TERM ; ^
