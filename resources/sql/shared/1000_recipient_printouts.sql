-- The letters (2 to pupils, 51 to custodians) and address labels (3 to pupils, 52 to
-- custodians) to a chosen set of pupils, with a template common to all schools for each: a letter
-- with the school's letterhead, the recipient block and the letter's text flowing on over further
-- pages, and a sheet of 3 x 8 address labels. To custodians, the names of the parents addressed
-- stand above their address; a recipient without parent names gets the pupil's address.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (2, 'Brev til elever', 'LABEL');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (51, 'Brev til forældre', 'LABEL');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (3, 'Etiketter til elever', 'LABEL');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (52, 'Etiketter til forældre', 'LABEL');

-- The maker's templates are loaded as the maintenance tools load theirs.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 2, NULL, 'Brev til elever', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 20, "top": 15, "right": 20, "bottom": 12}},
    "font": {"family": "DejaVu Sans", "size": 11},
    "labels": {"rows": 1, "columns": 1},
    "objects": [
        {"type": "text", "x": 100, "y": 0, "width": 70, "height": 28, "align": "right",
         "font": {"size": 9}, "visible": "Page() = 1",
         "value": "Skole.Navn & ''\n'' & Skole.Adresse & ''\n'' & Skole.Postnr & '' '' & Skole.Postdistrikt & If(Empty(Skole.Telefon), '''', ''\nTlf. '' & Skole.Telefon) & If(Empty(Skole.Email), '''', ''\n'' & Skole.Email)"},
        {"type": "line", "x": 0, "y": 27, "width": 170, "height": 0, "lineWidth": 0.3,
         "visible": "Page() = 1"},
        {"type": "text", "x": 0, "y": 35, "width": 90, "height": 25, "visible": "Page() = 1",
         "value": "Modtager.Fornavn & '' '' & Modtager.Efternavn & ''\n'' & Modtager.Adresse1 & If(Empty(Modtager.Adresse2), '''', ''\n'' & Modtager.Adresse2) & ''\n'' & Modtager.Postnr & '' '' & Modtager.Postdistrikt"},
        {"type": "text", "x": 100, "y": 62, "width": 70, "height": 6, "align": "right",
         "visible": "Page() = 1", "value": "FormatDate(Today(), ''d. MMMM yyyy'')"},
        {"type": "rtf", "name": "Brev", "x": 0, "y": 75, "width": 170, "value": "Brevtekst",
         "flow": true, "nextY": 0}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 51, NULL, 'Brev til forældre', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 20, "top": 15, "right": 20, "bottom": 12}},
    "font": {"family": "DejaVu Sans", "size": 11},
    "labels": {"rows": 1, "columns": 1},
    "objects": [
        {"type": "text", "x": 100, "y": 0, "width": 70, "height": 28, "align": "right",
         "font": {"size": 9}, "visible": "Page() = 1",
         "value": "Skole.Navn & ''\n'' & Skole.Adresse & ''\n'' & Skole.Postnr & '' '' & Skole.Postdistrikt & If(Empty(Skole.Telefon), '''', ''\nTlf. '' & Skole.Telefon) & If(Empty(Skole.Email), '''', ''\n'' & Skole.Email)"},
        {"type": "line", "x": 0, "y": 27, "width": 170, "height": 0, "lineWidth": 0.3,
         "visible": "Page() = 1"},
        {"type": "text", "x": 0, "y": 35, "width": 90, "height": 25, "visible": "Page() = 1",
         "value": "If(Empty(Modtager.Mor.Fornavn) and Empty(Modtager.Far.Fornavn), ''For\u00e6ldre til '' & Modtager.Fornavn & '' '' & Modtager.Efternavn, If(Empty(Modtager.Mor.Fornavn), '''', Modtager.Mor.Fornavn & '' '' & Modtager.Mor.Efternavn) & If(Empty(Modtager.Mor.Fornavn) or Empty(Modtager.Far.Fornavn), '''', '' og '') & If(Empty(Modtager.Far.Fornavn), '''', Modtager.Far.Fornavn & '' '' & Modtager.Far.Efternavn)) & ''\n'' & If(Empty(Modtager.Mor.Adresse1) and Empty(Modtager.Mor.Postnr), Modtager.Adresse1 & If(Empty(Modtager.Adresse2), '''', ''\n'' & Modtager.Adresse2) & ''\n'' & Modtager.Postnr & '' '' & Modtager.Postdistrikt, Modtager.Mor.Adresse1 & If(Empty(Modtager.Mor.Adresse2), '''', ''\n'' & Modtager.Mor.Adresse2) & ''\n'' & Modtager.Mor.Postnr & '' '' & Modtager.Mor.Postdistrikt)"},
        {"type": "text", "x": 100, "y": 62, "width": 70, "height": 6, "align": "right",
         "visible": "Page() = 1", "value": "FormatDate(Today(), ''d. MMMM yyyy'')"},
        {"type": "rtf", "name": "Brev", "x": 0, "y": 75, "width": 170, "value": "Brevtekst",
         "flow": true, "nextY": 0}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 3, NULL, 'Etiketter 3 x 8', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 0, "top": 4.5, "right": 0, "bottom": 4.5}},
    "font": {"family": "DejaVu Sans", "size": 10},
    "labels": {"rows": 8, "columns": 3, "width": 70, "height": 36},
    "objects": [
        {"type": "text", "x": 6, "y": 5, "width": 58, "height": 26,
         "value": "Modtager.Fornavn & '' '' & Modtager.Efternavn & ''\n'' & Modtager.Adresse1 & If(Empty(Modtager.Adresse2), '''', ''\n'' & Modtager.Adresse2) & ''\n'' & Modtager.Postnr & '' '' & Modtager.Postdistrikt"}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 52, NULL, 'Etiketter 3 x 8', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 0, "top": 4.5, "right": 0, "bottom": 4.5}},
    "font": {"family": "DejaVu Sans", "size": 10},
    "labels": {"rows": 8, "columns": 3, "width": 70, "height": 36},
    "objects": [
        {"type": "text", "x": 6, "y": 5, "width": 58, "height": 26,
         "value": "If(Empty(Modtager.Mor.Fornavn) and Empty(Modtager.Far.Fornavn), ''For\u00e6ldre til '' & Modtager.Fornavn & '' '' & Modtager.Efternavn, If(Empty(Modtager.Mor.Fornavn), '''', Modtager.Mor.Fornavn & '' '' & Modtager.Mor.Efternavn) & If(Empty(Modtager.Mor.Fornavn) or Empty(Modtager.Far.Fornavn), '''', '' og '') & If(Empty(Modtager.Far.Fornavn), '''', Modtager.Far.Fornavn & '' '' & Modtager.Far.Efternavn)) & ''\n'' & If(Empty(Modtager.Mor.Adresse1) and Empty(Modtager.Mor.Postnr), Modtager.Adresse1 & If(Empty(Modtager.Adresse2), '''', ''\n'' & Modtager.Adresse2) & ''\n'' & Modtager.Postnr & '' '' & Modtager.Postdistrikt, Modtager.Mor.Adresse1 & If(Empty(Modtager.Mor.Adresse2), '''', ''\n'' & Modtager.Mor.Adresse2) & ''\n'' & Modtager.Mor.Postnr & '' '' & Modtager.Mor.Postdistrikt)"}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 2)
WHERE ID = 2;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 51)
WHERE ID = 51;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 3)
WHERE ID = 3;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 52)
WHERE ID = 52;

-- The recipients print by class and name unless the user orders them otherwise.
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER)
SELECT U.ID * 10 + K.NR, U.ID, K.NAVN, K.KOLONNE, K.NR
FROM UDSKRIFT U
CROSS JOIN (SELECT 1 AS NR, 'Klasse' AS NAVN, 'KLASSEBETEGNELSE' AS KOLONNE FROM RDB$DATABASE
    UNION ALL SELECT 2, 'Efternavn', 'EFTERNAVN' FROM RDB$DATABASE
    UNION ALL SELECT 3, 'Fornavn', 'FORNAVN' FROM RDB$DATABASE) K
WHERE U.ID IN (2, 3, 51, 52);
