-- The SFO list (80), a template common to all schools: one table per module with each pupil's
-- class, name, CPR number and phone and the mother's and father's names and phones. The
-- template text is kept to ASCII; Danish letters are JSON escapes.

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 80, NULL, 'SFO-liste', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 8
 },
 "header": {
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "value": "SFO.Navn & '' - '' & SFO.Modul.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "value": "Skole.Navn & '', '' & Skole.Adresse1 & '', '' & Skole.Postnummer & '' '' & Skole.By & ''  '' & Skole.Skole\u00e5r"
   }
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "value": "''Side '' & Page()",
    "align": "right"
   }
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
     "font": {
      "bold": true
     },
     "cells": [
      {
       "width": 18,
       "value": "''Klasse''"
      },
      {
       "width": 50,
       "value": "''Elev''"
      },
      {
       "width": 25,
       "value": "''Telefon''"
      },
      {
       "width": 90,
       "value": "''Mor''"
      },
      {
       "value": "''Far''"
      }
     ]
    }
   ],
   "data": [
    {
     "borderBottom": true,
     "cells": [
      {
       "width": 18,
       "value": "Elev.Klasse"
      },
      {
       "width": 50,
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn"
      },
      {
       "width": 25,
       "value": "If(Empty(Elev.Telefon_Hjem), Elev.Telefon_Mobil, Elev.Telefon_Hjem)"
      },
      {
       "width": 90,
       "value": "For\u00e6ldre.Mor.Fornavn & '' '' & For\u00e6ldre.Mor.Efternavn & If(Empty(For\u00e6ldre.Mor.Telefon_Hjem), '''', '', tlf. '' & For\u00e6ldre.Mor.Telefon_Hjem) & If(Empty(For\u00e6ldre.Mor.Telefon_Mobil), '''', '', mobil '' & For\u00e6ldre.Mor.Telefon_Mobil) & If(Empty(For\u00e6ldre.Mor.Telefon_Arbejde), '''', '', arbejde '' & For\u00e6ldre.Mor.Telefon_Arbejde)"
      },
      {
       "value": "For\u00e6ldre.Far.Fornavn & '' '' & For\u00e6ldre.Far.Efternavn & If(Empty(For\u00e6ldre.Far.Telefon_Hjem), '''', '', tlf. '' & For\u00e6ldre.Far.Telefon_Hjem) & If(Empty(For\u00e6ldre.Far.Telefon_Mobil), '''', '', mobil '' & For\u00e6ldre.Far.Telefon_Mobil) & If(Empty(For\u00e6ldre.Far.Telefon_Arbejde), '''', '', arbejde '' & For\u00e6ldre.Far.Telefon_Arbejde)"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 80)
WHERE ID = 80;
