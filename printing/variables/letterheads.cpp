/*
 * Builds the rows that print the work date and the current school's letterhead, and registers sets
 * 34 and 39, which are made of such rows. A row holds a function instead of a finished text, so a
 * table built once as a static still follows a later change of user or school. Both sets fill in
 * just the design operation for variables, and the header blocks are also there for other sets to
 * append to their own tables.
 */
#include "printing/variables/letterheads.h"

#include "core/user/bruger.h"
#include "printing/variables/print_values.h"

namespace printvars {

const TSkole &CurrentSkole()
{
    // Static, so the reference stays valid after the return and callers can read a property
    // without a null test.
    static const TSkole none(0);
    const TBruger &b = Bruger();
    return b.Skole ? *b.Skole : none;
}

QString ArbejdsdatoText()
{
    return printvalues::dateValue(Bruger().Arbejdsdato);
}

Row arbejdsdatoRow(const QString &name)
{
    Row row{name, 'D', computed(ArbejdsdatoText)};
    row.realInDesign = true;
    return row;
}

namespace {

Row real(const QString &name, std::function<QString()> value)
{
    Row row{name, 'T', computed(std::move(value))};
    row.realInDesign = true;
    return row;
}

Table letterhead(const QStringList &names)
{
    // Paired with the names by position: a moved name would print another property, and more than
    // eight names would read past the array. Each row gets its own copy of the function, so the
    // array may go when the call ends.
    const std::function<QString()> sources[] = {
        [] { return CurrentSkole().Skolenavn; },
        [] { return Bruger().GetSkoleaarTekst(); },
        [] { return CurrentSkole().Adresse1; },
        [] { return QString::number(CurrentSkole().Postnr); },
        [] { return CurrentSkole().Bynavn; },
        [] { return CurrentSkole().Tlfnr; },
        [] { return CurrentSkole().Faxnr; },
        [] { return CurrentSkole().Email; },
    };
    Table table;
    for (qsizetype i = 0; i < names.size(); ++i)
        table.push_back(real(names[i], sources[i]));
    return table;
}

} // namespace

Table pageHeaderLetterhead()
{
    return letterhead({"Sidehoved.Skole.Navn", "Sidehoved.Skole.Aar", "Sidehoved.Skole.Adresse1",
                       "Sidehoved.Skole.Postnr", "Sidehoved.Skole.Postdistrikt",
                       "Sidehoved.Skole.Telefon", "Sidehoved.Skole.Fax", "Sidehoved.Skole.Email"});
}

Table schoolLetterhead()
{
    return letterhead({"Skole.Navn", "Skole.Skoleår", "Skole.Adresse", "Skole.Postnr",
                       "Skole.Postdistrikt", "Skole.Telefon", "Skole.Fax", "Skole.Email"});
}

void append(Table &table, const Table &more)
{
    // `more` must be another table than `table`, as a vector can't insert a range of its own
    // elements.
    table.insert(table.end(), more.begin(), more.end());
}

} // namespace printvars

#include "printing/variables/global_preferences.h"

namespace {

const printvars::Table &set34()
{
    static const printvars::Table table = [] {
        printvars::Table t = printvars::pageHeaderLetterhead();
        for (auto [name, value] :
             {std::pair<const char *, QString (*)()>{
                  "Sidehoved.Skole.Leder", [] { return printvars::CurrentSkole().NavnLeder; }},
              {"Sidehoved.Skole.Sekretaer",
               [] { return printvars::CurrentSkole().NavnSekretar; }}}) {
            printvars::Row row{QString::fromUtf8(name), 'T', printvars::computed(value)};
            row.realInDesign = true;
            t.push_back(row);
        }
        return t;
    }();
    return table;
}

const printvars::Table &set39()
{
    static const printvars::Table table = printvars::schoolLetterhead();
    return table;
}

} // namespace

void RegisterLetterheadSets(TVariableSetCatalogue &Catalogue)
{
    using printvars::Kind;
    // The braces fill the operations in the order of the struct, so the position of the lambda is
    // what makes it DefineVariables.
    Catalogue.Add(34,
                  {[](report::Engine &LL) { printvars::defineDesign(LL, Kind::Variable, set34()); },
                   {},
                   {},
                   {},
                   {}});
    Catalogue.Add(39,
                  {[](report::Engine &LL) { printvars::defineDesign(LL, Kind::Variable, set39()); },
                   {},
                   {},
                   {},
                   {}});
}
