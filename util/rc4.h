#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace util {

// The RC4 stream cipher. OpenSSL 3's default provider no longer offers it, and peers still speak it
// (the relay's frames, the stored password code), so it is ours. One object is one running
// keystream: successive apply() calls continue where the last one stopped.
class Rc4
{
public:
    explicit Rc4(QByteArrayView key);

    void apply(char *data, qsizetype size);
    QByteArray apply(QByteArrayView data);

private:
    std::array<std::uint8_t, 256> s{};
    std::uint8_t i = 0;
    std::uint8_t j = 0;
};

} // namespace util
