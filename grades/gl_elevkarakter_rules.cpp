/*
 * Holds the rules of the grade sheet as plain functions over a fixed table of grade kinds. One bit
 * stands for the same kind in that table, in a row's EDITABLE_VECTOR and MODIFIED_VECTOR, and in
 * the keys of its texts and value ids. A typed grade is checked against a value list, and changed
 * rows are turned into a list of stores for the caller to run. The static tables are filled on
 * first use and do not change afterwards.
 */
#include "grades/gl_elevkarakter_rules.h"

#include <QRegularExpression>

// The position in this list is also the grid position: the model shows entry 0 in column 1 and
// entry 7 in column 8, so a moved or added kind shifts the columns.
const QList<GLKarakterform> &GLKarakterformer()
{
    static const QList<GLKarakterform> kinds = {
        {2, QStringLiteral("1STP"), QStringLiteral("SP1"), QStringLiteral("1 st.punkt"), false},
        {4, QStringLiteral("2STP"), QStringLiteral("SP2"), QStringLiteral("2 st.punkt"), false},
        {8, QStringLiteral("3STP"), QStringLiteral("SPS"), QStringLiteral("3 st.punkt"), false},
        {16, QStringLiteral("AARS"), QStringLiteral("Årskarakter"), QStringLiteral("årskarakter"),
         false},
        {32, QStringLiteral("PRV"), QStringLiteral("Prøvekarakter"),
         QStringLiteral("prøve karakter"), false},
        {64, QStringLiteral("1VIDNESBYRD"), QStringLiteral("1."), QStringLiteral("1 vidnesbyrd"),
         true},
        {128, QStringLiteral("2VIDNESBYRD"), QStringLiteral("2."), QStringLiteral("2 vidnesbyrd"),
         true},
        {256, QStringLiteral("3VIDNESBYRD"), QStringLiteral("S"), QStringLiteral("3 vidnesbyrd"),
         true},
    };
    return kinds;
}

// The pointer refers to an entry of the static list, so it stays valid after the call.
const GLKarakterform *GLKarakterformAfBit(int bit)
{
    for (const GLKarakterform &k : GLKarakterformer())
        if (k.bit == bit)
            return &k;
    return nullptr;
}

const GLKarakterform *GLKarakterformAfFelt(const QString &felt)
{
    for (const GLKarakterform &k : GLKarakterformer())
        if (k.felt.compare(felt, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const GLKarakterform *GLKarakterformAfTekst(const QString &karakterform)
{
    for (const GLKarakterform &k : GLKarakterformer())
        if (k.karakterform == karakterform)
            return &k;
    return nullptr;
}

const QList<int> &GLGemmeRaekkefoelge()
{
    // Testimonials come before grades. These are the same eight bits as in GLKarakterformer(),
    // which is why GLTrinLagringer() finds a kind for each of them.
    static const QList<int> order = {64, 128, 256, 2, 4, 8, 16, 32};
    return order;
}

const QStringList &GLTrin1Karakterformer()
{
    static const QStringList kinds = {
        QStringLiteral("1 vidnesbyrd"), QStringLiteral("2 vidnesbyrd"),
        QStringLiteral("3 vidnesbyrd"), QStringLiteral("1 kommentar"),
        QStringLiteral("2 kommentar"),  QStringLiteral("3 kommentar"),
    };
    return kinds;
}

QString GLFagTekst(const QString &langBetegnelse, const QString &disciplinBetegnelse)
{
    if (disciplinBetegnelse == QLatin1String("-1"))
        return langBetegnelse;
    return langBetegnelse + QStringLiteral(" - ") + disciplinBetegnelse;
}

// NULL vectors add nothing. Rows with 2, NULL and 96 give 98, so both bands are on and the columns
// are 2, 32 and 64.
GLSynlighed GLKolonneSynlighed(const QList<QVariant> &editableVectors)
{
    int samlet = 0;
    for (const QVariant &v : editableVectors)
        if (!v.isNull())
            samlet |= v.toInt();
    GLSynlighed s;
    s.karakterer = (samlet & GLKaraktererBits) != 0;
    s.vidnesbyrd = (samlet & GLVidnesbyrdBits) != 0;
    for (const GLKarakterform &k : GLKarakterformer())
        if (samlet & k.bit)
            s.kolonner << k.bit;
    return s;
}

GLKarakterValg GLValiderKarakter(const QString &tekst, const QList<GLVaerdi> &liste)
{
    const QString trimmet = tekst.trimmed();
    if (trimmet.isEmpty())
        return {true, QVariant(), QString()};
    // The match is exact after trimming: " 11 " finds "11", but a difference in case is refused.
    for (const GLVaerdi &v : liste)
        if (v.vaerdi == trimmet)
            return {true, v.id, trimmet};
    return {};
}

QVariant GLTekstEllerNull(const QString &tekst)
{
    return tekst.trimmed().isEmpty() ? QVariant() : QVariant(tekst);
}

// Gives six stores each time; a kind missing from memoer is stored as NULL.
QList<GLKarakterLagring> GLTrin1Lagringer(int vidnesbyrdDisciplinId,
                                          const QHash<QString, QString> &memoer)
{
    QList<GLKarakterLagring> out;
    for (const QString &kind : GLTrin1Karakterformer())
        out.push_back(
            {vidnesbyrdDisciplinId, 1, QVariant(), kind, GLTekstEllerNull(memoer.value(kind))});
    return out;
}

QList<GLKarakterLagring> GLTrinLagringer(int klassetrin, const QList<GLDisciplinRaekke> &raekker)
{
    QList<GLKarakterLagring> out;
    for (const GLDisciplinRaekke &r : raekker) {
        if (r.modifiedVector <= 0)
            continue;
        // A row with modifiedVector 66 gives two stores, first the testimonial of bit 64 and then
        // the grade of bit 2.
        for (int bit : GLGemmeRaekkefoelge()) {
            if (!(r.modifiedVector & bit))
                continue;
            const GLKarakterform *k = GLKarakterformAfBit(bit);
            if (k->vidnesbyrd)
                out.push_back({r.disciplinId, klassetrin, QVariant(), k->karakterform,
                               GLTekstEllerNull(r.tekst.value(bit))});
            else
                out.push_back({r.disciplinId, klassetrin, r.vaerdiId.value(bit), k->karakterform,
                               QVariant()});
        }
    }
    return out;
}

// CR and LF both separate, and the empty part between them is dropped: "12, 13\r\n14" gives 12, 13
// and 14.
QStringList GLElevListeAfTekst(const QString &listeTekst)
{
    static const QRegularExpression separators(QStringLiteral("[,\\r\\n]"));
    QStringList out;
    for (const QString &part : listeTekst.split(separators, Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            out << id;
    }
    return out;
}

int GLElevId(const QString &entry)
{
    bool ok = false;
    const int id = entry.trimmed().toInt(&ok);
    return ok ? id : 0;
}

// In a list of three, index 0 allows only the next pupil and index 2 only the previous one.
GLNavigation GLNavigationTilstand(bool harListe, int index, int antal)
{
    return {harListe && index > 0, harListe && index != antal - 1};
}

QString GLProeveCpr(const QString &cpr, const QVariant &klassetrin)
{
    return klassetrin.isNull() || !klassetrin.isValid() ? GLIngenStamklasse + cpr : cpr;
}
