/*
 * Builds a search reply as JSON text from string templates and pseudo-random draws. Each call of
 * SearchReply() makes one Sequence and hands it by reference down through track(), description(),
 * user() and words(), so adding or dropping a draw changes everything drawn after it. Text that
 * may need escaping passes through quoted(), which also adds the surrounding quotes; the templates
 * therefore leave those markers bare. The reply is put together as a QString and encoded as UTF-8
 * only at the end.
 */
#include "SearchReply.h"

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A fixed linear congruential sequence, so every run parses the same bytes.
class Sequence final
{
public:
    quint32 next()
    {
        // Unsigned arithmetic wraps at 2^64, and that wrap is the generator's modulus.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // With a power-of-two modulus the low bits repeat after short cycles, so the top 31 bits
        // are returned: 0 to 2^31 - 1.
        return quint32(m_state >> 33);
    }
    // `bound` must be above zero, since it divides. below(25) gives 0 to 24.
    int below(int bound) { return int(next() % quint32(bound)); }

private:
    quint64 m_state = 0x5eed;
};

// words() picks by a draw modulo the list's size, so adding, removing or reordering entries
// changes the replies. No entry may hold a percent sign before a digit: chained arg() calls scan
// inserted text again and would take it for a marker.
const QStringList Words = {
    u"deep"_s,  u"house"_s,    u"session"_s, u"live"_s,   u"recorded"_s,  u"at"_s,       u"the"_s,     u"club"_s,
    u"remix"_s, u"original"_s, u"mix"_s,     u"vocals"_s, u"by"_s,        u"feat."_s,    u"Grüße"_s,   u"aus"_s,
    u"Köln"_s,  u"café"_s,     u"naïve"_s,   u"señor"_s,  u"Łódź"_s,      u"Ελληνικά"_s, u"русский"_s, u"音楽"_s,
    u"東京"_s,  u"사운드"_s,   u"♫"_s,       u"🎵"_s,      u"🔥"_s,         u"—"_s,        u"free"_s,    u"download"_s,
    u"out"_s,   u"now"_s,      u"on"_s,      u"all"_s,    u"platforms"_s, u"mastered"_s, u"2019"_s,    u"(c)"_s,
};

// JSON string escaping as a server writes it: quotes, backslashes and
// control characters escaped, slashes escaped too, non-ASCII left as UTF-8.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    out += u'"';
    // Goes by UTF-16 unit. An emoji is two surrogates, both far above 0x20, so the default branch
    // copies them in turn and the pair stays whole.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += u"\\\""_s; break;
        case u'\\': out += u"\\\\"_s; break;
        case u'/': out += u"\\/"_s; break;
        case u'\n': out += u"\\n"_s; break;
        case u'\r': out += u"\\r"_s; break;
        case u'\t': out += u"\\t"_s; break;
        default:
            // JSON allows no raw control character in a string; one without a short form above
            // becomes a four-digit hex escape, padded with zeros.
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// Draws with repetition, so a word can come twice; a count of zero gives an empty string.
QString words(Sequence &random, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(Words[random.below(int(Words.size()))]);
    return picked.join(u' ');
}

QString description(Sequence &random)
{
    QString text;
    // 3 to 27 lines, each of 4 to 17 words.
    const int lines = 3 + random.below(25);
    for (int i = 0; i < lines; ++i) {
        text += words(random, 4 + random.below(14));
        // Three of the six outcomes add text that quoted() has to escape: quotes, a link's
        // slashes, or a tab and a backslash.
        switch (random.below(6)) {
        case 0: text += u" \"quoted\""_s; break;
        case 1: text += u" https://example.org/links/"_s + QString::number(random.next()); break;
        case 2: text += u"\ttabbed \\ back"_s; break;
        default: break;
        }
        text += u'\n';
    }
    return text;
}

QString transcoding(qint64 id, const QString &preset, const QString &protocol, const QString &mime, qint64 duration)
{
    // The preset and protocol sit between quotes in the template itself and so must need no
    // escaping. The MIME type goes through quoted() because the Opus one contains quotes.
    return uR"({"url":%1,"preset":"%2","duration":%3,"snipped":false,"format":{"protocol":"%4","mime_type":%5},"quality":"sq"})"_s
        .arg(quoted(u"https://api-v2.example-catalogue.com/media/soundcloud:tracks:%1/%2/stream/%3"_s.arg(id).arg(
                 QString::number(id * 7919, 16), protocol)),
             preset, QString::number(duration), protocol, quoted(mime));
}

QString user(Sequence &random, qint64 id)
{
    const QString name = words(random, 2);
    // Each arg() fills the lowest-numbered markers left, at every place they occur: the id goes
    // into all the %5 at once. The order of the calls must follow the numbering.
    return uR"({"avatar_url":%1,"first_name":%2,"followers_count":%3,"full_name":%4,"id":%5,"kind":"user","last_modified":"2021-03-04T05:06:07Z","last_name":"","permalink":"user-%5","permalink_url":%6,"uri":%7,"urn":"soundcloud:users:%5","username":%2,"verified":%8,"city":%9,"country_code":null,"badges":{"pro":false,"pro_unlimited":true,"verified":false},"station_urn":"soundcloud:system-playlists:artist-stations:%5","station_permalink":"artist-stations:%5"})"_s
        .arg(quoted(u"https://i1.example-cdn.com/avatars-%1-large.jpg"_s.arg(id)), quoted(name))
        .arg(random.below(100000))
        .arg(quoted(name + u" Sr."_s))
        .arg(id)
        .arg(quoted(u"https://example-catalogue.com/user-%1"_s.arg(id)),
             quoted(u"https://api.example-catalogue.com/users/%1"_s.arg(id)), random.below(2) ? u"true"_s : u"false"_s,
             quoted(words(random, 1)));
}

QString track(Sequence &random)
{
    // Always nine digits: 100000000 to 999999999, which still fits 32 bits.
    const qint64 id = 100000000 + random.next() % 900000000;
    const qint64 userId = 1000 + random.below(1000000);
    // Milliseconds, from one minute to just under eleven.
    const qint64 duration = 60000 + random.below(600000);
    const QString title = words(random, 2 + random.below(6));
    const QString transcodings = transcoding(id, u"mp3_0_0"_s, u"hls"_s, u"audio/mpeg"_s, duration) + u','
        + transcoding(id, u"mp3_0_0"_s, u"progressive"_s, u"audio/mpeg"_s, duration) + u','
        + transcoding(id, u"opus_0_0"_s, u"hls"_s, u"audio/ogg; codecs=\"opus\""_s, duration);
    // Three pieces make one object: the first opens it, the last closes it, and the first two end
    // in a comma. Each piece's arg() calls bind before the +, so its markers are numbered from %1
    // again.
    return uR"({"artwork_url":%1,"caption":null,"commentable":true,"comment_count":%2,"created_at":"2019-05-01T12:34:56Z","description":%3,"downloadable":false,"download_count":0,"duration":%4,"full_duration":%4,"embeddable_by":"all","genre":%5,"has_downloads_left":true,"id":%6,"kind":"track","label_name":null,"last_modified":"2020-01-27T12:34:56Z","license":"all-rights-reserved","likes_count":%7,"permalink":%8,"permalink_url":%9,)"_s
               .arg(quoted(u"https://i1.example-cdn.com/artworks-%1-t500x500.jpg"_s.arg(id)))
               .arg(random.below(500))
               .arg(quoted(description(random)))
               .arg(duration)
               .arg(quoted(words(random, 1)))
               .arg(id)
               .arg(random.below(100000))
               .arg(quoted(u"track-%1"_s.arg(id)),
                    quoted(u"https://example-catalogue.com/user-%1/track-%2"_s.arg(userId).arg(id)))
        + uR"("playback_count":%1,"public":true,"publisher_metadata":{"id":%2,"urn":"soundcloud:tracks:%2","artist":%3,"contains_music":true},"purchase_title":null,"purchase_url":null,"release_date":null,"reposts_count":%4,"secret_token":null,"sharing":"public","state":"finished","streamable":true,"tag_list":%5,"title":%6,"track_format":"single-track","uri":"https://api.example-catalogue.com/tracks/%2","urn":"soundcloud:tracks:%2","user_id":%7,"visuals":null,"waveform_url":"https://wave.example-cdn.com/%2_m.json","display_date":"2019-05-01T12:34:56Z","media":{"transcodings":[%8]},"station_urn":"soundcloud:system-playlists:track-stations:%2","track_authorization":%9,)"_s
              .arg(random.below(10000000))
              .arg(id)
              .arg(quoted(words(random, 2)))
              .arg(random.below(1000))
              .arg(quoted(words(random, 3) + u" \"multi word\""_s), quoted(title))
              .arg(userId)
              .arg(transcodings, quoted(QString::number(random.next(), 36).repeated(12)))
        + uR"("monetization_model":"NOT_APPLICABLE","policy":"ALLOW","user":%1})"_s.arg(user(random, userId));
}

} // namespace

QByteArray SearchReply(int tracks)
{
    // Starts from the same state on each call, so a shorter reply holds the first tracks of a
    // longer one.
    Sequence random;
    QStringList collection;
    for (int i = 0; i < tracks; ++i)
        collection.append(track(random));
    // The next_href must go in last: its "%3A" would be read as marker %3 by any later arg(). For
    // 200 tracks, total_results is 10600.
    return (uR"({"collection":[%1],"total_results":%2,"next_href":%3,"query_urn":"soundcloud:search:4f1b0c"})"_s
                .arg(collection.join(u','))
                .arg(tracks * 53)
                .arg(quoted(
                    u"https://api-v2.example-catalogue.com/search/tracks?query_urn=soundcloud%3Asearch%3A4f1b0c&offset=200&q=deep+house&limit=200"_s)))
        .toUtf8();
}
