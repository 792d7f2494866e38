/*
 * Holds the choices behind the grade printouts as plain functions on lists and values, none of
 * which touches a database or the print engine. The two block functions list class and subject
 * pairs in opposite nesting, one through a stepping position and one through loops, and the
 * certificate function sorts line indexes into two lists.
 */
#include "grades/gl_karakter_rules.h"

QList<int> GLIdListe(const QStringList &Ids)
{
    QList<int> out;
    out.reserve(Ids.size());
    for (const QString &id : Ids) {
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        out << (ok ? value : 0);
    }
    return out;
}

QString GLKolonneOverskrift(const QVariant &Tekst)
{
    if (Tekst.isNull())
        return {};
    const QString text = Tekst.toString();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString GLProtokolCelle(const QVariant &Vaerdi)
{
    return Vaerdi.isNull() ? QStringLiteral("--") : Vaerdi.toString();
}

// With 2 classes and 2 subjects the calls give (0,0), (0,1) and (1,0) with true, then (1,1) with
// false.
bool TGLInerisaavikPosition::Naeste(int AntalKlasser, int AntalFag)
{
    ++FagIndex;
    if (FagIndex >= AntalFag) {
        FagIndex = 0;
        ++KlasseIndex;
    }
    return FagIndex < AntalFag - 1 || KlasseIndex < AntalKlasser - 1;
}

QList<QPair<int, int>> GLInerisaavikBlokke(int AntalKlasser, int AntalFag)
{
    QList<QPair<int, int>> out;
    // The loop below runs once before it tests, so without this check 0 subjects would still yield
    // the pair (1,0).
    if (AntalKlasser <= 0 || AntalFag <= 0)
        return out;
    TGLInerisaavikPosition position;
    bool more;
    do {
        more = position.Naeste(AntalKlasser, AntalFag);
        out << qMakePair(position.KlasseIndex, position.FagIndex);
    } while (more);
    return out;
}

QList<QPair<int, int>> GLIndberetningBlokke(int AntalKlasser, int AntalFag)
{
    QList<QPair<int, int>> out;
    for (int fag = 0; fag < AntalFag; ++fag)
        for (int klasse = 0; klasse < AntalKlasser; ++klasse)
            out << qMakePair(klasse, fag);
    return out;
}

TGLAfgangsbevisPlan GLAfgangsbevisPlan(const QList<TGLAfgangsbevisLinje> &Linjer)
{
    TGLAfgangsbevisPlan plan;
    bool projektFundet = false;
    for (int i = 0; i < Linjer.size(); ++i) {
        const TGLAfgangsbevisLinje &linje = Linjer[i];
        const bool projekt = linje.Fagkode == QStringLiteral("PRO");
        if (projekt && !projektFundet) {
            projektFundet = true;
            plan.Projektopgave = linje.Vidnesbyrd.toString();
        }
        // A "PRO" line is kept out here but can still enter the grade lines below.
        if (!linje.Vidnesbyrd.isNull() && !projekt)
            plan.VidnesbyrdLinjer << i;
    }
    for (int i = 0; i < Linjer.size(); ++i)
        if (!Linjer[i].KarakterSP.isNull() || !Linjer[i].KarakterProve.isNull())
            plan.KarakterLinjer << i;
    return plan;
}
