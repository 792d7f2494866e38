-- Periodisation of a boarding school's school fees: the course weeks as the run reads them, the
-- school-fee subscriptions of a month, the weekly state support of a payer's subscriptions and the
-- record of which subscription has been periodised for which month. A weekly price is in øre.

ALTER TABLE TUVOFI_SKLPENGE_UGEPRIS ALTER UGE_PRIS TYPE NUMERIC(18,2);

-- One row per subscription, month and school year: a second run, or a second window, can never
-- charge a subscription twice for the same month. ABONNEMENT_ID is the school-side subscription,
-- which two windows share even before either has committed the economy's own row of it.
CREATE TABLE TUVOFI_PERIODISERET (
    ID INTEGER NOT NULL,
    PARTNER_ID INTEGER NOT NULL,
    ABONNEMENT_ID INTEGER NOT NULL,
    MAANEDNR SMALLINT NOT NULL,
    SKOLEAR INTEGER NOT NULL,
    REGNSKABS_ID INTEGER NOT NULL,
    CREATED TIMESTAMP,
    LASTUPDATE TIMESTAMP,
    CONSTRAINT PK_TUVOFI_PERIODISERET PRIMARY KEY (ID),
    CONSTRAINT UQ_TUVOFI_PERIODISERET UNIQUE (REGNSKABS_ID, ABONNEMENT_ID, SKOLEAR, MAANEDNR),
    CONSTRAINT CK_TUVOFI_PERIODISERET_MD CHECK (MAANEDNR BETWEEN 1 AND 12)
);

CREATE GENERATOR GEN_TUVOFI_PERIODISERET_ID;

SET TERM ^ ;

CREATE TRIGGER TUVOFI_PERIODISERET_BI FOR TUVOFI_PERIODISERET ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_TUVOFI_PERIODISERET_ID;
    NEW.CREATED = CURRENT_TIMESTAMP;
    NEW.LASTUPDATE = CURRENT_TIMESTAMP;
END^

-- The stored course weeks of a school over all its school years, by year and start date; UGENR is
-- the ISO week of the first day, null for a week without dates.
CREATE PROCEDURE SP_UVO_EFTERSKOLE_KALENDER (SKOLE_ID INTEGER)
RETURNS (
    ID INTEGER,
    UGENR INTEGER,
    FRA_DATO DATE,
    TIL_DATO DATE,
    KVARTAL SMALLINT,
    RATENR INTEGER,
    SKOLEAR INTEGER)
AS
BEGIN
    FOR SELECT U.ID, U.FRA_DATO, U.TIL_DATO, U.KVARTAL, U.RATENR, U.SKOLEAR
        FROM EFTERSKOLE_KALENDER_UGER U
        WHERE U.SKOLE_ID = :SKOLE_ID
        ORDER BY U.SKOLEAR, U.FRA_DATO NULLS LAST, U.ID
        INTO :ID, :FRA_DATO, :TIL_DATO, :KVARTAL, :RATENR, :SKOLEAR
    DO BEGIN
        UGENR = EXTRACT(WEEK FROM FRA_DATO);
        SUSPEND;
    END
END^

-- The live subscriptions of a type in a set of books that overlap the period from PERIODE_START
-- to PERIODE_SLUT, their dates (open ends too) clamped to the period, so that the weeks of a row
-- are its share of the period. A row whose start lies after its end is returned as it is, for the
-- caller to report. A is not used.
CREATE PROCEDURE SP_UVO_ABONNEMENT_DATO (
    ABONTYPE_ID INTEGER,
    REGNSKABS_ID INTEGER,
    PERIODE_START DATE,
    PERIODE_SLUT DATE,
    A INTEGER)
RETURNS (
    ID INTEGER,
    ABONNEMENTSTYPE_ID INTEGER,
    STARTDATO DATE,
    SLUTDATO DATE,
    PARTNER_ID INTEGER,
    FAKTOR NUMERIC(9,4),
    FOLGETEKST VARCHAR(1000),
    SYSTEM_ID VARCHAR(10),
    EKSTERNT_ID INTEGER)
AS
BEGIN
    FOR SELECT S.ID, S.ABONNEMENTSTYPE_ID, S.STARTDATO, S.SLUTDATO, S.PARTNER_ID, S.FAKTOR,
               S.FOLGETEKST, S.SYSTEM_ID, S.EKSTERNT_ID
        FROM SP_UVO_ABONNEMENT(:ABONTYPE_ID, NULL, :REGNSKABS_ID) S
        WHERE S.ABONNEMENTSTYPE_ID = :ABONTYPE_ID
        INTO :ID, :ABONNEMENTSTYPE_ID, :STARTDATO, :SLUTDATO, :PARTNER_ID, :FAKTOR,
             :FOLGETEKST, :SYSTEM_ID, :EKSTERNT_ID
    DO BEGIN
        IF (STARTDATO IS NOT NULL AND SLUTDATO IS NOT NULL AND STARTDATO > SLUTDATO) THEN
            SUSPEND;
        ELSE IF ((STARTDATO IS NULL OR STARTDATO <= :PERIODE_SLUT)
                 AND (SLUTDATO IS NULL OR SLUTDATO >= :PERIODE_START)) THEN
        BEGIN
            IF (STARTDATO IS NULL OR STARTDATO < :PERIODE_START) THEN
                STARTDATO = :PERIODE_START;
            IF (SLUTDATO IS NULL OR SLUTDATO > :PERIODE_SLUT) THEN
                SLUTDATO = :PERIODE_SLUT;
            SUSPEND;
        END
    END
END^

-- The weekly state support of the school year on each school-side subscription the partner pays:
-- one row per subscription and state-support type, so the caller takes the rows of the
-- subscription it charges.
CREATE PROCEDURE SP_UVO_HENT_UGETILSKUD (
    PARTNER_ID INTEGER,
    REGNSKABS_ID INTEGER,
    SKOLEAAR INTEGER)
RETURNS (
    ABONNEMENT_ID INTEGER,
    UGETILSKUD NUMERIC(18,2))
AS
BEGIN
    FOR SELECT A.ID, TT.UGETILSKUD
        FROM TABONNEMENT A
        JOIN TABONNEMENTS_TILSKUD T ON T.ABONNEMENT_ID = A.ID
        JOIN TUVO_TILSKUDSTYPER TT ON TT.ID = T.TILSKUD_TYPE_ID
        WHERE A.PARTNER_ID = :PARTNER_ID AND A.DELETED = 0
          AND TT."ER_SU-TILSKUD" = 1 AND TT.AKTIV_AAR = :SKOLEAAR AND TT.DELETED = 0
          AND TT.REGNSKABS_ID = :REGNSKABS_ID
        ORDER BY A.ID, TT.ID
        INTO :ABONNEMENT_ID, :UGETILSKUD
    DO
        SUSPEND;
END^

SET TERM ; ^
