#include "service/StreamSelection.h"

#include "CatalogueServer.h"
#include "json/TJSON.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString extract(const QString &urls)
{
    QString json = u"["_s;
    for (const QString &url : urls.split(u' ', Qt::SkipEmptyParts))
        json += (json.size() > 1 ? u","_s : QString()) + u"{\"url\":\""_s + url + u"\",\"format\":{}}"_s;
    const std::unique_ptr<TJSON> list = TJSON::Parse(json + u"]"_s);
    return ExtractMP3URL(list->ListItems());
}

TEST(ExtractMP3URLTest, PicksFirstAddressEndingInProgressive)
{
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
// HLS, "a" AAC on HLS, "e" encrypted HLS, with "s" behind it when snipped
// and "v" when only its address says preview.
QString transcodingJson(QStringView code, int index)
{
    const QChar kind = code[0];
    const bool snipped = code.contains(u's');
    const QString stream = code.contains(u'v') ? u"preview"_s : u"stream"_s;
    QString protocol = u"hls"_s;
    QString mime = u"audio/mpeg"_s;
    QString tail = u"hls"_s;
    if (kind == u'p') {
        protocol = tail = u"progressive"_s;
    } else if (kind == u'a') {
        mime = u"audio/mp4; codecs=\"mp4a.40.2\""_s;
    } else if (kind == u'e') {
        protocol = u"ctr-encrypted-hls"_s;
    }
    return uR"({"url":"https://h/media/%1/%2/%3","snipped":%4,"format":{"protocol":"%5","mime_type":"%6"}})"_s.arg(
        QString::number(index), stream, tail, snipped ? u"true"_s : u"false"_s, protocol,
        mime.replace(u'"', u"\\\""_s));
}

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
        {u"a", u"ALLOW", u"", TrackOffer::NoMp3},
        {u"", u"ALLOW", u"", TrackOffer::NoMp3},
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
        if (const std::optional<ChosenStream> stream = SelectStream(transcodings)) {
            EXPECT_EQ(stream->transcodingAddress, chosen) << codes.toStdString();
            EXPECT_EQ(stream->kind, chosen.endsWith(u"/hls"_s) ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3)
                << codes.toStdString();
        }
        EXPECT_EQ(TrackOfferOf(*t), c.offer) << codes.toStdString();
    }
}

TEST(ExtractMP3URLTest, ElementWithoutUrlOrNotAnObjectFails)
{
    for (const QString &json : {u"[{\"preset\":\"mp3\"},{\"url\":\"x/progressive\"}]"_s, u"[\"x/progressive\"]"_s}) {
        const std::unique_ptr<TJSON> list = TJSON::Parse(json);
        EXPECT_THROW(ExtractMP3URL(list->ListItems()), std::runtime_error) << json.toStdString();
    }
}

TEST(StreamURLFromReplyTest, TheReplysUrlOrNothing)
{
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
    for (const char *reply : {"[]", "no json here", "{\"url\":", ""})
        EXPECT_THROW(StreamURLFromReply(QString::fromUtf8(reply)), std::runtime_error) << reply;
}

} // namespace
