-- TDUMMY: a table of exactly one row, for selects that need a row to union with.
CREATE TABLE TDUMMY (
    ID INTEGER NOT NULL
);

INSERT INTO TDUMMY (ID) VALUES (1);
