-- Grade-database orders of Skovbakkeskolen (751001) in every state, the newest running; the
-- other schools have ordered none.
INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, STATUS, CREATED) VALUES ('751001', 'KarakterDatabasen', '{"SkoleAar":2020,"BrugerId":1}', 'RanToCompletion', '2021-06-01 10:00:00');
INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, STATUS, CREATED) VALUES ('751001', 'KarakterDatabasen', '{"SkoleAar":2020,"BrugerId":1}', 'Faulted', '2021-03-03 09:05:00');
INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, STATUS, CREATED) VALUES ('751001', 'KarakterDatabasen', '{"SkoleAar":2021,"BrugerId":1}', 'WaitingForActivation', '2022-05-04 14:00:00');
INSERT INTO TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE, JSON_PARAMS, STATUS, CREATED) VALUES ('751001', 'KarakterDatabasen', '{"SkoleAar":2021,"BrugerId":1}', 'Running', '2022-05-04 14:30:00');
