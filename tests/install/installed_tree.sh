#!/usr/bin/env bash
# Runs the programs of an installed tree as a person does, from a fresh home folder: the IDE opens the project
# given on its command line and finds its model libraries, language texts and manual in the tree; the
# simulator answers on its link; every tool starts and ends on SIGTERM. Every file a program touches is
# traced: none may lie outside the tree and the system, so a build or source folder is never read.
# Usage: installed_tree.sh TREE PROJECT_FOLDER WORK_FOLDER [FORBIDDEN_FOLDER...]
set -u
tree=$1 project_source=$2 work=$3
shift 3
forbidden=("$@")

fail() { echo "FAIL: $*"; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
export LANG=C.UTF-8 LANGUAGE=
mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
cp -r "$project_source" "$HOME/Line"
project="$HOME/Line/Line.kprj"

# run_traced NAME SECONDS UNTIL PROGRAM [ARGS...]: starts the program with its file accesses traced, waits
# (bounded) until the trace shows UNTIL, running $POKE meanwhile where set, then ends it with SIGTERM; EXIT
# holds its exit code.
run_traced() {
    local name=$1 seconds=$2 until=$3
    shift 3
    # strace ends with the program's exit code; signals go to the program itself.
    strace -f -qq -e trace=%file -o "$work/$name.trace" "$@" > "$work/$name.log" 2>&1 &
    local tracer=$! deadline=$((SECONDS + seconds)) program=
    while [ $SECONDS -lt $deadline ] && ! grep -q -- "$until" "$work/$name.trace" 2>/dev/null; do
        kill -0 "$tracer" 2>/dev/null || break
        [ -n "${POKE:-}" ] && $POKE > /dev/null 2>&1
        sleep 0.2
    done
    program=$(pgrep -P "$tracer" | head -n 1)
    stop() { [ -n "$program" ] && kill -KILL "$program" 2>/dev/null; wait "$tracer" 2>/dev/null; }
    grep -q -- "$until" "$work/$name.trace" || { stop; fail "$name never touched $until: $(cat "$work/$name.log")"; }
    # Some time for the start to finish after the file was read.
    sleep 1
    kill -0 "$program" 2>/dev/null || { stop; fail "$name ended by itself: $(cat "$work/$name.log")"; }
    kill -TERM "$program"
    deadline=$((SECONDS + 20))
    while kill -0 "$tracer" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -0 "$tracer" 2>/dev/null && { stop; fail "$name did not end within 20 s of SIGTERM"; }
    wait "$tracer"
    EXIT=$?
    local folder
    for folder in "${forbidden[@]}"; do
        ! grep -F -- "\"$folder" "$work/$name.trace" || fail "$name touched $folder"
    done
}

# Successful opens of the trace under the tree, as paths relative to it.
opened() { grep -v ENOENT "$work/$1.trace" | grep -o "\"$tree/[^\"]*\"" | tr -d '"' | sed "s|^$tree/||" | sort -u; }

run_traced ide 90 "lib/ladrion/models/MR620.so" "$tree/bin/ladrion" "$project"
[ "$EXIT" -eq 0 ] || fail "the IDE ended with exit code $EXIT: $(cat "$work/ide.log")"
files=$(opened ide)
for wanted in lib/ladrion/models/MR620.so share/ladrion/languages.rcc share/ladrion/Config/lang/ \
    share/ladrion/Config/Config.data; do
    grep -q -- "$wanted" <<< "$files" || fail "the IDE never read $wanted of the tree; it read: $files"
done
grep -q -- "Line.kprj" "$XDG_CONFIG_HOME/Orvanel/Ladrion.conf" || fail "the project is not among the recent files"
ls "$XDG_DATA_HOME/Ladrion/Public/"*.xml > /dev/null 2>&1 || fail "the first start set up no device library"

# The manual: F1 in the IDE's window, on an X display of its own, shows the tree's manual.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
POKE="xdotool search --onlyvisible --name ^Ladrion key F1" QT_QPA_PLATFORM=xcb \
    run_traced help 60 "share/ladrion/Config/Help/index.html" "$tree/bin/ladrion"
kill "$xvfb"
[ "$EXIT" -eq 0 ] || fail "the IDE with its manual ended with exit code $EXIT: $(cat "$work/help.log")"
echo "the IDE opened $project from $tree and read its model library, language texts and manual"

# The simulator on a free loopback port answers a Modbus request: holding register 0 of station 1.
"$tree/bin/ladrion-simulator" --tcp 0 --modbus > "$work/simulator.log" 2>&1 &
simulator=$!
port=
for _ in $(seq 1 100); do
    port=$(awk '/^TCP / { print $2; exit }' "$work/simulator.log" 2> /dev/null)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { kill "$simulator"; fail "the simulator printed no port: $(cat "$work/simulator.log")"; }
python3 - "$port" <<'PY' || { kill "$simulator"; fail "the simulator did not answer"; }
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=5) as link:
    link.sendall(bytes([0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1]))
    reply = link.recv(64)
sys.exit(0 if reply[:2] == b"\x00\x01" and reply[7] == 3 and reply[8] == 2 else 1)
PY
kill "$simulator"
echo "the simulator answered on 127.0.0.1:$port"

for tool in stepwatch pathscope qelm portsmith ferrow; do
    run_traced "$tool" 30 "share/ladrion/Config/lang/" "$tree/bin/$tool" "1033"
    [ "$EXIT" -eq 0 ] || fail "$tool ended with exit code $EXIT: $(cat "$work/$tool.log")"
done
echo "every tool started from the tree and ended"
