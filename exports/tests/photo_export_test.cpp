/*
 * Exercises the photographer export on rows built in memory, for pupils and for staff. runFoto()
 * supplies the school, the time and callbacks for protection and logging, runs one variant and
 * returns the lines, file name and logged fields for comparison. The variant, 1 to 4, selects
 * layout and file name, and staff use a derived class with its own rules. The later tests cover
 * sort order, variants without a layout and rows that lack columns.
 */
#include "exports/export_selection.h"
#include "exports/photo_export.h"
#include "exports/photo_window.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// Rows of a selection from column names and values.
ExportSelection fotoRows(const QStringList &Fields, const QList<QVariantList> &Rows)
{
    return ExportSelection(Fields, Rows);
}

const QStringList fotoPupilFields = {"PID",          "KLASSEBETEGNELSE", "KLASSETRIN", "KLASSESPOR",
                                     "FORNAVN",      "EFTERNAVN",        "CPRNR",      "ADRESSE1",
                                     "ADRESSE2",     "POSTNR",           "BYNAVN",     "TLF_HJEM",
                                     "FOEDSELSDATO", "SKOLEKODE",        "MOR",        "FAR"};

QVariantList fotoPupil(int Pid, const QString &Klasse, int Trin, const QString &Spor,
                       const QString &Fornavn, const QString &Efternavn, const QString &Cpr)
{
    // The values follow fotoPupilFields by position, so a new column must be added to both at the
    // same place. The semicolon in the street and the quotes in the father's name test separators
    // and quoting; each parent is packed into parts split by §.
    return {Pid,
            Klasse,
            Trin,
            Spor,
            Fornavn,
            Efternavn,
            Cpr,
            "Vej 1; st.",
            "Baghuset",
            8210,
            "Aarhus V",
            "86 10 20 30",
            QDate(2018, 3, 12),
            "751001",
            "Mona§Ålund§Vej 1§§8210§Aarhus V§0§1§1§0101804000",
            "Ib \"Store\"§Ålund§§§§§§§§"};
}

struct FotoRun
{
    QStringList lines;
    QString fileName;
    QStringList logged; // field lists
    QString cprs;
};

FotoRun runFoto(bool Staff, const ExportSelection &Rows, int Variant, bool Administration = false,
                const QSet<QString> &AddressProtected = {},
                const QSet<QString> &PhoneProtected = {})
{
    FotoRun run;
    // Both kinds are held through a TFotoEksport pointer, so the steps below are the same for
    // either. The exporter receives run.lines here and fills it later, so run must outlive it.
    std::unique_ptr<TFotoEksport> eksport =
        Staff ? std::make_unique<TFotoEksportPersonale>(Rows, run.lines)
              : std::make_unique<TFotoEksport>(Rows, run.lines);
    eksport->SetAdministrationMode(Administration);
    // The flags come from two separate sets, so a test can protect the address without the phone
    // number or the reverse.
    eksport->Protection = [&](const QString &Cpr) {
        TAddressProtection p;
        p.Protected = AddressProtected.contains(Cpr);
        p.PhoneProtected = PhoneProtected.contains(Cpr);
        return p;
    };
    eksport->Log = [&](const QString &Fields, const QString &Cprs) {
        run.logged << Fields;
        run.cprs = Cprs;
    };
    // Set before Execute(), because variant 3 writes the school and the time into its heading
    // line.
    eksport->Skole = {"751001", "Skovbakkeskolen", "86 12 34 56"};
    eksport->Tidspunkt = QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7));
    eksport->Execute(Variant);
    run.fileName = eksport->GetFileName();
    return run;
}

} // namespace

TEST(FotoEksport, EachPupilLayoutFromOneRow)
{
    const ExportSelection rows =
        fotoRows(fotoPupilFields, {fotoPupil(2971, "3.b", 3, "b", "Søren", "Ålund", "1203184006")});
    const QString heading = "\"751001\",\"751001 Skovbakkeskolen\",\"86 12 34 56\","
                            "\"01-12-2026 09:05:07\",";
    // Variants 1 and 4 give pupils the same line and file name; 2 leaves out town and birth date.
    // Variant 3 puts quoted values between commas, so the semicolon in the street stays, while
    // quotes inside a value are doubled. It also adds a heading and writes surnames before first
    // names.
    const struct
    {
        int variant;
        QString fileName;
        QStringList lines;
        const char *fields;
    } cases[] = {
        {1,
         "elever_751001.csv",
         {"2971;3.b;Søren;Ålund;Vej 1  st., Baghuset;8210;Aarhus V;86 10 20 30;120318;"},
         EksportFelter::FotoElever},
        {2,
         "skolefoto_751001.csv",
         {"2971;3.b;Søren;Ålund;Vej 1  st., Baghuset;8210;86 10 20 30;"},
         EksportFelter::FotoElever},
        {3,
         "Fotofil_751001.csv",
         {heading, "\"2971\",\"3.b\",\"Ålund\",\"Søren\",\"120318\",\"Ålund\",\"Mona\",\"Ålund\","
                   "\"Ib \"\"Store\"\"\",\"Vej 1; st.\",\"8210\",\"Aarhus V\",\"86 10 20 30\","},
         EksportFelter::FotoElever3},
        {4,
         "elever_751001.csv",
         {"2971;3.b;Søren;Ålund;Vej 1  st., Baghuset;8210;Aarhus V;86 10 20 30;120318;"},
         EksportFelter::FotoElever},
    };
    for (const auto &c : cases) {
        const FotoRun run = runFoto(false, rows, c.variant);
        EXPECT_EQ(run.fileName, c.fileName) << c.variant;
        EXPECT_EQ(run.lines, c.lines) << c.variant;
        EXPECT_EQ(run.logged, QStringList{QString::fromLatin1(c.fields)}) << c.variant;
        EXPECT_EQ(run.cprs, "1203184006");
    }
}

TEST(FotoEksport, ProtectionEmptiesTheFieldsAndKeepsTheirCount)
{
    const QString cpr = "1203184006";
    const ExportSelection rows =
        fotoRows(fotoPupilFields, {fotoPupil(2971, "3.b", 3, "b", "Søren", "Ålund", cpr)});
    // Address, post code, town and phone become empty in place, so later columns do not shift: in
    // variant 1 the birth date 120318 is still the ninth field. The parents' names in variant 3
    // are not blanked. Staff lines leave the class empty even though the row has 3.b.
    const struct
    {
        bool staff;
        int variant;
        QString line; // the last line
    } cases[] = {
        {false, 1, "2971;3.b;Søren;Ålund;;;;;120318;"},
        {false, 2, "2971;3.b;Søren;Ålund;;;;"},
        {false, 3,
         "\"2971\",\"3.b\",\"Ålund\",\"Søren\",\"120318\",\"Ålund\",\"Mona\",\"Ålund\","
         "\"Ib \"\"Store\"\"\",\"\",\"\",\"\",\"\","},
        {false, 4, "2971;3.b;Søren;Ålund;;;;;120318;"},
        {true, 1, "2971;;Søren;Ålund;;;;;120318;;"},
        {true, 2, "2971;;Søren;Ålund;;;;"},
        {true, 3,
         "\"2971\",\"\",\"Ålund\",\"Søren\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","},
    };
    for (const auto &c : cases) {
        const FotoRun run = runFoto(c.staff, rows, c.variant, false, {cpr}, {cpr});
        // last() needs a list that is not empty; it is used because variant 3 puts its heading
        // first.
        ASSERT_FALSE(run.lines.isEmpty());
        EXPECT_EQ(run.lines.last(), c.line) << c.staff << " " << c.variant;
    }
}

TEST(FotoEksport, StaffLayoutsFileNamesAndRecords)
{
    const ExportSelection rows =
        fotoRows({"PID", "FORNAVN", "EFTERNAVN", "CPRNR", "INITIALER", "ADRESSE1", "ADRESSE2",
                  "POSTNR", "BYNAVN", "TLF_HJEM", "SKOLEKODE"},
                 {{1502, "Åse", "Berg", "0101804000", "AB", "Lærervej 2", QVariant(), 8210,
                   "Aarhus V", "20 30 40 50", "751001"},
                  {1501, "Carl", "Andersen", "0202804000", "CA", "Skolegade 1", "1. th", 8000,
                   "Aarhus C", QVariant(), "751001"}});
    // The rows give Berg before Andersen, so the sort is visible. Variant 1 ends with the initials
    // CA, and variant 4 is the same line without them. Variant 3 has three lines, a heading and
    // two people, and logs nothing. Carl's missing phone and the absent birth date column leave
    // empty fields.
    const struct
    {
        int variant;
        QString fileName;
        QString first; // Andersen comes first: staff always by name
        int lines;
        bool logged;
    } cases[] = {
        {1, "lærer_751001.csv", "1501;;Carl;Andersen;Skolegade 1, 1. th;8000;Aarhus C;;;CA;", 2,
         true},
        {2, "skolefoto_lærer751001.csv", "1501;;Carl;Andersen;Skolegade 1, 1. th;8000;;", 2, true},
        {3, "Fotofil_lærer751001.csv",
         "\"751001\",\"751001 Skovbakkeskolen\",\"86 12 34 56\",\"01-12-2026 09:05:07\",", 3,
         false},
        {4, "lærer_751001.csv", "1501;;Carl;Andersen;Skolegade 1, 1. th;8000;Aarhus C;;;", 2, true},
    };
    for (const auto &c : cases) {
        const FotoRun run = runFoto(true, rows, c.variant);
        EXPECT_EQ(run.fileName, c.fileName) << c.variant;
        ASSERT_EQ(run.lines.size(), c.lines) << c.variant;
        EXPECT_EQ(run.lines.first(), c.first) << c.variant;
        EXPECT_EQ(run.logged.size(), c.logged ? 1 : 0) << c.variant;
        if (c.logged) {
            EXPECT_EQ(run.logged.first(), QString::fromLatin1(EksportFelter::FotoPersonale));
        }
    }
    // Index 0 is the heading. The street is written without the second address line, "1. th".
    EXPECT_EQ(runFoto(true, rows, 3).lines[1],
              "\"1501\",\"\",\"Andersen\",\"Carl\",\"\",\"\",\"\",\"\",\"\",\"Skolegade "
              "1\",\"8000\",\"Aarhus C\",\"\",");
}

TEST(FotoEksport, PupilOrderByClassOrByNameInAnAdministration)
{
    // By class the order is 3.a, 3.b, 5.a, so ids 3, 2, 1. In an administration it is Ager, Berg,
    // Ceder, so ids 2, 1, 3. The input order matches neither.
    const ExportSelection rows =
        fotoRows(fotoPupilFields, {fotoPupil(1, "5.a", 5, "a", "Anna", "Berg", "1"),
                                   fotoPupil(2, "3.b", 3, "b", "Bo", "Ager", "2"),
                                   fotoPupil(3, "3.a", 3, "a", "Cai", "Ceder", "3")});
    const auto pids = [](const FotoRun &run) {
        QStringList out;
        for (const QString &l : run.lines)
            out << l.section(';', 0, 0);
        return out;
    };
    EXPECT_EQ(pids(runFoto(false, rows, 1, false)), QStringList({"3", "2", "1"}));
    EXPECT_EQ(pids(runFoto(false, rows, 1, true)), QStringList({"2", "1", "3"}));
    // The school code is read before the rows are sorted.
    EXPECT_EQ(runFoto(false, rows, 2).fileName, "skolefoto_751001.csv");
}

TEST(FotoEksport, AVariantOutsideOneToFourProducesNothing)
{
    const ExportSelection rows =
        fotoRows(fotoPupilFields, {fotoPupil(1, "5.a", 5, "a", "Anna", "Berg", "1")});
    // Neither kind falls back to a default layout for such a number, and the file name stays empty
    // too.
    for (int variant : {0, 5, 255, -1}) {
        for (bool staff : {false, true}) {
            const FotoRun run = runFoto(staff, rows, variant);
            EXPECT_TRUE(run.lines.isEmpty()) << variant;
            EXPECT_TRUE(run.logged.isEmpty()) << variant;
            EXPECT_TRUE(run.fileName.isEmpty()) << variant;
        }
    }
    // A photographer type outside the range becomes variant 0, which the loop above shows to
    // produce nothing.
    for (const auto &[type, variant] : {std::pair{0, 0}, {1, 1}, {4, 4}, {5, 0}, {-3, 0}})
        EXPECT_EQ(FotoEksportVariant(type), variant) << type;
}

TEST(FotoEksport, MissingColumnsAndTheCprList)
{
    // No birth date, no parents, no CPR column: empty fields, never a crash.
    const ExportSelection rows =
        fotoRows({"PID", "FORNAVN", "EFTERNAVN", "SKOLEKODE"}, {{7, "Ida", "Ny\r\nLinje", "1"}});
    // CR and LF each become one space, hence the two spaces in the surname, so a value cannot
    // break a line in two. Absent columns still leave their empty fields.
    EXPECT_EQ(runFoto(false, rows, 1).lines, QStringList{"7;;Ida;Ny  Linje;;;;;;"});
    EXPECT_TRUE(DataSetCprList(rows).isEmpty());
    EXPECT_EQ(DataSetCprList(fotoRows({"CPRNR"}, {{"1"}, {"2"}})), "1,2");
}
