#include <cstdint>
#include <cstdlib>

#include <QByteArrayView>

#include "media/Mp4StreamReader.h"

// Whatever bytes a CDN sends as an AAC stream, and however the network cuts
// them, the reader gives frames that lie within what was fed, or fails, or
// waits for more; it never reads outside them.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says where the network cuts the rest.
    const auto piece = qsizetype(data[0]) * 16 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    Mp4StreamReader reader;
    qint64 given = 0;
    for (qsizetype from = 0; from < bytes.size(); from += piece) {
        reader.feed(bytes.sliced(from, std::min(piece, bytes.size() - from)));
        for (;;) {
            Mp4StreamReader::Frame frame;
            const Mp4StreamReader::Next next = reader.next(&frame);
            if (next == Mp4StreamReader::Next::Failed)
                return 0;
            if (next == Mp4StreamReader::Next::NeedMore)
                break;
            check(frame.bytes.size() >= 0);
            check(frame.bytes.isEmpty() || frame.bytes.data() != nullptr);
            given += frame.bytes.size();
            check(given <= bytes.size());
            // Touching every byte: the sanitizer sees a read outside the feed.
            volatile char sum = 0;
            for (const char byte : frame.bytes)
                sum = char(sum + byte);
            check(reader.hasTrack());
        }
    }
    return 0;
}
