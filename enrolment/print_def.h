#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class TDataObject;
class TUdskrift;

// One printable value of an enrolment object: its name after the definition's prefix, the
// attribute path it reads (GetAttribute), its kind and the value the designer shows.
//   0 text, 1 number, 2 date as "yyyymmdd", 3 date and time as text, 4 time as text,
//   5 yes/no as the number 1 or 0.
struct TPrintDefField
{
    QString Name;
    QString Attribute;
    QString Sample;
    quint8 Type = 0;

    // What an unassigned attribute or a missing object prints: "0" for numbers, "False" for
    // yes/no, else empty.
    QString EmptyValue() const;
    // The attribute's value as the engine takes it; NULL and zero dates give the empty value.
    QString Value(const QVariant &Attribute) const;
    // The engine's type code of the kind.
    int EngineType() const;
};

// The printable fields of one kind of enrolment object. One definition serves for every place
// the kind is printed (the child, the mother, the father; the school of each wish) by changing
// only its prefix. A field is a variable in a label printout and a field in a list printout.
class TPrintDef
{
public:
    TPrintDef(TUdskrift &Owner, const QString &Prefix);
    virtual ~TPrintDef();
    TPrintDef(const TPrintDef &) = delete;
    TPrintDef &operator=(const TPrintDef &) = delete;

    TUdskrift &Owner;
    QString Prefix;
    std::vector<TPrintDefField> Fields;

    // Adds the kind's fields; the constructors of the kinds call it.
    virtual void DefineFields() = 0;
    // Every field with its sample value.
    void DefineSamples();
    // Every field from the object, or the empty values when there is none.
    void DefineFromObject(TDataObject *Object);

protected:
    // An empty attribute path reads the attribute of the field's name.
    void AddField(const QString &Name, const QString &Attribute, quint8 Type,
                  const QString &Sample);

private:
    void define(const TPrintDefField &Field, const QString &Contents);
};

// The child, a parent or a sibling.
class TPersonPrintDef : public TPrintDef
{
public:
    TPersonPrintDef(TUdskrift &Owner, const QString &Prefix);
    void DefineFields() override;
};

// The school or department of a wish, the accepted or established school, a sibling's school.
class TSkolePrintDef : public TPrintDef
{
public:
    TSkolePrintDef(TUdskrift &Owner, const QString &Prefix);
    void DefineFields() override;
};

// The wished after-school care.
class TSFOPrintDef : public TPrintDef
{
public:
    TSFOPrintDef(TUdskrift &Owner, const QString &Prefix);
    void DefineFields() override;
};

// The wished start term.
class TSkoleTerminPrintDef : public TPrintDef
{
public:
    TSkoleTerminPrintDef(TUdskrift &Owner, const QString &Prefix);
    void DefineFields() override;
};

// The enrolment itself.
class TIndskrivningPrintDef : public TPrintDef
{
public:
    TIndskrivningPrintDef(TUdskrift &Owner, const QString &Prefix);
    void DefineFields() override;
};

// A main-class membership: the established class or a sibling's.
class TKlasseHistorikPrintDef : public TPrintDef
{
public:
    TKlasseHistorikPrintDef(TUdskrift &Owner, const QString &Prefix);
    void DefineFields() override;
};
