-- The pupils at one address, for a single pupil's row of the siblings per household
-- (SOSKENDE_ELEVER_PR_HUS_ELEV); the expression is the one the procedure compares.
CREATE INDEX IX_TPERSON_ADRESSE1 ON TPERSON COMPUTED BY (COALESCE(TRIM(ADRESSE1), ''));
