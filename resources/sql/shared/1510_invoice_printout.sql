-- The invoice template of kinds 98 and 99, common to all schools, replacing the placeholder of
-- the economy printouts: the sender, the customer's address, the head, the lines (15 a page, as
-- the user variable @ANTALLINJERPRSIDE tells the print, so that "Side n af AntalSider" holds),
-- and on the last page the totals with VAT and the payment line. Texts are kept to ASCII; Danish
-- letters are JSON escapes.

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 98, NULL, 'Faktura', '{
 "type": "list",
 "page": {
  "size": "A4",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 80,
  "objects": [
   {
    "type": "text",
    "x": 110,
    "y": 0,
    "width": 70,
    "height": 5,
    "value": "Kreditor.Navn",
    "align": "right",
    "font": {
     "bold": true
    }
   },
   {
    "type": "text",
    "x": 110,
    "y": 5,
    "width": 70,
    "height": 5,
    "value": "Kreditor.Adresse1",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 10,
    "width": 70,
    "height": 5,
    "value": "Kreditor.Adresse2",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 15,
    "width": 70,
    "height": 5,
    "value": "Kreditor.Adresse3",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 20,
    "width": 70,
    "height": 5,
    "value": "Kreditor.Adresse4",
    "align": "right"
   },
   {
    "type": "text",
    "x": 0,
    "y": 30,
    "width": 95,
    "height": 5,
    "value": "Partner.Navn"
   },
   {
    "type": "text",
    "x": 0,
    "y": 35,
    "width": 95,
    "height": 5,
    "value": "Partner.Adresse1"
   },
   {
    "type": "text",
    "x": 0,
    "y": 40,
    "width": 95,
    "height": 5,
    "value": "Partner.Adresse2"
   },
   {
    "type": "text",
    "x": 0,
    "y": 45,
    "width": 95,
    "height": 5,
    "value": "Partner.Adresse3"
   },
   {
    "type": "text",
    "x": 0,
    "y": 50,
    "width": 95,
    "height": 5,
    "value": "Partner.Adresse4"
   },
   {
    "type": "text",
    "x": 0,
    "y": 55,
    "width": 95,
    "height": 5,
    "value": "Partner.Adresse5"
   },
   {
    "type": "text",
    "x": 110,
    "y": 30,
    "width": 32,
    "height": 5,
    "value": "''Fakturanr.''"
   },
   {
    "type": "text",
    "x": 142,
    "y": 30,
    "width": 38,
    "height": 5,
    "value": "Hoved.Bilagsnummer",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 35,
    "width": 32,
    "height": 5,
    "value": "''Fakturadato''"
   },
   {
    "type": "text",
    "x": 142,
    "y": 35,
    "width": 38,
    "height": 5,
    "value": "FormatDate(Hoved.Dato, ''dd-MM-yyyy'')",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 40,
    "width": 32,
    "height": 5,
    "value": "''Forfaldsdato''"
   },
   {
    "type": "text",
    "x": 142,
    "y": 40,
    "width": 38,
    "height": 5,
    "value": "FormatDate(Hoved.Forfaldsdato, ''dd-MM-yyyy'')",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 45,
    "width": 32,
    "height": 5,
    "value": "''Kundenr.''"
   },
   {
    "type": "text",
    "x": 142,
    "y": 45,
    "width": 38,
    "height": 5,
    "value": "Partner.Nummer",
    "align": "right"
   },
   {
    "type": "text",
    "x": 110,
    "y": 50,
    "width": 32,
    "height": 5,
    "value": "''Rekvisitionsnr.''",
    "visible": "not Empty(Hoved.Rekvisitionsnr)"
   },
   {
    "type": "text",
    "x": 142,
    "y": 50,
    "width": 38,
    "height": 5,
    "value": "Hoved.Rekvisitionsnr",
    "align": "right",
    "visible": "not Empty(Hoved.Rekvisitionsnr)"
   },
   {
    "type": "text",
    "x": 110,
    "y": 55,
    "width": 32,
    "height": 5,
    "value": "''CVR-nr.''",
    "visible": "not Empty(Hoved.CVRnr)"
   },
   {
    "type": "text",
    "x": 142,
    "y": 55,
    "width": 38,
    "height": 5,
    "value": "Hoved.CVRnr",
    "align": "right",
    "visible": "not Empty(Hoved.CVRnr)"
   },
   {
    "type": "text",
    "x": 0,
    "y": 64,
    "width": 120,
    "height": 8,
    "value": "If(Hoved.Bilagstype = ''K'' or [Bund.TotalBel\u00f8b.Kroner] < 0, ''Kreditnota'', If(Hoved.Bilagstype = ''O'', ''Opfordring'', ''Faktura''))",
    "font": {
     "size": 14,
     "bold": true
    }
   },
   {
    "type": "line",
    "x": 0,
    "y": 76,
    "width": 180,
    "height": 0
   }
  ]
 },
 "footer": {
  "height": 42,
  "objects": [
   {
    "type": "line",
    "x": 0,
    "y": 1,
    "width": 180,
    "height": 0,
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 100,
    "y": 3,
    "width": 45,
    "height": 5,
    "value": "''Subtotal''",
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 145,
    "y": 3,
    "width": 35,
    "height": 5,
    "value": "FormatNumber(@Netto, 2)",
    "align": "right",
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 100,
    "y": 8,
    "width": 45,
    "height": 5,
    "value": "''Moms''",
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 145,
    "y": 8,
    "width": 35,
    "height": 5,
    "value": "FormatNumber(@Moms, 2)",
    "align": "right",
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 100,
    "y": 13,
    "width": 45,
    "height": 5,
    "value": "''I alt DKK''",
    "font": {
     "bold": true
    },
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 145,
    "y": 13,
    "width": 35,
    "height": 5,
    "value": "FormatNumber([Bund.TotalBel\u00f8b.Kroner], 2)",
    "align": "right",
    "font": {
     "bold": true
    },
    "visible": "Page() >= AntalSider"
   },
   {
    "type": "text",
    "x": 0,
    "y": 22,
    "width": 180,
    "height": 5,
    "value": "''Betalingslinje: '' & [Bund.OCR.Linje]",
    "font": {
     "family": "DejaVu Sans Mono"
    },
    "visible": "Page() >= AntalSider and not Empty([Bund.OCR.Linje])"
   },
   {
    "type": "text",
    "x": 0,
    "y": 36,
    "width": 180,
    "height": 5,
    "value": "''Side '' & Page() & '' af '' & If(AntalSider < 1, 1, AntalSider)",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fakturalinjer",
   "width": 180,
   "height": 97.5,
   "header": [
    {
     "height": 7,
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "width": 22,
       "value": "''Varenr.''"
      },
      {
       "width": 68,
       "value": "''Tekst''"
      },
      {
       "width": 15,
       "value": "''Antal''",
       "align": "right"
      },
      {
       "width": 25,
       "value": "''Stykpris''",
       "align": "right"
      },
      {
       "width": 22,
       "value": "''Moms''",
       "align": "right"
      },
      {
       "width": 28,
       "value": "''Bel\u00f8b''",
       "align": "right"
      }
     ]
    }
   ],
   "data": [
    {
     "height": 6,
     "cells": [
      {
       "width": 22,
       "value": "Nummer"
      },
      {
       "width": 68,
       "value": "Tekst"
      },
      {
       "width": 15,
       "value": "Antal",
       "align": "right"
      },
      {
       "width": 25,
       "value": "FormatNumber(Enhedspris, 2)",
       "align": "right"
      },
      {
       "width": 22,
       "value": "FormatNumber(MomsLinjeTotal, 2)",
       "align": "right"
      },
      {
       "width": 28,
       "value": "FormatNumber(LinjeTotal, 2)",
       "align": "right"
      }
     ]
    }
   ]
  }
 ],
 "sums": {
  "@Netto": "LinjeTotal",
  "@Moms": "MomsLinjeTotal"
 },
 "userVariables": {
  "@ANTALLINJERPRSIDE": "15",
  "@UDSKRIFTSTYPE": "''Faktura''"
 }
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

-- Kind 99 is kind 98's template under its own print type.
MERGE INTO SKABELON T
USING (SELECT REPLACE(S.SKABELON_FIL, '"''Faktura''"', '"''Faktura (Nets)''"') AS FIL
       FROM SKABELON S
       WHERE S.UDSKRIFT_ID = 98 AND S.EJER_TYPE_ID = 1 AND S.NAVN = 'Faktura') K
ON T.UDSKRIFT_ID = 99 AND T.EJER_TYPE_ID = 1 AND T.NAVN = 'Faktura (Nets)'
WHEN MATCHED THEN UPDATE SET T.SKABELON_FIL = K.FIL
WHEN NOT MATCHED THEN INSERT (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB,
    LICENS_ID) VALUES (1, 99, NULL, 'Faktura (Nets)', K.FIL, 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
