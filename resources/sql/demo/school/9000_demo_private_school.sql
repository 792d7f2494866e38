-- Last of the demo rows: its school years take the generator's next ids after every other school's.
-- A private school with the economy switched on (its rights are in the shared database), beside
-- the public demo school; its books are set of books 1, which the economy's demo rows fill. The
-- municipal administration of Aarhus (751900) is over both and the municipality's other schools.

UPDATE OR INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, NAVN_LEDER, NAVN_SEKRETAR,
    TLFNR, EMAIL, ADRESSE1, POSTNR, KOMMUNEID, ADMIN_KOMMUNE, FORVALTNING, EJERFORHOLD,
    HOVEDSKOLE, ZOPBRUGER, OPDATERINGID, DELETED)
VALUES (7520, 751030, 'Lærkehøj Friskole', 1, 'Susanne Bech', 'Mikkel Lund', '86 20 20 20',
    'laerkehoej@demo.invalid', 'Lærkevej 4', 8210, 751, 751, 0, 5, 0, 1, 1, 0)
MATCHING (ID);

-- The school year that contains today, the one before and the one after.
INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT, STARTDATO, SLUTDATO)
SELECT NEXT VALUE FOR TSKOLEAR_ID_GEN, 7520, Y.AAR + D.D,
       (Y.AAR + D.D) || '/' || LPAD(MOD(Y.AAR + D.D + 1, 100), 2, '0'), IIF(D.D = 0, 1, 0),
       CAST((Y.AAR + D.D) || '-08-01' AS DATE), CAST((Y.AAR + D.D + 1) || '-07-31' AS DATE)
FROM (SELECT EXTRACT(YEAR FROM CURRENT_DATE)
             - IIF(EXTRACT(MONTH FROM CURRENT_DATE) < 8, 1, 0) AS AAR FROM RDB$DATABASE) Y
CROSS JOIN (SELECT -1 AS D FROM RDB$DATABASE UNION ALL SELECT 0 FROM RDB$DATABASE
            UNION ALL SELECT 1 FROM RDB$DATABASE) D
WHERE NOT EXISTS (SELECT 1 FROM TSKOLEAR S WHERE S.SKOLEID = 7520 AND S.SKOLEAR = Y.AAR + D.D);
