#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <stdexcept>
#include <vector>

// A pupil's grade sheet in memory (sheet, class levels, subjects, disciplines, cells), its
// one-line text form and a cache of sheets by key. The grades themselves live in the database;
// nothing of the program reads or writes a sheet.
namespace UKarakter {

class EKARAKTER : public std::runtime_error
{
public:
    explicit EKARAKTER(const QString &message)
        : std::runtime_error(message.toStdString())
        , Message(message)
    {}
    QString Message;
};

class EKARAKTER_Eof_Reached : public EKARAKTER
{
public:
    EKARAKTER_Eof_Reached()
        : EKARAKTER(QStringLiteral("Attempted to read beyond string end."))
    {}
};

class EKARAKTER_Marker_Not_Expected : public EKARAKTER
{
public:
    EKARAKTER_Marker_Not_Expected()
        : EKARAKTER(QStringLiteral("Marker not expected"))
    {}
};

class EKARAKTER_INDEX_OUT_OF_BOUND : public EKARAKTER
{
public:
    EKARAKTER_INDEX_OUT_OF_BOUND()
        : EKARAKTER(QStringLiteral("Index Out Of Bound"))
    {}
};

class EKARAKTER_Karakter_Klasse_Number_Not_Enough : public EKARAKTER
{
public:
    EKARAKTER_Karakter_Klasse_Number_Not_Enough()
        : EKARAKTER(QStringLiteral("Too few years."))
    {}
};

class EKARAKTER_Expected_Karakter_Klasse_not_found : public EKARAKTER
{
public:
    EKARAKTER_Expected_Karakter_Klasse_not_found()
        : EKARAKTER(QStringLiteral("Karakter klasse not found."))
    {}
};

// The count of the class-level list is not a whole number.
class EKARAKTER_Convert : public EKARAKTER
{
public:
    explicit EKARAKTER_Convert(const QString &text)
        : EKARAKTER(QStringLiteral("'%1' is not a valid integer value").arg(text))
    {}
};

// The list markers of the text form.
inline const QString MarkerKarakList = QStringLiteral("$£&KARAKLIST");
inline const QString MarkerKarak = QStringLiteral("$£&KARAK");
inline const QString MarkerFagList = QStringLiteral("$£&FAGLIST");
inline const QString MarkerFag = QStringLiteral("$£&FAG");
inline const QString MarkerDiscList = QStringLiteral("$£&DISCLIST");
inline const QString MarkerDisc = QStringLiteral("$£&DISC");

class TDisciplin;
class TDisciplinListe;

class TKarakterCelle
{
public:
    explicit TKarakterCelle(TDisciplin *disciplin = nullptr)
        : Disciplin(disciplin)
    {}
    // The text of a cell of a discipline; a cell of none holds nothing.
    QString Value() const { return Disciplin ? tekst : QString(); }
    void SetValue(const QString &value) { tekst = value; }

    TDisciplin *Disciplin;

private:
    QString tekst;
};

class TDisciplin
{
public:
    static constexpr int AntalCeller = 17;

    TDisciplin(TDisciplinListe *liste, QString navn, int kode);
    TDisciplin(const TDisciplin &) = delete;
    TDisciplin &operator=(const TDisciplin &) = delete;

    // Raises EKARAKTER_INDEX_OUT_OF_BOUND outside 0 to 16.
    TKarakterCelle &Celle(int index);
    const TKarakterCelle &Celle(int index) const;

    QString Navn;
    int Kode;
    TDisciplinListe *Liste;

private:
    std::vector<std::unique_ptr<TKarakterCelle>> celler;
};

class TDisciplinListe
{
public:
    virtual ~TDisciplinListe() = default;
    int Count() const { return int(items.size()); }
    // Raises EKARAKTER_INDEX_OUT_OF_BOUND outside the list.
    TDisciplin &Item(int index) const;
    TDisciplin &Add(const QString &navn, int kode);
    void Clear() { items.clear(); }

private:
    std::vector<std::unique_ptr<TDisciplin>> items;
};

class TFag
{
public:
    TFag(QString navn, int kode);
    virtual ~TFag() = default;
    TFag(const TFag &) = delete;
    TFag &operator=(const TFag &) = delete;

    TDisciplinListe &Discipliner() const { return *discipliner; }

    QString Navn;
    int Kode;
    int Nummer = 0;
    quint8 Flag = 0;

protected:
    std::unique_ptr<TDisciplinListe> discipliner;
};

class TFagListe
{
public:
    virtual ~TFagListe() = default;
    int Count() const { return int(items.size()); }
    TFag &Item(int index) const;
    TFag &Add(std::unique_ptr<TFag> fag);
    void Clear() { items.clear(); }

private:
    std::vector<std::unique_ptr<TFag>> items;
};

class TKarakterKlasse
{
public:
    explicit TKarakterKlasse(int klassetrin);
    virtual ~TKarakterKlasse() = default;
    TKarakterKlasse(const TKarakterKlasse &) = delete;
    TKarakterKlasse &operator=(const TKarakterKlasse &) = delete;

    TFagListe &FagListe() const { return *fag; }

    int Klassetrin;
    QString Tekst1;
    int Tal = 0;
    QString Tekst2;

protected:
    std::unique_ptr<TFagListe> fag;
};

class TKarakterKlasseListe
{
public:
    virtual ~TKarakterKlasseListe() = default;
    int Count() const { return int(items.size()); }
    TKarakterKlasse &Item(int index) const;
    // Null when the list has no such level.
    TKarakterKlasse *Find(int klassetrin) const;
    // A level not there is appended.
    TKarakterKlasse &FindOrCreate(int klassetrin);
    void Clear() { items.clear(); }

protected:
    virtual std::unique_ptr<TKarakterKlasse> NyKlasse(int klassetrin) const;

private:
    std::vector<std::unique_ptr<TKarakterKlasse>> items;
};

class TKarakterBlad
{
public:
    explicit TKarakterBlad(QString noegle);
    virtual ~TKarakterBlad() = default;
    TKarakterBlad(const TKarakterBlad &) = delete;
    TKarakterBlad &operator=(const TKarakterBlad &) = delete;

    TKarakterKlasseListe &Klasser() const { return *klasser; }

    // The text form, one line of items each followed by ","; the pound sign of the markers is
    // one byte, as in code page 1252.
    QByteArray SaveToString() const;
    // Reads what SaveToString wrote. A text it did not write raises one of the EKARAKTER errors
    // and leaves the sheet as it was.
    void LoadFromString(const QByteArray &text);

    QString Tekst1;
    QString Noegle;
    int Tal = 0;
    QString Tekst2;

protected:
    // The class levels a sheet of this kind starts with.
    virtual std::unique_ptr<TKarakterKlasseListe> NyKlasseListe() const;
    // Called by the constructors of the kinds: fills the levels.
    void Byg() { klasser = NyKlasseListe(); }

private:
    std::unique_ptr<TKarakterKlasseListe> klasser;
};

// Whether two sheets hold the same texts, numbers, levels, subjects, disciplines and cells.
bool SammeIndhold(const TKarakterBlad &a, const TKarakterBlad &b);

// Sheets by key; a key asked for the first time gets a new sheet.
class TKarakterBladCollection
{
public:
    virtual ~TKarakterBladCollection() = default;
    TKarakterBlad &GetBlad(const QString &noegle);
    virtual void Clear();
    int Count() const { return int(blade.size()); }
    // Null outside the list.
    TKarakterBlad *GetItem(int index) const;

protected:
    virtual std::unique_ptr<TKarakterBlad> NytBlad(const QString &noegle) const;

private:
    QStringList noegler;
    std::vector<std::unique_ptr<TKarakterBlad>> blade;
};

// Fills a cache with the sheets of its keys on a thread of its own. Made idle; releasing it runs
// it (when it never ran) and waits for it. The cache has no lock: it is not to be used from
// another thread until Done is set.
class TPreCreateKarakterBladCollection : public QThread
{
public:
    TPreCreateKarakterBladCollection(QStringList noegler, TKarakterBladCollection *blade);
    ~TPreCreateKarakterBladCollection() override;

    std::atomic<bool> Done{false};

protected:
    void run() override;

private:
    QStringList noegler;
    TKarakterBladCollection *blade;
};

} // namespace UKarakter
