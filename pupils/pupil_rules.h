#pragma once

// Widget-free rules of the pupil window: its tabs and the tab choice, the texts of the quick
// search, the totals, the hints of the tree, the grid's sort settings and the master card's
// small decisions.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// When a tab may be shown at all, besides its chooser item being ticked.
enum class TElevTabCondition {
    Always,
    Denmark,
    NotAdministration,
    EconomyLink,
    DenmarkNotAdministration
};

struct TElevTab
{
    int PageIndex;
    QString Name;           // the component name, as in the §19 record: "tbsPersonData"
    QString Caption;        // "Hold && Prøver" shows as "Hold & Prøver"
    QString ChooserCaption; // the item of the tab chooser
    int Bit;                // of "ElevPageControl"; -1: none
    TElevTabCondition Condition;
};

// The page indexes the window dispatches on.
enum TElevPage : int {
    pgFamilie = 0,
    pgBefordring = 1,
    pgBillede = 2,
    pgHoldProever = 3,
    pgHistorik = 4,
    pgStamkort = 5,
    pgSFO = 6,
    pgInformation = 7,
    pgLaege = 8,
    pgCPR = 9,
    pgGrupper = 10,
    pgNotat = 11,
    pgTelefonnumre = 12,
    pgAbonnement = 13,
    pgBetalingskommuner = 14,
    pgFritvalgsfelter = 15,
    pgTiltag = 16,
    pgAdresse = 17,
    pgHaendelser = 18,
    pgAULA = 19,
};

// The 20 tabs in page order.
const std::vector<TElevTab> &ElevTabs();
// The page indexes in the order the chooser lists them.
const QList<int> &ElevTabChooserOrder();

// Where the window is: the country variant, a municipal administration, the economy link.
struct TElevTabContext
{
    bool Greenland = false;
    bool Forvaltning = false;
    bool OekonomiAktiv = false;
};

// Every tab except "Notat" and "AULA".
constexpr quint32 DefaultElevPageControl = 0x3F7FF;

// The bit vector of a stored "ElevPageControl": missing, not a number or 0 give the default.
quint32 ElevPageControlBits(const QString &Setting);
// The chooser's tick marks read from the bits, by page index.
QList<bool> TabChoiceFromBits(quint32 Bits, const TElevTabContext &Context);
// The bits of the tick marks, by page index ("Abonnement" has none).
quint32 BitsFromTabChoice(const QList<bool> &Ticked);
// Whether the tab's chooser item is offered.
bool ChooserItemVisible(int PageIndex, const TElevTabContext &Context);
// Whether the tab is shown: its item ticked and the tab's condition met.
bool ElevTabVisible(int PageIndex, const QList<bool> &Ticked, const TElevTabContext &Context);

// The four texts of the quick search as typed.
struct TQuickSearchInput
{
    QString Fornavn;
    QString Efternavn;
    QString Cpr;
    QString Klassetrin;
};

// The parameters of SP_LIGHT_SEARCH: names and CPR as upper-case patterns ("*" and "?" become "%"
// and "_"), the CPR without "-", the grade as a number; each null when its box is empty.
struct TQuickSearchParams
{
    QVariant Fornavn;
    QVariant Efternavn;
    QVariant Cprnr;
    QVariant Klassetrin;
};

QString WildcardsToSql(const QString &Text);
TQuickSearchParams QuickSearchParams(const TQuickSearchInput &Input);
// "Søgning: " and the given criteria joined by " og "; empty when none was given.
QString QuickSearchDescription(const TQuickSearchInput &Input);
// The §19 record's "search_criteria": Fornavn="..", Efternavn="..", Cprnr="..", Trin="..".
QString QuickSearchCriteria(const TQuickSearchParams &Params);
// Whether a grade may be typed into "Trin": 0 to 11, or nothing.
bool IsValidSearchKlassetrin(const QString &Text);

// The totals line: every row, girls (KON 1) and boys (KON 2); other values count in neither.
struct TPupilTotals
{
    int Samlet = 0;
    int Piger = 0;
    int Drenge = 0;
    void Add(const QVariant &Kon);
};

// The youngest and oldest counts of a class from the rows (Antal, Status) of its grouped
// siblings query: bit 0 counts as youngest, bit 1 as oldest.
struct TYoungestOldest
{
    int Yngste = 0;
    int Aeldste = 0;
    void Add(int Antal, int Status);
};

// The hint over an administration's tree node; empty for nodes without one.
QString CategoryHint(int Param1, const QString &KommuneNavn, int Skoleaar);

// "Klasse: <class>    lærer(e): <teachers>".
QString ClassCaptionText(const QString &Klasse, const QString &Laerere);
bool ShowsClassCaption(int Param1, bool Forvaltning);

// The user's preferred pupil sort column for a grid field; -1 for a field without one.
int ElevSortKolonneOf(const QString &FieldName);
// The print sort order for the first sorted field (empty: none sorted).
QString GridSortOrderOf(const QString &FirstSortedField);

// A person list as the text parameter of SP_HENT_ELEV_OG_KLASSE; raises std::invalid_argument
// for an entry that is not a whole number, since the list comes from other windows.
QString PersonListText(const QStringList &PersonIds);

// The master card.
struct TStamkortFlags
{
    bool CprAutoUpdate = false;
    bool TprAboAktivt = false;
    bool EgenDatabase = false;
};
// Names, address and postcode are kept by the CPR register while it updates the person.
inline bool NamesAndAddressReadOnly(const TStamkortFlags &F)
{
    return F.CprAutoUpdate;
}
inline bool CprReadOnly(const TStamkortFlags &F)
{
    return F.CprAutoUpdate || !F.EgenDatabase;
}
// "AKTIV" or "INAKTIV", by the subscription with a database of its own, else by the update flag.
bool CprStatusActive(const TStamkortFlags &F);
// The address is hidden while its protection has started and no address box has the focus.
bool AddressHidden(const QVariant &ProtectionStart, const QDateTime &Now, bool AddressFocused);
// The CPR box's colour for its text: the normal colour, or light red for a number that fails.
bool CprTextValid(const QString &Text);
QColor InvalidCprColour();
// The message of a failed master-card check: the e-mail text, then the phone text.
QString StamkortErrorMessage(const QString &EmailFejl, const QString &TelefonFejl);

// The path of the forced CPR update; the number is URL-encoded.
QString TprUpdatePath(int Skolekode, const QString &CprNr);
