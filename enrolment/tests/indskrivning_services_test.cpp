/*
 * Checks the services behind the enrolment screens: how schools and enrolments are ordered, when a
 * child counts as enrolled, what colour a row gets, how settings are kept, and how a child is
 * placed in a class. Where a rule can be called alone, it is first tried on plain values and then
 * on objects loaded from the fixture's database. Loaded objects belong to a unit of work that a
 * test normally shares between its loaders, so what one loader fills in is seen by the next. Class
 * history is a separate step, to be loaded before an enrolment is asked whether it is established.
 */
#include "core/dataobjects/skole_objects.h"
#include "core/db/db_error.h"
#include "enrolment/bornehave.h"
#include "enrolment/indskrivning.h"
#include "enrolment/indskrivning_farver.h"
#include "enrolment/indskrivning_indstillinger.h"
#include "enrolment/indskrivning_populator.h"
#include "enrolment/indskrivning_util.h"
#include "enrolment/indskrivningsonske.h"
#include "enrolment/klasse_historik.h"
#include "enrolment/person.h"
#include "enrolment/sfo_populator.h"
#include "enrolment/skole_sortering.h"
#include "enrolment/sprog.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QStandardItemModel>

namespace {

using tests::IndskrivningTest;
using tests::messageOf;

// Keeps the order of the list, which is what the sorting test compares.
QStringList namesOf(const QList<Skole::TSkole *> &skoler)
{
    QStringList names;
    for (Skole::TSkole *s : skoler)
        names << s->GetNavn();
    return names;
}

TEST_F(IndskrivningTest, OwnSchoolsAndTheAdministrationComeFirst)
{
    // Seen from 860, its own school and the administration come first and the others follow by
    // name. Seen from 861, Bakke Skole leads, and Forvaltningen has no special place: it falls
    // last among the rest by its name.
    const struct
    {
        int kommune;
        QStringList expected;
    } cases[] = {
        {860, {"Aaby Skole", "Forvaltningen", "Bakke Skole, Nabo Kommune", "Centrum Privatskole"}},
        {861, {"Bakke Skole, Nabo Kommune", "Aaby Skole", "Centrum Privatskole", "Forvaltningen"}},
    };
    for (const auto &c : cases) {
        // The ids are given out of order, so that the loading can't produce the expected result by
        // itself. Both cases load with 860 and differ just in the municipality passed to Sort.
        QList<Skole::TSkole *> skoler =
            TSkolePopulator(db(), uow()).LoadByIds({"6004", "6001", "6002", "6003"}, 860);
        TSkoleSortering::Sort(skoler, c.kommune);
        EXPECT_EQ(namesOf(skoler), c.expected) << c.kommune;
    }
}

TEST_F(IndskrivningTest, OrderByTheSortedPersonColumnsInColumnOrder)
{
    using K = TSorteringsKolonne;
    // A column holds a field, a direction and whether it is sorted. Unsorted ones, such as CPRNR
    // in the first case, are skipped, and so are fields that are not the person's own, like
    // ETABLERETTEKST. If nothing remains, the result is empty, without a bare "order by".
    const struct
    {
        QList<K> kolonner;
        QString expected;
    } cases[] = {
        {{{"CPRNR"},
          {"EFTERNAVN", Qt::DescendingOrder, true},
          {"FORNAVN", Qt::AscendingOrder, true}},
         "order by TPERSON_EFTERNAVN DESC, TPERSON_FORNAVN ASC"},
        {{{"FORNAVN", Qt::AscendingOrder, true}, {"EFTERNAVN", Qt::DescendingOrder, true}},
         "order by TPERSON_FORNAVN ASC, TPERSON_EFTERNAVN DESC"},
        {{{"DISTRIKT", Qt::AscendingOrder, true}, {"CPRNR", Qt::DescendingOrder, true}},
         "order by TPERSON_DISTRIKT ASC, TPERSON_CPRNR DESC"},
        {{{"ETABLERETTEKST", Qt::DescendingOrder, true},
          {"ONSKE1SKOLENAVN", Qt::AscendingOrder, true}},
         ""},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TIndskrivningPopulator::BuildOrderBy(c.kolonner), c.expected);

    // Uses the first case again, so a change to that row changes this load too. Surnames
    // descending put Vest first and Bakke last.
    const QList<TIndskrivning *> list =
        TIndskrivningPopulator(db(), uow())
            .LoadByIds(860, {"6001", "6002", "6003", "6004", "6005", "6006"}, cases[0].kolonner);
    QStringList names;
    for (TIndskrivning *i : list)
        names << i->Person()->Efternavn();
    EXPECT_EQ(names, QStringList({"Vest", "Sand", "Lund", "Holm", "Dal", "Bakke"}));
    EXPECT_EQ(TIndskrivningPopulator::PersonIds(list).size(), 6);
    // The first enrolment is Vest's because of the order above; these two checks depend on it.
    EXPECT_EQ(list[0]->Sprogscreening(), "Ja");
    EXPECT_EQ(list[0]->Person()->Modersmal()->Navn(), "Arabisk");
}

TEST(IndskrivningGrid, TheGridsSortedColumnGivesTheOrder)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"CPRNR", "FORNAVN", "EFTERNAVN", "ETABLERETTEKST"});
    grid::GridView view;
    view.setSourceModel(&model);
    // The view lists the columns in another order than the model, so the sorted one has to be
    // found by its field and not by its position.
    view.setColumns({grid::Column("ETABLERETTEKST"), grid::Column("EFTERNAVN"),
                     grid::Column("FORNAVN"), grid::Column("CPRNR")});
    const struct
    {
        const char *field;
        Qt::SortOrder order;
        QString expected;
    } cases[] = {
        {"EFTERNAVN", Qt::DescendingOrder, "order by TPERSON_EFTERNAVN DESC"},
        {"CPRNR", Qt::AscendingOrder, "order by TPERSON_CPRNR ASC"},
        {"ETABLERETTEKST", Qt::AscendingOrder, ""},
    };
    for (const auto &c : cases) {
        // Each sort replaces the one before. Otherwise the second case would still name EFTERNAVN,
        // and the third would still order by CPRNR instead of giving an empty text.
        view.sortByField(c.field, c.order);
        EXPECT_EQ(TIndskrivningPopulator::BuildOrderBy(TIndskrivningPopulator::KolonnerAf(view)),
                  c.expected)
            << c.field;
    }
}

// The placement of enrolment 6006 runs from 2027-08-01 to 2028-07-31 with both days included, so
// the days just outside don't count. Enrolment 6001 is not established on any of these dates.
TEST_F(IndskrivningTest, AClassPlacementCoveringTheDateEstablishes)
{
    const struct
    {
        QDate dato;
        bool indskrevet;
    } cases[] = {
        {QDate(2027, 8, 1), true},  // the first day of the dated placement
        {QDate(2028, 7, 31), true}, // its last day
        {QDate(2027, 7, 31), false},
        {QDate(2028, 8, 1), false},
    };
    for (const auto &c : cases) {
        // A fresh unit of work for each date, so that history loaded for one date is not found
        // again on the objects of the next.
        TUnitOfWork own(db());
        TIndskrivningPopulator loader(db(), own);
        const QList<TIndskrivning *> list = loader.LoadByIds(860, {"6001", "6006"});
        loader.LoadKlasseHistorik(list, c.dato);
        for (TIndskrivning *i : list) {
            const bool gustav = i->Id.toInt() == 6006;
            EXPECT_EQ(i->Indskrevet(), gustav && c.indskrevet) << c.dato.toString().toStdString();
            // && binds tighter than ?:, so the school's name is expected just when both conditions
            // hold.
            EXPECT_EQ(i->IndskrevetTekst(), gustav && c.indskrevet ? "Dalby Skole" : "");
        }
    }
}

TEST_F(IndskrivningTest, RowColours)
{
    // The rules are tried in a fixed order. An established child has no status; then one that is
    // not started is IkkePaabegyndt, even with an accepted wish; then acceptance outranks a mere
    // first wish.
    const struct
    {
        bool indskrevet, startet, accepteret, onske1;
        std::optional<TIndskrivningStatus> status;
    } rules[] = {
        {true, false, false, false, std::nullopt},
        {false, false, true, true, TIndskrivningStatus::IkkePaabegyndt},
        {false, true, false, false, TIndskrivningStatus::UdenOenske},
        {false, true, false, true, TIndskrivningStatus::MedOenske},
        {false, true, true, false, TIndskrivningStatus::Accepteret},
        {false, true, true, true, TIndskrivningStatus::Accepteret},
    };
    for (const auto &r : rules)
        EXPECT_EQ(TIndskrivningFarver::StatusOf(r.indskrevet, r.startet, r.accepteret, r.onske1),
                  r.status);

    const TIndskrivningFarver farver;
    const struct
    {
        TIndskrivningStatus status;
        QColor color;
        QString caption;
    } styles[] = {
        {TIndskrivningStatus::IkkePaabegyndt, QColor(219, 152, 149), "Indskrivning ej påbegyndt"},
        {TIndskrivningStatus::UdenOenske, QColor(226, 179, 131), "Uden skoleønske"},
        {TIndskrivningStatus::MedOenske, QColor(217, 211, 140), "Med skoleønske"},
        {TIndskrivningStatus::Accepteret, QColor(175, 220, 148), "Med accepteret skoleønske"},
    };
    for (const auto &s : styles) {
        EXPECT_EQ(farver.Style(s.status).Color, s.color) << s.caption.toStdString();
        EXPECT_EQ(farver.Style(s.status).Caption, s.caption);
    }

    TIndskrivningPopulator loader(db(), uow());
    const QList<TIndskrivning *> list =
        loader.LoadByIds(860, {"6001", "6002", "6004", "6005", "6006"});
    // GetStyle needs to know whether the child is established, so the history is loaded first. The
    // date is the first day of the placement of 6006, which is why that enrolment ends up without
    // a style.
    loader.LoadKlasseHistorik(list, QDate(2027, 8, 1));
    // Holds pointers to the styles inside farver, which must outlive it. The checks compare
    // addresses, so GetStyle has to return farver's own entry and not a copy.
    QHash<int, const TIndskrivningStyle *> byId;
    for (TIndskrivning *i : list)
        byId.insert(i->Id.toInt(), farver.GetStyle(*i));
    EXPECT_EQ(byId[6001], &farver.Style(TIndskrivningStatus::Accepteret));
    EXPECT_EQ(byId[6002], &farver.Style(TIndskrivningStatus::IkkePaabegyndt));
    EXPECT_EQ(byId[6004], &farver.Style(TIndskrivningStatus::MedOenske));
    EXPECT_EQ(byId[6005], &farver.Style(TIndskrivningStatus::Accepteret));
    EXPECT_EQ(byId[6006], nullptr);
}

TEST_F(IndskrivningTest, SettingsOfTheMunicipality)
{
    // 860 has stored settings and comes back Clean. For 861 there are none, so FindForKommune
    // gives a New object with its flags off, which becomes a row when the unit of work commits.
    auto *lindby = TIndskrivningIndstillinger::FindForKommune(db(), uow(), 860);
    auto *nabo = TIndskrivningIndstillinger::FindForKommune(db(), uow(), 861);
    const struct
    {
        const char *property;
        bool lindby, nabo;
    } flags[] = {
        {"ValideringPaOenske2", true, false}, // NULL reads as on
        {"KommentarVedUdsatSkolestartAktiv", true, false},
        {"Fototilladelser", true, false},
        {"Transporttilladelser", false, false},
        {"VisOenske3", true, false},
        {"BoernehaveHentOplysTilladt", true, false},
        {"KontaktPersonTilladt", false, false},
        {"KunForvaltningKanIndskriveElever", true, false},
        {"AfdelingErObligatorisk", false, false},
    };
    for (const auto &f : flags) {
        QVariant v;
        lindby->GetAttribute(f.property, v);
        EXPECT_EQ(v.toBool(), f.lindby) << f.property;
        nabo->GetAttribute(f.property, v);
        EXPECT_EQ(v.toBool(), f.nabo) << f.property;
    }
    EXPECT_EQ(lindby->WebAabenFra().toDateTime(), QDateTime(QDate(2026, 11, 1), QTime(8, 0)));
    EXPECT_FALSE(nabo->WebAabenFra().isValid());
    EXPECT_FALSE(nabo->WebAabenTil().isValid());
    EXPECT_EQ(lindby->TekstAndenskole(), "Du kan ønske en anden skole.");
    EXPECT_EQ(lindby->State, dos::Clean);
    EXPECT_EQ(nabo->State, dos::New);

    lindby->SetTekst("TekstAndenskole", "Andre skoler kan ønskes.");
    EXPECT_EQ(lindby->State, dos::Dirty);
    // 4000 characters is the limit, so 4001 is the shortest text refused.
    EXPECT_EQ(messageOf([&] { lindby->SetTekst("TekstDataLovgivning", QString(4001, u'x')); }),
              "Teksten må højst være på 4000 tegn.");
    nabo->SetValideringPaOenske2(true);
    // One commit writes both objects: the changed text as an update for 860 and the new settings
    // as an insert for 861.
    uow().Commit();
    EXPECT_EQ(scalar("SELECT TEKST_ANDENSKOLE FROM INDSKRIVNING_INDSTILLINGER WHERE KOMMUNE_ID = "
                     "860")
                  .toString(),
              "Andre skoler kan ønskes.");
    // Joining with NULL gives NULL in SQL, so "100" also shows that the flags left off are stored
    // as 0 and not as NULL.
    EXPECT_EQ(scalar("SELECT OENSKE2_VALIDERING || KOMMENTAR_UDSATSKOLESTART || VIS_OENSKE3 FROM "
                     "INDSKRIVNING_INDSTILLINGER WHERE KOMMUNE_ID = 861")
                  .toString(),
              "100");
    // Unlike FindForKommune, a lookup by an id that doesn't exist throws.
    EXPECT_EQ(
        messageOf([&] { TDataObject::FindOrLoad<TIndskrivningIndstillinger>(db(), uow(), 1); }),
        "IndskrivningIndstillinger ikke fundet");
}

TEST_F(IndskrivningTest, LanguagesKindergartensAndAfterSchoolCare)
{
    QStringList sprog;
    for (TSprog *s : TSprogPopulator(db(), uow()).LoadAll())
        sprog << s->Navn();
    EXPECT_TRUE(sprog.contains("Engelsk"));
    EXPECT_TRUE(sprog.contains("Dansk"));

    QStringList bornehaver;
    for (TBornehave *b : TBornehavePopulator(db(), uow()).LoadForKommune(860))
        bornehaver << b->Navn();
    // Sorted here, so the test doesn't depend on the order in which the names are loaded.
    bornehaver.sort();
    EXPECT_EQ(bornehaver, QStringList({"Mariehønen", "Solsikken"}));

    TSFOPopulator sfoer(db(), uow());
    EXPECT_EQ(sfoer.LoadByKommune(860).size(), 2);
    const QList<Skole::TSkole *> skoler =
        TSkolePopulator(db(), uow()).LoadByIds({"6005", "6001"}, 860);
    // The schools were asked for as 6005 and 6001, yet the list of 6001 comes first.
    QList<TSFOListe *> lists = sfoer.LoadForSkoler(skoler);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0]->Id.toInt(), 6001);
    EXPECT_EQ(lists[0]->AlleNavne(), "SFO Aaby");
    EXPECT_EQ(lists[1]->AlleNavne(), "SFO Dalby");
    // The loader ties the list to the school object itself: looking the school up in the same unit
    // of work leads to the very same list.
    EXPECT_EQ(TDataObject::FindOrLoad<Skole::TSkole>(db(), uow(), 6001)->GetSFOer(), lists[0]);

    // Lists that have their members are not filled again.
    school.exec("INSERT INTO TFRITIDSORDNINGTILSKOLE (ID, FRITIDSORDNING_ID, SKOLE_ID) VALUES "
                "(6003, 6002, 6001)");
    // The new link would give school 6001 a second scheme if its list were read again. The name is
    // unchanged because a list that has been filled is left as it is.
    lists = sfoer.LoadForSkoler(skoler);
    EXPECT_EQ(lists[0]->AlleNavne(), "SFO Aaby");
}

// Etabler places the child in a class of the accepted school and notes the date, or throws and
// leaves both undone. The cases run one after another on the same database.
TEST_F(IndskrivningTest, EstablishingPlacesTheChildAtTheAcceptedSchool)
{
    TIndskrivningUtil util(db(), uow());
    const struct
    {
        int indskrivning, kommune;
        std::string message;
        const char *klasse;
    } cases[] = {
        {6001, 860, "", "0.A"}, // the reception class of the district school
        {6005, 860, "", "STD"}, // no reception class at the accepted school yet
        {6004, 860, "Indskrivningen har ingen accepteret skole", nullptr},
        {6003, 861, "Indskrivning ikke fundet", nullptr}, // another municipality's enrolment
    };
    for (const auto &c : cases) {
        const std::string message =
            messageOf([&] { util.Etabler(c.indskrivning, c.kommune, QDate(2026, 12, 1)); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Whether the call succeeded or threw, its write transaction must be finished, or the next
        // case would start inside it.
        EXPECT_FALSE(dm.pFIBTransactionWrite.active());
        // Goes from the enrolment through its person to the class placement, and limits the
        // classes to two school-year rows. A placement without an end date is shown as "-".
        const QString placement =
            QStringLiteral("SELECT H.BETEGNELSE || ' ' || ETH.FRA_DATO || ' ' || "
                           "COALESCE(ETH.TIL_DATO, '-') FROM TELEVTILHOLD ETH INNER JOIN THOLD H "
                           "ON H.ID = ETH.HOLDID INNER JOIN TINDSKRIVNING I ON I.PERSON_ID = "
                           "ETH.ELEVID WHERE I.ID = %1 AND H.SKOLEARID IN (6002, 6003)")
                .arg(c.indskrivning);
        const QString dato =
            QStringLiteral("SELECT INDSKREVET_DATO FROM TINDSKRIVNING WHERE ID = %1")
                .arg(c.indskrivning);
        if (c.klasse) {
            // Two dates are kept apart: the placement begins on 2027-08-01, the first day of the
            // school year, while INDSKREVET_DATO keeps the date passed to Etabler, 2026-12-01.
            EXPECT_EQ(scalar(placement).toString(), QString::fromUtf8(c.klasse) + " 2027-08-01 -");
            EXPECT_EQ(scalar(dato).toDate(), QDate(2026, 12, 1));
        } else {
            // A null value here means that the refused call left no placement behind.
            EXPECT_TRUE(scalar(placement).isNull());
            EXPECT_TRUE(scalar(dato).isNull());
        }
    }
    // Established twice, the child keeps its one placement.
    util.Etabler(6001, 860, QDate(2026, 12, 2));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6101"), 1);

    TIndskrivningPopulator loader(db(), uow());
    // Loaded through the unit of work that util was given, and read for the day the placements
    // begin, so both children must now count as enrolled.
    const QList<TIndskrivning *> list = loader.LoadByIds(860, {"6001", "6005"});
    loader.LoadKlasseHistorik(list, QDate(2027, 8, 1));
    for (TIndskrivning *i : list)
        EXPECT_TRUE(i->Indskrevet()) << i->Id.toInt();
}

} // namespace
