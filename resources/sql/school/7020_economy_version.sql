-- The economy schema version of the database: the number of the last step of the update script
-- the program carries (resources/economy/SQLUpdates.sql) that this schema has.
-- Every statement of the economy schema scripts (7000-7599) is one step of that script with the
-- same text. A script that adds a statement adds its step at the end with the next number and
-- raises the row below to it; one that changes a statement changes its step's text. The test
-- UvoUpdateScript (economy/core/tests) prints the steps that are missing.

CREATE TABLE TUVOSYS_DBVERSION (
    DATABASEVERSION INTEGER NOT NULL
);

INSERT INTO TUVOSYS_DBVERSION (DATABASEVERSION) VALUES (551);
