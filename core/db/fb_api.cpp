/*
 * Gives the data-access layer its Firebird interfaces and translates what crosses that boundary:
 * status vectors become EDBException, and text is converted between QString and the connection's
 * character set. The interface pointers are fetched on first use and kept in function statics,
 * with util() and provider() obtained through master().
 */
#include "core/db/fb_api.h"

#include <QStringList>
#include <ibase.h>

using namespace Firebird;

namespace db::fb {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

IProvider *provider()
{
    static IProvider *p = master()->getDispatcher();
    return p;
}

Status::Status()
    : ThrowStatusWrapper(master()->getStatus())
{
}

Status::~Status()
{
    dispose();
}

EDBException toError(const IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    std::vector<long> codes;
    // Walks the vector cluster by cluster: a counted string takes three slots (kind, length,
    // pointer), the other kinds two. A wrong step would read an argument as a kind.
    for (const intptr_t *p = vector; p[0] != isc_arg_end;) {
        const intptr_t kind = p[0];
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(p[1]));
        if (kind == isc_arg_cstring)
            p += 3;
        else
            p += 2;
    }
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = reinterpret_cast<const ISC_STATUS *>(vector);
    // fb_interpret moves the cursor on by one message per call and gives 0 when none is left.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        QString line = QString::fromLatin1(buffer);
        if (line.startsWith('-'))
            line.remove(0, 1);
        lines << line;
    }
    const int sqlCode = isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector));
    return EDBException::fromEngine(sqlCode, std::move(codes), lines);
}

EDBException toError(const FbException &e)
{
    return toError(e.getStatus());
}

Charset charsetFromName(const QString &lcCtype)
{
    // A name other than these two, an empty one included, is treated as Latin-1.
    const QString n = lcCtype.trimmed().toUpper();
    return n == "UTF8" || n == "UNICODE_FSS" ? Charset::Utf8 : Charset::Latin1;
}

unsigned charsetId(Charset c)
{
    return c == Charset::Utf8 ? 4 : 21;
}

QString decode(const char *data, qsizetype size, Charset c)
{
    return c == Charset::Utf8 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

QByteArray encode(const QString &text, Charset c)
{
    return c == Charset::Utf8 ? text.toUtf8() : text.toLatin1();
}

} // namespace db::fb
