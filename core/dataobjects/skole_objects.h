#pragma once

#include "core/dataobjects/data_object.h"

#include <optional>
#include <QDate>
#include <QList>

class TSFOListe;
class TSkoleTerminListe;

namespace Skole {

// A school of the municipality with its enrolment settings (not the current school of the user).
// Schools are neither inserted nor deleted here.
class TSkole : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSkole"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();
    static QString BaseSelect(); // the select with "%1" for the field list

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetIdFieldName() const override { return QStringLiteral("TSKOLE_ID"); }

    int Skolekode = 0;
    int Skoletype = 0;
    QString SkoletypeNavn;
    int Ejerforhold = 0;
    QVariant Distrikt;
    int Kommune_Id = 0;
    int AdminKommune_Id = 0;
    bool ErHovedskole = false;
    QVariant Hovedskole_Id;
    QString BelkomNavn;
    QString SkolensNavnOgKommuneNavn;

    QString GetNavn() const;
    bool Forvaltning() const { return Skoletype == 1000; }
    bool Aktiv() const { return aktiv; }
    bool AfdelingsoenskerAktiv() const { return afdelingsoensker && ErHovedskole; }
    bool SFOoenskerAktiv() const { return sfoOensker; }
    bool RullendeSkolestartAktiv() const { return rullende; }
    void SetDistrikt(const QVariant &value);
    void SetAktiv(bool value) { Change(aktiv, value); }
    void SetAfdelingsoenskerAktiv(bool value) { Change(afdelingsoensker, value); }
    void SetSFOoenskerAktiv(bool value) { Change(sfoOensker, value); }
    void SetRullendeSkolestartAktiv(bool value) { Change(rullende, value); }

    const QList<TSkole *> &GetAfdelinger();
    QString AfdelingerNavne();
    TSFOListe *GetSFOer();
    TSkoleTerminListe *GetSkoleTerminer();
    QString SkoleTerminNavne();

private:
    QString navn;
    bool aktiv = true;
    bool afdelingsoensker = false;
    bool sfoOensker = false;
    bool rullende = false;
    std::optional<QList<TSkole *>> afdelinger; // the container is ours, the schools are not
    TSFOListe *sfoer = nullptr;
    TSkoleTerminListe *terminer = nullptr;
};

} // namespace Skole

// One enrolment term of a school (INDSKRIVNING_TERMINER).
class TSkoleTermin : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSkoleTermin"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override
    {
        return QStringLiteral("GEN_INDSKRIVNING_TERMINER_ID");
    }
    QString GetIdFieldName() const override { return QStringLiteral("INDSKRIVNING_TERMINER_ID"); }

    int Skole_Id() const { return skoleId; }
    int Skoleaar() const { return skoleaar; }
    QDate StartDato() const { return startDato; }
    void SetSkole_Id(int value) { Change(skoleId, value); }
    void SetSkoleaar(int value) { Change(skoleaar, value); }
    // Raises "Datoen skal ligge i skoleåret <year>" for a date of another school year.
    void SetStartDato(const QDate &value);
    // No enrolment wish uses the term.
    bool IsUnused();

private:
    void BindParams(db::Query &q);
    int skoleId = 0;
    int skoleaar = 0;
    QDate startDato;
};

namespace SFO {

// An after-school-care institution (TFRITIDSORDNING); it is never deleted here.
class TSFO : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TSFO"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override { return QStringLiteral("GEN_TFRITIDSORDNING_ID"); }
    QString GetIdFieldName() const override { return QStringLiteral("TFRITIDSORDNING_ID"); }

    QString Navn() const { return navn; }
    void SetNavn(const QString &value) { Change(navn, value); }

private:
    QString navn;
};

} // namespace SFO

// The list objects hold the items of one school; the unit of work owns the items, the list its
// container only. Writing a list does nothing.
template <class Item> class TDataObjectList : public TDataObject
{
public:
    void Insert() override {}
    void Update() override {}
    void Delete() override {}
    void LoadFromQuery(db::Query &) override {}
    void Add(Item *item) { items.append(item); }
    void Remove(Item *item) { items.removeAll(item); }
    Item *GetItem(int index) const { return items.value(index, nullptr); }
    int Count() const { return int(items.size()); }
    const QList<Item *> &GetList() const { return items; }

protected:
    QList<Item *> items;
};

class TSFOListe : public TDataObjectList<SFO::TSFO>
{
public:
    QString ClassName() const override { return QStringLiteral("TSFOListe"); }
    const TTypeInfo &TypeInfo() const override;
    void LoadById(int SchoolId) override;
    void ReloadForSkole(int SchoolId);
    QString AlleNavne() const;
};

class TSkoleTerminListe : public TDataObjectList<TSkoleTermin>
{
public:
    QString ClassName() const override { return QStringLiteral("TSkoleTerminListe"); }
    const TTypeInfo &TypeInfo() const override;
    // The terms starting after the work date minus one year, by start date.
    void LoadById(int SchoolId) override;
    QString AlleNavne() const;
    QList<TSkoleTermin *> GetSortedNewestFirst() const;
    TSkoleTermin *FindByStartDato(const QDate &Date) const;
};

// Loads lists of schools; the schools belong to the unit of work, the lists to the caller.
class TSkolePopulator : public TPopulator
{
public:
    using TPopulator::TPopulator;

    QList<Skole::TSkole *> LoadByIds(const QStringList &Ids, int OwnKommuneId);
    QList<Skole::TSkole *> LoadAfdelinger(const Skole::TSkole &Skole);
    QList<Skole::TSkole *> LoadAll();
    QList<Skole::TSkole *> LoadByAdminKommune(int KommuneId);
    // Template is a select of our own with "%s" where the field list goes.
    QList<Skole::TSkole *> LoadBySql(const QString &Template);

private:
    QList<Skole::TSkole *> load(const QString &sql, const QVariantHash &params = {});
};

// The user's short date format.
QString ShortDateText(const QDate &date);
