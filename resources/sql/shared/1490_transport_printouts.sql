-- The transport list (38) and the transport labels (39) of the pupils meeting the transport
-- criteria, with a template common to all schools for each: per class (or school year) a table of
-- the pupils' legs, routes, zones and kinds, and a sheet of 3 x 8 labels naming the pupil, the
-- class and the home-school leg. The template text is kept to ASCII; Danish letters are JSON
-- escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (38, 'Befordringsliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (39, 'Befordringsetiketter', 'LABEL') MATCHING (ID);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 38, NULL, 'Befordringsliste', '{
 "type": "list",
 "page": {"size": "A4", "orientation": "landscape", "margins": 12},
 "font": {"family": "DejaVu Sans", "size": 8},
 "header": {
  "height": 16,
  "objects": [
   {"type": "text", "height": 7, "font": {"size": 13, "bold": true},
    "value": "''Befordring'' & If(Empty(Klasse.Betegnelse), '''', '' - '' & Klasse.Betegnelse)"},
   {"type": "text", "y": 8, "height": 5,
    "value": "Skole.Navn & '', '' & Skole.Adresse & '', '' & Skole.Postnr & '' '' & Skole.Postdistrikt & ''  '' & Skole.Skole\u00e5r"}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Elever",
   "width": 273,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {"bold": true},
     "cells": [
      {"width": 16, "value": "''Klasse''"},
      {"width": 50, "value": "''Elev''"},
      {"width": 22, "value": "''CPR''"},
      {"width": 55, "value": "''Adresse''"},
      {"width": 16, "value": "''H-S km''"},
      {"width": 16, "value": "''Rute''"},
      {"width": 14, "value": "''Zone''"},
      {"width": 24, "value": "''Kode''"},
      {"width": 16, "value": "''S-I km''"},
      {"width": 24, "value": "''S-I kode''"},
      {"value": "''Farlig vej''"}
     ]
    }
   ],
   "data": [
    {
     "borderBottom": true,
     "cells": [
      {"width": 16, "value": "Elev.Stamklasse"},
      {"width": 50, "value": "Elev.Fornavn & '' '' & Elev.Efternavn"},
      {"width": 22, "value": "Elev.CPR"},
      {"width": 55, "value": "Elev.Adresse1 & '', '' & Elev.Postnummer & '' '' & Elev.By"},
      {"width": 16, "value": "Befordring.HS_km"},
      {"width": 16, "value": "Befordring.HS_Rutenr"},
      {"width": 14, "value": "Befordring.HS_Zoner"},
      {"width": 24, "value": "Befordring.HS_Kode"},
      {"width": 16, "value": "Befordring.SI_km"},
      {"width": 24, "value": "Befordring.SI_Kode"},
      {"value": "If(Befordring.Farlig_Skolevej, ''Ja'', '''')"}
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 39, NULL, 'Befordringsetiketter 3 x 8', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 0, "top": 4.5, "right": 0, "bottom": 4.5}},
    "font": {"family": "DejaVu Sans", "size": 10},
    "labels": {"rows": 8, "columns": 3, "width": 70, "height": 36},
    "objects": [
        {"type": "text", "x": 6, "y": 4, "width": 58, "height": 28,
         "value": "Elev.Fornavn & '' '' & Elev.Efternavn & ''\n'' & Elev.Stamklasse & '', '' & Elev.Skolenavn & ''\n'' & Elev.Adresse1 & ''\n'' & Elev.Postnummer & '' '' & Elev.By & If(Empty(Befordring.HS_Rutenr) and Empty(Befordring.HS_Zoner), '''', ''\nRute '' & Befordring.HS_Rutenr & '', zone '' & Befordring.HS_Zoner) & ''\n'' & Befordring.HS_Kode"}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 38)
WHERE ID = 38;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 39)
WHERE ID = 39;
