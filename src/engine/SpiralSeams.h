// What a test or a benchmark may read of the spiral that the program never asks.
#pragma once

#include "Spiral.h"

#include <cstddef>
#include <vector>

// The settings files read, first first, while the user's own file does not
// exist yet: the administrator's, then the program folder's; none when the
// settings live in the program folder.
const std::vector<UnicodeString>& DefaultIniPaths(const TSpiral& Spiral);
// The memory the recorded ribbon shapes hold.
std::size_t RecordedBytes(const TSpiral& Spiral);
