#include "service/StreamSelection.h"

#include "json/TJSON.h"

#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

QString member(const TJSON &object, QStringView name)
{
    const TJSON *value = object.Items().TryGetValue(name);
    return value ? value->AsString() : QString();
}

// The path of an address without its query, whole when it is no URL.
QString pathOf(const QString &address)
{
    const QUrl url(address);
    return url.isValid() && !url.path().isEmpty() ? url.path() : address.section(u'?', 0, 0);
}

bool isTrue(const TJSON &flag)
{
    try {
        return flag.AsBoolean();
    } catch (const std::exception &) {
        // A flag this program cannot read says nothing either way.
        return false;
    }
}

bool isSnipped(const TJSON &transcoding, const QString &url)
{
    if (const TJSON *snipped = transcoding.Items().TryGetValue(u"snipped");
        snipped && !snipped->Value().IsNull() && isTrue(*snipped))
        return true;
    // A flag that is false or unreadable leaves it to the address.
    return pathOf(url).split(u'/').contains(u"preview"_s, Qt::CaseInsensitive);
}

const TJSON *formatOf(const TJSON &transcoding)
{
    const TJSON *format = transcoding.Items().TryGetValue(u"format");
    return format && format->IsObject() ? format : nullptr;
}

bool isEncrypted(const TJSON &transcoding)
{
    const TJSON *format = formatOf(transcoding);
    // "ctr-encrypted-hls", "cbc-encrypted-hls", "encrypted-hls" and whatever
    // scheme comes next: none of them can be saved as an MP3.
    return format && member(*format, u"protocol").contains(u"encrypted"_s, Qt::CaseInsensitive);
}

bool isMp3Hls(const TJSON &transcoding)
{
    const TJSON *format = formatOf(transcoding);
    if (!format)
        return false;
    return member(*format, u"protocol").compare(u"hls"_s, Qt::CaseInsensitive) == 0
        && member(*format, u"mime_type").startsWith(u"audio/mpeg"_s, Qt::CaseInsensitive);
}

// The AAC that a transcoding on unencrypted HLS carries; none when it
// carries another codec, or a preset that the service's streams break.
std::optional<StreamKind> aacHlsKind(const TJSON &transcoding)
{
    const TJSON *format = formatOf(transcoding);
    if (!format || member(*format, u"protocol").compare(u"hls"_s, Qt::CaseInsensitive) != 0
        || !member(*format, u"mime_type").startsWith(u"audio/mp4"_s, Qt::CaseInsensitive))
        return std::nullopt;
    const QString preset = member(transcoding, u"preset");
    if (preset.startsWith(u"abr"_s, Qt::CaseInsensitive))
        return std::nullopt;
    return preset.startsWith(u"aac_96"_s, Qt::CaseInsensitive) ? StreamKind::HlsAac96 : StreamKind::HlsAac160;
}

bool isProgressive(const QString &url)
{
    // Locale-independent lower-casing: under a Turkish locale the I of
    // "PROGRESSIVE" would otherwise become a dotless i and never match.
    return url.mid(url.lastIndexOf(u'/') + 1).toLower() == u"progressive"_s;
}

} // namespace

QList<StreamOffer> UsableStreams(const TJSONListItems &Transcodings)
{
    QList<StreamOffer> offers;
    for (int i = 0; i < Transcodings.Count(); ++i) {
        const TJSON &transcoding = Transcodings[i];
        QString url = transcoding.Items()[u"url"].AsString();
        if (isSnipped(transcoding, url) || isEncrypted(transcoding))
            continue;
        if (isProgressive(url))
            offers.append({std::move(url), StreamKind::ProgressiveMp3});
        else if (isMp3Hls(transcoding))
            offers.append({std::move(url), StreamKind::HlsMp3});
        else if (const std::optional<StreamKind> aac = aacHlsKind(transcoding))
            offers.append({std::move(url), *aac});
    }
    return offers;
}

std::optional<ChosenStream> ChooseStream(const QList<StreamOffer> &offers, AudioFormat format)
{
    using enum StreamKind;
    const std::array<StreamKind, 4> order = format == AudioFormat::BestQuality
        ? std::array{HlsAac160, ProgressiveMp3, HlsMp3, HlsAac96}
        : std::array{ProgressiveMp3, HlsMp3, HlsAac160, HlsAac96};
    for (const StreamKind kind : order) {
        const auto offer = std::find_if(offers.cbegin(), offers.cend(),
                                        [kind](const StreamOffer &candidate) { return candidate.kind == kind; });
        if (offer == offers.cend())
            continue;
        const AudioFileFormat file = format == AudioFormat::Mp3Only ? AudioFileFormat::Mp3 : FileFormatOf(kind);
        return ChosenStream{offer->transcodingAddress, kind, file};
    }
    return std::nullopt;
}

QString ExtractMP3URL(const TJSONListItems &Transcodings)
{
    for (const StreamOffer &offer : UsableStreams(Transcodings)) {
        if (offer.kind == StreamKind::ProgressiveMp3)
            return offer.transcodingAddress;
    }
    for (const StreamOffer &offer : UsableStreams(Transcodings)) {
        if (offer.kind == StreamKind::HlsMp3)
            return offer.transcodingAddress;
    }
    return {};
}

TrackOffer TrackOfferOf(const TJSON &Track)
{
    const TJSONListItems &transcodings = Track.Items()[u"media"].Items()[u"transcodings"].ListItems();
    if (!UsableStreams(transcodings).isEmpty())
        return TrackOffer::Usable;
    if (member(Track, u"policy").compare(u"BLOCK"_s, Qt::CaseInsensitive) == 0)
        return TrackOffer::Blocked;
    bool snipped = false;
    bool encrypted = false;
    for (const TJSON &transcoding : transcodings) {
        snipped = snipped || isSnipped(transcoding, member(transcoding, u"url"));
        encrypted = encrypted || isEncrypted(transcoding);
    }
    if (snipped)
        return TrackOffer::PreviewOnly;
    if (encrypted)
        return TrackOffer::Protected;
    return TrackOffer::NoSavableAudio;
}

QString StreamURLFromReply(const QString &text)
{
    const std::unique_ptr<TJSON> reply = TJSON::Parse(text);
    if (!reply || !reply->IsObject())
        throw EJSONParseError(u"The stream address reply is not a JSON object."_s);
    if (!reply->Items().ContainsKey(u"url"))
        return {};
    return reply->Items()[u"url"].AsString();
}
