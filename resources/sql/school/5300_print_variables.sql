-- What the master card's print variables read beside the person row: the municipality moved
-- from. Columns that other scripts may also add are added only where missing.

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = 'TPERSON'
                    AND F.RDB$FIELD_NAME = 'FRAFLYTKOMKOD')) THEN
        EXECUTE STATEMENT 'ALTER TABLE TPERSON ADD FRAFLYTKOMKOD INTEGER';
END^

SET TERM ; ^

