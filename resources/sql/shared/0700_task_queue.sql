-- The task queue: jobs the client orders from the maker's servers. The client writes rows waiting
-- for activation; the servers set the later states. Readers order by CREATED, newest first.
CREATE TABLE TASK_QUEUE (
    SKOLEKODE VARCHAR(20) NOT NULL,
    OPGAVE_TYPE VARCHAR(100) NOT NULL,
    JSON_PARAMS VARCHAR(8000),
    STATUS VARCHAR(50) NOT NULL,
    CREATED TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL
);

CREATE INDEX IX_TASK_QUEUE_SKOLEKODE ON TASK_QUEUE (SKOLEKODE, OPGAVE_TYPE);
