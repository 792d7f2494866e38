/*
 * Shuffles a 256-entry table with the key, then XORs data with bytes drawn from the table as it
 * keeps changing, so the same call encrypts and decrypts.
 */
#include "util/rc4.h"

#include <utility>

namespace util {

Rc4::Rc4(QByteArrayView key)
{
    for (int n = 0; n < 256; ++n)
        s[n] = static_cast<std::uint8_t>(n);
    // The table stays in counting order; going on would take a remainder by zero in key[n %
    // key.size()].
    if (key.isEmpty())
        return;
    std::uint8_t k = 0;
    for (int n = 0; n < 256; ++n) {
        k = static_cast<std::uint8_t>(k + s[n] + static_cast<std::uint8_t>(key[n % key.size()]));
        std::swap(s[n], s[k]);
    }
}

void Rc4::apply(char *data, qsizetype size)
{
    for (qsizetype n = 0; n < size; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        data[n] = static_cast<char>(static_cast<std::uint8_t>(data[n])
                                    ^ s[static_cast<std::uint8_t>(s[i] + s[j])]);
    }
}

QByteArray Rc4::apply(QByteArrayView data)
{
    QByteArray out(data.data(), data.size());
    apply(out.data(), out.size());
    return out;
}

} // namespace util
