#!/usr/bin/env bash
# With no window manager to move it, so that where the dialog shows is the program's own doing:
# the screen's work area (the screen less a top bar and a dock, as a desktop announces it on the
# root window) is what the port dialog must lie in. A stored position under the bar or the dock
# shows the dialog just clear of it; one wholly in the work area shows it where it was stored.
source "$(dirname "$0")/../support/e2e.sh"
program=$1

e2e_start_server
# A top bar 30 high and a dock 40 high on the 1024 by 768 screen.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,30,1024,698
fail=0

# The window's top-left corner on the screen, "x y".
corner() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        END { print x, y }'
}

# Options, Select Port, clicked in the menu where it shows: Qt keeps the menu out of the top bar.
open_port_dialog() {
    local main=$1 menu
    xdotool mousemove --window "$main" 106 8 click 1
    e2e_wait_popups "$e2e_panel" 1 || return 1
    menu=$(e2e_popups "$e2e_panel")
    xdotool mousemove --window "$menu" 51 9 click 1
    e2e_wait_window "Select Port"
}

# The dialog is 204 by 104, and unframed here: 728 - 104 is the top that keeps it off the dock.
while read -r left top want_x want_y; do
    e2e_write_settings "Select Port_left" "$left" "Select Port_top" "$top"
    "$program" 2>"$e2e_dir/stderr" &
    e2e_panel=$!
    e2e_pids+=($e2e_panel)
    main=$(e2e_wait_window "Sony SIRC")
    dialog=$(open_port_dialog "$main")
    shown=$(corner "$dialog")
    [ "$shown" = "$want_x $want_y" ] ||
        { echo "stored $left,$top: shown at $shown, expected at $want_x $want_y" >&2; fail=1; }
    kill "$e2e_panel"
    e2e_wait_exit "$e2e_panel"
done <<'CASES'
500 0 500 30
500 10 500 30
500 700 500 624
500 30 500 30
500 624 500 624
CASES

e2e_finish "stored positions under the top bar or the dock showed the dialog clear of them"
