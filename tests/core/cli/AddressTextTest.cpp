/*
 * Checks which service addresses are picked out of free text and out of dropped mime data. Each
 * case pairs a text with the complete list expected for a fixed set of hosts, so a missing, extra
 * or reordered address fails it. A separate test covers mime data, where links and text are merged
 * into one list.
 */
#include "cli/AddressText.h"

#include "service/ServiceAddresses.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const ServiceAddresses Hosts{.apiV2Host = u"api.svc.test"_s,
                             .mobileApiHost = u"m.api.svc.test"_s,
                             .webHost = u"svc.test"_s,
                             .extraCaFile = {},
                             .assetHost = u"assets.svc.test"_s,
                             .shareHost = u"on.svc.test"_s};

struct Case
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char *name;
    QString text;
    QStringList found;
};

class AddressTextTest : public ::testing::TestWithParam<Case>
{};

TEST_P(AddressTextTest, FindsEveryAddressOnce)
{
    EXPECT_EQ(ServiceAddressesIn(Hosts, GetParam().text), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    DroppedTexts, AddressTextTest,
    ::testing::Values(Case{"One", u"https://svc.test/a/b"_s, {u"https://svc.test/a/b"_s}},
                      // A browser's uri-list, with its comment line and line ends.
                      Case{"UriList",
                           u"# dragged\r\nhttps://svc.test/a/b\r\nhttps://svc.test/a/sets/c\r\n"_s,
                           {u"https://svc.test/a/b"_s, u"https://svc.test/a/sets/c"_s}},
                      Case{"InASentence",
                           u"Listen to https://svc.test/a/b, and (https://www.svc.test/c)!"_s,
                           {u"https://svc.test/a/b"_s, u"https://www.svc.test/c"_s}},
                      Case{"Html", u"<a href=\"https://svc.test/x/y\">the set</a>"_s, {u"https://svc.test/x/y"_s}},
                      Case{"Repeated",
                           u"https://svc.test/a/b https://svc.test/a/b#t=0:30 https://svc.test/a/b"_s,
                           {u"https://svc.test/a/b"_s}},
                      Case{"WithoutScheme", u"svc.test/a/likes"_s, {u"https://svc.test/a/likes"_s}},
                      Case{"ShareLink", u"on.svc.test/Xy1 is short"_s, {u"https://on.svc.test/Xy1"_s}},
                      Case{"Foreign", u"https://elsewhere.test/a https://svc.test.elsewhere.test/a mailto:a@svc.test"_s,
                           QStringList()},
                      Case{"HostOnly", u"https://svc.test/ and svc.test"_s, QStringList()},
                      Case{"Nothing", u"   "_s, QStringList()}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A browser drags a link as text/uri-list and as text/plain: the links come
// first, each once.
TEST(AddressMimeData, LinksThenText)
{
    QMimeData data;
    // The foreign link is dropped. The text names c/d before a/b, but a/b has already come from
    // the links, so the result is a/b, then c/d.
    data.setUrls({QUrl(u"https://svc.test/a/b"_s), QUrl(u"https://elsewhere.test/x"_s)});
    data.setText(u"https://svc.test/c/d https://svc.test/a/b"_s);
    EXPECT_EQ(ServiceAddressesIn(Hosts, data), QStringList({u"https://svc.test/a/b"_s, u"https://svc.test/c/d"_s}));

    // Data holding neither links nor text gives an empty list.
    QMimeData image;
    image.setData(u"image/png"_s, "\x89PNG");
    EXPECT_TRUE(ServiceAddressesIn(Hosts, image).isEmpty());
}

} // namespace
