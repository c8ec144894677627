#include "CatalogueServer.h"
#include "EventLoop.h"

#include "service/HttpChannel.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceContext.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The CA named by the addresses is what lets a window reach a local server
// over TLS: every channel must trust it, none by a call of its own.
TEST(ServiceContextTest, EveryChannelTrustsTheAddressesCaAndSendsTheContextsUserAgent)
{
    CatalogueServer server(CatalogueServer::Transport::Tls);
    ServiceContext context(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
    context.preferences().setUserAgent(u"Context agent/1.0"_s);
    HttpChannel *channels[] = {&context.imageHTTP(), &context.httpSearch(), &context.httpDownload()};
    for (HttpChannel *channel : channels)
        EXPECT_NO_THROW(BlockingGet(*channel, server.url(u"/bytes/10"_s))) << channel->objectName().toStdString();

    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 3);
    const QByteArray accepts[] = {BrowserAccept.latin1(), JsonAccept.latin1(), JsonAccept.latin1()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].header("User-Agent"), "Context agent/1.0");
        EXPECT_EQ(seen[i].header("Accept"), accepts[i]);
    }
}

} // namespace
