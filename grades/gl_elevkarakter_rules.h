#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Rules of the Greenland grade sheet and the exam-wise grade entry, free of widgets.

inline const QString GLAendringerSporgsmaal = QStringLiteral("Der er ændringer vil du gemme? ");
inline const QString GLElevIkkeFundet = QStringLiteral("Eleven blev ikke fundet! ");
inline const QString GLIngenStamklasse = QStringLiteral("!Ingen stamklasse ");
inline const QString GLVaerdisaet = QStringLiteral("13 skala - nyforordning");
inline const QString GLVaerdisaetProeve = QStringLiteral("13 skala prøve - nyforordning");
inline const QString GLProeveKarakterform = QStringLiteral("prøve karakter");

// Bits of EDITABLE_VECTOR and MODIFIED_VECTOR that the grade columns and the testimonial columns
// carry.
constexpr int GLKaraktererBits = 0x3E;
constexpr int GLVidnesbyrdBits = 0x1C0;

// One grade kind of the sheet: its bit, the grid column (the field), its caption and the text
// it is stored under.
struct GLKarakterform
{
    int bit = 0;
    QString felt;
    QString caption;
    QString karakterform;
    bool vidnesbyrd = false;
    // The hidden column of the grade's value id ("1STP_VID"); empty for a testimonial.
    QString vaerdiFelt() const { return vidnesbyrd ? QString() : felt + QStringLiteral("_VID"); }
};

// The kinds in the order of their grid columns: SP1, SP2, SPS, Årskarakter, Prøvekarakter, then
// the three testimonials.
const QList<GLKarakterform> &GLKarakterformer();
// The kind of a bit or a column; nullptr when none.
const GLKarakterform *GLKarakterformAfBit(int bit);
const GLKarakterform *GLKarakterformAfFelt(const QString &felt);
const GLKarakterform *GLKarakterformAfTekst(const QString &karakterform);
// The order in which the changed kinds of one row are stored.
const QList<int> &GLGemmeRaekkefoelge();

// The level-1 memos by their grade kind, in the order they are stored.
const QStringList &GLTrin1Karakterformer();

// The text of the "Fag" column: the subject's long name, with " - " and the discipline's text
// unless that is "-1".
QString GLFagTekst(const QString &langBetegnelse, const QString &disciplinBetegnelse);

// What a level's grid shows by the OR of its rows' EDITABLE_VECTOR.
struct GLSynlighed
{
    bool karakterer = false; // the band "Karakterer"
    bool vidnesbyrd = false; // the band "Vidnesbyrd"
    QList<int> kolonner;     // the bits of the grade and testimonial columns shown
};
GLSynlighed GLKolonneSynlighed(const QList<QVariant> &editableVectors);

// A grade entry's value: the value id and its text.
struct GLVaerdi
{
    int id = 0;
    QString vaerdi;
};

// A grade text typed or chosen for a cell. A trimmed text that is an entry of the list gives its
// value id; an empty one clears the cell (value id NULL); any other text is refused.
struct GLKarakterValg
{
    bool godkendt = false;
    QVariant vaerdiId; // NULL when cleared
    QString tekst;
};
GLKarakterValg GLValiderKarakter(const QString &tekst, const QList<GLVaerdi> &liste);

// A stored text: NULL when it trims to empty, otherwise the text as typed.
QVariant GLTekstEllerNull(const QString &tekst);

// One row of a level's subject grid.
struct GLDisciplinRaekke
{
    int disciplinId = 0;
    QString fag;
    QVariant editableVector; // NULL: nothing may be entered
    int modifiedVector = 0;
    QHash<int, QString> tekst;     // by bit: the grade text or the testimonial
    QHash<int, QVariant> vaerdiId; // by grade bit: the value id, NULL when none

    bool redigerbar(int bit) const
    {
        return !editableVector.isNull() && (editableVector.toInt() & bit) != 0;
    }
};

// One call of SP_KAR_UPDATE_ENKELT_KARAKTER, without the pupil and the school.
struct GLKarakterLagring
{
    int disciplinId = 0;
    int klassetrin = 0;
    QVariant vaerdiId;
    QString karakterform;
    QVariant kommentar;
    bool operator==(const GLKarakterLagring &) const = default;
};

// The stores of the six level-1 texts, given by grade kind.
QList<GLKarakterLagring> GLTrin1Lagringer(int vidnesbyrdDisciplinId,
                                          const QHash<QString, QString> &memoer);
// The stores of a level's changed rows: each row's changed kinds in the store order.
QList<GLKarakterLagring> GLTrinLagringer(int klassetrin, const QList<GLDisciplinRaekke> &raekker);

// The pupil ids of a list text (commas or line breaks between them), blanks dropped.
QStringList GLElevListeAfTekst(const QString &listeTekst);
// An entry of the list as a pupil id: 0 when it is no number.
int GLElevId(const QString &entry);

// The navigation buttons: "&Forrige elev" and "&Næste elev".
struct GLNavigation
{
    bool forrige = false;
    bool naeste = false;
};
GLNavigation GLNavigationTilstand(bool harListe, int index, int antal);

// The CPR cell of the exam-wise entry: marked when the pupil has no main class on the work date.
QString GLProeveCpr(const QString &cpr, const QVariant &klassetrin);
