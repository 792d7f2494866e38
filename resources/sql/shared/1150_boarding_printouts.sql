-- The boarding school's printouts: the pupil list of free boarding schools (5), the course
-- calendar (6) and the state pupil support of a quarter (58), each with a template common to all
-- schools as its default. The template texts are kept to ASCII; names with Danish letters are
-- written as JSON escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (5, 'Elevliste frie kostskoler', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (6, 'Kursuskalender', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (58, 'Efterskole elevstøtte', 'LIST') MATCHING (ID);

-- The maker's rows: the guard of these templates rests while the scripts load them.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 5, NULL, 'Elevliste frie kostskoler', '{
    "type": "list",
    "page": {"size": "A4", "orientation": "landscape", "margins": 12},
    "font": {"size": 8},
    "header": {"height": 22, "objects": [
        {"type": "text", "height": 7, "width": 200,
         "value": "''Elevliste - '' & Kursus.Navn & '' '' & Skole.Navn & '' ('' & Skole.Skolekode & '')''",
         "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 200,
         "value": "''Skole\u00e5r '' & Skole.Skole\u00e5r & ''   Kursus '' & FormatDate(Kursus.Start, ''dd.MM.yyyy'') & '' - '' & FormatDate(Kursus.Slut, ''dd.MM.yyyy'')"},
        {"type": "text", "y": 13, "height": 5, "width": 200,
         "value": "Skole.Adresse & '', '' & Skole.Postnr & '' '' & Skole.Postdistrikt"},
        {"type": "line", "y": 20, "width": 273}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 273, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Elever", "width": 273,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 50, "value": "''Navn''"}, {"width": 22, "value": "''CPR-nr.''"},
                               {"width": 14, "value": "''Tilskud''"}, {"width": 16, "value": "''Forudg.''"},
                               {"width": 14, "value": "''Kost''"}, {"width": 14, "value": "''Dag''"},
                               {"width": 14, "value": "''Dansk''"}, {"width": 18, "value": "''Sidestillet''"},
                               {"width": 14, "value": "''Andet''"}, {"width": 16, "value": "''Nation.''"},
                               {"width": 14, "value": "''Hele''"}, {"width": 17, "value": "''Afkortede''"},
                               {"width": 25, "value": "''Start''"}, {"value": "''Slut''"}]}],
         "data": [{"cells": [{"width": 50, "value": "Person.Navn"}, {"width": 22, "value": "Person.CPRNR"},
                             {"width": 14, "value": "Tilskud"}, {"width": 16, "value": "ForudgSkolegang"},
                             {"width": 14, "value": "Elevtype.Kostelev"}, {"width": 14, "value": "Elevtype.Dagelev"},
                             {"width": 14, "value": "Statsborgerskab.Dansk"},
                             {"width": 18, "value": "Statsborgerskab.Sidestillet"},
                             {"width": 14, "value": "Statsborgerskab.Andet"},
                             {"width": 16, "value": "Nationalitetskode"},
                             {"width": 14, "value": "Tilskudsuger.Hele"},
                             {"width": 17, "value": "Tilskudsuger.Afkortede"},
                             {"width": 25, "value": "FormatDate(Dato.Start, ''dd.MM.yyyy'')"},
                             {"value": "FormatDate(Dato.Slut, ''dd.MM.yyyy'')"}]}],
         "footer": [{"cells": [{"value": "''Antal elever: '' & @Antal"}]}]}
    ],
    "sums": {"@Antal": "1"}
}', 0, NULL);

INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 6, NULL, 'Kursuskalender', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"size": 9},
    "header": {"height": 24, "objects": [
        {"type": "text", "height": 7, "width": 180,
         "value": "''Kursuskalender '' & Skole.Navn", "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 180,
         "value": "''Skole\u00e5r '' & Skole.Skole\u00e5r & ''   '' & FormatDate(MinDato, ''dd.MM.yyyy'') & '' - '' & FormatDate(MaxDato, ''dd.MM.yyyy'')"},
        {"type": "text", "y": 13, "height": 5, "width": 180,
         "value": "''Antal hele kursusuger: '' & AntalHeleKursusuger & If(Afkortetkursusuge = 1, ''  (en af ugerne er afkortet)'')"},
        {"type": "line", "y": 21, "width": 180}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 180, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Kursusuger", "width": 180,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 25, "value": "''Kursusuge''"}, {"width": 45, "value": "''Startdato''"},
                               {"width": 45, "value": "''Slutdato''"}, {"width": 25, "value": "''Kvartal''"},
                               {"value": "''Periodiseringsm\u00e5ned''"}]}],
         "data": [{"cells": [{"width": 25, "value": "Kursusuge.Nr"},
                             {"width": 45, "value": "FormatDate(Kursusuge.Startdato, ''ddd dd.MM.yyyy'')"},
                             {"width": 45, "value": "FormatDate(Kursusuge.Slutdato, ''ddd dd.MM.yyyy'')"},
                             {"width": 25, "value": "Kvartal"}, {"value": "[Periodiseringsm\u00e5ned]"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 58, NULL, 'Efterskole elevstøtte', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"size": 9},
    "header": {"height": 24, "objects": [
        {"type": "text", "height": 7, "width": 180,
         "value": "''Statslig elevst\u00f8tte '' & Skole.Navn & '' ('' & Skole.Skolekode & '')''",
         "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 180,
         "value": "''Skole\u00e5r '' & Skolear & ''   '' & Kvartal & ''. kvartal   Skoleleder: '' & Skole.Skoleleder"},
        {"type": "line", "y": 21, "width": 180}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 180, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Elever", "width": 180,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 20, "value": "''Elevnr.''"}, {"width": 50, "value": "''Navn''"},
                               {"width": 35, "value": "''Ugest\u00f8tte''", "align": "right"},
                               {"width": 25, "value": "''Uger''", "align": "right"},
                               {"value": "''Kvartalsst\u00f8tte''", "align": "right"}]}],
         "data": [{"cells": [{"width": 20, "value": "Person.Elevnummer"},
                             {"width": 50, "value": "Person.Fornavn & '' '' & Person.Efternavn"},
                             {"width": 35, "value": "FormatNumber([St\u00f8tte.Ugest\u00f8tte], 2)", "align": "right"},
                             {"width": 25, "value": "[St\u00f8tte.AntalUger]", "align": "right"},
                             {"value": "FormatNumber([St\u00f8tte.KvartalSt\u00f8tte], 2)", "align": "right"}]}],
         "footer": [{"borderTop": true, "cells": [{"width": 130, "value": "''I alt''"},
                                                  {"value": "FormatNumber(@Sum, 2)", "align": "right"}]}]}
    ],
    "sums": {"@Sum": "[St\u00f8tte.KvartalSt\u00f8tte]"}
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;
