-- The print kinds of the economy (88 to 113, 132, 134, 135, 136, 138 and 149), each with a
-- template common to all schools as its default: the sender block and the printout's title. A
-- printout that is built later brings the template that shows its fields in a shared script of
-- its own in 1500-1599, replacing the one given here: UPDATE OR INSERT on the same UDSKRIFT_ID,
-- EJER_TYPE_ID 1 and NAVN (the kind's name). The template texts are kept to ASCII; Danish letters
-- are JSON escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (88, 'Saldobalance', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (89, 'Saldobalance faktiske mod budget', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (90, 'Saldobalance faktiske med prognose', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (91, 'Fakturaliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (92, 'Betalingsopgørelse', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (93, 'Rykkerliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (94, 'Periodiseringsgrundlag', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (95, 'Lommepenge saldi', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (96, 'Budget', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (97, 'Bogføringsresultat', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (98, 'Faktura', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (99, 'Faktura (Nets)', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (100, 'Kladde', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (101, 'Kontospecifikation', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (102, 'Kontoplan', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (103, 'Rykker', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (104, 'Kontoudtog', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (105, 'Saldooversigt debitor', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (106, 'Saldooversigt kreditor', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (107, 'Afstemning', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (108, 'Posteringsbalance', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (109, 'Abonnementsoversigt', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (110, 'Kreditor forfaldsliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (111, 'Samlede deposita', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (112, 'Nets tilmeldte', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (113, 'Abonnementsprognose', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (132, 'Lønseddel', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (134, 'Lønkodeoversigt', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (135, 'Kørte lønkoder totaler', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (136, 'Kørte lønkoder eIndkomst', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (138, 'Nets løn betalinger', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (149, 'Nye rykkere', 'LIST') MATCHING (ID);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 88, NULL, 'Saldobalance', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Saldobalance''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 89, NULL, 'Saldobalance faktiske mod budget', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Saldobalance faktiske mod budget''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 90, NULL, 'Saldobalance faktiske med prognose', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Saldobalance faktiske med prognose''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 91, NULL, 'Fakturaliste', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Fakturaliste''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 92, NULL, 'Betalingsopgørelse', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Betalingsopg\u00f8relse''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 93, NULL, 'Rykkerliste', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Rykkerliste''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 94, NULL, 'Periodiseringsgrundlag', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Periodiseringsgrundlag''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 95, NULL, 'Lommepenge saldi', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Lommepenge saldi''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 96, NULL, 'Budget', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Budget''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 97, NULL, 'Bogføringsresultat', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Bogf\u00f8ringsresultat''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 98, NULL, 'Faktura', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Faktura''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 99, NULL, 'Faktura (Nets)', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Faktura (Nets)''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 100, NULL, 'Kladde', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Kladde''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 101, NULL, 'Kontospecifikation', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Kontospecifikation''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 102, NULL, 'Kontoplan', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Kontoplan''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 103, NULL, 'Rykker', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Rykker''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 104, NULL, 'Kontoudtog', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Kontoudtog''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 105, NULL, 'Saldooversigt debitor', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Saldooversigt debitor''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 106, NULL, 'Saldooversigt kreditor', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Saldooversigt kreditor''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 107, NULL, 'Afstemning', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Afstemning''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 108, NULL, 'Posteringsbalance', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Posteringsbalance''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 109, NULL, 'Abonnementsoversigt', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Abonnementsoversigt''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 110, NULL, 'Kreditor forfaldsliste', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Kreditor forfaldsliste''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 111, NULL, 'Samlede deposita', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Samlede deposita''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 112, NULL, 'Nets tilmeldte', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Nets tilmeldte''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 113, NULL, 'Abonnementsprognose', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Abonnementsprognose''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 132, NULL, 'Lønseddel', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''L\u00f8nseddel''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 134, NULL, 'Lønkodeoversigt', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''L\u00f8nkodeoversigt''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 135, NULL, 'Kørte lønkoder totaler', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''K\u00f8rte l\u00f8nkoder totaler''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 136, NULL, 'Kørte lønkoder eIndkomst', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''K\u00f8rte l\u00f8nkoder eIndkomst''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 138, NULL, 'Nets løn betalinger', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Nets l\u00f8n betalinger''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 149, NULL, 'Nye rykkere', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Nye rykkere''", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT U SET U.DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S
    WHERE S.UDSKRIFT_ID = U.ID AND S.EJER_TYPE_ID = 1 AND S.NAVN = U.NAVN)
WHERE U.ID IN (88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 132, 134, 135, 136, 138, 149) AND U.DEFAULT_SKABELON_ID IS NULL;
