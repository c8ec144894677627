#include "json/JSONFormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "json/JSONErrors.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MSecsPerDay = 86400000;

TFormatSettings makeJSONFormatSettings()
{
    // The language the user chose, which sets the default locale at start.
    const QLocale locale;
    TFormatSettings settings;
    settings.DecimalSeparator = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().front();
    settings.ThousandSeparator = locale.groupSeparator().isEmpty() ? u',' : locale.groupSeparator().front();
    settings.DateSeparator = u'-';
    settings.TimeSeparator = u':';
    settings.ShortDateFormat = u"yyyy-mm-dd"_s;
    settings.LongDateFormat = u"yyyy-mm-dd"_s;
    settings.ShortTimeFormat = u"hh:nn:ss"_s;
    settings.LongTimeFormat = u"hh:nn:ss"_s;
    return settings;
}

// Splits "n<sep>n<sep>n" into three unsigned numbers; blanks around the
// whole text are allowed, anything else is not.
bool readThreeNumbers(QStringView text, QChar separator, int numbers[3])
{
    text = text.trimmed();
    int part = 0;
    int digits = 0;
    numbers[0] = numbers[1] = numbers[2] = 0;
    for (const QChar c : text) {
        if (c == separator) {
            if (digits == 0 || ++part > 2)
                return false;
            digits = 0;
        } else if (c >= u'0' && c <= u'9') {
            if (++digits > 4)
                return false;
            numbers[part] = numbers[part] * 10 + (c.unicode() - u'0');
        } else {
            return false;
        }
    }
    return part == 2 && digits > 0;
}

// The order of year, month and day in a date format such as "yyyy-mm-dd".
void dateOrder(const QString &format, int order[3])
{
    int next = 0;
    QChar last;
    for (const QChar c : format) {
        const QChar lower = c.toLower();
        if ((lower == u'y' || lower == u'm' || lower == u'd') && lower != last && next < 3)
            order[next++] = lower == u'y' ? 0 : lower == u'm' ? 1 : 2;
        last = lower;
    }
    if (next < 3) {
        order[0] = 0;
        order[1] = 1;
        order[2] = 2;
    }
}

// The platform counts days from 30 December 1899; before that day the
// fraction still counts forward from midnight, so the sign only applies to
// the whole days.
double toDays(const QDate &date, qint64 msecsOfDay)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    const double fraction = double(msecsOfDay) / double(MSecsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

} // namespace

const TFormatSettings &JSONFormatSettings()
{
    static const TFormatSettings settings = makeJSONFormatSettings();
    return settings;
}

double StrToDate(const QString &text, const TFormatSettings &settings)
{
    int numbers[3];
    int order[3];
    dateOrder(settings.ShortDateFormat, order);
    if (readThreeNumbers(text, settings.DateSeparator, numbers)) {
        int parts[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            parts[order[i]] = numbers[i];
        const QDate date(parts[0], parts[1], parts[2]);
        if (date.isValid() && parts[0] >= 1)
            return toDays(date, 0);
    }
    throw EConvertError(u"'%1' is not a valid date"_s.arg(text));
}

double StrToTime(const QString &text, const TFormatSettings &settings)
{
    int numbers[3];
    if (readThreeNumbers(text, settings.TimeSeparator, numbers) && numbers[0] < 24 && numbers[1] < 60
        && numbers[2] < 60) {
        const qint64 msecs = ((qint64(numbers[0]) * 60 + numbers[1]) * 60 + numbers[2]) * 1000;
        return double(msecs) / double(MSecsPerDay);
    }
    throw EConvertError(u"'%1' is not a valid time"_s.arg(text));
}

double XMLTimeToDateTime(const QString &text)
{
    // Without a zone the text is taken as local time already.
    const QDateTime read = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!read.isValid() || !text.contains(u'T'))
        throw EConvertError(u"'%1' is not a valid date and time"_s.arg(text));
    const QDateTime local = read.toLocalTime();
    return toDays(local.date(), local.time().msecsSinceStartOfDay());
}
