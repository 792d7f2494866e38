-- The distributions per class: one column per team (70) or exam (71) of the class's pupils,
-- five columns a page on the shipped templates ("@AntalHold").

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (70, 'Holdfordeling pr. klasse', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (71, 'Prøvefordeling pr. klasse', 'LIST');

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 70, NULL, 'Holdfordeling pr. klasse', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "userVariables": {
  "AntalHold": "''5''"
 },
 "header": {
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "Sidehoved.Skabelonbetegnelse & '' '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Elever",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Elev''",
       "width": 50
      },
      {
       "value": "Variabel0",
       "width": 27
      },
      {
       "value": "Variabel1",
       "width": 27
      },
      {
       "value": "Variabel2",
       "width": 27
      },
      {
       "value": "Variabel3",
       "width": 27
      },
      {
       "value": "Variabel4",
       "width": 27
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Person.Fornavn & '' '' & Person.Efternavn",
       "width": 50
      },
      {
       "value": "Person.Variabel0",
       "width": 27
      },
      {
       "value": "Person.Variabel1",
       "width": 27
      },
      {
       "value": "Person.Variabel2",
       "width": 27
      },
      {
       "value": "Person.Variabel3",
       "width": 27
      },
      {
       "value": "Person.Variabel4",
       "width": 27
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 71, NULL, 'Prøvefordeling pr. klasse', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "userVariables": {
  "AntalHold": "''5''"
 },
 "header": {
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "Sidehoved.Skabelonbetegnelse & '' '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Elever",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Elev''",
       "width": 50
      },
      {
       "value": "Variabel0",
       "width": 27
      },
      {
       "value": "Variabel1",
       "width": 27
      },
      {
       "value": "Variabel2",
       "width": 27
      },
      {
       "value": "Variabel3",
       "width": 27
      },
      {
       "value": "Variabel4",
       "width": 27
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Person.Fornavn & '' '' & Person.Efternavn",
       "width": 50
      },
      {
       "value": "Person.Variabel0",
       "width": 27
      },
      {
       "value": "Person.Variabel1",
       "width": 27
      },
      {
       "value": "Person.Variabel2",
       "width": 27
      },
      {
       "value": "Person.Variabel3",
       "width": 27
      },
      {
       "value": "Person.Variabel4",
       "width": 27
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
