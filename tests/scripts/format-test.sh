#!/usr/bin/env bash
# Every C++ source follows .clang-format.
set -euo pipefail
cd "$(dirname "$0")/../.."
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -not -path 'src/res/*' -print0 |
    xargs -0 clang-format --dry-run --Werror
echo "format OK"
