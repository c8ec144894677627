/*
 * Picks a wait from the Retry-After header, read first as seconds and then as a date, or else from
 * the fallback table, then caps and scales it.
 */
#include "service/RetryPolicy.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

using namespace std::chrono;
using namespace Qt::StringLiterals;

namespace {

// An HTTP date as servers send it: "Wed, 21 Oct 2015 07:28:00 GMT".
QDateTime httpDate(const QByteArray &text)
{
    // The C locale keeps the English day and month names readable under any user locale. The
    // quoted GMT is matched as plain text, so the zone is set separately, which keeps the clock
    // time.
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s);
    date.setTimeZone(QTimeZone::utc());
    return date;
}

} // namespace

milliseconds RetryPolicy::delay(int attempt, const QByteArray &retryAfter) const
{
    // An attempt past the table reuses its last entry: with the defaults, attempt 5 waits 20 s.
    milliseconds wait = fallback.at(static_cast<std::size_t>(std::clamp(attempt, 0, int(fallback.size()) - 1)));
    bool ok = false;
    const qint64 seconds = retryAfter.trimmed().toLongLong(&ok);
    if (ok && seconds >= 0) {
        // Capping at a day first keeps a huge number from overflowing in milliseconds. "120"
        // becomes 120000 ms, then 60000 by the default longest.
        wait = std::min<milliseconds>(
            duration_cast<milliseconds>(std::chrono::seconds(std::min<qint64>(seconds, 86400))), longest);
    } else if (const QDateTime date = httpDate(retryAfter); date.isValid()) {
        // A date already past gives 0, an immediate retry.
        wait = milliseconds(std::clamp<qint64>(QDateTime::currentDateTimeUtc().msecsTo(date), 0, longest.count()));
    }
    wait = std::min(wait, longest);
    // Scaling comes after the cap, so a scale above 1 can exceed longest.
    return milliseconds(std::llround(static_cast<double>(wait.count()) * scale));
}
