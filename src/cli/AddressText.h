#pragma once

#include <QString>
#include <QStringList>

class QMimeData;
struct ServiceAddresses;

// The text as an address of the service's web host or a short share link,
// with its scheme: a text without one ("soundcloud.com/artist") takes
// https. Empty text when it is no such address, or names only the host.
QString ServiceAddressOf(const ServiceAddresses &hosts, const QString &text);

// Every address of the service's in a text, in order and once each: a list
// of links one a line, or links among other words, as a browser or a chat
// window drags them.
QStringList ServiceAddressesIn(const ServiceAddresses &hosts, const QString &text);

// Those of dragged data: its links (text/uri-list), then its text.
QStringList ServiceAddressesIn(const ServiceAddresses &hosts, const QMimeData &data);
