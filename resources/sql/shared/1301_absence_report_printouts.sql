-- The office's absence printouts: the reports of a period by day, lesson and month, the
-- statistics per class of the three kinds, the overview of registrations and approvals, and the
-- day-absence statistics per school and per class. Each starts with a template common to all
-- schools that the engine lays out from every name the printout defines; the reports print in
-- the user's sort order after the school.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (14, 'Fraværsrapport (dagsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (15, 'Fraværsrapport (lektionsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (16, 'Fraværsrapport (månedsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (17, 'Fraværsstatistik (dagsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (18, 'Fraværsstatistik (lektionsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (19, 'Fraværsstatistik (månedsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (20, 'Oversigt over fraværsregistreringer', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (124, 'Dagsfraværsstatistik (skoler)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (125, 'Dagsfraværsstatistik (klasser)', 'LIST');

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
SELECT NEXT VALUE FOR GEN_SKABELON_ID, 1, U.ID, NULL, U.NAVN, NULL, 0, NULL
FROM UDSKRIFT U WHERE U.ID IN (14, 15, 16, 17, 18, 19, 20, 124, 125);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT U SET U.DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = U.ID)
WHERE U.ID IN (14, 15, 16, 17, 18, 19, 20, 124, 125);

INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER)
SELECT U.ID * 10 + K.NR, U.ID, K.NAVN, K.KOLONNE, K.NR
FROM UDSKRIFT U
CROSS JOIN (SELECT 1 AS NR, 'Klasse' AS NAVN, 'H.BETEGNELSE' AS KOLONNE FROM RDB$DATABASE
    UNION ALL SELECT 2, 'Fornavn', 'P.FORNAVN' FROM RDB$DATABASE
    UNION ALL SELECT 3, 'Efternavn', 'P.EFTERNAVN' FROM RDB$DATABASE) K
WHERE U.ID IN (14, 16);
