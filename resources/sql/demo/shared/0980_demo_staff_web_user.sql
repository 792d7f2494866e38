-- The web user of the demo school's staff member WU (staff id 1506): named by the initials, "@"
-- and the school code.
INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV, OPTIONS_BITVECTOR, DELETED)
VALUES (1506, 1, 'WU@751001', NULL, 3, 1, 0, 0);
INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (1506, 751001);
