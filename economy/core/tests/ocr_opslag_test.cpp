/*
 * Builds payment references by hand and checks what a lookup tells about each, first through
 * OcrOpslagLinjer and then through the window that shows its lines. The fixture opens the economy
 * system for each test, so lookups go through that system's database and read transaction. The
 * window test runs a modal dialog, so its checks sit in a callback that must be registered before
 * the window is shown.
 */
#include "economy/core/ocr_opslag_window.h"

#include "economy/core/tests/economy_fixture.h"
#include "tests/support/scripted_modals.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class OcrOpslagTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
    }
    QStringList lookup(const QString &reference)
    {
        return OcrOpslagLinjer(OkonomiSystem()->Database(), OkonomiSystem()->ReadTransaction(), 1,
                               reference);
    }
};

// A reference: the record id in 12 digits, the type code and a check digit.
QString ref(qint64 id, const char *typeCode)
{
    // The id is padded to 12 digits, so 86111 with "02" gives 000000086111027, 15 characters. The
    // check digit is fixed at 7 whatever the id, so no expectation here rests on a computed one.
    return QString::number(id).rightJustified(12, u'0') + QString::fromLatin1(typeCode) + u'7';
}

TEST_F(OcrOpslagTest, EachKindOfReferenceShowsItsRecord)
{
    const struct
    {
        QString reference;
        QStringList lines;
    } cases[] = {
        {ref(86111, "02"), {"Partner", "Partnernr.: 86011"}},
        {ref(99999, "02"), {"Partner", "Partner blev ikke fundet!"}},
        {ref(91300, "01"),
         {"Faktura", "Fakturanr.: F000105", "Dato: 2026-05-01", "Partnernr.: 86011",
          "Partnernavn: Jens Hansen"}},
        // The warning of a deleted invoice comes before its data.
        {ref(91301, "01"),
         {"Faktura", "OBS! Denne faktura er blevet slettet!", "Fakturanr.: F000104",
          "Dato: 2026-05-01", "Partnernr.: 86012", "Partnernavn: Lone Berg"}},
        {ref(1, "01"), {"Faktura", "Fakturaen blev ikke fundet"}},
        {ref(91400, "03"),
         {"Rykker", "Oprettet: 2026-06-20 10:00:00", "Beskrivelse: 1. rykker",
          "Partnernr.: 86011"}},
        // The reminder of another set of books is not found.
        {ref(91401, "03"), {"Rykker", "Rykkeren blev ikke fundet"}},
        // A customer number shows nothing.
        {ref(86011, "04"), {}},
        {ref(86011, "05"), {}},
        {ref(86011, "09"), {"Ukendt"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookup(c.reference), c.lines) << c.reference.toStdString();
}

TEST_F(OcrOpslagTest, TheNextLookupSeesCurrentData)
{
    EXPECT_EQ(lookup(ref(86112, "02")).value(1), "Partnernr.: 86012");
    // The row changes after a first lookup has read it through the same read transaction, so a
    // result kept from that lookup, or an old snapshot, would fail the next check.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 86112");
    EXPECT_EQ(lookup(ref(86112, "02")),
              QStringList({"Partner", "Partneren er blevet slettet", "Partnernr.: 86012"}));
}

TEST_F(OcrOpslagTest, TheWindowPadsTheReferenceAndListsEachLookup)
{
    // Short input gets zeros up to 15 characters, and longer input comes back whole, not cut.
    EXPECT_EQ(OcrReferencePadded("123"), "000000000000123");
    EXPECT_EQ(OcrReferencePadded("1234567890123456"), "1234567890123456");

    tests::ScriptedModals modals;
    modals.expect("frmOCROpslag", [](QDialog &d) {
        auto &w = static_cast<TfrmOCROpslag &>(d);
        EXPECT_EQ(w.windowTitle(), "OCRlinje opslag");
        EXPECT_EQ(w.edKreditorNr->text(), "87654321");
        EXPECT_EQ(w.cbKortart->currentText(), "71");
        w.edOCRLinje->setText("123");
        // Sending the event directly runs the padding without the window needing real keyboard
        // focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w.edOCRLinje, &out);
        EXPECT_EQ(w.edOCRLinje->text(), "000000000000123");

        w.edOCRLinje->setText(ref(86111, "02"));
        w.btnVis->click();
        w.btnVis->click();
        // The memo is cleared only when the reference changes.
        EXPECT_EQ(w.mmIndhold->toPlainText(),
                  "Partner\nPartnernr.: 86011\nPartner\nPartnernr.: 86011");
        w.edOCRLinje->setText(ref(86112, "02"));
        EXPECT_EQ(w.mmIndhold->toPlainText(), "");
        // The window is modal, so the callback must close it for ShowOcrOpslag to return.
        d.reject();
    });
    TfrmOCROpslag::ShowOcrOpslag(nullptr);
}

} // namespace
