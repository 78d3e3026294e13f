#!/usr/bin/env bash
# Stderr that nobody reads ends nothing.
# 1. A panel whose stored port is not there says so at start, into a pipe whose reader has gone
#    (`zq8 2>&1 | true`), into a full pipe whose reader has stopped reading, or into a closed
#    stderr: its window shows, and Ctrl+Q ends it with status 0.
# 2. The box behind a virtual port stops reading while stderr's reader has gone: the stall's line
#    is lost, the panel runs on, Ctrl+Q ends it with status 0, and the port has back the settings
#    it had before, with no exclusive flag left behind.
source "$(dirname "$0")/../support/e2e.sh"
program=$1
fail=0
fail() {
    echo "$*" >&2
    fail=1
}

e2e_start_display

fresh_fifo() {
    rm -f "$e2e_dir/unread"
    mkfifo "$e2e_dir/unread"
}

# Opens a pipe whose every reader has gone and sets `unread` to the fd of its write end: a line
# written into it fails with EPIPE, and raises SIGPIPE unless that is ignored.
open_unread_pipe() {
    local reader
    fresh_fifo
    # Opened for reading and writing, so that opening the write end does not wait for a reader.
    exec {reader}<>"$e2e_dir/unread"
    exec {unread}>"$e2e_dir/unread"
    exec {reader}<&-
}

# True once a window of that title shows, or the panel has ended.
window_or_end() {
    e2e_window_is_shown "$1" || e2e_has_ended "$2"
}

# Waits for the window of the panel the caller started (its stderr as the case needs) and gives
# it the focus; sets `panel` and `main`. Fails when the panel ends first or shows no window.
wait_for_panel() {
    local title=$1
    panel=$2
    e2e_pids+=($panel)
    main=""
    if ! e2e_wait_until "a window titled '$title', or the end of the panel" window_or_end \
        "$title" "$panel"; then
        # Stuck: ended, so that it holds the settings no longer.
        kill -KILL "$panel"
        e2e_wait_exit "$panel"
        fail "the panel showed no window"
        return 1
    fi
    if e2e_has_ended "$panel"; then
        e2e_wait_exit "$panel"
        fail "the panel ended before its window showed, with status $e2e_status"
        return 1
    fi
    main=$(e2e_shown_window "$title")
    e2e_activate "$main"
}

# Quits the panel through Ctrl+Q, or says how it ended when it has ended by itself.
quit_panel() {
    local label=$1
    if e2e_has_ended "$panel"; then
        e2e_wait_exit "$panel"
        fail "$label: the panel ended by itself, with status $e2e_status"
    else
        e2e_quit "$main" "$panel" "$label"
    fi
}

# 1. A start that says "the stored port ttyUSB7 is not there" into stderr nobody reads.
e2e_write_settings controlport ttyUSB7 zq8lang 1
open_unread_pipe
"$program" 2>&$unread &
pid=$!
exec {unread}>&-
if wait_for_panel "Phillips RC6" "$pid"; then
    quit_panel "stderr a pipe without a reader"
fi

"$program" 2>&- &
if wait_for_panel "Phillips RC6" "$!"; then
    quit_panel "stderr closed"
fi

# A reader that holds the pipe open and reads nothing, and a pipe already full.
fresh_fifo
exec {stopped_reader}<>"$e2e_dir/unread"
python3 -c '
import os, sys
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK)
try:
    while True:
        os.write(fd, b"x" * 4096)
except BlockingIOError:
    pass' "$e2e_dir/unread"
"$program" 2>"$e2e_dir/unread" &
if wait_for_panel "Phillips RC6" "$!"; then
    quit_panel "stderr a full pipe whose reader has stopped"
fi
exec {stopped_reader}<&-

# 2. A stall told into a pipe without a reader. The main thread, which writes the lines, is traced
# to see the line go.
e2e_start_box stopped_box.py
box=$e2e_box
box_pid=$e2e_box_pid
e2e_write_settings controlport "$box" zq8lang 1
# Settings a shell would leave on the port, which the panel changes to its own while open.
stty -F "$box" 1200 icrnl opost onlcr icanon echo
before=$(stty -F "$box" -g)

open_unread_pipe
# A sanitizer build's leak check cannot run under a tracer.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    strace -qq -e trace=write -e signal=none -s 200 -o "$e2e_dir/strace" \
    "$program" 2>&$unread &
pid=$!
exec {unread}>&-
stall_told() {
    grep -q "write(2, \"zq8: $box stalled: [^\"]*\\\\n\", [0-9]*) = -1 EPIPE" "$e2e_dir/strace"
}
if wait_for_panel "Phillips RC6" "$pid"; then
    # Enough to fill the pseudo-terminal that nobody reads, and then to wait past the bound.
    xdotool key --repeat 20000 --delay 0 1
    e2e_wait_until "the stall's line to meet the pipe without a reader" stall_told ||
        fail "the panel's writes to stderr: $(grep 'write(2,' "$e2e_dir/strace" || true)"
    quit_panel "a stall told to nobody"
fi
after=$(stty -F "$box" -g 2>&1) || true
[ "$after" = "$before" ] || fail "the port had: $before"$'\n'"it has after the run: $after"
exclusive=$(python3 -c '
import fcntl, os, struct, sys
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
TIOCGEXCL = 0x80045440
print(struct.unpack("i", fcntl.ioctl(fd, TIOCGEXCL, bytes(4)))[0])' "$box" 2>&1) || true
[ "$exclusive" = 0 ] || fail "the port's exclusive flag after the run: $exclusive"
kill -USR1 "$box_pid"
e2e_wait_exit "$box_pid"

[ "$fail" = 0 ] || exit 1
echo "ok: lines nobody reads are lost; each run went on and ended with status 0, the port given back"
