#include "downloads/AudioCheck.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Whether the bytes read as text: no control characters but blanks and
// line ends. Audio almost never does over more than a few bytes, whatever
// its first byte happens to be.
bool isText(QByteArrayView bytes)
{
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 512))) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n')
            return false;
        if (byte == 0x7F)
            return false;
    }
    return true;
}

// What a body that is no audio says of itself in its first bytes.
std::optional<BodyContent> textContent(QByteArrayView head)
{
    if (head.isEmpty())
        return BodyContent::Empty;
    if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1F && static_cast<unsigned char>(head[1]) == 0x8B)
        return BodyContent::Compressed;
    qsizetype start = 0;
    // A byte order mark and blanks may come before the text.
    if (head.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < head.size()
           && (head[start] == ' ' || head[start] == '\t' || head[start] == '\r' || head[start] == '\n'))
        ++start;
    const QByteArrayView text = head.sliced(start);
    if (!isText(text))
        return std::nullopt;
    if (text.startsWith("#EXTM3U"))
        return BodyContent::Playlist;
    if (text.startsWith("<"))
        return BodyContent::Page;
    if (text.startsWith("{") || text.startsWith("["))
        return BodyContent::Json;
    return std::nullopt;
}

// The length of the MPEG audio frame whose header begins at the bytes, or
// none when they begin no valid header.
std::optional<qsizetype> mpegFrameLength(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const auto b = [&](qsizetype i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0)
        return std::nullopt;
    const unsigned version = (b(1) >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const unsigned layer = (b(1) >> 1) & 3; // 1: III, 2: II, 3: I
    const unsigned bitrateIndex = b(2) >> 4;
    const unsigned rateIndex = (b(2) >> 2) & 3;
    const unsigned padding = (b(2) >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr std::array<std::array<unsigned, 16>, 6> bitrates{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0}, // 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, // 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}, // 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}, // 2, II and III
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    }};
    static constexpr std::array<unsigned, 3> rates{44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const unsigned row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const unsigned kbps = bitrates[row][bitrateIndex];
    const unsigned rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3)
        return static_cast<qsizetype>((12 * kbps * 1000 / rate + padding) * 4);
    const unsigned samples = layer == 1 && !mpeg1 ? 72 : 144;
    return static_cast<qsizetype>(samples * kbps * 1000 / rate + padding);
}

// Where the audio begins after an ID3v2 tag at the start, if there is one.
qsizetype afterId3Tag(QByteArrayView head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (static_cast<unsigned char>(head[i]) & 0x7F);
    const bool footer = (static_cast<unsigned char>(head[5]) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

bool beginsWithBoxes(QByteArrayView head)
{
    if (head.size() < 8)
        return false;
    static constexpr std::array<const char *, 9> types{"ftyp", "styp", "moof", "moov", "sidx",
                                                       "mdat", "emsg", "prft", "free"};
    const QByteArrayView type = head.sliced(4, 4);
    for (const char *known : types) {
        if (type == QByteArrayView(known))
            return true;
    }
    return false;
}

BodyContent mp3Content(QByteArrayView head)
{
    const qsizetype start = afterId3Tag(head);
    // A tag larger than the bytes looked at says no more about the audio.
    if (start >= head.size())
        return start > 10 ? BodyContent::Audio : BodyContent::NotAudio;
    const QByteArrayView audio = head.sliced(start);
    const std::optional<qsizetype> first = mpegFrameLength(audio);
    if (!first)
        return BodyContent::NotAudio;
    if (*first + 4 > audio.size())
        return *first <= audio.size() ? BodyContent::Audio : BodyContent::NotAudio;
    return mpegFrameLength(audio.sliced(*first)) ? BodyContent::Audio : BodyContent::NotAudio;
}

} // namespace

BodyContent WholeBodyContent(QByteArrayView head, AudioCodec codec)
{
    if (const std::optional<BodyContent> text = textContent(head))
        return *text;
    switch (codec) {
    case AudioCodec::Mp3: return mp3Content(head);
    case AudioCodec::Aac: return beginsWithBoxes(head) ? BodyContent::Audio : BodyContent::NotAudio;
    }
    return BodyContent::NotAudio;
}

BodyContent SegmentContent(QByteArrayView head, AudioCodec codec)
{
    if (const std::optional<BodyContent> text = textContent(head))
        return *text;
    switch (codec) {
    case AudioCodec::Mp3: return BodyContent::Audio;
    case AudioCodec::Aac: return beginsWithBoxes(head) ? BodyContent::Audio : BodyContent::NotAudio;
    }
    return BodyContent::NotAudio;
}
