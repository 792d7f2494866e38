-- Bank payment files: the reference of each EDIFACT payment order, drawn once per file outside
-- the run's transaction.
CREATE GENERATOR GEN_EDI_BETALING_BGM_REFNR;
