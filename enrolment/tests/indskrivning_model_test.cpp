/*
 * Tests the enrolment objects against the demo database. Objects are loaded or created inside a
 * unit of work, changed through their setters and written by Commit, after which the columns are
 * read back with plain SQL. That separates what an object answers in memory from what is stored,
 * and for the accepted school the two differ on purpose. The unit of work hands out the same
 * object for the same row, so pointers can be compared. The later tests cover persons, relations,
 * refused operations and the link between district and siblings.
 */
#include "core/dataobjects/skole_objects.h"
#include "core/db/db_error.h"
#include "enrolment/bornehave.h"
#include "enrolment/indskrivning.h"
#include "enrolment/indskrivning_indstillinger.h"
#include "enrolment/indskrivningsonske.h"
#include "enrolment/person.h"
#include "enrolment/person_relation.h"
#include "enrolment/soskende_relation.h"
#include "enrolment/sprog.h"
#include "enrolment/tests/indskrivning_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using tests::IndskrivningTest;
using tests::messageOf;

// Maps a missing object to 0, so the case tables can write 0 for "none".
int idOf(TDataObject *o)
{
    return o ? o->Id.toInt() : 0;
}

TEST_F(IndskrivningTest, AFirstWishStandsAcceptedAtTheDistrictSchoolOrAPrivateSchool)
{
    const struct
    {
        // A public school needs both the municipality and the district to match: district 1 with
        // school 6004 fails because that school belongs to 861. A private school needs no district
        // match, and a missing district on either side matches nothing.
        QVariant kommune, distrikt;
        int skole, accepteret;
        const char *why;
    } cases[] = {
        {860, 1, 6001, 6001, "the district school"},
        {860, 2, 6005, 6005, "the district school of another district"},
        {860, 9, 6002, 6002, "a private school"},
        {860, 1, 6004, 0, "equal district number in another municipality"},
        {861, 1, 6001, 0, "the child lives in another municipality"},
        {860, QVariant(), 6001, 0, "the child has no district"},
        {860, 1, 6006, 0, "the school has no district"},
    };
    for (const auto &c : cases) {
        auto *barn = TDataObject::CreateNew<TPerson>(db(), uow());
        barn->SetKommune_Id(c.kommune);
        barn->SetDistrikt(c.distrikt);
        auto *i = TIndskrivning::Create(db(), 860, 2027, barn, uow());
        // The acceptance is derived from the first wish, so there is none before a wish is added.
        EXPECT_EQ(i->AccepteretSkole(), nullptr) << c.why;
        i->Onsker()->Add(TIndskrivningsonske::Create(db(), c.skole, QVariant(), uow()));
        EXPECT_EQ(idOf(i->AccepteretSkole()), c.accepteret) << c.why;
        // The object, its id and the automatic flag are separate accessors and must agree.
        EXPECT_EQ(i->AccepteretSkole_Id().toInt(), c.accepteret) << c.why;
        EXPECT_EQ(i->Onske1AccepteresAutomatisk(), c.accepteret != 0) << c.why;
    }
}

TEST_F(IndskrivningTest, AnImplicitAcceptanceIsNeverStored)
{
    const struct
    {
        // accepteret is what the object answers, stored what the column holds after the commit.
        // Just 6005 has both, because its acceptance was given explicitly and is not derived from
        // the first wish.
        int indskrivning, accepteret;
        QVariant stored;
    } cases[] = {
        {6001, 6001, QVariant()}, // district school
        {6003, 6002, QVariant()}, // private school
        {6004, 0, QVariant()},    // the neighbour's school
        {6005, 6005, 6005},       // accepted by the allocator
    };
    for (const auto &c : cases) {
        auto *i = TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), c.indskrivning);
        EXPECT_EQ(idOf(i->AccepteretSkole()), c.accepteret) << c.indskrivning;
        // The change makes the row part of the commit; without it the column would not be put to
        // the test.
        i->SetKommentar(QStringLiteral("Set"));
    }
    uow().Commit();
    for (const auto &c : cases) {
        const QVariant stored =
            scalar(QStringLiteral("SELECT ACCEPTERET_SKOLE_ID FROM TINDSKRIVNING WHERE ID = %1")
                       .arg(c.indskrivning));
        // Brings the value to a plain int or an empty QVariant, the two forms used in the case
        // table, whatever integer type the driver returns.
        EXPECT_EQ(stored.isNull() ? QVariant() : QVariant(stored.toInt()), c.stored)
            << c.indskrivning;
    }
}

TEST_F(IndskrivningTest, UpdateKeepsAcceptanceTypeAndCreationTime)
{
    auto *i = TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), 6005);
    // Taken before the commit, to compare with the column afterwards.
    const QDateTime oprettet = i->Oprettet_Tid();
    // The new school holds in memory, but the update leaves this column alone, so the row still
    // says 6005 after the commit.
    i->SetAccepteretSkole(TDataObject::FindOrLoad<Skole::TSkole>(db(), uow(), 6001));
    EXPECT_EQ(idOf(i->AccepteretSkole()), 6001);
    i->SetPladsfordelersNotat(QStringLiteral("Flyttet"));
    uow().Commit();
    EXPECT_EQ(scalar("SELECT ACCEPTERET_SKOLE_ID FROM TINDSKRIVNING WHERE ID = 6005").toInt(),
              6005);
    EXPECT_EQ(scalar("SELECT INDSKRIVNINGSTYPE FROM TINDSKRIVNING WHERE ID = 6005").toInt(), 1);
    EXPECT_EQ(scalar("SELECT OPRETTET_TID FROM TINDSKRIVNING WHERE ID = 6005").toDateTime(),
              oprettet);
    // The note did arrive, which proves that the update ran and that the unchanged columns above
    // were left out of it.
    EXPECT_EQ(scalar("SELECT PLADSFORDELERS_NOTAT FROM TINDSKRIVNING WHERE ID = 6005").toString(),
              "Flyttet");
}

TEST_F(IndskrivningTest, DeletingAWishKeepsThePrioritiesDense)
{
    auto *i = TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), 6005);
    ASSERT_EQ(i->Onsker()->Count(), 3);
    // Fetched before the deletion, since the list no longer leads to this wish afterwards. The
    // object itself lives on, marked as deleted, until the commit removes its row.
    TIndskrivningsonske *first = i->SkoleOnske1();
    i->Onsker()->Delete(0);
    EXPECT_EQ(first->State, dos::Deleted);
    ASSERT_EQ(i->Onsker()->Count(), 2);
    // The wishes behind the deleted one move up, from 1 and 2 to 0 and 1, so SkoleOnske1 is now
    // the former second wish, 6004.
    EXPECT_EQ(i->SkoleOnske1()->Prioritet(), 0);
    EXPECT_EQ(i->SkoleOnske2()->Prioritet(), 1);
    EXPECT_EQ(i->SkoleOnske3(), nullptr);
    EXPECT_EQ(i->SkoleOnske1()->Skole_Id().toInt(), 6004);

    auto *ny = TIndskrivningsonske::Create(db(), 6002, i->GetId(), uow());
    ny->MarkNew();
    i->Onsker()->Add(ny);
    // Add gives the wish its priority from its place in the list: two wishes are left, so the new
    // one gets 2.
    EXPECT_EQ(ny->Prioritet(), 2);
    uow().Commit();
    // This 6005 is the id of the wish itself; in the next query it is the id of the enrolment.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE ID = 6005"), 0);
    // The inner query sorts the rows before LIST joins them, so the text can be compared as a
    // whole.
    EXPECT_EQ(scalar("SELECT LIST(SKOLE_ID || ':' || PRIORITET) FROM (SELECT SKOLE_ID, PRIORITET "
                     "FROM TINDSKRIVNINGSONSKE WHERE INDSKRIVNING_ID = 6005 ORDER BY PRIORITET)")
                  .toString(),
              "6004:0,6005:1,6002:2");
    // The database dates the change of wishes.
    EXPECT_FALSE(
        scalar("SELECT SIDSTE_OENSKE_AENDRING FROM TINDSKRIVNING WHERE ID = 6005").isNull());
}

TEST_F(IndskrivningTest, ANewEnrolmentIsWrittenWithItsWishesAndPermissions)
{
    auto *barn = TDataObject::CreateNew<TPerson>(db(), uow());
    barn->SetCPRNR(QStringLiteral("1010214005"));
    barn->SetFornavn(QStringLiteral("Ida"));
    barn->SetKommune_Id(860);
    barn->SetDistrikt(1);
    auto *i = TIndskrivning::Create(db(), 860, 2027, barn, uow());
    i->SetFotoTilladelse(true);
    // The id is there before anything is written, so the wish can refer to its enrolment at once.
    const int id = i->GetId().toInt();
    auto *onske = TIndskrivningsonske::Create(db(), 6001, id, uow());
    onske->MarkNew();
    i->Onsker()->Add(onske);
    EXPECT_EQ(idOf(i->AccepteretSkole()), 6001);
    // The grids reach the child through the attribute paths.
    i->SetAttribute("Person.Efternavn", QStringLiteral("Holm"));
    QVariant navn;
    i->GetAttribute("Person.Fornavn", navn);
    EXPECT_EQ(navn.toString(), "Ida");
    // A path may pass through several objects: here the first wish, then its school, then the
    // name.
    i->GetAttribute("SkoleOnske1.Skole.Navn", navn);
    EXPECT_EQ(navn.toString(), "Aaby Skole");

    // A third object that the database refuses: a second settings row of the municipality.
    auto *dobbelt = TDataObject::CreateNew<TIndskrivningIndstillinger>(db(), uow());
    dobbelt->SetKommune_Id(860);
    // One refused row undoes the whole commit. The counts below check the person, the enrolment,
    // the wish and the permissions, none of which may stay behind.
    EXPECT_THROW(uow().Commit(), EDBException);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '1010214005'"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TINDSKRIVNING WHERE ID = %1").arg(id)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE "
                                   "INDSKRIVNING_ID = %1")
                        .arg(id)),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TELEVOPLYSNINGER WHERE ELEVID = %1")
                        .arg(barn->GetId().toInt())),
              0);
    // The objects must still be new after the failure; if they counted as saved, the second commit
    // would not insert them.
    EXPECT_EQ(i->State, dos::New);
    EXPECT_EQ(barn->State, dos::New);

    // The refused object was never stored, so marking it deleted takes it out of the way of the
    // next commit.
    dobbelt->MarkDeleted();
    uow().Commit();
    const QString row = QStringLiteral(" FROM TINDSKRIVNING WHERE ID = %1").arg(id);
    EXPECT_EQ(scalar("SELECT INDSKRIVNINGSTYPE" + row).toInt(), 2);
    // The school stood accepted in memory above, but that acceptance was derived and so leaves the
    // column null.
    EXPECT_TRUE(scalar("SELECT ACCEPTERET_SKOLE_ID" + row).isNull());
    EXPECT_FALSE(scalar("SELECT OPRETTET_TID" + row).isNull());
    EXPECT_EQ(scalar("SELECT PERSON_ID" + row).toInt(), barn->GetId().toInt());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE "
                                   "INDSKRIVNING_ID = %1 AND SKOLE_ID = 6001 AND PRIORITET = 0")
                        .arg(id)),
              1);
    // The photo permission is set on the enrolment but stored with the child, so the row is found
    // by the person's id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FOTOTILLADELSE FROM TELEVOPLYSNINGER WHERE ELEVID = %1")
                         .arg(barn->GetId().toInt()))
                  .toInt(),
              1);
    // The search returns the object already in the unit of work, not a second copy of the row.
    EXPECT_EQ(TIndskrivning::FindFor(db(), uow(), 860, 2027, barn->GetId().toInt()), i);
    // A search without a match raises and does not return null.
    EXPECT_EQ(messageOf([&] { TIndskrivning::FindFor(db(), uow(), 861, 2027, 6101); }),
              "Indskrivning ikke fundet");
}

TEST_F(IndskrivningTest, DeletingAnEnrolmentTakesItsWishes)
{
    auto *i = TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), 6003);
    ASSERT_EQ(i->Onsker()->Count(), 2);
    // Only the enrolment is marked; its wishes go with it, while the child's own row stays.
    i->MarkDeleted();
    uow().Commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING WHERE ID = 6003"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE INDSKRIVNING_ID = 6003"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSON WHERE ID = 6103"), 1);
}

TEST_F(IndskrivningTest, AnEnrolmentWithoutPersonIsRefused)
{
    // Create accepts a null person; the check comes when the enrolment is written.
    auto *i = TIndskrivning::Create(db(), 860, 2027, nullptr, uow());
    i->SetKommentar(QStringLiteral("Uden barn"));
    EXPECT_EQ(messageOf([&] { uow().Commit(); }), "Person er ikke angivet.");
}

TEST_F(IndskrivningTest, AgeInWholeMonths)
{
    const struct
    {
        // A month counts once its day is reached: from 1 January, 31 January gives 0 and 1
        // February gives 1. From 1 March 2021 to 1 August 2027 it is 6 * 12 + 5 = 77. An invalid
        // birth date gives 0.
        QDate born, today;
        int months;
    } cases[] = {
        {QDate(2021, 1, 1), QDate(2021, 12, 31), 11},
        {QDate(2021, 1, 1), QDate(2021, 1, 31), 0},
        {QDate(2021, 1, 1), QDate(2021, 2, 1), 1},
        {QDate(2021, 3, 1), QDate(2027, 8, 1), 77},
        {QDate(), QDate(2027, 8, 1), 0},
    };
    for (const auto &c : cases) {
        auto *p = TDataObject::CreateNew<TPerson>(db(), uow());
        p->SetFodtdato(c.born);
        EXPECT_EQ(p->Alder(c.today), c.months) << c.born.toString().toStdString();
    }
}

TEST_F(IndskrivningTest, ParentsAndWhetherTheyLiveWithTheChild)
{
    const struct
    {
        int barn, mor, far;
        // One entry per relation, in list order. Child 2008 has two relations but no mother, so a
        // relation can be listed without filling either parent, while a person of status 90 is not
        // listed at all.
        QList<bool> samboende;
    } cases[] = {
        {6101, 6201, 6202, {true, true}},
        {6105, 6203, 6204, {true, false}}, // the parents live apart
        {2008, 0, 1008, {true, false}},    // a female guardian is no mother
        {2006, 0, 1006, {true}},           // the mother of status 90 is left out
    };
    for (const auto &c : cases) {
        auto *barn = TDataObject::FindOrLoad<TPerson>(db(), uow(), c.barn);
        EXPECT_EQ(idOf(barn->Mor()), c.mor) << c.barn;
        EXPECT_EQ(idOf(barn->Far()), c.far) << c.barn;
        QList<bool> samboende;
        for (int r = 0; r < barn->Relationer()->Count(); ++r)
            samboende << barn->Relationer()->Items(r)->Samboende();
        EXPECT_EQ(samboende, c.samboende) << c.barn;
    }
}

TEST_F(IndskrivningTest, TheCprNumberOfAPerson)
{
    auto *stored = TDataObject::FindOrLoad<TPerson>(db(), uow(), 6101);
    auto *fresh = TDataObject::CreateNew<TPerson>(db(), uow());
    // Inserted with SQL to get a stored person without a number, the one kind of stored person
    // here that may still be given one.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN) VALUES (6300, 'Uden CPR')");
    auto *withoutCpr = TDataObject::FindOrLoad<TPerson>(db(), uow(), 6300);
    const struct
    {
        // The cases run in order on the same three objects: fresh has moved on to another number
        // before withoutCpr takes the one it had. The accepted and the refused number that differ
        // in the last digit alone show the modulus 11 check: with the weights 4, 3, 2, 7, 6, 5, 4,
        // 3, 2, 1 they sum to 55, which 11 divides, and to 56, which it does not.
        TPerson *person;
        QString cpr;
        std::string message;
    } cases[] = {
        {stored, "0103214009", ""}, // unchanged
        {stored, "1111214006", "CPRNR kan ikke ændres."},
        {fresh, "0205214003", "CPRNR findes allerede."},
        {fresh, "1111214007", "CPR-nummeret er ikke gyldigt."},
        {fresh, "111121-4006", "CPR-nummeret er ikke gyldigt."},
        {fresh, "1111214006", ""},
        {fresh, "1411214105", ""}, // still new: may change again
        {withoutCpr, "1111214006", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(messageOf([&] { c.person->SetCPRNR(c.cpr); }), c.message) << c.cpr.toStdString();
        if (c.message.empty())
            EXPECT_EQ(c.person->CPRNR(), c.cpr);
    }
    EXPECT_EQ(TPerson::FindByCpr(db(), uow(), "0103214009"), stored);
    // An empty number finds nobody, although row 6300 has no number in the database.
    EXPECT_EQ(messageOf([&] { TPerson::FindByCpr(db(), uow(), ""); }), "Person ikke fundet");
    EXPECT_EQ(messageOf([&] { TPerson::FindByCpr(db(), uow(), "0101010101"); }),
              "Person ikke fundet");
    // The limit is inclusive: 101 characters are refused, and 100 pass in the next check.
    EXPECT_EQ(messageOf([&] { fresh->SetFornavn(QString(101, u'a')); }),
              "Fornavnet må højst være på 100 tegn.");
    EXPECT_EQ(messageOf([&] { fresh->SetEfternavn(QString(100, u'a')); }), "");
}

TEST_F(IndskrivningTest, ReadOnlyObjectsAndMissingRows)
{
    const struct
    {
        // Wrapped in a function so that the exception is raised inside messageOf and not while the
        // table is being built.
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), 999999); },
         "Indskrivning ikke fundet"},
        {[&] { TDataObject::FindOrLoad<TIndskrivningsonske>(db(), uow(), 999999); },
         "Indskrivningsønske ikke fundet"},
        {[&] { TDataObject::FindOrLoad<TPerson>(db(), uow(), 999999); }, "Person ikke fundet"},
        {[&] { TDataObject::FindOrLoad<TSprog>(db(), uow(), 999999); }, "Sprog ikke fundet"},
        {[&] { TDataObject::FindOrLoad<TBornehave>(db(), uow(), 999999); },
         "Børnehave ikke fundet"},
        {[&] { TDataObject::FindOrLoad<TPersonRelation>(db(), uow(), 999999); },
         "Personrelation ikke fundet"},
        {[&] { TDataObject::FindOrLoad<TSprog>(db(), uow(), 6001)->Insert(); },
         "Sprog kan ikke indsættes"},
        {[&] { TDataObject::FindOrLoad<TPersonRelation>(db(), uow(), 6001)->Update(); },
         "Personrelationer kan ikke opdateres"},
        {[&] { TDataObject::FindOrLoad<TPersonRelation>(db(), uow(), 6001)->Delete(); },
         "Personrelationer kan ikke slettes"},
        {[&] { TDataObject::FindOrLoad<TPerson>(db(), uow(), 6101)->Delete(); },
         "Personer kan ikke slettes"},
        {[&] { TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), 6001)->DistriktSkole(); },
         "DistriktsSkoleSource is nil"},
    };
    // The cases fall in three groups: a missing row raises with the name of its type, read-only
    // types refuse the operation they lack, and the district school cannot be asked for before its
    // source is set.
    for (const auto &c : cases)
        EXPECT_EQ(messageOf(c.call), c.message);
}

TEST_F(IndskrivningTest, DistrictSchoolAndSiblings)
{
    // 6004 also has district 1 but lies in municipality 861. It is asked for first, so a match on
    // the district number alone could pick it for the children of district 1, who belong to 6001.
    const QList<Skole::TSkole *> skoler =
        TSkolePopulator(db(), uow()).LoadByIds({"6004", "6001", "6002", "6005"}, 860);
    const struct
    {
        int indskrivning, distriktSkole;
        // A wish for the district school in third place does not count: 6005 has Dalby as its
        // district school and third wish, and the answer is false.
        bool onskesDistrikt;
        QList<bool> soeskende;
    } cases[] = {
        {6001, 6001, true, {true, false, false}},
        {6004, 6001, false, {false, false, false}},
        {6005, 6005, false, {false, false, false}},
    };
    for (const auto &c : cases) {
        auto *i = TDataObject::FindOrLoad<TIndskrivning>(db(), uow(), c.indskrivning);
        // Must come before DistriktSkole, which raises without it. The enrolment gets a pointer,
        // so the list has to live as long as it is used.
        i->SetDistriktSkoleSource(&skoler);
        EXPECT_EQ(idOf(i->DistriktSkole()), c.distriktSkole) << c.indskrivning;
        EXPECT_EQ(i->OnskesDistriktSkole(), c.onskesDistrikt) << c.indskrivning;
        // The flags follow the places of the wishes, and a place without a wish gives false.
        EXPECT_EQ((QList<bool>{i->HarSoeskendePaaSkole1(), i->HarSoeskendePaaSkole2(),
                               i->HarSoeskendePaaSkole3()}),
                  c.soeskende)
            << c.indskrivning;
        // Looks at where the child lives, not at the school wished for, so it holds for 6004 too,
        // whose wish is a school in the neighbouring municipality.
        EXPECT_TRUE(i->BorPersonenIIndskrivendeKommune());
    }
    // The key of this list is the child's person id, not the id of an enrolment.
    auto *soeskende = TDataObject::FindOrLoad<TSoskendeRelationListe>(db(), uow(), 6101);
    ASSERT_EQ(soeskende->Count(), 1);
    EXPECT_EQ(soeskende->Items(0)->Soskende->Fornavn(), "Bo");
    auto *aaby = TDataObject::FindOrLoad<Skole::TSkole>(db(), uow(), 6001);
    auto *dalby = TDataObject::FindOrLoad<Skole::TSkole>(db(), uow(), 6005);
    EXPECT_EQ(soeskende->Items(0)->KlasseTekstPaaSkole(aaby), "2A");
    // A school the sibling does not attend gives an empty text and no error.
    EXPECT_EQ(soeskende->Items(0)->KlasseTekstPaaSkole(dalby), "");
}

} // namespace
