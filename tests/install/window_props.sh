#!/bin/sh
# Opens the game's window on the current X display and prints the window's
# WM_CLASS and whether it carries an icon (_NET_WM_ICON), then closes it:
#   window_props.sh TITLE GAME [FLAGS...]    (TITLE: the window's, "Snow Plow")
# Exit 2 when no window showed within 60 s (a sanitized build on a busy machine is slow).
title=$1
shift
"$@" >/dev/null 2>&1 &
game=$!
found=2
i=0
while [ $i -lt 600 ]; do
  if class=$(xprop -name "$title" WM_CLASS 2>/dev/null); then
    echo "$class"
    # The icon is set just after the window maps: a slow (sanitized) build
    # may show the window a moment before it.
    icon=no
    j=0
    while [ $j -lt 50 ]; do
      if xprop -name "$title" _NET_WM_ICON 2>/dev/null | grep -q "_NET_WM_ICON(CARDINAL)"; then
        icon=yes
        break
      fi
      sleep 0.1
      j=$((j + 1))
    done
    echo "icon: $icon"
    found=0
    break
  fi
  sleep 0.1
  i=$((i + 1))
done
kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
exit $found
