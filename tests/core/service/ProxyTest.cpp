#include "CatalogueServer.h"
#include "ConnectProxy.h"
#include "EventLoop.h"

#include "service/HttpChannel.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceContext.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// Texts print as text when they differ.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Sets proxy variables for one test and puts the old ones back after it.
class Environment
{
public:
    ~Environment()
    {
        // Latest first, so that the values from before the test come back last.
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
            const auto &[name, value] = *saved;
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

    void set(const QByteArray &name, const QByteArray &value)
    {
        m_saved.emplace_back(name,
                             qEnvironmentVariableIsSet(name.constData())
                                 ? std::optional<QByteArray>(qgetenv(name.constData()))
                                 : std::nullopt);
        qputenv(name.constData(), value);
    }

private:
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

void expectNoFailure(const QStringList &failures)
{
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u"; "_s).toStdString();
}

class ProxyTest : public testing::Test
{
protected:
    ProxyTest()
    {
        // Neither the machine's own variables nor their upper-case forms get
        // in the way of the cases.
        for (const QByteArray name :
             {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            environment.set(name, {});
    }

    // Each channel of the context fetches a small body; the failures' texts.
    QStringList fetchOnEveryChannel()
    {
        QStringList failures;
        for (HttpChannel *channel :
             {&context.httpSearch(), &context.imageHTTP(), &context.httpDownload(), &context.httpListen()}) {
            const std::unique_ptr<HttpReply> reply = channel->get(server.url(u"/bytes/10"_s), BodyLimit::Json);
            EXPECT_TRUE(waitForFinished(*reply));
            if (reply->error())
                failures << QString::fromUtf8(reply->error()->what());
        }
        return failures;
    }

    Environment environment;
    CatalogueServer server{CatalogueServer::Transport::Tls};
    ConnectProxy proxy;
    ServiceContext context{ServiceAddresses::singleHost(server.hostAndPort(), server.caFile())};
};

// The environment's proxy is followed only in the system's mode, and
// there no_proxy names the hosts to reach directly; a proxy of the user's
// own takes every request whatever the environment says.
TEST_F(ProxyTest, EachModeGoesWhereItSays)
{
    ConnectProxy other;
    const struct
    {
        const char *name;
        ProxyMode mode;
        QByteArray httpsProxy; // the environment's
        QByteArray noProxy;
        bool throughProxy;
        bool throughOther;
    } cases[] = {
        {"none", ProxyMode::None, proxy.address().toUtf8(), {}, false, false},
        {"the system's", ProxyMode::System, proxy.address().toUtf8(), {}, true, false},
        {"the system's, all_proxy", ProxyMode::System, {}, {}, true, false},
        {"the system's, on the no_proxy list", ProxyMode::System, proxy.address().toUtf8(), "127.0.0.1", false, false},
        {"the system's, another host on the list", ProxyMode::System, proxy.address().toUtf8(), "example.org", true,
         false},
        {"this one", ProxyMode::Manual, other.address().toUtf8(), "127.0.0.1", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        environment.set("https_proxy", c.httpsProxy);
        environment.set("all_proxy", c.httpsProxy.isEmpty() ? proxy.address().toUtf8() : QByteArray());
        environment.set("no_proxy", c.noProxy);
        context.preferences().setProxyMode(c.mode);
        context.preferences().setProxyHost(u"127.0.0.1"_s);
        context.preferences().setProxyPort(proxy.port());
        const qsizetype before = proxy.tunnels().size();
        server.clearRequests();

        expectNoFailure(fetchOnEveryChannel());
        EXPECT_EQ(server.requests().size(), 4);
        const QList<QByteArray> tunnels = proxy.tunnels().mid(before);
        if (c.throughProxy) {
            EXPECT_EQ(tunnels.size(), 4);
            for (const QByteArray &target : tunnels)
                EXPECT_EQ(target, server.hostAndPort().toUtf8());
        } else {
            EXPECT_TRUE(tunnels.isEmpty());
        }
        EXPECT_TRUE(other.tunnels().isEmpty());
    }
}

// The proxy's password goes to the proxy alone and never into a text: a
// refused one says what happened without it.
TEST_F(ProxyTest, AProxyThatAsksForAPasswordGetsItAndNoTextShowsIt)
{
    const QString password = u"pass:word with spaces ü"_s;
    proxy.requireCredentials(u"someone"_s, password);
    context.preferences().setProxyMode(ProxyMode::Manual);
    context.preferences().setProxyHost(u"127.0.0.1"_s);
    context.preferences().setProxyPort(proxy.port());

    const QStringList withoutUser = fetchOnEveryChannel();
    ASSERT_EQ(withoutUser.size(), 4);
    EXPECT_TRUE(withoutUser[0].startsWith(u"The proxy asks for a user name and password (HTTP status 407)"_s))
        << withoutUser[0].toStdString();

    context.preferences().setProxyUser(u"someone"_s);
    context.preferences().setProxyPassword(u"wrong "_s + password);
    const QStringList refused = fetchOnEveryChannel();
    ASSERT_EQ(refused.size(), 4);
    for (const QString &text : refused) {
        EXPECT_TRUE(text.startsWith(u"The proxy refused the user name and password set for it (HTTP status 407)"_s))
            << text.toStdString();
        EXPECT_FALSE(text.contains(password));
    }

    context.preferences().setProxyPassword(password);
    expectNoFailure(fetchOnEveryChannel());
    const QByteArray expected = "Basic " + (u"someone:"_s + password).toUtf8().toBase64();
    EXPECT_TRUE(proxy.heads().last().contains("Proxy-Authorization: " + expected));
}

TEST_F(ProxyTest, AProxyThatIsNotThereFailsAsAConnection)
{
    quint16 gone = 0;
    {
        const ConnectProxy closed;
        gone = closed.port();
    }
    context.preferences().setProxyMode(ProxyMode::Manual);
    context.preferences().setProxyHost(u"127.0.0.1"_s);
    context.preferences().setProxyPort(gone);
    const std::unique_ptr<HttpReply> reply = context.httpSearch().get(server.url(u"/bytes/10"_s), BodyLimit::Json);
    ASSERT_TRUE(waitForFinished(*reply));
    ASSERT_TRUE(reply->error());
    EXPECT_EQ(reply->error()->kind(), HttpError::Kind::Connection) << reply->error()->what();
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
