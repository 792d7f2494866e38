-- What the absence registration windows work on at the demo school besides the rows of the
-- absence printouts: lessons in 0.A on 17 December 2026, one with a note, one with a subject code
-- that no subject has.

INSERT INTO TFRAVAR_LEKTION (ID, ELEVID, HOLDID, DATO, LEKTIONSNR, FAGKODE, NOTAT, AARSAGID) VALUES (52001, 2008, 101, '2026-12-17', 2, 'TY', 'Tandlæge', 2);
INSERT INTO TFRAVAR_LEKTION (ID, ELEVID, HOLDID, DATO, LEKTIONSNR, FAGKODE, NOTAT, AARSAGID) VALUES (52002, 2004, 101, '2026-12-17', 5, 'ZZ', NULL, 3);
SET GENERATOR GEN_TFRAVAR_LEKTION_ID TO 53000;
