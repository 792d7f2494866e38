-- The enrolment list (7) and labels (8) of the municipality's enrolment overview, with templates
-- common to all schools: the list shows every name the printout defines, one block per child;
-- the labels go to the parents the household rule chooses, and a sheet per child shows every name
-- of the label printout. The template text is kept to ASCII; Danish letters are JSON escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (7, 'Indskrivningsliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (8, 'Indskrivningsetiketter', 'LABEL') MATCHING (ID);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 7, NULL, 'Indskrivningsliste', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 8
 },
 "header": {
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "value": "''Indskrivning '' & Skole.Skole\u00e5r & '' '' & Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "font": {
     "size": 8
    },
    "value": "Skole.Adresse & '' '' & If(Skole.Postnr = 0, '''', Skole.Postnr & '' '' & Skole.Postdistrikt) & If(Empty(Skole.Telefon), '''', ''  tlf. '' & Skole.Telefon) & If(Empty(Skole.Fax), '''', ''  fax '' & Skole.Fax) & If(Empty(Skole.Email), '''', ''  '' & Skole.Email)"
   }
  ]
 },
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Indskrivninger",
   "width": 273,
   "data": [
    {
     "font": {
      "bold": true
     },
     "borderTop": true,
     "cells": [
      {
       "value": "''Barn: '' & Person.Fornavn & '' '' & Person.Efternavn & '', '' & Person.CPRNR & '', '' & Person.Adresse1 & If(Empty(Person.Adresse2), '''', '' '' & Person.Adresse2) & '', '' & Person.Postnr & '' '' & Person.ByNavn & If(Empty(Person.Skoledistrikt), '''', '', distrikt '' & Person.Skoledistrikt) & If(Empty(Person.TlfHjem), '''', '', tlf. '' & Person.TlfHjem) & If(Empty(Person.TlfMobil), '''', '', mobil '' & Person.TlfMobil) & If(Empty(Person.TlfArbejde), '''', '', arbejde '' & Person.TlfArbejde) & If(Empty(Person.Email), '''', '', '' & Person.Email) & If(Empty(Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & Person.Modersm\u00e5l)"
      }
     ]
    },
    {
     "cells": [
      {
       "value": "''Mor: '' & Mor.Person.Fornavn & '' '' & Mor.Person.Efternavn & '', '' & Mor.Person.CPRNR & '', '' & Mor.Person.Adresse1 & If(Empty(Mor.Person.Adresse2), '''', '' '' & Mor.Person.Adresse2) & '', '' & Mor.Person.Postnr & '' '' & Mor.Person.ByNavn & If(Empty(Mor.Person.Skoledistrikt), '''', '', distrikt '' & Mor.Person.Skoledistrikt) & If(Empty(Mor.Person.TlfHjem), '''', '', tlf. '' & Mor.Person.TlfHjem) & If(Empty(Mor.Person.TlfMobil), '''', '', mobil '' & Mor.Person.TlfMobil) & If(Empty(Mor.Person.TlfArbejde), '''', '', arbejde '' & Mor.Person.TlfArbejde) & If(Empty(Mor.Person.Email), '''', '', '' & Mor.Person.Email) & If(Empty(Mor.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & Mor.Person.Modersm\u00e5l)"
      }
     ],
     "visible": "not Empty(Mor.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''Far: '' & Far.Person.Fornavn & '' '' & Far.Person.Efternavn & '', '' & Far.Person.CPRNR & '', '' & Far.Person.Adresse1 & If(Empty(Far.Person.Adresse2), '''', '' '' & Far.Person.Adresse2) & '', '' & Far.Person.Postnr & '' '' & Far.Person.ByNavn & If(Empty(Far.Person.Skoledistrikt), '''', '', distrikt '' & Far.Person.Skoledistrikt) & If(Empty(Far.Person.TlfHjem), '''', '', tlf. '' & Far.Person.TlfHjem) & If(Empty(Far.Person.TlfMobil), '''', '', mobil '' & Far.Person.TlfMobil) & If(Empty(Far.Person.TlfArbejde), '''', '', arbejde '' & Far.Person.TlfArbejde) & If(Empty(Far.Person.Email), '''', '', '' & Far.Person.Email) & If(Empty(Far.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & Far.Person.Modersm\u00e5l)"
      }
     ],
     "visible": "not Empty(Far.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''Indskrivning: oprettet '' & Indskrivning.Oprettet_Tid & If(Empty(Indskrivning.SenesteOenskeAendring), '''', '', seneste \u00f8nske '' & Indskrivning.SenesteOenskeAendring) & If(Empty(Indskrivning.Bornehave), '''', '', b\u00f8rnehave '' & Indskrivning.Bornehave) & '', udveksling med b\u00f8rnehave '' & If(Indskrivning.MaUdveksleMedBornehave = 1, ''ja'', ''nej'') & If(Empty(Indskrivning.Sprogscreening), '''', '', sprogscreening '' & Indskrivning.Sprogscreening) & If(Empty(Indskrivning.Distriktskole), '''', '', distriktsskole '' & Indskrivning.Distriktskole) & '', foto '' & If(Indskrivning.FotoTilladelse = 1, ''ja'', ''nej'') & '', transport '' & If(Indskrivning.TransportTilladelse = 1, ''ja'', ''nej'') & If(Empty(Indskrivning.IndskrevetTekst), '''', '', indskrevet '' & Indskrivning.IndskrevetTekst) & '', farvekode '' & Indskrivning.FarveKode"
      }
     ]
    },
    {
     "cells": [
      {
       "value": "''For\u00e6ldrenes kommentar: '' & Indskrivning.Kommentar & ''\nPladsfordelers notat: '' & Indskrivning.PladsfordelersNotat"
      }
     ]
    },
    {
     "cells": [
      {
       "value": "''1. \u00f8nske: '' & Skole\u00f8nske1.Skole.Navn & If(Empty(Skole\u00f8nske1.Skole.Skolekode), '''', '' ('' & Skole\u00f8nske1.Skole.Skolekode & '', distrikt '' & Skole\u00f8nske1.Skole.Distrikt & '')'') & If(Empty(Skole\u00f8nske1.Afdeling.Navn), '''', '', afdeling '' & Skole\u00f8nske1.Afdeling.Navn & If(Empty(Skole\u00f8nske1.Afdeling.Skolekode), '''', '' ('' & Skole\u00f8nske1.Afdeling.Skolekode & '', distrikt '' & Skole\u00f8nske1.Afdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske1.AlternativAfdeling.Navn), '''', '', alternativ afdeling '' & Skole\u00f8nske1.AlternativAfdeling.Navn & If(Empty(Skole\u00f8nske1.AlternativAfdeling.Skolekode), '''', '' ('' & Skole\u00f8nske1.AlternativAfdeling.Skolekode & '', distrikt '' & Skole\u00f8nske1.AlternativAfdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske1.SFO.Navn), '''', '', '' & Skole\u00f8nske1.SFO.Navn) & If(Empty(Skole\u00f8nske1.Termin.StartDato), '''', '', start '' & FormatDate(Skole\u00f8nske1.Termin.StartDato, ''dd.MM.yyyy''))"
      }
     ],
     "visible": "not Empty(Skole\u00f8nske1.Skole.Navn)"
    },
    {
     "cells": [
      {
       "value": "''2. \u00f8nske: '' & Skole\u00f8nske2.Skole.Navn & If(Empty(Skole\u00f8nske2.Skole.Skolekode), '''', '' ('' & Skole\u00f8nske2.Skole.Skolekode & '', distrikt '' & Skole\u00f8nske2.Skole.Distrikt & '')'') & If(Empty(Skole\u00f8nske2.Afdeling.Navn), '''', '', afdeling '' & Skole\u00f8nske2.Afdeling.Navn & If(Empty(Skole\u00f8nske2.Afdeling.Skolekode), '''', '' ('' & Skole\u00f8nske2.Afdeling.Skolekode & '', distrikt '' & Skole\u00f8nske2.Afdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske2.AlternativAfdeling.Navn), '''', '', alternativ afdeling '' & Skole\u00f8nske2.AlternativAfdeling.Navn & If(Empty(Skole\u00f8nske2.AlternativAfdeling.Skolekode), '''', '' ('' & Skole\u00f8nske2.AlternativAfdeling.Skolekode & '', distrikt '' & Skole\u00f8nske2.AlternativAfdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske2.SFO.Navn), '''', '', '' & Skole\u00f8nske2.SFO.Navn) & If(Empty(Skole\u00f8nske2.Termin.StartDato), '''', '', start '' & FormatDate(Skole\u00f8nske2.Termin.StartDato, ''dd.MM.yyyy''))"
      }
     ],
     "visible": "not Empty(Skole\u00f8nske2.Skole.Navn)"
    },
    {
     "cells": [
      {
       "value": "''3. \u00f8nske: '' & Skole\u00f8nske3.Skole.Navn & If(Empty(Skole\u00f8nske3.Skole.Skolekode), '''', '' ('' & Skole\u00f8nske3.Skole.Skolekode & '', distrikt '' & Skole\u00f8nske3.Skole.Distrikt & '')'') & If(Empty(Skole\u00f8nske3.Afdeling.Navn), '''', '', afdeling '' & Skole\u00f8nske3.Afdeling.Navn & If(Empty(Skole\u00f8nske3.Afdeling.Skolekode), '''', '' ('' & Skole\u00f8nske3.Afdeling.Skolekode & '', distrikt '' & Skole\u00f8nske3.Afdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske3.AlternativAfdeling.Navn), '''', '', alternativ afdeling '' & Skole\u00f8nske3.AlternativAfdeling.Navn & If(Empty(Skole\u00f8nske3.AlternativAfdeling.Skolekode), '''', '' ('' & Skole\u00f8nske3.AlternativAfdeling.Skolekode & '', distrikt '' & Skole\u00f8nske3.AlternativAfdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske3.SFO.Navn), '''', '', '' & Skole\u00f8nske3.SFO.Navn) & If(Empty(Skole\u00f8nske3.Termin.StartDato), '''', '', start '' & FormatDate(Skole\u00f8nske3.Termin.StartDato, ''dd.MM.yyyy''))"
      }
     ],
     "visible": "not Empty(Skole\u00f8nske3.Skole.Navn)"
    },
    {
     "cells": [
      {
       "value": "''Accepteret: '' & AccepteretSkole.Skole.Navn & If(Empty(AccepteretSkole.Skole.Skolekode), '''', '' ('' & AccepteretSkole.Skole.Skolekode & '', distrikt '' & AccepteretSkole.Skole.Distrikt & '')'') & ''   Etableret: '' & EtableretSkole.Skole.Navn & If(Empty(EtableretSkole.Skole.Skolekode), '''', '' ('' & EtableretSkole.Skole.Skolekode & '', distrikt '' & EtableretSkole.Skole.Distrikt & '')'') & If(Empty(EtableretSkole.KlasseBetegnelse), '''', '' '' & EtableretSkole.KlasseBetegnelse & '' (trin '' & EtableretSkole.KlasseTrin & EtableretSkole.KlasseSpor & '', elevtrin '' & EtableretSkole.ElevTrin & '')'')"
      }
     ]
    },
    {
     "cells": [
      {
       "value": "''S\u00f8skende 1: '' & S\u00f8skende1.Person.Fornavn & '' '' & S\u00f8skende1.Person.Efternavn & '', '' & S\u00f8skende1.Person.CPRNR & '', '' & S\u00f8skende1.Person.Adresse1 & If(Empty(S\u00f8skende1.Person.Adresse2), '''', '' '' & S\u00f8skende1.Person.Adresse2) & '', '' & S\u00f8skende1.Person.Postnr & '' '' & S\u00f8skende1.Person.ByNavn & If(Empty(S\u00f8skende1.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende1.Person.Skoledistrikt) & If(Empty(S\u00f8skende1.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende1.Person.TlfHjem) & If(Empty(S\u00f8skende1.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende1.Person.TlfMobil) & If(Empty(S\u00f8skende1.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende1.Person.TlfArbejde) & If(Empty(S\u00f8skende1.Person.Email), '''', '', '' & S\u00f8skende1.Person.Email) & If(Empty(S\u00f8skende1.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende1.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende1.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende1.Klasse.Skole.Navn & If(Empty(S\u00f8skende1.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende1.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende1.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende1.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende1.Klasse.KlasseTrin & S\u00f8skende1.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende1.Klasse.ElevTrin & '')'')"
      }
     ],
     "visible": "not Empty(S\u00f8skende1.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''S\u00f8skende 2: '' & S\u00f8skende2.Person.Fornavn & '' '' & S\u00f8skende2.Person.Efternavn & '', '' & S\u00f8skende2.Person.CPRNR & '', '' & S\u00f8skende2.Person.Adresse1 & If(Empty(S\u00f8skende2.Person.Adresse2), '''', '' '' & S\u00f8skende2.Person.Adresse2) & '', '' & S\u00f8skende2.Person.Postnr & '' '' & S\u00f8skende2.Person.ByNavn & If(Empty(S\u00f8skende2.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende2.Person.Skoledistrikt) & If(Empty(S\u00f8skende2.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende2.Person.TlfHjem) & If(Empty(S\u00f8skende2.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende2.Person.TlfMobil) & If(Empty(S\u00f8skende2.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende2.Person.TlfArbejde) & If(Empty(S\u00f8skende2.Person.Email), '''', '', '' & S\u00f8skende2.Person.Email) & If(Empty(S\u00f8skende2.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende2.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende2.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende2.Klasse.Skole.Navn & If(Empty(S\u00f8skende2.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende2.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende2.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende2.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende2.Klasse.KlasseTrin & S\u00f8skende2.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende2.Klasse.ElevTrin & '')'')"
      }
     ],
     "visible": "not Empty(S\u00f8skende2.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''S\u00f8skende 3: '' & S\u00f8skende3.Person.Fornavn & '' '' & S\u00f8skende3.Person.Efternavn & '', '' & S\u00f8skende3.Person.CPRNR & '', '' & S\u00f8skende3.Person.Adresse1 & If(Empty(S\u00f8skende3.Person.Adresse2), '''', '' '' & S\u00f8skende3.Person.Adresse2) & '', '' & S\u00f8skende3.Person.Postnr & '' '' & S\u00f8skende3.Person.ByNavn & If(Empty(S\u00f8skende3.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende3.Person.Skoledistrikt) & If(Empty(S\u00f8skende3.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende3.Person.TlfHjem) & If(Empty(S\u00f8skende3.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende3.Person.TlfMobil) & If(Empty(S\u00f8skende3.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende3.Person.TlfArbejde) & If(Empty(S\u00f8skende3.Person.Email), '''', '', '' & S\u00f8skende3.Person.Email) & If(Empty(S\u00f8skende3.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende3.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende3.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende3.Klasse.Skole.Navn & If(Empty(S\u00f8skende3.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende3.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende3.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende3.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende3.Klasse.KlasseTrin & S\u00f8skende3.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende3.Klasse.ElevTrin & '')'')"
      }
     ],
     "visible": "not Empty(S\u00f8skende3.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''S\u00f8skende 4: '' & S\u00f8skende4.Person.Fornavn & '' '' & S\u00f8skende4.Person.Efternavn & '', '' & S\u00f8skende4.Person.CPRNR & '', '' & S\u00f8skende4.Person.Adresse1 & If(Empty(S\u00f8skende4.Person.Adresse2), '''', '' '' & S\u00f8skende4.Person.Adresse2) & '', '' & S\u00f8skende4.Person.Postnr & '' '' & S\u00f8skende4.Person.ByNavn & If(Empty(S\u00f8skende4.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende4.Person.Skoledistrikt) & If(Empty(S\u00f8skende4.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende4.Person.TlfHjem) & If(Empty(S\u00f8skende4.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende4.Person.TlfMobil) & If(Empty(S\u00f8skende4.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende4.Person.TlfArbejde) & If(Empty(S\u00f8skende4.Person.Email), '''', '', '' & S\u00f8skende4.Person.Email) & If(Empty(S\u00f8skende4.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende4.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende4.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende4.Klasse.Skole.Navn & If(Empty(S\u00f8skende4.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende4.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende4.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende4.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende4.Klasse.KlasseTrin & S\u00f8skende4.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende4.Klasse.ElevTrin & '')'')"
      }
     ],
     "visible": "not Empty(S\u00f8skende4.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''S\u00f8skende 5: '' & S\u00f8skende5.Person.Fornavn & '' '' & S\u00f8skende5.Person.Efternavn & '', '' & S\u00f8skende5.Person.CPRNR & '', '' & S\u00f8skende5.Person.Adresse1 & If(Empty(S\u00f8skende5.Person.Adresse2), '''', '' '' & S\u00f8skende5.Person.Adresse2) & '', '' & S\u00f8skende5.Person.Postnr & '' '' & S\u00f8skende5.Person.ByNavn & If(Empty(S\u00f8skende5.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende5.Person.Skoledistrikt) & If(Empty(S\u00f8skende5.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende5.Person.TlfHjem) & If(Empty(S\u00f8skende5.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende5.Person.TlfMobil) & If(Empty(S\u00f8skende5.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende5.Person.TlfArbejde) & If(Empty(S\u00f8skende5.Person.Email), '''', '', '' & S\u00f8skende5.Person.Email) & If(Empty(S\u00f8skende5.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende5.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende5.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende5.Klasse.Skole.Navn & If(Empty(S\u00f8skende5.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende5.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende5.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende5.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende5.Klasse.KlasseTrin & S\u00f8skende5.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende5.Klasse.ElevTrin & '')'')"
      }
     ],
     "visible": "not Empty(S\u00f8skende5.Person.CPRNR)"
    },
    {
     "cells": [
      {
       "value": "''S\u00f8skende 6: '' & S\u00f8skende6.Person.Fornavn & '' '' & S\u00f8skende6.Person.Efternavn & '', '' & S\u00f8skende6.Person.CPRNR & '', '' & S\u00f8skende6.Person.Adresse1 & If(Empty(S\u00f8skende6.Person.Adresse2), '''', '' '' & S\u00f8skende6.Person.Adresse2) & '', '' & S\u00f8skende6.Person.Postnr & '' '' & S\u00f8skende6.Person.ByNavn & If(Empty(S\u00f8skende6.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende6.Person.Skoledistrikt) & If(Empty(S\u00f8skende6.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende6.Person.TlfHjem) & If(Empty(S\u00f8skende6.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende6.Person.TlfMobil) & If(Empty(S\u00f8skende6.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende6.Person.TlfArbejde) & If(Empty(S\u00f8skende6.Person.Email), '''', '', '' & S\u00f8skende6.Person.Email) & If(Empty(S\u00f8skende6.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende6.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende6.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende6.Klasse.Skole.Navn & If(Empty(S\u00f8skende6.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende6.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende6.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende6.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende6.Klasse.KlasseTrin & S\u00f8skende6.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende6.Klasse.ElevTrin & '')'')"
      }
     ],
     "visible": "not Empty(S\u00f8skende6.Person.CPRNR)"
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 8, NULL, 'Etiketter 3 x 8', '{
 "type": "label",
 "page": {
  "size": "A4",
  "margins": {
   "left": 0,
   "top": 4.5,
   "right": 0,
   "bottom": 4.5
  }
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 10
 },
 "labels": {
  "rows": 8,
  "columns": 3,
  "width": 70,
  "height": 36
 },
 "objects": [
  {
   "type": "text",
   "x": 6,
   "y": 4,
   "width": 58,
   "height": 24,
   "value": "If(Empty(Mor.Person.Fornavn) and Empty(Far.Person.Fornavn), ''For\u00e6ldre til '' & Person.Fornavn & '' '' & Person.Efternavn, If(Empty(Mor.Person.Fornavn), '''', Mor.Person.Fornavn & '' '' & Mor.Person.Efternavn) & If(Empty(Mor.Person.Fornavn) or Empty(Far.Person.Fornavn), '''', '' og '') & If(Empty(Far.Person.Fornavn), '''', Far.Person.Fornavn & '' '' & Far.Person.Efternavn)) & ''\n'' & If(not Empty(Mor.Person.Adresse1), Mor.Person.Adresse1 & If(Empty(Mor.Person.Adresse2), '''', ''\n'' & Mor.Person.Adresse2) & ''\n'' & Mor.Person.Postnr & '' '' & Mor.Person.ByNavn, If(not Empty(Far.Person.Adresse1), Far.Person.Adresse1 & If(Empty(Far.Person.Adresse2), '''', ''\n'' & Far.Person.Adresse2) & ''\n'' & Far.Person.Postnr & '' '' & Far.Person.ByNavn, Person.Adresse1 & If(Empty(Person.Adresse2), '''', ''\n'' & Person.Adresse2) & ''\n'' & Person.Postnr & '' '' & Person.ByNavn))"
  },
  {
   "type": "text",
   "x": 6,
   "y": 29,
   "width": 58,
   "height": 4,
   "font": {
    "size": 7
   },
   "value": "''Vedr. '' & Person.Fornavn & '' '' & Person.Efternavn"
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 8, NULL, 'Indskrivningsark', '{
 "type": "label",
 "page": {
  "size": "A4",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 8
 },
 "labels": {
  "rows": 1,
  "columns": 1
 },
 "objects": [
  {
   "type": "text",
   "height": 7,
   "value": "''Indskrivning '' & Skole.Skole\u00e5r & '' '' & Skole.Navn",
   "font": {
    "size": 13,
    "bold": true
   }
  },
  {
   "type": "text",
   "y": 8,
   "height": 5,
   "font": {
    "size": 8
   },
   "value": "Skole.Adresse & '' '' & If(Skole.Postnr = 0, '''', Skole.Postnr & '' '' & Skole.Postdistrikt) & If(Empty(Skole.Telefon), '''', ''  tlf. '' & Skole.Telefon) & If(Empty(Skole.Fax), '''', ''  fax '' & Skole.Fax) & If(Empty(Skole.Email), '''', ''  '' & Skole.Email)"
  },
  {
   "type": "text",
   "y": 16,
   "height": 11,
   "width": 186,
   "value": "''Barn: '' & Person.Fornavn & '' '' & Person.Efternavn & '', '' & Person.CPRNR & '', '' & Person.Adresse1 & If(Empty(Person.Adresse2), '''', '' '' & Person.Adresse2) & '', '' & Person.Postnr & '' '' & Person.ByNavn & If(Empty(Person.Skoledistrikt), '''', '', distrikt '' & Person.Skoledistrikt) & If(Empty(Person.TlfHjem), '''', '', tlf. '' & Person.TlfHjem) & If(Empty(Person.TlfMobil), '''', '', mobil '' & Person.TlfMobil) & If(Empty(Person.TlfArbejde), '''', '', arbejde '' & Person.TlfArbejde) & If(Empty(Person.Email), '''', '', '' & Person.Email) & If(Empty(Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & Person.Modersm\u00e5l)",
   "font": {
    "bold": true
   }
  },
  {
   "type": "text",
   "y": 28,
   "height": 11,
   "width": 186,
   "value": "''Mor: '' & Mor.Person.Fornavn & '' '' & Mor.Person.Efternavn & '', '' & Mor.Person.CPRNR & '', '' & Mor.Person.Adresse1 & If(Empty(Mor.Person.Adresse2), '''', '' '' & Mor.Person.Adresse2) & '', '' & Mor.Person.Postnr & '' '' & Mor.Person.ByNavn & If(Empty(Mor.Person.Skoledistrikt), '''', '', distrikt '' & Mor.Person.Skoledistrikt) & If(Empty(Mor.Person.TlfHjem), '''', '', tlf. '' & Mor.Person.TlfHjem) & If(Empty(Mor.Person.TlfMobil), '''', '', mobil '' & Mor.Person.TlfMobil) & If(Empty(Mor.Person.TlfArbejde), '''', '', arbejde '' & Mor.Person.TlfArbejde) & If(Empty(Mor.Person.Email), '''', '', '' & Mor.Person.Email) & If(Empty(Mor.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & Mor.Person.Modersm\u00e5l)",
   "visible": "not Empty(Mor.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 40,
   "height": 11,
   "width": 186,
   "value": "''Far: '' & Far.Person.Fornavn & '' '' & Far.Person.Efternavn & '', '' & Far.Person.CPRNR & '', '' & Far.Person.Adresse1 & If(Empty(Far.Person.Adresse2), '''', '' '' & Far.Person.Adresse2) & '', '' & Far.Person.Postnr & '' '' & Far.Person.ByNavn & If(Empty(Far.Person.Skoledistrikt), '''', '', distrikt '' & Far.Person.Skoledistrikt) & If(Empty(Far.Person.TlfHjem), '''', '', tlf. '' & Far.Person.TlfHjem) & If(Empty(Far.Person.TlfMobil), '''', '', mobil '' & Far.Person.TlfMobil) & If(Empty(Far.Person.TlfArbejde), '''', '', arbejde '' & Far.Person.TlfArbejde) & If(Empty(Far.Person.Email), '''', '', '' & Far.Person.Email) & If(Empty(Far.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & Far.Person.Modersm\u00e5l)",
   "visible": "not Empty(Far.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 52,
   "height": 11,
   "width": 186,
   "value": "''Indskrivning: oprettet '' & Indskrivning.Oprettet_Tid & If(Empty(Indskrivning.SenesteOenskeAendring), '''', '', seneste \u00f8nske '' & Indskrivning.SenesteOenskeAendring) & If(Empty(Indskrivning.Bornehave), '''', '', b\u00f8rnehave '' & Indskrivning.Bornehave) & '', udveksling med b\u00f8rnehave '' & If(Indskrivning.MaUdveksleMedBornehave = 1, ''ja'', ''nej'') & If(Empty(Indskrivning.Sprogscreening), '''', '', sprogscreening '' & Indskrivning.Sprogscreening) & If(Empty(Indskrivning.Distriktskole), '''', '', distriktsskole '' & Indskrivning.Distriktskole) & '', foto '' & If(Indskrivning.FotoTilladelse = 1, ''ja'', ''nej'') & '', transport '' & If(Indskrivning.TransportTilladelse = 1, ''ja'', ''nej'') & If(Empty(Indskrivning.IndskrevetTekst), '''', '', indskrevet '' & Indskrivning.IndskrevetTekst) & '', farvekode '' & Indskrivning.FarveKode"
  },
  {
   "type": "text",
   "y": 64,
   "height": 11,
   "width": 186,
   "value": "''For\u00e6ldrenes kommentar: '' & Indskrivning.Kommentar & ''\nPladsfordelers notat: '' & Indskrivning.PladsfordelersNotat"
  },
  {
   "type": "text",
   "y": 76,
   "height": 11,
   "width": 186,
   "value": "''1. \u00f8nske: '' & Skole\u00f8nske1.Skole.Navn & If(Empty(Skole\u00f8nske1.Skole.Skolekode), '''', '' ('' & Skole\u00f8nske1.Skole.Skolekode & '', distrikt '' & Skole\u00f8nske1.Skole.Distrikt & '')'') & If(Empty(Skole\u00f8nske1.Afdeling.Navn), '''', '', afdeling '' & Skole\u00f8nske1.Afdeling.Navn & If(Empty(Skole\u00f8nske1.Afdeling.Skolekode), '''', '' ('' & Skole\u00f8nske1.Afdeling.Skolekode & '', distrikt '' & Skole\u00f8nske1.Afdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske1.AlternativAfdeling.Navn), '''', '', alternativ afdeling '' & Skole\u00f8nske1.AlternativAfdeling.Navn & If(Empty(Skole\u00f8nske1.AlternativAfdeling.Skolekode), '''', '' ('' & Skole\u00f8nske1.AlternativAfdeling.Skolekode & '', distrikt '' & Skole\u00f8nske1.AlternativAfdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske1.SFO.Navn), '''', '', '' & Skole\u00f8nske1.SFO.Navn) & If(Empty(Skole\u00f8nske1.Termin.StartDato), '''', '', start '' & FormatDate(Skole\u00f8nske1.Termin.StartDato, ''dd.MM.yyyy''))",
   "visible": "not Empty(Skole\u00f8nske1.Skole.Navn)"
  },
  {
   "type": "text",
   "y": 88,
   "height": 11,
   "width": 186,
   "value": "''2. \u00f8nske: '' & Skole\u00f8nske2.Skole.Navn & If(Empty(Skole\u00f8nske2.Skole.Skolekode), '''', '' ('' & Skole\u00f8nske2.Skole.Skolekode & '', distrikt '' & Skole\u00f8nske2.Skole.Distrikt & '')'') & If(Empty(Skole\u00f8nske2.Afdeling.Navn), '''', '', afdeling '' & Skole\u00f8nske2.Afdeling.Navn & If(Empty(Skole\u00f8nske2.Afdeling.Skolekode), '''', '' ('' & Skole\u00f8nske2.Afdeling.Skolekode & '', distrikt '' & Skole\u00f8nske2.Afdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske2.AlternativAfdeling.Navn), '''', '', alternativ afdeling '' & Skole\u00f8nske2.AlternativAfdeling.Navn & If(Empty(Skole\u00f8nske2.AlternativAfdeling.Skolekode), '''', '' ('' & Skole\u00f8nske2.AlternativAfdeling.Skolekode & '', distrikt '' & Skole\u00f8nske2.AlternativAfdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske2.SFO.Navn), '''', '', '' & Skole\u00f8nske2.SFO.Navn) & If(Empty(Skole\u00f8nske2.Termin.StartDato), '''', '', start '' & FormatDate(Skole\u00f8nske2.Termin.StartDato, ''dd.MM.yyyy''))",
   "visible": "not Empty(Skole\u00f8nske2.Skole.Navn)"
  },
  {
   "type": "text",
   "y": 100,
   "height": 11,
   "width": 186,
   "value": "''3. \u00f8nske: '' & Skole\u00f8nske3.Skole.Navn & If(Empty(Skole\u00f8nske3.Skole.Skolekode), '''', '' ('' & Skole\u00f8nske3.Skole.Skolekode & '', distrikt '' & Skole\u00f8nske3.Skole.Distrikt & '')'') & If(Empty(Skole\u00f8nske3.Afdeling.Navn), '''', '', afdeling '' & Skole\u00f8nske3.Afdeling.Navn & If(Empty(Skole\u00f8nske3.Afdeling.Skolekode), '''', '' ('' & Skole\u00f8nske3.Afdeling.Skolekode & '', distrikt '' & Skole\u00f8nske3.Afdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske3.AlternativAfdeling.Navn), '''', '', alternativ afdeling '' & Skole\u00f8nske3.AlternativAfdeling.Navn & If(Empty(Skole\u00f8nske3.AlternativAfdeling.Skolekode), '''', '' ('' & Skole\u00f8nske3.AlternativAfdeling.Skolekode & '', distrikt '' & Skole\u00f8nske3.AlternativAfdeling.Distrikt & '')'')) & If(Empty(Skole\u00f8nske3.SFO.Navn), '''', '', '' & Skole\u00f8nske3.SFO.Navn) & If(Empty(Skole\u00f8nske3.Termin.StartDato), '''', '', start '' & FormatDate(Skole\u00f8nske3.Termin.StartDato, ''dd.MM.yyyy''))",
   "visible": "not Empty(Skole\u00f8nske3.Skole.Navn)"
  },
  {
   "type": "text",
   "y": 112,
   "height": 11,
   "width": 186,
   "value": "''Accepteret: '' & AccepteretSkole.Skole.Navn & If(Empty(AccepteretSkole.Skole.Skolekode), '''', '' ('' & AccepteretSkole.Skole.Skolekode & '', distrikt '' & AccepteretSkole.Skole.Distrikt & '')'') & ''   Etableret: '' & EtableretSkole.Skole.Navn & If(Empty(EtableretSkole.Skole.Skolekode), '''', '' ('' & EtableretSkole.Skole.Skolekode & '', distrikt '' & EtableretSkole.Skole.Distrikt & '')'') & If(Empty(EtableretSkole.KlasseBetegnelse), '''', '' '' & EtableretSkole.KlasseBetegnelse & '' (trin '' & EtableretSkole.KlasseTrin & EtableretSkole.KlasseSpor & '', elevtrin '' & EtableretSkole.ElevTrin & '')'')"
  },
  {
   "type": "text",
   "y": 124,
   "height": 11,
   "width": 186,
   "value": "''S\u00f8skende 1: '' & S\u00f8skende1.Person.Fornavn & '' '' & S\u00f8skende1.Person.Efternavn & '', '' & S\u00f8skende1.Person.CPRNR & '', '' & S\u00f8skende1.Person.Adresse1 & If(Empty(S\u00f8skende1.Person.Adresse2), '''', '' '' & S\u00f8skende1.Person.Adresse2) & '', '' & S\u00f8skende1.Person.Postnr & '' '' & S\u00f8skende1.Person.ByNavn & If(Empty(S\u00f8skende1.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende1.Person.Skoledistrikt) & If(Empty(S\u00f8skende1.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende1.Person.TlfHjem) & If(Empty(S\u00f8skende1.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende1.Person.TlfMobil) & If(Empty(S\u00f8skende1.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende1.Person.TlfArbejde) & If(Empty(S\u00f8skende1.Person.Email), '''', '', '' & S\u00f8skende1.Person.Email) & If(Empty(S\u00f8skende1.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende1.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende1.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende1.Klasse.Skole.Navn & If(Empty(S\u00f8skende1.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende1.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende1.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende1.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende1.Klasse.KlasseTrin & S\u00f8skende1.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende1.Klasse.ElevTrin & '')'')",
   "visible": "not Empty(S\u00f8skende1.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 136,
   "height": 11,
   "width": 186,
   "value": "''S\u00f8skende 2: '' & S\u00f8skende2.Person.Fornavn & '' '' & S\u00f8skende2.Person.Efternavn & '', '' & S\u00f8skende2.Person.CPRNR & '', '' & S\u00f8skende2.Person.Adresse1 & If(Empty(S\u00f8skende2.Person.Adresse2), '''', '' '' & S\u00f8skende2.Person.Adresse2) & '', '' & S\u00f8skende2.Person.Postnr & '' '' & S\u00f8skende2.Person.ByNavn & If(Empty(S\u00f8skende2.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende2.Person.Skoledistrikt) & If(Empty(S\u00f8skende2.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende2.Person.TlfHjem) & If(Empty(S\u00f8skende2.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende2.Person.TlfMobil) & If(Empty(S\u00f8skende2.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende2.Person.TlfArbejde) & If(Empty(S\u00f8skende2.Person.Email), '''', '', '' & S\u00f8skende2.Person.Email) & If(Empty(S\u00f8skende2.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende2.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende2.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende2.Klasse.Skole.Navn & If(Empty(S\u00f8skende2.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende2.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende2.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende2.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende2.Klasse.KlasseTrin & S\u00f8skende2.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende2.Klasse.ElevTrin & '')'')",
   "visible": "not Empty(S\u00f8skende2.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 148,
   "height": 11,
   "width": 186,
   "value": "''S\u00f8skende 3: '' & S\u00f8skende3.Person.Fornavn & '' '' & S\u00f8skende3.Person.Efternavn & '', '' & S\u00f8skende3.Person.CPRNR & '', '' & S\u00f8skende3.Person.Adresse1 & If(Empty(S\u00f8skende3.Person.Adresse2), '''', '' '' & S\u00f8skende3.Person.Adresse2) & '', '' & S\u00f8skende3.Person.Postnr & '' '' & S\u00f8skende3.Person.ByNavn & If(Empty(S\u00f8skende3.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende3.Person.Skoledistrikt) & If(Empty(S\u00f8skende3.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende3.Person.TlfHjem) & If(Empty(S\u00f8skende3.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende3.Person.TlfMobil) & If(Empty(S\u00f8skende3.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende3.Person.TlfArbejde) & If(Empty(S\u00f8skende3.Person.Email), '''', '', '' & S\u00f8skende3.Person.Email) & If(Empty(S\u00f8skende3.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende3.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende3.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende3.Klasse.Skole.Navn & If(Empty(S\u00f8skende3.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende3.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende3.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende3.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende3.Klasse.KlasseTrin & S\u00f8skende3.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende3.Klasse.ElevTrin & '')'')",
   "visible": "not Empty(S\u00f8skende3.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 160,
   "height": 11,
   "width": 186,
   "value": "''S\u00f8skende 4: '' & S\u00f8skende4.Person.Fornavn & '' '' & S\u00f8skende4.Person.Efternavn & '', '' & S\u00f8skende4.Person.CPRNR & '', '' & S\u00f8skende4.Person.Adresse1 & If(Empty(S\u00f8skende4.Person.Adresse2), '''', '' '' & S\u00f8skende4.Person.Adresse2) & '', '' & S\u00f8skende4.Person.Postnr & '' '' & S\u00f8skende4.Person.ByNavn & If(Empty(S\u00f8skende4.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende4.Person.Skoledistrikt) & If(Empty(S\u00f8skende4.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende4.Person.TlfHjem) & If(Empty(S\u00f8skende4.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende4.Person.TlfMobil) & If(Empty(S\u00f8skende4.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende4.Person.TlfArbejde) & If(Empty(S\u00f8skende4.Person.Email), '''', '', '' & S\u00f8skende4.Person.Email) & If(Empty(S\u00f8skende4.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende4.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende4.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende4.Klasse.Skole.Navn & If(Empty(S\u00f8skende4.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende4.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende4.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende4.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende4.Klasse.KlasseTrin & S\u00f8skende4.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende4.Klasse.ElevTrin & '')'')",
   "visible": "not Empty(S\u00f8skende4.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 172,
   "height": 11,
   "width": 186,
   "value": "''S\u00f8skende 5: '' & S\u00f8skende5.Person.Fornavn & '' '' & S\u00f8skende5.Person.Efternavn & '', '' & S\u00f8skende5.Person.CPRNR & '', '' & S\u00f8skende5.Person.Adresse1 & If(Empty(S\u00f8skende5.Person.Adresse2), '''', '' '' & S\u00f8skende5.Person.Adresse2) & '', '' & S\u00f8skende5.Person.Postnr & '' '' & S\u00f8skende5.Person.ByNavn & If(Empty(S\u00f8skende5.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende5.Person.Skoledistrikt) & If(Empty(S\u00f8skende5.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende5.Person.TlfHjem) & If(Empty(S\u00f8skende5.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende5.Person.TlfMobil) & If(Empty(S\u00f8skende5.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende5.Person.TlfArbejde) & If(Empty(S\u00f8skende5.Person.Email), '''', '', '' & S\u00f8skende5.Person.Email) & If(Empty(S\u00f8skende5.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende5.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende5.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende5.Klasse.Skole.Navn & If(Empty(S\u00f8skende5.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende5.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende5.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende5.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende5.Klasse.KlasseTrin & S\u00f8skende5.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende5.Klasse.ElevTrin & '')'')",
   "visible": "not Empty(S\u00f8skende5.Person.CPRNR)"
  },
  {
   "type": "text",
   "y": 184,
   "height": 11,
   "width": 186,
   "value": "''S\u00f8skende 6: '' & S\u00f8skende6.Person.Fornavn & '' '' & S\u00f8skende6.Person.Efternavn & '', '' & S\u00f8skende6.Person.CPRNR & '', '' & S\u00f8skende6.Person.Adresse1 & If(Empty(S\u00f8skende6.Person.Adresse2), '''', '' '' & S\u00f8skende6.Person.Adresse2) & '', '' & S\u00f8skende6.Person.Postnr & '' '' & S\u00f8skende6.Person.ByNavn & If(Empty(S\u00f8skende6.Person.Skoledistrikt), '''', '', distrikt '' & S\u00f8skende6.Person.Skoledistrikt) & If(Empty(S\u00f8skende6.Person.TlfHjem), '''', '', tlf. '' & S\u00f8skende6.Person.TlfHjem) & If(Empty(S\u00f8skende6.Person.TlfMobil), '''', '', mobil '' & S\u00f8skende6.Person.TlfMobil) & If(Empty(S\u00f8skende6.Person.TlfArbejde), '''', '', arbejde '' & S\u00f8skende6.Person.TlfArbejde) & If(Empty(S\u00f8skende6.Person.Email), '''', '', '' & S\u00f8skende6.Person.Email) & If(Empty(S\u00f8skende6.Person.Modersm\u00e5l), '''', '', modersm\u00e5l '' & S\u00f8skende6.Person.Modersm\u00e5l) & If(Empty(S\u00f8skende6.Klasse.Skole.Navn), '''', '', '' & S\u00f8skende6.Klasse.Skole.Navn & If(Empty(S\u00f8skende6.Klasse.Skole.Skolekode), '''', '' ('' & S\u00f8skende6.Klasse.Skole.Skolekode & '', distrikt '' & S\u00f8skende6.Klasse.Skole.Distrikt & '')'') & '' '' & S\u00f8skende6.Klasse.KlasseBetegnelse & '' (trin '' & S\u00f8skende6.Klasse.KlasseTrin & S\u00f8skende6.Klasse.KlasseSpor & '', elevtrin '' & S\u00f8skende6.Klasse.ElevTrin & '')'')",
   "visible": "not Empty(S\u00f8skende6.Person.CPRNR)"
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 7)
WHERE ID = 7;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 8)
WHERE ID = 8;
