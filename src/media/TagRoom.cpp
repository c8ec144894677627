#include "media/TagRoom.h"

QByteArray Id3PaddingTag(qint64 bytes)
{
    // The size is four bytes of seven bits: at most 256 MB.
    if (bytes < 10 || bytes - 10 >= (qint64(1) << 28))
        return {};
    QByteArray tag(bytes, '\0');
    tag[0] = 'I';
    tag[1] = 'D';
    tag[2] = '3';
    tag[3] = 4;
    const qint64 size = bytes - 10;
    for (int i = 0; i < 4; ++i)
        tag[6 + i] = char((size >> (7 * (3 - i))) & 0x7F);
    return tag;
}
