-- A web user's login connects with the role ZOP_WEBBRUGER, which holds only what the client reads
-- of the school database before it refuses a web user: which shared database to open. That one
-- setting is read through VZOP_DELT_INDEX, so that the role reads no table.

CREATE ROLE ZOP_WEBBRUGER;

-- VZOP_DELT_INDEX: the index of the shared database's ticket (the TAPPSETTINGS row
-- 'ZOP_SHARED_PDB_LOGIN'); no row when none is set.
CREATE VIEW VZOP_DELT_INDEX (KEYVALUE) AS
SELECT S.KEYVALUE FROM TAPPSETTINGS S WHERE S.KEYNAME = 'ZOP_SHARED_PDB_LOGIN';
