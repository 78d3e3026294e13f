#!/usr/bin/env bash
# Under openbox, with a second program to take the focus: once the menu bar is no longer walked
# by keys, typed keys press keypad keys again, whether the walk ended by the window losing the
# focus (after a menu left with Escape, or after a lone Alt), by a second Escape, or by a click on
# a keypad key. While the bar is walked by keys, its title shows it highlighted, read off a
# screenshot, and a typed "5" presses nothing. Read off the box byte for byte.
source "$(dirname "$0")/../support/e2e.sh"
program=$1

e2e_start_display
e2e_start_box
e2e_write_settings controlport "$e2e_box"
e2e_start_panel "Sony SIRC" "$program"
pid=$e2e_panel main=$e2e_main
e2e_wait_received 6
expected=$(e2e_received)
fail=0

xev -geometry 200x200+700+40 -event keyboard >/dev/null 2>&1 &
e2e_pids+=($!)
other=$(e2e_wait_window "Event Tester")
e2e_activate "$main"

file_x=18 options_x=106  # the middles of the titles "File" and "Options" in the window
# Whether the menu title about that x is filled with the highlight (blue) rather than the bar's
# grey: most of the pixels in the middle of the title are clearly more blue than red.
title_highlighted() {
    local shot="$e2e_dir/bar.png"
    import -window "$main" "$shot" 2>/dev/null || return 1
    [ "$(convert "$shot" -crop "24x12+$(($1 - 12))+3" +repage -fx 'b - r > 0.25' \
        -format '%[fx:mean > 0.5]' info:)" = 1 ]
}
title_plain() { ! title_highlighted "$1"; }
# Waits until the title about that x is highlighted or plain; without it, what follows would
# only wait in vain, so the run ends there.
wait_title() {
    local what=$1 state=$2 x=$3
    e2e_wait_until "$what" "title_$state" "$x" || {
        fail=1
        e2e_finish ""
    }
}

# Types "5" into the main window and checks that the box received, since the last check, exactly
# the frames given and one "5" frame after them.
five_after() {
    local what=$1 frames=$2
    xdotool key 5
    expected="$expected${frames:+ $frames} 02 ba 04 00 c0"
    e2e_wait_received $((${#expected} / 3 + 1)) || true
    if [ "$(e2e_received)" != "$expected" ]; then
        echo "$what: the box received: $(e2e_received)" >&2
        echo "$what: expected:          $expected" >&2
        fail=1
        expected=$(e2e_received)
    fi
}

# Leaves the window until the panel has seen the focus go (its bar, no longer walked, shows no
# title highlighted), then comes back to it.
away_and_back() {
    e2e_activate "$other"
    wait_title "the bar to leave its keyboard mode as the focus went" plain "$1"
    e2e_activate "$main"
}

# Opens Options with the mouse and closes it with Escape: the bar is then walked by keys.
options_then_escape() {
    xdotool mousemove --window "$main" "$options_x" 8 click 1
    e2e_wait_popups "$pid" 1
    xdotool key Escape
    e2e_wait_popups "$pid" 0
    wait_title "Options highlighted after Escape closed its menu" highlighted "$options_x"
}

options_then_escape
away_and_back "$options_x"
five_after "Options, Escape, focus away and back" ""

xdotool key alt
wait_title "File highlighted after a lone Alt" highlighted "$file_x"
away_and_back "$file_x"
five_after "Alt, focus away and back" ""

# The bar walked by keys takes the first "5"; the second Escape gives the keys back.
options_then_escape
xdotool key 5 Escape
wait_title "Options plain after a second Escape" plain "$options_x"
five_after "Options, Escape, 5, Escape" ""

xdotool key alt
wait_title "File highlighted after a lone Alt" highlighted "$file_x"
xdotool mousemove --window "$main" 33 42 click 1  # the keypad key "1"
wait_title "File plain after a click on a keypad key" plain "$file_x"
five_after "Alt, a click on the key 1" "02 ba 00 00 bc"

e2e_quit "$main" "$pid"
e2e_finish "typed keys pressed keypad keys again once the menu bar was left"
