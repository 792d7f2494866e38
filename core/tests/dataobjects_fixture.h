/*
 * Provides the common ground for tests of data objects and their unit of work: a small child
 * object and a fixture with a filled database. SetUp fixes the work date, inserts the rows and
 * only then attaches the database to dm. Tests create objects through the unit of work and check
 * the outcome with count(). TWish stands for a row that depends on a term, so a test can follow
 * how the key of the parent reaches the child.
 */
#pragma once

#include "core/dataobjects/data_object.h"
#include "core/dataobjects/skole_objects.h"
#include "core/dataobjects/unit_of_work.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace tests {

// An enrolment wish: a child row of a term (foreign key TERMIN_ID) in enrolment 1.
class TWish : public TDataObject
{
public:
    QString ClassName() const override { return "TWish"; }
    const TTypeInfo &TypeInfo() const override
    {
        // Names the link to the term and gives a function that fetches it from an object. The cast
        // is unchecked, which holds because this table belongs to TWish.
        static const TTypeInfo info = {{"Termin", {}, {}, [](TDataObject &o) -> TDataObject * {
                                            return static_cast<TWish &>(o).termin;
                                        }}};
        return info;
    }
    QString GetGeneratorName() const override { return "GEN_TINDSKRIVNINGSONSKE_ID"; }
    void Insert() override
    {
        // Counted before the query runs, so an insert that fails is included.
        ++inserts;
        db::Query q(Database, &UpdateTransaction(),
                    "INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, TERMIN_ID) VALUES (:ID, "
                    "1, :T)");
        q.setParam("ID", GetId());
        // The term's key is read at the moment of the insert, so a term that got its key after
        // SetTermin is still written correctly. A term object takes precedence over a bare id.
        q.setParam("T", termin ? termin->GetId() : terminId);
        q.execQuery();
    }
    void Update() override {}
    void Delete() override { DeleteById("TINDSKRIVNINGSONSKE", GetId()); }
    void LoadById(int) override {}
    void LoadFromQuery(db::Query &) override {}

    // Replaces both fields: leaving out the id clears an earlier one. The term is not owned here
    // and must still exist when the wish is inserted.
    void SetTermin(TSkoleTermin *t, const QVariant &id = {})
    {
        termin = t;
        terminId = id;
        MarkDirty();
    }
    TSkoleTermin *termin = nullptr;
    QVariant terminId;
    int inserts = 0;
};

// Municipalities 801 (own) and 802; school 1 is a main school with department 2, school 3 lies
// in 802 and has no enrolment settings. School 1 has an old and two current terms and one SFO.
// Enrolment 1 takes the wishes.
class DataObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Bruger() is shared between tests, so TearDown clears it again. With this date the 2024
        // term is old while 2026 and 2027 are current.
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
        // Rows that others refer to come first, such as municipality 801 before school 1 and
        // school 1 before its department. Setting the generator to 200 keeps new term keys clear
        // of the fixed 101 to 103.
        for (const char *sql : {
                 "INSERT INTO TKOMMUNE (ID, NAVN) VALUES (801, 'Fjordby Kommune')",
                 "INSERT INTO TKOMMUNE (ID, NAVN) VALUES (802, 'Søby Kommune')",
                 "INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                 "HOVEDSKOLE) VALUES (1, 280101, 'Fjordby Skole', 1, 801, 1)",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                 "HOVEDSKOLE_ID) VALUES (2, 280102, 'Afdeling Øst', 1, 801, 1)",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
                 "(3, 290201, 'Søby Skole', 1, 802)",
                 "INSERT INTO INDSKRIVNING_SKOLE_INDSTIL (SKOLE_ID, INAKTIV, AFDELINGSOENSKER, "
                 "SFOOENSKER) VALUES (1, 0, 1, 1)",
                 "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES "
                 "(101, 1, 2024, '2024-08-12')",
                 "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES "
                 "(102, 1, 2026, '2026-08-10')",
                 "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES "
                 "(103, 1, 2027, '2027-08-09')",
                 "SET GENERATOR GEN_INDSKRIVNING_TERMINER_ID TO 200",
                 "INSERT INTO TFRITIDSORDNING (ID, NAVN) VALUES (101, 'SFO: Fjordby')",
                 "INSERT INTO TFRITIDSORDNINGTILSKOLE (ID, FRITIDSORDNING_ID, SKOLE_ID) VALUES "
                 "(1, 101, 1)",
                 "INSERT INTO TPERSON (ID, FORNAVN) VALUES (1, 'Barn')",
                 "INSERT INTO TINDSKRIVNING (ID, PERSON_ID, SKOLEAR, KOMMUNE_ID) VALUES (1, 1, "
                 "2027, 801)",
             })
            school.exec(QString::fromUtf8(sql));
        school.attach(dm.pFIBDatabase);
    }
    void TearDown() override { Bruger().Clear(); }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    // Makes a term for school 1, the only school here with enrolment settings.
    TSkoleTermin *newTerm(int year, const QDate &start)
    {
        auto *t = TDataObject::CreateNew<TSkoleTermin>(dm.pFIBDatabase, uow());
        t->SetSkoleaar(year);
        t->SetSkole_Id(1);
        t->SetStartDato(start);
        return t;
    }
    TUnitOfWork &uow() { return *unit; }

    tests::TestDatabase school;
    TDM dm;
    // Declared last, so it is destroyed before dm and the database it works on. It is also created
    // before SetUp attaches that database, so it must not need a connection while being
    // constructed.
    std::unique_ptr<TUnitOfWork> unit = std::make_unique<TUnitOfWork>(dm.pFIBDatabase);
};

} // namespace tests
