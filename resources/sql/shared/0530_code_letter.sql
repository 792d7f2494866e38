-- The code letter (printout 133): a new user's name and password on one page. Its template is
-- common to all schools and is the printout's default; the password is set in a fixed-width font,
-- so that no character is mistaken for another. The template text is kept to ASCII: the blob
-- holds the bytes of the literal as the connection's character set gives them.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (133, 'Kodebrev', 'LABEL');

-- The maker's own row: the scripts may run on a network attachment, which has no support role
-- while the role is only being created, so the guard of these templates rests meanwhile.
ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (1, 133, NULL, 'Kodebrev', '{
    "type": "label",
    "page": {"size": "A4", "margins": 25},
    "font": {"family": "DejaVu Sans", "size": 11},
    "labels": {"rows": 1, "columns": 1},
    "objects": [
        {"type": "text", "y": 0, "width": 160, "height": 10, "value": "''Kodebrev''",
         "font": {"size": 18, "bold": true}},
        {"type": "line", "y": 12, "width": 160, "height": 0, "lineWidth": 0.3},
        {"type": "text", "y": 20, "width": 40, "height": 8, "value": "''Brugernavn:''",
         "font": {"bold": true}},
        {"type": "text", "x": 40, "y": 20, "width": 120, "height": 8, "value": "Brugernavn",
         "wrap": false, "font": {"family": "DejaVu Sans Mono", "size": 12}},
        {"type": "text", "y": 30, "width": 40, "height": 8, "value": "''Adgangskode:''",
         "font": {"bold": true}},
        {"type": "text", "x": 40, "y": 30, "width": 120, "height": 8, "value": "Adgangskode",
         "wrap": false, "font": {"family": "DejaVu Sans Mono", "size": 12}},
        {"type": "text", "y": 44, "width": 160, "height": 6,
         "value": "''Udskrevet '' & FormatDate(Today(), ''dd.MM.yyyy'')", "font": {"size": 9}}
    ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID =
    (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 133)
WHERE ID = 133;
