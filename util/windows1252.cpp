/*
 * Converts between bytes and UTF-16 through one table for 0x80..0x9F; other bytes equal their code
 * points. Decoding indexes the table and encoding searches a hash built from it, so both
 * directions agree.
 */
#include "util/windows1252.h"

#include <array>
#include <QHash>

namespace {

constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QHash<char16_t, char> &highBytes()
{
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int i = 0; i < int(high.size()); ++i)
            m.insert(high[i], char(0x80 + i));
        return m;
    }();
    return map;
}

} // namespace

QChar Windows1252ToChar(uchar Byte)
{
    if (Byte >= 0x80 && Byte <= 0x9F)
        return QChar(high[Byte - 0x80]);
    return QChar(Byte);
}

bool Windows1252Unassigned(uchar Byte)
{
    // Unassigned entries map to themselves: 0x81 holds 0x0081, but 0x80 holds 0x20AC.
    return Byte >= 0x80 && Byte <= 0x9F && high[Byte - 0x80] == Byte;
}

int Windows1252ByteOf(QChar Char)
{
    const char16_t u = Char.unicode();
    // U+0080..U+009F must go through the hash: U+0081 gives 0x81, U+0080 gives -1.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const auto it = highBytes().constFind(u);
    // Without the uchar cast, a signed char would turn 0x80 into -128, which callers take for
    // failure.
    return it == highBytes().constEnd() ? -1 : uchar(*it);
}

QString DecodeWindows1252(QByteArrayView Bytes)
{
    QString out(Bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0; i < Bytes.size(); ++i)
        to[i] = Windows1252ToChar(static_cast<uchar>(Bytes[i]));
    return out;
}

QByteArray EncodeWindows1252(const QString &Text)
{
    QByteArray out;
    out.reserve(Text.size());
    // UCS-4 joins surrogate pairs, so an emoji yields one "?", not two.
    for (char32_t c : Text.toUcs4()) {
        const int byte = c > 0xFFFF ? -1 : Windows1252ByteOf(QChar(char16_t(c)));
        out.append(byte < 0 ? '?' : char(byte));
    }
    return out;
}
