-- What the teachers of a class and the class-list commands work on: teams of the main school's
-- departments and one of the main school's own, a pupil of 1.A in department Nord who left
-- before the work date with a pupil number kept, and a teacher of Søby Skole (whose school year
-- 2026/27 has no teams) that the main school's classes must not take. All CPR numbers are made up.

INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, FAGBESKRIVELSE) VALUES (1150, 1102, 'Musik Nord', 0, 'Musik');
INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (1151, 1103, 'Idræt Syd', 0);
INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (1152, 1101, 'Fælles kor', 0);

INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, KON, FOEDDTO, ADRESSE1, POSTNR, KOMKOD, SKOLEKOD) VALUES (1150, 'Ditte', 'Fraflyt', '1107194068', 1, '2019-07-11', 'Fjordgade 3', 8210, 751, 12);
INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO, ELEVTYPE, ELEVNUMMER, ELEVKLASSETRIN) VALUES (1150, 1150, 1101, '2026-08-01', '2026-10-31', 1, 2, 1);

INSERT INTO TLARER (ID, INITIALER, FORNAVN, EFTERNAVN, AKTIV, SLETTET, SKOLEID) VALUES (1150, 'ØS', 'Øjvind', 'Søby', 1, 0, 3);

-- The demo's teacher rows carry ids of their own; new rows are numbered after them.
SET GENERATOR GEN_THOLDTILLARER_ID TO 5000;
