-- The master cards, the siblings list, the school-milk lists, the pupils moving in and out and
-- the printed waiting list, each with a template common to all schools as its default, and the
-- sort criteria of those the user may sort. The template texts are kept to ASCII; names with
-- Danish letters are JSON escapes.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (53, 'Stamkort', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (56, 'Venteliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (64, 'Søskendeliste', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (72, 'Klasseliste (valgte klasser)', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (73, 'Oversigt (hele skolen)', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (74, 'Afgående elever', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (75, 'Tilgående elever', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (122, 'Venteliste stamkort', 'LIST') MATCHING (ID);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 53, NULL, 'Stamkort', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Stamkort '' & Elev.Fornavn & '' '' & Elev.Efternavn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "type": "text",
   "y": 0,
   "height": 5,
   "width": 186,
   "value": "''CPR-nr.: '' & Elev.CPRnr & ''   Klasse: '' & Klasse.Betegnelse"
  },
  {
   "type": "text",
   "y": 5,
   "height": 5,
   "width": 186,
   "value": "Elev.Adresse1 & ''  '' & Elev.Postnr & '' '' & Elev.Postdistrikt"
  },
  {
   "type": "text",
   "y": 10,
   "height": 10,
   "width": 186,
   "value": "S\u00f8skende"
  },
  {
   "type": "table",
   "name": "ForaeldreTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Kontaktpersoner''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Kontaktperson''",
       "width": 60
      },
      {
       "value": "''CPR-nr.''",
       "width": 30
      },
      {
       "value": "''Stilling''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Kontaktperson.Fornavn & '' '' & Kontaktperson.Efternavn",
       "width": 60
      },
      {
       "value": "Kontaktperson.CPRnr",
       "width": 30
      },
      {
       "value": "Kontaktperson.Stilling"
      }
     ]
    }
   ],
   "y": 22
  },
  {
   "type": "table",
   "name": "HistorikTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Skolehistorik''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Fra''",
       "width": 24
      },
      {
       "value": "''Til''",
       "width": 24
      },
      {
       "value": "''Skole''",
       "width": 70
      },
      {
       "value": "''Klasse''",
       "width": 30
      },
      {
       "value": "''L\u00e6rer''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Historik.FraDato",
       "width": 24
      },
      {
       "value": "Historik.TilDato",
       "width": 24
      },
      {
       "value": "Historik.Skolenavn",
       "width": 70
      },
      {
       "value": "Historik.Klasse",
       "width": 30
      },
      {
       "value": "[Historik.Klassel\u00e6rer]"
      }
     ]
    }
   ]
  },
  {
   "type": "table",
   "name": "AdresseHistorikTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Adressehistorik''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Fra''",
       "width": 24
      },
      {
       "value": "''Til''",
       "width": 24
      },
      {
       "value": "''Adresse''",
       "width": 70
      },
      {
       "value": "''By''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "AdresseHistorik.FraDato",
       "width": 24
      },
      {
       "value": "AdresseHistorik.TilDato",
       "width": 24
      },
      {
       "value": "AdresseHistorik.Adresse1",
       "width": 70
      },
      {
       "value": "AdresseHistorik.PostNr & '' '' & AdresseHistorik.PostBy"
      }
     ]
    }
   ]
  },
  {
   "type": "table",
   "name": "HoldtilmeldingerTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Holdtilmeldinger''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Fra''",
       "width": 24
      },
      {
       "value": "''Til''",
       "width": 24
      },
      {
       "value": "''Hold''",
       "width": 50
      },
      {
       "value": "''Fag''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Holdtilmeldinger.FraDato",
       "width": 24
      },
      {
       "value": "Holdtilmeldinger.TilDato",
       "width": 24
      },
      {
       "value": "Holdtilmeldinger.Holdbetegnelse",
       "width": 50
      },
      {
       "value": "Holdtilmeldinger.FagtekstLang"
      }
     ]
    }
   ]
  },
  {
   "type": "table",
   "name": "TiltagTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Tiltag''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Tiltag''",
       "width": 70
      },
      {
       "value": "''Henvisnings\u00e5rsag''",
       "width": 60
      },
      {
       "value": "''Notat''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Tiltag.Tiltag",
       "width": 70
      },
      {
       "value": "[Tiltag.Henvisnings\u00e5rsag]",
       "width": 60
      },
      {
       "value": "Tiltag.Notat"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 56, NULL, 'Venteliste', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Venteliste '' & Sidehoved.Venteliste.Ventelisteskoleaar",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "name": "Venteliste",
   "width": 186,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Navn''",
       "width": 50
      },
      {
       "value": "''Trin''",
       "width": 12
      },
      {
       "value": "''S\u00f8skende''",
       "width": 20
      },
      {
       "value": "''Notat''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn",
       "width": 50
      },
      {
       "value": "Venteliste.Trin",
       "width": 12
      },
      {
       "value": "[Venteliste.S\u00f8skende]",
       "width": 20
      },
      {
       "value": "Venteliste.Notat"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 64, NULL, 'Søskendeliste', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''S\u00f8skendeliste '' & Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "name": "Soeskende",
   "width": 186,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Elev''",
       "width": 50
      },
      {
       "value": "''Klasse''",
       "width": 20
      },
      {
       "value": "''S\u00f8skende''",
       "width": 50
      },
      {
       "value": "''Klasse''",
       "width": 20
      },
      {
       "value": "''Skole''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Person.Fornavn & '' '' & Person.Efternavn",
       "width": 50
      },
      {
       "value": "Person.Klassebetegnelse",
       "width": 20
      },
      {
       "value": "Familie.Fornavn & '' '' & Familie.Efternavn",
       "width": 50
      },
      {
       "value": "Familie.Klassebetegnelse",
       "width": 20
      },
      {
       "value": "Familie.Skolenavn"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 72, NULL, 'Klasseliste (valgte klasser)', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''M\u00e6lkeliste '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "name": "Maelk",
   "width": 186,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Navn''",
       "width": 70
      },
      {
       "value": "''F\u00f8dt''",
       "width": 30
      },
      {
       "value": "''M\u00e6lk''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "If(Liste = 0, Elev.Fornavn & '' '' & Elev.Efternavn, ''I alt '' & [Summering.M\u00e6lk])",
       "width": 70
      },
      {
       "value": "If(Liste = 0, [Elev.F\u00f8dselsdag], '''')",
       "width": 30
      },
      {
       "value": "If(Liste = 0, [Elev.M\u00e6lk], Summering.Antal)"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 73, NULL, 'Oversigt (hele skolen)', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 273,
    "value": "''M\u00e6lkeoversigt''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 273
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
   "name": "Oversigt",
   "width": 273,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true,
      "size": 7
     },
     "cells": [
      {
       "value": "''Klasse''",
       "width": 21
      },
      {
       "value": "Kolonner.Col1",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col2",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col3",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col4",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col5",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col6",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col7",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col8",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col9",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col10",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col11",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col12",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col13",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col14",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col15",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col16",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col17",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col18",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col19",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col20",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col21",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col22",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col23",
       "width": 10.5
      },
      {
       "value": "Kolonner.Col24",
       "width": 10.5
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Klasse.Betegnelse",
       "width": 21
      },
      {
       "value": "If(Empty(Kolonner.Col1), '''', Kolonner.Antal1)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col2), '''', Kolonner.Antal2)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col3), '''', Kolonner.Antal3)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col4), '''', Kolonner.Antal4)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col5), '''', Kolonner.Antal5)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col6), '''', Kolonner.Antal6)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col7), '''', Kolonner.Antal7)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col8), '''', Kolonner.Antal8)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col9), '''', Kolonner.Antal9)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col10), '''', Kolonner.Antal10)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col11), '''', Kolonner.Antal11)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col12), '''', Kolonner.Antal12)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col13), '''', Kolonner.Antal13)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col14), '''', Kolonner.Antal14)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col15), '''', Kolonner.Antal15)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col16), '''', Kolonner.Antal16)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col17), '''', Kolonner.Antal17)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col18), '''', Kolonner.Antal18)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col19), '''', Kolonner.Antal19)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col20), '''', Kolonner.Antal20)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col21), '''', Kolonner.Antal21)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col22), '''', Kolonner.Antal22)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col23), '''', Kolonner.Antal23)",
       "width": 10.5
      },
      {
       "value": "If(Empty(Kolonner.Col24), '''', Kolonner.Antal24)",
       "width": 10.5
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 74, NULL, 'Afgående elever', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Afg\u00e5ende elever''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "name": "Elever",
   "width": 186,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Navn''",
       "width": 50
      },
      {
       "value": "''CPR-nr.''",
       "width": 25
      },
      {
       "value": "''Klasse''",
       "width": 18
      },
      {
       "value": "''Dato''",
       "width": 22
      },
      {
       "value": "''Skole''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.fornavn & '' '' & Elev.efternavn",
       "width": 50
      },
      {
       "value": "Elev.cprnr",
       "width": 25
      },
      {
       "value": "Hold.betegnelse",
       "width": 18
      },
      {
       "value": "[Historik.til_dato]",
       "width": 22
      },
      {
       "value": "[Historik.fremtidig skolenavn]"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 75, NULL, 'Tilgående elever', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Tilg\u00e5ende elever''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "name": "Elever",
   "width": 186,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Navn''",
       "width": 50
      },
      {
       "value": "''CPR-nr.''",
       "width": 25
      },
      {
       "value": "''Klasse''",
       "width": 18
      },
      {
       "value": "''Dato''",
       "width": 22
      },
      {
       "value": "''Skole''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.fornavn & '' '' & Elev.efternavn",
       "width": 50
      },
      {
       "value": "Elev.cprnr",
       "width": 25
      },
      {
       "value": "Hold.betegnelse",
       "width": 18
      },
      {
       "value": "[Historik.fra_dato]",
       "width": 22
      },
      {
       "value": "[Historik.tidligere skolenavn]"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 122, NULL, 'Venteliste stamkort', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 12
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 10,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Venteliste '' & ElevStamdata.Fornavn & '' '' & ElevStamdata.Efternavn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "line",
    "y": 8,
    "width": 186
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
   "type": "text",
   "y": 0,
   "height": 5,
   "width": 186,
   "value": "''CPR-nr.: '' & ElevStamdata.ElevCPR & ''   Status: '' & Venteliste.Status"
  },
  {
   "type": "text",
   "y": 5,
   "height": 5,
   "width": 186,
   "value": "ElevStamdata.ElevAdresse1 & ''  '' & ElevStamdata.Postnr & '' '' & ElevStamdata.Bynavn"
  },
  {
   "type": "text",
   "y": 10,
   "height": 5,
   "width": 186,
   "value": "''Starttrin: '' & Venteliste.StartTrin & ''   Notat: '' & Venteliste.Notat"
  },
  {
   "type": "table",
   "name": "ForaeldreTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Kontaktpersoner''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Kontaktperson''",
       "width": 80
      },
      {
       "value": "''CPR-nr.''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Kontaktperson.Fornavn & '' '' & Kontaktperson.Efternavn",
       "width": 80
      },
      {
       "value": "Kontaktperson.CPRnr"
      }
     ]
    }
   ],
   "y": 18
  },
  {
   "type": "table",
   "name": "KommentarTabel",
   "width": 186,
   "header": [
    {
     "font": {
      "bold": true,
      "size": 10
     },
     "cells": [
      {
       "value": "''Noter''"
      }
     ]
    },
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Kommentar''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Kommentar"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 53)
WHERE ID = 53 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 56)
WHERE ID = 56 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 64)
WHERE ID = 64 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 72)
WHERE ID = 72 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 73)
WHERE ID = 73 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 74)
WHERE ID = 74 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 75)
WHERE ID = 75 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 122)
WHERE ID = 122 AND DEFAULT_SKABELON_ID IS NULL;

-- Sort criteria.
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (531, 53, 'Efternavn', 'P.EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (532, 53, 'Fornavn', 'P.FORNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (561, 56, 'Trin', 'TRIN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (562, 56, 'Efternavn', 'P.EFTERNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (563, 56, 'Fornavn', 'P.FORNAVN', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (641, 64, 'Efternavn', 'P1.EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (642, 64, 'Fornavn', 'P1.FORNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (721, 72, 'Efternavn', 'P.EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (722, 72, 'Fornavn', 'P.FORNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (741, 74, 'Udmeldt', 'EH.TIL_DATO', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (742, 74, 'Efternavn', 'P1.EFTERNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (743, 74, 'Fornavn', 'P1.FORNAVN', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (751, 75, 'Indmeldt', 'EH.FRA_DATO', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (752, 75, 'Efternavn', 'P1.EFTERNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (753, 75, 'Fornavn', 'P1.FORNAVN', 3);
