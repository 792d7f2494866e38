-- The schools' rights, so that each demo user reaches what the README says: the demo school has
-- the enrolment (16), the certificate archive (32) and the absence designs (2); the private
-- school also the economy (8); the municipal administration the enrolment and absence designs.
-- Two demo users of level 1 open the private school and the administration.

INSERT INTO TSKOLERETTIGHEDER (SKOLEKODE, OPTIONS_BITVECTOR) VALUES (751001, 50);
INSERT INTO TSKOLERETTIGHEDER (SKOLEKODE, OPTIONS_BITVECTOR) VALUES (751030, 42);
INSERT INTO TSKOLERETTIGHEDER (SKOLEKODE, OPTIONS_BITVECTOR) VALUES (751900, 18);

INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV, OPTIONS_BITVECTOR, DELETED)
VALUES (5, 1, 'demo.friskole', NULL, 1, 1, -1, 0);
INSERT INTO TBRUGERKONTO (ID, UNITID, NAVN, HASHKODE, NIVEAU, AKTIV, OPTIONS_BITVECTOR, DELETED)
VALUES (6, 1, 'demo.forvaltning', NULL, 1, 1, -1, 0);

INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (5, 751030);
INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) VALUES (6, 751900);
