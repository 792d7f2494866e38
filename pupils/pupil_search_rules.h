#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A text kept on a list entry; WildcardsToSql is the one pattern rule of every pupil search.
class TString
{
public:
    explicit TString(const QString &Value)
        : FValue(Value)
    {}
    const QString &Value() const { return FValue; }
    // "*" becomes "%" and "?" becomes "_".
    static QString WildcardsToSql(const QString &Pattern);

private:
    QString FValue;
};

// A control's value as the text saved with the user's control settings, and back. A saved text
// that no longer fits (an index beyond the list, no date, a tag no more listed) gives the default.
class TPersistControlSettings
{
public:
    static QString CheckBoxText(bool Checked)
    {
        return Checked ? QStringLiteral("1") : QStringLiteral("0");
    }
    static QString ComboBoxText(int ItemIndex) { return QString::number(ItemIndex); }
    static QString DateText(const QDate &Date);
    static QString TagListText(const QList<int> &TickedTags);
    static QString BitMaskText(int EditValue) { return QString::number(EditValue); }
    static QString MaskEditText(const QString &Text) { return Text; }

    static bool CheckBoxFrom(const QString &Text) { return Text == u"1"; }
    // -1 (none) for a text that is no index of a list of Count items.
    static int ComboBoxFrom(const QString &Text, int Count);
    static QDate DateFrom(const QString &Text);
    // The saved tags that are still among Available, in Available's order.
    static QList<int> TagListFrom(const QString &Text, const QList<int> &Available);
    // A mask over ItemCount items; bits beyond the items are dropped.
    static int BitMaskFrom(const QString &Text, int ItemCount);
};

// The criteria window's state as the search parameters need it. Combo boxes keep the item
// index (0 the blank item); ids are -1 when nothing is chosen.
struct TSoegeKriterier
{
    QDate Arbejdsdato;
    int SkoleId = 0;
    bool Groenland = false;
    bool HeleKommunen = false;

    // Page "Elev".
    QString Cpr, Fornavn, Efternavn;
    QDate FoedtFra, FoedtTil;
    bool Mand = false, Kvinde = false;
    QString Adresse, Postnummer, Bynavn, Tlf;
    int KommuneId = -1;
    bool UkendtKommune = false;
    bool BetalingsKommuneAlle = false; // "*"
    int BetalingsKommuneId = -1;
    QString Skoledistrikt, Vejkode;
    bool HemmeligAdresse = false, HemmeligTlf = false;
    QString Kommentar;
    int FototilladelseIndex = 0; // "", "Ja", "Nej"
    int FritvalgsfeltId = -1;
    QString FritvalgsfeltVaerdi;
    int ProevekarakterIndex = 0; // "", "s", "f", "u"
    bool FritagetKristendom = false;
    QString KlassetrinFra, KlassetrinTil;
    int KlasseId = -1;
    int TiltagMaske = 0;
    int KlassetypeMaske = 0;
    int HaendelseSum = 0;
    int HenvisningsAarsagId = -1;
    bool Omgaenger = false;
    QList<int> Statsborgerskab, Foedeland, Modersmaal, HjemmetsSprog, SfoModuler;
    bool ModersmaalForskellig = false; // "Hjemmets sprog forskellig fra grønlandsk" in Greenland
    bool StatsborgerskabIkkeDansk = false, FoedelandIkkeDanmark = false;
    bool Venteliste = false;

    // Page "Skole".
    bool EgneSkoler = false;
    QString EgneSkolerListe; // ",1,4," as built from the grid
    bool MedSkolegang = false, UdenSkolegang = false;
    bool MedFremtidig = false, UdenFremtidig = false;
    int ValgtSkoleId = -1;
    int SkoletypeVaerdi = -1;
    bool FremmedeSkoler = false, FremmedeEleverEgneSkoler = false;
    QDate ForladtFra, ForladtTil;

    // Page "Forældre".
    QString MorNavn, MorTelefon, MorCpr, MorEmail;
    QString FarNavn, FarTelefon, FarCpr, FarEmail;
    int SamboendeIndex = 0; // "", "0", "1", "2"

    // Page "Befordring".
    QString Zone, Rute;
    bool Befordringskriterie = false;
    bool BefordringskoderTaget = false;
    QString BefordringskoderListe;
    QDate BuskortFra, BuskortTil;
    bool Transporttilladelse = false;
};

struct TSoegeParameter
{
    QString Navn;
    QVariant Vaerdi;
};

// The 72 parameters of SEARCH and SEARCH_HOVEDSKOLE, in the procedures' order.
QList<TSoegeParameter> SearchParameters(const TSoegeKriterier &K);
// SELECT SP.*, 0 AS STATUS FROM SEARCH(:A..., ...) SP, or over SEARCH_HOVEDSKOLE.
QString SearchSelectText(bool Hovedskole);
// The message that keeps the window open on "&Ok", empty when the criteria may be searched.
QString SearchCloseQueryMessage(const TSoegeKriterier &K);
// ",1,4," for the ticked own schools; empty when none is ticked.
QString EgneSkolerListeOf(const QList<int> &TickedIds);

// A school type item of "Skoletype": the type in the upper 10 bits, the ownership in the lower 6.
int SkoletypeItemValue(int Ejerforhold, int Skoletype);
QString SkoletypeItemCaption(int Ejerforhold, const QString &Caption);
// "%.5d%.2d" of the type and the ownership.
QString SkoletypeParamText(int ItemValue);
