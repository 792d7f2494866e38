/*
 * Keeps a municipality's enrolment settings in memory and exposes them both as named accessors and
 * by property name. The named accessors hold no state: they pass a fixed name to Flag, SetFlag,
 * Tekst or SetTekst, which check it and work on the two hashes. Change tracking and the length
 * limit are thus handled in one place for all flags and texts. An object is normally obtained
 * through FindForKommune, changed through the setters and written when its unit of work commits.
 */
#pragma once

#include "core/dataobjects/data_object.h"

#include <QDateTime>
#include <QHash>

// A municipality's enrolment settings (INDSKRIVNING_INDSTILLINGER); most of them configure the
// parents' web enrolment form.
class TIndskrivningIndstillinger : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TIndskrivningIndstillinger"); }
    const TTypeInfo &TypeInfo() const override;
    // The select list with the aliases that LoadFromQuery expects, static so that a query can be
    // built before an object exists.
    static TDataObjectFieldList FieldList();

    // The municipality's settings; a new object, inserted by the next commit, when it has none.
    static TIndskrivningIndstillinger *FindForKommune(db::Database &Database,
                                                      AUnitOfWork &UnitOfWork, int KommuneId);

    // Insert and Update write every column, not just the changed ones.
    void Insert() override;
    void Update() override;
    void Delete() override;
    void LoadById(int Id) override;
    void LoadFromQuery(db::Query &Query) override;
    QString GetGeneratorName() const override
    {
        return QStringLiteral("GEN_INDSKRIVNING_INDSTIL_ID");
    }
    // This is the alias that FieldList gives the ID column in a select; the column itself is
    // called ID, as the WHERE clauses show.
    QString GetIdFieldName() const override { return QStringLiteral("INDSKRIV_INST_ID"); }

    // The size of each text column.
    static constexpr int TekstLaengde = 4000;

    int Kommune_Id() const { return kommuneId; }
    // Set by FindForKommune on a new object, since the row is later found again by this value.
    void SetKommune_Id(int value) { Change(kommuneId, value); }
    // A QVariant and not a QDateTime, so that a time that is not set can be null and is stored as
    // NULL.
    QVariant WebAabenFra() const { return webAabenFra; }
    void SetWebAabenFra(const QVariant &value);
    QVariant WebAabenTil() const { return webAabenTil; }
    void SetWebAabenTil(const QVariant &value);

    // The flags by property name ("Fototilladelser"); an unknown name raises EAttributeNotFound.
    bool Flag(const QString &Name) const;
    // Marks the object as changed only when the value differs from the present one.
    void SetFlag(const QString &Name, bool Value);
    // The names passed here and below must match the tables behind Flag and Tekst. The compiler
    // cannot check them; a misspelt one raises EAttributeNotFound when the accessor is called.
    bool Fototilladelser() const { return Flag(QStringLiteral("Fototilladelser")); }
    void SetFototilladelser(bool Value) { SetFlag(QStringLiteral("Fototilladelser"), Value); }
    bool Transporttilladelser() const { return Flag(QStringLiteral("Transporttilladelser")); }
    void SetTransporttilladelser(bool Value)
    {
        SetFlag(QStringLiteral("Transporttilladelser"), Value);
    }
    // True as well for a loaded row whose column is NULL, but false for a new object until it is
    // set.
    bool ValideringPaOenske2() const { return Flag(QStringLiteral("ValideringPaOenske2")); }
    void SetValideringPaOenske2(bool Value)
    {
        SetFlag(QStringLiteral("ValideringPaOenske2"), Value);
    }
    // Reads NULL in a loaded row as on, as ValideringPaOenske2 does.
    bool KommentarVedUdsatSkolestartAktiv() const
    {
        return Flag(QStringLiteral("KommentarVedUdsatSkolestartAktiv"));
    }
    void SetKommentarVedUdsatSkolestartAktiv(bool Value)
    {
        SetFlag(QStringLiteral("KommentarVedUdsatSkolestartAktiv"), Value);
    }
    bool VisOenske3() const { return Flag(QStringLiteral("VisOenske3")); }
    void SetVisOenske3(bool Value) { SetFlag(QStringLiteral("VisOenske3"), Value); }
    bool BoernehaveHentOplysTilladt() const
    {
        return Flag(QStringLiteral("BoernehaveHentOplysTilladt"));
    }
    void SetBoernehaveHentOplysTilladt(bool Value)
    {
        SetFlag(QStringLiteral("BoernehaveHentOplysTilladt"), Value);
    }
    bool KontaktPersonTilladt() const { return Flag(QStringLiteral("KontaktPersonTilladt")); }
    void SetKontaktPersonTilladt(bool Value)
    {
        SetFlag(QStringLiteral("KontaktPersonTilladt"), Value);
    }
    bool KunForvaltningKanIndskriveElever() const
    {
        return Flag(QStringLiteral("KunForvaltningKanIndskriveElever"));
    }
    void SetKunForvaltningKanIndskriveElever(bool Value)
    {
        SetFlag(QStringLiteral("KunForvaltningKanIndskriveElever"), Value);
    }
    bool AfdelingErObligatorisk() const { return Flag(QStringLiteral("AfdelingErObligatorisk")); }
    void SetAfdelingErObligatorisk(bool Value)
    {
        SetFlag(QStringLiteral("AfdelingErObligatorisk"), Value);
    }

    // The texts of the web form by property name ("TekstFolkeskole"); a text longer than its
    // column is refused with a Danish message.
    QString Tekst(const QString &Name) const;
    // Setting the text already stored does nothing; a text of up to 4000 characters is accepted.
    void SetTekst(const QString &Name, const QString &Value);
    QString TekstFolkeskole() const { return Tekst(QStringLiteral("TekstFolkeskole")); }
    void SetTekstFolkeskole(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstFolkeskole"), Value);
    }
    QString TekstAndenskole() const { return Tekst(QStringLiteral("TekstAndenskole")); }
    void SetTekstAndenskole(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstAndenskole"), Value);
    }
    QString TekstPrivatskole() const { return Tekst(QStringLiteral("TekstPrivatskole")); }
    void SetTekstPrivatskole(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstPrivatskole"), Value);
    }
    QString TekstUdsatSkolestart() const { return Tekst(QStringLiteral("TekstUdsatSkolestart")); }
    void SetTekstUdsatSkolestart(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstUdsatSkolestart"), Value);
    }
    QString TekstKvitteringDistriktsskole() const
    {
        return Tekst(QStringLiteral("TekstKvitteringDistriktsskole"));
    }
    void SetTekstKvitteringDistriktsskole(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstKvitteringDistriktsskole"), Value);
    }
    QString TekstKvitteringAndenSkole() const
    {
        return Tekst(QStringLiteral("TekstKvitteringAndenSkole"));
    }
    void SetTekstKvitteringAndenSkole(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstKvitteringAndenSkole"), Value);
    }
    QString TekstKvitteringPrivatskole() const
    {
        return Tekst(QStringLiteral("TekstKvitteringPrivatskole"));
    }
    void SetTekstKvitteringPrivatskole(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstKvitteringPrivatskole"), Value);
    }
    QString TekstKvitteringUdsatSkolestart() const
    {
        return Tekst(QStringLiteral("TekstKvitteringUdsatSkolestart"));
    }
    void SetTekstKvitteringUdsatSkolestart(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstKvitteringUdsatSkolestart"), Value);
    }
    QString TekstDataLovgivning() const { return Tekst(QStringLiteral("TekstDataLovgivning")); }
    void SetTekstDataLovgivning(const QString &Value)
    {
        SetTekst(QStringLiteral("TekstDataLovgivning"), Value);
    }

    // Fills in the parameters of a prepared insert or update and must be called before the query
    // is executed. The statement has to contain a parameter for each column of the table.
    void BindParams(db::Query &Query);

private:
    int kommuneId = 0;
    // Null or a QDateTime, never another type: both the setters and the loader convert the value
    // first.
    QVariant webAabenFra, webAabenTil;
    // Keyed by the property name exactly as the table spells it, not as a caller wrote it. A
    // missing key means false.
    QHash<QString, bool> flag;
    // Keyed like the flags; a missing key reads as an empty text.
    QHash<QString, QString> tekster;
};
