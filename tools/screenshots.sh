#!/usr/bin/env bash
# Takes the README's pictures on the headless screen: the main window with the basic dialog, and
# the configuration file written, shown in the view. Run from anywhere:
#
#     bash tools/screenshots.sh [PROGRAM [FOLDER]]
#
# PROGRAM defaults to build/kivconfig, FOLDER to docs/. The view is scrolled past the file's first
# lines, which name the folders that it and the program lie in, so that the pictures are the same
# wherever they are taken.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/kivconfig}")
folder=$(realpath -m "${2:-$top/docs}")
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > script.txt <<STEPS
key Return
# Configuration > 1: Max Birth Tries 3 (Shift+Tab goes back to it over the seven spin buttons from
# the first box), then tick Enable Birth Check, Check Name and Call Long Distance (Tab passes the
# greyed Enable Local Testing); SAVE with the mouse
key alt+c 1
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
type 3
key Tab Tab Tab Tab Tab Tab Tab space
key Tab Tab Tab Tab space
key Tab Tab Tab Tab Tab Tab Tab space
shot $folder/basic-dialog.png
click 719 587
# File > New at a path of our own, File > Save, then File > Open of the file written
key alt+f n
type $work/rez-configuration
key Return
key alt+f s
key alt+f o
type rez-configuration
key Return
key Down Down Down
shot $folder/saved-file.png
key alt+F4
STEPS
PM_DISPLAY=headless PM_SCREEN=1024x768 PM_SCRIPT=script.txt "$program"
