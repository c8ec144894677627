/*
 * Checks which address is picked from the transcodings a track lists, and which audio URL is read
 * from the service's reply. Tables of short codes are turned into JSON, parsed, and handed to
 * ExtractMP3URL, to UsableStreams with ChooseStream, and to TrackOfferOf, so that the choice, the
 * file it makes and the verdict on the track can be compared. A generated address carries the
 * transcoding's index, which is how a row names the expected winner. The tests share no state:
 * each row builds its own JSON.
 */
#include "service/StreamSelection.h"

#include "CatalogueServer.h"
#include "json/TJSON.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each address an empty format, so the address alone can decide: neither protocol, MIME type
// nor preset is there to help. Addresses go in unescaped and must hold no quotes or backslashes.
QString extract(const QString &urls)
{
    QString json = u"["_s;
    // The text is longer than the lone bracket from the second address on, which puts commas
    // between elements and none in front.
    for (const QString &url : urls.split(u' ', Qt::SkipEmptyParts))
        json += (json.size() > 1 ? u","_s : QString()) + u"{\"url\":\""_s + url + u"\",\"format\":{}}"_s;
    const std::unique_ptr<TJSON> list = TJSON::Parse(json + u"]"_s);
    return ExtractMP3URL(list->ListItems());
}

TEST(ExtractMP3URLTest, PicksFirstAddressEndingInProgressive)
{
    // The ending is matched whatever its case, and the address comes back as it was written. No
    // slash is needed before the word, but a slash, a query or an extension after it spoils the
    // match.
    const struct
    {
        const char *urls; // space-separated transcoding addresses
        const char *expected;
    } cases[] = {
        {"https://h/m/1/stream/hls https://h/m/1/stream/progressive", "https://h/m/1/stream/progressive"},
        {"https://h/a/progressive https://h/b/progressive", "https://h/a/progressive"},
        {"https://h/m/1/stream/PROGRESSIVE", "https://h/m/1/stream/PROGRESSIVE"},
        {"https://h/m/1/progressive/ https://h/m/1/progressive?a=1", ""},
        {"Progressive", "Progressive"},
        {"progressive-hq https://h/progressive.mp3", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extract(QString::fromUtf8(c.urls)), QString::fromUtf8(c.expected)) << c.urls;
}

// A transcoding as the service lists it: "p" progressive MP3, "h" MP3 on
// HLS, "a" AAC 160 on HLS, "b" AAC 96 on HLS, "r" an AAC of a broken
// "abr_" preset, "e" encrypted HLS, with "s" behind it when snipped and "v"
// when only its address says preview.
QString transcodingJson(QStringView code, int index)
{
    // Needs a code that is not empty. The marks are looked for anywhere in it, so a kind must not
    // use the letters s or v.
    const QChar kind = code[0];
    const bool snipped = code.contains(u's');
    const QString stream = code.contains(u'v') ? u"preview"_s : u"stream"_s;
    QString protocol = u"hls"_s;
    // These defaults describe "h". An "e" changes the protocol and nothing else, so it can be
    // turned down for that alone.
    QString mime = u"audio/mpeg"_s;
    QString tail = u"hls"_s;
    QString preset = u"mp3_1_0"_s;
    if (kind == u'p') {
        protocol = tail = u"progressive"_s;
    } else if (kind == u'a' || kind == u'b' || kind == u'r') {
        mime = u"audio/mp4; codecs=\"mp4a.40.2\""_s;
        preset = kind == u'a' ? u"aac_160k"_s : kind == u'b' ? u"aac_96k"_s : u"abr_sq"_s;
    } else if (kind == u'e') {
        protocol = u"ctr-encrypted-hls"_s;
    }
    return uR"({"url":"https://h/media/%1/%2/%3","preset":"%4","snipped":%5,"format":{"protocol":"%6","mime_type":"%7"}})"_s
        .arg(QString::number(index), stream, tail, preset, snipped ? u"true"_s : u"false"_s, protocol,
             mime.replace(u'"', u"\\\""_s));
}

// A code's position becomes its index; no codes at all give an empty transcodings list, not a
// missing one.
std::unique_ptr<TJSON> track(const QString &codes, const QString &policy = u"ALLOW"_s)
{
    QStringList transcodings;
    const QStringList list = codes.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < list.size(); ++i)
        transcodings << transcodingJson(list[i], int(i));
    return TJSON::Parse(uR"({"policy":"%1","media":{"transcodings":[%2]}})"_s.arg(policy, transcodings.join(u',')));
}

// The track's own choice among the kinds the service lists today.
TEST(ExtractMP3URLTest, ProgressiveFirstThenUnencryptedMp3HlsNeverAPreview)
{
    // The verdict covers more than MP3: "a" yields no MP3 address, yet the track is Usable. An
    // empty list is Blocked or NoSavableAudio depending on the policy, while "ps h" stays Usable
    // under SNIP because its second stream is whole.
    const struct
    {
        const char16_t *codes;
        const char16_t *policy;
        const char16_t *chosen; // the index and tail of the chosen address
        TrackOffer offer;
    } cases[] = {
        {u"h p", u"ALLOW", u"1/progressive", TrackOffer::Usable},
        {u"a h e", u"ALLOW", u"1/hls", TrackOffer::Usable},
        {u"e h p", u"ALLOW", u"2/progressive", TrackOffer::Usable},
        {u"ps h", u"SNIP", u"1/hls", TrackOffer::Usable},
        {u"ps hs", u"SNIP", u"", TrackOffer::PreviewOnly},
        {u"pv hv", u"SNIP", u"", TrackOffer::PreviewOnly},
        {u"e e", u"ALLOW", u"", TrackOffer::Protected},
        {u"", u"BLOCK", u"", TrackOffer::Blocked},
        {u"a", u"ALLOW", u"", TrackOffer::Usable},
        {u"r", u"ALLOW", u"", TrackOffer::NoSavableAudio},
        {u"", u"ALLOW", u"", TrackOffer::NoSavableAudio},
    };
    for (const auto &c : cases) {
        const QString codes = QString::fromUtf16(c.codes);
        const std::unique_ptr<TJSON> t = track(codes, QString::fromUtf16(c.policy));
        ASSERT_TRUE(t) << codes.toStdString();
        const TJSONListItems &transcodings = t->Items()[u"media"].Items()[u"transcodings"].ListItems();
        const QString chosen = ExtractMP3URL(transcodings);
        const QString expected = QString::fromUtf16(c.chosen);
        EXPECT_EQ(chosen,
                  expected.isEmpty() ? QString()
                                     : u"https://h/media/"_s + expected.section(u'/', 0, 0) + u"/stream/"_s
                          + expected.section(u'/', 1))
            << codes.toStdString();
        // Where there is an MP3 address, both ways of choosing must agree. Without one they may
        // differ, since Mp3First falls back to AAC.
        if (!chosen.isEmpty()) {
            const std::optional<ChosenStream> stream = ChooseStream(UsableStreams(transcodings), AudioFormat::Mp3First);
            ASSERT_TRUE(stream) << codes.toStdString();
            EXPECT_EQ(stream->transcodingAddress, chosen) << codes.toStdString();
            EXPECT_EQ(stream->kind, chosen.endsWith(u"/hls"_s) ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3)
                << codes.toStdString();
        }
        EXPECT_EQ(TrackOfferOf(*t), c.offer) << codes.toStdString();
    }
}

// Each format setting's choice among what a track offers: the index of the
// chosen transcoding and the file it makes ("-" for none).
TEST(ChooseStreamTest, EachFormatTakesItsStreamAndFile)
{
    // In "b a" the preset decides, not the order, so the best quality is index 1. With Mp3Only the
    // same AAC stream is taken but the file is an MP3. In "as b" the snipped 160 gives way to the
    // whole 96, and "r h" falls back to MP3 even for the best quality.
    const struct
    {
        const char16_t *codes;
        const char16_t *mp3First;
        const char16_t *bestQuality;
        const char16_t *mp3Only;
    } cases[] = {
        {u"p h a b", u"0 mp3", u"2 m4a", u"0 mp3"},
        {u"b a h", u"2 mp3", u"1 m4a", u"2 mp3"},
        {u"b a", u"1 m4a", u"1 m4a", u"1 mp3"},
        {u"b", u"0 m4a", u"0 m4a", u"0 mp3"},
        {u"as b", u"1 m4a", u"1 m4a", u"1 mp3"},
        {u"r h", u"1 mp3", u"1 mp3", u"1 mp3"},
        {u"r e ps", u"-", u"-", u"-"},
        {u"h p", u"1 mp3", u"1 mp3", u"1 mp3"},
    };
    for (const auto &c : cases) {
        const QString codes = QString::fromUtf16(c.codes);
        const std::unique_ptr<TJSON> t = track(codes);
        const QList<StreamOffer> offers = UsableStreams(t->Items()[u"media"].Items()[u"transcodings"].ListItems());
        for (const auto &[format, expected] :
             {std::pair{AudioFormat::Mp3First, c.mp3First}, std::pair{AudioFormat::BestQuality, c.bestQuality},
              std::pair{AudioFormat::Mp3Only, c.mp3Only}}) {
            const std::optional<ChosenStream> chosen = ChooseStream(offers, format);
            QString got = u"-"_s;
            if (chosen)
                got = chosen->transcodingAddress.section(u'/', 4, 4) + u' ' + FileSuffix(chosen->fileFormat).mid(1);
            EXPECT_EQ(got, QString::fromUtf16(expected)) << codes.toStdString() << " " << int(format);
        }
    }
}

TEST(ExtractMP3URLTest, ElementWithoutUrlOrNotAnObjectFails)
{
    // The first list holds a good address in second place, and still fails: an element without a
    // url is not skipped. In the second list a bare string with the right ending does not pass for
    // an address.
    for (const QString &json : {u"[{\"preset\":\"mp3\"},{\"url\":\"x/progressive\"}]"_s, u"[\"x/progressive\"]"_s}) {
        const std::unique_ptr<TJSON> list = TJSON::Parse(json);
        EXPECT_THROW(ExtractMP3URL(list->ListItems()), std::runtime_error) << json.toStdString();
    }
}

TEST(StreamURLFromReplyTest, TheReplysUrlOrNothing)
{
    // A missing, null or empty url gives the same empty result, so callers need one check. The
    // query must come through whole.
    const struct
    {
        const char *reply;
        const char16_t *url;
    } cases[] = {
        {R"({"url":"https://cdn.example/audio/42.mp3?sig=a&b=c"})", u"https://cdn.example/audio/42.mp3?sig=a&b=c"},
        {R"({"other":1,"url":"x"})", u"x"},
        {"{}", u""},
        {R"({"url":null})", u""},
        {R"({"url":""})", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StreamURLFromReply(QString::fromUtf8(c.reply)), QString::fromUtf16(c.url)) << c.reply;
}

TEST(StreamURLFromReplyTest, AReplyThatIsNoObjectFails)
{
    // "[]" is valid JSON but no object, and throws, whereas "{}" gives an empty address. An empty
    // reply throws as well.
    for (const char *reply : {"[]", "no json here", "{\"url\":", ""})
        EXPECT_THROW(StreamURLFromReply(QString::fromUtf8(reply)), std::runtime_error) << reply;
}

} // namespace
