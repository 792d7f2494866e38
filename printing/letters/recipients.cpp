/*
 * Builds the list of letter recipients from pupil rows, either one to one or by deciding for each
 * pupil which parents are written to. BuildRecipients asks the predicates about address and post
 * marking, then lets one of three row writers append to the result. Two flags per pupil record
 * which parent has been served, so that no parent gets two rows for the same pupil.
 */
#include "printing/letters/recipients.h"

#include "core/printdata/mem_data.h"

#include <QStringList>

namespace letters {

namespace {

enum class Parent { Mor, Far };

QString prefixOf(Parent p)
{
    return p == Parent::Mor ? QStringLiteral("MOR") : QStringLiteral("FAR");
}

bool isParentColumn(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(QLatin1String("MOR")) || upper.startsWith(QLatin1String("FAR"));
}

// Null and empty read alike: the database gives either for a missing second address line.
QString text(const TMemData &data, int row, const QString &name)
{
    const QVariant v = data.Value(row, name);
    return v.isNull() ? QString() : v.toString();
}

// A null value reads as 0, so a parent without a status is not taken as dead, and one without a
// post mark is no post recipient.
int integer(const TMemData &data, int row, const QString &name)
{
    return data.Value(row, name).toInt();
}

bool present(const TMemData &data, int row, Parent p)
{
    const QString x = prefixOf(p);
    if (integer(data, row, x + QStringLiteral("STATUS")) == 90)
        return false;
    // One non-blank value among CPR number, first name and surname is enough for the parent to
    // count.
    return !text(data, row, x + QStringLiteral("CPRNR")).trimmed().isEmpty() ||
           !text(data, row, x + QStringLiteral("FORNAVN")).trimmed().isEmpty() ||
           !text(data, row, x + QStringLiteral("EFTERNAVN")).trimmed().isEmpty();
}

bool livesWithPupil(const TMemData &data, int row, Parent p)
{
    if (!present(data, row, p))
        return false;
    const QString x = prefixOf(p);
    // The comparison is exact, without trimming or case folding: a trailing space makes two
    // addresses differ. Null equals empty, so a parent and a pupil who both lack an address count
    // as living together.
    for (const char *column : {"ADRESSE1", "ADRESSE2", "POSTNR"}) {
        const QString name = QLatin1String(column);
        if (text(data, row, x + name) != text(data, row, name))
            return false;
    }
    return true;
}

bool postRecipient(const TMemData &data, int row, Parent p)
{
    return present(data, row, p) && integer(data, row, prefixOf(p) + "POSTMODTAGER") > 0;
}

void copyRow(const TMemData &from, int row, TMemData &to)
{
    const int target = to.AppendRow();
    for (const QString &name : from.Fields())
        to.SetValue(target, name, from.Value(row, name));
}

void addParent(const TMemData &from, int row, Parent p, TMemData &to)
{
    const int target = to.AppendRow();
    const QString own = prefixOf(p);
    for (const QString &name : from.Fields()) {
        if (!isParentColumn(name)) {
            to.SetValue(target, name, from.Value(row, name));
            continue;
        }
        if (!name.toUpper().startsWith(own))
            continue;
        // Both prefixes are three characters long, so FARFORNAVN becomes MORFORNAVN and the
        // mother's own columns keep their names. A column with no MOR counterpart in the target is
        // dropped.
        const QString asMother = QStringLiteral("MOR") + name.mid(3);
        if (to.HasField(asMother))
            to.SetValue(target, asMother, from.Value(row, name));
    }
}

void addToPupilAddress(const TMemData &from, int row, TMemData &to)
{
    copyRow(from, row, to);
    // copyRow has just appended the row, so it is the last one. Only the names and addresses
    // listed below are emptied; other parent columns, such as the CPR numbers, keep the pupil's
    // values.
    const int target = to.RecordCount() - 1;
    for (const QString &x : {QStringLiteral("MOR"), QStringLiteral("FAR")})
        for (const char *column :
             {"FORNAVN", "EFTERNAVN", "POSTNR", "POSTBY", "ADRESSE1", "ADRESSE2"})
            if (to.HasField(x + QLatin1String(column)))
                to.SetValue(target, x + QLatin1String(column), QVariant());
}

} // namespace

void BuildRecipients(const TMemData &Pupils, bool TilForaeldre, TMemData &Recipients,
                     QStringList *AddressedCustodians)
{
    const auto addressed = [&](int row, Parent p) {
        // A custodian with several pupils is listed once, and one without a CPR number is left out
        // of the list though the recipient row is still written.
        const QString cpr = text(Pupils, row, prefixOf(p) + QStringLiteral("CPRNR")).trimmed();
        if (AddressedCustodians && !cpr.isEmpty() && !AddressedCustodians->contains(cpr))
            AddressedCustodians->append(cpr);
    };
    // The row writers copy by column name, so the columns must be in place before the first row.
    // Recipients must be another object than Pupils, which is still read after the Clear.
    Recipients.SetFields(Pupils.Fields());
    Recipients.Clear();
    for (int row = 0; row < Pupils.RecordCount(); ++row) {
        if (!TilForaeldre) {
            copyRow(Pupils, row, Recipients);
            continue;
        }
        const bool mor = livesWithPupil(Pupils, row, Parent::Mor);
        const bool far = livesWithPupil(Pupils, row, Parent::Far);
        bool morServed = false;
        bool farServed = false;
        if (mor && far) {
            copyRow(Pupils, row, Recipients);
            morServed = farServed = true;
            addressed(row, Parent::Mor);
            addressed(row, Parent::Far);
        } else if (mor) {
            addParent(Pupils, row, Parent::Mor, Recipients);
            morServed = true;
            addressed(row, Parent::Mor);
        } else if (far) {
            addParent(Pupils, row, Parent::Far, Recipients);
            farServed = true;
            addressed(row, Parent::Far);
        }
        // The father is tried before the mother, so when neither lives with the pupil and both are
        // marked, his row comes first.
        if (!farServed && postRecipient(Pupils, row, Parent::Far)) {
            addParent(Pupils, row, Parent::Far, Recipients);
            farServed = true;
            addressed(row, Parent::Far);
        }
        if (!morServed && postRecipient(Pupils, row, Parent::Mor)) {
            addParent(Pupils, row, Parent::Mor, Recipients);
            morServed = true;
            addressed(row, Parent::Mor);
        }
        if (!morServed && !farServed)
            addToPupilAddress(Pupils, row, Recipients);
    }
}

} // namespace letters
