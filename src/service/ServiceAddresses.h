#pragma once

#include <QString>
#include <QStringList>

// Where the catalogue is: each host a host name with an optional ":port",
// and a PEM file of certificates that the channels trust besides the
// system's roots (empty when there is none). A test or a local build aims a
// whole window at another server by handing its own to the ServiceContext.
struct ServiceAddresses
{
    QString apiV2Host;
    QString mobileApiHost;
    QString webHost;
    QString extraCaFile;
    // Where the web app's script bundles are, read when the service refuses
    // the client ID.
    QString assetHost;
    // The short share links' host, whose links redirect to the web host.
    QString shareHost;

    // The addresses the build was configured with (WAVECRATE_API_V2_HOST,
    // WAVECRATE_ASSET_HOST and the others): the real service unless the
    // build names another.
    static ServiceAddresses builtIn();
    // One server that answers for every host, as the local catalogue does.
    // Its share host is the web host, whose addresses come first: a test of
    // share links names a host of its own.
    static ServiceAddresses singleHost(const QString &hostAndPort, const QString &extraCaFile);

    // The hosts that the client ID may go to: the API's two.
    QStringList apiHosts() const { return {apiV2Host, mobileApiHost}; }
    // The address is an HTTPS address on one of the API hosts (their port
    // included), with no user name in it.
    bool isApiAddress(const QString &address) const;
};

// The same test for any list of hosts, each a host name with an optional
// ":port" (443 when it names none).
bool IsHttpsAddressOn(const QString &address, const QStringList &hosts);
