#!/usr/bin/env bash
# The road of one pattern in the built game's drive mode: a library pattern
# through the settings window into the game window (covered, then open, its
# state in "game"), every cell painted by taps, the complete window (the
# "Complete" shelf, save into Pictures/Patterns, share into Pictures/Quiltora
# with the words on the clipboard), and back to the lobby. Leaving a pattern
# half done keeps its stitches.
#   GameRoadDriveTest.sh path/to/quiltora
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/drive.sh"  # fail
mkdir -p "$work/pictures"

drive() {  # commands on stdin; answers on stdout
  QUILTORA_PICTURES_DIR="$work/pictures" timeout 600 "$game" --offscreen --drive --data-dir "$work/game" \
    --now 2026-12-25T09:30:00 --size 540x960 2>>"$work/log"
}
answer() {  # the answer of the line that starts with $1 in the commands
  local n; n="$(grep -n -m1 "^$1" "$work/commands" | cut -d: -f1)"
  sed -n "${n}p" "$work/answers"
}
expect() {  # line prefix, text the answer must hold
  case "$(answer "$1")" in *"$2"*) ;; *) fail "'$1' lacks '$2': $(answer "$1" | cut -c1-600)" ;; esac
}

# To the game window: consent, guest login, the daily reward closed, the first
# library pattern at the smallest size, the interstitial closed.
cat >"$work/commands" <<CMDS
until object=GDRPView 60
tap AcceptButton
until object=GuestButton 600
frames 90
tap GuestButton
until window=LobbyWindow 2000
frames 120
tap CloseButton
frames 60
tap Item_1
until window=PatternSettingsWindow 300
frames 30
drag 300 589 40 589 10
frames 30
tap PlayButton
until window=GameWindow 600
frames 20
state cover
until object=AdCloseButton 900
tap AdCloseButton
frames 90
state open
tap Color_1
frames 30
paint
state half
tap BackButton
until window=LobbyWindow 600
quit
CMDS
sed 's/^state .*/state/' "$work/commands" | drive >"$work/answers" || fail "the first run failed: $(tail -5 "$work/log")"
[ "$(wc -l <"$work/answers")" -eq "$(wc -l <"$work/commands")" ] || fail "one answer a line expected: $(cat "$work/answers")"
expect "state cover" '"window":"GameWindow"'
expect "state cover" '"game":{'
expect "state cover" '"ready":false'
expect "state open" '"ready":true'
expect "state open" '"patternId":1'
expect "state open" '"percents":0'
expect "state open" '"bombs":3'
expect "state open" '"hints":3'
expect "paint" '"ok":true'
expect "state half" '"color":'
half="$(answer "state half" | grep -o '"percents":[0-9]*' | head -1 | cut -d: -f2)"
[ "$half" -gt 0 ] && [ "$half" -lt 100 ] || fail "one colour painted should leave the pattern part done: $half"
expect "until window=LobbyWindow 600" '"ok":true'
# Leaving kept every stitch: the progress file holds the painted cells.
progress="$work/game/Patterns/1/Progress.json"
[ -s "$progress" ] || fail "no progress written on leaving"
grep -q "\"Percents\":$half" "$progress" || fail "the progress on disk is not what was painted ($half %): $(cut -c1-200 "$progress")"

# Back into the pattern from the own works, paint the rest, save, share, back.
cat >"$work/commands" <<CMDS
until window=LobbyWindow 2000
frames 120
tap CloseButton
frames 30
tap MyWorkButton
frames 60
tap Item_1
until window=GameWindow 600
until object=AdCloseButton 900
tap AdCloseButton
frames 90
state again
paint all
until window=PatternCompleteWindow 600
frames 90
state complete
screenshot $work/complete.png
tap SaveButton
until panel=NotificationPanel 300
state saved
frames 150
tap ShareButton
frames 30
state shared
tap BackButton
until window=LobbyWindow 600
frames 60
state lobby
quit
CMDS
sed 's/^state .*/state/' "$work/commands" | drive >"$work/answers" || fail "the second run failed: $(tail -5 "$work/log")"
expect "state again" "\"percents\":$half"
expect "paint all" '"percents":100'
expect "state complete" '"popup":"PatternCompleteWindow"'
expect "state complete" '"pictureShown":true'
expect "state complete" '"lastSound":"LevelComplete"'
expect "state lobby" '"complete":[1]'
expect "state saved" '"text":"Saved to gallery"'
expect "state saved" '"saves":1'
expect "state shared" '"copied":true'
expect "state lobby" '"window":"LobbyWindow"'
expect "state lobby" '"popup":null'
expect "state lobby" '"inProgress":[]'
saved=("$work"/pictures/Patterns/Pattern_2026-12-25_09-*.png)
[ -s "${saved[0]}" ] || fail "no picture in the Patterns album: $(ls -R "$work/pictures")"
[ "$(head -c 8 "${saved[0]}" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the saved picture is no PNG"
[ -s "$work/pictures/Quiltora/Image.png" ] || fail "the shared picture is missing"
[ -s "$work/complete.png" ] || fail "no screenshot of the complete window"
echo "ok"
