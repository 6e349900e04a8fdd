#!/bin/sh
# CTest fixture: ptypair.sh start|stop DIR makes or removes a socat pty pair DIR/pc <-> DIR/ctl.
set -e
dir=$2
case "$1" in
start)
    mkdir -p "$dir"
    rm -f "$dir/pc" "$dir/ctl"
    socat -d -d "pty,raw,echo=0,link=$dir/pc" "pty,raw,echo=0,link=$dir/ctl" \
        </dev/null >"$dir/socat.out" 2>"$dir/socat.log" &
    echo $! >"$dir/socat.pid"
    for _ in $(seq 100); do
        if [ -e "$dir/pc" ] && [ -e "$dir/ctl" ]; then exit 0; fi
        sleep 0.05
    done
    exit 1
    ;;
stop)
    if [ -f "$dir/socat.pid" ]; then kill "$(cat "$dir/socat.pid")" 2>/dev/null || true; fi
    rm -f "$dir/socat.pid"
    ;;
esac
