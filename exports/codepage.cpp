#include "exports/codepage.h"

#include <array>
#include <QHash>
#include <utility>

namespace {

// 0x80..0x9F of Windows-1252. The five unassigned bytes stand for the C1 controls of the same
// number, as Windows itself maps them, so that every byte can be written and read back.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QHash<char32_t, char> &highBytes()
{
    static const QHash<char32_t, char> map = [] {
        QHash<char32_t, char> m;
        for (int i = 0; i < int(high.size()); ++i)
            m.insert(high[i], char(0x80 + i));
        return m;
    }();
    return map;
}

QChar charOfByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

// Windows-1252 byte of the letter, then its DOS byte.
constexpr std::pair<unsigned char, unsigned char> dosTable[] = {
    {196, 142}, {197, 143}, {198, 146}, {201, 144}, {203, 211}, {214, 153}, {216, 157}, {220, 154},
    {228, 132}, {229, 134}, {230, 145}, {233, 130}, {235, 137}, {246, 148}, {248, 155}, {252, 129}};

} // namespace

QByteArray EncodeWindows1252(const QString &Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (char32_t c : Text.toUcs4()) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out.append(char(c));
        else
            out.append(highBytes().value(c, '?'));
    }
    return out;
}

QString DecodeWindows1252(const QByteArray &Bytes)
{
    QString out;
    out.reserve(Bytes.size());
    for (char b : Bytes)
        out.append(charOfByte(static_cast<unsigned char>(b)));
    return out;
}

void ConvertToDosCodePage(QString &Text)
{
    for (QChar &c : Text) {
        for (const auto &[from, to] : dosTable) {
            if (c.unicode() == from) {
                c = charOfByte(to);
                break;
            }
        }
    }
}
