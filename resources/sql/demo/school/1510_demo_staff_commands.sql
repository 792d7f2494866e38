-- Staff for the staff list's commands: MV of the demo school (1) has a web user (shared demo user
-- 1512) beside WU; AH (101) teaches classes and is in use, LM (1503) is not. AN of the main
-- school's department Nord also worked at Syd, where an inactive staff row keeps that person, so
-- copying AN there finds a colleague already on its staff. A person known only as a parent:
-- Mette Hansen (1001, CPR 1205844038), the mother in the demo families.
INSERT INTO LARER (ID, INITIALER, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR,
    EMAIL_ARB, KATEGORI, AKTIV, SKOLE_ID, WEBBRUGERID)
VALUES (1512, 'MV', 'Maja', 'Vestergaard', '1506921003', 1, '1992-06-15', 'Birkevej 3', 8210,
    'mv@skovbakke.demo.invalid', 'Lærer', 1, 1, 1512);

INSERT INTO LARERX (ID, INITIALER, PERSON_ID, SKOLE_ID, AKTIV, SLETTET)
SELECT 1513, 'AN', X.PERSON_ID, 13, 0, 0 FROM LARERX X WHERE X.ID = 1510;
