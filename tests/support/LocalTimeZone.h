#pragma once

#include <QtGlobal>

#include <ctime>

// Makes the POSIX TZ rule the process's local time zone, e.g. "XST-01" for
// an hour east of UTC. Call it before anything has read the zone.
inline void setLocalTimeZone(const char *rule)
{
    // qputenv reaches the environment the C runtime reads on Windows too.
    qputenv("TZ", rule);
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
}
