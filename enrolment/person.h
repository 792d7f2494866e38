#pragma once

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/data_object_props.h"

#include <QDate>

class TPersonRelationListe;
class TSprog;

enum class TKon { konUkendt, konKvinde, konMand };

// A person of the register (TPERSON): an enrolled child or a parent. Persons are never deleted
// here, and a stored person's CPR number is never changed.
class TPerson : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TPerson"); }
    const TTypeInfo &TypeInfo() const override;
    static TDataObjectFieldList FieldList();

    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override { return QStringLiteral("TPERSON_ID_GEN"); }
    QString GetIdFieldName() const override { return QStringLiteral("TPERSON_ID"); }

    // The id of the person with the number, 0 when none has it.
    static int IdForCpr(db::Database &Database, const QString &Cpr);
    // Raises ENotFound "Person ikke fundet" for an empty number or one that nobody has.
    static TPerson *FindByCpr(db::Database &Database, AUnitOfWork &UnitOfWork, const QString &Cpr);

    QString CPRNR() const { return cprnr; }
    // Takes the digits of a valid CPR number (or empty). Raises "CPRNR kan ikke ændres." on a
    // stored person that has one, and "CPRNR findes allerede." when another person has it.
    void SetCPRNR(const QString &value);
    QString Fornavn() const { return fornavn; }
    void SetFornavn(const QString &value);
    QString Efternavn() const { return efternavn; }
    void SetEfternavn(const QString &value);
    QDate Fodtdato() const { return fodtdato; }
    void SetFodtdato(const QDate &value) { Change(fodtdato, value); }
    // Whole months since the birth date.
    int Alder(const QDate &Today = QDate::currentDate()) const;
    QVariant Kommune_Id() const { return kommuneId; }
    void SetKommune_Id(const QVariant &value) { Change(kommuneId, normalised(value)); }
    QVariant Distrikt() const { return distrikt; }
    void SetDistrikt(const QVariant &value) { Change(distrikt, normalised(value)); }
    QString Adresse1() const { return adresse1; }
    void SetAdresse1(const QString &value);
    QString Adresse2() const { return adresse2; }
    void SetAdresse2(const QString &value);
    int PostNr() const { return postNr; }
    void SetPostNr(int value) { Change(postNr, value); }
    QString ByNavn() const { return byNavn; }
    QString TlfHjem() const { return tlfHjem; }
    void SetTlfHjem(const QString &value);
    QString TlfMobil() const { return tlfMobil; }
    void SetTlfMobil(const QString &value);
    QString TlfArbejde() const { return tlfArbejde; }
    void SetTlfArbejde(const QString &value);
    QString Email() const { return email; }
    void SetEmail(const QString &value);
    bool HemmeligtNummer() const { return hemmeligtNummer; }
    void SetHemmeligtNummer(bool value) { Change(hemmeligtNummer, value); }
    TKon Kon() const { return kon; }
    void SetKon(TKon value) { Change(kon, value); }
    QString Kommentar() const { return kommentar; }
    void SetKommentar(const QString &value);
    QVariant Status() const { return status; }
    void SetStatus(const QVariant &value) { Change(status, normalised(value)); }

    TPersonRelationListe *Relationer();
    TPerson *Mor();
    TPerson *Far();
    TSprog *Modersmal();
    QVariant Modersmal_Id() const;
    void SetModersmal(TSprog *value);

private:
    static QVariant normalised(const QVariant &v) { return props::assigned(v) ? v : QVariant(); }
    QString cprnr, fornavn, efternavn;
    QDate fodtdato;
    QVariant kommuneId, distrikt;
    QString adresse1, adresse2;
    int postNr = 0;
    QString byNavn, tlfHjem, tlfMobil, tlfArbejde, email;
    bool hemmeligtNummer = false;
    TKon kon = TKon::konUkendt;
    QString kommentar;
    QVariant status;
    TPersonRelationListe *relationer = nullptr;
    TObjectRef<TSprog> modersmal;
};
