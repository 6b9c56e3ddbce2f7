#!/usr/bin/env bash
# The Debian package: built from the build tree, its files where Debian's
# savers live, lintian with nothing to say but that it is a first upload, the
# distribution's hardening in the program, the program running from the
# package's own tree without starting a D-Bus daemon, and the command that
# adds it to ~/.xscreensaver adding it once.
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
build=$(realpath "$1")
work=$(mktemp -d)
own_runtime_dir "$work"
mkdir "$work/tmp"
export TMPDIR="$work/tmp"   # lintian's too
xvfb=
# The D-Bus processes started for this run's screen (their environment names
# it); others on the machine are not this test's.
dbus_processes() {
    local pid
    for pid in $(pgrep -x dbus-daemon; pgrep -x dbus-launch); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=${DISPLAY:-none}" && echo "$pid"
    done
    return 0
}
trap 'kill $xvfb $(dbus_processes) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/kestrune_*_amd64.deb)

# The layout.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
sort "$(dirname "$0")/package-files.txt" >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files (tests/scripts/package-files.txt)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "dependencies not computed from the binary"

# Lintian, informational tags too: only that this first upload closes no bug.
lintian -I --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
grep -E '^[EWIP]:' "$work/lintian" | grep -v ' initial-upload-closes-no-bugs ' >"$work/tags" || true
[ ! -s "$work/tags" ] || fail "lintian: $(cat "$work/tags")"

# The tree: the link, the stripped program, the hosts' files naming it.
root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$(readlink "$root/usr/bin/Kestrune.scr")" = ../libexec/xscreensaver/Kestrune.scr ] || fail "the link in /usr/bin"
program="$root/usr/libexec/xscreensaver/Kestrune.scr"
file -L "$program" | grep -q ', stripped' || fail "the program is not stripped"
# The distribution's hardening: stack protector, fortified calls, read-only
# relocations bound at start; and no compiler banner.
nm -D "$program" >"$work/symbols"
readelf -lSdW "$program" >"$work/elf"
grep -q ' U __stack_chk_fail' "$work/symbols" || fail "no stack protector"
grep -q ' U __.*_chk@' "$work/symbols" || fail "no fortified calls"
grep -q GNU_RELRO "$work/elf" || fail "no RELRO"
grep -q 'BIND_NOW' "$work/elf" || fail "no BIND_NOW"
! grep -q '\.comment' "$work/elf" || fail "a .comment section"
for size in 16 24 32 48 64 256; do
    [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/kestrune.png")" = "${size}x${size}" ] ||
        fail "the ${size}px icon is not ${size}x${size}"
done
# An icon is looked up only in the folders the theme's index.theme lists.
theme_dirs=$(sed -n 's/^Directories=//p' /usr/share/icons/hicolor/index.theme | tr ',' '\n')
for dir in "$root"/usr/share/icons/hicolor/*/apps; do
    rel=${dir#"$root/usr/share/icons/hicolor/"}
    # Not through a pipe: grep -q ending at the first match would leave the
    # writer a broken pipe, a failure under pipefail.
    grep -qx "$rel" <<<"$theme_dirs" || fail "the icon theme lists no $rel, where an icon is installed"
done
grep -q '^Keywords=' "$root/usr/share/applications/kestrune.desktop" || fail "no Keywords in the desktop entry"
grep -qx 'Exec=/usr/libexec/xscreensaver/Kestrune.scr -root' "$root/usr/share/applications/screensavers/kestrune.desktop" || fail "MATE's theme"
grep -qx 'Categories=Screensaver;' "$root/usr/share/applications/screensavers/kestrune.desktop" || fail "MATE's theme category"
grep -qx 'exec /usr/libexec/xscreensaver/Kestrune.scr -root' "$root/usr/libexec/xsecurelock/saver_kestrune" || fail "XSecureLock's saver"
grep -qx "ExecStart=/usr/bin/kestrune-idle" "$root/usr/lib/systemd/user/kestrune-idle.service" || fail "the idle unit's command"
grep -qx "exec /usr/bin/kestrune-idle --autostart" "$root/etc/sway/config.d/60-kestrune-idle.conf" || fail "sway's line"
dpkg-deb -I "$deb" conffiles | grep -qx /etc/sway/config.d/60-kestrune-idle.conf || fail "sway's line is no conffile"
grep -q '<command arg="-root"/>' "$root/usr/share/xscreensaver/config/kestrune.scr.xml" || fail "XScreenSaver's description"

# The licence, and the version the package and the program give, without a display.
grep -qx 'License: Expat' "$root/usr/share/doc/kestrune/copyright" || fail "the copyright file names no MIT (Expat) licence"
version=$(dpkg-deb -f "$deb" Version)
[ "$(env -u DISPLAY "$root/usr/bin/Kestrune.scr" --version)" = "Kestrune.scr ${version%-*}" ] ||
    fail "--version does not print the package's version ${version%-*}"
env -u DISPLAY "$root/usr/bin/Kestrune.scr" --help | grep -q '^Usage: Kestrune.scr' || fail "--help prints no usage"
zgrep -q "\"Kestrune ${version%-*}\"" "$root/usr/share/man/man6/Kestrune.scr.6.gz" || fail "the manual page names another version"

# The program runs from the package's tree: -root without a host window is
# full screen. Without a session bus it starts no D-Bus daemon of its own
# (D-Bus would otherwise autolaunch one, tied to this display).
start_xvfb 640x480 || fail "no virtual screen"
xvfb=$xvfb_pid
env -u XSCREENSAVER_WINDOW -u DBUS_SESSION_BUS_ADDRESS "$root/usr/bin/Kestrune.scr" -root &
saver=$!
wait_for 30 xdotool search --name '^Form1$' >/dev/null 2>&1 ||
    fail "no full-screen window from the package's tree (the screen $(xdpyinfo >/dev/null 2>&1 && echo answers || echo is gone))"
sleep 2
during=$(dbus_processes | wc -l)
kill -TERM $saver
wait $saver || fail "the packaged program did not end with 0"
[ "$during" = 0 ] || fail "D-Bus processes for this screen during the run: $during"
# The settings through the link in /usr/bin: the program finds the Qt module
# where the package puts it, hardened as the program is.
env -u DBUS_SESSION_BUS_ADDRESS "$root/usr/bin/Kestrune.scr" /c &
settings=$!
wait_for 30 xdotool search --name '^About Kestrune XE$' >/dev/null 2>&1 ||
    fail "no settings dialog from the package's tree (its Qt module not found)"
kill -TERM $settings
wait $settings || fail "the packaged settings did not end with 0"
readelf -lSdW "$root"/usr/lib/*/kestrune/kestrune-qt.so >"$work/module-elf"
grep -q 'BIND_NOW' "$work/module-elf" && grep -q GNU_RELRO "$work/module-elf" || fail "the Qt module has no RELRO or BIND_NOW"

# Adding to ~/.xscreensaver: once, everything else kept byte for byte.
export HOME="$work/home"
mkdir -p "$HOME"
printf 'mode:\t\tone\nselected:\t1\nprograms:\t\t\t\t\t\t\t\t      \\\n  "Deco"  deco --root \\n\\\n  abstractile --root \\n\n\nlock:\t\tFalse\n' >"$HOME/.xscreensaver"
cp "$HOME/.xscreensaver" "$work/before"
add="$root/usr/bin/kestrune-xscreensaver-add"
"$add" | grep -q '^Added' || fail "the first run did not say it added Kestrune"
"$add" | grep -q 'already' || fail "the second run did not say it was there"
[ "$(grep -c 'Kestrune.scr -root' "$HOME/.xscreensaver")" = 1 ] || fail "not exactly one Kestrune line"
grep -v 'Kestrune.scr -root' "$HOME/.xscreensaver" | cmp - "$work/before" || fail "other lines changed"
[ -z "$(find "$HOME" -name '.xscreensaver.*')" ] || fail "a temporary file was left"
# Kept in a dotfiles folder behind a link: the link stays, the file behind it gets the line.
mkdir -p "$HOME/dotfiles"
cp "$work/before" "$HOME/dotfiles/xscreensaver"
ln -sf dotfiles/xscreensaver "$HOME/.xscreensaver"
"$add" | grep -q '^Added' || fail "nothing added through the link"
[ -L "$HOME/.xscreensaver" ] || fail "the link was replaced by a file"
[ "$(grep -c 'Kestrune.scr -root' "$HOME/dotfiles/xscreensaver")" = 1 ] || fail "the linked file lacks the line"
echo "package OK: $(basename "$deb")"
