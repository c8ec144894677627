#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// Which of a track's streams a download saves, and as what kind of file.
enum class AudioFormat {
    // The MP3 where the track offers one, else its AAC as an .m4a.
    Mp3First,
    // The 160 kbps AAC as an .m4a where offered, else as Mp3First.
    BestQuality,
    // Always an .mp3: a track that offers only AAC is converted.
    Mp3Only,
};

inline constexpr std::array AudioFormatNames{
    std::pair{AudioFormat::Mp3First, QStringView(u"Mp3First")},
    std::pair{AudioFormat::BestQuality, QStringView(u"BestQuality")},
    std::pair{AudioFormat::Mp3Only, QStringView(u"Mp3Only")},
};

// The name the setting keeps it under, and back; none for a name that
// names no value.
inline QString AudioFormatName(AudioFormat format)
{
    for (const auto &[value, name] : AudioFormatNames) {
        if (value == format)
            return name.toString();
    }
    return {};
}

inline std::optional<AudioFormat> AudioFormatNamed(QStringView name)
{
    for (const auto &[value, known] : AudioFormatNames) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}
