// The POSIX clock's conversion to local time, for the tests of its zone cache.
#pragma once

#include "platform/SysUtils.h"

#include <ctime>

// The moment's local time in the process's zone. The zone ($TZ and its files)
// is read again only when the moment's second is another than the last one's,
// once a second for a running clock, as often as an offset can change.
TDateTime LocalTimeAt(const timespec& Moment);
