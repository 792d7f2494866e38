/*
 * Sends pupils through letters::BuildRecipients and checks the rows that come out, one per letter.
 * When custodians are asked for, living parents at the pupil's address share a row, and one living
 * elsewhere gets a row only when marked to receive post; otherwise the pupils' rows pass
 * unchanged. pupil() builds the input and recipients() shortens the output to one text per row,
 * while an optional list collects the CPR numbers of the parents written to.
 */
#include "core/printdata/mem_data.h"
#include "printing/letters/recipients.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// Each parent has the same eight columns behind MOR or FAR, so that pupil() can put the names
// together from the prefix.
const QStringList columns = {
    "PID",       "CPRNR",           "FORNAVN",     "ADRESSE1",       "ADRESSE2",    "POSTNR",
    "MORCPRNR",  "MORFORNAVN",      "MORADRESSE1", "MORADRESSE2",    "MORPOSTNR",   "MORPOSTBY",
    "MORSTATUS", "MORPOSTMODTAGER", "FARCPRNR",    "FARFORNAVN",     "FARADRESSE1", "FARADRESSE2",
    "FARPOSTNR", "FARPOSTBY",       "FARSTATUS",   "FARPOSTMODTAGER"};

// The cases fill this by position, so the order of the members must stay. The defaults describe a
// living parent in the pupil's postcode who is not marked for post; the cases use status 90 for a
// dead one.
struct Parent
{
    QString name;
    QString address;
    // Null unless given, which differs from the empty string that one case passes to show that
    // both count as the same address.
    QVariant adresse2;
    int postnr = 8830;
    int post = 0;
    int status = 0;
};

// A pupil at "Skolevej 1", 8830 (second line null) with the parents given; no name: no parent.
TMemData pupil(const Parent &mor, const Parent &far)
{
    TMemData d;
    d.SetFields(columns);
    const int r = d.AppendRow();
    d.SetValue(r, "PID", 1);
    d.SetValue(r, "CPRNR", "0101141234");
    d.SetValue(r, "FORNAVN", "Elev");
    d.SetValue(r, "ADRESSE1", "Skolevej 1");
    d.SetValue(r, "POSTNR", 8830);
    // The number is fixed per side, so the list of addressed parents tells which parent was
    // written to and in what order.
    for (const auto &[x, p, cpr] :
         {std::tuple{"MOR", mor, "0101804321"}, std::tuple{"FAR", far, "0101814321"}}) {
        const QString px = QLatin1String(x);
        // The absent parent's columns are left unset.
        if (p.name.isEmpty())
            continue;
        d.SetValue(r, px + "CPRNR", QLatin1String(cpr));
        d.SetValue(r, px + "FORNAVN", p.name);
        d.SetValue(r, px + "ADRESSE1", p.address);
        d.SetValue(r, px + "ADRESSE2", p.adresse2);
        d.SetValue(r, px + "POSTNR", p.postnr);
        d.SetValue(r, px + "POSTBY", "Fjordby");
        d.SetValue(r, px + "STATUS", p.status);
        d.SetValue(r, px + "POSTMODTAGER", p.post);
    }
    return d;
}

// Each recipient as "<MORFORNAVN>+<FARFORNAVN>@<MORADRESSE1 or the pupil's address>".
QStringList recipients(const TMemData &d)
{
    QStringList out;
    for (int r = 0; r < d.RecordCount(); ++r) {
        // A father written to alone stands in the mother's columns and so reads "Far+@...". A row
        // without parents falls back on the pupil's address and reads "+@Skolevej 1".
        const QString address =
            d.Text(r, "MORADRESSE1").isEmpty() ? d.Text(r, "ADRESSE1") : d.Text(r, "MORADRESSE1");
        out << d.Text(r, "MORFORNAVN") + "+" + d.Text(r, "FARFORNAVN") + "@" + address;
    }
    return out;
}

TEST(Recipients, CustodiansByWhereTheyLiveAndWhetherTheyGetPost)
{
    // Same street and postcode as the pupil, and neither has a second line, so both count as
    // living at home.
    const Parent home{"Mor", "Skolevej 1"};
    const Parent homeDad{"Far", "Skolevej 1"};
    const struct
    {
        const char *name;
        Parent mor, far;
        // In output order: the row for the pupil's address comes first, then parents elsewhere,
        // the father before the mother.
        QStringList expected;
        // The number of each parent written to, in the order of the rows. Parents sharing a row
        // give two numbers, and a row without parents gives none.
        QStringList addressed;
    } cases[] = {
        {"both at home", home, homeDad, {"Mor+Far@Skolevej 1"}, {"0101804321", "0101814321"}},
        {"an empty second line equals a null one",
         {"Mor", "Skolevej 1", QString("")},
         homeDad,
         {"Mor+Far@Skolevej 1"},
         {"0101804321", "0101814321"}},
        {"only the mother", home, {"Far", "Havnegade 7"}, {"Mor+@Skolevej 1"}, {"0101804321"}},
        {"only the father", {"Mor", "Havnegade 7"}, homeDad, {"Far+@Skolevej 1"}, {"0101814321"}},
        {"the father elsewhere gets post",
         home,
         {"Far", "Havnegade 7", {}, 8830, 1},
         {"Mor+@Skolevej 1", "Far+@Havnegade 7"},
         {"0101804321", "0101814321"}},
        {"the mother elsewhere gets post",
         {"Mor", "Havnegade 7", {}, 8830, 1},
         homeDad,
         {"Far+@Skolevej 1", "Mor+@Havnegade 7"},
         {"0101814321", "0101804321"}},
        {"both elsewhere, both get post: father first",
         {"Mor", "Havnegade 7", {}, 8830, 1},
         {"Far", "Mosevej 2", {}, 8830, 1},
         {"Far+@Mosevej 2", "Mor+@Havnegade 7"},
         {"0101814321", "0101804321"}},
        {"another postcode is another address",
         {"Mor", "Skolevej 1", {}, 8832},
         homeDad,
         {"Far+@Skolevej 1"},
         {"0101814321"}},
        {"neither at home nor getting post",
         {"Mor", "Havnegade 7"},
         {"Far", "Mosevej 2"},
         {"+@Skolevej 1"},
         {}},
        {"no parents", {}, {}, {"+@Skolevej 1"}, {}},
        {"a dead mother at home is no recipient",
         {"Mor", "Skolevej 1", {}, 8830, 1, 90},
         homeDad,
         {"Far+@Skolevej 1"},
         {"0101814321"}},
        {"a dead father elsewhere with post is none either",
         home,
         {"Far", "Havnegade 7", {}, 8830, 1, 90},
         {"Mor+@Skolevej 1"},
         {"0101804321"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMemData out;
        // Must be new for each case, as the list is compared whole.
        QStringList addressed;
        letters::BuildRecipients(pupil(c.mor, c.far), true, out, &addressed);
        EXPECT_EQ(recipients(out), c.expected);
        EXPECT_EQ(addressed, c.addressed);
    }
}

TEST(Recipients, AParentsColumnsMoveIntoTheMothersAndTheRestOfTheRowIsThePupils)
{
    TMemData out;
    // The father lives elsewhere and gets post, so row 0 is the mother's and row 1 his. His
    // postcode differs from the pupil's, so a value not moved would show.
    letters::BuildRecipients(pupil({"Mor", "Skolevej 1"}, {"Far", "Havnegade 7", "2. th", 8832, 1}),
                             true, out);
    ASSERT_EQ(out.RecordCount(), 2);
    EXPECT_EQ(out.Text(1, "MORCPRNR"), "0101814321");
    EXPECT_EQ(out.Text(1, "MORFORNAVN"), "Far");
    EXPECT_EQ(out.Text(1, "MORADRESSE2"), "2. th");
    EXPECT_EQ(out.Text(1, "MORPOSTNR"), "8832");
    EXPECT_EQ(out.Text(1, "MORPOSTMODTAGER"), "1");
    // Emptied after the move, or the father would be named twice in his own row.
    for (const char *far : {"FARCPRNR", "FARFORNAVN", "FARADRESSE1", "FARPOSTNR"})
        EXPECT_TRUE(out.Value(1, far).isNull()) << far;
    EXPECT_EQ(out.Text(1, "PID"), "1");
    // Still the pupil's address; the one the letter goes to is in MORADRESSE1.
    EXPECT_EQ(out.Text(1, "ADRESSE1"), "Skolevej 1");
    EXPECT_EQ(out.Text(0, "MORFORNAVN"), "Mor");
}

TEST(Recipients, WithoutAServedParentTheNamesAndAddressesAreEmptied)
{
    // Neither parent lives with the pupil or gets post. One row still comes out, so the pupil is
    // not lost, but without a parent's name or address in it.
    TMemData out;
    letters::BuildRecipients(pupil({"Mor", "Havnegade 7"}, {"Far", "Mosevej 2"}), true, out);
    ASSERT_EQ(out.RecordCount(), 1);
    for (const char *column : {"MORFORNAVN", "MORADRESSE1", "MORPOSTNR", "MORPOSTBY", "FARFORNAVN",
                               "FARADRESSE1", "FARPOSTNR", "FARPOSTBY"})
        EXPECT_TRUE(out.Value(0, column).isNull()) << column;
    EXPECT_EQ(out.Text(0, "FORNAVN"), "Elev");
}

TEST(Recipients, ToPupilsEveryRowAsItIs)
{
    // Both parents would get a row of their own if custodians were asked for; here the pupil keeps
    // one row with the mother's columns intact.
    TMemData two = pupil({"Mor", "Havnegade 7", {}, 8830, 1}, {"Far", "Mosevej 2", {}, 8830, 1});
    const int r = two.AppendRow();
    // The second row has nothing but its PID and must still come through.
    two.SetValue(r, "PID", 2);
    TMemData out;
    QStringList addressed;
    letters::BuildRecipients(two, false, out, &addressed);
    ASSERT_EQ(out.RecordCount(), 2);
    EXPECT_EQ(out.Text(0, "MORFORNAVN"), "Mor");
    EXPECT_EQ(out.Text(1, "PID"), "2");
    // The list holds parents only, so letters to pupils add nothing to it.
    EXPECT_TRUE(addressed.isEmpty());
}

} // namespace
