#pragma once

// The kinds of audio file the program saves: where their tags go and how
// they are read.
enum class AudioContainer {
    Mp3, // MPEG audio frames after an ID3v2 tag
    Mp4, // a plain MP4 audio file (.m4a) of AAC, its tags in the movie's metadata
};
