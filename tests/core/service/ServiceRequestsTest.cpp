#include "service/ServiceRequests.h"

#include "service/ServiceAddresses.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct EncodingCase
{
    QString input;
    QString expected;
};

void PrintTo(const EncodingCase &c, std::ostream *out)
{
    *out << c.input.toStdString();
}

class EncodeQueryValueTest : public testing::TestWithParam<EncodingCase>
{};

TEST_P(EncodeQueryValueTest, EscapesAllButUnreservedBytes)
{
    EXPECT_EQ(EncodeQueryValue(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EncodeQueryValueTest,
                         testing::Values(EncodingCase{u""_s, u""_s}, EncodingCase{u"night drive"_s, u"night%20drive"_s},
                                         EncodingCase{u"rock/pop"_s, u"rock%2Fpop"_s},
                                         EncodingCase{u"rock & roll"_s, u"rock%20%26%20roll"_s},
                                         EncodingCase{u"café"_s, u"caf%C3%A9"_s}, EncodingCase{u"50%"_s, u"50%25"_s},
                                         EncodingCase{u"%20"_s, u"%2520"_s}, EncodingCase{u"a~b"_s, u"a%7Eb"_s},
                                         EncodingCase{u"a+b=c?"_s, u"a%2Bb%3Dc%3F"_s},
                                         EncodingCase{u"my-track_v1.0"_s, u"my-track_v1.0"_s},
                                         EncodingCase{u"🎵"_s, u"%F0%9F%8E%B5"_s}));

class EncodeTrackAddressTest : public testing::TestWithParam<EncodingCase>
{};

TEST_P(EncodeTrackAddressTest, NormalisesPastedAddress)
{
    EXPECT_EQ(EncodeTrackAddress(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodeTrackAddressTest,
    testing::Values(
        EncodingCase{u"https://soundcloud.com/artist/my track#t=0:30"_s, u"https://soundcloud.com/artist/my%20track"_s},
        EncodingCase{u"https://soundcloud.com/artist/a+b?in=artist/sets/mix&x=a+b"_s,
                     u"https://soundcloud.com/artist/a%2Bb?in=artist/sets/mix&x=a+b"_s},
        EncodingCase{u"https://soundcloud.com\\artist\\track?a=\\b"_s, u"https://soundcloud.com/artist/track?a=%5Cb"_s},
        EncodingCase{u"https://user:pw@soundcloud.com:443/artist/track"_s, u"https://soundcloud.com/artist/track"_s},
        EncodingCase{u"http://soundcloud.com:80/a"_s, u"http://soundcloud.com/a"_s},
        EncodingCase{u"https://soundcloud.com:8443/a"_s, u"https://soundcloud.com:8443/a"_s},
        EncodingCase{u"https://soundcloud.com/a/café/ünïcode"_s,
                     u"https://soundcloud.com/a/caf%C3%A9/%C3%BCn%C3%AFcode"_s},
        EncodingCase{u"https://soundcloud.com/a*<>%\"{}|^[]`/f"_s,
                     u"https://soundcloud.com/a%2A%3C%3E%25%22%7B%7D%7C%5E%5B%5D%60/f"_s},
        EncodingCase{u"https://soundcloud.com/artist/track?q=a b#frag?x"_s,
                     u"https://soundcloud.com/artist/track?q=a%20b"_s},
        EncodingCase{u"https://soundcloud.com/artist/track?"_s, u"https://soundcloud.com/artist/track"_s},
        EncodingCase{u"https://soundcloud.com"_s, u"https://soundcloud.com"_s},
        EncodingCase{u"https://soundcloud.com/a\x7F\x01-z?c=\x7F"_s, u"https://soundcloud.com/a%7F%01-z?c=%7F"_s},
        EncodingCase{u"https://soundcloud.com/a-b_c.d~e!$&'()"_s, u"https://soundcloud.com/a-b_c.d~e!$&'()"_s}));

TEST(RequestAddressTest, BuildsEachRequestFromItsTemplate)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    const QString clientId = u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s;
    EXPECT_EQ(SearchPageRequestAddress(hosts, u"night drive"_s, clientId, 400),
              u"https://"_s + hosts.apiV2Host + u"/search/tracks?q=night%20drive&client_id="_s + clientId
                  + u"&limit=200&offset=400"_s);
    EXPECT_EQ(SearchPageRequestAddress(hosts, u"x"_s, clientId, 0).right(9), u"&offset=0"_s);
    EXPECT_EQ(SuggestionRequestAddress(hosts, u"rock & roll"_s, clientId),
              u"https://"_s + hosts.apiV2Host + u"/search/queries?q=rock%20%26%20roll&client_id="_s + clientId
                  + u"&limit=10&offset=0"_s);
    EXPECT_EQ(
        ResolveRequestAddress(hosts, u"https://"_s + hosts.webHost + u"/artist/my track?in=a/b&x=a+b#t=1"_s, clientId),
        u"https://"_s + hosts.mobileApiHost + u"/resolve?permalink_url=https://"_s + hosts.webHost
            + u"/artist/my%20track?in=a/b&x=a+b&client_id="_s + clientId + u"&format=json"_s);
}

TEST(RequestAddressTest, StreamAddressRequestIsPlainConcatenation)
{
    EXPECT_EQ(StreamAddressRequestAddress(u"https://api-v2.example/media/1/stream/progressive"_s, u"a%b"_s),
              u"https://api-v2.example/media/1/stream/progressive?client_id=a%b"_s);
    EXPECT_EQ(StreamAddressRequestAddress(u"https://h/x?t=1"_s, u"id"_s), u"https://h/x?t=1?client_id=id"_s);
}

TEST(RequestAddressTest, WebAddressPrefixesNameTheWebHost)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    EXPECT_EQ(WebAddressPrefixHttps(hosts), u"https://"_s + hosts.webHost + u'/');
    EXPECT_EQ(WebAddressPrefixHttp(hosts), u"http://"_s + hosts.webHost + u'/');
    EXPECT_FALSE(hosts.apiV2Host.isEmpty());
    EXPECT_FALSE(hosts.mobileApiHost.isEmpty());
}

} // namespace
