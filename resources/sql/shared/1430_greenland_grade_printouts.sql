-- The Greenland grade printouts: the standpoint grade list of the upper grades (84), the
-- testimonial (83), the leaving certificate (85), the exam grade list (86), the standpoint and
-- exam protocol (123), the report to Inerisaavik (114) and the censor and teacher lists per
-- exam (150) and per class and subject (151, whose names differ from those of 114), each with
-- a template of its own that is the printout's default.

INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (84, 'Standpunktskarakterliste', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (83, 'Vidnesbyrd', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (85, 'Afgangsbevis', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (86, 'Prøvekarakterliste', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (123, 'Standpunkts- og prøveprotokol', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (114, 'Indberetning til Inerisaavik', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (150, 'Censor og Lærer udskrift pr. prøve', 'LIST');
INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (151, 'Censor og Lærer udskrift pr. klasse', 'LIST');

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 84, NULL, 'Standpunktskarakterliste', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 180,
    "value": "''Standpunktskarakterer '' & Klassebetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 180,
    "value": "Elev.Fornavn & '' '' & Elev.Efternavn & '', '' & Elev.CPRnr & '', '' & Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 17,
    "width": 180
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 180,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Fag''",
       "width": 36
      },
      {
       "value": "''Disciplin''",
       "width": 36
      },
      {
       "value": "''SP1''",
       "width": 36
      },
      {
       "value": "''SP2''",
       "width": 36
      },
      {
       "value": "''SPS''",
       "width": 36
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Karakter.Fag",
       "width": 36
      },
      {
       "value": "Karakter.Disciplin",
       "width": 36
      },
      {
       "value": "Karakter.Standpunkt1",
       "width": 36
      },
      {
       "value": "Karakter.Standpunkt2",
       "width": 36
      },
      {
       "value": "Karakter.StandpunktS",
       "width": 36
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 180,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 83, NULL, 'Vidnesbyrd', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 180,
    "value": "''Vidnesbyrd '' & Klassebetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 180,
    "value": "Elev.Fornavn & '' '' & Elev.Efternavn & '', '' & Elev.CPRnr & '', '' & Sidehoved.Skole.Navn & '' '' & SupplerendeBem\u00e6rkning"
   },
   {
    "type": "line",
    "y": 17,
    "width": 180
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 180,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Fag''",
       "width": 45
      },
      {
       "value": "''1. vidnesbyrd''",
       "width": 45
      },
      {
       "value": "''Slutvidnesbyrd''",
       "width": 45
      },
      {
       "value": "''Kommentar''",
       "width": 45
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Fag.Langbetegnelse",
       "width": 45
      },
      {
       "value": "Vidnesbyrd.1Standpunkt",
       "width": 45
      },
      {
       "value": "Vidnesbyrd.3Standpunkt",
       "width": 45
      },
      {
       "value": "Vidnesbyrd.1Kommentar",
       "width": 45
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 180,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 85, NULL, 'Afgangsbevis', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 180,
    "value": "''Afgangsbevis '' & Klassebetegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 180,
    "value": "Elev.Fornavn & '' '' & Elev.Efternavn & '', '' & Elev.CPRnr & '', projekt: '' & Projektopgave & '' '' & SupplerendeBem\u00e6rkning"
   },
   {
    "type": "line",
    "y": 17,
    "width": 180
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 180,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Linje''",
       "width": 30
      },
      {
       "value": "''Fag''",
       "width": 30
      },
      {
       "value": "''Disciplin''",
       "width": 30
      },
      {
       "value": "''Vidnesbyrd''",
       "width": 30
      },
      {
       "value": "''Standpunkt''",
       "width": 30
      },
      {
       "value": "''Pr\u00f8ve''",
       "width": 30
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Linietype",
       "width": 30
      },
      {
       "value": "Karakter.Fag",
       "width": 30
      },
      {
       "value": "Karakter.Disciplin",
       "width": 30
      },
      {
       "value": "Karakter.Vidnesbyrd",
       "width": 30
      },
      {
       "value": "Karakter.Standpunkt",
       "width": 30
      },
      {
       "value": "Karakter.Prove",
       "width": 30
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 180,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 86, NULL, 'Prøvekarakterliste', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 180,
    "value": "''Pr\u00f8vekarakterliste '' & Pr\u00f8ve.Betegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 180,
    "value": "Pr\u00f8ve.Fagbeskrivelse & '', '' & Pr\u00f8ve.Pr\u00f8vetype & '', '' & Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 17,
    "width": 180
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 180,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''CPR''",
       "width": 45
      },
      {
       "value": "''Fornavn''",
       "width": 45
      },
      {
       "value": "''Efternavn''",
       "width": 45
      },
      {
       "value": "''Karakter''",
       "width": 45
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.CPRnr",
       "width": 45
      },
      {
       "value": "Elev.Fornavn",
       "width": 45
      },
      {
       "value": "Elev.Efternavn",
       "width": 45
      },
      {
       "value": "Karakter.Prove",
       "width": 45
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 180,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 123, NULL, 'Standpunkts- og prøveprotokol', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 267,
    "value": "''Standpunkts- og pr\u00f8veprotokol''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 267,
    "value": "Elev.Fornavn & '' '' & Elev.Efternavn & '', '' & Elev.CPRnr & '', '' & Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 17,
    "width": 267
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 267,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Fag''",
       "width": 22
      },
      {
       "value": "''Disciplin''",
       "width": 22
      },
      {
       "value": "''8.1''",
       "width": 22
      },
      {
       "value": "''8.2''",
       "width": 22
      },
      {
       "value": "''8.3''",
       "width": 22
      },
      {
       "value": "''9.1''",
       "width": 22
      },
      {
       "value": "''9.2''",
       "width": 22
      },
      {
       "value": "''9.3''",
       "width": 22
      },
      {
       "value": "''10.1''",
       "width": 22
      },
      {
       "value": "''10.2''",
       "width": 22
      },
      {
       "value": "''10.3''",
       "width": 22
      },
      {
       "value": "''Pr\u00f8ve''",
       "width": 22
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Karakter.Fag",
       "width": 22
      },
      {
       "value": "Karakter.Disciplin",
       "width": 22
      },
      {
       "value": "Karakter.SP_8_1",
       "width": 22
      },
      {
       "value": "Karakter.SP_8_2",
       "width": 22
      },
      {
       "value": "Karakter.SP_8_3",
       "width": 22
      },
      {
       "value": "Karakter.SP_9_1",
       "width": 22
      },
      {
       "value": "Karakter.SP_9_2",
       "width": 22
      },
      {
       "value": "Karakter.SP_9_3",
       "width": 22
      },
      {
       "value": "Karakter.SP_10_1",
       "width": 22
      },
      {
       "value": "Karakter.SP_10_2",
       "width": 22
      },
      {
       "value": "Karakter.SP_10_3",
       "width": 22
      },
      {
       "value": "Karakter.AFGANGSPROVE",
       "width": 22
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 267,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 114, NULL, 'Indberetning til Inerisaavik', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "landscape",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 267,
    "value": "''Indberetning '' & Skole.Navn & '', '' & Klasse.Betegnelse",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 267,
    "value": "Fag.Betegnelse & '' '' & Disciplin.Betegnelse & '', '' & Klasse.L\u00e6rer"
   },
   {
    "type": "line",
    "y": 17,
    "width": 267
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 267,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''CPR''",
       "width": 38
      },
      {
       "value": "''Navn''",
       "width": 38
      },
      {
       "value": "''\u00c5rskarakter''",
       "width": 38
      },
      {
       "value": "''\u00c5rskarakter''",
       "width": 38
      },
      {
       "value": "''Pr\u00f8ve''",
       "width": 38
      },
      {
       "value": "''Pr\u00f8ve''",
       "width": 38
      },
      {
       "value": "''Pr\u00f8ve''",
       "width": 38
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Cprnr",
       "width": 38
      },
      {
       "value": "Elev.Navn",
       "width": 38
      },
      {
       "value": "Kolonne.Aarskarakter1 & '': '' & Elev.Aarskarakter1",
       "width": 38
      },
      {
       "value": "Kolonne.Aarskarakter2 & '': '' & Elev.Aarskarakter2",
       "width": 38
      },
      {
       "value": "Kolonne.Prvkarakter1 & '': '' & Elev.Prvkarakter1",
       "width": 38
      },
      {
       "value": "Kolonne.Prvkarakter2 & '': '' & Elev.Prvkarakter2",
       "width": 38
      },
      {
       "value": "Kolonne.Prvkarakter3 & '': '' & Elev.Prvkarakter3",
       "width": 38
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 267,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 150, NULL, 'Censor og Lærer udskrift pr. prøve', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 180,
    "value": "''Karakterliste '' & Klasse.Betegnelse & '', '' & Prove.Termin",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 180,
    "value": "Skole.Navn & '', '' & Fag.Betegnelse & '' '' & Disciplin.Betegnelse & '', '' & Klasse.L\u00e6rer"
   },
   {
    "type": "line",
    "y": 17,
    "width": 180
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 180,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''CPR''",
       "width": 60
      },
      {
       "value": "''Navn''",
       "width": 60
      },
      {
       "value": "''Karakter''",
       "width": 60
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Cprnr",
       "width": 60
      },
      {
       "value": "Elev.Navn",
       "width": 60
      },
      {
       "value": "''''",
       "width": 60
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 180,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 151, NULL, 'Censor og Lærer udskrift pr. klasse', '{
 "type": "list",
 "page": {
  "size": "A4",
  "orientation": "portrait",
  "margins": 15
 },
 "font": {
  "family": "DejaVu Sans",
  "size": 9
 },
 "header": {
  "height": 22,
  "objects": [
   {
    "type": "text",
    "height": 8,
    "width": 180,
    "value": "''Karakterliste '' & Klasse.Betegnelse & '', '' & Prove.Termin",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 9,
    "height": 6,
    "width": 180,
    "value": "Skole.Navn & '', '' & Fag.Betegnelse & '' '' & Disciplin.Betegnelse & '', '' & Klasse.L\u00e6rer"
   },
   {
    "type": "line",
    "y": 17,
    "width": 180
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Linjer",
   "width": 180,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''CPR''",
       "width": 60
      },
      {
       "value": "''Navn''",
       "width": 60
      },
      {
       "value": "''Karakter''",
       "width": 60
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.Cprnr",
       "width": 60
      },
      {
       "value": "Elev.Navn",
       "width": 60
      },
      {
       "value": "''''",
       "width": 60
      }
     ]
    }
   ]
  }
 ],
 "footer": {
  "height": 7,
  "objects": [
   {
    "type": "text",
    "y": 1.5,
    "height": 5,
    "width": 180,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 }
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 84)
    WHERE ID = 84;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 83)
    WHERE ID = 83;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 85)
    WHERE ID = 85;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 86)
    WHERE ID = 86;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 123)
    WHERE ID = 123;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 114)
    WHERE ID = 114;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 150)
    WHERE ID = 150;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 151)
    WHERE ID = 151;
