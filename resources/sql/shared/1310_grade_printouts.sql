-- The grade printouts (averages, protocols, grade sheet, standpoint and exam lists, the annex to
-- the certificate, statements), each with a template common to all schools as its default. The
-- templates are empty, which the engine lays out from the printout's names: every variable above
-- a table of the rows, until a school designs its own.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (21, 'Karaktergennemsnit', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (22, 'Karakterprotokol', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (23, 'Standpunktsliste', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (24, 'Karakterliste', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (25, 'Standpunktsprotokol', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (26, 'Karakterblad', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (27, 'Bilag til prøvebevis', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (28, 'Prøveprotokol', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (29, 'Mødeliste', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (128, 'Udtalelser', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (130, 'Terminsprøveprotokol', 'LIST');

-- The maker's templates are loaded as the maintenance tools load theirs.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
SELECT NEXT VALUE FOR GEN_SKABELON_ID, 1, U.ID, NULL, U.NAVN, '', 0, NULL FROM UDSKRIFT U
WHERE U.ID IN (21, 22, 23, 24, 25, 26, 27, 28, 29, 128, 130);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT U SET U.DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S
    WHERE S.UDSKRIFT_ID = U.ID)
WHERE U.ID IN (21, 22, 23, 24, 25, 26, 27, 28, 29, 128, 130);
