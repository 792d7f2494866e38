-- For the class quotients and the CPR change report: a special class and a class not divided by
-- year group in the demo school's current school year (without pupils, so that the demo's pupils
-- keep their classes), and four of the demo pupils marked as changed from the CPR register this
-- week: one marked "0" (an administration prints it without changed fields), one whose only
-- change is outside the reported bits (never listed), one changed today after noon and one
-- earlier in the week.

INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, FRA_KLASSETRIN, KLASSESPOR, KLASSETYPEID)
SELECT 5001, 102, '5.X', 1, 5, 5, 'X', 3 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM TSKOLEAR WHERE ID = 102);
INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, FRA_KLASSETRIN, KLASSESPOR, KLASSETYPEID)
SELECT 5002, 102, '4.U', 1, 4, 4, 'U', 4 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM TSKOLEAR WHERE ID = 102);

UPDATE TPERSON SET UPDATE_BIT_VECTOR = '0', LAST_UPDATE = (CURRENT_DATE - 2) + CAST('09:15:00' AS TIME)
WHERE ID = 2004;
UPDATE TPERSON SET UPDATE_BIT_VECTOR = '32', LAST_UPDATE = (CURRENT_DATE - 1) + CAST('10:40:00' AS TIME)
WHERE ID = 2006;
UPDATE TPERSON SET UPDATE_BIT_VECTOR = '16388', LAST_UPDATE = CURRENT_DATE + CAST('14:30:00' AS TIME)
WHERE ID = 2008;
UPDATE TPERSON SET UPDATE_BIT_VECTOR = '5', LAST_UPDATE = (CURRENT_DATE - 3) + CAST('08:00:00' AS TIME)
WHERE ID = 2009;
