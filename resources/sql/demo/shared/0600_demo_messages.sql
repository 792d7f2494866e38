-- Demo messages between the demo school (751001) and its neighbour (751002), both ways, read and
-- unread, plain and formatted, and one from the support.

INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, INDHOLD, SENDDATO, LAESTDATO)
VALUES (751002, 751001, 'Elev indmeldt',
    'Følgende elev er indmeldt af Aarhus - Vestergårdsskolen på din skole:

Ida Nørgaard, 4.B

Med venlig hilsen
Vestergårdsskolen', CURRENT_TIMESTAMP - 2, NULL);

INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, INDHOLD, SENDDATO, LAESTDATO)
VALUES (751002, 751001, 'Fælles emneuge',
    '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil Courier New;}}{\colortbl ;\red0\green0\blue128;}
\uc1\f0\fs20\pard\ql Kære kolleger\par
\pard\ql\par
\pard\ql Vi foreslår en \b fælles emneuge\b0  i uge 10 med temaet \i Vand\i0 :\par
\pard{\pntext\f0\''B7\tab}{\*\pn\pnlvlblt\pnf0\pnindent0{\pntxtb\''B7}}\fi-360\li720\ql 4. og 5. årgang\par
\pard{\pntext\f0\''B7\tab}{\*\pn\pnlvlblt\pnf0\pnindent0{\pntxtb\''B7}}\fi-360\li720\ql \cf1 Tur til åen\cf0\par
\pard\qc\ul Svar gerne inden fredag\ulnone}', CURRENT_TIMESTAMP - 1, NULL);

INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, INDHOLD, SENDDATO, LAESTDATO)
VALUES (751001, 751002, 'SV: Skolefoto', '>Hvornår kommer fotografen?

Han kommer den 12.', CURRENT_TIMESTAMP - 5, CURRENT_TIMESTAMP - 4);

INSERT INTO TBESKED (FRA_SKOLEKODE, TIL_SKOLEKODE, EMNE, INDHOLD, SENDDATO, LAESTDATO)
VALUES (100001, 751001, 'Ny version af Zop',
    'Kære Zop bruger

Der er kommet en ny version af Zop.

Med venlig hilsen
Vindrop-teamet', CURRENT_TIMESTAMP - 10, CURRENT_TIMESTAMP - 9);
