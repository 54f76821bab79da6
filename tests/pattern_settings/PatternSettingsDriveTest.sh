#!/usr/bin/env bash
# The built game in its drive mode, from the lobby through the pattern
# settings window: a library item opens the window with its "settings" state;
# back writes nothing; a size drag makes a new grid on release; play writes
# the pattern's folder, puts it on the "In Progress" shelf and opens the game.
# Then the import panel: the first import of the run waits for a rewarded
# advert, the picker lists the Pictures folder newest first, the picked
# photo becomes pattern 100000 (a PNG under the .jpg name); a picture dropped
# on the window becomes 100001.
#   PatternSettingsDriveTest.sh path/to/quiltora [screenshot folder]
set -euo pipefail
game="$1"
shots="${2:-}"
data="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$data"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/drive.sh"
export SDL_AUDIODRIVER=dummy QUILTORA_PICTURES_DIR="$data/Pictures"

drive() { drive_game 240 "$1"; }  # size; commands on stdin; answers on stdout
drive_shown() { sed 's/.*"panels"/"panels"/' <<<"$1"; }  # the panels and what follows

# Into the lobby as a guest; the daily reward popup is closed.
first="$(drive 540x960 <<CMDS
until object=GDRPView 30
tap AcceptButton
until object=GuestButton 120
frames 90
tap GuestButton
until window=LobbyWindow 900
frames 60
tap CloseButton
frames 120
tap Item_1
until window=PatternSettingsWindow 120
frames 30
state
tap BackButton
until gone=PatternSettingsWindow 120
state
frames 30
tap Item_1
until window=PatternSettingsWindow 120
frames 30
drag 120 589 380 589 12
frames 2
state
tap PlayButton
until window=GameWindow 600
state
quit
CMDS
)" || fail "the first run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$first"
[ "${#answers[@]}" -eq 27 ] || fail "27 answers expected, got ${#answers[@]}"
check 12 '"popup":"PatternSettingsWindow"'
check 12 '"settings":{"colors":16,"contrast":"0","patternId":1,"saving":false,"size":"60x60"}'
check 15 '"popup":null'
check 15 '"window":"LobbyWindow"'
lacks 15 '"settings"'
check 22 '"settings":{'
lacks 22 '"size":"60x60"'
check 25 '"window":"GameWindow"'
check 25 '"patternId":1'
folder="$data/game/Patterns/1"
for f in Meta.json Data.json Progress.json PreviewQ.png; do
  [ -s "$folder/$f" ] || fail "no $f after play"
done
grep -q '"Width":1[0-9][0-9]' "$folder/Meta.json" || fail "the dragged size did not reach the pattern: $(cat "$folder/Meta.json")"

# The import panel, its advert, the picker and the new photo; the window at three sizes.
mkdir -p "$data/Pictures/Trips"
cp "$folder/PreviewQ.png" "$data/Pictures/older.png"
touch -d '2026-12-20 10:00' "$data/Pictures/older.png"
cp "$folder/PreviewQ.png" "$data/Pictures/Trips/newer.png"
second="$(drive 540x960 <<CMDS
until window=LobbyWindow 900
frames 60
tap CloseButton
frames 120
tap ImportButton
until panel=ImportPanel 120
frames 30
state
tap ImportButton
frames 2
state
until object=AdCloseButton 600
frames 960
tap AdCloseButton
frames 30
state
tap ImportButton
until object=Picture_1 600
frames 10
names
tap Picture_0
until object=Photo_100000 600
frames 30
state
drop $data/Pictures/older.png
until object=Photo_100001 600
frames 30
state
quit
CMDS
)" || fail "the second run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$second"
[ "${#answers[@]}" -eq 29 ] || fail "29 answers expected, got ${#answers[@]}: ${second:0:2000}"
check 7 '"import":{"busy":false,"items":[],"showAds":true}'
check 10 '"rewarded":1'
check 15 '"showAds":false'
check 19 '"name":"Picture_0"'
check 19 '"name":"Picture_1"'
check 19 '"name":"CancelButton"'
check 23 '"items":[100000]'
check 23 '"busy":false'
lacks 23 '"PendingPanel"'
check 24 '"ok":true'
check 27 '"items":[100000,100001]'
lacks 27 '"PendingPanel"'
photo="$data/game/Patterns/100000/100000.jpg"
[ -s "$photo" ] || fail "no photo file"
[ "$(head -c 8 "$photo" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the photo file is not a PNG"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for size in 540x960 1080x2400 768x1024; do
    drive "$size" >/dev/null <<CMDS || fail "the screenshot run at $size failed"
until window=LobbyWindow 900
frames 60
tap CloseButton
frames 120
tap Item_2
until window=PatternSettingsWindow 120
frames 40
screenshot $shots/settings_$size.png
tap BackButton
frames 40
tap ImportButton
until panel=ImportPanel 120
frames 60
screenshot $shots/import_$size.png
quit
CMDS
  done
fi
echo "pattern settings drive: ok"
