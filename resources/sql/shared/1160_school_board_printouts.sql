-- The school-board election's printouts: the review list (117) and the voter list (118), the
-- candidate list (119) and the ballot (127), the polling cards (120) and the result (148), each
-- with a template common to all schools as its default. The template texts are kept to ASCII;
-- names with Danish letters are written as JSON escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (117, 'Gennemsynsliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (118, 'Valgliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (119, 'Kandidatliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (120, 'Valgkort', 'LABEL') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (127, 'Stemmeseddel', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (148, 'Skolebestyrelsesvalg resultat', 'LIST') MATCHING (ID);

-- The maker's rows: the guard of these templates rests while the scripts load them.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 117, NULL, 'Gennemsynsliste', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"size": 9},
    "header": {"height": 20, "objects": [
        {"type": "text", "height": 7, "width": 180,
         "value": "''Gennemsynsliste - valg til skolebestyrelsen '' & Skole.Navn",
         "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 180,
         "value": "''Skole\u00e5r '' & Skole.Skole\u00e5r & ''   Listen er fremlagt til gennemsyn.''"},
        {"type": "line", "y": 17, "width": 180}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 180, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "width": 180,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 14, "value": "''Nr.''"}, {"width": 45, "value": "''Navn''"},
                               {"width": 50, "value": "''Adresse''"},
                               {"value": "''B\u00f8rn p\u00e5 skolen''"}]}],
         "data": [{"cells": [{"width": 14, "value": "Valgnr"}, {"width": 45, "value": "Person.Navn"},
                             {"width": 50, "value": "Person.Adresse & If(Empty(Person.Postnr), '''', '', '' & Person.Postnr & '' '' & Person.Bynavn)"},
                             {"value": "Person.BoernPaaSkolen"}]}],
         "footer": [{"borderTop": true, "cells": [{"value": "''Antal: '' & @Antal"}]}]}
    ],
    "sums": {"@Antal": "1"}
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 118, NULL, 'Valgliste', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"size": 9},
    "header": {"height": 20, "objects": [
        {"type": "text", "height": 7, "width": 180,
         "value": "''Valgliste - valg til skolebestyrelsen '' & Skole.Navn",
         "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 180,
         "value": "''Skole\u00e5r '' & Skole.Skole\u00e5r"},
        {"type": "line", "y": 17, "width": 180}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 180, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "width": 180,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 14, "value": "''Nr.''"}, {"width": 45, "value": "''Navn''"},
                               {"width": 55, "value": "''Adresse''"},
                               {"width": 46, "value": "''B\u00f8rn p\u00e5 skolen''"},
                               {"value": "''Stemt''"}]}],
         "data": [{"cells": [{"width": 14, "value": "Valgnr"}, {"width": 45, "value": "Person.Navn"},
                             {"width": 55, "value": "Person.Adresse & If(Empty(Person.Postnr), '''', '', '' & Person.Postnr & '' '' & Person.Bynavn)"},
                             {"width": 46, "value": "Person.BoernPaaSkolen"},
                             {"value": "''[   ]''"}]}],
         "footer": [{"borderTop": true, "cells": [{"value": "''Antal stemmeberettigede: '' & @Antal"}]}]}
    ],
    "sums": {"@Antal": "1"}
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 119, NULL, 'Kandidatliste', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"size": 10},
    "header": {"height": 20, "objects": [
        {"type": "text", "height": 7, "width": 180,
         "value": "''Kandidater til skolebestyrelsen '' & Skole.Navn",
         "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 180,
         "value": "''Skole\u00e5r '' & Skole.Skole\u00e5r"},
        {"type": "line", "y": 17, "width": 180}
    ]},
    "objects": [
        {"type": "table", "width": 180,
         "data": [{"borderBottom": true, "cells": [{"width": 55, "value": "Person.Navn & ''\n'' & Person.Adresse & ''\n'' & Person.Postnr & '' '' & Person.Bynavn", "font": {"bold": true}},
                             {"value": "Valgprogram"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 127, NULL, 'Stemmeseddel', '{
    "type": "list",
    "page": {"size": "A4", "margins": 20},
    "font": {"size": 11},
    "header": {"height": 30, "objects": [
        {"type": "text", "height": 8, "width": 170,
         "value": "''Stemmeseddel - valg til skolebestyrelsen''", "font": {"size": 15, "bold": true}},
        {"type": "text", "y": 9, "height": 6, "width": 170, "value": "Skole.Navn & ''  '' & Skole.Skole\u00e5r"},
        {"type": "text", "y": 16, "height": 10, "width": 170,
         "value": "''S\u00e6t kryds ud for de kandidater, du vil stemme p\u00e5.''"}
    ]},
    "objects": [
        {"type": "table", "width": 170,
         "data": [{"height": 10, "borderBottom": true,
                   "cells": [{"width": 15, "value": "''[   ]''"}, {"value": "Person.Navn"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 120, NULL, 'Valgkort', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 15, "top": 15, "right": 15, "bottom": 15}},
    "font": {"size": 11},
    "labels": {"rows": 2, "columns": 1, "width": 180, "height": 130},
    "objects": [
        {"type": "text", "x": 0, "y": 0, "width": 180, "height": 8,
         "value": "''Valgkort - valg til skolebestyrelsen''", "font": {"size": 14, "bold": true}},
        {"type": "text", "x": 0, "y": 10, "width": 180, "height": 6,
         "value": "Skole.Navn & '', '' & Skole.Adresse & '', '' & Skole.Postnr & '' '' & Skole.Postdistrikt"},
        {"type": "text", "x": 0, "y": 30, "width": 100, "height": 25,
         "value": "Person.Navn & ''\n'' & Person.Adresse & ''\n'' & Person.Postnr & '' '' & Person.Bynavn"},
        {"type": "text", "x": 120, "y": 30, "width": 60, "height": 6, "align": "right",
         "value": "''Valgnr. '' & Valgnr"},
        {"type": "line", "x": 0, "y": 125, "width": 180}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 148, NULL, 'Skolebestyrelsesvalg resultat', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"size": 10},
    "header": {"height": 38, "objects": [
        {"type": "text", "height": 7, "width": 180,
         "value": "''Resultat af valg til skolebestyrelsen '' & Skole.Navn", "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 180,
         "value": "''Skole\u00e5r '' & Udskrift.SkoleAarTekst & ''   Opgjort '' & FormatDate(Udskrift.Arbejdsdato, ''dd.MM.yyyy'')"},
        {"type": "text", "y": 16, "height": 16, "width": 180,
         "value": "''Antal der har stemt i alt: '' & Statistik.TotalAntalSomHarStemt & ''\nHer af via web: '' & Statistik.ViaWeb & ''\nAntal der ikke har stemt: '' & Statistik.HarIkkeStemt"},
        {"type": "line", "y": 35, "width": 180}
    ]},
    "objects": [
        {"type": "table", "table": "Kandidat", "width": 180,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 120, "value": "''Kandidat''"},
                               {"value": "''Antal stemmer''", "align": "right"}]}],
         "data": [{"cells": [{"width": 120, "value": "Kandidat.Navn"},
                             {"value": "Kandidat.AntalStemmer", "align": "right"}]}]}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
