// Lets GoogleTest print the layer's strings in failure messages.
#pragma once

#include "platform/System.h"

#include <ostream>

inline void PrintTo(const UnicodeString& s, std::ostream* os)
{
    *os << '"' << s.ToUtf8() << '"';
}
