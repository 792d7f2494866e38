-- A demo user of level 1 for the boarding school Egå Efterskole (751320), whose economy right (8)
-- opens the "Økonomi" menu of a boarding school on the economy's demo books, with the
-- periodisation run of its school fees.

INSERT INTO TSKOLERETTIGHEDER (SKOLEKODE, OPTIONS_BITVECTOR) VALUES (751320, 8);

INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV, OPTIONS_BITVECTOR, DELETED)
VALUES (7, 1, 'demo.efterskole', NULL, 1, 1, -1, 0);

INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (7, 751320);
