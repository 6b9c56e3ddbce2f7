#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own under the build
# directory (KESTRUNE_WINEPREFIX, else build-win/wine-prefix beside this
# checkout), made on first use: no menus or desktop files, no Mono or Gecko,
# Wine's own fonts where Debian's Wine does not look for them, no wait for a
# window manager at exit, and Times New Roman answered by Liberation Serif.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
#   KESTRUNE_WINE_DPI=144 scripts/wine-run.sh ...   (the prefix at 150 %)
#   KESTRUNE_WINE_MONITORS=xinerama scripts/wine-run.sh ...   (monitors as Xinerama
#   tells them, which follows xrandr --setmonitor on a virtual screen)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# A step that fails says so (the tests' own reporting of failed steps).
source "$here/../tests/scripts/steps.sh"
export WINEPREFIX=${KESTRUNE_WINEPREFIX:-$here/../build-win/wine-prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

# make_prefix: makes the prefix WINEPREFIX names, unless it is made already.
make_prefix() {
    [ -f "$WINEPREFIX/.kestrune-ready" ] && return
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 </dev/null
    wineserver -w
    fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
    cat > "$WINEPREFIX/kestrune.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Times New Roman"="Liberation Serif"
REG
    wine regedit /S "$WINEPREFIX/kestrune.reg" >/dev/null 2>&1 </dev/null
    wineserver -w
    touch "$WINEPREFIX/.kestrune-ready"
}

# reg_add KEY VALUE TYPE DATA: sets a value in the prefix's registry. A fresh
# prefix's first "wine reg" now and then fails on a busy machine with nothing
# wrong: it is tried once more, after Wine's server has settled, and what it
# said is shown if it fails again.
reg_add() {
    local out
    for _ in 1 2; do
        out=$(wine reg add "$1" /v "$2" /t "$3" /d "$4" /f 2>&1 </dev/null) && return 0
        wineserver -w
    done
    echo "wine-run.sh: wine reg add \"$1\" /v $2 failed: $out" >&2
    return 1
}

mkdir -p "$(dirname "$WINEPREFIX")"
# One run makes the prefix; others started meanwhile wait for it.
exec 9>"$WINEPREFIX.lock"
flock 9
# KESTRUNE_WINE_TEMPLATE: a prefix that no program runs in, made once; where it
# is set, a prefix is a copy of it rather than a Wine start-up of some 20 s.
template=${KESTRUNE_WINE_TEMPLATE:-}
if [ ! -f "$WINEPREFIX/.kestrune-ready" ] && [ -n "$template" ]; then
    (
        export WINEPREFIX=$template
        exec 9>"$template.lock"
        flock 9
        make_prefix
    )
    rm -rf "$WINEPREFIX" "$WINEPREFIX.copy"
    cp -a "$template" "$WINEPREFIX.copy"
    mv "$WINEPREFIX.copy" "$WINEPREFIX"
fi
make_prefix
# KESTRUNE_WINE_DPI: the screen's resolution the prefix gives its programs
# (96 unless set), as the display settings' scale does.
if [ -n "${KESTRUNE_WINE_DPI:-}" ] && [ "$(cat "$WINEPREFIX/.kestrune-dpi" 2>/dev/null)" != "$KESTRUNE_WINE_DPI" ]; then
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
        reg_add "$key" LogPixels REG_DWORD "$KESTRUNE_WINE_DPI"
    done
    wineserver -w
    echo "$KESTRUNE_WINE_DPI" >"$WINEPREFIX/.kestrune-dpi"
fi
if [ "${KESTRUNE_WINE_MONITORS:-}" = xinerama ] && [ ! -f "$WINEPREFIX/.kestrune-xinerama" ]; then
    reg_add 'HKCU\Software\Wine\X11 Driver' UseXRandR REG_SZ N
    wineserver -w
    touch "$WINEPREFIX/.kestrune-xinerama"
fi
flock -u 9
# A server that stays ten seconds after its last program, so that runs in a row
# share it; it inherits no standard stream, so nothing waits on a pipe it holds open.
wineserver -p10 >/dev/null 2>&1 </dev/null || true
exec wine "$@"
