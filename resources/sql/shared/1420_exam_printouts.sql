-- The exam printouts: the text-requirement sheets (30) and the exam overview (31) as lists, the
-- letters to censors (32) as a letter, a sheet of one label, and the participant labels (33) as a
-- sheet of 3 x 8 labels, each with a template common to all schools as its default.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (30, 'Tekstopgivelser', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (31, 'Prøveoversigt', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (32, 'Censorbreve/-etiketter', 'LABEL');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (33, 'Deltageretiketter', 'LABEL');

-- The maker's templates are loaded as the maintenance tools load theirs.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 30, NULL, 'Tekstopgivelser', '{
    "type": "list",
    "page": {"size": "A4", "margins": 15},
    "font": {"family": "DejaVu Sans", "size": 10},
    "header": {"height": 40, "objects": [
        {"type": "text", "width": 110, "height": 7, "font": {"size": 13, "bold": true},
         "value": "''Tekstopgivelser '' & Pr\u00f8veart"},
        {"type": "text", "x": 110, "width": 70, "height": 7, "align": "right",
         "value": "Attention"},
        {"type": "text", "y": 9, "width": 180, "height": 6,
         "value": "Pr\u00f8vebeskrivelse & '', '' & Pr\u00f8vetermin"},
        {"type": "text", "y": 15, "width": 180, "height": 6,
         "value": "Fagbetegnelse & '' - '' & Disciplinbetegnelse & '', hold '' & Holdbetegnelse"},
        {"type": "text", "y": 21, "width": 180, "height": 6,
         "value": "Skole.Navn & '', '' & Skole.Skolekode & ''. Antal elever: '' & AntalTilmeldte"},
        {"type": "text", "y": 27, "width": 180, "height": 6,
         "value": "''L\u00e6rer: '' & L\u00e6rer.Navn & ''   Censor: '' & Censor.Navn"},
        {"type": "line", "y": 35, "width": 180}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 180, "align": "right",
         "value": "''Side '' & Page()"}
    ]},
    "objects": [
        {"type": "table", "width": 180,
         "data": [{"cells": [{"width": 150, "value": "Opgivelsestekst"},
                             {"value": "If(LinieType = 8, FormatNumber(AntalNormalsider, 2), '''')",
                              "align": "right"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 31, NULL, 'Prøveoversigt', '{
    "type": "list",
    "page": {"size": "A4", "orientation": "landscape", "margins": 12},
    "font": {"family": "DejaVu Sans", "size": 9},
    "header": {"height": 16, "objects": [
        {"type": "text", "width": 180, "height": 7, "font": {"size": 13, "bold": true},
         "value": "''Pr\u00f8veoversigt - '' & Udskrift.Typeoverskrift"},
        {"type": "text", "x": 180, "width": 93, "height": 7, "align": "right",
         "value": "Skole.Navn"},
        {"type": "line", "y": 10, "width": 273}
    ]},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "width": 273, "align": "right",
         "value": "''Side '' & Page()"}
    ]},
    "objects": [
        {"type": "table", "width": 273,
         "header": [{"borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 22, "value": "''Dato''"}, {"width": 32, "value": "''Tid''"},
                               {"width": 30, "value": "''Fag''"}, {"width": 30, "value": "''Hold''"},
                               {"width": 30, "value": "''Pr\u00f8vetype''"},
                               {"width": 16, "value": "''Art''"},
                               {"width": 40, "value": "''Lokaler''"},
                               {"width": 35, "value": "''L\u00e6rer''"},
                               {"width": 18, "value": "''Elever''"},
                               {"value": "''Computer skole/egen''"}]}],
         "data": [{"cells": [{"width": 22, "value": "FormatDate(Pr\u00f8vedato, ''dd.MM.yyyy'')"},
                             {"width": 32, "value": "Start_kl & ''-'' & Slut_kl"},
                             {"width": 30, "value": "FagtekstLang"},
                             {"width": 30, "value": "Betegnelse"},
                             {"width": 30, "value": "Pr\u00f8vetype"},
                             {"width": 16, "value": "Pr\u00f8veart"},
                             {"width": 40, "value": "Pr\u00f8velokaler"},
                             {"width": 35, "value": "L\u00e6rer.Navn"},
                             {"width": 18, "value": "AntalTilmeldte"},
                             {"value": "AntalSkoleComputer & ''/'' & AntalEgenComputer"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 32, NULL, 'Censorbrev', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 20, "top": 15, "right": 20, "bottom": 12}},
    "font": {"family": "DejaVu Sans", "size": 11},
    "labels": {"rows": 1, "columns": 1},
    "objects": [
        {"type": "text", "x": 100, "y": 0, "width": 70, "height": 28, "align": "right",
         "font": {"size": 9},
         "value": "Skole.Navn & ''\n'' & Skole.Adresse & ''\n'' & Skole.Postnr & '' '' & Skole.Postdistrikt & If(Empty(Skole.Telefon), '''', ''\nTlf. '' & Skole.Telefon)"},
        {"type": "line", "x": 0, "y": 27, "width": 170, "height": 0, "lineWidth": 0.3},
        {"type": "text", "x": 0, "y": 35, "width": 90, "height": 25,
         "value": "Censor.Modtager.Navn & ''\n'' & Censor.Modtager.Skolenavn & ''\n'' & Censor.Modtager.Adresse1 & ''\n'' & Censor.Modtager.Adresse2"},
        {"type": "text", "x": 0, "y": 75, "width": 170, "height": 8, "font": {"bold": true},
         "value": "''Censur ved '' & Pr\u00f8veart & '': '' & FagtekstLang & '' - '' & Pr\u00f8vetype"},
        {"type": "text", "x": 0, "y": 88, "width": 170, "height": 60,
         "value": "''Hold: '' & Betegnelse & ''\nDato: '' & FormatDate(Pr\u00f8vedato, ''dd.MM.yyyy'') & ''\nPr\u00f8velokaler: '' & Pr\u00f8velokaler & ''\nForberedelseslokaler: '' & Forberedelseslokaler & ''\nAntal elever: '' & AntalTilmeldte & ''\nL\u00e6rer: '' & L\u00e6rer.Navn & If(Empty(Censor.Anden.Navn), '''', ''\nAnden censor: '' & Censor.Anden.Navn & '', '' & Censor.Anden.Skolenavn)"}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 33, NULL, 'Deltageretiketter 3 x 8', '{
    "type": "label",
    "page": {"size": "A4", "margins": {"left": 0, "top": 4.5, "right": 0, "bottom": 4.5}},
    "font": {"family": "DejaVu Sans", "size": 9},
    "labels": {"rows": 8, "columns": 3, "width": 70, "height": 36},
    "objects": [
        {"type": "text", "x": 6, "y": 4, "width": 58, "height": 28,
         "value": "Elev.Fornavn & '' '' & Elev.Efternavn & ''\n'' & Elev.CPRnr & ''   '' & Elev.Stamklassebetegnelse & ''\n'' & Pr\u00f8veart & '' '' & Fagbetegnelse & '' '' & Disciplinbetegnelse & ''\n'' & Holdbetegnelse & '', '' & Pr\u00f8vetermin"}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT U SET U.DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S
    WHERE S.UDSKRIFT_ID = U.ID)
WHERE U.ID IN (30, 31, 32, 33);
