-- ZOPWEBACCESSTOKEN: one row each time the client opens a web application signed in. The web
-- application finds the row by LOGIN_GUID and signs the same user in; the client never deletes
-- rows.
CREATE TABLE ZOPWEBACCESSTOKEN (
    LOGIN_GUID VARCHAR(36) NOT NULL,
    USER_ID INTEGER NOT NULL,
    LICENS_ID INTEGER NOT NULL,
    CREATED TIMESTAMP NOT NULL,
    REDIRECT_SITE VARCHAR(200) NOT NULL,
    CONSTRAINT PK_ZOPWEBACCESSTOKEN PRIMARY KEY (LOGIN_GUID)
);
