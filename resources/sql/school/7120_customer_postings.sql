-- The account card and the matching of postings mark a posting offset against others.
ALTER TABLE TUVOFI_POSTERING ADD UDLIGNET SMALLINT DEFAULT 0;
