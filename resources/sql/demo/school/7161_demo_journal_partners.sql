-- A pupil of the school as a customer of the books (the pupils' catalogue, pocket money), so that
-- every catalogue of the demo has a customer.
INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, KUNDETYPE, PARTNERNR, DELETED) VALUES (88161, 1, 'ZOPELEVER', 2001, 'E', '30001', 0);
