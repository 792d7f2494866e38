/*
 * Checks that text becomes the expected bytes in Windows-1252 and, for sixteen letters, in the DOS
 * code page. The DOS conversion rewrites a QString in place and the Windows-1252 encoder then
 * turns it into bytes, so the DOS tests compare the result of both steps.
 */
#include "exports/codepage.h"

#include <gtest/gtest.h>

namespace {

QByteArray dos(const QString &text)
{
    // A copy, since the conversion changes its argument.
    QString t = text;
    ConvertToDosCodePage(t);
    return EncodeWindows1252(t);
}

} // namespace

TEST(ConvertToDosCodePage, TheSixteenLettersAndTheirNeighbours)
{
    const struct
    {
        unsigned char from, to;
    } table[] = {{196, 142}, {197, 143}, {198, 146}, {201, 144}, {203, 211}, {214, 153},
                 {216, 157}, {220, 154}, {228, 132}, {229, 134}, {230, 145}, {233, 130},
                 {235, 137}, {246, 148}, {248, 155}, {252, 129}};
    // Filled before the checks because a neighbour can itself be converted: 197 stands beside 196
    // and becomes 143.
    QSet<unsigned char> converted;
    for (const auto &c : table)
        converted.insert(c.from);
    for (const auto &c : table) {
        const QString letter = DecodeWindows1252(QByteArray(1, char(c.from)));
        EXPECT_EQ(dos(letter), QByteArray(1, char(c.to))) << int(c.from);
        // The bytes beside a converted letter stay as they are, unless they are converted too.
        for (int neighbour : {c.from - 1, c.from + 1}) {
            if (converted.contains((unsigned char)neighbour))
                continue;
            const QByteArray byte(1, char(neighbour));
            EXPECT_EQ(dos(DecodeWindows1252(byte)), byte) << neighbour;
        }
    }
}

TEST(ConvertToDosCodePage, ANameKeepsEveryOtherByte)
{
    // ø is 248 and becomes 155 (9B); Å is 197 and becomes 143 (8F).
    EXPECT_EQ(dos("Søren Ålund"), QByteArray("S\x9Bren \x8Flund"));
    EXPECT_EQ(dos("søster på ø"), QByteArray("s\x9Bster p\x86 \x9B"));
}

TEST(EncodeWindows1252, EveryByteRoundTripsAndOtherCharactersBecomeAQuestionMark)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);

    const struct
    {
        QString text;
        // The literals below are split where a hex digit follows an escape: in "\xC6ble" the b
        // would be read as part of the escape.
        QByteArray bytes;
    } cases[] = {
        {"Æble €5 – “citat”", "\xC6"
                              "ble \x80"
                              "5 \x96 \x93"
                              "citat\x94"},
        {"Łódź", "?\xF3"
                 "d?"},
        {QString::fromUtf8("smil \xF0\x9F\x98\x80!"), "smil ?!"}, // one character outside the BMP
        {"Ω", "?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeWindows1252(c.text), c.bytes) << c.text.toStdString();
}
