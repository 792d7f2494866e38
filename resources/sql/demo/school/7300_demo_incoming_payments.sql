-- The demo customer's first reminder falls due two weeks after it was sent, so that a payment
-- with its reference finds a due date. The local run's sample payment files are made from these
-- rows and the demo vouchers.
UPDATE TUVOPA_RYKKERHISTORIK SET FORFALDSDATO = DATEADD(YEAR, RDB$GET_CONTEXT('USER_SESSION', 'ZOP_DEMO_SKIFT'), DATE '2026-07-04') WHERE ID IN (91400, 91401);
