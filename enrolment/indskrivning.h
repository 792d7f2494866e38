#pragma once

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/data_object_props.h"
#include "core/dataobjects/skole_objects.h"
#include "enrolment/person.h"

#include <optional>
#include <QDate>
#include <QDateTime>

class TIndskrivningsonske;
class TIndskrivningsonskeListe;
class TKlasseHistorik;
class TSoskendeRelationListe;

// Column INDSKRIVNINGSTYPE.
enum class TIndskrivningstype { itUkendt = 0, itWeb = 1, itZop = 2 };

// One child's enrolment in one municipality for one school year (TINDSKRIVNING) with up to three
// prioritised school wishes, the child's permissions (TELEVOPLYSNINGER) and the school that
// accepts the child: the one accepted explicitly, else a first wish at the district school or at a
// private school, which stands accepted without anyone accepting it.
class TIndskrivning : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TIndskrivning"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    // A new blank enrolment of the person; it becomes new on its first change.
    static TIndskrivning *Create(db::Database &Database, int KommuneId, int Skolear,
                                 TPerson *Person, AUnitOfWork &UnitOfWork);
    // Raises ENotFound "Indskrivning ikke fundet" when the person has no enrolment there.
    static TIndskrivning *FindFor(db::Database &Database, AUnitOfWork &UnitOfWork, int KommuneId,
                                  int Skolear, int PersonId);
    // The enrolment's id, 0 when there is none.
    static int IdFor(db::Database &Database, int KommuneId, int Skolear, int PersonId);

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override { return QStringLiteral("GEN_TINDSKRIVNING_ID"); }
    QString GetIdFieldName() const override { return QStringLiteral("TINDSKRIVNING_ID"); }
    void Committed() override;

    int Skolear() const { return skolear; }
    QDateTime Oprettet_Tid() const { return oprettetTid; }
    QDate Indskrevet_Dato() const { return indskrevetDato; }
    void SetIndskrevet_Dato(const QDate &value) { Change(indskrevetDato, value); }
    bool Indskrevet() const { return KlasseHistorikData != nullptr; }
    QString Kommentar() const { return kommentar; }
    void SetKommentar(const QString &value);
    QString Bornehave() const { return bornehave; }
    void SetBornehave(const QString &value);
    QString Sprogscreening() const { return sprogscreening; }
    void SetSprogscreening(const QString &value);
    bool MaUdveksleBornehave() const { return maUdveksleBornehave; }
    void SetMaUdveksleBornehave(bool value) { Change(maUdveksleBornehave, value); }
    int Kommune_Id() const { return kommuneId; }
    TIndskrivningstype Indskrivningstype() const { return indskrivningstype; }
    void SetIndskrivningstype(TIndskrivningstype value) { Change(indskrivningstype, value); }
    bool IndskrivningStartet() const { return startet; }
    void SetIndskrivningStartet(bool value) { Change(startet, value); }
    QString PladsfordelersNotat() const { return pladsfordelersNotat; }
    void SetPladsfordelersNotat(const QString &value);
    QDateTime SenesteOenskeAendring() const { return senesteOenskeAendring; }
    bool FotoTilladelse() const { return fotoTilladelse; }
    void SetFotoTilladelse(bool value);
    bool TransportTilladelse() const { return transportTilladelse; }
    void SetTransportTilladelse(bool value);
    bool SpecialTilbud() const { return specialTilbud; }
    void SetSpecialTilbud(bool value);

    TPerson *Person();
    QVariant Person_Id() const { return person.Id(); }
    void SetPerson(TPerson *value);

    TIndskrivningsonskeListe *Onsker();
    TIndskrivningsonske *SkoleOnske1() { return onske(0); }
    TIndskrivningsonske *SkoleOnske2() { return onske(1); }
    TIndskrivningsonske *SkoleOnske3() { return onske(2); }

    Skole::TSkole *AccepteretSkole();
    QVariant AccepteretSkole_Id();
    void SetAccepteretSkole(Skole::TSkole *value);
    bool Onske1AccepteresAutomatisk();

    bool ErDistriktSkole(const Skole::TSkole *Skole);
    Skole::TSkole *FindDistriktSkole(const QList<Skole::TSkole *> &Skoler);
    // Raises ENullPointer "DistriktsSkoleSource is nil" without a source list.
    Skole::TSkole *DistriktSkole();
    bool OnskesDistriktSkole();
    bool BorPersonenIIndskrivendeKommune();
    QString IndskrevetTekst() const;

    bool HarSoeskendePaaSkole(const Skole::TSkole *Skole);
    bool HarSoeskendePaaSkole1() { return harSoeskendePaaOnske(0); }
    bool HarSoeskendePaaSkole2() { return harSoeskendePaaOnske(1); }
    bool HarSoeskendePaaSkole3() { return harSoeskendePaaOnske(2); }

    // Writes the child's photo and transport permissions.
    void SaveElevOplysninger();

    // Not stored: set by the class-history loader, and by the window that owns the schools.
    TKlasseHistorik *KlasseHistorikData = nullptr;
    void SetDistriktSkoleSource(const QList<Skole::TSkole *> *Source);

private:
    TIndskrivningsonske *onske(int index);
    bool harSoeskendePaaOnske(int index);
    void clearAcceptedWithoutWishes();
    void bindTexts(db::Query &q);

    int skolear = 0;
    QDateTime oprettetTid;
    QDate indskrevetDato;
    QString kommentar, bornehave, sprogscreening;
    bool maUdveksleBornehave = false;
    int kommuneId = 0;
    TIndskrivningstype indskrivningstype = TIndskrivningstype::itUkendt;
    QString pladsfordelersNotat;
    bool startet = false;
    QDateTime senesteOenskeAendring;
    bool fotoTilladelse = false;
    bool transportTilladelse = false;
    bool specialTilbud = false;
    bool tilladelserAfventer = false;
    // The child has no stored answer yet: the attributes read as unassigned.
    bool fotoUkendt = false;
    bool transportUkendt = false;
    TObjectRef<TPerson> person;
    TObjectRef<Skole::TSkole> accepteretSkole;
    TIndskrivningsonskeListe *onsker = nullptr;
    TSoskendeRelationListe *soskende = nullptr;
    const QList<Skole::TSkole *> *distriktSkoleSource = nullptr;
    std::optional<Skole::TSkole *> distriktSkole;
};
