#!/usr/bin/env bash
# The lobby through the built game's drive mode. A fresh data folder: consent,
# a guest login, the loading chain, the lobby with the catalogue's first
# category; a locked picture unlocked through the rewarded card, its badge
# gone and "patterns_owned" on the backend. A second launch with a started
# picture: its reset button clears the saved work; the own works' shelves.
#   LobbyDriveTest.sh path/to/quiltora path/to/quiltora-tool
set -euo pipefail
game="$1"
tool="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/drive.sh"
DRIVE_FRESH_LOG=1
drive_shown() { printf '%s' "${1:0:600}"; }

drive() { drive_game 200 540x960; }  # commands on stdin; answers on stdout

first="$(drive <<CMDS
until object=GDRPView 30
tap AcceptButton
until object=GuestButton 300
frames 90
tap GuestButton
until state=LobbyState 1200
until object=TabButton0 600
until object=DailyRewardWindow 120
frames 30
tap CloseButton
frames 60
state
names
tap Item_3
until object=RewardedAd 600
frames 960
tap AdCloseButton
frames 30
state
names
quit
CMDS
)" || fail "the first run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$first"
[ "${#answers[@]}" -eq 21 ] || fail "21 answers expected, got ${#answers[@]}"
check 4 '"ok":true'             # the guest button
check 5 '"ok":true'             # the lobby state
check 6 '"ok":true'             # its navigation
check 11 '"window":"LobbyWindow"'
check 11 '"lobby":{"category":"Animals","complete":[],"inProgress":[]'
check 11 '"page":"gallery"'
lacks 11 '"owned":[1,2,3'
check 12 '"name":"Item_3"'
check 12 '"name":"SettingsButton"'
check 12 '"name":"ImportButton"'
check 12 '"name":"MyWorkButton"'
check 13 '"ok":true'             # the tap on the locked picture
check 14 '"ok":true'             # the rewarded card came
check 16 '"ok":true'             # closed after its countdown
check 18 '"rewarded":1'
check 18 ',3],"page":"gallery"'  # the lobby's list has the new id
grep -q "Enter LobbyState" "$data/log" || fail "the lobby state was not entered"

dump="$("$tool" backend "$data/game" dump)" || fail "the backend cannot be read"
owned="$(grep -o '"patterns_owned": "[^"]*\(\\"[^"]*\)*"' <<<"$dump" || true)"
case "$owned" in *',3]'*) ;; *) fail "patterns_owned on the backend lacks 3: $owned" ;; esac

# A started picture: its card offers the reset, which clears the saved work.
"$tool" make-pattern "$data/game/Patterns/3/3.jpg" --id 3 --size 24 --colors 8 --data-dir "$data/game" >/dev/null \
  || fail "make-pattern failed"
[ -f "$data/game/Patterns/3/Progress.json" ] || fail "no progress to reset"
second="$(drive <<CMDS
until state=LobbyState 1200
until object=TabButton0 600
until object=DailyRewardWindow 120
frames 30
tap CloseButton
frames 60
tap Item_3/ClearButton
frames 30
tap MyWorkButton
frames 60
state
tap TabButton1
frames 30
state
quit
CMDS
)" || fail "the second run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$second"
check 6 '"ok":true'              # the reset button by its path
for f in Meta.json Data.json Progress.json PreviewQ.png; do
  [ ! -e "$data/game/Patterns/3/$f" ] || fail "the reset left $f"
done
[ -f "$data/game/Patterns/3/3.jpg" ] || fail "the reset removed the library picture"
check 10 '"page":"mywork"'
check 10 '"category":"In Progress"'
check 13 '"category":"Complete"'
echo "lobby drive: ok"
