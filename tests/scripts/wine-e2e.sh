#!/usr/bin/env bash
# The Windows build under Wine on a virtual X server, driven by real input:
# full screen covers the screen in the stored colours and ends on a key (not
# Tab) or on the sixth mouse move with exit code 0, and its picture is the
# Linux build's picture of the same frame, also where a frame sends only what
# changed (stored colours); the settings dialog writes
# the record its clicks ask for on Enter, and nothing on Escape; a colour
# picker's choice reaches the swatch and the file; the preview is
# its host's only child, as large as the host, ends with 0 on the host's
# system command or with the host, and sleeps while the host is hidden or
# minimised; the window active before the dialog is
# disabled while it is open and active again after it; the system's
# screen-saver-running flag is set while full screen runs; a program in a
# folder its user may not write keeps the settings in the user's own file.
#
#   KESTRUNE_FRAME_SHOT=LINUX_BUILD/tests/kestrune_frame_shot \
#       tests/scripts/wine-e2e.sh SCENARIO Kestrune.scr PreviewHost.exe
#
# SCENARIO is one of the functions at the end; each is a test of its own. The
# Linux build's one-frame renderer (make test-windows names it) is needed by
# the scenarios that compare pictures with Linux.
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
here=$(cd "$(dirname "$0")" && pwd)
scenario=$1
saver=$(realpath "$2")
preview_host=$(realpath "$3")
frame_shot=${KESTRUNE_FRAME_SHOT:-}
need_frame_shot() {
    [ -x "$frame_shot" ] || fail "no frame renderer of the Linux build at '$frame_shot' (set KESTRUNE_FRAME_SHOT)"
}
work=$(mktemp -d)
own_wine_prefix "$work"
pids=()
locked=()
trap 'for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
      [ ${#locked[@]} = 0 ] || unlock; end_wine; rm -rf "$work"' EXIT
shots=${KESTRUNE_ARTIFACTS:-$(dirname "$saver")/e2e-artifacts}/Wine.$scenario
fail() { echo "FAIL: $*" >&2; mkdir -p "$shots"; cp "$work"/*.png "$shots"/ 2>/dev/null || true; exit 1; }

# Two monitors side by side on one wide screen for that scenario.
case $scenario in
two_monitors) size=1440x600 ;;
dialog_on_a_small_screen) size=320x240 ;;
*) size=800x600 ;;
esac
start_xvfb "$size" || fail "no virtual screen"
pids+=("$xvfb_pid")
cp "$saver" "$work/Kestrune.scr"

wine_run() { "$here/../../scripts/wine-run.sh" "$@"; }
saver_pid=
start() { start_program "$work/Kestrune.scr" "$@"; }
start_program() { wine_run "$@" & saver_pid=$!; }
# The system's screen-saver-running flag, as a program started now reads it.
flag_says_running() { wine_run "$preview_host" - flag; }
# Files and folders no one may write, root included (who writes through
# permissions): immutable where root runs the test.
lock() {
    locked+=("$@")
    if [ "$(id -u)" = 0 ]; then chattr +i "$@" || fail "chattr +i is needed to deny root the folder"
    else chmod a-w "$@"; fi
}
unlock() { chattr -i "${locked[@]}" 2>/dev/null || chmod u+w "${locked[@]}" 2>/dev/null || true; locked=(); }
running() { kill -0 "$saver_pid" 2>/dev/null; }
# bytes_of FILE: its bytes in hexadecimal, on one line.
bytes_of() { od -An -tx1 "$1" 2>/dev/null | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
# ended_with CODE: the saver ends (within 30 s) with that exit code.
ended_with() {
    wait_for 30 bash -c "! kill -0 $saver_pid 2>/dev/null" || return 1
    local code=0
    wait "$saver_pid" || code=$?
    [ "$code" = "$1" ]
}
geometry() { xwininfo -name "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w) print x, y, w, h}'; }
shows() { [ "$(geometry "$1")" = "$2" ]; }
# focused NAME: the window has the keyboard focus, so that keys reach it.
focused() { local id; id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ] &&
            [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]; }
# focus_named NAME: the window with the keyboard focus has that name (also
# where a hidden window of the same name exists).
focus_named() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
covered() { import -window root "$work/$1.png" 2>/dev/null && navy_and_silver_only "$work/$1.png"; }

# open_dialog [ARGS...]: starts the settings dialog and sets cx, cy to its
# client area's top-left corner. The client area lies inside the frame Wine
# draws: the borders share the spare width, the caption takes the rest of the height.
open_dialog() {
    start "$@"
    wait_for 60 bash -c "xwininfo -name 'About Kestrune XE' >/dev/null 2>&1" || fail "no settings dialog"
    local fx fy fw fh border
    read -r fx fy fw fh < <(geometry "About Kestrune XE")
    border=$(( (fw - 353) / 2 ))
    cx=$(( fx + border ))
    cy=$(( fy + fh - 400 - border ))
}

full_screen() {
    # Full screen: the stored colours over the whole screen; Tab leaves it running.
    # The system tells of the pointer once as the window appears under it, and
    # every notification counts: four moves leave it running, the fifth ends it.
    # Navy and silver, no colour wheel, no ticker: the picture holds those two colours only.
    printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/Kestrune.ini"
    start /s
    wait_for 60 shows Form1 "0 0 800 600" || fail "full screen did not cover 800x600: $(geometry Form1)"
    wait_for 30 covered fullscreen || fail "full screen does not show the stored colours only"
    flag_says_running || fail "the system's flag does not say that a screen saver runs"
    # A second start while it runs ends at once with 0 and changes nothing.
    local second code=0
    wine_run "$work/Kestrune.scr" /s &
    second=$!
    pids+=("$second")
    wait_for 60 bash -c "! kill -0 $second 2>/dev/null" || fail "a second full screen did not end while one ran"
    wait "$second" || code=$?
    [ "$code" = 0 ] || fail "a second full screen ended with $code"
    [ "$(xdotool search --onlyvisible --name '^Form1$' | grep -c .)" = 1 ] ||
        fail "after a second start $(xdotool search --onlyvisible --name '^Form1$' | grep -c .) windows are named Form1"
    running || fail "a second start ended the first"
    wait_for 30 focused Form1 || fail "full screen did not take the keyboard focus"
    xdotool key Tab
    for i in 1 2 3 4; do xdotool mousemove $((100 + 40 * i)) $((100 + 30 * i)); sleep 0.3; done
    running || fail "Tab or four mouse moves ended full screen"
    xdotool mousemove 500 400
    ended_with 0 || fail "the sixth notification of the mouse did not end full screen with 0"
    ! flag_says_running || fail "the system's flag still says that a screen saver runs after it ended"
}

colour_wheel_matches_linux() {
    need_frame_shot
    # The colour wheel, inverted: the background tells the frame modulo 510, the
    # start angle repeats every 60 frames, so the frame is one of two.
    same_frame_as_linux() {
        local frame f
        import -window root "$work/wheel.png" 2>/dev/null || return 1
        read -r _ frame < <(bash "$here/../../scripts/wheel-frame.sh" --read "$work/wheel.png")
        for f in "$frame" $((frame + 510)); do
            "$frame_shot" "$work" 800 600 "$f" "$work/linux-$f.ppm" || return 1
            [ "$(compare -metric AE "$work/wheel.png" "$work/linux-$f.ppm" null: 2>&1)" = 0 ] && return 0
        done
        return 1
    }
    printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x01\x00\x01\x00' >"$work/Kestrune.ini"
    start /s
    wait_for 60 shows Form1 "0 0 800 600" || fail "full screen did not cover 800x600: $(geometry Form1)"
    wait_for 30 same_frame_as_linux || fail "the picture is not the Linux build's picture of its frame"
    wait_for 30 focused Form1 || fail "full screen did not take the keyboard focus"
    xdotool key a
    ended_with 0 || fail "a key did not end full screen with 0"
}

stored_colours_match_linux() {
    need_frame_shot
    # In stored colours a frame sends only what changed since the one before;
    # the screen still shows whole frames, each one of the turn's 60 as the
    # Linux build draws it afresh. Compared by the digests of their pixels.
    printf '\x00\x5a\x3c\x00\xf0\xf0\xc8\x00\x00\x00\x00\x00' >"$work/Kestrune.ini"
    "$frame_shot" "$work" 800 600 0 "$work/turn.ppm" 60 || fail "the Linux build drew no frames"
    local size=$(( 800 * 600 * 3 )) header=15   # "P6\n800 600\n255\n"
    for i in $(seq 0 59); do
        dd if="$work/turn.ppm" bs=1M iflag=skip_bytes,count_bytes skip=$(( i * (size + header) + header )) \
           count="$size" status=none | md5sum | cut -d' ' -f1
    done >"$work/turn.md5"
    rm "$work/turn.ppm"
    start /s
    local started=$SECONDS
    wait_for 60 shows Form1 "0 0 800 600" || fail "full screen did not cover 800x600: $(geometry Form1)"
    # From the second turn (2.4 s) on, each frame is painted over the one before.
    # A screenshot taken while a frame's parts arrive may mix two frames.
    whole=0
    whole_frames() {
        import -window root "$work/stored.png" 2>/dev/null || return 1
        if (( SECONDS - started > 4 )) &&
           convert "$work/stored.png" -depth 8 rgb:- | md5sum | cut -d' ' -f1 | grep -qxFf "$work/turn.md5"; then
            whole=$(( whole + 1 ))
        fi
        [ "$whole" -ge 3 ]
    }
    wait_for 60 whole_frames || fail "only $whole screenshots were whole frames of the turn"
    xdotool key a
    ended_with 0 || fail "a key did not end full screen with 0"
}

dialog_enter_saves() {
    # Settings: untick "Gradual color" and press Enter, as on Linux.
    rm -f "$work/Kestrune.ini"
    open_dialog
    import -window root "$work/dialog.png"
    xdotool mousemove $(( cx + 8 + 17 + 7 )) $(( cy + 246 + 56 + 8 )) click 1
    sleep 0.5
    xdotool key Return
    ended_with 0 || fail "Enter did not close the dialog with 0"
    [ "$(bytes_of "$work/Kestrune.ini")" = "00 00 80 00 c0 c0 c0 00 00 00 00 01" ] ||
        fail "the stored record is $(bytes_of "$work/Kestrune.ini")"
}

dialog_on_a_small_screen() {
    # On a screen smaller than the dialog its frame starts at the screen's top
    # left, the caption bar within reach, not centred off the screen.
    start
    wait_for 60 bash -c "xwininfo -name 'About Kestrune XE' >/dev/null 2>&1" || fail "no settings dialog"
    at_top_left() { read -r fx fy _ _ < <(geometry "About Kestrune XE") && [ "$fx,$fy" = 0,0 ]; }
    wait_for 30 at_top_left || fail "the dialog's frame is at $fx,$fy"
    xdotool key Escape
    ended_with 0 || fail "Escape did not close the dialog with 0"
}

colour_picker() {
    # The colour picker: Color1's swatch opens it, the red of its basic colours
    # and its OK reach the swatch, and Enter stores the colour.
    rm -f "$work/Kestrune.ini"
    open_dialog
    # The swatch's button: Panel1 at 8,246, Panel3 at 67,8 in it, the button at 2,2 (87x21).
    xdotool mousemove $(( cx + 8 + 67 + 2 + 43 )) $(( cy + 246 + 8 + 2 + 10 )) click 1
    wait_for 30 bash -c "xwininfo -name Color >/dev/null 2>&1" || fail "the swatch opened no colour picker"
    read -r gx gy _ _ < <(geometry Color)
    pixel() { import -window root "$work/$1.png" && convert "$work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
    # The first colour of the second row, measured in Wine's dialog.
    [ "$(pixel picker $(( gx + 18 )) $(( gy + 76 )))" = "srgb(255,0,0)" ] || fail "no red where the picker's basic red was"
    xdotool mousemove $(( gx + 18 )) $(( gy + 76 )) click 1
    xdotool key Return
    wait_for 30 bash -c "! xwininfo -name Color >/dev/null 2>&1" || fail "the picker did not close on Enter"
    swatch_red() { [ "$(pixel swatch $(( cx + 8 + 67 + 45 )) $(( cy + 246 + 8 + 12 )))" = "srgb(255,0,0)" ]; }
    wait_for 30 swatch_red || fail "the swatch does not show the chosen red"
    xdotool key Return
    ended_with 0 || fail "Enter did not close the dialog after the picker"
    [ "$(bytes_of "$work/Kestrune.ini")" = "ff 00 00 00 c0 c0 c0 00 01 00 00 01" ] ||
        fail "the stored record after the picker is $(bytes_of "$work/Kestrune.ini")"
}

dialog_escape_and_other_arguments() {
    # Every argument but /s and /p opens the settings, the Linux hosts' and
    # terminals' options too; Escape and Alt+F4 close it without writing.
    rm -f "$work/Kestrune.ini"
    for run in "/c:Escape" "-root:alt+F4" "--window-id 12:Escape" "--help:alt+F4"; do
        local args=${run%:*} key=${run##*:}
        # shellcheck disable=SC2086 # the arguments are meant to be split
        start $args
        wait_for 60 bash -c "xwininfo -name 'About Kestrune XE' >/dev/null 2>&1" || fail "no settings dialog with $args"
        wait_for 30 focused "About Kestrune XE" || fail "the dialog did not take the keyboard focus ($args)"
        xdotool key "$key"
        ended_with 0 || fail "$key did not close the dialog with 0 ($args)"
        [ ! -e "$work/Kestrune.ini" ] || fail "$key wrote the settings ($args)"
    done
}

locked_program_folder() {
    # Installed where its user may not write, as in the system folder: the
    # folder's file is read until the user's own file exists, Enter writes the
    # user's file, and the folder stays as it was.
    system="$work/system"
    mkdir "$system"
    cp "$work/Kestrune.scr" "$system/"
    printf '\x00\x80\x00\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$system/Kestrune.ini"
    user_ini="$KESTRUNE_WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/kestrune/Kestrune.ini"
    rm -f "$user_ini"
    lock "$system/Kestrune.ini" "$system"
    start_program "$system/Kestrune.scr"
    wait_for 60 bash -c "xwininfo -name 'About Kestrune XE' >/dev/null 2>&1" || fail "no settings dialog in a locked folder"
    wait_for 30 focused "About Kestrune XE" || fail "the dialog in a locked folder did not take the keyboard focus"
    xdotool key Return
    ended_with 0 || fail "Enter did not close the dialog in a locked folder with 0"
    [ "$(bytes_of "$user_ini")" = "00 80 00 00 c0 c0 c0 00 00 00 00 00" ] ||
        fail "the user's file ($user_ini) does not hold the folder's record: $(bytes_of "$user_ini")"
    [ "$(ls -A "$system" | tr '\n' ' ')" = "Kestrune.ini Kestrune.scr " ] || fail "the locked folder holds $(ls -A "$system")"
    unlock
    rm -f "$user_ini"
}

report_gives_back_the_keyboard() {
    # A failed save's report belongs to the dialog: once it is closed, the
    # dialog has the keyboard again and Escape closes it.
    rm -rf "$work/Kestrune.ini"
    mkdir "$work/Kestrune.ini"   # a folder in the file's place: OK cannot save
    open_dialog
    wait_for 30 focused "About Kestrune XE" || fail "the dialog did not take the keyboard focus"
    xdotool key Return
    report_shown() { [ -n "$(xdotool search --onlyvisible --name '^Kestrune XE$' 2>/dev/null)" ]; }
    wait_for 30 report_shown || fail "no report of the failed save"
    import -window root "$work/report.png"
    wait_for 30 focus_named "Kestrune XE" || fail "the report does not have the keyboard"
    xdotool key Return
    wait_for 30 eval '! report_shown' || fail "the report did not close on Enter"
    wait_for 30 focused "About Kestrune XE" || fail "the dialog did not get the keyboard back after the report"
    xdotool key Escape
    ended_with 0 || fail "Escape did not close the dialog after the report"
    rmdir "$work/Kestrune.ini"
}

locked_settings_at_start() {
    # Another program holds the settings file without sharing it: the report
    # at start, then the dialog with the keyboard, Escape closes it, and the
    # file is as it was.
    printf '\x00\x80\x00\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/Kestrune.ini"
    cp "$work/Kestrune.ini" "$work/before.ini"
    exec {hold}> >(wine_run "$preview_host" "Z:$(echo "$work/Kestrune.ini" | tr / '\\')" hold >"$work/hold.log" 2>&1)
    wait_for 60 grep -q held "$work/hold.log" || fail "the helper did not hold the file: $(cat "$work/hold.log")"
    start
    report_shown() { [ -n "$(xdotool search --onlyvisible --name '^Kestrune XE$' 2>/dev/null)" ]; }
    wait_for 60 report_shown || fail "no report of the locked file at start"
    import -window root "$work/report.png"
    wait_for 30 focus_named "Kestrune XE" || fail "the report at start does not have the keyboard"
    xdotool key Return
    wait_for 30 focus_named "About Kestrune XE" || fail "the dialog did not get the keyboard after the report at start"
    import -window root "$work/dialog.png"
    xdotool key Escape
    ended_with 0 || fail "Escape did not close the dialog after the report at start"
    exec {hold}>&-
    cmp -s "$work/Kestrune.ini" "$work/before.ini" || fail "the locked file changed"
}

two_monitors() {
    # Full screen on the primary monitor (a third that mirrors part of it gets
    # no cover), the other covered in black (the desktop under it magenta); a
    # click on the other monitor ends it with 0, and so does a key.
    xsetroot -solid magenta
    xrandr --setmonitor LEFT 800/212x600/159+0+0 screen >/dev/null
    xrandr --setmonitor RIGHT 640/170x480/127+800+0 none
    xrandr --setmonitor MIRROR 400/106x300/80+0+0 none
    printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/Kestrune.ini"
    primary_spiral() {
        import -window root "$work/two.png" 2>/dev/null && convert "$work/two.png" -crop 800x600+0+0 +repage "$work/primary.png" &&
            navy_and_silver_only "$work/primary.png"
    }
    other_black() {
        import -window root "$work/two.png" 2>/dev/null &&
            [ "$(convert "$work/two.png" -crop 640x480+800+0 -format %c histogram:info:- | tr -d ' ')" = "307200:(0,0,0)#000000black" ]
    }
    # The windows in view: the spiral's and the one cover; none over the
    # mirror, which a window manager could stack above the spiral.
    in_view() {
        local id
        for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
            xwininfo -id "$id" | awk '/Map State: IsViewable/ { v = 1 } /Width:/ { w = $2 } /Height:/ { h = $2 }
                /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                END { if (v) printf "%sx%s+%s+%s\n", w, h, x, y }'
        done | sort | tr '\n' ' '
    }
    for end in click key; do
        start /s
        wait_for 60 shows Form1 "0 0 800 600" || fail "full screen did not cover the primary monitor: $(geometry Form1)"
        wait_for 30 primary_spiral || fail "the primary monitor does not show the stored colours only"
        wait_for 30 other_black || fail "the other monitor is not covered in black"
        [ "$(in_view)" = "640x480+800+0 800x600+0+0 " ] || fail "the windows in view: $(in_view)"
        if [ $end = click ]; then xdotool mousemove 1000 200 click 1; else xdotool key a; fi
        ended_with 0 || fail "a $end did not end full screen on two monitors with 0"
    done
}

preview_asleep_unseen() {
    # The preview's process wakes some hundred times a second in its host's
    # sight, and while the host is hidden or minimised only as often as a
    # sleeping Wine program does (its timer once a second, Wine's own threads
    # a few times more); each count is over 3 s, tried again until it holds,
    # for a minute at most.
    printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x01\x00\x00\x00' >"$work/Kestrune.ini"
    local state pid hold
    for state in seen hidden host-minimized; do
        # Held until its standard input, the test's pipe, ends.
        rm -f "$work/hold"
        mkfifo "$work/hold"
        wine_run "$preview_host" "$work/Kestrune.scr" "$state" 0 <"$work/hold" >"$work/host.log" 2>&1 &
        pids+=($!)
        exec {hold}>"$work/hold"
        wait_for 60 grep -q ready "$work/host.log" || fail "the host did not hold the preview $state: $(cat "$work/host.log")"
        # The saver's own Wine process: its command line names this run's copy
        # (once Wine's loader has started it as that program).
        saver_process() { pid=$(pgrep -n -f "$work/Kestrune\.scr\"? /p [0-9]+\$"); }
        wait_for 30 saver_process || fail "no saver process ($state)"
        if [ "$state" = seen ]; then
            wait_for 60 woke_at_least "$pid" 90 || fail "in its host's sight the preview woke only $woke times in 3 s"
        else
            wait_for 60 woke_at_most "$pid" 45 || fail "with its host $state the preview woke $woke times in 3 s"
        fi
        exec {hold}>&-
        wait_for 30 eval '! kill -0 "$pid" 2>/dev/null' || fail "the host did not end the preview ($state)"
    done
}

preview_in_host() {
    # The preview in a host of the test's own, which checks it and ends it; then
    # the same program as the window that is active when the dialog opens.
    for way in syscommand destroy owner; do
        wine_run "$preview_host" "$work/Kestrune.scr" "$way" || fail "host program ($way)"
    done
}

declare -F "$scenario" >/dev/null || { echo "no scenario $scenario" >&2; exit 2; }
"$scenario"
echo "Wine $scenario OK"
