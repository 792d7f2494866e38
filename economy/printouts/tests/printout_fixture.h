#pragma once

#include "core/db/dataset.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/partner_modul.h"
#include "economy/printouts/uvo_print_frame.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/tests/print_fixture.h"

#include <QList>
#include <QPair>
#include <QString>

namespace printoutstest {

inline constexpr int StandInId = 9123;

// The print fixture's school and shared databases with the economy of set of books 1 open on the
// school database and the host program's postal-code look-up registered. The stand-in printout
// (kind StandInId, no template row, so the engine lays out its names) lists the postal codes of
// TPOSTBY.
class PrintoutFixture : public printtest::PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        const QList<QPair<int, QString>> towns = {
            {1000, "København K"}, {2000, "Frederiksberg"}, {3000, "Helsingør"}, {4000, "Roskilde"},
            {5000, "Odense C"},    {6000, "Kolding"},       {7000, "Fredericia"}};
        for (const auto &[postnr, by] : towns)
            school.exec(QStringLiteral("INSERT INTO TPOSTBY (POSTNR, BYNAVN) VALUES (%1, '%2')")
                            .arg(postnr)
                            .arg(by));
        dm.pFIBTransactionRead.startIfNeeded();
        TVindropOkonomiSystem::Initialize(7, dm.pFIBDatabase, 2, 1);
        OkonomiSystem()->Config().SetTemplateFolder(QStringLiteral("/srv/skabeloner"));
        TDataDefinition &postnr = OkonomiSystem()->GetPartnerModul().Lookups().Add();
        postnr.SystemId = QStringLiteral("POSTNR");
        postnr.SetSelectSQL(QStringLiteral("SELECT PN.POSTNR, PN.BYNAVN FROM TPOSTBY PN"));
        addPrintout(StandInId, QStringLiteral("Postnumre"), QStringLiteral("LIST"));
    }

    void TearDown() override
    {
        FreeOkonomiSystem();
        PrintFixture::TearDown();
    }

    // The postal codes in order, read on the data module's read transaction.
    std::unique_ptr<db::DataSet> towns(const QString &where = {})
    {
        auto rows = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        rows->setSelectSQL(QStringLiteral("SELECT POSTNR, BYNAVN FROM TPOSTBY ") + where +
                           QStringLiteral(" ORDER BY POSTNR"));
        rows->open();
        return rows;
    }

    static void sampleVariables(report::Engine &LL)
    {
        DefineLLVariable(LL, QStringLiteral("Overskrift"), QStringLiteral("Postnumre"), LLTypeText);
    }
    static void sampleFields(report::Engine &LL)
    {
        DefineLLField(LL, QStringLiteral("Post.Nr"), QStringLiteral("1234"), LLTypeNumber);
        DefineLLField(LL, QStringLiteral("Post.By"), QStringLiteral("Byen"), LLTypeText);
    }
    static void townFields(report::Engine &LL, const db::DataSet &row)
    {
        DefineLLField(LL, QStringLiteral("Post.Nr"),
                      row.fieldByName(QStringLiteral("POSTNR")).asString(), LLTypeNumber);
        DefineLLField(LL, QStringLiteral("Post.By"),
                      row.fieldByName(QStringLiteral("BYNAVN")).asString(), LLTypeText);
    }

    TUvoPrintRequest standIn() const
    {
        TUvoPrintRequest request;
        request.UdskriftId = StandInId;
        request.DefineSampleVariables = sampleVariables;
        request.DefineSampleFields = sampleFields;
        return request;
    }
};

} // namespace printoutstest
