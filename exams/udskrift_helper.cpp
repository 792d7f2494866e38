/*
 * Gives a print job the names of the current school and of up to two censors and two teachers per
 * exam. Two static tables pair each print name with a function that reads it from a row and with a
 * sample, and the same table serves declaration and filling, so the two cannot drift apart.
 * OpenTilforordnede loads the rows, a Define call blanks both persons, and a Set call then fills
 * them from the rows of one exam. The Set calls move the shared data set forward, so callers
 * rewind it before the next exam.
 */
#include "exams/udskrift_helper.h"

#include "core/db/dataset.h"
#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"

#include <vector>

namespace {

// A member: its name, whether boolean, how a row fills it and the designer's sample.
struct HelperMember
{
    const char *name;
    bool boolean;
    // Plain function pointer, so the lambdas in the tables cannot capture anything and must take
    // all they need from the row.
    QString (*value)(const db::DataSet &);
    const char *sample;
};

QString helperText(const db::DataSet &ds, const char *column)
{
    return ds.fieldByName(QString::fromLatin1(column)).asString();
}

QString helperPostnrBy(const db::DataSet &ds)
{
    return helperText(ds, "POSTNR") + u' ' + helperText(ds, "BYNAVN");
}

QString helperNavn(const db::DataSet &ds)
{
    return helperText(ds, "FORNAVN") + u' ' + helperText(ds, "EFTERNAVN");
}

const std::vector<HelperMember> &censorMembers()
{
    // Built on the first call and then kept for the life of the program. "Vis" must keep this
    // exact name, since definePersons looks for it to write the "0" that marks an empty person;
    // the row function gives "1" for whoever is found.
    static const std::vector<HelperMember> members = {
        {"Vis", true, [](const db::DataSet &) { return QStringLiteral("1"); }, "1"},
        {"Navn", false, helperNavn, "Karen Lind"},
        {"Fornavn", false, [](const db::DataSet &d) { return helperText(d, "FORNAVN"); }, "Karen"},
        {"Efternavn", false, [](const db::DataSet &d) { return helperText(d, "EFTERNAVN"); },
         "Lind"},
        {"Skolenavn", false, [](const db::DataSet &d) { return helperText(d, "SKOLENAVN"); },
         "Vestergårdsskolen"},
        {"Skolekode", false, [](const db::DataSet &d) { return helperText(d, "SKOLEKODE"); },
         "89003"},
        {"Adresse1", false, [](const db::DataSet &d) { return helperText(d, "ADRESSE1"); },
         "Søvej 4"},
        {"Postnr", false, [](const db::DataSet &d) { return helperText(d, "POSTNR"); }, "8830"},
        {"Bynavn", false, [](const db::DataSet &d) { return helperText(d, "BYNAVN"); }, "Fjordby"},
        {"Tlf", false, [](const db::DataSet &d) { return helperText(d, "TLF"); }, "86112233"},
        {"Mobil", false, [](const db::DataSet &d) { return helperText(d, "MOBIL"); }, "21223344"},
        {"Email", false, [](const db::DataSet &d) { return helperText(d, "EMAIL"); },
         "karen.lind@example.dk"},
        {"Adresse2", false, helperPostnrBy, "8830 Fjordby"},
        {"Tlfnr", false, [](const db::DataSet &d) { return helperText(d, "TLF"); }, "86112233"},
        {"Beskikket", true, [](const db::DataSet &) { return QStringLiteral("1"); }, "1"},
    };
    return members;
}

const std::vector<HelperMember> &laererMembers()
{
    static const std::vector<HelperMember> members = {
        {"Vis", true, [](const db::DataSet &) { return QStringLiteral("1"); }, "1"},
        {"Navn", false, helperNavn, "Anne Holm"},
        {"Skolekode", false, [](const db::DataSet &d) { return helperText(d, "SKOLEKODE"); },
         "Skolekode"},
        {"Skolenavn", false, [](const db::DataSet &d) { return helperText(d, "SKOLENAVN"); },
         "Skolenavn"},
        {"Fornavn", false, [](const db::DataSet &d) { return helperText(d, "FORNAVN"); }, "Anne"},
        {"Efternavn", false, [](const db::DataSet &d) { return helperText(d, "EFTERNAVN"); },
         "Holm"},
        {"Initialer", false, [](const db::DataSet &d) { return helperText(d, "LARERINITIALER"); },
         "AH"},
        {"Adresse1", false, [](const db::DataSet &d) { return helperText(d, "ADRESSE1"); },
         "Skolevej 1"},
        {"Postnr", false, [](const db::DataSet &d) { return helperText(d, "POSTNR"); }, "8830"},
        {"Bynavn", false, [](const db::DataSet &d) { return helperText(d, "BYNAVN"); }, "Fjordby"},
        {"Tlf", false, [](const db::DataSet &d) { return helperText(d, "TLF"); }, "98765432"},
        {"Mobil", false, [](const db::DataSet &d) { return helperText(d, "MOBIL"); }, "20112233"},
        {"Email", false, [](const db::DataSet &d) { return helperText(d, "EMAIL"); },
         "anne.holm@example.dk"},
        {"Tlfnrbeskykket", true,
         [](const db::DataSet &d) {
             // The comparison gives a bool that becomes 1 or 0, so a column value of -1 or 5 is
             // also passed on as "1".
             return QString::number(d.fieldByName(QStringLiteral("TLFNRBESK")).asInteger() != 0);
         },
         "1"},
        {"Tlfnr", false, [](const db::DataSet &d) { return helperText(d, "TLF"); }, "98765432"},
        {"Adresse2", false, helperPostnrBy, "8830 Fjordby"},
        {"MobilTlfnr", false, [](const db::DataSet &d) { return helperText(d, "MOBIL"); },
         "20112233"},
    };
    return members;
}

QString personPrefix(const char *prefix, int person)
{
    // Person 1 has no digit: "Lærer" gives "Lærer." for 1 and "Lærer2." for 2. The text is UTF-8
    // because of the æ.
    return QString::fromUtf8(prefix) + (person == 2 ? QStringLiteral("2.") : QStringLiteral("."));
}

// Persons go to the engine as variables (one exam a page) or as fields (one exam a row).
enum class HelperKind { Variable, Field };

void defineMember(report::Engine &job, HelperKind kind, const QString &name, bool boolean,
                  const QString &value)
{
    const int type = boolean ? report::TypeBoolean : report::TypeText;
    if (kind == HelperKind::Variable)
        job.LlDefineVariableExt(name, value, type);
    else
        job.LlDefineFieldExt(name, value, type);
}

void definePersons(report::Engine *job, HelperKind kind, const char *prefix,
                   const std::vector<HelperMember> &members, bool withSamples)
{
    if (!job)
        return;
    // Both persons are written in every call, which clears what an earlier exam left in the job.
    // Samples come as a second pass over the same names and overwrite the blanks.
    for (int person = 1; person <= 2; ++person) {
        const QString p = personPrefix(prefix, person);
        for (const HelperMember &m : members)
            defineMember(*job, kind, p + QString::fromUtf8(m.name), m.boolean,
                         m.name == QLatin1String("Vis") ? QStringLiteral("0") : QString());
        if (withSamples)
            for (const HelperMember &m : members)
                defineMember(*job, kind, p + QString::fromUtf8(m.name), m.boolean,
                             QString::fromUtf8(m.sample));
    }
}

void setPersons(report::Engine *job, HelperKind kind, const char *prefix,
                const std::vector<HelperMember> &members, db::DataSet &ds, int examId)
{
    if (!job)
        return;
    // Counts the persons found, not the rows read. With rows for exams 7, 9, 7, 7 and examId 7,
    // the first row becomes person 1, the third person 2, and the loop ends before it reads the
    // fourth. With one match the scan runs to the end and person 2 is left as it was, which is why
    // the caller blanks both first.
    int person = 0;
    for (; !ds.eof() && person < 2; ds.next()) {
        if (ds.fieldByName(QStringLiteral("PROVE_ID")).asInteger() != examId)
            continue;
        const QString p = personPrefix(prefix, ++person);
        for (const HelperMember &m : members)
            defineMember(*job, kind, p + QString::fromUtf8(m.name), m.boolean, m.value(ds));
    }
}

} // namespace

void TUdskriftHelper::DefineCensorFields(report::Engine *Job, bool WithSamples)
{
    definePersons(Job, HelperKind::Field, "Censor", censorMembers(), WithSamples);
}

void TUdskriftHelper::DefineLaererFields(report::Engine *Job, bool WithSamples)
{
    definePersons(Job, HelperKind::Field, "Lærer", laererMembers(), WithSamples);
}

void TUdskriftHelper::OpenTilforordnede(int Type, const QString &ExamIds, db::DataSet &DataSet)
{
    // The ids go into the statement, so only whole numbers pass.
    const QString ids = printing::CheckedIdList(ExamIds);
    // Closed before the statement is replaced, since the data set may still be open from an
    // earlier selection.
    DataSet.close();
    // The joins are LEFT so that a person without school, town or staff record is still listed.
    // Both IIF columns exist for censors too, as '' and 0, so one column list serves both types.
    QString sql = QStringLiteral(
        "SELECT PTFO.PROVE_ID, PTFO.SKOLEID, S.SKOLENAVN, S.SKOLEKODE, PTFO.FORNAVN, "
        "PTFO.EFTERNAVN, PTFO.ADRESSE1, PTFO.TLF, PTFO.MOBIL, PTFO.EMAIL, PTFO.POSTNR, "
        "PB.BYNAVN, PTFO.LARERID, IIF(PTFO.TILFORORDNET_TYPE_ID = 2, L.INITIALER, '') AS "
        "LARERINITIALER, IIF(PTFO.TILFORORDNET_TYPE_ID = 2, COALESCE(L.TLFNRBESK, 0), 0) AS "
        "TLFNRBESK FROM TPROVE_TILFORORDNET PTFO LEFT JOIN TSKOLE S ON S.ID = PTFO.SKOLEID LEFT "
        "JOIN TPOSTBY PB ON PB.POSTNR = PTFO.POSTNR LEFT JOIN TLARER L ON L.ID = PTFO.LARERID "
        "WHERE PTFO.TILFORORDNET_TYPE_ID = :TILFORORDNETID");
    // With no ids the filter is left out and the persons of every exam are read. An id list "4,7"
    // gives "IN (4,7)".
    if (!ids.isEmpty())
        sql += QStringLiteral(" AND PTFO.PROVE_ID IN (") + ids + QStringLiteral(") ");
    // Decides who becomes person 1 and person 2. The order does not group by exam, so rows of
    // several exams can be mixed, and setPersons has to skip foreign rows and start from the top
    // for each exam.
    sql += QStringLiteral(" ORDER BY PTFO.SORTERING");
    DataSet.setSelectSQL(sql);
    DataSet.setParam(QStringLiteral("TILFORORDNETID"), Type);
    DataSet.open();
}

void TUdskriftHelper::SetCensorFields(report::Engine *Job, db::DataSet &DataSet, int ExamId)
{
    // DataSet must stand on or before the first wanted row, since the scan never goes back.
    setPersons(Job, HelperKind::Field, "Censor", censorMembers(), DataSet, ExamId);
}

void TUdskriftHelper::SetLaererFields(report::Engine *Job, db::DataSet &DataSet, int ExamId)
{
    setPersons(Job, HelperKind::Field, "Lærer", laererMembers(), DataSet, ExamId);
}

void TUdskriftHelper::DefineCensorVariables(report::Engine *Job, bool WithSamples)
{
    definePersons(Job, HelperKind::Variable, "Censor", censorMembers(), WithSamples);
}

void TUdskriftHelper::DefineLaererVariables(report::Engine *Job, bool WithSamples)
{
    definePersons(Job, HelperKind::Variable, "Lærer", laererMembers(), WithSamples);
}

void TUdskriftHelper::SetCensorVariables(report::Engine *Job, db::DataSet &DataSet, int ExamId)
{
    setPersons(Job, HelperKind::Variable, "Censor", censorMembers(), DataSet, ExamId);
}

void TUdskriftHelper::SetLaererVariables(report::Engine *Job, db::DataSet &DataSet, int ExamId)
{
    setPersons(Job, HelperKind::Variable, "Lærer", laererMembers(), DataSet, ExamId);
}

void TUdskriftHelper::DefineSkoleVariables(report::Engine *Job, TBruger &User)
{
    // Without a current school no Skole name is defined at all, not even an empty one.
    if (!Job || !User.Skole)
        return;
    const TSkole &s = *User.Skole;
    const auto text = [&](const char *name, const QString &value) {
        Job->LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
    };
    text("Skole.Skolekode", QString::number(s.Skolekode));
    text("Skole.Navn", s.Skolenavn);
    // Taken from the user object, while Skole.Navn comes from the school record, so the two can
    // differ.
    text("Skole.Skolenavn", User.GetAktuelSkoleNavn());
    text("Skole.Skoleår", QString::number(User.Skoleaar));
    text("Skole.Adresse", s.Adresse1);
    text("Skole.Postnr", QString::number(s.Postnr));
    text("Skole.Postdistrikt", s.Bynavn);
    text("Skole.Telefon", s.Tlfnr);
    text("Skole.Fax", s.Faxnr);
    text("Skole.Email", s.Email);
    text("Skole.Sekretær.Navn", s.NavnSekretar);
    text("Skole.Leder.Navn", s.NavnLeder);
    text("Skole.Ledernavn", s.NavnLeder);
}
