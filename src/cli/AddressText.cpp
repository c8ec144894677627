/*
 * Turns loose text or dragged data into addresses of the service. ServiceAddressOf normalises and
 * tests one candidate; the text overload runs it on each word, and the dragged-data overload joins
 * links and text into one string for that.
 */
#include "cli/AddressText.h"

#include "service/ServiceAddresses.h"
#include "service/ServiceRequests.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

QString ServiceAddressOf(const ServiceAddresses &hosts, const QString &text)
{
    const QString tidied = TidyPastedAddress(text);
    if (tidied.isEmpty())
        return {};
    QString address = tidied.contains(u"://"_s) ? tidied : u"https://"_s + tidied;
    if (!IsServiceWebAddress(hosts, address))
        return {};
    // The host's front page lists nothing.
    if (QUrl(address).path().size() <= 1)
        return {};
    return address;
}

QStringList ServiceAddressesIn(const ServiceAddresses &hosts, const QString &text)
{
    // Blanks, quotes and angle brackets never stand inside an address;
    // brackets and sentence marks around one are not part of it.
    static const QRegularExpression separators(u"[\\s<>\"'`]+"_s);
    // Each alternative strips one end, so "(soundcloud.com/artist)," becomes
    // "soundcloud.com/artist" while marks inside the address stay.
    static const QRegularExpression around(u"^[(\\[{]+|[.,;:!?)\\]}]+$"_s);
    QStringList found;
    for (QString word : text.split(separators, Qt::SkipEmptyParts)) {
        word.remove(around);
        const QString address = ServiceAddressOf(hosts, word);
        if (!address.isEmpty() && !found.contains(address))
            found << address;
    }
    return found;
}

QStringList ServiceAddressesIn(const ServiceAddresses &hosts, const QMimeData &data)
{
    QStringList texts;
    for (const QUrl &url : data.urls())
        texts << url.toString();
    // A link that comes both as a URL and as text is kept once when both tidy to the same address.
    if (data.hasText())
        texts << data.text();
    return ServiceAddressesIn(hosts, texts.join(u'\n'));
}
