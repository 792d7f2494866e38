/*
 * Turns enrolment data into named contents for a print job. Each kind's constructor fills Fields
 * through DefineFields, and after that the definition is sent either as fixed samples or with
 * values read from a data object. For an object, each attribute goes through
 * TPrintDefField::Value, which formats it by kind, and then through define, which adds the prefix
 * and the engine type and hands the pair to the owner's job. The owner's Job must therefore exist
 * before DefineSamples or DefineFromObject is called, while building a definition needs no job.
 */
#include "enrolment/print_def.h"

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/data_object_props.h"
#include "printing/base/udskrift.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

// The first day the database's zero date stands for, and every day before it, is no date.
bool isRealDate(const QDate &d)
{
    // The comparison is strict: 30 December 1899 is refused and 31 December 1899 is the earliest
    // date that passes.
    return d.isValid() && d > QDate(1899, 12, 30);
}

// Brings pure dates and date-times to one type, so that kinds 2 and 3 can share the zero date
// test. A pure date becomes the first moment of that day.
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

// Accepts the forms a yes/no value may arrive in: a real boolean, the word true in any case, or a
// whole number other than zero. So " TRUE " and "-1" count as yes, while "0", an empty text and
// "yes" count as no.
bool readsAsTrue(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok && n != 0;
}

// Gives a sample in the same form that Value produces for kind 2, since samples are sent without
// passing through Value.
QString todayAsYyyymmdd()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Matches the short local format Value uses for kind 3, so a sample in the designer looks like a
// printed value.
QString nowAsText()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

} // namespace

QString TPrintDefField::EmptyValue() const
{
    switch (Type) {
    case 1:
        return QStringLiteral("0");
    case 5:
        return QStringLiteral("False");
    default:
        return QString();
    }
}

// NULL is settled first, so the cases below only meet assigned values. They still have to catch
// values that are assigned but mean nothing, such as a zero date or an empty text in a number
// field.
QString TPrintDefField::Value(const QVariant &v) const
{
    if (!props::assigned(v))
        return EmptyValue();
    switch (Type) {
    case 2: {
        const QDate d = dateTimeOf(v).date();
        return isRealDate(d) ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    }
    case 3: {
        // The date part decides alone: 30 December 1899 at 13:00 prints as empty although its time
        // is set.
        const QDateTime dt = dateTimeOf(v);
        return dt.isValid() && isRealDate(dt.date()) ? QLocale().toString(dt, QLocale::ShortFormat)
                                                     : QString();
    }
    case 4: {
        // Midnight counts as no time, so 00:00 prints as empty. A value that is not a pure time is
        // read as a date-time and only its time of day is kept.
        const QTime t = v.metaType().id() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
        return t.isValid() && t != QTime(0, 0) ? QLocale().toString(t, QLocale::LongFormat)
                                               : QString();
    }
    case 5:
        return readsAsTrue(v) ? QStringLiteral("1") : QStringLiteral("0");
    default: {
        // An assigned but empty text in a number field becomes "0", because the engine is told to
        // expect a number there.
        const QString text = v.toString();
        return Type == 1 && text.isEmpty() ? EmptyValue() : text;
    }
    }
}

// Must agree with the text Value returns. Kinds 3 and 4 are already formatted for the reader when
// they get here, so they go out as text and not as dates.
int TPrintDefField::EngineType() const
{
    switch (Type) {
    case 1:
    case 5:
        return report::TypeNumber;
    case 2:
        return report::TypeDate;
    default:
        return report::TypeText;
    }
}

// Only stores the owner and the prefix. DefineFields is pure virtual at this point, so each kind's
// own constructor has to call it. The owner is held by reference and must outlive the definition.
TPrintDef::TPrintDef(TUdskrift &owner, const QString &prefix)
    : Owner(owner)
    , Prefix(prefix)
{}

TPrintDef::~TPrintDef() = default;

void TPrintDef::AddField(const QString &name, const QString &attribute, quint8 type,
                         const QString &sample)
{
    // The order here follows the members of TPrintDefField, with the sample before the kind, and
    // differs from the order of this method's parameters.
    Fields.push_back({name, attribute.isEmpty() ? name : attribute, sample, type});
}

// The prefix is put straight before the name without a separator, so a prefix "Mor." and the field
// "Fornavn" give "Mor.Fornavn". Any dot has to be part of the prefix.
void TPrintDef::define(const TPrintDefField &field, const QString &contents)
{
    report::Engine &job = *Owner.Job;
    if (Owner.ProjectType == 1)
        job.LlDefineVariableExt(Prefix + field.Name, contents, field.EngineType());
    else
        job.LlDefineFieldExt(Prefix + field.Name, contents, field.EngineType());
}

void TPrintDef::DefineSamples()
{
    // Samples skip Value and must already be written in the form the engine takes.
    for (const TPrintDefField &f : Fields)
        define(f, f.Sample);
}

void TPrintDef::DefineFromObject(TDataObject *object)
{
    for (const TPrintDefField &f : Fields) {
        // Declared inside the loop so that each field starts out unassigned. Without an object
        // every field is still defined, with its empty value, so the layout finds all its names.
        QVariant value;
        if (object)
            object->GetAttribute(f.Attribute, value);
        define(f, f.Value(value));
    }
}

TPersonPrintDef::TPersonPrintDef(TUdskrift &owner, const QString &prefix)
    : TPrintDef(owner, prefix)
{
    // While this constructor runs, the virtual call reaches this class's own list. AddField
    // appends, so a second call to DefineFields would enter every field twice.
    DefineFields();
}

void TPersonPrintDef::DefineFields()
{
    AddField(QStringLiteral("CPRNR"), {}, 0, QStringLiteral("0101174321"));
    AddField(QStringLiteral("Fornavn"), {}, 0, QStringLiteral("Anna"));
    AddField(QStringLiteral("Efternavn"), {}, 0, QStringLiteral("Jensen"));
    // The printed name and the attribute differ here: layouts use Skoledistrikt while the value is
    // read from Distrikt.
    AddField(QStringLiteral("Skoledistrikt"), QStringLiteral("Distrikt"), 0, QStringLiteral("3"));
    AddField(QStringLiteral("Adresse1"), {}, 0, QStringLiteral("Skolevej 1"));
    AddField(QStringLiteral("Adresse2"), {}, 0, QStringLiteral("1. sal"));
    AddField(QStringLiteral("Postnr"), {}, 0, QStringLiteral("8000"));
    AddField(QStringLiteral("ByNavn"), {}, 0, QStringLiteral("Aarhus C"));
    AddField(QStringLiteral("TlfHjem"), {}, 0, QStringLiteral("86 12 34 56"));
    AddField(QStringLiteral("TlfMobil"), {}, 0, QStringLiteral("20 12 34 56"));
    AddField(QStringLiteral("TlfArbejde"), {}, 0, QStringLiteral("87 12 34 56"));
    AddField(QStringLiteral("Email"), {}, 0, QStringLiteral("anna.jensen@example.dk"));
    // The name holds a letter outside ASCII and is therefore decoded from UTF-8. The value comes
    // from the Navn of the object behind Modersmal.
    AddField(QString::fromUtf8("Modersmål"), QStringLiteral("Modersmal.Navn"), 0,
             QStringLiteral("Spansk"));
}

TSkolePrintDef::TSkolePrintDef(TUdskrift &owner, const QString &prefix)
    : TPrintDef(owner, prefix)
{
    DefineFields();
}

void TSkolePrintDef::DefineFields()
{
    AddField(QStringLiteral("Navn"), {}, 0, QStringLiteral("Vindrop Skole"));
    AddField(QStringLiteral("Skolekode"), {}, 0, QStringLiteral("100050"));
    AddField(QStringLiteral("Distrikt"), {}, 0, QStringLiteral("14"));
}

TSFOPrintDef::TSFOPrintDef(TUdskrift &owner, const QString &prefix)
    : TPrintDef(owner, prefix)
{
    DefineFields();
}

void TSFOPrintDef::DefineFields()
{
    AddField(QStringLiteral("Navn"), {}, 0, QString::fromUtf8("SFO Solstrålen"));
}

TSkoleTerminPrintDef::TSkoleTerminPrintDef(TUdskrift &owner, const QString &prefix)
    : TPrintDef(owner, prefix)
{
    DefineFields();
}

void TSkoleTerminPrintDef::DefineFields()
{
    // The sample is worked out when the definition is built and keeps that day for as long as the
    // definition lives.
    AddField(QStringLiteral("StartDato"), {}, 2, todayAsYyyymmdd());
}

TIndskrivningPrintDef::TIndskrivningPrintDef(TUdskrift &owner, const QString &prefix)
    : TPrintDef(owner, prefix)
{
    DefineFields();
}

void TIndskrivningPrintDef::DefineFields()
{
    AddField(QStringLiteral("Kommentar"), {}, 0,
             QString::fromUtf8("Forældres kommentar til indskrivning"));
    AddField(QStringLiteral("Bornehave"), {}, 0, QStringLiteral("Solsikken"));
    AddField(QStringLiteral("PladsfordelersNotat"), {}, 0,
             QStringLiteral("Pladsfordelers notat til indskrivning"));
    AddField(QStringLiteral("Oprettet_Tid"), {}, 3, nowAsText());
    AddField(QStringLiteral("IndskrevetTekst"), {}, 0, QStringLiteral("Vindrop Skole 0.A"));
    AddField(QStringLiteral("MaUdveksleMedBornehave"), QStringLiteral("MaUdveksleBornehave"), 5,
             QStringLiteral("True"));
    AddField(QStringLiteral("SenesteOenskeAendring"), {}, 3, nowAsText());
    AddField(QStringLiteral("Sprogscreening"), {}, 0, QStringLiteral("OK"));
    AddField(QStringLiteral("Distriktskole"), QStringLiteral("Distriktskole.Navn"), 0,
             QStringLiteral("OK"));
    AddField(QStringLiteral("FotoTilladelse"), {}, 5, QStringLiteral("True"));
    AddField(QStringLiteral("TransportTilladelse"), {}, 5, QStringLiteral("False"));
}

TKlasseHistorikPrintDef::TKlasseHistorikPrintDef(TUdskrift &owner, const QString &prefix)
    : TPrintDef(owner, prefix)
{
    DefineFields();
}

void TKlasseHistorikPrintDef::DefineFields()
{
    AddField(QStringLiteral("KlasseTrin"), {}, 0, QStringLiteral("7"));
    AddField(QStringLiteral("KlasseSpor"), {}, 0, QStringLiteral("A"));
    AddField(QStringLiteral("ElevTrin"), {}, 0, QStringLiteral("6"));
    AddField(QStringLiteral("KlasseBetegnelse"), {}, 0, QStringLiteral("7A"));
}
