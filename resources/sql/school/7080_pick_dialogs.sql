-- The text of a journal line and the account it is posted against, as the text picker lists the
-- texts already used in the set of books, or against one account.
ALTER TABLE TUVOFI_POSTKLADDELINJE
    ADD TEKST VARCHAR(50),
    ADD MOD_KONTO_ID INTEGER;
