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

scenario() {  # FILE NAMES...: a scenario that takes the pictures at the moments it finds
  local file=$1
  shift
  local cmd=("$build/snowplow" --window "$size" --data-dir "$data/scenario" --scenario "$file" --screenshot docs)
  if [ -n "${DISPLAY:-}" ]; then "${cmd[@]}"; else xvfb-run -a -s "-screen 0 ${size}x24" "${cmd[@]}"; fi
  local name
  for name in "$@"; do [ -s "docs/$name.png" ] || { echo "make-pictures: no docs/$name.png" >&2; exit 1; }; done
}

shoot main-menu 3 --scene MainMenu              # after the menu's loading overlay
shoot level-selection 1.5 --scene LevelSelection
shoot level01-plowing 58 --scene Level01 --autoplay
shoot level01-complete 74 --scene Level01 --autoplay  # the autopilot wins at about 65 s
shoot guide-arrow 1.2 --scene Level03 --autoplay        # before the parking zone, the arrow showing
shoot level03-loop 50 --scene Level03 --autoplay
shoot level06-garden 40 --scene Level06 --autoplay      # plowing round the garden path
shoot level07-snow-block 60.4 --scene Level07 --autoplay # the truck reaches the drift (won at about 61 s)
scenario docs/pictures/level04.scn level04-handover level04-barrier level04-stretcher
scenario docs/pictures/farm.scn farm-walk-to-truck farm-truck-at-barn
shoot level10-traffic 22.5 --scene Level10 --autoplay   # oncoming traffic on the city road
