#!/usr/bin/env bash
# Under openbox: the port dialog, shown, hidden by OK, then shown again after the screen has
# shrunk under it, moves only as far as it must to stand wholly on the smaller screen: to the
# left, not up. Shown again it stays there, as it does once the screen grows back, and the quit
# stores where it stands.
source "$(dirname "$0")/../support/e2e.sh"
program=$1

e2e_start_display 1824x768
fail=0
e2e_write_settings "Select Port_left" 1500 "Select Port_top" 300
e2e_start_panel "Sony SIRC" "$program"
pid=$e2e_panel main=$e2e_main

# Shows the dialog, checks that its frame stands at x y, and hides it with OK; sets width to the
# frame's width.
show_at() {
    local x=$1 y=$2 when=$3 dialog frame
    dialog=$(e2e_open_port_dialog "$main")
    frame=$(e2e_settled_frame "$dialog")
    [[ "$frame" == "$x $y "* ]] ||
        { echo "$when: the frame stands at $frame, expected at $x,$y" >&2; fail=1; }
    read -r _ _ width _ <<<"$frame"
    e2e_press_ok "$dialog"
}

show_at 1500 300 "on the wide screen"
e2e_resize_screen 1024 768
shrunk_x=$((1024 - width))
show_at "$shrunk_x" 300 "after the screen shrank"
show_at "$shrunk_x" 300 "shown once more"
e2e_resize_screen 1824 768
show_at "$shrunk_x" 300 "after the screen grew back"
e2e_quit "$main" "$pid"
stored=$(e2e_stored_position)
[ "$stored" = "$shrunk_x 300" ] || { echo "stored $stored, the frame stood at $shrunk_x 300" >&2; fail=1; }

e2e_finish "the dialog moved left onto the shrunk screen, only as far as it had to, and stayed"
