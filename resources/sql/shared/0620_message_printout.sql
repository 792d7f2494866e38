-- The printout of school-to-school messages (81) and its template common to all schools: one
-- message a page, its header above the formatted body, which flows on over further pages.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (81, 'Beskeder', 'LIST');

-- The maker's template is loaded as the maintenance tools load theirs, also when the schema is
-- made through a server, where only a support session may write templates of owner type 1.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 81, NULL, 'Besked', '{
    "type": "list",
    "page": {"size": "A4", "margins": 20},
    "font": {"size": 10},
    "footer": {"height": 7, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "value": "''Side '' & Page()", "align": "right",
         "font": {"size": 8}}
    ]},
    "objects": [
        {"type": "text", "y": 0, "height": 8, "value": "Besked.Emne",
         "font": {"size": 14, "bold": true}},
        {"type": "text", "y": 10, "height": 5, "value": "''Fra: '' & Besked.Afsender"},
        {"type": "text", "y": 15, "height": 5, "value": "''Til: '' & Besked.Modtager"},
        {"type": "text", "y": 20, "height": 5,
         "value": "''Sendt: '' & FormatDate(Besked.Afsendelsesdato, ''dd.MM.yyyy'')"},
        {"type": "line", "y": 27, "width": 170},
        {"type": "rtf", "y": 30, "value": "Besked.Indhold", "flow": true, "nextY": 0}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 81)
WHERE ID = 81;
