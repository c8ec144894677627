/*
 * Turns a followed address's kind into its stored name and back, both by searching one table.
 */
#include "store/FollowedAddress.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct KindName
{
    FollowedAddress::Kind kind;
    QLatin1StringView name;
};

// A kind without a row here gets an empty name, which does not read back as a kind.
constexpr KindName KindNames[] = {
    {FollowedAddress::Kind::Playlist, "playlist"_L1},
    {FollowedAddress::Kind::Profile, "profile"_L1},
    {FollowedAddress::Kind::Likes, "likes"_L1},
};

} // namespace

QString FollowedKindName(FollowedAddress::Kind kind)
{
    for (const KindName &entry : KindNames)
        if (entry.kind == kind)
            return entry.name;
    return {};
}

std::optional<FollowedAddress::Kind> FollowedKindFromName(const QString &name)
{
    // The match is exact, case included: "likes" gives Likes, "Likes" gives nullopt.
    for (const KindName &entry : KindNames)
        if (name == entry.name)
            return entry.kind;
    return std::nullopt;
}
