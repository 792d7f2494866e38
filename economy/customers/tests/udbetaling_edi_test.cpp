/*
 * Checks the EDIFACT payment file that TUdbetaling_EDI builds from journal lines. Small helpers
 * make one valid line of each kind, and write() takes them through the whole sequence: settings
 * check, preparation with a reference and a time, header, payments, trailer, bytes. The result is
 * compared byte for byte and also taken apart by a separate reader, so that a shared mistake about
 * separators would show. Bad settings or lines must surface as EUdbetalingFejl with the exact
 * text.
 */
#include "economy/customers/udbetaling_edi.h"

#include <gtest/gtest.h>

namespace {

// A fixed clock makes the output repeatable: it gives 20260315:1030 in UNB and, with the seconds,
// the 103045 of the proposed file name.
const QDate today(2026, 3, 15);
const QDateTime now(today, QTime(10, 30, 45));

TEdiIndstillinger indstillinger()
{
    // Filled by position: sender, bank's number, agreement number and the account the money is
    // drawn from.
    return {QStringLiteral("5790000000001"), QStringLiteral("5790000123456"),
            QStringLiteral("AFT42"), QStringLiteral("12345678901234")};
}

// An ordinary transfer: no card type is set, so registration and account number identify the
// recipient.
TUdbetalingLinje overfoersel()
{
    TUdbetalingLinje l;
    l.BilagsId = 101;
    l.FejlId = 1;
    l.FejlRefTxt = QStringLiteral("Fejl på bilagsnr 1");
    // The amount is whole units plus a number of decimals: 125000 with 2 decimals is 1250.00.
    l.Belob = db::Decimal(125000, 2);
    l.Forfaldsdato = QDate(2026, 3, 20);
    // Æ and ø must each come out as one Latin-1 byte, \xC6 and \xF8.
    l.PartnerFornavn = QStringLiteral("Papirhuset Ærø");
    l.EksternKreditornr = QStringLiteral("4711");
    // The colon is a separator in the file and has to be released as "?:" inside the invoice
    // reference.
    l.KreditorFakturanr = QStringLiteral("F:1001");
    l.KredRegnr = QStringLiteral("1234");
    l.KredKontonr = QStringLiteral("567890");
    return l;
}

TUdbetalingLinje kort71()
{
    TUdbetalingLinje l;
    l.BilagsId = 102;
    l.FejlId = 2;
    l.FejlRefTxt = QStringLiteral("Fejl på bilagsnr 2");
    l.Belob = db::Decimal(49995, 2);
    // Due today, the earliest date that is accepted.
    l.Forfaldsdato = today;
    // There is no advice text on this line, so the name is what appears in RFF+AXX.
    l.PartnerFornavn = QStringLiteral("El Nord");
    l.Kortart = QStringLiteral("71");
    l.BetalerId = QStringLiteral("81234567");
    l.KreditorBetalingsid = QStringLiteral("98765");
    return l;
}

TUdbetalingLinje kort73()
{
    TUdbetalingLinje l;
    l.BilagsId = 103;
    l.FejlId = 3;
    l.FejlRefTxt = QStringLiteral("Fejl på bilagsnr 3");
    l.Belob = db::Decimal(1050, 2);
    // Exactly one year ahead, the last date that is accepted.
    l.Forfaldsdato = today.addYears(1);
    // Holds all four special characters, to test both the field that keeps them and the one that
    // drops them.
    l.Adviseringstekst = QStringLiteral("Faktura 12+13; rest 'x' ?:");
    l.Kortart = QStringLiteral("73");
    // Seven digits, which the file must show filled up to eight: 01234567.
    l.BetalerId = QStringLiteral("1234567");
    return l;
}

QByteArray write(const QList<TUdbetalingLinje> &Linjer, qint64 Ref = 7)
{
    TUdbetaling_EDI edi(indstillinger());
    edi.CheckSettings();
    edi.Prepare(Ref, now);
    edi.WriteHeader();
    edi.WritePayments(Linjer, today);
    edi.WriteTrailer();
    return edi.FileBytes();
}

// ISO 9735 read independently of the writer: "'" ends a segment, "+" separates elements, ":"
// components, "?" releases the next character.
using Segment = QList<QList<QByteArray>>;
QList<Segment> tokenize(const QByteArray &Bytes)
{
    QList<Segment> segments;
    // A segment starts as one element with one empty component, so that characters always have a
    // place to go.
    Segment seg{{QByteArray()}};
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const char c = Bytes[i];
        // The character after "?" is taken as plain data and skipped by the loop, so "a?+b" is
        // read as the single component "a+b".
        if (c == '?' && i + 1 < Bytes.size()) {
            seg.last().last() += Bytes[++i];
        } else if (c == '\'') {
            segments.append(seg);
            seg = Segment{{QByteArray()}};
        } else if (c == '+') {
            seg.append({QByteArray()});
        } else if (c == ':') {
            seg.last().append(QByteArray());
        } else {
            seg.last().last() += c;
        }
    }
    // Each "'" starts a fresh segment, so anything but an empty one here is data without an
    // ending.
    EXPECT_EQ(seg, (Segment{{QByteArray()}})) << "bytes after the last segment";
    return segments;
}

QString latin1(const QByteArray &B)
{
    return QString::fromLatin1(B);
}

} // namespace

TEST(UdbetalingEdi, SegmentBuilderReleasesSeparators)
{
    // The plus in the pattern stays a separator; only characters of the inserted value are
    // released. Semicolon and comma have no special role and pass unchanged.
    const struct
    {
        const char *value, *want;
    } cases[] = {
        {"abc", "X+abc'"},  {"a+b", "X+a?+b'"},      {"a:b", "X+a?:b'"},    {"a'b", "X+a?'b'"},
        {"a?b", "X+a??b'"}, {"?:+'", "X+???:?+?''"}, {"a;b,c", "X+a;b,c'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EdiSegment(QStringLiteral("X+%s"), {QString::fromUtf8(c.value)}),
                  QString::fromUtf8(c.want));
}

TEST(UdbetalingEdi, DemoJournalByteForByte)
{
    const QByteArray got = write({overfoersel(), kort71(), kort73()});
    const QByteArray want =
        "UNB+UNOC:3+5790000000001:ZZ+5790000123456:14+20260315:1030+7++DBTS96A++1+AFT42'"
        "UNH+1+PAYMUL:D:96A:UN'"
        "BGM+452+7'"
        "DTM+137:202603151030:203'"
        "LIN+1'DTM+203:20260320:102'RFF+CR2:101'RFF+AXX:Papirhuset \xC6r\xF8'BUS++DO'"
        "MOA+9:1250,00:DKK'FII+OR+12345678901234'"
        "SEQ++1'MOA+9:1250,00:DKK'RFF+CR3:101'RFF+CR:000004711/0000F?:1001'PAI+::IBB:::UKA'"
        "FII+BF+12340000567890'"
        "LIN+2'DTM+203:20260315:102'RFF+CR2:102'RFF+AXX:El Nord'BUS++DO'"
        "MOA+9:499,95:DKK'FII+OR+12345678901234'"
        "SEQ++1'MOA+9:499,95:DKK'RFF+CR3:102'RFF+CR:000000000098765'PAI+::IBK:::A71'"
        "NAD+BE+81234567:KRE'"
        "LIN+3'DTM+203:20270315:102'RFF+CR2:103'RFF+AXX:Faktura 1213 rest x 'BUS++DO'"
        "MOA+9:10,50:DKK'FII+OR+12345678901234'"
        "SEQ++1'MOA+9:10,50:DKK'RFF+CR3:103'PAI+::IBK:::A73'NAD+BE+01234567:KRE'"
        "PRC+11'FTX+PMD+++Faktura 12?+13; rest ?'x?' ???:'GIS+37'"
        "UNT+45+1'"
        "UNZ+1+7'";
    EXPECT_EQ(got, want);

    const QList<Segment> segs = tokenize(got);
    qsizetype unh = -1, unt = -1;
    for (qsizetype i = 0; i < segs.size(); ++i) {
        if (segs[i][0][0] == "UNH")
            unh = i;
        if (segs[i][0][0] == "UNT")
            unt = i;
    }
    ASSERT_GE(unh, 0);
    ASSERT_GT(unt, unh);
    // UNT states the number of segments from UNH to itself, both included. Here that is 3 opening
    // segments, 13, 13 and 15 for the payments, and UNT: 45.
    EXPECT_EQ(segs[unt][1][0].toLongLong(), unt - unh + 1);

    QStringList ftx, crRefs;
    for (const Segment &s : segs) {
        if (s[0][0] == "FTX")
            ftx.append(latin1(s[4][0]));
        // The whole qualifier is compared, so CR2 and CR3 are left out. Card 73 writes no CR
        // reference, which leaves two.
        if (s[0][0] == "RFF" && s[1][0] == "CR")
            crRefs.append(latin1(s[1][1]));
    }
    EXPECT_EQ(ftx, QStringList{kort73().Adviseringstekst});
    EXPECT_EQ(crRefs, (QStringList{QStringLiteral("000004711/0000F:1001"),
                                   QStringLiteral("000000000098765")}));
    // Four segments stand before the first LIN, and the name is in the third segment after that
    // LIN.
    EXPECT_EQ(latin1(segs[4 + 3][1][1]), QStringLiteral("Papirhuset Ærø"));
}

TEST(UdbetalingEdi, OneFiCard71PaymentCountsSeventeen)
{
    const QByteArray got = write({kort71()});
    // Three opening segments, 13 for the payment and UNT itself make 17.
    EXPECT_TRUE(got.endsWith("UNT+17+1'UNZ+1+7'")) << got.constData();
}

TEST(UdbetalingEdi, FileNameAndReferences)
{
    TUdbetaling_EDI edi(indstillinger());
    edi.Prepare(1234, now);
    EXPECT_EQ(edi.ProposedFileName, QStringLiteral("EDIBetaling.2026-03-15103045.txt"));
    edi.WriteHeader();
    edi.WritePayments({overfoersel(), kort73()}, today);
    edi.WriteTrailer();
    // These are the FejlId values of the lines written, not the voucher ids 101 and 103.
    EXPECT_EQ(edi.LinesInFile(), (QList<int>{1, 3}));
    const QByteArray bytes = edi.FileBytes();
    EXPECT_TRUE(bytes.contains("+1234++DBTS96A++1+AFT42'"));
    EXPECT_TRUE(bytes.contains("'BGM+452+1234'"));
    EXPECT_TRUE(bytes.endsWith("'UNZ+1+1234'"));
}

TEST(UdbetalingEdi, MissingSettingsInOrder)
{
    // Each case fills in one more setting than the last, so the message must name the first one
    // missing.
    const struct
    {
        TEdiIndstillinger s;
        const char *want;
    } cases[] = {
        {{"", "", "", ""}, "EDI senderid er ikke sat under EDI indstillinger!"},
        {{"S", "", "", ""}, "EDI Bank Ean-nr. er ikke sat under EDI indstillinger!"},
        {{"S", "M", "", ""}, "EDI aftalenr. er ikke sat under EDI indstillinger!"},
        {{"S", "M", "A", ""}, "Betalers kontonr er ikke sat under indstillinger!"},
    };
    for (const auto &c : cases) {
        try {
            TUdbetaling_EDI(c.s).CheckSettings();
            ADD_FAILURE() << c.want;
        } catch (const EUdbetalingFejl &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.want));
        }
    }
    EXPECT_NO_THROW(TUdbetaling_EDI(indstillinger()).CheckSettings());
}

TEST(UdbetalingEdi, BadLineStopsTheFile)
{
    // Its own error text, number 17, shows that the message is taken from the faulty line and not
    // from the good one before it.
    TUdbetalingLinje nul = kort71();
    nul.FejlRefTxt = QStringLiteral("Fejl på bilagsnr 17");
    nul.Belob = db::Decimal(0, 2);
    TUdbetalingLinje euro = overfoersel();
    // The euro sign doesn't exist in Latin-1, so it must be refused and not replaced.
    euro.PartnerFornavn = QStringLiteral("Pris i €");
    TUdbetalingLinje uden73 = kort73();
    uden73.Adviseringstekst.clear();
    // A name is given so that the missing advice text is the only thing wrong.
    uden73.PartnerFornavn = QStringLiteral("Navn");
    const struct
    {
        TUdbetalingLinje bad;
        const char *want;
    } cases[] = {
        {nul, "Fejl på bilagsnr 17:Beløb må ikke være 0!"},
        {euro, "Fejl på bilagsnr 1:Tegnet '€' kan ikke sendes til banken"},
        {uden73, "Fejl på bilagsnr 3:Adviseringstekst på købsfakturaen skal udfyldes"},
    };
    for (const auto &c : cases) {
        try {
            // The bad line comes second: a good line before it doesn't save the file, as the
            // exception leaves write() before any bytes are returned.
            write({kort71(), c.bad});
            ADD_FAILURE() << c.want;
        } catch (const EUdbetalingFejl &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.want));
        }
    }
}
