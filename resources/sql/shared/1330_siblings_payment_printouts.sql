-- The siblings per household (61) and the municipal payment list (82), each with a template common
-- to all schools as its default. The template texts are kept to ASCII; Danish letters are JSON
-- escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (61, 'Søskende per husstand', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (82, 'Betalingsliste', 'LIST') MATCHING (ID);

INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (821, 82, 'Efternavn', 'EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (822, 82, 'Fornavn', 'FORNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (823, 82, 'Skolekode', 'SKOLEKODE', 3);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 61, NULL, 'Søskende per husstand', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 18,
  "objects": [
   {"type": "text", "height": 7, "value": "''S\u00f8skende per husstand''",
    "font": {"size": 14, "bold": true}},
   {"type": "text", "y": 8, "height": 5,
    "value": "Skole.Navn & '', '' & Skole.Adresse & '', '' & Skole.Postnr & '' '' & Skole.Postdistrikt & ''  '' & Skole.Skole\u00e5r"},
   {"type": "text", "y": 13, "height": 5,
    "value": "''Pr. '' & FormatDate(Skole.ArbejdsDato, ''dd-MM-yyyy'')"}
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
   "width": 180,
   "header": [
    {"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true}, "cells": [
     {"width": 18, "value": "''Klasse''"},
     {"width": 15, "value": "''Klassetrin''"},
     {"width": 50, "value": "''Navn''"},
     {"width": 30, "value": "''CPR-nr.''"},
     {"width": 30, "value": "''S\u00f8skendenr.''"},
     {"value": "''Betaler''"}
    ]}
   ],
   "data": [
    {"borderBottom": true, "cells": [
     {"width": 18, "value": "Person.Klasse"},
     {"width": 15, "value": "Person.ElevKlassetrin"},
     {"width": 50, "value": "Person.Fornavn & '' '' & Person.Efternavn"},
     {"width": 30, "value": "Person.CPRNR"},
     {"width": 30, "value": "Person.S\u00f8skendenummer"},
     {"value": "If(Person.HarBetaler = 1, ''Ja'', ''Nej'')"}
    ]}
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 82, NULL, 'Betalingsliste', '{
 "type": "list",
 "page": {"size": "A4", "orientation": "landscape", "margins": 12},
 "font": {"family": "DejaVu Sans", "size": 8},
 "header": {
  "height": 24,
  "objects": [
   {"type": "text", "height": 7, "value": "Sidehoved.Overskrift & '' - '' & Sidehoved.Kommune & '' ('' & Sidehoved.KommuneKode & '')''",
    "font": {"size": 13, "bold": true}},
   {"type": "text", "y": 8, "height": 5, "value": "Sidehoved.Type", "font": {"bold": true}},
   {"type": "text", "y": 13, "height": 5, "value": "''Periode: '' & Sidehoved.Periode"},
   {"type": "text", "y": 18, "height": 5, "value": "[Sidefod.Dato/tid]", "align": "right"}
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
    {"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true}, "cells": [
     {"width": 45, "value": "''Elev''"},
     {"width": 22, "value": "''CPR-nr.''"},
     {"width": 55, "value": "''Adresse''"},
     {"width": 16, "value": "''Klasse''"},
     {"width": 40, "value": "''Skolegang''"},
     {"width": 45, "value": "''Skole''"},
     {"width": 25, "value": "''Bop\u00e6l''"},
     {"value": "''Betalingskommune''"}
    ]}
   ],
   "data": [
    {"borderBottom": true, "cells": [
     {"width": 45, "value": "Elev.Fornavn & '' '' & Elev.Efternavn"},
     {"width": 22, "value": "Elev.CPRnr"},
     {"width": 55, "value": "Elev.Adresse1 & If(Empty(Elev.Adresse2), '''', '', '' & Elev.Adresse2) & '', '' & Elev.Postnr & '' '' & Elev.Postdistrikt"},
     {"width": 16, "value": "Elev.Klasse.Betegnelse"},
     {"width": 40, "value": "FormatDate(Elev.Klasse.Fradato, ''dd-MM-yyyy'') & '' - '' & FormatDate(Elev.Klasse.TilDato, ''dd-MM-yyyy'')"},
     {"width": 45, "value": "Elev.Skole.Skolekode & '' '' & Elev.Skole.Skolenavn & '' ('' & Elev.Skole.Kommune & '')''"},
     {"width": 25, "value": "Elev.Bop\u00e6lskommune"},
     {"value": "Elev.Betalingskommune"}
    ]}
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 61)
WHERE ID = 61;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 82)
WHERE ID = 82;
