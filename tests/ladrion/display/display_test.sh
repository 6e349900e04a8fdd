#!/usr/bin/env bash
# The IDE on a real X display: its main window maps, shows more than a blank area, and SIGTERM ends it
# through its normal close path with exit code 0 and the settings written.
# Usage: display_test.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/../../../scripts/xvfbsession.sh"
trap session_end EXIT

fail() { echo "FAIL: $*"; exit 1; }

xvfb_start 1280x800 || fail "no X server"
ide_start "$program"
wait_for_window Ladrion 60 || fail "main window not shown"

shot="$SESSION_DIR/shot.png"
import -window root "$shot" || fail "no screenshot"
colours=$(identify -format %k "$shot")
[ "$colours" -gt 1 ] || fail "the screen shows one colour only: nothing was drawn"
window="$SESSION_DIR/window.png"
import -window "$WINDOW_ID" "$window" || fail "no picture of the main window"
# An X window that never painted shows the server's black; a painted one its palette's colours.
brightness=$(identify -format '%[fx:int(mean*1000)]' "$window")
[ "$brightness" -gt 50 ] || fail "the main window is black: it never painted"
read -r w h < <(xwininfo -id "$WINDOW_ID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[ $((w * h * 4)) -ge $((1280 * 800)) ] || fail "the main window covers only ${w}x${h} of 1280x800"

ide_stop || fail "the IDE did not end within 20 s of SIGTERM"
[ "$IDE_EXIT" -eq 0 ] || fail "the IDE ended with exit code $IDE_EXIT: $(cat "$SESSION_DIR/ide.log")"
store="$XDG_CONFIG_HOME/Orvanel/Ladrion.conf"
[ -s "$store" ] || fail "no settings written to $store"
echo "the main window showed ${w}x${h}, $colours colours on the screen; settings written"
