#include "service/TrackTags.h"

#include "json/TJSON.h"
#include "service/TrackResultsModel.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// The member's text, or empty text when the object has no such member or
// is no object at all (the service sends null for an absent one).
QString optionalText(const TJSON &object, QStringView name)
{
    if (!object.IsObject() || !object.Items().ContainsKey(name))
        return {};
    const TJSON &member = object.Items()[name];
    return member.IsObject() || member.IsList() ? QString() : member.AsString();
}

const TJSON *optionalObject(const TJSON &object, QStringView name)
{
    if (!object.IsObject() || !object.Items().ContainsKey(name))
        return nullptr;
    const TJSON &member = object.Items()[name];
    return member.IsObject() ? &member : nullptr;
}

// The calendar day that an ISO 8601 date-time of the service names, as it
// stands in the text: a tag carries the release day, not a moment.
QString dayOf(const QString &dateTime)
{
    const QString day = dateTime.left(10);
    return QDate::fromString(day, Qt::ISODate).isValid() ? day : QString();
}

} // namespace

TrackTags MakeTrackTags(const TJSON &Track)
{
    TrackTags tags;
    tags.title = optionalText(Track, u"title");
    tags.genre = optionalText(Track, u"genre");
    tags.webAddress = optionalText(Track, u"permalink_url");
    if (const TJSON *publisher = optionalObject(Track, u"publisher_metadata")) {
        tags.artist = optionalText(*publisher, u"artist").trimmed();
        tags.album = optionalText(*publisher, u"album_title").trimmed();
    }
    if (tags.artist.isEmpty()) {
        if (const TJSON *user = optionalObject(Track, u"user"))
            tags.artist = optionalText(*user, u"username");
    }
    tags.date = dayOf(optionalText(Track, u"release_date"));
    if (tags.date.isEmpty())
        tags.date = dayOf(optionalText(Track, u"display_date"));
    tags.listedArtworkAddress = optionalText(Track, u"artwork_url");
    tags.artworkAddress = TrackArtworkAddress(tags.listedArtworkAddress);
    return tags;
}
