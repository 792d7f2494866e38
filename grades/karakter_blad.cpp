/*
 * Keeps a grade sheet as a tree of class levels, subjects, disciplines and a fixed number of
 * cells, and turns it into one comma-separated Windows-1252 line and back. Marker items announce
 * the lists and their entries, and Writer and Reader must follow the same item order. Loading
 * fills a fresh level list and swaps it in only when the whole text has been read. The collection
 * makes sheets on first request by key, and a thread can make them ahead of need.
 */
#include "grades/karakter_blad.h"

#include "core/db/db_helper.h"
#include "exports/codepage.h"

namespace UKarakter {

// The cells are made at once, so indexes 0 to AntalCeller - 1 are valid from the start. They are
// given this object's address, which stays put because the list holds disciplines by pointer.
TDisciplin::TDisciplin(TDisciplinListe *liste, QString navn, int kode)
    : Navn(std::move(navn))
    , Kode(kode)
    , Liste(liste)
{
    for (int i = 0; i < AntalCeller; ++i)
        celler.push_back(std::make_unique<TKarakterCelle>(this));
}

TKarakterCelle &TDisciplin::Celle(int index)
{
    if (index < 0 || index >= AntalCeller)
        throw EKARAKTER_INDEX_OUT_OF_BOUND();
    return *celler[size_t(index)];
}

const TKarakterCelle &TDisciplin::Celle(int index) const
{
    if (index < 0 || index >= AntalCeller)
        throw EKARAKTER_INDEX_OUT_OF_BOUND();
    return *celler[size_t(index)];
}

TDisciplin &TDisciplinListe::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EKARAKTER_INDEX_OUT_OF_BOUND();
    return *items[size_t(index)];
}

// The reference stays valid while the list grows, since only pointers move; Clear ends it.
TDisciplin &TDisciplinListe::Add(const QString &navn, int kode)
{
    items.push_back(std::make_unique<TDisciplin>(this, navn, kode));
    return *items.back();
}

TFag::TFag(QString navn, int kode)
    : Navn(std::move(navn))
    , Kode(kode)
    , discipliner(std::make_unique<TDisciplinListe>())
{}

TFag &TFagListe::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EKARAKTER_INDEX_OUT_OF_BOUND();
    return *items[size_t(index)];
}

TFag &TFagListe::Add(std::unique_ptr<TFag> fag)
{
    items.push_back(std::move(fag));
    return *items.back();
}

TKarakterKlasse::TKarakterKlasse(int klassetrin)
    : Klassetrin(klassetrin)
    , fag(std::make_unique<TFagListe>())
{}

TKarakterKlasse &TKarakterKlasseListe::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EKARAKTER_INDEX_OUT_OF_BOUND();
    return *items[size_t(index)];
}

TKarakterKlasse *TKarakterKlasseListe::Find(int klassetrin) const
{
    for (const auto &k : items) {
        if (k->Klassetrin == klassetrin)
            return k.get();
    }
    return nullptr;
}

// A missing level is appended, so levels stand in order of creation, not sorted by number.
TKarakterKlasse &TKarakterKlasseListe::FindOrCreate(int klassetrin)
{
    if (TKarakterKlasse *k = Find(klassetrin))
        return *k;
    items.push_back(NyKlasse(klassetrin));
    return *items.back();
}

std::unique_ptr<TKarakterKlasse> TKarakterKlasseListe::NyKlasse(int klassetrin) const
{
    return std::make_unique<TKarakterKlasse>(klassetrin);
}

TKarakterBlad::TKarakterBlad(QString noegle)
    : Noegle(std::move(noegle))
{
    Byg();
}

std::unique_ptr<TKarakterKlasseListe> TKarakterBlad::NyKlasseListe() const
{
    return std::make_unique<TKarakterKlasseListe>();
}

namespace {

class Writer
{
public:
    void item(const QString &text) { line += text + QLatin1Char(','); }
    void item(int number) { item(QString::number(number)); }
    void quotedItem(const QString &text) { item(AddQuotes(text, QLatin1Char('\''))); }
    QString line;
};

// The items of a text with a reading position; reading does not move it.
class Reader
{
public:
    explicit Reader(const QString &text)
    {
        // A text that cannot be split leaves no items, so the first read throws
        // EKARAKTER_Eof_Reached.
        if (!SplitQuotedLine(text, items, QLatin1Char(','), QLatin1Char('\'')))
            items.clear();
    }

    const QString &item() const
    {
        if (pos >= items.size())
            throw EKARAKTER_Eof_Reached();
        return items[pos];
    }
    QString value() const
    {
        const QString &v = item();
        // A marker where a value is due means that an item is missing, and throwing stops the
        // later items from shifting into the wrong fields. No stored text may therefore begin with
        // this prefix.
        if (v.startsWith(QStringLiteral("$£&")))
            throw EKARAKTER_Marker_Not_Expected();
        return v;
    }
    // A text that is not a number reads as 0 without an error; LoadFromString checks the level
    // count itself for that reason.
    int number() const { return value().toInt(); }
    void next() { ++pos; }
    // Past the end this is false instead of an exception, so an optional list may be absent at the
    // end of the text.
    bool at(const QString &marker) const { return pos < items.size() && items[pos] == marker; }
    void expect(const QString &marker)
    {
        if (item() != marker)
            throw EKARAKTER_Marker_Not_Expected();
        next();
    }
    bool atEnd() const { return pos >= items.size(); }

private:
    QStringList items;
    qsizetype pos = 0;
};

// A level with one subject and one discipline gives: level marker, number, text, number, text,
// subject list marker, 1, subject marker, name, number, flag, discipline list marker, 1,
// discipline marker, name and the cells. readFag and readDiscipliner depend on this order.
void writeKlasse(Writer &w, const TKarakterKlasse &klasse)
{
    w.item(MarkerKarak);
    w.item(klasse.Klassetrin);
    w.quotedItem(klasse.Tekst1);
    w.item(klasse.Tal);
    w.quotedItem(klasse.Tekst2);
    const TFagListe &fagListe = klasse.FagListe();
    w.item(MarkerFagList);
    w.item(fagListe.Count());
    for (int f = 0; f < fagListe.Count(); ++f) {
        const TFag &fag = fagListe.Item(f);
        w.item(MarkerFag);
        w.quotedItem(fag.Navn);
        w.item(fag.Nummer);
        w.item(int(fag.Flag));
        const TDisciplinListe &discipliner = fag.Discipliner();
        w.item(MarkerDiscList);
        w.item(discipliner.Count());
        for (int d = 0; d < discipliner.Count(); ++d) {
            const TDisciplin &disciplin = discipliner.Item(d);
            w.item(MarkerDisc);
            w.quotedItem(disciplin.Navn);
            // The cells have no count in the text, so changing AntalCeller makes texts stored
            // before unreadable.
            for (int c = 0; c < TDisciplin::AntalCeller; ++c)
                w.quotedItem(disciplin.Celle(c).Value());
        }
    }
}

// Codes are not in the text: a subject or discipline keeps the code of the one it replaces when
// the name is the same.
int kodeAf(const QString &navn, const QString &tidligereNavn, int tidligereKode)
{
    return navn == tidligereNavn ? tidligereKode : 0;
}

void readDiscipliner(Reader &r, TFag &fag, const TDisciplinListe *tidligere)
{
    if (!r.at(MarkerDiscList))
        return;
    r.next();
    const int antal = r.number();
    r.next();
    TDisciplinListe &liste = fag.Discipliner();
    liste.Clear();
    for (int d = 0; d < antal; ++d) {
        r.expect(MarkerDisc);
        const QString navn = r.value();
        r.next();
        const bool harTidligere = tidligere && d < tidligere->Count();
        TDisciplin &disciplin = liste.Add(
            navn,
            harTidligere ? kodeAf(navn, tidligere->Item(d).Navn, tidligere->Item(d).Kode) : 0);
        for (int c = 0; c < TDisciplin::AntalCeller; ++c) {
            disciplin.Celle(c).SetValue(r.value());
            r.next();
        }
    }
}

void readFag(Reader &r, TKarakterKlasse &klasse)
{
    if (!r.at(MarkerFagList))
        return;
    r.next();
    const int antal = r.number();
    r.next();
    // The subjects the level had, for their codes and their disciplines' codes.
    TFagListe &liste = klasse.FagListe();
    // Clear destroys the old subjects, so their names and codes are copied first; cell values are
    // not needed.
    std::vector<std::pair<QString, int>> gamle;
    std::vector<std::unique_ptr<TDisciplinListe>> gamleDiscipliner;
    for (int f = 0; f < liste.Count(); ++f) {
        const TFag &fag = liste.Item(f);
        gamle.emplace_back(fag.Navn, fag.Kode);
        auto kopi = std::make_unique<TDisciplinListe>();
        for (int d = 0; d < fag.Discipliner().Count(); ++d)
            kopi->Add(fag.Discipliner().Item(d).Navn, fag.Discipliner().Item(d).Kode);
        gamleDiscipliner.push_back(std::move(kopi));
    }
    liste.Clear();
    for (int f = 0; f < antal; ++f) {
        r.expect(MarkerFag);
        const QString navn = r.value();
        r.next();
        const bool harTidligere = size_t(f) < gamle.size();
        // Old and new are matched by position as well as name. If the level had A with code 5 and
        // B with code 7 and the text has A and C, A keeps 5 and C gets 0; with B before A both get
        // 0.
        auto fag = std::make_unique<TFag>(
            navn, harTidligere ? kodeAf(navn, gamle[size_t(f)].first, gamle[size_t(f)].second) : 0);
        fag->Nummer = r.number();
        r.next();
        fag->Flag = quint8(r.number());
        r.next();
        // Old disciplines are passed on only when the subject kept a code other than 0; otherwise
        // its disciplines get code 0 too.
        readDiscipliner(
            r, *fag, harTidligere && fag->Kode != 0 ? gamleDiscipliner[size_t(f)].get() : nullptr);
        liste.Add(std::move(fag));
    }
}

} // namespace

QByteArray TKarakterBlad::SaveToString() const
{
    Writer w;
    w.item(Tekst1);
    w.item(Noegle);
    w.item(Tal);
    w.item(Tekst2);
    w.item(MarkerKarakList);
    w.item(klasser->Count());
    for (int k = 0; k < klasser->Count(); ++k)
        writeKlasse(w, klasser->Item(k));
    return EncodeWindows1252(w.line);
}

// The text is read into local variables first, so an exception on the way leaves the sheet as it
// was.
void TKarakterBlad::LoadFromString(const QByteArray &text)
{
    Reader r(DecodeWindows1252(text));
    const QString tekst1 = r.value();
    r.next();
    const QString noegle = r.value();
    r.next();
    const int tal = r.number();
    r.next();
    const QString tekst2 = r.value();
    r.next();

    std::unique_ptr<TKarakterKlasseListe> liste = NyKlasseListe();
    if (r.at(MarkerKarakList)) {
        r.next();
        bool ok = false;
        const QString antalTekst = r.value();
        const int antal = antalTekst.toInt(&ok);
        if (!ok)
            throw EKARAKTER_Convert(antalTekst);
        r.next();
        // NyKlasseListe decides which levels exist; the text can only fill them. The count must
        // agree, and each level is then found by its number, so their order in the text does not
        // matter.
        if (antal != liste->Count())
            throw EKARAKTER_Karakter_Klasse_Number_Not_Enough();
        for (int k = 0; k < antal; ++k) {
            r.expect(MarkerKarak);
            TKarakterKlasse *klasse = liste->Find(r.number());
            if (!klasse)
                throw EKARAKTER_Expected_Karakter_Klasse_not_found();
            r.next();
            klasse->Tekst1 = r.value();
            r.next();
            klasse->Tal = r.number();
            r.next();
            klasse->Tekst2 = r.value();
            r.next();
            readFag(r, *klasse);
        }
    } else {
        // A sheet kept without its levels keeps the levels it has.
        liste.reset();
    }
    // Items left over mean that the text and the expected layout disagree, so nothing is taken
    // over.
    if (!r.atEnd())
        throw EKARAKTER_Marker_Not_Expected();

    Tekst1 = tekst1;
    Noegle = noegle;
    Tal = tal;
    Tekst2 = tekst2;
    // The old levels are destroyed here, so references into them must not be used after a load.
    if (liste)
        klasser = std::move(liste);
}

// Compares position by position, so the same subjects in another order count as different. Codes
// count too, although the saved text lacks them. Counts are compared before each loop, which keeps
// the indexes valid for both sheets.
bool SammeIndhold(const TKarakterBlad &a, const TKarakterBlad &b)
{
    if (a.Tekst1 != b.Tekst1 || a.Noegle != b.Noegle || a.Tal != b.Tal || a.Tekst2 != b.Tekst2 ||
        a.Klasser().Count() != b.Klasser().Count())
        return false;
    for (int k = 0; k < a.Klasser().Count(); ++k) {
        const TKarakterKlasse &ka = a.Klasser().Item(k);
        const TKarakterKlasse &kb = b.Klasser().Item(k);
        if (ka.Klassetrin != kb.Klassetrin || ka.Tekst1 != kb.Tekst1 || ka.Tal != kb.Tal ||
            ka.Tekst2 != kb.Tekst2 || ka.FagListe().Count() != kb.FagListe().Count())
            return false;
        for (int f = 0; f < ka.FagListe().Count(); ++f) {
            const TFag &fa = ka.FagListe().Item(f);
            const TFag &fb = kb.FagListe().Item(f);
            if (fa.Navn != fb.Navn || fa.Kode != fb.Kode || fa.Nummer != fb.Nummer ||
                fa.Flag != fb.Flag || fa.Discipliner().Count() != fb.Discipliner().Count())
                return false;
            for (int d = 0; d < fa.Discipliner().Count(); ++d) {
                const TDisciplin &da = fa.Discipliner().Item(d);
                const TDisciplin &db = fb.Discipliner().Item(d);
                if (da.Navn != db.Navn || da.Kode != db.Kode)
                    return false;
                for (int c = 0; c < TDisciplin::AntalCeller; ++c) {
                    if (da.Celle(c).Value() != db.Celle(c).Value())
                        return false;
                }
            }
        }
    }
    return true;
}

TKarakterBlad &TKarakterBladCollection::GetBlad(const QString &noegle)
{
    const qsizetype at = noegler.indexOf(noegle);
    if (at >= 0)
        return *blade[size_t(at)];
    // blade and noegler run in parallel: a key's index is its sheet's index, so both must be
    // changed together. The sheet is held by pointer, and its reference stays valid until Clear.
    blade.push_back(NytBlad(noegle));
    noegler << noegle;
    return *blade.back();
}

void TKarakterBladCollection::Clear()
{
    blade.clear();
    noegler.clear();
}

TKarakterBlad *TKarakterBladCollection::GetItem(int index) const
{
    return index >= 0 && index < Count() ? blade[size_t(index)].get() : nullptr;
}

std::unique_ptr<TKarakterBlad> TKarakterBladCollection::NytBlad(const QString &noegle) const
{
    return std::make_unique<TKarakterBlad>(noegle);
}

TPreCreateKarakterBladCollection::TPreCreateKarakterBladCollection(QStringList noegler,
                                                                   TKarakterBladCollection *blade)
    : noegler(std::move(noegler))
    , blade(blade)
{}

TPreCreateKarakterBladCollection::~TPreCreateKarakterBladCollection()
{
    // A thread that was never started is started now, so the keys are still worked through. The
    // wait must stay in this destructor, since run uses noegler and blade, and the collection must
    // live until it returns.
    if (!isRunning() && !isFinished())
        start();
    wait();
}

void TPreCreateKarakterBladCollection::run()
{
    Done = false;
    // An exception must not leave a thread's run. It ends the loop, and GetBlad makes the
    // remaining sheets when they are asked for.
    try {
        for (const QString &noegle : noegler)
            blade->GetBlad(noegle);
    } catch (...) {
    }
    // Set after a failure as well, so it means that the run has ended, not that each sheet exists.
    Done = true;
}

} // namespace UKarakter
