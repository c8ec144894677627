#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// An address that a person follows: a playlist's (or an album's), a
// profile's tracks, or a profile's likes. Its tracks that are new to the
// archive are fetched by themselves, at every check.
struct FollowedAddress
{
    enum class Kind { Playlist, Profile, Likes };

    // The address as pasted, which every check lists again.
    QString address;
    Kind kind = Kind::Playlist;
    // The playlist's title or the profile's name, as the last check that
    // listed it found it.
    QString title;
    QDateTime added;
    // When the last check ended; invalid before the first.
    QDateTime checked;
    // The tracks that the last check which worked added to the list.
    int brought = 0;
    // Why the last check failed, for the user; empty when it worked.
    QString problem;

    bool operator==(const FollowedAddress &) const = default;
};

// The kind's name in the store ("playlist", "profile", "likes"), and back.
QString FollowedKindName(FollowedAddress::Kind kind);
std::optional<FollowedAddress::Kind> FollowedKindFromName(const QString &name);
