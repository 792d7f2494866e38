-- The grade mask window's rows of the demo school: a school-made physical education row of the
-- 8th grade that the school closed for both kinds (hidden, kept).
INSERT INTO TKARAKTER_MASK (ID, SORTORDER, KLASSETRIN, SKOLEAR, SP_KARAKTER, PRV_KARAKTER, FSA, BRUGEROPRETTET, FAG_ID, DISCIPLIN_ID, SKOLE_ID) VALUES (2026422, 140, 8, 2026, 0, 0, 1, 1, 2005, 2002, 1);
