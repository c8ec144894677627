#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "service/ServiceRequests.h"

// A typed query must reach the service as exactly the text typed: only
// unreserved ASCII and %XX escapes go out, and decoding them gives the
// text's UTF-8 bytes back.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_';
}

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray encoded = EncodeQueryValue(text).toLatin1();
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%') {
            check(i + 2 < encoded.size() && isUpperHex(encoded[i + 1]) && isUpperHex(encoded[i + 2]));
            i += 2;
        } else {
            check(isUnreserved(encoded[i]));
        }
    }
    check(QByteArray::fromPercentEncoding(encoded) == text.toUtf8());
    return 0;
}
