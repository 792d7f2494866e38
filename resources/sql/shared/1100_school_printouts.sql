-- The printouts of the school library: the lists of classes, teams, chosen pupils, groups and
-- the administration's lists, the team and class overviews and the staff list and labels, each
-- with a template common to all schools as its default, and the sort criteria of those the user
-- may sort. The template texts are kept to ASCII; names with Danish letters are JSON escapes.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (35, 'Holdoversigt', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (36, 'Klasseoversigt', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (37, 'Klasseoversigt, flere skoler', 'LIST');
UPDATE UDSKRIFT SET NAVN = 'Gruppeliste' WHERE ID = 40;
UPDATE UDSKRIFT SET NAVN = 'Klasseliste' WHERE ID = 47;
UPDATE UDSKRIFT SET NAVN = 'Holdliste' WHERE ID = 48;
UPDATE UDSKRIFT SET NAVN = 'Personliste' WHERE ID = 49;
UPDATE UDSKRIFT SET NAVN = 'Forvaltningsklasseliste' WHERE ID = 50;
UPDATE UDSKRIFT SET NAVN = 'Personaleliste' WHERE ID = 54;
UPDATE UDSKRIFT SET NAVN = 'Personaleetiketter' WHERE ID = 55;

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 35, NULL, 'Holdoversigt', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "Overskrift & '' '' & Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "''Skole\u00e5r '' & Skole.Aar & ''   '' & Skole.PostNummerBy"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Hold",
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
       "value": "''Hold''",
       "width": 40
      },
      {
       "value": "''Type''",
       "width": 34
      },
      {
       "value": "''L\u00e6rer''",
       "width": 50
      },
      {
       "value": "''Piger''",
       "width": 18
      },
      {
       "value": "''Drenge''",
       "width": 18
      },
      {
       "value": "''I alt''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Hold.Betegnelse",
       "width": 40
      },
      {
       "value": "Hold.Klassetype",
       "width": 34
      },
      {
       "value": "Hold.L\u00e6rer.Fornavn & '' '' & Hold.L\u00e6rer.Efternavn",
       "width": 50
      },
      {
       "value": "Hold.AntalPiger",
       "width": 18
      },
      {
       "value": "Hold.AntalDrenge",
       "width": 18
      },
      {
       "value": "Hold.AntalTotalt"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 36, NULL, 'Klasseoversigt', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "Overskrift & '' '' & Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "''Skole\u00e5r '' & Skole.Aar & ''   '' & Skole.PostNummerBy"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Klasser",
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
       "value": "''Hold''",
       "width": 40
      },
      {
       "value": "''Type''",
       "width": 34
      },
      {
       "value": "''L\u00e6rer''",
       "width": 50
      },
      {
       "value": "''Piger''",
       "width": 18
      },
      {
       "value": "''Drenge''",
       "width": 18
      },
      {
       "value": "''I alt''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Hold.Betegnelse",
       "width": 40
      },
      {
       "value": "Hold.Klassetype",
       "width": 34
      },
      {
       "value": "Hold.L\u00e6rer.Fornavn & '' '' & Hold.L\u00e6rer.Efternavn",
       "width": 50
      },
      {
       "value": "Hold.AntalPiger",
       "width": 18
      },
      {
       "value": "Hold.AntalDrenge",
       "width": 18
      },
      {
       "value": "Hold.AntalTotalt"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 37, NULL, 'Klasseoversigt, flere skoler', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "Overskrift & '' '' & Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "''Skole\u00e5r '' & Skole.Aar & ''   '' & Skole.PostNr & '' '' & Skole.PostDistrikt"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Klasser",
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
       "value": "''Hold''",
       "width": 40
      },
      {
       "value": "''Type''",
       "width": 34
      },
      {
       "value": "''L\u00e6rer''",
       "width": 50
      },
      {
       "value": "''Piger''",
       "width": 18
      },
      {
       "value": "''Drenge''",
       "width": 18
      },
      {
       "value": "''I alt''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Hold.Betegnelse",
       "width": 40
      },
      {
       "value": "Hold.Klassetype",
       "width": 34
      },
      {
       "value": "Hold.L\u00e6rer.Fornavn & '' '' & Hold.L\u00e6rer.Efternavn",
       "width": 50
      },
      {
       "value": "Hold.AntalPiger",
       "width": 18
      },
      {
       "value": "Hold.AntalDrenge",
       "width": 18
      },
      {
       "value": "Hold.AntalTotalt"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 40, NULL, 'Gruppeliste', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Gruppeliste '' & Sidehoved.Gruppenavn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Medlemmer",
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
       "width": 45
      },
      {
       "value": "''Tilknytning''",
       "width": 30
      },
      {
       "value": "''Adresse''",
       "width": 50
      },
      {
       "value": "''Telefon''",
       "width": 26
      },
      {
       "value": "''B\u00f8rn''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Person.Fornavn & '' '' & Person.Efternavn",
       "width": 45
      },
      {
       "value": "Person.Tilknytning",
       "width": 30
      },
      {
       "value": "Person.Adresse1 & '' '' & Person.Postnr & '' '' & Person.Postdistrikt",
       "width": 50
      },
      {
       "value": "Person.Telefon_Hjem & '' '' & Person.Telefon_Mobil",
       "width": 26
      },
      {
       "value": "Person.B\u00f8rn"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 47, NULL, 'Klasseliste', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Klasseliste '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "Sidehoved.Skole.Navn & ''   Klassel\u00e6rer: '' & Sidehoved.Klassel\u00e6rer"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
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
       "value": "''Nr.''",
       "width": 10
      },
      {
       "value": "''Navn''",
       "width": 48
      },
      {
       "value": "''CPR-nr.''",
       "width": 24
      },
      {
       "value": "''F\u00f8dt''",
       "width": 23
      },
      {
       "value": "''Adresse''",
       "width": 57
      },
      {
       "value": "''Telefon''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Elevnummer",
       "width": 10
      },
      {
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn",
       "width": 48
      },
      {
       "value": "Elev.CPRNR",
       "width": 24
      },
      {
       "value": "FormatDate(Elev.F\u00f8dselsdato, ''dd.MM.yyyy'')",
       "width": 23
      },
      {
       "value": "Elev.Adresse1 & '' '' & Elev.Postnr & '' '' & Elev.Postdistrikt",
       "width": 57
      },
      {
       "value": "Elev.Telefon_Hjem"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 48, NULL, 'Holdliste', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Holdliste '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "Sidehoved.Skole.Navn & ''   '' & Sidehoved.Fag.LangBetegnelse"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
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
       "value": "''Nr.''",
       "width": 10
      },
      {
       "value": "''Navn''",
       "width": 48
      },
      {
       "value": "''CPR-nr.''",
       "width": 24
      },
      {
       "value": "''F\u00f8dt''",
       "width": 23
      },
      {
       "value": "''Adresse''",
       "width": 57
      },
      {
       "value": "''Telefon''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Elevnummer",
       "width": 10
      },
      {
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn",
       "width": 48
      },
      {
       "value": "Elev.CPRNR",
       "width": 24
      },
      {
       "value": "FormatDate(Elev.F\u00f8dselsdato, ''dd.MM.yyyy'')",
       "width": 23
      },
      {
       "value": "Elev.Adresse1 & '' '' & Elev.Postnr & '' '' & Elev.Postdistrikt",
       "width": 57
      },
      {
       "value": "Elev.Telefon_Hjem"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 49, NULL, 'Personliste', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Personliste '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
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
       "value": "''Nr.''",
       "width": 10
      },
      {
       "value": "''Navn''",
       "width": 48
      },
      {
       "value": "''CPR-nr.''",
       "width": 24
      },
      {
       "value": "''F\u00f8dt''",
       "width": 23
      },
      {
       "value": "''Adresse''",
       "width": 57
      },
      {
       "value": "''Telefon''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Elevnummer",
       "width": 10
      },
      {
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn",
       "width": 48
      },
      {
       "value": "Elev.CPRNR",
       "width": 24
      },
      {
       "value": "FormatDate(Elev.F\u00f8dselsdato, ''dd.MM.yyyy'')",
       "width": 23
      },
      {
       "value": "Elev.Adresse1 & '' '' & Elev.Postnr & '' '' & Elev.Postdistrikt",
       "width": 57
      },
      {
       "value": "Elev.Telefon_Hjem"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 50, NULL, 'Forvaltningsklasseliste', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''Klasseliste '' & Sidehoved.Holdbetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "Sidehoved.Skole.Navn & ''   Klassel\u00e6rer: '' & Sidehoved.Klassel\u00e6rer"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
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
       "value": "''Nr.''",
       "width": 10
      },
      {
       "value": "''Navn''",
       "width": 48
      },
      {
       "value": "''CPR-nr.''",
       "width": 24
      },
      {
       "value": "''F\u00f8dt''",
       "width": 23
      },
      {
       "value": "''Adresse''",
       "width": 57
      },
      {
       "value": "''Telefon''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Elevnummer",
       "width": 10
      },
      {
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn",
       "width": 48
      },
      {
       "value": "Elev.CPRNR",
       "width": 24
      },
      {
       "value": "FormatDate(Elev.F\u00f8dselsdato, ''dd.MM.yyyy'')",
       "width": 23
      },
      {
       "value": "Elev.Adresse1 & '' '' & Elev.Postnr & '' '' & Elev.Postdistrikt",
       "width": 57
      },
      {
       "value": "Elev.Telefon_Hjem"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 54, NULL, 'Personaleliste', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "Sidehoved.Overskrift & '' '' & Sidehoved.Skole.Navn",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 186,
    "value": "Sidehoved.Skole.Adresse1 & '' '' & Sidehoved.Skole.Postnr & '' '' & Sidehoved.Skole.Postdistrikt"
   },
   {
    "type": "line",
    "y": 14,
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
    "width": 186,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Personale",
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
       "value": "''Init.''",
       "width": 14
      },
      {
       "value": "''Navn''",
       "width": 50
      },
      {
       "value": "''Adresse''",
       "width": 60
      },
      {
       "value": "''Telefon''",
       "width": 26
      },
      {
       "value": "''E-mail''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Person.Initialer",
       "width": 14
      },
      {
       "value": "Person.Fornavn & '' '' & Person.Efternavn",
       "width": 50
      },
      {
       "value": "Person.Adresse1 & '' '' & Person.Postnr & '' '' & Person.Postdistrikt",
       "width": 60
      },
      {
       "value": "Person.Telefonnummer1",
       "width": 26
      },
      {
       "value": "L\u00e6rer.EMailArb"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 55, NULL, 'Personaleetiketter 3 x 8', '{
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
   "y": 5,
   "width": 58,
   "height": 26,
   "value": "Person.Fornavn & '' '' & Person.Efternavn & ''\n'' & Person.Adresse1 & If(Empty(Person.Adresse2), '''', ''\n'' & Person.Adresse2) & ''\n'' & Person.Postnr & '' '' & Person.Postdistrikt"
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 35)
WHERE ID = 35;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 36)
WHERE ID = 36;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 37)
WHERE ID = 37;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 40)
WHERE ID = 40;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 47)
WHERE ID = 47;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 48)
WHERE ID = 48;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 49)
WHERE ID = 49;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 50)
WHERE ID = 50;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 54)
WHERE ID = 54;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 55)
WHERE ID = 55;

-- Sort criteria; a list over several classes sorts by class level and track first.
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (351, 35, 'Betegnelse', 'SKO.BETEGNELSE', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (361, 36, 'Klassetrin', 'SKO.KLASSETRIN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (362, 36, 'Klassespor', 'SKO.KLASSESPOR', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (363, 36, 'Betegnelse', 'SKO.BETEGNELSE', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (401, 40, 'Rækkefølge', 'RAEKKEFOELGE', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (402, 40, 'Efternavn', 'EFTERNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (403, 40, 'Fornavn', 'FORNAVN', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (471, 47, 'Efternavn', 'EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (472, 47, 'Fornavn', 'FORNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (481, 48, 'Klassetrin', 'KLASSETRIN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (482, 48, 'Klassespor', 'KLASSESPOR', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (483, 48, 'Efternavn', 'EFTERNAVN', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (484, 48, 'Fornavn', 'FORNAVN', 4);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (491, 49, 'Klassetrin', 'KLASSETRIN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (492, 49, 'Klassespor', 'KLASSESPOR', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (493, 49, 'Efternavn', 'EFTERNAVN', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (494, 49, 'Fornavn', 'FORNAVN', 4);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (501, 50, 'Skolekode', 'SKOLEKODE', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (502, 50, 'Klassetrin', 'KLASSETRIN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (503, 50, 'Klassespor', 'KLASSESPOR', 3);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (504, 50, 'Efternavn', 'EFTERNAVN', 4);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (505, 50, 'Fornavn', 'FORNAVN', 5);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (541, 54, 'Efternavn', 'L.EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (542, 54, 'Fornavn', 'L.FORNAVN', 2);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (551, 55, 'Efternavn', 'L.EFTERNAVN', 1);
INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (552, 55, 'Fornavn', 'L.FORNAVN', 2);
