#include "service/ServiceRequests.h"

#include "service/ServiceAddresses.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of either encoding table: the text as typed and its exact percent-encoded form,
// including the upper case of the hex digits.
struct EncodingCase
{
    QString input;
    QString expected;
};

// GoogleTest finds this through the namespace of EncodingCase, so the two must stay together.
// Without it a failing case would be printed as the raw bytes of the struct.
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

// Letters, digits, "-", "_" and "." pass through; "~" is escaped as well. A space becomes %20 and
// a typed plus %2B, so the two stay distinct. The percent sign is escaped too: typed "%20" goes
// out as %2520 and is decoded to "%20", not to a space. Characters beyond ASCII go as their UTF-8
// bytes, two for é and four for the note.
INSTANTIATE_TEST_SUITE_P(Table, EncodeQueryValueTest,
                         testing::Values(EncodingCase{u""_s, u""_s}, EncodingCase{u"night drive"_s, u"night%20drive"_s},
                                         EncodingCase{u"rock/pop"_s, u"rock%2Fpop"_s},
                                         EncodingCase{u"rock & roll"_s, u"rock%20%26%20roll"_s},
                                         EncodingCase{u"café"_s, u"caf%C3%A9"_s}, EncodingCase{u"50%"_s, u"50%25"_s},
                                         EncodingCase{u"%20"_s, u"%2520"_s}, EncodingCase{u"a~b"_s, u"a%7Eb"_s},
                                         EncodingCase{u"a+b=c?"_s, u"a%2Bb%3Dc%3F"_s},
                                         EncodingCase{u"my-track_v1.0"_s, u"my-track_v1.0"_s},
                                         EncodingCase{u"🎵"_s, u"%F0%9F%8E%B5"_s}));

// A table belongs to a fixture by name, so the second function needs a fixture of its own even
// though the case type is shared.
class EncodeTrackAddressTest : public testing::TestWithParam<EncodingCase>
{};

// The whole pasted text is one query value: whatever the user pasted, the
// service decodes exactly that, never a request parameter of its own.
TEST_P(EncodeTrackAddressTest, EncodesPastedAddressAsOneValue)
{
    const QString encoded = EncodeTrackAddress(GetParam().input);
    EXPECT_EQ(encoded, GetParam().expected);
    // Decoding has to give back the pasted text itself. An address holding "b%2Fc" goes out as
    // "b%252Fc" and returns as "b%2Fc"; had the percent sign been left alone, it would return as
    // "b/c" and name something else.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8())), GetParam().input);
}

// The characters that matter most are "#", "&" and "?": left bare, the first would end the query
// and the second would start a new parameter. The last case shows that a control character is
// escaped like the rest.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodeTrackAddressTest,
    testing::Values(EncodingCase{u"https://soundcloud.com/artist/my track#t=0:30"_s,
                                 u"https%3A%2F%2Fsoundcloud.com%2Fartist%2Fmy%20track%23t%3D0%3A30"_s},
                    EncodingCase{u"https://soundcloud.com/a/b?in=a/sets/mix&x=a+b"_s,
                                 u"https%3A%2F%2Fsoundcloud.com%2Fa%2Fb%3Fin%3Da%2Fsets%2Fmix%26x%3Da%2Bb"_s},
                    EncodingCase{u"https://soundcloud.com/a/b%2Fc"_s, u"https%3A%2F%2Fsoundcloud.com%2Fa%2Fb%252Fc"_s},
                    EncodingCase{u"https://soundcloud.com/a/café"_s, u"https%3A%2F%2Fsoundcloud.com%2Fa%2Fcaf%C3%A9"_s},
                    EncodingCase{u"https://soundcloud.com/a\x7F"_s, u"https%3A%2F%2Fsoundcloud.com%2Fa%7F"_s}));

TEST(RequestAddressTest, BuildsEachRequestFromItsTemplate)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    const QString clientId = u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s;
    // The builder fixes the page size at 200 and passes the offset on as given, so 400 asks for
    // the third page.
    EXPECT_EQ(SearchPageRequestAddress(hosts, u"night drive"_s, clientId, 400),
              u"https://"_s + hosts.apiV2Host + u"/search/tracks?q=night%20drive&client_id="_s + clientId
                  + u"&limit=200&offset=400"_s);
    // A zero offset is written out rather than left off; nine is the length of the expected
    // ending.
    EXPECT_EQ(SearchPageRequestAddress(hosts, u"x"_s, clientId, 0).right(9), u"&offset=0"_s);
    EXPECT_EQ(SuggestionRequestAddress(hosts, u"rock & roll"_s, clientId),
              u"https://"_s + hosts.apiV2Host + u"/search/queries?q=rock%20%26%20roll&client_id="_s + clientId
                  + u"&limit=10&offset=0"_s);
    // The pasted address keeps its own "?x=a+b" inside permalink_url instead of adding a parameter
    // x to the request. The web host stands unencoded in the expected text, which holds as long as
    // it consists of characters the encoding leaves alone.
    EXPECT_EQ(ResolveRequestAddress(hosts, u"https://"_s + hosts.webHost + u"/artist/my track?x=a+b"_s, clientId),
              u"https://"_s + hosts.mobileApiHost + u"/resolve?permalink_url=https%3A%2F%2F"_s + hosts.webHost
                  + u"%2Fartist%2Fmy%20track%3Fx%3Da%2Bb&client_id="_s + clientId + u"&format=json"_s);
}

TEST(RequestAddressTest, PlaylistAndUserTrackRequests)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    const QString api = u"https://"_s + hosts.apiV2Host;
    // The IDs keep the order given, 11, 7, 300, and their commas are encoded, so the list travels
    // as one value.
    EXPECT_EQ(TracksByIdRequestAddress(hosts, {u"11"_s, u"7"_s, u"300"_s}, u"c"_s),
              api + u"/tracks?ids=11%2C7%2C300&client_id=c"_s);
    EXPECT_EQ(UserTracksRequestAddress(hosts, u"42"_s, u"c"_s, 0),
              api + u"/users/42/tracks?client_id=c&limit=200&offset=0"_s);

    // The service's next page, cursor untouched, with the current client ID
    // in place of any it names; never a host other than the API's.
    const struct
    {
        QString nextHref;
        QString expected;
    } next[] = {
        {api + u"/users/42/tracks?offset=2020-01-01T00%3A00%3A00.000Z%2Ctracks%2C00000200&limit=200"_s,
         api + u"/users/42/tracks?offset=2020-01-01T00%3A00%3A00.000Z%2Ctracks%2C00000200&limit=200&client_id=c"_s},
        {api + u"/users/42/tracks?client_id=old&offset=x"_s, api + u"/users/42/tracks?offset=x&client_id=c"_s},
        {api + u"/users/42/tracks"_s, api + u"/users/42/tracks?client_id=c"_s},
        {u"https://elsewhere.example/users/42/tracks?offset=x"_s, QString()},
        {u"http://"_s + hosts.apiV2Host + u"/users/42/tracks"_s, QString()},
        {api + u".evil.example/users/42/tracks"_s, QString()},
        {QString(), QString()},
    };
    // An old client_id is taken out wherever it stands and the current one goes to the end:
    // "?client_id=old&offset=x" becomes "?offset=x&client_id=c". An address without a query gets
    // "?" instead of "&". Another host, plain http and a host that merely begins with the API's
    // give an empty result; QString compares null and empty as equal, so either would pass.
    for (const auto &c : next)
        EXPECT_EQ(NextPageRequestAddress(hosts, c.nextHref, u"c"_s), c.expected) << c.nextHref.toStdString();
}

TEST(RequestAddressTest, PastedAddressesOfTheWebHost)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    const QString web = u"https://"_s + hosts.webHost + u'/';
    using Kind = PastedWebAddress::Kind;
    const struct
    {
        QString pasted;
        Kind kind;
        QString resolve;
    } cases[] = {
        {web + u"artist"_s, Kind::Resource, web + u"artist"_s},
        {web + u"artist/"_s, Kind::Resource, web + u"artist/"_s},
        {web + u"artist/my-track?in=a/sets/b"_s, Kind::Resource, web + u"artist/my-track?in=a/sets/b"_s},
        {web + u"artist/sets/mix"_s, Kind::Resource, web + u"artist/sets/mix"_s},
        {web + u"artist/tracks"_s, Kind::Resource, web + u"artist"_s},
        {web + u"artist/tracks/?x=1#top"_s, Kind::Resource, web + u"artist"_s},
        {u"http://"_s + hosts.webHost + u"/artist/tracks"_s, Kind::Resource,
         u"http://"_s + hosts.webHost + u"/artist"_s},
        {web + u"artist/likes"_s, Kind::ProfileLikes, web + u"artist"_s},
        {web + u"artist/Likes/?x=1"_s, Kind::ProfileLikes, web + u"artist"_s},
        {web + u"artist/reposts"_s, Kind::ProfileList, web + u"artist/reposts"_s},
        {web + u"artist/albums"_s, Kind::ProfileList, web + u"artist/albums"_s},
        {web + u"artist/sets"_s, Kind::ProfileList, web + u"artist/sets"_s},
        {web + u"artist/popular-tracks?x=1"_s, Kind::ProfileList, web + u"artist/popular-tracks?x=1"_s},
        {web + u"artist/tracks-of-mine"_s, Kind::Resource, web + u"artist/tracks-of-mine"_s},
        // Pasted with what came along: blanks, line breaks, a moment to start at.
        {u"  "_s + web + u"artist/my-track\r\n"_s, Kind::Resource, web + u"artist/my-track"_s},
        {u"\t"_s + web + u"artist/my-track#t=1:23 "_s, Kind::Resource, web + u"artist/my-track"_s},
        {web + u"artist/my-track?in=a/sets/b#t=1:23"_s, Kind::Resource, web + u"artist/my-track?in=a/sets/b"_s},
        {web + u"artist/likes#top"_s, Kind::ProfileLikes, web + u"artist"_s},
        // The web host's other forms resolve as the web host's own.
        {u"https://www."_s + hosts.webHost + u"/artist/my-track"_s, Kind::Resource, web + u"artist/my-track"_s},
        {u"https://m."_s + hosts.webHost + u"/artist/tracks"_s, Kind::Resource, web + u"artist"_s},
        {u"https://m."_s + hosts.webHost + u"/artist/likes"_s, Kind::ProfileLikes, web + u"artist"_s},
        {u"http://www."_s + hosts.webHost + u"/artist/my-track"_s, Kind::Resource,
         u"http://"_s + hosts.webHost + u"/artist/my-track"_s},
        // As people type them, without a scheme: the secure address.
        {hosts.webHost + u"/artist/my-track"_s, Kind::Resource, web + u"artist/my-track"_s},
        {u" www."_s + hosts.webHost + u"/artist/likes "_s, Kind::ProfileLikes, web + u"artist"_s},
        {u"m."_s + hosts.webHost + u"/artist/tracks"_s, Kind::Resource, web + u"artist"_s},
        // A short share link is followed first; its fragment goes all the same.
        {u" https://"_s + hosts.shareHost + u"/AbC12xY#t=1:23\n"_s, Kind::ShareLink,
         u"https://"_s + hosts.shareHost + u"/AbC12xY"_s},
        // Other hosts, however alike, are no forms of the web host.
        {u"https://www."_s + hosts.webHost + u".example/artist/likes"_s, Kind::Resource,
         u"https://www."_s + hosts.webHost + u".example/artist/likes"_s},
        {u"https://api."_s + hosts.webHost + u"/artist/likes"_s, Kind::Resource,
         u"https://api."_s + hosts.webHost + u"/artist/likes"_s},
    };
    for (const auto &c : cases) {
        const PastedWebAddress pasted = ClassifyWebAddress(hosts, c.pasted);
        EXPECT_EQ(pasted.kind, c.kind) << c.pasted.toStdString();
        EXPECT_EQ(pasted.resolve, c.resolve) << c.pasted.toStdString();
    }
}

// What the search box takes for an address ("Convert URL") rather than for
// words to search for.
TEST(RequestAddressTest, RecognisedServiceWebAddresses)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    const struct
    {
        QString text;
        bool recognised;
    } cases[] = {
        {u"https://"_s + hosts.webHost + u"/a"_s, true},
        {u"http://"_s + hosts.webHost + u"/a"_s, true},
        {u"https://www."_s + hosts.webHost + u"/a"_s, true},
        {u"https://m."_s + hosts.webHost + u"/a"_s, true},
        {u"https://"_s + hosts.shareHost + u"/AbC"_s, true},
        {u"http://"_s + hosts.shareHost + u"/AbC"_s, true},
        {u"\n  https://"_s + hosts.webHost + u"/a  \n"_s, true},
        {hosts.webHost + u"/a"_s, true},
        {u"www."_s + hosts.webHost + u"/a"_s, true},
        {u"m."_s + hosts.webHost + u"/a"_s, true},
        {hosts.webHost, false},
        {u"api."_s + hosts.webHost + u"/a"_s, false},
        {hosts.webHost + u".example/a"_s, false},
        {u"see "_s + hosts.webHost + u"/a"_s, false},
        {u"https://"_s + hosts.webHost, false},
        {u"https://"_s + hosts.webHost + u".example/a"_s, false},
        {u"https://www."_s + hosts.shareHost + u"/AbC"_s, false},
        {u"https://"_s + hosts.apiV2Host + u"/a"_s, false},
        {u"night drive"_s, false},
        {u"see https://"_s + hosts.webHost + u"/a"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsServiceWebAddress(hosts, c.text), c.recognised) << c.text.toStdString();
}

TEST(RequestAddressTest, StreamAddressRequestIsPlainConcatenation)
{
    // The client ID is appended as it stands: "a%b" does not become "a%25b", unlike the values in
    // the other requests.
    EXPECT_EQ(StreamAddressRequestAddress(u"https://api-v2.example/media/1/stream/progressive"_s, u"a%b"_s),
              u"https://api-v2.example/media/1/stream/progressive?client_id=a%b"_s);
    EXPECT_EQ(StreamAddressRequestAddress(u"https://h/x?t=1"_s, u"id"_s), u"https://h/x?t=1?client_id=id"_s);
}

TEST(RequestAddressTest, WebAddressPrefixesNameTheWebHost)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    // The closing slash belongs to the prefix; without it, a longer host that begins with the web
    // host would match too.
    EXPECT_EQ(WebAddressPrefixHttps(hosts), u"https://"_s + hosts.webHost + u'/');
    EXPECT_EQ(WebAddressPrefixHttp(hosts), u"http://"_s + hosts.webHost + u'/');
    EXPECT_FALSE(hosts.apiV2Host.isEmpty());
    EXPECT_FALSE(hosts.mobileApiHost.isEmpty());
    EXPECT_FALSE(hosts.shareHost.isEmpty());
    // ClassifyWebAddress tells a share link from a page by its host alone, so the two hosts must
    // differ.
    EXPECT_NE(hosts.shareHost, hosts.webHost);
}

} // namespace
