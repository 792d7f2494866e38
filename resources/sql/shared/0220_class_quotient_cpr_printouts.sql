-- The class-quotient printout (60) and the CPR change report (79), each with a template common to
-- all schools as its default. The template texts are kept to ASCII (the blob holds the bytes of
-- the literal as the connection's character set gives them); names with Danish letters are
-- written as JSON escapes.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (60, 'Klassekvotienter', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (79, 'CPR-ændringsrapport', 'LIST');

-- The maker's rows: the guard of these templates rests while the scripts load them.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 60, NULL, 'Klassekvotienter', '{
    "type": "list",
    "page": {"size": "A4", "orientation": "landscape", "margins": 12},
    "font": {"size": 8},
    "header": {"height": 16, "objects": [
        {"type": "text", "height": 7, "width": 200,
         "value": "''Klassekvotienter '' & Skole.Navn", "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 200,
         "value": "''Skole\u00e5r '' & Skole.Skole\u00e5r"},
        {"type": "line", "y": 14, "width": 273}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 273, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Skoler", "width": 273,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 52, "value": "''Skole''"},
                               {"width": 17, "value": "''0.''"}, {"width": 17, "value": "''1.''"},
                               {"width": 17, "value": "''2.''"}, {"width": 17, "value": "''3.''"},
                               {"width": 17, "value": "''4.''"}, {"width": 17, "value": "''5.''"},
                               {"width": 17, "value": "''6.''"}, {"width": 17, "value": "''7.''"},
                               {"width": 17, "value": "''8.''"}, {"width": 17, "value": "''9.''"},
                               {"width": 17, "value": "''10.''"},
                               {"width": 17, "value": "''Special''"},
                               {"value": "''Ikke \u00e5rg.''"}]}],
         "data": [{"cells": [{"width": 52, "value": "Skolekode & '' '' & Skolenavn"},
                             {"width": 17, "value": "Trin00.Elever & ''/'' & Trin00.Klasser"},
                             {"width": 17, "value": "Trin01.Elever & ''/'' & Trin01.Klasser"},
                             {"width": 17, "value": "Trin02.Elever & ''/'' & Trin02.Klasser"},
                             {"width": 17, "value": "Trin03.Elever & ''/'' & Trin03.Klasser"},
                             {"width": 17, "value": "Trin04.Elever & ''/'' & Trin04.Klasser"},
                             {"width": 17, "value": "Trin05.Elever & ''/'' & Trin05.Klasser"},
                             {"width": 17, "value": "Trin06.Elever & ''/'' & Trin06.Klasser"},
                             {"width": 17, "value": "Trin07.Elever & ''/'' & Trin07.Klasser"},
                             {"width": 17, "value": "Trin08.Elever & ''/'' & Trin08.Klasser"},
                             {"width": 17, "value": "Trin09.Elever & ''/'' & Trin09.Klasser"},
                             {"width": 17, "value": "Trin10.Elever & ''/'' & Trin10.Klasser"},
                             {"width": 17, "value": "Special.Elever & ''/'' & Special.Klasser"},
                             {"value": "Ikke\u00c5rgangsDelte.Elever & ''/'' & Ikke\u00c5rgangsDelte.Klasser"}]}],
         "footer": [{"cells": [{"value": "''Elever/klasser pr. klassetrin''"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 79, NULL, 'CPR-ændringsrapport', '{
    "type": "list",
    "page": {"size": "A4", "orientation": "landscape", "margins": 12},
    "font": {"size": 9},
    "header": {"height": 16, "objects": [
        {"type": "text", "height": 7, "width": 200,
         "value": "''CPR-\u00e6ndringer '' & Skole.Navn", "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 8, "height": 5, "width": 200,
         "value": "''Periode '' & FormatDate(Periode.FraDato, ''dd.MM.yyyy'') & '' - '' & FormatDate(Periode.TilDato, ''dd.MM.yyyy'') & ''   Skole\u00e5r '' & Skole.Aar"},
        {"type": "line", "y": 14, "width": 273}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 273, "value": "''Side '' & Page()",
         "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Personer", "width": 273,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 45, "value": "''Skole''"},
                               {"width": 18, "value": "''Klasse''"},
                               {"width": 25, "value": "''CPR-nr.''"},
                               {"width": 60, "value": "''Navn''"},
                               {"width": 95, "value": "''\u00c6ndrede felter''"},
                               {"value": "''Opdateret''"}]}],
         "data": [{"cells": [{"width": 45, "value": "Person.Skolenavn"},
                             {"width": 18, "value": "Person.Klassebetegnelse"},
                             {"width": 25, "value": "Person.CPRnr"},
                             {"width": 60, "value": "Person.Fornavn & '' '' & Person.Efternavn"},
                             {"width": 95, "value": "Person.\u00c6ndredeFelter"},
                             {"value": "FormatDate(Person.Opdateringsdato, ''dd.MM.yyyy'')"}]}]}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 60)
WHERE ID = 60;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 79)
WHERE ID = 79;
