#!/usr/bin/env bash
# The saver natively on Wayland, in a headless sway with two outputs and no X:
# on the overlay layer of both outputs, the spiral on the first and the second
# black, above another program's full-screen window and a bar on the top layer
# shown before and after it starts, without OpenGL or Qt, asleep while the
# outputs are off, ended by a key, a click (at once on a busy machine too) or
# the sixth pointer motion counted over both; the settings dialog asleep while
# out of sight and saving with Enter; one saver at a time under swayidle; an
# output that comes covered; the pictures pixel for pixel as the engine draws
# them, on the colour wheel and in stored colours (drawn into the buffers the
# compositor reads, in turns); the start-up errors of a Wayland session; and
# full screen as a window under weston, which has no layer shell. A compositor will not run as root: as root, the test
# runs it and the saver as a user made for the run, removed after it.
#   wayland-test.sh KESTRUNE_SCR WL_POINTER FRAME_SHOT
set -euo pipefail
saver=$(realpath "$1")
pointer=$(realpath "$2")
frame_shot=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
shots=${KESTRUNE_ARTIFACTS:-$(dirname "$saver")/e2e-artifacts}/Wayland
source "$(dirname "$0")/wayland-session.sh"

# The test's own folder: the programs, their settings beside them and the
# compositor's runtime folder, all the user's.
mkdir -p "$work/bin" "$work/run"
cp "$saver" "$work/bin/Kestrune.scr"
# With the Qt module it loads for its dialog and reports.
cp "$(dirname "$saver")/kestrune-qt.so" "$work/bin/"
cp "$pointer" "$work/bin/pointer"
chmod 755 "$work"
chmod 700 "$work/run"
[ -n "$user" ] && chown -R "$user" "$work/bin" "$work/run"
cat >"$work/sway.conf" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 320x240 position 640 0
EOF


as_user_bg env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1
sway_pid=$!
compositors+=($!)
pids+=($!)
session_up() {
    wayland_display=$(cd "$work/run" && ls wayland-[0-9] 2>/dev/null | head -1)
    swaysock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -1)
    [ -n "$wayland_display" ] && [ -n "$swaysock" ] && as_user swaymsg -t get_version >/dev/null 2>&1
}
wait_for 30 session_up || fail "sway did not start"

stored_colours() { printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/bin/Kestrune.ini"; }
# A window of the saver's own, on Wayland (not through X): sway's criteria.
native_window() { as_user swaymsg "[title=\"^$1\$\" shell=\"xdg_shell\"] nop" >/dev/null 2>&1; }
shot() { as_user grim -o "$1" - >"$work/$2.png" 2>/dev/null; }
black_only() { [ "$(convert "$1" -format %c histogram:info:- | grep -c .)" = 1 ] &&
               convert "$1" -format %c histogram:info:- | grep -q '( *0, *0, *0)'; }
# Both outputs as the saver leaves them: the spiral on the first, black on the second.
both_covered() {
    shot HEADLESS-1 "$1-first" && navy_and_silver_only "$work/$1-first.png" &&
        shot HEADLESS-2 "$1-second" && black_only "$work/$1-second.png"
}
alive() { kill -0 "$saver_pid" 2>/dev/null; }
# A key typed until it ends the saver: the compositor may give the keyboard
# to the saver's surfaces a moment after they change.
key_ends_it() { as_user wtype -s 100 a; wait_for 2 eval '! alive'; }
# Sway offers to draw windows' frames, so for the frameless full-screen window
# Qt need not start OpenGL (Mesa's software renderer, some 50 MB) to ask
# whether it could draw them itself.
without_opengl() { ! grep -qE '_dri\.so|libLLVM' "/proc/$saver_pid/maps"; }
# The compositor the saver talks to: sway's, unless saver_env names another.
saver_env=()
start_saver() {
    as_user_bg env "${saver_env[@]}" "$work/bin/Kestrune.scr" "$@" 2>>"$work/saver.log"
    saver_pid=$!
    pids+=("$saver_pid")
}
# ended SECONDS: the saver ended by itself, with exit code 0.
ended() {
    wait_for "$1" eval '! alive' || { echo "still running after $1 s" >&2; return 1; }
    local rc=0
    wait "$saver_pid" || rc=$?
    [ "$rc" = 0 ] || echo "it ended with exit code $rc" >&2
    [ "$rc" = 0 ]
}

# Another program full screen on the first output and a bar on the top layer
# (swaynag, as a notice is shown) before the saver starts, another bar after:
# the saver's overlay stays above them all, with the keyboard its own.
as_user_bg weston-flower >"$work/client.log" 2>&1
others=($!)
pids+=($!)
wait_for 30 as_user swaymsg "[pid=$!] fullscreen enable" >/dev/null 2>&1 ||
    fail "no full-screen window of another program"
as_user_bg swaynag -m "before the saver" >/dev/null 2>&1
others+=($!)
pids+=($!)

# Full screen: on the first output, the second black, natively on the overlay
# layer; a key ends it.
stored_colours
saver_env=(WAYLAND_DEBUG=client)
start_saver /s
saver_env=()
wait_for 30 both_covered fullscreen || fail "the outputs do not show the spiral and black over the other windows"
grep -q 'zwlr_layer_shell_v1@[0-9]*\.get_layer_surface' "$work/saver.log" ||
    fail "the saver shows no surface of the layer shell"
without_opengl || fail "full screen loaded OpenGL"
! grep -q 'libQt6' "/proc/$saver_pid/maps" || fail "full screen loaded Qt"
as_user_bg swaynag -m "after the saver" >/dev/null 2>&1
others+=($!)
pids+=($!)
sleep 1
both_covered over-notice || fail "a bar shown after the saver started is above it"

# Once the compositor asks for none of its frames it sleeps: a wake-up a
# second at most, where it woke some fifty times; asked again it goes on. On
# the overlay it is never hidden, and headless sway ignores turning outputs
# off: here sway, stopped, asks for nothing. Each count is over 3 s, tried
# again until it holds (a busy machine may delay the change), for a minute at most.
wait_for 60 woke_at_least "$saver_pid" 45 || fail "in sight, the saver woke only $woke times in 3 s"
kill -STOP "$sway_pid"
wait_for 60 woke_at_most "$saver_pid" 6 || { kill -CONT "$sway_pid"; fail "unasked, the saver woke $woke times in 3 s"; }
kill -CONT "$sway_pid"
moving() { both_covered back && cp "$work/back-first.png" "$work/back-before.png" && sleep 0.3 &&
           shot HEADLESS-1 back-first && ! cmp -s "$work/back-first.png" "$work/back-before.png"; }
wait_for 30 moving || fail "asked again, the spiral does not go on"
wait_for 30 key_ends_it || fail "a key did not end the saver"
ended 30 || fail "the saver a key ended did not end normally"
kill "${others[@]}"

# The picture pixel for pixel as this build's engine draws the same frame
# afresh: on the colour wheel, inverted, whose background tells the frame
# modulo 510 (the start angle repeats every 60 frames, so it is one of two),
# every pixel drawn anew in the buffer the compositor let go of; and in stored
# colours, where each frame is painted over the one before in a buffer brought
# up to date first, each screenshot one of the turn's 60 frames.
same_frame_as_engine() {
    local frame f
    shot HEADLESS-1 wheel || return 1
    read -r _ frame < <(bash "$here/../../scripts/wheel-frame.sh" --read "$work/wheel.png") || return 1
    for f in "$frame" $((frame + 510)); do
        "$frame_shot" "$work/bin" 640 480 "$f" "$work/engine-$f.ppm" 2>/dev/null || return 1
        [ "$(compare -metric AE "$work/wheel.png" "$work/engine-$f.ppm" null: 2>&1)" = 0 ] && return 0
    done
    return 1
}
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x01\x00\x01\x00' >"$work/bin/Kestrune.ini"
start_saver /s
wait_for 30 same_frame_as_engine || fail "on the colour wheel the picture is not the engine's picture of its frame"
kill -TERM "$saver_pid"
ended 30 || fail "the saver did not end on SIGTERM"
printf '\x00\x5a\x3c\x00\xf0\xf0\xc8\x00\x00\x00\x00\x00' >"$work/bin/Kestrune.ini"
"$frame_shot" "$work/bin" 640 480 0 "$work/turn.ppm" 60 2>/dev/null || fail "the engine drew no frames"
frame_bytes=$(( 640 * 480 * 3 ))
for i in $(seq 0 59); do
    dd if="$work/turn.ppm" bs=1M iflag=skip_bytes,count_bytes skip=$(( i * (frame_bytes + 15) + 15 )) \
       count="$frame_bytes" status=none | md5sum | cut -d' ' -f1
done >"$work/turn.md5"
rm "$work/turn.ppm"
start_saver /s
started=$SECONDS
whole=0
whole_frames() {
    shot HEADLESS-1 stored || return 1
    # From the second turn (2.4 s) on, each frame is painted over the one before.
    if (( SECONDS - started > 4 )) &&
       convert "$work/stored.png" -depth 8 rgb:- | md5sum | cut -d' ' -f1 | grep -qxFf "$work/turn.md5"; then
        whole=$(( whole + 1 ))
    fi
    [ "$whole" -ge 5 ]
}
wait_for 60 whole_frames || fail "in stored colours $whole screenshots were whole frames of the turn"
kill -TERM "$saver_pid"
ended 30 || fail "the saver did not end on SIGTERM"
stored_colours

# A click ends it.
start_saver /s
wait_for 30 both_covered click || fail "the saver did not cover the outputs again"
as_user "$work/bin/pointer" click
ended 30 || fail "a click did not end the saver"

# On a busy machine Qt's thread that reads from the compositor may run long
# after the click that ends the saver has been handled; the saver still ends
# at once. Here that thread gets the least share of a processor a busy loop
# keeps, the rest of the saver another one.
first_two_cpus() {
    local list parts part c cpus=()
    list=$(taskset -pc $$)
    IFS=, read -ra parts <<<"${list##*: }"
    for part in "${parts[@]}"; do
        for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cpus+=("$c"); done
    done
    echo "${cpus[@]:0:2}"
}
read -ra cpus <<<"$(first_two_cpus)"
[ "${#cpus[@]}" = 2 ] || cpus+=("${cpus[0]}")
slow_reader() {
    # The saver reads the compositor on its one thread: that thread gets the busy processor.
    taskset -a -p -c "${cpus[0]}" "$saver_pid" >/dev/null && chrt -a -i -p 0 "$saver_pid"
}
taskset -c "${cpus[0]}" bash -c 'while :; do :; done' &
busy_pid=$!
pids+=($!)
for try in 1 2 3; do
    start_saver /s
    wait_for 30 both_covered busy || fail "the saver did not cover the outputs on a busy machine"
    slow_reader || fail "the saver could not be put on the busy processor"
    as_user "$work/bin/pointer" click
    ended 30 || fail "on a busy machine, a click did not end the saver (try $try)"
done
kill "$busy_pid"

# Pointer motions are counted over both outputs, as on Windows: the saver
# appearing under the pointer, two motions there, the one onto the second output
# and one there keep it; the sixth ends it. The pointer is there before the saver.
rm -f "$work/bin/placed" "$work/bin/shown" "$work/bin/five" "$work/bin/go"
as_user_bg "$work/bin/pointer" to 100 100 960 480 mark "$work/bin/placed" after "$work/bin/shown" move 1 1 2 \
    to 800 100 960 480 move 1 1 1 mark "$work/bin/five" after "$work/bin/go" move 1 1 1
pids+=($!)
wait_for 30 test -e "$work/bin/placed" || fail "the pointer was not placed"
start_saver /s
wait_for 30 both_covered motion || fail "the saver did not cover the outputs a third time"
touch "$work/bin/shown"
wait_for 30 test -e "$work/bin/five" || fail "the pointer did not move"
sleep 1
alive || fail "five pointer motions ended the saver"
touch "$work/bin/go"
ended 30 || fail "the sixth pointer motion did not end the saver"

# The outputs change while it runs: the first grows, the second moves aside; the
# spiral fills the first at its new size and the second stays black.
start_saver /s
wait_for 30 both_covered before-change || fail "the saver did not cover the outputs a fourth time"
as_user swaymsg 'output HEADLESS-2 position 800 0; output HEADLESS-1 resolution 800x600' >/dev/null ||
    fail "sway did not change the outputs"
grown() { both_covered changed && [ "$(identify -format %wx%h "$work/changed-first.png")" = 800x600 ]; }
wait_for 30 grown || fail "the spiral did not follow the first output to 800x600"
# At twice the scale the picture is drawn at the output's own pixels: a
# picture of half the size, enlarged by the compositor, would show every
# pixel as a square of four.
as_user swaymsg 'output HEADLESS-1 scale 2' >/dev/null || fail "sway did not scale the first output"
doubled() {
    convert "$1" -sample 50% -sample 200% "$work/resampled.png" &&
        [ "$(compare -metric AE "$1" "$work/resampled.png" null: 2>&1)" = 0 ]
}
sharp() { both_covered scaled && [ "$(identify -format %wx%h "$work/scaled-first.png")" = 800x600 ] &&
          ! doubled "$work/scaled-first.png"; }
wait_for 30 sharp || fail "at scale 2 the spiral is not drawn at the output's pixels"
as_user swaymsg 'output HEADLESS-1 scale 1' >/dev/null
wait_for 30 key_ends_it || fail "a key did not end the saver after the outputs changed"
ended 30 || fail "the saver a key ended after the outputs changed did not end normally"
as_user swaymsg 'output HEADLESS-1 resolution 640x480; output HEADLESS-2 position 640 0' >/dev/null

# The settings dialog: Enter saves the default record, 12 bytes, as on X11.
rm -f "$work/bin/Kestrune.ini"
start_saver /c
wait_for 30 native_window "About Kestrune XE" || fail "no settings dialog of its own on Wayland"
shot HEADLESS-1 dialog || true
# Out of sight its preview sleeps too, and back in sight it goes on.
wait_for 60 woke_at_least "$saver_pid" 45 || fail "in sight, the dialog woke only $woke times in 3 s"
# Another workspace on the dialog's output, whichever that is.
as_user swaymsg '[title="^About Kestrune XE$"] focus; workspace 7' >/dev/null ||
    fail "sway did not show another workspace"
wait_for 60 woke_at_most "$saver_pid" 6 || fail "out of sight, the dialog woke $woke times in 3 s"
as_user swaymsg 'workspace back_and_forth' >/dev/null || fail "sway did not show the dialog's workspace again"
# Nothing else on either output moves.
preview_moving() {
    shot HEADLESS-1 dialog-before-first && shot HEADLESS-2 dialog-before-second && sleep 0.3 &&
        shot HEADLESS-1 dialog-back-first && shot HEADLESS-2 dialog-back-second &&
        ! { cmp -s "$work/dialog-before-first.png" "$work/dialog-back-first.png" &&
            cmp -s "$work/dialog-before-second.png" "$work/dialog-back-second.png"; }
}
wait_for 30 preview_moving || fail "back in sight, the dialog's preview does not go on"
dialog_focused() { as_user swaymsg '[title="^About Kestrune XE$" con_id=__focused__] nop' >/dev/null 2>&1; }
wait_for 30 dialog_focused || fail "the dialog did not get the focus back"
as_user wtype -s 500 -k Return
ended 30 || fail "Enter did not close the dialog"
[ "$(od -An -tx1 "$work/bin/Kestrune.ini" | tr -d ' \n')" = 00008000c0c0c00001000001 ] ||
    fail "the dialog saved $(od -An -tx1 "$work/bin/Kestrune.ini" 2>&1)"

stored_colours
# One saver at a time: Tab is activity to swayidle but ends no saver, so the
# next idle time starts another, which ends at once with exit code 0 and
# leaves the first as it was.
as_user_bg /usr/bin/swayidle timeout 1 "$work/bin/Kestrune.scr /s; echo \$? >>$work/run/starts.log" >"$work/swayidle.log" 2>&1
pids+=($!)
idle_pid=$!
wait_for 30 eval '[ "$(savers)" = 1 ]' || fail "swayidle did not start the saver"
wait_for 30 both_covered one-saver || fail "the saver that swayidle started does not cover the outputs"
first_saver=$(saver_pids)
as_user wtype -s 500 -k Tab
wait_for 30 eval '[ -s "$work/run/starts.log" ]' || fail "no second saver ended after Tab ($(savers) savers run)"
[ "$(cat "$work/run/starts.log")" = 0 ] || fail "the second saver ended with $(cat "$work/run/starts.log")"
[ "$(savers)" = 1 ] || fail "after the second start $(savers) savers run"
both_covered after-second || fail "after the second start the outputs do not show the spiral and black"
kill "$idle_pid"
kill -TERM "$first_saver"
wait_for 30 eval '[ "$(savers)" = 0 ]' || fail "the saver swayidle started did not end on SIGTERM"

# An output that comes while it runs is covered at once, in black. (This sway
# cannot unplug a headless output, and keeps one it switches off: one that
# goes is tested on X11.) Last of sway's steps: the third output stays.
stored_colours
start_saver /s
wait_for 30 both_covered third-output || fail "the saver did not cover the outputs again"
as_user swaymsg create_output >/dev/null || fail "sway made no third output"
added_covered() { shot HEADLESS-3 added && black_only "$work/added.png"; }
wait_for 30 added_covered || fail "the output that came is not covered"
both_covered with-third || fail "with a third output the first two do not show the spiral and black"
kill -TERM "$saver_pid"
ended 30 || fail "the saver did not end with the third output"

# The start-up errors: one line on standard error, exit code 1.
errors_say() {
    local expected=$1 out rc=0; shift
    out=$(as_user "$@" 2>&1 >/dev/null) || rc=$?
    [ "$rc" = 1 ] || fail "$* exited with $rc: $out"
    [ "$(printf '%s\n' "$out" | grep -c .)" = 1 ] || fail "$* said more than one line: $out"
    printf '%s\n' "$out" | grep -q "$expected" || fail "$* said: $out"
}
errors_say "DISPLAY is not set" "$work/bin/Kestrune.scr" /p 12345
errors_say "cannot show inside an X window" env QT_QPA_PLATFORM=wayland "$work/bin/Kestrune.scr" /p 12345
errors_say '"wayland-9"' env WAYLAND_DISPLAY=wayland-9 "$work/bin/Kestrune.scr" /s
errors_say 'compositor "wayland-9" nor open the X display ":99"' \
    env WAYLAND_DISPLAY=wayland-9 DISPLAY=:99 "$work/bin/Kestrune.scr" /s
errors_say 'platform "nosuch"' env QT_QPA_PLATFORM=nosuch "$work/bin/Kestrune.scr" /s

# Weston, headless and drawn by pixman, lets no client move a pointer or type a
# key: there the saver is shown full screen natively, as weston's own screenshot
# sees it, and ended by the signal a session sends.
as_user_bg weston --backend=headless-backend.so --use-pixman --width=640 --height=480 --debug \
    --socket=wayland-weston --idle-time=0 >"$work/weston.log" 2>&1
pids+=($!)
wait_for 30 test -e "$work/run/wayland-weston" || fail "weston did not start"
stored_colours
weston_shows_the_spiral() {
    rm -f "$work"/bin/wayland-screenshot-*.png
    (cd "$work/bin" && as_user env WAYLAND_DISPLAY=wayland-weston timeout 10 weston-screenshooter) >/dev/null 2>&1 &&
        mv "$work"/bin/wayland-screenshot-*.png "$work/weston.png" &&
        [ "$(identify -format %wx%h "$work/weston.png")" = 640x480 ] && navy_and_silver_only "$work/weston.png"
}
saver_env=(WAYLAND_DISPLAY=wayland-weston)
start_saver /s
wait_for 30 weston_shows_the_spiral || fail "weston does not show the spiral over its whole output"
kill -TERM "$saver_pid"
ended 30 || fail "SIGTERM did not end the saver under weston"
echo "Wayland OK"
