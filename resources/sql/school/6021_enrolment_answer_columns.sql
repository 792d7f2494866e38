-- The enrolment overview's three answer columns: the municipality's first three active questions
-- of the school year for the district or other school, and the enrolment's answers to them.

SET TERM ^ ;

ALTER PROCEDURE INDSKRIVNING_SVAR_KOLONNER (
    AID INTEGER,
    AKOMMUNE_ID INTEGER,
    ASKOLEAR INTEGER)
RETURNS (
    TITEL1 VARCHAR(100), SVAR1 VARCHAR(50),
    TITEL2 VARCHAR(100), SVAR2 VARCHAR(50),
    TITEL3 VARCHAR(100), SVAR3 VARCHAR(50))
AS
DECLARE N INTEGER = 0;
DECLARE T VARCHAR(100);
DECLARE A VARCHAR(50);
BEGIN
    FOR SELECT FIRST 3 Q.TITEL,
               SUBSTRING(IIF(Q.SVAR_TYPE = 1,
                             CASE SV.SVAR_JANEJ WHEN 1 THEN 'Ja' WHEN 0 THEN 'Nej' END,
                             SV.SVAR_FRITEXT) FROM 1 FOR 50)
        FROM INDSKRIVNING_SPOERGSMAAL Q
        LEFT JOIN TINDSKRIVNING_SVAR SV
            ON SV.INDSKRIVNING_SPOERGSMAAL_ID = Q.ID AND SV.INDSKRIVNING_ID = :AID
        WHERE Q.KOMMUNE_ID = :AKOMMUNE_ID AND Q.SKOLEAAR = :ASKOLEAR AND Q.SKOLEART = 1
          AND Q.DELETED = 0 AND COALESCE(Q.INAKTIVT, 0) = 0
        ORDER BY Q.SORTERING, Q.ID
        INTO :T, :A
    DO
    BEGIN
        N = N + 1;
        IF (N = 1) THEN
        BEGIN
            TITEL1 = T;
            SVAR1 = A;
        END
        ELSE IF (N = 2) THEN
        BEGIN
            TITEL2 = T;
            SVAR2 = A;
        END
        ELSE
        BEGIN
            TITEL3 = T;
            SVAR3 = A;
        END
    END
    SUSPEND;
END^

SET TERM ; ^
