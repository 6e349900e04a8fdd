# Sourced by the display test and scripts/screenshot: an X server of our own and the IDE on it.
# xvfb_start WIDTHxHEIGHT: starts Xvfb on a free display (it picks the number itself), sets DISPLAY.
# ide_start PROGRAM [ARGS...]: starts the IDE on that display in temp home, settings and runtime folders.
# wait_for_window TITLE SECONDS: waits, bounded, until a top-level window of that title is viewable.

xvfb_start() {
    SESSION_DIR=$(mktemp -d)
    Xvfb -displayfd 1 -screen 0 "${1}x24" -nolisten tcp -noreset > "$SESSION_DIR/display" 2> "$SESSION_DIR/xvfb.log" &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -s "$SESSION_DIR/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb did not start:"; cat "$SESSION_DIR/xvfb.log"; return 1; }
        sleep 0.1
    done
    [ -s "$SESSION_DIR/display" ] || { echo "Xvfb gave no display number within 10 s"; return 1; }
    export DISPLAY=":$(head -n1 "$SESSION_DIR/display")"
}

ide_start() {
    export HOME="$SESSION_DIR/home" XDG_CONFIG_HOME="$SESSION_DIR/config" XDG_RUNTIME_DIR="$SESSION_DIR/run"
    export XDG_DATA_HOME="$SESSION_DIR/data" QT_QPA_PLATFORM=xcb
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    "$@" > "$SESSION_DIR/ide.log" 2>&1 &
    IDE_PID=$!
}

# Prints the window id of a viewable top-level window titled exactly $1.
find_window() {
    xwininfo -root -tree 2>/dev/null | awk -v t=" \"$1\": " 'index($0, t) { print $1; exit }'
}

wait_for_window() {
    local deadline=$((SECONDS + $2)) id
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$IDE_PID" 2>/dev/null || { echo "the IDE ended before its window showed:"; cat "$SESSION_DIR/ide.log"; return 1; }
        id=$(find_window "$1")
        if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            WINDOW_ID=$id
            return 0
        fi
        sleep 0.2
    done
    echo "no window titled \"$1\" was shown within $2 s; the IDE said:"; cat "$SESSION_DIR/ide.log"
    return 1
}

# Ends the IDE with SIGTERM and waits, bounded, for it; IDE_EXIT holds its exit code.
ide_stop() {
    kill -TERM "$IDE_PID" 2>/dev/null
    local deadline=$((SECONDS + 20))
    while kill -0 "$IDE_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    if kill -0 "$IDE_PID" 2>/dev/null; then
        kill -KILL "$IDE_PID"; wait "$IDE_PID" 2>/dev/null; IDE_EXIT=timeout; return 1
    fi
    wait "$IDE_PID"; IDE_EXIT=$?
}

session_end() {
    [ -n "${IDE_PID:-}" ] && kill -KILL "$IDE_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    [ -n "${SESSION_DIR:-}" ] && rm -rf "$SESSION_DIR"
}
