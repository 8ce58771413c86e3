#!/usr/bin/env bash
# veltrine -wayland on a headless sway with outputs of different sizes, one of them at scale
# 2 and one at 1.5 where sway knows fractional scales: each output shows the off-screen
# renderer's frame of its size in pixels, the same frame on all; an output added while it
# runs gets the picture too, and one that goes away and comes back gets it again. Stopped
# between two frames (SIGSTOP, one frame a second), the outputs hold still for their
# screenshots, which stay in the working directory as wayland-*.png for looking at.
set -euo pipefail
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
wayland_test "$@"
spin=(-rotate-x -rotate-y -rotate-z)
# The frames that a screenshot may show, at one a second, even on a slow machine.
candidates=30

# A landscape output and a smaller, wider one at scale 2: its 1280x720 pixels are 640x360
# of the compositor's layout, and a picture of 640x360 drawn larger would not match. Where
# sway offers fractional scales (wp_fractional_scale_v1, from sway 1.9 on) a third output at
# scale 1.5 shows its 1200x900 pixels through a viewport.
outputs=("1024x768 0 0" "1280x720 1024 0 2")
shown=(HEADLESS-1:1024x768 HEADLESS-2:1280x720)
if sway --version | awk '{ split($3, v, "."); exit !(v[1] > 1 || (v[1] == 1 && v[2] >= 9)) }'; then
  outputs+=("1200x900 1664 0 1.5")
  shown+=(HEADLESS-3:1200x900)
else
  echo "$(sway --version) offers no fractional scale: that output is left out"
fi
start_sway "${outputs[@]}"
own_session "$veltrine" -wayland -delay 1000000 "${spin[@]}" &
running=$!
track "$running"
for entry in "${shown[@]}"; do
  wait_lit_output "${entry%%:*}" || fail "nothing drawn on ${entry%%:*}"
done
census start "${shown[@]}"

# An output that comes while veltrine runs, in the mode sway gives it (a change of mode
# would build the scene anew, and the renderer's frames would no longer be the reference).
new=HEADLESS-$((${#outputs[@]} + 1))
swaymsg create_output >/dev/null
added=$(swaymsg -t get_outputs -p | awk -v name="$new" '$1 == "Output" && $2 == name { found = 1 }
  found && /Current mode:/ { print $3; exit }')
[[ $added =~ ^[0-9]+x[0-9]+$ ]] || { fail "sway made no $new"; finish; }
wait_lit_output "$new" || fail "the added output got no picture"
sleep 1.2
census added "${shown[@]}" "$new:$added"

# An output that goes away takes its surface along; the others draw on, and when it comes
# back it gets a new surface and the picture again. (sway 1.10 removes a disabled output's
# global; Debian 12's sway 1.7 keeps it, and the surface stays.)
swaymsg output "$new" disable >/dev/null
sleep 1.2
alive "$running" || fail "veltrine ended when an output went away"
census removed "${shown[@]}"
swaymsg output "$new" enable >/dev/null
wait_lit_output "$new" || fail "the output that came back got no picture"
sleep 1.2
census back "${shown[@]}" "$new:$added"
alive "$running" || fail "veltrine ended while outputs changed"
kill "$running"
wait "$running" 2>/dev/null || true
finish
