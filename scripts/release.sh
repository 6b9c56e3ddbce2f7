#!/usr/bin/env bash
# make release: every download of the checked-out commit in dist/, built from
# the project's one version with the commit's time as the only time
# (SOURCE_DATE_EPOCH), in build folders of their own.
#   kestrune_<v>-1_amd64.deb and kestrune-dbgsym_<v>-1_amd64.deb (from debian/,
#   as a distribution builds them), Kestrune-<v>-windows-x64.zip,
#   Kestrune-<v>-setup.exe, kestrune-<v>-web.zip (the page), kestrune-<v>.tar.gz
#   and SHA256SUMS over them.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cd "$src"
jobs=${JOBS:-2}
git rev-parse HEAD >/dev/null 2>&1 || { echo "make release needs a git checkout: the tarball is the commit" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "make release builds the commit; commit or stash the changes first:" >&2
    git status --short --untracked-files=no >&2
    exit 1
fi
version=$(sed -n 's/^project(Kestrune VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export TZ=UTC LC_ALL=C.UTF-8
umask 022

rm -rf build-release
JOBS=$jobs bash scripts/debian-package.sh build-release
cmake --preset package-windows
cmake --build build-release-win -j"$jobs" --target kestrune_windows_dist
rm -rf build-release-web
cmake --preset package-web
NODE_PATH=/usr/share/nodejs cmake --build build-release-web -j"$jobs" --target kestrune_web_dist

rm -rf dist
mkdir dist
cp build-release/"kestrune_${version}-1_amd64.deb" build-release/"kestrune-dbgsym_${version}-1_amd64.deb" \
   build-release-win/"Kestrune-${version}-windows-x64.zip" \
   build-release-win/"Kestrune-${version}-setup.exe" build-release-web/"kestrune-${version}-web.zip" dist/
bash scripts/source-tarball.sh "dist/kestrune-${version}.tar.gz"
(cd dist && sha256sum -- * >SHA256SUMS && sha256sum -c --quiet SHA256SUMS)
echo
echo "dist/ (version $version, commit $(git rev-parse --short HEAD)):"
(cd dist && cat SHA256SUMS)
