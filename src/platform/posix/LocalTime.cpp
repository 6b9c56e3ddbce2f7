// The POSIX clock's conversion to local time.
#include "LocalTime.h"

#include <limits>

TDateTime LocalTimeAt(const timespec& Moment)
{
    // The C library reads the zone only when asked to.
    static time_t second = std::numeric_limits<time_t>::min();
    if (Moment.tv_sec != second) {
        second = Moment.tv_sec;
        ::tzset();
    }
    tm local{};
    ::localtime_r(&Moment.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(Moment.tv_nsec / 1000000),
            static_cast<int>(local.tm_gmtoff)};
}
