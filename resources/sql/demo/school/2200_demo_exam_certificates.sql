-- More text requirement lines of the written Danish exam of 9.A, so that its sheet in the local
-- run has a few lines, one of them without normal pages.
INSERT INTO TPROVEOPGIVELSER (ID, PROVEID, SORT_ORDER, LINIETYPE, NORMALSIDER, TEKST) VALUES (2201, 2001, 2, 0, 30, 'Roman: Tove Ditlevsen, Barndommens gade');
INSERT INTO TPROVEOPGIVELSER (ID, PROVEID, SORT_ORDER, LINIETYPE, NORMALSIDER, TEKST) VALUES (2202, 2001, 3, 1, NULL, 'Digte: et udvalg fra 1900-tallet');
