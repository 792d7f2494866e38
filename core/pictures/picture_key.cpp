/*
 * Turns a picture key, byte by byte, into text that fits both a URL path and a file name.
 */
#include "core/pictures/picture_key.h"

QString EncodePictureKey(const QString &Key)
{
    QString out;
    for (const char c : Key.toUtf8()) {
        // Unsigned, so that a byte above 127 gives two hex digits: "æ" (C3 A6) becomes "%C3%A6".
        const auto u = static_cast<unsigned char>(c);
        if (c == '+')
            out += QStringLiteral("%2B");
        else if (c == '/')
            out += u'_';
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '=' || c == '-' || c == '_')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}
