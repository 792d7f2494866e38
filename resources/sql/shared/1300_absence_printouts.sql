-- The absence printouts of the classes and of the registration windows: the attendance protocol,
-- the lesson page, the month page and the four record cards. Each starts with a template common
-- to all schools and without a layout of its own, which the engine lays out from every name the
-- printout defines; the pages of a class print their pupils in the user's order.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (1, 'Fremmødeprotokol', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (9, 'Lektionsfravær-side', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (10, 'Månedsfravær-side', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (11, 'Fraværsstamkort (dagsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (12, 'Fraværsstamkort pr. dato', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (13, 'Fraværsstamkort (månedsfravær)', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (131, 'Fraværsstamkort pr. fag', 'LIST');

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
SELECT NEXT VALUE FOR GEN_SKABELON_ID, 1, U.ID, NULL, U.NAVN, NULL, 0, NULL
FROM UDSKRIFT U WHERE U.ID IN (1, 9, 10, 11, 12, 13, 131);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT U SET U.DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = U.ID)
WHERE U.ID IN (1, 9, 10, 11, 12, 13, 131);

INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER)
SELECT U.ID * 10 + K.NR, U.ID, K.NAVN, K.KOLONNE, K.NR
FROM UDSKRIFT U
CROSS JOIN (SELECT 1 AS NR, 'Elevnummer' AS NAVN, 'ETH.ELEVNUMMER' AS KOLONNE FROM RDB$DATABASE
    UNION ALL SELECT 2, 'Fornavn', 'P.FORNAVN' FROM RDB$DATABASE
    UNION ALL SELECT 3, 'Efternavn', 'P.EFTERNAVN' FROM RDB$DATABASE) K
WHERE U.ID IN (1, 9, 10);
