#include "catalogue/Track.h"

#include "json/JSONErrors.h"
#include "json/TJSON.h"

#include "service/ServiceAddresses.h"

#include <QDate>
#include <QRegularExpression>

#include <limits>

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

// A count the service may hide behind null: -1 then. A count too large for
// 64 bits is the largest one; a negative one that large is hidden. Fails
// like AsInt64 for what is no number at all.
qint64 countOf(const TJSON &member)
{
    if (member.Value().IsNull())
        return -1;
    try {
        return member.AsInt64();
    } catch (const JSONError &) {
        static const QRegularExpression number(u"^\\s*(-?)\\d+(\\.\\d*)?([eE][+-]?\\d+)?\\s*$"_s);
        const QRegularExpressionMatch match =
            member.Value().IsText() ? number.match(member.Value().Text()) : QRegularExpressionMatch();
        if (!match.hasMatch())
            throw;
        return match.capturedView(1).isEmpty() ? std::numeric_limits<qint64>::max() : -1;
    }
}

qint64 optionalCount(const TJSON &object, QStringView name)
{
    const TJSON *member = object.Items().TryGetValue(name);
    if (!member)
        return -1;
    try {
        return countOf(*member);
    } catch (const JSONError &) {
        // A count nobody shows does not cost the track its row.
        return -1;
    }
}

// An XML Schema date-time as the service writes it; invalid for any other
// text. A date-time without a zone is local time.
QDateTime dateTimeOf(const QString &text)
{
    if (!text.contains(u'T'))
        return {};
    return QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
}

// The same, or the day that the text begins with: a release date may be
// no more than that.
QDateTime dateTimeOrDayOf(const QString &text)
{
    if (QDateTime read = dateTimeOf(text); read.isValid())
        return read;
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? QDateTime(day, QTime(0, 0), Qt::UTC) : QDateTime();
}

} // namespace

QString TrackArtworkAddress(const QString &artworkUrl)
{
    // The first of them counts; the larger picture is of the same kind.
    QString address = artworkUrl;
    qsizetype first = -1;
    QStringView kind;
    for (const QStringView small : {u"-large.jpg", u"-large.png"}) {
        const qsizetype at = address.indexOf(small, 0, Qt::CaseInsensitive);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            kind = small.right(3);
        }
    }
    if (first >= 0)
        address.replace(first, QStringView(u"-large.jpg").size(), u"-t500x500."_s + kind.toString().toLower());
    return address;
}

Track ReadTrack(const TJSON &object, const ServiceAddresses &hosts)
{
    const TJSONItems &items = object.Items();
    Track track;
    track.id = items[u"id"].AsString();
    track.title = items[u"title"].AsString();
    track.description = items[u"description"].AsString();
    track.durationMs = items[u"duration"].AsInt64();
    track.genre = items[u"genre"].AsString();
    track.likes = countOf(items[u"likes_count"]);
    if (const QString shown = items[u"display_date"].AsString(); !shown.isEmpty()) {
        track.displayDate = dateTimeOf(shown);
        if (!track.displayDate.isValid())
            throw EConvertError(u"'%1' is not a valid date and time"_s.arg(shown));
    }
    track.listedArtworkAddress = items[u"artwork_url"].AsString();
    track.artworkAddress = TrackArtworkAddress(track.listedArtworkAddress);

    const TJSONListItems &transcodings = items[u"media"].Items()[u"transcodings"].ListItems();
    const QList<StreamOffer> usable = UsableStreams(transcodings);
    for (const StreamOffer &offer : usable) {
        if (hosts.isApiAddress(offer.transcodingAddress))
            track.stream.offers.append(offer);
    }
    if (track.stream.isUsable())
        track.stream.offer = TrackOffer::Usable;
    else if (!usable.isEmpty())
        track.stream.offer = TrackOffer::ForeignTranscodingHost;
    else
        track.stream.offer = TrackOfferOf(object);

    if (const TJSON *user = optionalObject(object, u"user"))
        track.user = optionalText(*user, u"username");
    if (const TJSON *publisher = optionalObject(object, u"publisher_metadata")) {
        track.labelArtist = optionalText(*publisher, u"artist").trimmed();
        track.album = optionalText(*publisher, u"album_title").trimmed();
    }
    track.webAddress = optionalText(object, u"permalink_url");
    track.playbacks = optionalCount(object, u"playback_count");
    track.created = dateTimeOf(optionalText(object, u"created_at"));
    track.releaseDate = dateTimeOrDayOf(optionalText(object, u"release_date"));
    return track;
}
