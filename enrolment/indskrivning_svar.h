#pragma once

#include "core/dataobjects/data_object.h"

#include <QList>

class TIndskrivning;

// Answer types of INDSKRIVNING_SPOERGSMAAL.SVAR_TYPE.
enum class TSvarType { JaNej = 1, Fritekst = 2 };

// The answer as the wizard shows it: "Ja", "Nej" or empty for a yes/no question, the text for a
// free-text one, "Fejl i data." for a question of an unknown type.
QString SvarTekst(int SvarType, const QVariant &SvarJaNej, const QVariant &SvarFritekst);

// The answer of a yes/no question after a key released on it: J gives "Ja", N "Nej", Backspace
// and Delete clear it; other keys (and free-text questions) keep the answer.
QString SvarEfterTast(int SvarType, int Key, const QString &Svar);

// One optional question of the municipality with the answer of one enrolment. The answer is
// written by INDSKRIVNING_FRITVALG_SP_UI in the commit of the enrolment's unit of work, after the
// enrolment itself, so the enrolment, its wishes and its answers go in together or not at all.
class TIndskrivningSvar : public TDataObject
{
public:
    QString ClassName() const override { return QStringLiteral("TIndskrivningSvar"); }
    const TTypeInfo &TypeInfo() const override;

    // The questions of the enrolment's municipality and school year for the district and other
    // schools, in their order, with the enrolment's answers (none for an unsaved enrolment).
    static QList<TIndskrivningSvar *> LoadFor(db::Database &Database, AUnitOfWork &UnitOfWork,
                                              TIndskrivning &Indskrivning);

    void Insert() override;
    void Update() override;
    void Delete() override {}
    void LoadById(int) override {}
    void LoadFromQuery(db::Query &Query) override;

    int Spoergsmaal_Id() const { return spoergsmaalId; }
    QString Titel() const { return titel; }
    QString Spoergsmaal() const { return spoergsmaal; }
    int SvarType() const { return svarType; }
    QString Svar() const { return svar; }
    // A yes/no question takes "Ja", "Nej" or nothing; a text takes at most 500 characters.
    void SetSvar(const QString &value);

private:
    void write();
    int spoergsmaalId = 0;
    QVariant svarId;
    QString titel, spoergsmaal;
    int svarType = 1;
    QString svar;
    TIndskrivning *indskrivning = nullptr;
};
