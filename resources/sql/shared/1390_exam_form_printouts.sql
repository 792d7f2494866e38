-- The exam enrolment form of each pupil (41) and the pupil-wise exam overview with each exam's
-- censors and teachers (34).

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (34, 'Elevvis prøveoversigt', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (41, 'Prøvetilmeldingsblanket', 'LIST');

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 41, NULL, 'Prøvetilmeldingsblanket', '{
 "type": "list",
 "page": {"size": "A4", "orientation": "portrait", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 10},
 "header": {
  "height": 30,
  "objects": [
   {"type": "text", "height": 8, "width": 180, "value": "''Pr\u00f8vetilmelding '' & Skoleaarbetegnelse",
    "font": {"size": 14, "bold": true}},
   {"type": "text", "y": 9, "height": 6, "width": 180, "value": "Skolenavn"},
   {"type": "text", "y": 16, "height": 6, "width": 180,
    "value": "Fornavn & '' '' & Efternavn & '', '' & CPRNR & '', '' & KlasseNavn"},
   {"type": "line", "y": 24, "width": 180}
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Pr\u00f8ver",
   "width": 180,
   "header": [
    {"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
     "cells": [
      {"value": "''Fag''", "width": 40},
      {"value": "''Hold''", "width": 40},
      {"value": "''FSA''", "width": 20},
      {"value": "''Dato''", "width": 30},
      {"value": "''Lokale''", "width": 30},
      {"value": "''Computer''", "width": 20}
     ]}
   ],
   "data": [
    {"cells": [
      {"value": "Fagnavn", "width": 40},
      {"value": "Holdnavn", "width": 40},
      {"value": "Tilmeldt.FSA.tilmeldt", "width": 20},
      {"value": "Tilmeldt.FSA.dato1", "width": 30},
      {"value": "Tilmeldt.FSA.pr\u00f8velokaler", "width": 30},
      {"value": "Tilmeldt.Computerbrug", "width": 20}
     ]}
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 34, NULL, 'Elevvis prøveoversigt', '{
 "type": "list",
 "page": {"size": "A4", "orientation": "landscape", "margins": 12},
 "font": {"family": "DejaVu Sans", "size": 9},
 "header": {
  "height": 24,
  "objects": [
   {"type": "text", "height": 7, "width": 270, "value": "''Pr\u00f8veoversigt''",
    "font": {"size": 13, "bold": true}},
   {"type": "text", "y": 8, "height": 6, "width": 270,
    "value": "Elev.Fornavn & '' '' & Elev.Efternavn & '', '' & Klassenavn"},
   {"type": "line", "y": 16, "width": 270}
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Pr\u00f8ver",
   "width": 270,
   "header": [
    {"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
     "cells": [
      {"value": "''Pr\u00f8ve''", "width": 60},
      {"value": "''Dato''", "width": 30},
      {"value": "''Tid''", "width": 30},
      {"value": "''Lokale''", "width": 40},
      {"value": "''Censor''", "width": 55},
      {"value": "''L\u00e6rer''", "width": 55}
     ]}
   ],
   "data": [
    {"cells": [
      {"value": "BETEGNELSE", "width": 60},
      {"value": "DATO", "width": 30},
      {"value": "START_KL & ''-'' & SLUT_KL", "width": 30},
      {"value": "PROVELOKALER", "width": 40},
      {"value": "Censor.Fornavn & '' '' & Censor.Efternavn", "width": 55},
      {"value": "L\u00e6rer.Fornavn & '' '' & L\u00e6rer.Efternavn", "width": 55}
     ]}
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
