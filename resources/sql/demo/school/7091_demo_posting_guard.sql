-- The demo invoices' counter postings on the bank, so that every demo voucher balances; written
-- beside the invoices' own rows, whatever their dates.
INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, PARTNER_ID, BELOB, BILAGSNR, TEKST, DATO, BOGF_GRP, UDLIGNET, DELETED)
SELECT P.ID + 10, P.REGNSKABS_ID, 87104, NULL, -P.BELOB, P.BILAGSNR, P.TEKST, P.DATO, P.BOGF_GRP, 0, P.DELETED
FROM TUVOFI_POSTERING P WHERE P.ID BETWEEN 91210 AND 91213;
