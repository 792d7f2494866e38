-- The default templates of the posting result (97), the journal (100), its reconciliation (107)
-- and the posted journal (108), replacing the economy's placeholders of the same names: a table
-- of the rows under the sender and the title; the posted journal ends with its sum. In the
-- templates Danish letters are JSON escapes.

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 97, NULL, 'Bogføringsresultat', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 8},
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
 },
 "objects": [
  {"type": "table", "name": "Resultat", "width": 180,
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 120, "value": "''Tekst''"}, {"width": 40, "value": "''Bel\u00f8b''", "align": "right"}]}],
   "data": [{"cells": [{"width": 120, "value": "Felt_001"}, {"width": 40, "value": "Felt_002", "align": "right"}]}]}
 ]
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 100, NULL, 'Kladde', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 8},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Kladde'' & '': '' & Kladdenavn", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 },
 "objects": [
  {"type": "table", "name": "Linjer", "width": 180,
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 20, "value": "''Dato''"}, {"width": 18, "value": "''Bilag''"}, {"width": 56, "value": "''Tekst''"}, {"width": 22, "value": "''Konto''"}, {"width": 22, "value": "''Modkonto''"}, {"width": 12, "value": "''Moms''"}, {"width": 30, "value": "''Bel\u00f8b''", "align": "right"}]}],
   "data": [{"cells": [{"width": 20, "value": "DATO"}, {"width": 18, "value": "BILAGSNR"}, {"width": 56, "value": "TEKST"}, {"width": 22, "value": "KONTO"}, {"width": 22, "value": "MOD_KONTO"}, {"width": 12, "value": "MOMS"}, {"width": 30, "value": "[BEL\u00d8B]", "align": "right"}]}]}
 ]
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 107, NULL, 'Afstemning', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 8},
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
 },
 "objects": [
  {"type": "table", "name": "Konti", "width": 180,
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 20, "value": "''Konto''"}, {"width": 70, "value": "''Navn''"}, {"width": 30, "value": "''Nuv. saldo''", "align": "right"}, {"width": 30, "value": "''Bev\u00e6gelse''", "align": "right"}, {"width": 30, "value": "''Ny saldo''", "align": "right"}]}],
   "data": [{"cells": [{"width": 20, "value": "Kontonr"}, {"width": 70, "value": "Kontonavn"}, {"width": 30, "value": "[Nuv saldo]", "align": "right"}, {"width": 30, "value": "[Bev\u00e6gelse]", "align": "right"}, {"width": 30, "value": "[Ny saldo]", "align": "right"}]}]}
 ]
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 108, NULL, 'Posteringsbalance', '{
 "type": "list",
 "page": {"size": "A4", "margins": 15},
 "font": {"family": "DejaVu Sans", "size": 8},
 "header": {
  "height": 38,
  "objects": [
   {"type": "text", "height": 5, "value": "Kreditor.Navn", "font": {"bold": true}},
   {"type": "text", "y": 5, "height": 5, "value": "Kreditor.Adresse1"},
   {"type": "text", "y": 10, "height": 5, "value": "Kreditor.Adresse2"},
   {"type": "text", "y": 15, "height": 5, "value": "Kreditor.Adresse3"},
   {"type": "text", "y": 20, "height": 5, "value": "Kreditor.Adresse4"},
   {"type": "text", "y": 28, "height": 8, "value": "''Posteringsbalance'' & '' '' & JournalNr", "font": {"size": 14, "bold": true}}
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right"}
  ]
 },
 "objects": [
  {"type": "table", "name": "Posteringer", "width": 180,
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 20, "value": "''Dato''"}, {"width": 20, "value": "''Bilag''"}, {"width": 40, "value": "''Konto''"}, {"width": 70, "value": "''Navn''"}, {"width": 30, "value": "''Bel\u00f8b''", "align": "right"}]}],
   "data": [{"cells": [{"width": 20, "value": "Dato"}, {"width": 20, "value": "Bilagsnr"}, {"width": 40, "value": "Kontonr"}, {"width": 70, "value": "Kontonavn"}, {"width": 30, "value": "[Bel\u00f8b]", "align": "right"}]}],
   "footer": [{"borderTop": true, "font": {"bold": true}, "cells": [{"width": 150, "value": "''I alt''"}, {"width": 30, "value": "FormatNumber(@Sum, 2)", "align": "right"}]}]}
 ],
 "sums": {"@Sum": "[Bel\u00f8b]"}
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
