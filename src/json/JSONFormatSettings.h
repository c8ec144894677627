#pragma once

#include <QChar>
#include <QString>

// The platform's locale-dependent format settings, as far as reading dates
// and times needs them.
struct TFormatSettings
{
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
};

// The JSON unit's own copy, made once from the user's locale with ISO date
// and time layouts ("yyyy-mm-dd", "hh:nn:ss"), so that reading a reply's
// dates does not depend on how the user writes them.
const TFormatSettings &JSONFormatSettings();

// Read a date (time of day 0) or a time (date part 0) the way the settings
// lay them out, as days since 30 December 1899. They fail with EConvertError
// "'%s' is not a valid date" / "'%s' is not a valid time".
double StrToDate(const QString &text, const TFormatSettings &settings);
double StrToTime(const QString &text, const TFormatSettings &settings);

// Read an XML Schema dateTime and give it in local time. Fails with
// EConvertError "'%s' is not a valid date and time".
double XMLTimeToDateTime(const QString &text);
