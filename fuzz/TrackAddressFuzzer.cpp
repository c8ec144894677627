#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "service/ServiceRequests.h"

// Whatever a pasted address holds, its permalink_url value carries no byte
// that would break the request line or start another parameter, and the
// service decodes exactly the pasted text from it.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pasted = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArray value = EncodeTrackAddress(pasted).toUtf8();

    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '%')
            check(i + 2 < value.size() && isHex(value[i + 1]) && isHex(value[i + 2]));
        else
            check(isUnreserved(value[i]));
    }
    check(QByteArray::fromPercentEncoding(value) == pasted.toUtf8());
    return 0;
}
