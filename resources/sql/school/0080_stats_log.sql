-- Usage of counted features: one row per use, with the feature's title and the school code.

CREATE TABLE ZOP_STATS_LOG (
    TITLE VARCHAR(200),
    SKOLEKODE VARCHAR(20),
    CREATEDDATE DATE
);
