-- Notes of demo pupils: categories used in this year's main classes, one only in a class of
-- last year, a note with an alarm whose message was sent and one without a category.
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (101, 2001, 'Sundhed', 'Allergisk over for nødder', NULL, 0);
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (102, 2001, 'Forældremøde', 'Ring til mor om mødet', '2026-11-20', 1);
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (103, 2002, 'Adfærd', 'Urolig i timerne', NULL, 0);
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (104, 2002, 'Sundhed', 'Briller fra januar', NULL, 0);
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (105, 2012, 'Gammel kategori', 'Fra sidste skoleår', NULL, 0);
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (106, 2003, NULL, 'Uden kategori', NULL, 0);
SET GENERATOR GEN_TELEVNOTAT_ID TO 200;
