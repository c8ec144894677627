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
