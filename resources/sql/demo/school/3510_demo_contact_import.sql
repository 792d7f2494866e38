-- Skovbakkeskolen's SkoleIntra site, never imported from.
INSERT INTO UNIC_IMPORT_KONTAKTOPL_CONFIG (ID, SKOLE_ID, SKOLEINTRA_DOMAIN, INSTKODE) VALUES (82000, 1, 'skovbakke.skoleintra.example', '751001');
