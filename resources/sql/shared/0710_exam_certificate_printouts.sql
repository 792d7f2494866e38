-- The exam certificates of the certificate service: a printout for each of its two templates
-- (the service names the printout id with each template) with a default template common to all
-- schools, which shows the certificate's values and its grades table.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (140, 'Prøvebevis 9. klasse', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (141, 'Prøvebevis 10. klasse', 'LIST');

-- The maker's templates are loaded as the maintenance tools load theirs.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 140, NULL, 'Prøvebevis 9. klasse', '{
    "type": "list",
    "page": {"size": "A4", "margins": 20},
    "font": {"size": 10},
    "footer": {"height": 14, "objects": [
        {"type": "text", "y": 0, "height": 5,
         "value": "''Dato udskrevet fra skolen: '' & FormatDate(Proevebevis9.UdskrevetDato, ''dd.MM.yyyy'')"},
        {"type": "text", "y": 6, "height": 5,
         "value": "FormatDate(Proevebevis9.UnderskriftDato, ''dd.MM.yyyy'') & ''    '' & Proevebevis9.UnderskriversNavn"}
    ]},
    "objects": [
        {"type": "text", "y": 0, "height": 10, "value": "''Pr\u00f8vebevis''",
         "font": {"size": 18, "bold": true}},
        {"type": "text", "y": 13, "height": 7, "value": "Proevebevis9.Navn", "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 21, "height": 5, "value": "''CPR-nummer: '' & Proevebevis9.CprNr"},
        {"type": "text", "y": 26, "height": 5,
         "value": "''F\u00f8dt: '' & FormatDate(Proevebevis9.Foedselsdato, ''dd.MM.yyyy'')"},
        {"type": "table", "name": "Karakterer", "table": "Karakterer", "y": 36, "width": 170,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 60, "value": "''Fag''"}, {"width": 50, "value": "''Disciplin''"},
                               {"width": 30, "value": "''Standpunkt''"}, {"value": "''Pr\u00f8ve''"}]}],
         "data": [{"cells": [{"width": 60, "value": "Karakterer.Fag"},
                             {"width": 50, "value": "Karakterer.Disciplin"},
                             {"width": 30, "value": "Karakterer.Standpunkt"},
                             {"value": "Karakterer.Proeve"}]}],
         "footer": [{"borderTop": true, "cells": [
             {"value": "''Gennemsnit af pr\u00f8vekaraktererne: '' & FormatNumber(Proevebevis9.Gennemsnit, 1)"}]}]}
    ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 141, NULL, 'Prøvebevis 10. klasse', '{
    "type": "list",
    "page": {"size": "A4", "margins": 20},
    "font": {"size": 10},
    "footer": {"height": 14, "objects": [
        {"type": "text", "y": 0, "height": 5,
         "value": "''Dato udskrevet fra skolen: '' & FormatDate(Proevebevis10.UdskrevetDato, ''dd.MM.yyyy'')"},
        {"type": "text", "y": 6, "height": 5,
         "value": "FormatDate(Proevebevis10.UnderskriftDato, ''dd.MM.yyyy'') & ''    '' & Proevebevis10.UnderskriversNavn"}
    ]},
    "objects": [
        {"type": "text", "y": 0, "height": 10, "value": "''Pr\u00f8vebevis''",
         "font": {"size": 18, "bold": true}},
        {"type": "text", "y": 13, "height": 7, "value": "Proevebevis10.Navn", "font": {"size": 13, "bold": true}},
        {"type": "text", "y": 21, "height": 5, "value": "''CPR-nummer: '' & Proevebevis10.CprNr"},
        {"type": "text", "y": 26, "height": 5,
         "value": "''F\u00f8dt: '' & FormatDate(Proevebevis10.Foedselsdato, ''dd.MM.yyyy'')"},
        {"type": "table", "name": "Karakterer", "table": "Karakterer", "y": 36, "width": 170,
         "header": [{"background": "#e4e4e4", "borderBottom": true, "font": {"bold": true},
                     "cells": [{"width": 60, "value": "''Fag''"}, {"width": 50, "value": "''Disciplin''"},
                               {"width": 30, "value": "''Standpunkt''"}, {"value": "''Pr\u00f8ve''"}]}],
         "data": [{"cells": [{"width": 60, "value": "Karakterer.Fag"},
                             {"width": 50, "value": "Karakterer.Disciplin"},
                             {"width": 30, "value": "Karakterer.Standpunkt"},
                             {"value": "Karakterer.Proeve"}]}],
         "footer": [{"borderTop": true, "cells": [
             {"value": "''Gennemsnit af pr\u00f8vekaraktererne: '' & FormatNumber(Proevebevis10.Gennemsnit, 1)"}]}]}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 140)
WHERE ID = 140;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 141)
WHERE ID = 141;
