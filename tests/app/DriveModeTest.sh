#!/usr/bin/env bash
# The built game in its drive mode: a fresh data folder shows the consent view;
# accepting opens the game scene and stores "policy" = 1; the next launch goes
# straight to the game scene. Also: one answer a line, malformed lines, the
# links recorded, a screenshot of the consent view.
#   DriveModeTest.sh path/to/quiltora
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/drive.sh"
DRIVE_FRESH_LOG=1

drive() { drive_game 180 540x960; }  # commands on stdin; answers on stdout

first="$(drive <<CMDS
until object=GDRPView 30
state
names
tap TermsButton
tap PrivacyButton
tap NoSuchButton
bogus line
screenshot $data/consent.png
tap AcceptButton
until state=AuthState 120
state
quit
CMDS
)" || fail "the first run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$first"
[ "${#answers[@]}" -eq 12 ] || fail "12 answers expected, got ${#answers[@]}: $first"
check 0 '"ok":true'
check 1 '"scene":"Start"'
check 1 '"consent":true'
check 1 '"state":null'
check 2 '"name":"AcceptButton"'
check 2 '"name":"TermsButton"'
check 2 '"name":"PrivacyButton"'
check 3 '"ok":true'
check 5 '{"ok":false,"error":"no tappable object NoSuchButton"}'
check 6 '"error":"line 7: unknown command'
check 7 '"width":540'
check 9 '"ok":true'
check 10 '"scene":"Game"'
check 10 '"state":"AuthState"'
check 10 '"consent":false'
check 10 '"links":["https://quiltora.app/terms","https://quiltora.app/privacy"]'
check 10 '"audio":{'
check 11 '"ok":true'
[ -s "$data/consent.png" ] || fail "no screenshot of the consent view"
[ -s "$data/game/prefs_policy.bytes" ] || fail "policy was not stored"

# The stored policy is 1: a second launch never shows the consent view.
second="$(drive <<CMDS
until state=AuthState 60
state
resize 800 600
screenshot $data/wide.png
quit
CMDS
)" || fail "the second run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$second"
check 0 '"ok":true'
check 1 '"scene":"Game"'
check 1 '"consent":false'
check 2 '"width":800'
check 3 '"height":600'
grep -q "Enter AuthState" "$data/log" || fail "the game flow did not start"
echo "drive mode: ok"
