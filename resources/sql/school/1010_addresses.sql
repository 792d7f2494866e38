-- Where pupils live: the registered address history, the stored municipalities of a person and
-- the 5 September municipality of a school year; new paying-municipality periods take their id
-- from the generator.

ALTER TABLE TPERSON
    ADD KOMKOD_SEP_5 INTEGER,
    ADD BETALINGSKOMKOD INTEGER;

-- One address of a person from FRA_DATO to TIL_DATO (null: still there), as registered. KOMKOD is
-- the municipality, DISTRIKT the school district number.
CREATE TABLE ADRESSE (
    ID INTEGER NOT NULL,
    PERSON_ID INTEGER NOT NULL,
    ADRESSE_1 VARCHAR(100),
    ADRESSE_2 VARCHAR(100),
    POSTNR INTEGER,
    DISTRIKT INTEGER,
    KOMKOD INTEGER,
    FRA_DATO DATE NOT NULL,
    TIL_DATO DATE,
    CONSTRAINT PK_ADRESSE PRIMARY KEY (ID),
    CONSTRAINT FK_ADRESSE_PERSON FOREIGN KEY (PERSON_ID) REFERENCES TPERSON (ID)
);

CREATE INDEX IX_ADRESSE_PERSON ON ADRESSE (PERSON_ID);

CREATE GENERATOR GEN_ADRESSE_ID;

SET TERM ^ ;

-- The municipality of the person's address on 5 September of the school year (none when no
-- address covers that day).
CREATE PROCEDURE HENT_5SEPT_ADRESSE (PID INTEGER, ASKOLEAAR INTEGER)
RETURNS (KOMKOD INTEGER, KOM_NAVN VARCHAR(100))
AS
DECLARE VARIABLE D DATE;
BEGIN
    D = CAST(ASKOLEAAR || '-09-05' AS DATE);
    FOR SELECT FIRST 1 A.KOMKOD, K.NAVN FROM ADRESSE A
        LEFT JOIN TKOMMUNE K ON K.ID = A.KOMKOD
        WHERE A.PERSON_ID = :PID AND A.FRA_DATO <= :D AND (A.TIL_DATO IS NULL OR A.TIL_DATO >= :D)
        ORDER BY A.FRA_DATO DESC, A.ID DESC
        INTO :KOMKOD, :KOM_NAVN
    DO
        SUSPEND;
END^

-- The paying-municipality tab inserts without an id.
CREATE TRIGGER BETALINGS_KOMMUNER_BI FOR BETALINGS_KOMMUNER
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_BETALINGS_KOMMUNER_ID, 1);
END^

SET TERM ; ^
