-- The phone numbers of a pupil and its related persons, one row per person and phone type, and
-- the writing of one such row.

SET TERM ^ ;

-- The pupil's own rows first (home number first, so that a load lands on it;
-- SAMBOENDE 0, as the pupil is not one who lives with the pupil), then those of the
-- related persons (SLET_VEKTOR 1) and of the siblings through a shared parent (SLET_VEKTOR 2).
-- REL_FAKTISK_FORAELDER: the relation is the mother or the father itself (UNIC_TYPE 1 or 2).
CREATE PROCEDURE SP_TLF_HENT (APERSONID INTEGER)
RETURNS (
    PERSONID INTEGER,
    TLFNRBESK SMALLINT,
    TLFNRBESK_LISTER SMALLINT,
    NAVN VARCHAR(201),
    TLFNAVN VARCHAR(20),
    TLF VARCHAR(30),
    SAMBOENDE SMALLINT,
    REL_TYPE_TEKST VARCHAR(50),
    REL_KON SMALLINT,
    SLET_VEKTOR SMALLINT,
    REL_FORALDRE SMALLINT,
    REL_FAKTISK_FORAELDER SMALLINT)
AS
DECLARE HJEM VARCHAR(30);
DECLARE MOBIL VARCHAR(30);
DECLARE ARB VARCHAR(30);
DECLARE TYPENR INTEGER;
DECLARE GRP INTEGER;
DECLARE POS INTEGER;
BEGIN
    FOR SELECT ID, COALESCE(TLFNRBESK, 0), COALESCE(TLFNRBESK_LISTER, 0),
               TRIM(COALESCE(FORNAVN, '') || ' ' || COALESCE(EFTERNAVN, '')), TLF_HJEM,
               TLF_MOBIL, TLF_ARB, 0, '', KON, 0, 0, 0, 0, 0
        FROM TPERSON WHERE ID = :APERSONID AND DELETED = 0
        UNION ALL
        SELECT P.ID, COALESCE(P.TLFNRBESK, 0), COALESCE(P.TLFNRBESK_LISTER, 0),
               TRIM(COALESCE(P.FORNAVN, '') || ' ' || COALESCE(P.EFTERNAVN, '')), P.TLF_HJEM,
               P.TLF_MOBIL, P.TLF_ARB, COALESCE(R.SAMBOENDE, 0), COALESCE(R.RELATIONSTYPE, ''),
               P.KON, 1, COALESCE(R.FORALDRE, 0), IIF(R.UNIC_TYPE IN (1, 2), 1, 0), 1, R.ID
        FROM TPERSONRELATION R
        INNER JOIN TPERSON P ON P.ID = R.AFLEDTPERSONID AND P.DELETED = 0
        WHERE R.HOVEDPERSONID = :APERSONID AND R.DELETED = 0
        UNION ALL
        SELECT P.ID, COALESCE(P.TLFNRBESK, 0), COALESCE(P.TLFNRBESK_LISTER, 0),
               TRIM(COALESCE(P.FORNAVN, '') || ' ' || COALESCE(P.EFTERNAVN, '')), P.TLF_HJEM,
               P.TLF_MOBIL, P.TLF_ARB, F.SAMBOENDE, F.REL_TYPE, P.KON, 2, 0, 0, 2, P.ID
        FROM SP_FIND_RELATIONS(:APERSONID, CURRENT_DATE, NULL, NULL) F
        INNER JOIN TPERSON P ON P.ID = F.REL_ID
        WHERE F.SLET_VEKTOR = 2
        ORDER BY 14, 15
        INTO :PERSONID, :TLFNRBESK, :TLFNRBESK_LISTER, :NAVN, :HJEM, :MOBIL, :ARB,
             :SAMBOENDE, :REL_TYPE_TEKST, :REL_KON, :SLET_VEKTOR, :REL_FORALDRE,
             :REL_FAKTISK_FORAELDER, :GRP, :POS
    DO
    BEGIN
        TYPENR = 1;
        WHILE (TYPENR <= 3) DO
        BEGIN
            TLFNAVN = DECODE(TYPENR, 1, 'Hjem', 2, 'Mobil', 'Arbejde');
            TLF = DECODE(TYPENR, 1, HJEM, 2, MOBIL, ARB);
            SUSPEND;
            TYPENR = TYPENR + 1;
        END
    END
END^

-- Writes one number of a person by its type ("Hjem", "Mobil", "Arbejde"; an empty number is
-- stored as none) and the person's secret-number flags. A null TLFNRBESK keeps the flags; without
-- a secret number the number may not be "secret but on lists" either.
CREATE PROCEDURE SP_TLF_GEM (
    PERSONID INTEGER,
    TLFNAVN VARCHAR(20),
    TLF VARCHAR(30),
    TLFNRBESK SMALLINT,
    TLFNRBESK_LISTER SMALLINT)
AS
DECLARE T VARCHAR(20);
DECLARE NR VARCHAR(30);
BEGIN
    T = UPPER(TRIM(COALESCE(TLFNAVN, '')));
    NR = NULLIF(TRIM(COALESCE(TLF, '')), '');
    IF (T = 'HJEM') THEN
        UPDATE TPERSON SET TLF_HJEM = :NR WHERE ID = :PERSONID;
    ELSE IF (T = 'MOBIL') THEN
        UPDATE TPERSON SET TLF_MOBIL = :NR WHERE ID = :PERSONID;
    ELSE IF (T = 'ARBEJDE') THEN
        UPDATE TPERSON SET TLF_ARB = :NR WHERE ID = :PERSONID;
    IF (TLFNRBESK IS NOT NULL) THEN
        UPDATE TPERSON SET TLFNRBESK = :TLFNRBESK,
            TLFNRBESK_LISTER = IIF(:TLFNRBESK = 1, COALESCE(:TLFNRBESK_LISTER, 0), 0)
        WHERE ID = :PERSONID;
END^

SET TERM ; ^
