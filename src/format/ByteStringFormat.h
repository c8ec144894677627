#pragma once

#include <QtGlobal>
#include <QLocale>
#include <QString>

// The unit of a size or rate; every unit is a power of 1024, for bits too.
enum TByteStringFormat { bsfDefault, bsfBytes, bsfKB, bsfMB, bsfGB, bsfTB };

// Size text of a byte count: "1023 bytes", "1.5 KB", "1,024.0 GB".
QString FormatByteString(quint64 Bytes, TByteStringFormat aFormat, const QLocale &locale = QLocale());

// Rate text of a count per second: "1016 bits", "1.0 Kbps". With IsBYtes the
// count is bytes and is turned into bits first.
QString FormatBitsString(quint64 Bytes, bool IsBYtes, TByteStringFormat aFormat, const QLocale &locale = QLocale());

// Duration text of at most two parts, "1h 5s" or "3days 2h"; empty for
// zero and negative inputs.
QString FormatDurationString(qint64 Seconds);
