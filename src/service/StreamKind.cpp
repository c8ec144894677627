#include "service/StreamKind.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array streamKindNames{
    std::pair{StreamKind::ProgressiveMp3, u"progressive-mp3"},
    std::pair{StreamKind::HlsMp3, u"hls-mp3"},
    std::pair{StreamKind::HlsAac160, u"hls-aac-160"},
    std::pair{StreamKind::HlsAac96, u"hls-aac-96"},
};

constexpr std::array fileFormatNames{
    std::pair{AudioFileFormat::Mp3, u"mp3"},
    std::pair{AudioFileFormat::M4a, u"m4a"},
};

template<typename Value, std::size_t Count>
QString nameOf(const std::array<std::pair<Value, const char16_t *>, Count> &names, Value value)
{
    for (const auto &[known, name] : names) {
        if (known == value)
            return QString::fromUtf16(name);
    }
    return {};
}

template<typename Value, std::size_t Count>
std::optional<Value> valueNamed(const std::array<std::pair<Value, const char16_t *>, Count> &names, QStringView name)
{
    for (const auto &[value, known] : names) {
        if (name == QStringView(known))
            return value;
    }
    return std::nullopt;
}

} // namespace

bool IsHls(StreamKind kind)
{
    switch (kind) {
    case StreamKind::ProgressiveMp3: return false;
    case StreamKind::HlsMp3:
    case StreamKind::HlsAac160:
    case StreamKind::HlsAac96: return true;
    }
    return false;
}

AudioCodec CodecOf(StreamKind kind)
{
    switch (kind) {
    case StreamKind::ProgressiveMp3:
    case StreamKind::HlsMp3: return AudioCodec::Mp3;
    case StreamKind::HlsAac160:
    case StreamKind::HlsAac96: return AudioCodec::Aac;
    }
    return AudioCodec::Mp3;
}

int BitRateKbps(StreamKind kind)
{
    switch (kind) {
    case StreamKind::ProgressiveMp3:
    case StreamKind::HlsMp3: return 128;
    case StreamKind::HlsAac160: return 160;
    case StreamKind::HlsAac96: return 96;
    }
    return 128;
}

QString StreamKindName(StreamKind kind)
{
    return nameOf(streamKindNames, kind);
}

std::optional<StreamKind> StreamKindNamed(QStringView name)
{
    return valueNamed(streamKindNames, name);
}

QString AudioFileFormatName(AudioFileFormat format)
{
    return nameOf(fileFormatNames, format);
}

std::optional<AudioFileFormat> AudioFileFormatNamed(QStringView name)
{
    return valueNamed(fileFormatNames, name);
}

AudioFileFormat FileFormatOf(StreamKind kind)
{
    switch (CodecOf(kind)) {
    case AudioCodec::Mp3: return AudioFileFormat::Mp3;
    case AudioCodec::Aac: return AudioFileFormat::M4a;
    }
    return AudioFileFormat::Mp3;
}

QString FileSuffix(AudioFileFormat format)
{
    switch (format) {
    case AudioFileFormat::Mp3: return u".mp3"_s;
    case AudioFileFormat::M4a: return u".m4a"_s;
    }
    return u".mp3"_s;
}
