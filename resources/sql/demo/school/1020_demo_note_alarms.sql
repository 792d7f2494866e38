-- A note of Noah's whose alarm date has come and whose message has not been sent.
INSERT INTO TELEVNOTAT (ID, ELEVID, KATEGORI, INDHOLD, ALARM_DATO, BESKED_AFSENDT) VALUES (1001, 2004, 'Sundhed', 'Husk samtale om briller', '2026-11-25', 0);
