#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "service/ServiceRequests.h"

// Whatever a pasted address holds behind its scheme, the normalised form
// starts with that scheme, and its path and query carry no byte that would
// break the request line. The first byte picks the scheme so that both
// default ports are met.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString scheme = (data[0] & 1) != 0 ? QStringLiteral("https") : QStringLiteral("http");
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const QString pasted = scheme + QStringLiteral("://") + rest;
    const QString address = EncodeTrackAddress(pasted);

    check(address.startsWith(scheme + QStringLiteral("://")));
    // The host goes out as pasted; what follows it is the encoder's: no
    // byte there would break the request line, and a '%' always begins a
    // whole escape.
    const QByteArray bytes = address.toUtf8();
    const qsizetype pathStart = bytes.indexOf('/', scheme.size() + 3);
    for (qsizetype i = pathStart < 0 ? bytes.size() : pathStart; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        check(c > 0x20 && c < 0x7F);
        if (c == '%')
            check(i + 2 < bytes.size() && isHex(bytes[i + 1]) && isHex(bytes[i + 2]));
    }
    return 0;
}
