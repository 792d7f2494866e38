-- The counts over the municipality's schools and districts and the detailed measures (4), each
-- with a template common to all schools as its default. The template texts are kept to ASCII;
-- Danish letters are JSON escapes. Printout 44 declares its district columns a page
-- ("@AntalKolonner"), 57 that it is a pupil statistic.

UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (4, 'Tiltag detaljeret', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (44, 'Elever pr. distrikt', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (43, 'Elever i privatskole', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (45, 'Elever pr. lærer', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (46, 'Elever i egne skoler', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (87, 'Elever i egne skoler, modersmål forskellig fra dansk', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (42, 'Alle elever', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (115, 'Elever i egne skoler, detaljeret', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (57, 'Årgange fordelt på distrikt', 'LIST') MATCHING (ID);

ALTER TRIGGER SKABELON_EJER_ADGANG INACTIVE;

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 4, NULL, 'Tiltag detaljeret', '{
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
    "value": "''Tiltag detaljeret''",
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
   "name": "Tiltag",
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
       "value": "''Linie''",
       "width": 25
      },
      {
       "value": "''Oplysninger''"
      }
     ]
    }
   ],
   "data": [
    {
     "visible": "Linietype = ''Person''",
     "borderTop": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Elev''",
       "width": 25
      },
      {
       "value": "[Person.CPRNR] & ''  '' & [Person.Fornavn] & '' '' & [Person.Efternavn]"
      }
     ]
    },
    {
     "visible": "Linietype = ''Skole''",
     "cells": [
      {
       "value": "''Skole''",
       "width": 25
      },
      {
       "value": "[Skole.Skolenavn] & '' ('' & [Skole.Skolekode] & ''), '' & [Skole.Klassebetegnelse] & '', '' & [Skole.KlasseType]"
      }
     ]
    },
    {
     "visible": "Linietype = ''Tiltag''",
     "cells": [
      {
       "value": "''Tiltag''",
       "width": 25
      },
      {
       "value": "[Tiltag.TypeText] & '', '' & [Tiltag.Henvisnings\u00e5rsag] & '' '' & [Tiltag.Notat]"
      }
     ]
    },
    {
     "visible": "Linietype = ''Kommune''",
     "cells": [
      {
       "value": "''Kommune''",
       "width": 25
      },
      {
       "value": "[Kommune.Navn] & '' ('' & [Kommune.Kommunekode] & '')''"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 44, NULL, 'Elever pr. distrikt', '{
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
 "userVariables": {
  "@AntalKolonner": "5"
 },
 "header": {
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Elever pr. distrikt''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Skolekode''",
       "width": 22
      },
      {
       "value": "''Skole''",
       "width": 60
      },
      {
       "value": "Variabel0",
       "width": 31
      },
      {
       "value": "Variabel1",
       "width": 31
      },
      {
       "value": "Variabel2",
       "width": 31
      },
      {
       "value": "Variabel3",
       "width": 31
      },
      {
       "value": "Variabel4",
       "width": 31
      },
      {
       "value": "Variabel5",
       "width": 31
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Skolekode",
       "width": 22
      },
      {
       "value": "Skole.Skolenavn",
       "width": 60
      },
      {
       "value": "Skole.Variabel0",
       "width": 31
      },
      {
       "value": "Skole.Variabel1",
       "width": 31
      },
      {
       "value": "Skole.Variabel2",
       "width": 31
      },
      {
       "value": "Skole.Variabel3",
       "width": 31
      },
      {
       "value": "Skole.Variabel4",
       "width": 31
      },
      {
       "value": "Skole.Variabel5",
       "width": 31
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 43, NULL, 'Elever i privatskole', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Elever i privatskole''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Skole''",
       "width": 60
      },
      {
       "value": "''0.''",
       "width": 15
      },
      {
       "value": "''1.''",
       "width": 15
      },
      {
       "value": "''2.''",
       "width": 15
      },
      {
       "value": "''3.''",
       "width": 15
      },
      {
       "value": "''4.''",
       "width": 15
      },
      {
       "value": "''5.''",
       "width": 15
      },
      {
       "value": "''6.''",
       "width": 15
      },
      {
       "value": "''7.''",
       "width": 15
      },
      {
       "value": "''8.''",
       "width": 15
      },
      {
       "value": "''9.''",
       "width": 15
      },
      {
       "value": "''10.''",
       "width": 15
      },
      {
       "value": "''I alt''",
       "width": 20
      },
      {
       "value": "''L\u00e6rere''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Skolenavn",
       "width": 60
      },
      {
       "value": "Klasse.KL_00",
       "width": 15
      },
      {
       "value": "Klasse.KL_01",
       "width": 15
      },
      {
       "value": "Klasse.KL_02",
       "width": 15
      },
      {
       "value": "Klasse.KL_03",
       "width": 15
      },
      {
       "value": "Klasse.KL_04",
       "width": 15
      },
      {
       "value": "Klasse.KL_05",
       "width": 15
      },
      {
       "value": "Klasse.KL_06",
       "width": 15
      },
      {
       "value": "Klasse.KL_07",
       "width": 15
      },
      {
       "value": "Klasse.KL_08",
       "width": 15
      },
      {
       "value": "Klasse.KL_09",
       "width": 15
      },
      {
       "value": "Klasse.KL_10",
       "width": 15
      },
      {
       "value": "Klasse.Total",
       "width": 20
      },
      {
       "value": "[L\u00e6rer.Total]",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 45, NULL, 'Elever pr. lærer', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Elever pr. l\u00e6rer''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Skole''",
       "width": 60
      },
      {
       "value": "''0.''",
       "width": 15
      },
      {
       "value": "''1.''",
       "width": 15
      },
      {
       "value": "''2.''",
       "width": 15
      },
      {
       "value": "''3.''",
       "width": 15
      },
      {
       "value": "''4.''",
       "width": 15
      },
      {
       "value": "''5.''",
       "width": 15
      },
      {
       "value": "''6.''",
       "width": 15
      },
      {
       "value": "''7.''",
       "width": 15
      },
      {
       "value": "''8.''",
       "width": 15
      },
      {
       "value": "''9.''",
       "width": 15
      },
      {
       "value": "''10.''",
       "width": 15
      },
      {
       "value": "''I alt''",
       "width": 20
      },
      {
       "value": "''L\u00e6rere''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Skolenavn",
       "width": 60
      },
      {
       "value": "Klasse.KL_00",
       "width": 15
      },
      {
       "value": "Klasse.KL_01",
       "width": 15
      },
      {
       "value": "Klasse.KL_02",
       "width": 15
      },
      {
       "value": "Klasse.KL_03",
       "width": 15
      },
      {
       "value": "Klasse.KL_04",
       "width": 15
      },
      {
       "value": "Klasse.KL_05",
       "width": 15
      },
      {
       "value": "Klasse.KL_06",
       "width": 15
      },
      {
       "value": "Klasse.KL_07",
       "width": 15
      },
      {
       "value": "Klasse.KL_08",
       "width": 15
      },
      {
       "value": "Klasse.KL_09",
       "width": 15
      },
      {
       "value": "Klasse.KL_10",
       "width": 15
      },
      {
       "value": "Klasse.Total",
       "width": 20
      },
      {
       "value": "[L\u00e6rer.Total]",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 46, NULL, 'Elever i egne skoler', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Elever i egne skoler''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Skole''",
       "width": 60
      },
      {
       "value": "''0.''",
       "width": 15
      },
      {
       "value": "''1.''",
       "width": 15
      },
      {
       "value": "''2.''",
       "width": 15
      },
      {
       "value": "''3.''",
       "width": 15
      },
      {
       "value": "''4.''",
       "width": 15
      },
      {
       "value": "''5.''",
       "width": 15
      },
      {
       "value": "''6.''",
       "width": 15
      },
      {
       "value": "''7.''",
       "width": 15
      },
      {
       "value": "''8.''",
       "width": 15
      },
      {
       "value": "''9.''",
       "width": 15
      },
      {
       "value": "''10.''",
       "width": 15
      },
      {
       "value": "''I alt''",
       "width": 20
      },
      {
       "value": "''L\u00e6rere''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Skolenavn",
       "width": 60
      },
      {
       "value": "Klasse.KL_00",
       "width": 15
      },
      {
       "value": "Klasse.KL_01",
       "width": 15
      },
      {
       "value": "Klasse.KL_02",
       "width": 15
      },
      {
       "value": "Klasse.KL_03",
       "width": 15
      },
      {
       "value": "Klasse.KL_04",
       "width": 15
      },
      {
       "value": "Klasse.KL_05",
       "width": 15
      },
      {
       "value": "Klasse.KL_06",
       "width": 15
      },
      {
       "value": "Klasse.KL_07",
       "width": 15
      },
      {
       "value": "Klasse.KL_08",
       "width": 15
      },
      {
       "value": "Klasse.KL_09",
       "width": 15
      },
      {
       "value": "Klasse.KL_10",
       "width": 15
      },
      {
       "value": "Klasse.Total",
       "width": 20
      },
      {
       "value": "[L\u00e6rer.Total]",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 87, NULL, 'Elever i egne skoler, modersmål forskellig fra dansk', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Elever i egne skoler, modersm\u00e5l forskellig fra dansk''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Skole''",
       "width": 60
      },
      {
       "value": "''0.''",
       "width": 15
      },
      {
       "value": "''1.''",
       "width": 15
      },
      {
       "value": "''2.''",
       "width": 15
      },
      {
       "value": "''3.''",
       "width": 15
      },
      {
       "value": "''4.''",
       "width": 15
      },
      {
       "value": "''5.''",
       "width": 15
      },
      {
       "value": "''6.''",
       "width": 15
      },
      {
       "value": "''7.''",
       "width": 15
      },
      {
       "value": "''8.''",
       "width": 15
      },
      {
       "value": "''9.''",
       "width": 15
      },
      {
       "value": "''10.''",
       "width": 15
      },
      {
       "value": "''I alt''",
       "width": 20
      },
      {
       "value": "''L\u00e6rere''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Skolenavn",
       "width": 60
      },
      {
       "value": "Klasse.KL_00",
       "width": 15
      },
      {
       "value": "Klasse.KL_01",
       "width": 15
      },
      {
       "value": "Klasse.KL_02",
       "width": 15
      },
      {
       "value": "Klasse.KL_03",
       "width": 15
      },
      {
       "value": "Klasse.KL_04",
       "width": 15
      },
      {
       "value": "Klasse.KL_05",
       "width": 15
      },
      {
       "value": "Klasse.KL_06",
       "width": 15
      },
      {
       "value": "Klasse.KL_07",
       "width": 15
      },
      {
       "value": "Klasse.KL_08",
       "width": 15
      },
      {
       "value": "Klasse.KL_09",
       "width": 15
      },
      {
       "value": "Klasse.KL_10",
       "width": 15
      },
      {
       "value": "Klasse.Total",
       "width": 20
      },
      {
       "value": "[L\u00e6rer.Total]",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 42, NULL, 'Alle elever', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Alle elever''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Kategori''",
       "width": 20
      },
      {
       "value": "''Skolekode''",
       "width": 25
      },
      {
       "value": "''Skole''",
       "width": 70
      },
      {
       "value": "''Elever''",
       "width": 20
      },
      {
       "value": "''0.-6.''",
       "width": 20
      },
      {
       "value": "''7.-10.''",
       "width": 20
      },
      {
       "value": "''Special''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Fordeling.Kategori",
       "width": 20
      },
      {
       "value": "Fordeling.Skolekode",
       "width": 25
      },
      {
       "value": "Fordeling.Skolenavn",
       "width": 70
      },
      {
       "value": "Fordeling.ElevAntal",
       "width": 20
      },
      {
       "value": "[Fordeling.V\u00e6rdi_01]",
       "width": 20
      },
      {
       "value": "[Fordeling.V\u00e6rdi_02]",
       "width": 20
      },
      {
       "value": "[Fordeling.V\u00e6rdi_03]",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 115, NULL, 'Elever i egne skoler, detaljeret', '{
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
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 270,
    "value": "''Elever i egne skoler, detaljeret''",
    "font": {
     "size": 13,
     "bold": true
    }
   },
   {
    "type": "text",
    "y": 8,
    "height": 5,
    "width": 270,
    "value": "Sidehoved.Skole.Navn"
   },
   {
    "type": "line",
    "y": 14,
    "width": 270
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
    "width": 270,
    "value": "''Side '' & Page()",
    "align": "right"
   }
  ]
 },
 "objects": [
  {
   "type": "table",
   "name": "Fordeling",
   "width": 270,
   "header": [
    {
     "background": "#e4e4e4",
     "borderBottom": true,
     "font": {
      "bold": true
     },
     "cells": [
      {
       "value": "''Skole''",
       "width": 55
      },
      {
       "value": "''Klasse''",
       "width": 25
      },
      {
       "value": "''Spor''",
       "width": 14
      },
      {
       "value": "''Spor 1''",
       "width": 17
      },
      {
       "value": "''Spor 2''",
       "width": 17
      },
      {
       "value": "''Spor 3''",
       "width": 17
      },
      {
       "value": "''Spor 4''",
       "width": 17
      },
      {
       "value": "''Spor 5''",
       "width": 17
      },
      {
       "value": "''Spor 6''",
       "width": 17
      },
      {
       "value": "''Spor 7''",
       "width": 17
      },
      {
       "value": "''Spor 8''",
       "width": 17
      },
      {
       "value": "''I alt''",
       "width": 18
      },
      {
       "value": "''Kvotient''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Skolenavn",
       "width": 55
      },
      {
       "value": "Klasse.KlasseTekst",
       "width": 25
      },
      {
       "value": "Klasse.AntalSporPrTrin",
       "width": 14
      },
      {
       "value": "Klasse.Spor1Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor2Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor3Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor4Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor5Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor6Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor7Antal",
       "width": 17
      },
      {
       "value": "Klasse.Spor8Antal",
       "width": 17
      },
      {
       "value": "Klasse.Elever_Pr_Trin_Tot",
       "width": 18
      },
      {
       "value": "Klasse.Kvotient",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 57, NULL, 'Årgange fordelt på distrikt', '{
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
 "userVariables": {
  "@UDSKRIFTSTYPE": "''ELEVSTATISTIK''"
 },
 "sums": {
  "@Antal": "Antal"
 },
 "header": {
  "height": 16,
  "objects": [
   {
    "type": "text",
    "height": 7,
    "width": 186,
    "value": "''\u00c5rgange fordelt p\u00e5 distrikt''",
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
    "value": "Skole.Navn"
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
   "name": "Fordeling",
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
       "value": "''\u00c5rgang''",
       "width": 40
      },
      {
       "value": "''Distrikt''",
       "width": 40
      },
      {
       "value": "''Antal''",
       "width": 40
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Aargang",
       "width": 40
      },
      {
       "value": "Distrikt",
       "width": 40
      },
      {
       "value": "Antal",
       "width": 40
      }
     ]
    }
   ],
   "footer": [
    {
     "borderTop": true,
     "cells": [
      {
       "value": "''I alt''",
       "width": 80
      },
      {
       "value": "@Antal",
       "width": 40
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

ALTER TRIGGER SKABELON_EJER_ADGANG ACTIVE;

UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 4)
WHERE ID = 4 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 44)
WHERE ID = 44 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 43)
WHERE ID = 43 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 45)
WHERE ID = 45 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 46)
WHERE ID = 46 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 87)
WHERE ID = 87 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 42)
WHERE ID = 42 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 115)
WHERE ID = 115 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 57)
WHERE ID = 57 AND DEFAULT_SKABELON_ID IS NULL;
