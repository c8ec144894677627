/*
 * Turns the text of an HLS playlist into a list of segments in one pass over its lines. Tag lines
 * fill in a pending segment, and the next address line completes it and appends it, so a tag must
 * stand before the address it describes. Whatever cannot be joined into one stream ends the parse
 * with an exception, so a caller gets a whole playlist or none. Tags that no branch knows are
 * passed over.
 */
#include "service/HlsPlaylist.h"

#include <QStringList>
#include <QUrl>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw EHlsPlaylistError(why.toStdString());
}

// The value of one attribute of a tag's attribute list, unquoted.
QString attribute(QStringView list, QStringView name)
{
    // Pieces without a name before the equals sign are skipped, and names match in either case.
    for (QStringView part : list.split(u',')) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals > 0 && part.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            QStringView value = part.mid(equals + 1).trimmed();
            // The size check keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            return value.toString();
        }
    }
    // A missing attribute and an empty one look the same to the callers.
    return {};
}

} // namespace

namespace {

QString segmentAddress(const QUrl &base, QStringView reference)
{
    // A relative reference takes the playlist's folder; an absolute one stays as it is.
    const QUrl address = base.resolved(QUrl(reference.toString()));
    if (!address.isValid() || (address.scheme() != u"https"_s && address.scheme() != u"http"_s))
        refuse(QCoreApplication::translate("HlsPlaylist", "The HLS playlist names a segment that is no web address."));
    return address.toString(QUrl::FullyEncoded);
}

} // namespace

HlsPlaylist ParseHlsPlaylist(const QString &text, const QString &playlistAddress)
{
    const QStringList lines = text.split(u'\n');
    if (lines.isEmpty() || !lines.first().trimmed().startsWith(u"#EXTM3U"_s))
        refuse(QCoreApplication::translate("HlsPlaylist", "The stream is not an HLS playlist."));
    const QUrl base(playlistAddress);
    HlsPlaylist playlist;
    QList<HlsSegment> &segments = playlist.segments;
    HlsSegment next;
    for (const QString &raw : lines) {
        // Trimming also drops the carriage return of CRLF line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // "#EXTINF:9.985,title" gives 9985 ms; a duration that cannot be read, or is not positive,
        // becomes 0 and the segment is kept.
        if (line.startsWith(u"#EXTINF:"_s)) {
            bool ok = false;
            const double seconds = QStringView(line).mid(8).split(u',').first().trimmed().toDouble(&ok);
            // A day per segment is already far beyond any real one.
            next.durationMs =
                ok && std::isfinite(seconds) && seconds > 0 ? std::llround(std::min(seconds, 86400.0) * 1000.0) : 0;
        } else if (line.startsWith(u"#EXT-X-BYTERANGE:"_s)) {
            // "1000@0" passes with length 1000, "1000@500" is refused, and a bare "1000" passes
            // only before the first segment, since it would otherwise continue from the previous
            // range.
            const QStringList parts = line.mid(17).split(u'@');
            bool ok = false;
            next.length = parts.first().trimmed().toLongLong(&ok);
            // A range that starts elsewhere is a piece of a larger file, which
            // the segment's address alone does not fetch.
            if (!ok || next.length < 0 || (parts.size() > 1 && parts[1].trimmed().toLongLong() != 0)
                || (parts.size() == 1 && !segments.isEmpty()))
                refuse(QCoreApplication::translate(
                    "HlsPlaylist", "The HLS stream is cut into byte ranges, which this program cannot fetch."));
        } else if (line.startsWith(u"#EXT-X-KEY:"_s)) {
            // A key tag without a METHOD is refused too, as the empty value differs from NONE.
            if (attribute(QStringView(line).mid(11), u"METHOD").compare(u"NONE"_s, Qt::CaseInsensitive) != 0)
                refuse(QCoreApplication::translate("HlsPlaylist", "The HLS stream is encrypted."));
        } else if (line.startsWith(u"#EXT-X-MAP:"_s)) {
            // One initialisation for the whole stream, before its first
            // segment, and a file of its own: the segments are appended to it.
            const QStringView attributes = QStringView(line).mid(11);
            const QString uri = attribute(attributes, u"URI");
            if (uri.isEmpty() || !attribute(attributes, u"BYTERANGE").isEmpty() || !playlist.initAddress.isEmpty()
                || !segments.isEmpty())
                refuse(QCoreApplication::translate(
                    "HlsPlaylist", "The HLS stream changes its initialisation, which this program cannot follow."));
            playlist.initAddress = segmentAddress(base, uri);
        } else if (line.startsWith(u"#EXT-X-STREAM-INF"_s)) {
            refuse(QCoreApplication::translate("HlsPlaylist", "The HLS stream is not a plain playlist of segments."));
        } else if (!line.startsWith(u'#')) {
            next.address = segmentAddress(base, line);
            // The exchange resets the pending segment, so that a duration or length never carries
            // over to an address without tags of its own.
            segments.append(std::exchange(next, HlsSegment{}));
        }
    }
    if (segments.isEmpty())
        refuse(QCoreApplication::translate("HlsPlaylist", "The HLS playlist names no segments."));
    return playlist;
}
