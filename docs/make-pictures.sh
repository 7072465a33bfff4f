#!/usr/bin/env bash
# Renders the README's pictures into docs/ from a built game (./dev build first):
#   docs/make-pictures.sh [BUILD_DIR]
# Runs under a private X server when there is no display. Each picture is one
# screenshot run; the moments below are seconds of play (the autopilot drives
# Level01), so a changed level may need new moments.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size=960x540  # pixels: small files, still readable on a README page
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

shoot() {  # NAME SECONDS FLAGS...
  local name=$1 at=$2
  shift 2
  local cmd=("$build/snowplow" --window "$size" --data-dir "$data" --at "$at" --screenshot "docs/$name.png" "$@")
  rm -f "docs/$name.png"
  # An autoplay run still undecided at its moment exits 1; the picture is what counts.
  if [ -n "${DISPLAY:-}" ]; then "${cmd[@]}" || true; else xvfb-run -a -s "-screen 0 ${size}x24" "${cmd[@]}" || true; fi
  [ -s "docs/$name.png" ] || { echo "make-pictures: no docs/$name.png" >&2; exit 1; }
}

shoot main-menu 3 --scene MainMenu              # after the menu's loading overlay
shoot level-selection 1.5 --scene LevelSelection
shoot level01-plowing 16 --scene Level01 --autoplay
shoot level01-complete 34 --scene Level01 --autoplay  # the autopilot wins at about 25 s
shoot guide-arrow 1.2 --scene Level03 --autoplay        # before the parking zone, the arrow showing
shoot level03-loop 22 --scene Level03 --autoplay
shoot level04-handover 23.5 --scene Level04 --autoplay  # the plow has reached the waiting ambulance
shoot level04-barrier 44 --scene Level04 --autoplay     # the barrier arm lifting
shoot level04-stretcher 61.8 --scene Level04 --autoplay # the stretcher rolling in through the rear doors
shoot level10-traffic 22.5 --scene Level10 --autoplay   # oncoming traffic on the city road
