-- The sales VAT type of the demo chart posts its VAT on the outgoing VAT account, so that the
-- cash journal's first voucher balances in the journal window's posting balance.
UPDATE TUVOFI_MOMSTYPE SET KONTO_ID = 90010 WHERE ID = 91100 AND REGNSKABS_ID = 1;
