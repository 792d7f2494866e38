/*
 * Builds the whole main menu as one flat list of entries, each naming its parent, and hands out a
 * single shared copy of it. The tree shape lives only in the parent names and the order in which
 * entries are appended: a sub-menu is listed before its own children, and siblings stand in the
 * order they are to appear. MainMenuTree() runs buildTree() on its first call, which feeds a
 * TreeBuilder and keeps the result for later calls. The table holds names and captions only, with
 * no handlers and no state such as enabled or visible. TMainForm looks up items and menus by name,
 * so the names are keys as well as labels.
 */
#include "app/main_menu.h"

#include <initializer_list>
#include <QByteArray>
#include <tuple>
#include <utility>

namespace {

using Items = std::initializer_list<std::pair<const char *, const char *>>;

// Collects the entries in call order. Neither method checks that the parent exists, so a parent
// name must be spelled exactly as in the earlier menu() call that introduced it. An empty parent
// puts the entry on the top level.
class TreeBuilder
{
public:
    // Order is meaningful here: appending is the only way entries get their place among their
    // siblings, so the list must not be sorted or regrouped.
    QList<TMainMenuEntry> tree;

    // Adds a sub-menu, flagged true in the entry. The link is the name of the item that represents
    // the menu in its parent; left empty, the menu's own name serves for that, as with
    // TMainForm::addMenu.
    void menu(const char *parent, const char *name, const char *caption, const char *link = "")
    {
        // Names go through fromLatin1 and captions through fromUtf8, so names must stay plain
        // ASCII. A Danish letter stored as UTF-8 would become two wrong characters in a name,
        // which is why names are written like bbVaelgSkole while the caption reads "Vælg
        // skole...".
        tree.append({QString::fromLatin1(parent), QString::fromLatin1(name),
                     QString::fromUtf8(caption), true, QString::fromLatin1(link)});
    }
    // An empty name is a separator.
    void items(const char *parent, Items entries)
    {
        // The pairs hold bare pointers, and the QString conversions copy the text, so the caller's
        // strings need to live only until this call returns. A separator pair yields empty but
        // non-null strings, so test it with isEmpty(), not isNull().
        for (const auto &[name, caption] : entries)
            tree.append({QString::fromLatin1(parent), QString::fromLatin1(name),
                         QString::fromUtf8(caption), false});
    }
};

// Every name except the empty separator name must be unique, because TMainForm keeps items and
// menus in hashes with one value per key. Handlers are matched by name strings too: a renamed item
// still compiles, but a lookup of the old name through TMainForm::Item() then gives a null
// pointer.
QList<TMainMenuEntry> buildTree()
{
    TreeBuilder t;
    // In a caption, & marks the key letter that follows it. The top-level menus use S, K, P, Ø, U,
    // W and H, all different; a new one needs a free letter, since Qt does not open a menu
    // directly when two share a key.
    t.menu("", "smSystem", "&System");
    t.items("smSystem", {{"bbIndstillinger", "Indstillinger..."},
                         {"bbArbejdsdato", "Indstil arbejdsdato..."},
                         {"bbVaelgSkole", "Vælg skole..."},
                         {"bbBrugere", "Brugere..."},
                         {"bbGendanVinduer", "Gendan vindueindstillinger"},
                         {"", ""},
                         {"bbAfslut", "Afslut"}});

    t.menu("", "smSkole", "S&kole");
    // The two separators enclose the single entry that removes transport for the whole
    // municipality. The last one is not left dangling: smFremskriv and the two export menus are
    // appended to smSkole further down and so follow it.
    t.items("smSkole", {{"bbSkoleEtablering", "&Etablering..."},
                        {"bbSkolefritidsordning", "&Skolefritidsordning..."},
                        {"bbSkoleMaelk", "&Mælk..."},
                        {"bbSkoleGrupper", "&Grupper..."},
                        {"bbiOversigtoverkaraktergivning", "Oversigt over karaktergivning..."},
                        {"bbCPRabonnementer", "CPR-abonnementer..."},
                        {"bbGrundkalendertilUVMindberetning", "Kursuskalender"},
                        {"bbSoskendePerHusstand", "Søskende per husstand..."},
                        {"bbAfgangsbevisarkivering", "Afgangsbevisarkivering..."},
                        {"bbImporterfratilbagemeldingdk", "Importer fra tilbagemelding.dk..."},
                        {"bbImporterkontaktoplysningerfraSkoleIntra",
                         "Importer kontaktoplysninger fra SkoleIntra..."},
                        {"bbIndberetninger", "Indberetninger..."},
                        {"bbGrundkalender", "Grundkalender..."},
                        {"bbSkolebestyrelsesvalg", "Skolebestyrelsesvalg..."},
                        {"bbElevtalAendring", "Ændringer i elevantal..."},
                        {"bbKaraktergennemsnitForvaltning", "Karaktergennemsnit..."},
                        {"bbKarakterFordelingForvaltning", "Karakterfordeling..."},
                        {"bbFravrsoversigtGL", "Oversigt over fraværsregistreringer..."},
                        {"bbSkoleOversaetKarakter", "Oversæt karakterer..."},
                        {"bbTeams", "&Aula teams..."},
                        {"", ""},
                        {"bbFjernbefordringforhelekommunen1", "Fjern befordring for hele kommunen"},
                        {"", ""}});
    // Sub-menus of smSkole come after all its plain items because they are appended later. An
    // entry placed in the items() call above would appear before them.
    t.menu("smSkole", "smFremskriv", "&Fremskriv");
    t.items("smFremskriv", {{"bbFremskrivSkoleaar", "Skoleår..."}, {"bbGrupper2", "Grupper..."}});
    t.menu("smFremskriv", "bbTiltagFremskriv", "Tiltag");
    // These names match handlers of TMainForm with "Click" added, for example
    // bbFremskrivTiltagModtageklasse and bbFremskrivTiltagModtageklasseClick. Many other items
    // follow the same pattern, which helps when searching, but the link itself is made by name
    // string.
    t.items("bbTiltagFremskriv", {{"bbFremskrivTiltagDansksom2sprog", "Dansk som 2. sprog"},
                                  {"bbFremskrivTiltagModtageklasse", "Modtageklasse"},
                                  {"bbFremskrivTiltagSpecialundervisning", "Specialundervisning"}});
    // This menu and bbEksportSkole below have the same parent and the same caption, "Eksport".
    // Only the name tells them apart, so code must never look up a menu by its caption.
    t.menu("smSkole", "bbEksportForvalt", "Eksport");
    t.items("bbEksportForvalt", {{"bbDSISund", "DSI Sund"},
                                 {"bbDSITand", "DSI Tand"},
                                 {"bbDSITK2", "DSI TK2"},
                                 {"bbTM_Sund", "TM Sund"},
                                 {"bbTM_Tand", "TM Tandpleje"},
                                 {"bbUVDataEksport", "UV-Data"},
                                 {"bbNovaxSkole", "Novax Skole (NordTeam Gruppen)"},
                                 {"", ""},
                                 {"bbKvalitetsrapport", "Kvalitetsrapport"},
                                 {"bbDemografix", "Demografix-udtræk"},
                                 {"bbCSVGeneric", "CSV Generic"},
                                 {"bbFleksibelEksport", "Fleksibel eksport"}});
    t.menu("smSkole", "bbEksportSkole", "Eksport");
    t.items("bbEksportSkole", {{"bbDantekBibliomatik", "Dantek Bibliomatik"},
                               {"bbFronter", "Fronter..."},
                               {"bbEksportSkemaA", "Skema A..."},
                               {"bb5SeptListeEksport", "5 Sept. Liste"},
                               {"bbEksportKvartalsrapport", "Kvartalsrapport..."},
                               {"bbSendelevbilledertilskoleintra",
                                "Send elev- og personalebilleder til Aula og SkoleIntra"}});

    // The explicit link gives the entry in the menu bar its own name, lnkProver, apart from the
    // menu smProver. Code that addresses the entry needs the first name, code that addresses the
    // contents the second.
    t.menu("", "smProver", "&Prøver", "lnkProver");
    // Several captions here also occur in smSkole under other names: "Karaktergennemsnit..." is
    // bbKaraktergennemsnit here and bbKaraktergennemsnitForvaltning there, each with its own
    // handler.
    t.items("smProver",
            {{"bbOpretProver", "Opret prøver..."},
             {"bbVisprveoversigt1", "Prøveoversigt..."},
             {"bbKaraktergennemsnit", "Karaktergennemsnit..."},
             {"bbKarakterFordeling", "Karakterfordeling..."},
             {"bbProverOversigtoverkaraktergivning", "Oversigt over karaktergivning..."}});

    // No items follow on purpose: the economy system fills this menu at run time through
    // TMainForm::BuildEconomyMenu. The empty menu must still be listed, to give it a name and its
    // place between smProver and smUdskriv.
    t.menu("", "smOekonomi", "&Økonomi", "lnkOekonomi");

    t.menu("", "smUdskriv", "&Udskriv");
    t.menu("smUdskriv", "smUdskrifter", "Udskrifter");
    t.items("smUdskrifter", {{"bbHoldoversigt1", "Holdoversigt..."},
                             {"bbKlasseoversigt1", "Klasseoversigt..."},
                             {"", ""},
                             {"bb5Septemberboern1", "5. September elever..."},
                             {"bbUdskrivAfgaaendeElever", "Afgående elever..."},
                             {"bbBefordring1", "Befordring..."},
                             {"bbBetalingsliste", "Betalingsliste..."},
                             {"bbUdskrivEfterskoleelevsttte", "Efterskole elevstøtte..."},
                             {"bbUdskrivElevlistefriekostskoler", "Elevliste frie kostskoler..."}});
    // Appended between two items() calls for smUdskrifter, which fixes its place. Nine entries,
    // one a separator, come before it, so it is the tenth; the two items that follow are eleventh
    // and twelfth, and bbTiltag is thirteenth. Merging the items() calls would move the sub-menus.
    t.menu("smUdskrifter", "bbUdskrivFordelingslister", "Fordelingslister");
    t.items("bbUdskrivFordelingslister",
            {{"bbUdskrivFordelAlle", "Alle elever..."},
             {"bbUdskrivFordelEgneSkoler", "Elever i \"Egne skoler\"..."},
             {"bbUdskrivEleveriEgneskolerdetaljeret", "Elever i \"Egne skoler\", detaljeret..."},
             {"bbUdskrivEleveriEgneskolermodersmlforskelligfradansk",
              "Elever i \"Egne skoler\", modersmål forskellig fra dansk..."},
             {"bbUdskrivFordelPrivat", "Elever i privatskole..."},
             {"bbUdskrivFordelEleverPrDistrikt", "Elever pr. distrikt..."},
             {"bbUdskrivEleverPrLarer", "Elever pr. lærer.."},
             {"bbKlassekvotienter", "Klassekvotienter..."}});
    t.items("smUdskrifter", {{"bbSFOliste1", "SFO-liste..."},
                             {"bbUdskrivTilgaaendeElever", "Tilgående elever..."}});
    t.menu("smUdskrifter", "bbTiltag", "Tiltag");
    // One sub-menu per kind of measure, each with a summary and a detailed printout. The prefix is
    // given separately because it cannot be derived from the menu name: bbFordelingModtageklasse
    // holds items that start with bbTiltagModtageklasse.
    for (const auto &[name, caption, prefix] :
         {std::tuple{"bbTiltagDansksom2sprog", "Dansk som 2. sprog", "bbTiltagDansk"},
          std::tuple{"bbFordelingModtageklasse", "Modtageklasse", "bbTiltagModtageklasse"},
          std::tuple{"bbTiltagSpecialundervisning", "Specialundervisning", "bbTiltagSpecial"}}) {
        t.menu("bbTiltag", name, caption);
        // For the first kind this gives bbTiltagDanskSummeret, and the next line
        // bbTiltagDanskDetaljeret. These full names appear nowhere in the table as literals, so a
        // text search for them finds nothing here.
        const QByteArray summeret = QByteArray(prefix) + "Summeret";
        const QByteArray detaljeret = QByteArray(prefix) + "Detaljeret";
        // The pairs point into the two byte arrays, which own the characters and live until the
        // end of this pass; items() has copied the text by then.
        t.items(name,
                {{summeret.constData(), "Summeret..."}, {detaljeret.constData(), "Detaljeret..."}});
    }
    t.items("smUdskrifter", {{"bbAargangeFordeltPaaDistrikt", "Årgange fordelt på distrikt..."},
                             {"bbGLFravrsrapporter", "Fraværsrapporter..."},
                             {"bbUdskrivSkemaB", "Skema B..."},
                             {"bbUdskrivSkemaC", "Skema C..."},
                             {"bbUdskrivProevekarakterlister", "Prøvekarakterlister"}});
    // Although it stands far below, this is the second child of smUdskriv, between smUdskrifter
    // and smDesign. The entries in between name other parents and do not affect its position.
    t.items("smUdskriv", {{"bbCPRndringsrapport", "CPR-ændringsrapport.."}});

    t.menu("smUdskriv", "smDesign", "Design udskrifter");
    t.menu("smDesign", "bbDesignBefordring", "Befordring");
    t.items("bbDesignBefordring", {{"bbDesignBefordringsetikette", "Befordringsetikette..."},
                                   {"bbDesignBefordringsliste", "Befordringsliste..."}});
    t.menu("smDesign", "bbForvaltning1", "Forvaltning");
    t.items("bbForvaltning1",
            {{"bbDesignFordelAlle", "Alle elever..."},
             {"bbDesignEleverIEgneSkoler", "Elever i \"Egne skoler\"..."},
             {"bbDesignEleveIiEgneSkolerDetaljeret", "Elever i \"Egne skoler\", detaljeret..."},
             {"bbDesignEleveriEgneskolermodersmlforskelligfradansk",
              "Elever i \"Egne skoler\", modersmål forskellig fra dansk..."},
             {"bbDesignEleverIPrivatskole", "Elever i privatskole..."},
             {"bbDesignEleverPrDistrikt", "Elever pr. distrikt..."},
             {"bbDesignEleverPrLarer", "Elever pr. lærer"},
             {"bbDesignKlassekvotienter", "Klassekvotienter..."}});
    t.menu("smDesign", "bbDesignFravaersUdskrifter", "Fravær");
    t.items("bbDesignFravaersUdskrifter", {{"bbDesignDagfravaer", "Dagfravær-side"},
                                           {"bbDesignLektionsfravaer", "Lektionsfravær-side..."}});
    t.menu("smDesign", "smKarakterGL", "Karakter (Grønland)");
    t.items("smKarakterGL",
            {{"bbDesignGLVidnesbyrd", "Vidnesbyrd..."},
             {"bbDesignGLStandpunktskarakterliste", "Standpunktskarakterliste..."},
             {"bbDesignGLAfgangsbevis", "Afgangsbevis..."},
             {"bbDesignGLProevekarakterliste", "Prøvekarakterliste..."},
             {"bbDesignGLStandpunktsOgProeveprotokol", "Standpunkts- og prøveprotokol..."}});
    t.menu("smDesign", "bbDesignLister", "Lister");
    // Not every design item has "Design" in its name: bbKlassefordeling1, bbGruppelister1 and
    // bbHoldlister1 belong here too. The first has the caption "Holdfordeling...", so go by the
    // name when looking for its handler.
    t.items("bbDesignLister", {{"bbDesignTilgaaendeElever", "Tilgående elever..."},
                               {"bbDesignAfgaaendeElever", "Afgående elever..."},
                               {"bbDesignEfterskoleelevsttte", "Efterskole elevstøtte..."},
                               {"bbDesignElevlistefriekostskoler", "Elevliste frie kostskoler..."},
                               {"bbKlassefordeling1", "Holdfordeling..."},
                               {"bbDesignProvefordeling", "Prøvefordeling..."},
                               {"bbGruppelister1", "Gruppelister..."},
                               {"bbHoldlister1", "Holdlister..."},
                               {"bbDesignKlasselister", "Klasselister..."},
                               {"bbDesignPersonalelister", "Personalelister..."},
                               {"bbDesignPersonlister", "Personlister..."}});
    // Splits the items of bbDesignLister in the same way as above: eleven items come first, this
    // sub-menu is the twelfth entry, and the second items() call continues with the thirteenth.
    t.menu("bbDesignLister", "bbMaelkelister", "Mælkelister...");
    t.items("bbMaelkelister",
            {{"bbDesignMaelkKlassevis", "Klassevis..."}, {"bbDesignMaelkOversigt", "Oversigt..."}});
    t.items("bbDesignLister", {{"bbDesignSoeskendelister", "Søskendelister..."},
                               {"bbDesign5September", "5. September..."},
                               {"bbDesignSkemaB", "Skema B..."},
                               {"bbDesignSkemaC", "Skema C..."},
                               {"bbDesignVentelister", "Ventelister..."},
                               {"bbDesignVentelisteStamkort", "Venteliste stamkort..."},
                               {"bbDesignVentelisterOversigt", "Ventelister oversigt..."}});
    t.menu("smDesign", "bbDesignOversigter", "Oversigter");
    // bbHoldoversigter1 differs by two letters from the printout item bbHoldoversigt1 in
    // smUdskrifter. Mixing up the two names would tie a menu entry to the wrong handler.
    t.items("bbDesignOversigter", {{"bbHoldoversigter1", "Holdoversigter..."},
                                   {"bbDesignKlasseoversigter", "Klasseoversigter..."}});
    t.menu("smDesign", "bbPrver1", "Prøver");
    t.items("bbPrver1", {{"bbDesignAfgangsbevisBilag", "Bilag til prøvebevis..."},
                         {"bbDesignKarakterblad", "Karakterblad..."},
                         {"bbDesignKaraktergennemsnit", "Karaktergennemsnit..."},
                         {"bbDesignKarakterprotokol", "Karakterprotokol..."},
                         {"bbDesignMoedelister", "Mødelister..."},
                         {"bbDesignProeveprotokol", "Prøveprotokol..."},
                         {"bbDesignStandpunktsliste", "Standpunktsliste..."},
                         {"bbDesignStandpunktsprotokol", "Standpunktsprotokol"},
                         {"bbDesignTerminsproeveprotokol", "Terminsprøveprotokol..."},
                         {"bbDesignUdtalelser", "Udtalelser..."},
                         {"bbDesignKarakterlister", "Karakterlister..."},
                         {"bbDesignElevvisProeveoversigt", "Elevvis prøveoversigt..."},
                         {"bbDesignCensorbreve", "Censorbreve/-etiketter..."},
                         {"bbDesignDeltageretiketter", "Deltageretiketter..."},
                         {"bbDesignProeveoversigt", "Prøveoversigt..."},
                         {"bbDesignProevetilmelding", "Prøvetilmelding..."},
                         {"bbDesignTekstopgivelser", "Tekstopgivelser..."},
                         {"bbDesignProevebevis", "Prøvebevis"}});
    // The digit separates two pairs of twins: bbSFOliste2 and bbCPRndringsrapport2 are the design
    // entries, while bbSFOliste1 and bbCPRndringsrapport are the printouts.
    t.items("smDesign", {{"bbDesignAargangefordeltpaadistrikt", "Årgange fordelt på distrikt..."},
                         {"bbDesignBeskeder", "Beskeder..."},
                         {"bbDesignStamkort", "Stamkort..."},
                         {"bbSFOliste2", "SFO-liste..."},
                         {"bbCPRndringsrapport2", "CPR-ændringsrapport..."}});
    t.menu("smDesign", "bbDesignBreve", "Breve");
    t.items("bbDesignBreve", {{"bbDesignBrevElev", "Elevadresseret..."},
                              {"bbDesignBrevForaeldre", "Forældreadresseret..."}});
    t.menu("smDesign", "bbDesignEtiketter", "Etiketter...");
    t.items("bbDesignEtiketter", {{"bbDesignEtiketElev", "Elevadresseret..."},
                                  {"bbDesignEtiketForaeldre", "Forældreadresseret..."},
                                  {"bbDesignPersonaleetiketter", "Personaleetiketter..."}});
    // Nested the other way round from bbTiltag: there each kind holds a summary and a detailed
    // entry, here the summary holds one entry per kind and the detailed design is a single item.
    t.menu("smDesign", "bbDesignTiltag", "Tiltag");
    t.menu("bbDesignTiltag", "bbDesignTiltagSummeret", "Summeret");
    t.items("bbDesignTiltagSummeret",
            {{"bbDesignTiltagSummeretDansk", "Dansk som 2. sprog"},
             {"bbDesignTiltagSummeretModtageklasse", "Modtageklasse..."},
             {"bbDesignTiltagSummeretSpecial", "Specialundervisning..."}});
    t.items("bbDesignTiltag", {{"bbDesignTiltagDetaljeret", "Detaljeret..."}});
    t.menu("smDesign", "bbDesignSkoleBestyrelsesvalg", "Skolebestyrelsesvalg");
    t.items("bbDesignSkoleBestyrelsesvalg", {{"bbDesignValgliste", "Valgliste"},
                                             {"bbDesignGennemsynsliste", "Gennemsyns liste"},
                                             {"bbDesignKandidatliste", "Kandidat liste"},
                                             {"bbDesignStemmeseddel", "Stemmeseddel"},
                                             {"bbDesignValgkort", "Valgkort"},
                                             {"bbDesignValgresultat", "Valgresultat"}});
    t.items("smDesign",
            {{"bbDesignIndskrivningslister", "Indskrivningslister..."},
             {"bbDesignEtiketterIndskrivning", "Indskrivningsetiketter..."},
             {"bbDesignSoskendePerHusstand", "Søskende per husstand..."},
             {"bbDesignKursuskalender", "Kursuskalender..."},
             {"bbDesignKodebrev", "Kodebrev..."},
             {"bbGLInerisaavikDesign", "Inerisaavik..."},
             {"bbDesignProevekarakterlister", "Prøvekarakterlister - virker ikke - vises ikke"}});

    t.menu("", "smWeb", "&Web");
    // The bbWeb prefix keeps these names unique. Without it the last would collide with
    // bbSkolebestyrelsesvalg in smSkole, which has a different handler.
    t.items("smWeb", {{"bbWebFravaer", "Fravær"},
                      {"bbWebTekstopgivelser", "Tekstopgivelser"},
                      {"bbWebSkolebestyrelsesvalg", "Skolebestyrelsesvalg"}});

    t.menu("", "smHjaelp", "&Hjælp");
    t.items("smHjaelp", {{"bbVersionsnyheder", "Versionsnyheder..."},
                         {"bbVejledninger", "Vejledninger, opdateringer m.v. ..."},
                         {"", ""},
                         {"bbSupport", "Support på www.vindrop.dk..."},
                         {"bbFjernstyring", "Start fjernstyring..."},
                         {"bbEmailVindrop", "Email til Vindrop..."}});
    // A member of a local object is copied on return, not moved, but QList shares its data, so
    // this costs only a reference count.
    return t.tree;
}

} // namespace

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it. The list is const and common to all callers; differences between kinds of school must be
// applied to the menus built from it, not to the table.
const QList<TMainMenuEntry> &MainMenuTree()
{
    // Initialised on the first call, not at program load, and the language guarantees that this
    // happens once even if several threads arrive together.
    static const QList<TMainMenuEntry> tree = buildTree();
    return tree;
}
