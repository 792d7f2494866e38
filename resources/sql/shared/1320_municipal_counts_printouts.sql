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
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (76, 'Tiltag summeret, dansk som 2. sprog', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (77, 'Tiltag summeret, modtageklasse', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (78, 'Tiltag summeret, specialundervisning', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (65, '5. september elever', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (66, 'Skema B', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (67, 'Skema C', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (63, 'Ændringer i elevantal, oversigt', 'LIST') MATCHING (ID);
UPDATE OR INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE) VALUES (62, 'Ændringer i elevantal, detaljer', 'LIST') MATCHING (ID);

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
    "value": "''Elever med tiltag i perioden''"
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

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 76, NULL, 'Tiltag summeret, dansk som 2. sprog', '{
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
    "value": "''Tiltag summeret, dansk som 2. sprog''",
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
    "value": "''Elever / heraf med tiltaget''"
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
       "width": 50
      },
      {
       "value": "''0.''",
       "width": 17
      },
      {
       "value": "''1.''",
       "width": 17
      },
      {
       "value": "''2.''",
       "width": 17
      },
      {
       "value": "''3.''",
       "width": 17
      },
      {
       "value": "''4.''",
       "width": 17
      },
      {
       "value": "''5.''",
       "width": 17
      },
      {
       "value": "''6.''",
       "width": 17
      },
      {
       "value": "''7.''",
       "width": 17
      },
      {
       "value": "''8.''",
       "width": 17
      },
      {
       "value": "''9.''",
       "width": 17
      },
      {
       "value": "''10.''",
       "width": 17
      },
      {
       "value": "''I alt''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Navn",
       "width": 50
      },
      {
       "value": "AntalElever.00 & '' / '' & Antal2SprogedeElever.00",
       "width": 17
      },
      {
       "value": "AntalElever.01 & '' / '' & Antal2SprogedeElever.01",
       "width": 17
      },
      {
       "value": "AntalElever.02 & '' / '' & Antal2SprogedeElever.02",
       "width": 17
      },
      {
       "value": "AntalElever.03 & '' / '' & Antal2SprogedeElever.03",
       "width": 17
      },
      {
       "value": "AntalElever.04 & '' / '' & Antal2SprogedeElever.04",
       "width": 17
      },
      {
       "value": "AntalElever.05 & '' / '' & Antal2SprogedeElever.05",
       "width": 17
      },
      {
       "value": "AntalElever.06 & '' / '' & Antal2SprogedeElever.06",
       "width": 17
      },
      {
       "value": "AntalElever.07 & '' / '' & Antal2SprogedeElever.07",
       "width": 17
      },
      {
       "value": "AntalElever.08 & '' / '' & Antal2SprogedeElever.08",
       "width": 17
      },
      {
       "value": "AntalElever.09 & '' / '' & Antal2SprogedeElever.09",
       "width": 17
      },
      {
       "value": "AntalElever.10 & '' / '' & Antal2SprogedeElever.10",
       "width": 17
      },
      {
       "value": "AntalElever.IALT & '' / '' & Antal2SprogedeElever.IALT",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 77, NULL, 'Tiltag summeret, modtageklasse', '{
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
    "value": "''Tiltag summeret, modtageklasse''",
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
    "value": "''Elever / heraf med tiltaget''"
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
       "width": 50
      },
      {
       "value": "''0.''",
       "width": 17
      },
      {
       "value": "''1.''",
       "width": 17
      },
      {
       "value": "''2.''",
       "width": 17
      },
      {
       "value": "''3.''",
       "width": 17
      },
      {
       "value": "''4.''",
       "width": 17
      },
      {
       "value": "''5.''",
       "width": 17
      },
      {
       "value": "''6.''",
       "width": 17
      },
      {
       "value": "''7.''",
       "width": 17
      },
      {
       "value": "''8.''",
       "width": 17
      },
      {
       "value": "''9.''",
       "width": 17
      },
      {
       "value": "''10.''",
       "width": 17
      },
      {
       "value": "''I alt''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Navn",
       "width": 50
      },
      {
       "value": "AntalElever.00 & '' / '' & AntalModtageKlasseElever.00",
       "width": 17
      },
      {
       "value": "AntalElever.01 & '' / '' & AntalModtageKlasseElever.01",
       "width": 17
      },
      {
       "value": "AntalElever.02 & '' / '' & AntalModtageKlasseElever.02",
       "width": 17
      },
      {
       "value": "AntalElever.03 & '' / '' & AntalModtageKlasseElever.03",
       "width": 17
      },
      {
       "value": "AntalElever.04 & '' / '' & AntalModtageKlasseElever.04",
       "width": 17
      },
      {
       "value": "AntalElever.05 & '' / '' & AntalModtageKlasseElever.05",
       "width": 17
      },
      {
       "value": "AntalElever.06 & '' / '' & AntalModtageKlasseElever.06",
       "width": 17
      },
      {
       "value": "AntalElever.07 & '' / '' & AntalModtageKlasseElever.07",
       "width": 17
      },
      {
       "value": "AntalElever.08 & '' / '' & AntalModtageKlasseElever.08",
       "width": 17
      },
      {
       "value": "AntalElever.09 & '' / '' & AntalModtageKlasseElever.09",
       "width": 17
      },
      {
       "value": "AntalElever.10 & '' / '' & AntalModtageKlasseElever.10",
       "width": 17
      },
      {
       "value": "AntalElever.IALT & '' / '' & AntalModtageKlasseElever.IALT",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 78, NULL, 'Tiltag summeret, specialundervisning', '{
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
    "value": "''Tiltag summeret, specialundervisning''",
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
    "value": "''Elever / heraf med tiltaget''"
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
       "width": 50
      },
      {
       "value": "''0.''",
       "width": 17
      },
      {
       "value": "''1.''",
       "width": 17
      },
      {
       "value": "''2.''",
       "width": 17
      },
      {
       "value": "''3.''",
       "width": 17
      },
      {
       "value": "''4.''",
       "width": 17
      },
      {
       "value": "''5.''",
       "width": 17
      },
      {
       "value": "''6.''",
       "width": 17
      },
      {
       "value": "''7.''",
       "width": 17
      },
      {
       "value": "''8.''",
       "width": 17
      },
      {
       "value": "''9.''",
       "width": 17
      },
      {
       "value": "''10.''",
       "width": 17
      },
      {
       "value": "''I alt''",
       "width": 20
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skole.Navn",
       "width": 50
      },
      {
       "value": "AntalElever.00 & '' / '' & AntalSpecElever.00",
       "width": 17
      },
      {
       "value": "AntalElever.01 & '' / '' & AntalSpecElever.01",
       "width": 17
      },
      {
       "value": "AntalElever.02 & '' / '' & AntalSpecElever.02",
       "width": 17
      },
      {
       "value": "AntalElever.03 & '' / '' & AntalSpecElever.03",
       "width": 17
      },
      {
       "value": "AntalElever.04 & '' / '' & AntalSpecElever.04",
       "width": 17
      },
      {
       "value": "AntalElever.05 & '' / '' & AntalSpecElever.05",
       "width": 17
      },
      {
       "value": "AntalElever.06 & '' / '' & AntalSpecElever.06",
       "width": 17
      },
      {
       "value": "AntalElever.07 & '' / '' & AntalSpecElever.07",
       "width": 17
      },
      {
       "value": "AntalElever.08 & '' / '' & AntalSpecElever.08",
       "width": 17
      },
      {
       "value": "AntalElever.09 & '' / '' & AntalSpecElever.09",
       "width": 17
      },
      {
       "value": "AntalElever.10 & '' / '' & AntalSpecElever.10",
       "width": 17
      },
      {
       "value": "AntalElever.IALT & '' / '' & AntalSpecElever.IALT",
       "width": 20
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 65, NULL, '5. september elever', '{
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
    "value": "''5. september elever, '' & Kommune.Navn & '' ('' & Kommune.Kode & '')''",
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
    "value": "Skole.Navn & '' ('' & Skole.Kode & '')''"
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
       "value": "''CPR-nr.''",
       "width": 24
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
       "value": "''Klassetrin''",
       "width": 18
      },
      {
       "value": "''Tilgang''",
       "width": 20
      },
      {
       "value": "''SFO''",
       "width": 10
      },
      {
       "value": "''Kostelev''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Elev.CPRNR",
       "width": 24
      },
      {
       "value": "Elev.Fornavn & '' '' & Elev.Efternavn",
       "width": 50
      },
      {
       "value": "Elev.Adresse1 & '', '' & Elev.Postnr & '' '' & Elev.Bynavn",
       "width": 60
      },
      {
       "value": "Elev.Klassetrin",
       "width": 18
      },
      {
       "value": "Elev.Tilgangsdato",
       "width": 20
      },
      {
       "value": "Elev.TilmeldtSFO",
       "width": 10
      },
      {
       "value": "Elev.Kostelev"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 66, NULL, 'Skema B', '{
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
    "value": "''Skema B''",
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
    "value": "Skole.Navn & '' ('' & Skole.Kode & '')''"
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
   "type": "text",
   "y": 0,
   "height": 5,
   "width": 120,
   "value": "''0. klasse: '' & Elever.Antal0Klasse"
  },
  {
   "type": "text",
   "y": 6,
   "height": 5,
   "width": 120,
   "value": "''1. klasse: '' & Elever.Antal_1Klasse"
  },
  {
   "type": "text",
   "y": 12,
   "height": 5,
   "width": 120,
   "value": "''2. klasse: '' & Elever.Antal_2Klasse"
  },
  {
   "type": "text",
   "y": 18,
   "height": 5,
   "width": 120,
   "value": "''3. klasse: '' & Elever.Antal_3Klasse"
  },
  {
   "type": "text",
   "y": 24,
   "height": 5,
   "width": 120,
   "value": "''4. klasse: '' & Elever.Antal_4Klasse"
  },
  {
   "type": "text",
   "y": 30,
   "height": 5,
   "width": 120,
   "value": "''5. klasse: '' & Elever.Antal_5Klasse"
  },
  {
   "type": "text",
   "y": 36,
   "height": 5,
   "width": 120,
   "value": "''6. klasse: '' & Elever.Antal_6Klasse"
  },
  {
   "type": "text",
   "y": 42,
   "height": 5,
   "width": 120,
   "value": "''7. klasse: '' & Elever.Antal_7Klasse"
  },
  {
   "type": "text",
   "y": 48,
   "height": 5,
   "width": 120,
   "value": "''8. klasse: '' & Elever.Antal_8Klasse"
  },
  {
   "type": "text",
   "y": 54,
   "height": 5,
   "width": 120,
   "value": "''9. klasse: '' & Elever.Antal_9Klasse"
  },
  {
   "type": "text",
   "y": 60,
   "height": 5,
   "width": 120,
   "value": "''1.-7. klasse: '' & [Elever.Antal1-7Klasse]"
  },
  {
   "type": "text",
   "y": 66,
   "height": 5,
   "width": 120,
   "value": "''8.-9. klasse: '' & [Elever.Antal8-9Klasse]"
  },
  {
   "type": "text",
   "y": 72,
   "height": 5,
   "width": 120,
   "value": "''10. klasse: '' & Elever.Antal10Klasse"
  },
  {
   "type": "text",
   "y": 78,
   "height": 5,
   "width": 120,
   "value": "''I alt: '' & Elever.AntalIalt"
  },
  {
   "type": "text",
   "y": 84,
   "height": 5,
   "width": 120,
   "value": "''Uden klassetrin: '' & Elever.Antal999"
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 67, NULL, 'Skema C', '{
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
    "value": "''Skema C '' & [Skole\u00e5r]",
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
    "value": "Skole.Navn & '' ('' & Skole.Kode & '')''"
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
       "value": "''Kommune''",
       "width": 60
      },
      {
       "value": "''Under 13''",
       "width": 25
      },
      {
       "value": "''Over 13''",
       "width": 25
      },
      {
       "value": "''10. klasse''",
       "width": 25
      },
      {
       "value": "''Heraf kostskole''",
       "width": 25
      },
      {
       "value": "''Heraf SFO''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Kommune.Navn & '' ('' & Kommune.Kode & '')''",
       "width": 60
      },
      {
       "value": "AntalElever.Under_13",
       "width": 25
      },
      {
       "value": "AntalElever.Over_13",
       "width": 25
      },
      {
       "value": "AntalElever.10Klassetrin",
       "width": 25
      },
      {
       "value": "AntalElever.HerAfKostskole",
       "width": 25
      },
      {
       "value": "AntalElever.HerAfSFO"
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 63, NULL, 'Ændringer i elevantal, oversigt', '{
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
    "value": "''\u00c6ndringer i elevantal pr. '' & ListType",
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
    "value": "IntervalStart & '' - '' & IntervalSlut"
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
       "value": "''''"
      },
      {
       "value": "''Fra anden kommune''",
       "width": 28
      },
      {
       "value": "''Fra egen folkeskole''",
       "width": 28
      },
      {
       "value": "''Fra privat-/efterskole''",
       "width": 28
      },
      {
       "value": "''Tilgang i alt''",
       "width": 24
      },
      {
       "value": "''Til anden kommune''",
       "width": 28
      },
      {
       "value": "''Til egen folkeskole''",
       "width": 28
      },
      {
       "value": "''Til privat-/efterskole''",
       "width": 28
      },
      {
       "value": "''Afgang i alt''",
       "width": 24
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Ident"
      },
      {
       "value": "FRA_ANDEN_KOMMUNE",
       "width": 28
      },
      {
       "value": "FRA_EGEN_FOLKESKOLE",
       "width": 28
      },
      {
       "value": "FRA_PRIVAT_ELLER_EFTERSKOLE",
       "width": 28
      },
      {
       "value": "FRASUM",
       "width": 24
      },
      {
       "value": "TIL_ANDEN_KOMMUNE",
       "width": 28
      },
      {
       "value": "TIL_EGEN_FOLKESKOLE",
       "width": 28
      },
      {
       "value": "TIL_PRIVAT_ELLER_EFTERSKOLE",
       "width": 28
      },
      {
       "value": "TILSUM",
       "width": 24
      }
     ]
    }
   ]
  }
 ]
}', 0, NULL);

INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, WEB, LICENS_ID)
VALUES (NEXT VALUE FOR GEN_SKABELON_ID, 1, 62, NULL, 'Ændringer i elevantal, detaljer', '{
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
    "value": "''\u00c6ndringer i elevantal, detaljer''",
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
    "value": "IntervalStart & '' - '' & IntervalSlut"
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
       "value": "''Kategori''",
       "width": 18
      },
      {
       "value": "''CPR-nr.''",
       "width": 25
      },
      {
       "value": "''Navn''",
       "width": 60
      },
      {
       "value": "''Tilflyttet''",
       "width": 22
      },
      {
       "value": "''Klasse''"
      }
     ]
    }
   ],
   "data": [
    {
     "cells": [
      {
       "value": "Skolenavn",
       "width": 55
      },
      {
       "value": "Kategori",
       "width": 18
      },
      {
       "value": "CprNr",
       "width": 25
      },
      {
       "value": "Fornavn & '' '' & Efternavn",
       "width": 60
      },
      {
       "value": "Tilflytdato",
       "width": 22
      },
      {
       "value": "Klassebetegnelse"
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
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 76)
WHERE ID = 76 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 77)
WHERE ID = 77 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 78)
WHERE ID = 78 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 65)
WHERE ID = 65 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 66)
WHERE ID = 66 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 67)
WHERE ID = 67 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 63)
WHERE ID = 63 AND DEFAULT_SKABELON_ID IS NULL;
UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = (SELECT MIN(S.ID) FROM SKABELON S WHERE S.UDSKRIFT_ID = 62)
WHERE ID = 62 AND DEFAULT_SKABELON_ID IS NULL;
