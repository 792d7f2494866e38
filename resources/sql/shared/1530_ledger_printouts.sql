-- The default templates of the trial balance (88), the account postings (101) and the
-- chart of accounts (102), replacing the economy's placeholders of the same names: a table of the
-- rows under the sender and the title; sum accounts in bold. ASCII only; Danish letters are JSON
-- escapes.

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 88, NULL, 'Saldobalance', '{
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
   {"type": "text", "y": 28, "height": 8, "value": "''Saldobalance''", "font": {"size": 14, "bold": true}}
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
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 16, "value": "''Konto''"}, {"width": 50, "value": "''Navn''"}, {"width": 24, "value": "''Saldo''", "align": "right"}, {"width": 24, "value": "''Sidste \u00e5r''", "align": "right"}, {"width": 24, "value": "''\u00c5r til dato''", "align": "right"}, {"width": 21, "value": "''Budget''", "align": "right"}, {"width": 21, "value": "''Budget 2''", "align": "right"}]}],
   "data": [{"visible": "KontoFra <> ''0''", "font": {"bold": true}, "cells": [{"width": 16, "value": "Kontonr"}, {"width": 50, "value": "kontonavn"}, {"width": 24, "value": "Saldo", "align": "right"}, {"width": 24, "value": "SidsteAarSaldo", "align": "right"}, {"width": 24, "value": "Aartildato", "align": "right"}, {"width": 21, "value": "BudgetPeriodeSum", "align": "right"}, {"width": 21, "value": "BudgetPeriodeSum2", "align": "right"}]}, {"visible": "KontoFra = ''0''", "cells": [{"width": 16, "value": "Kontonr"}, {"width": 50, "value": "kontonavn"}, {"width": 24, "value": "Saldo", "align": "right"}, {"width": 24, "value": "SidsteAarSaldo", "align": "right"}, {"width": 24, "value": "Aartildato", "align": "right"}, {"width": 21, "value": "BudgetPeriodeSum", "align": "right"}, {"width": 21, "value": "BudgetPeriodeSum2", "align": "right"}]}]}
 ]
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 101, NULL, 'Kontospecifikation', '{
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
   {"type": "text", "y": 28, "height": 8, "value": "''Kontospecifikation''", "font": {"size": 14, "bold": true}}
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
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 16, "value": "''Konto''"}, {"width": 40, "value": "''Navn''"}, {"width": 20, "value": "''Dato''"}, {"width": 18, "value": "''Bilag''"}, {"width": 56, "value": "''Tekst''"}, {"width": 30, "value": "''Bel\u00f8b''", "align": "right"}]}],
   "data": [{"cells": [{"width": 16, "value": "Kontonr"}, {"width": 40, "value": "kontonavn"}, {"width": 20, "value": "Dato"}, {"width": 18, "value": "Bilagsnr"}, {"width": 56, "value": "Tekst"}, {"width": 30, "value": "Bel\u00f8b", "align": "right"}]}]}
 ]
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

UPDATE OR INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 102, NULL, 'Kontoplan', '{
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
   {"type": "text", "y": 28, "height": 8, "value": "''Kontoplan''", "font": {"size": 14, "bold": true}}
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
   "header": [{"borderBottom": true, "font": {"bold": true}, "cells": [{"width": 20, "value": "''Konto''"}, {"width": 80, "value": "''Navn''"}, {"width": 30, "value": "''Type''"}, {"width": 25, "value": "''Fra''", "align": "right"}, {"width": 25, "value": "''Til''", "align": "right"}]}],
   "data": [{"visible": "KontoFra <> ''0''", "font": {"bold": true}, "cells": [{"width": 20, "value": "Kontonr"}, {"width": 80, "value": "kontonavn"}, {"width": 30, "value": "Kontotype"}, {"width": 25, "value": "KontoFra", "align": "right"}, {"width": 25, "value": "KontoTil", "align": "right"}]}, {"visible": "KontoFra = ''0''", "cells": [{"width": 20, "value": "Kontonr"}, {"width": 80, "value": "kontonavn"}, {"width": 30, "value": "Kontotype"}, {"width": 25, "value": "KontoFra", "align": "right"}, {"width": 25, "value": "KontoTil", "align": "right"}]}]}
 ]
}', 0, NULL) MATCHING (UDSKRIFT_ID, EJER_TYPE_ID, NAVN);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
