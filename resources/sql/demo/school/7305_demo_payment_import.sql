-- The journal imports of the demo set of books 1: the FI account that receives incoming payments,
-- the account the day's total goes on to, and the folders of payment files and of their archive
-- (the local run points them at its data folder).

UPDATE TUVOSYS_INDSTILLINGER SET INDB_FIKONTO_ID = 87104, INDB_FIMODKONTO_ID = 91006 WHERE ID = 87000;

INSERT INTO TUVOSYS_PATH (ID, NAVN, VISNINGS_NAVN, PATH, FILE_NAME, DIALOG_BOKS, DIALOG_TITEL, AABN_ALTID_DIALOG) VALUES (91505, 'INDBETALINGER_INDLAES', 'Indlæsning af indbetalinger', NULL, NULL, 'OPEN', 'Vælg indbetalingsfil', 0);
INSERT INTO TUVOSYS_PATH (ID, NAVN, VISNINGS_NAVN, PATH, FILE_NAME, DIALOG_BOKS, DIALOG_TITEL, AABN_ALTID_DIALOG) VALUES (91506, 'INDBETALINGER_ARKIV', 'Arkiv for indbetalingsfiler', NULL, NULL, 'SAVE', 'Arkivér indbetalingsfil', 0);
