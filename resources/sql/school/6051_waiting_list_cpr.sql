-- What the waiting list asks of the CPR register: whether a person keeps a right to a register
-- subscription when a child goes passive, and whether someone at the child's address is
-- protected.

SET TERM ^ ;

-- TPR_BERETTIGET is 1 when the person with the number is entitled to a register subscription
-- on grounds of its own: a pupil with a current base class or an active (not passive) entry on a
-- waiting list, or a related person of such a pupil or child; else 0.
CREATE PROCEDURE ER_PERSON_TPR_BERETTIGET (CPRNR VARCHAR(11))
RETURNS (TPR_BERETTIGET SMALLINT)
AS
BEGIN
    TPR_BERETTIGET = 0;
    CPRNR = REPLACE(TRIM(COALESCE(CPRNR, '')), '-', '');
    IF (CHAR_LENGTH(CPRNR) = 10 AND EXISTS (
            SELECT 1 FROM TPERSON P
            WHERE REPLACE(TRIM(P.CPRNR), '-', '') = :CPRNR AND COALESCE(P.DELETED, 0) = 0
              AND (EXISTS (SELECT 1 FROM TELEVTILHOLD ETH
                           INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1
                           WHERE ETH.ELEVID = P.ID
                             AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= CURRENT_DATE))
                   OR EXISTS (SELECT 1 FROM TVENTELISTE V
                              WHERE V.ELEV_ID = P.ID AND V.DELETED = 0
                                AND COALESCE(V.PASSIV, 0) = 0)
                   OR EXISTS (SELECT 1 FROM TPERSONRELATION PR
                              WHERE PR.AFLEDTPERSONID = P.ID AND COALESCE(PR.DELETED, 0) = 0
                                AND (EXISTS (SELECT 1 FROM TELEVTILHOLD ETH
                                             INNER JOIN THOLD H ON H.ID = ETH.HOLDID
                                                 AND H.STAMKLASSE = 1
                                             WHERE ETH.ELEVID = PR.HOVEDPERSONID
                                               AND (ETH.TIL_DATO IS NULL
                                                    OR ETH.TIL_DATO >= CURRENT_DATE))
                                     OR EXISTS (SELECT 1 FROM TVENTELISTE V
                                                WHERE V.ELEV_ID = PR.HOVEDPERSONID
                                                  AND V.DELETED = 0
                                                  AND COALESCE(V.PASSIV, 0) = 0)))))) THEN
        TPR_BERETTIGET = 1;
    SUSPEND;
END^

-- REL_ANDENHEMMADR is 1 when a person related to the child and living at the child's address
-- has a name and address protection in force today; REL_ANDENHEMMTLF when such a person has a
-- secret phone number. One row.
CREATE PROCEDURE SP_FIND_ANDENHEMMADR (ELEVID INTEGER)
RETURNS (REL_ANDENHEMMADR SMALLINT, REL_ANDENHEMMTLF SMALLINT)
AS
DECLARE ADR VARCHAR(100);
DECLARE PNR INTEGER;
BEGIN
    REL_ANDENHEMMADR = 0;
    REL_ANDENHEMMTLF = 0;
    SELECT UPPER(TRIM(COALESCE(ADRESSE1, ''))), POSTNR FROM TPERSON WHERE ID = :ELEVID
        INTO :ADR, :PNR;
    IF (ADR IS NOT NULL AND ADR <> '') THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM TPERSONRELATION R
                    INNER JOIN TPERSON P ON P.ID = R.AFLEDTPERSONID AND COALESCE(P.DELETED, 0) = 0
                    WHERE R.HOVEDPERSONID = :ELEVID AND COALESCE(R.DELETED, 0) = 0
                      AND UPPER(TRIM(COALESCE(P.ADRESSE1, ''))) = :ADR
                      AND P.POSTNR IS NOT DISTINCT FROM :PNR
                      AND P.NVNADRBESKHAENSTART IS NOT NULL
                      AND P.NVNADRBESKHAENSTART <= CURRENT_DATE
                      AND (P.NVNADRBESKHAENSLUT IS NULL
                           OR P.NVNADRBESKHAENSLUT >= CURRENT_DATE))) THEN
            REL_ANDENHEMMADR = 1;
        IF (EXISTS (SELECT 1 FROM TPERSONRELATION R
                    INNER JOIN TPERSON P ON P.ID = R.AFLEDTPERSONID AND COALESCE(P.DELETED, 0) = 0
                    WHERE R.HOVEDPERSONID = :ELEVID AND COALESCE(R.DELETED, 0) = 0
                      AND UPPER(TRIM(COALESCE(P.ADRESSE1, ''))) = :ADR
                      AND P.POSTNR IS NOT DISTINCT FROM :PNR
                      AND COALESCE(P.TLFNRBESK, 0) = 1)) THEN
            REL_ANDENHEMMTLF = 1;
    END
    SUSPEND;
END^

SET TERM ; ^
