-- The economy schema version of the database: the number of the last step of the update script
-- the program carries (resources/economy/SQLUpdates.sql) that this schema has.

CREATE TABLE TUVOSYS_DBVERSION (
    DATABASEVERSION INTEGER NOT NULL
);

INSERT INTO TUVOSYS_DBVERSION (DATABASEVERSION) VALUES (25);
