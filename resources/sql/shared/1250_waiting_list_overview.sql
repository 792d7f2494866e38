-- The overview of the waiting list by class level, with a template common to all schools as its
-- default. The template text is kept to ASCII; names with Danish letters are JSON escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (121, 'Venteliste oversigt', 'LIST') MATCHING (ID);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 121, NULL, 'Venteliste oversigt', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Venteliste oversigt '' & [Skole\u00e5r] & '' '' & Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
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
   "name": "Oversigt",
   "width": 186,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {"value": "''Klassetrin''", "width": 30},
      {"value": "''Aktive''", "width": 22},
      {"value": "''Drenge''", "width": 22},
      {"value": "''Piger''", "width": 22},
      {"value": "''Passive''", "width": 22},
      {"value": "''Drenge''", "width": 22},
      {"value": "''Piger''", "width": 22},
      {"value": "''I alt''"}
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {"value": "Klassetrin", "width": 30},
      {"value": "AntalAktive", "width": 22},
      {"value": "AntalAktiveDrenge", "width": 22},
      {"value": "AntalAktivePiger", "width": 22},
      {"value": "AntalPassive", "width": 22},
      {"value": "AntalPassiveDrenge", "width": 22},
      {"value": "AntalPassivePiger", "width": 22},
      {"value": "Total"}
     ]
    }
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 121)
WHERE ID = 121 AND DEFAULT_SKABELON_ID IS NULL;
