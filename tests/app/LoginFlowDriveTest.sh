#!/usr/bin/env bash
# The first launch and a returning launch through the login and loading
# windows to the lobby, on the embedded backend:
#  1. fresh data: consent, the login buttons, tap GuestButton, the loading
#     bar, LobbyState with a new profile;
#  2. the stored guest login starts by itself 500 ms after AuthState, with
#     no buttons, and comes back to the same player;
#  3. a stored login the backend rejects is forgotten: the buttons come in
#     with the red message, and the next launch offers them again.
#   LoginFlowDriveTest.sh path/to/quiltora
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/drive.sh"

drive() { drive_game 180 540x960; }  # commands on stdin; answers on stdout
frame_of() { sed -n 's/.*"frame":\([0-9]*\).*/\1/p' <<<"${answers[$1]}"; }
user_of() { sed -n 's/.*"userId":"\([^"]*\)".*/\1/p' <<<"${answers[$1]}"; }

# 1. First launch.
first="$(drive <<CMDS
until object=GDRPView 30
tap AcceptButton
until object=GuestButton 120
frames 90
state
tap GuestButton
until state=LoadingState 120
until window=LoadingWindow 60
state
until state=LobbyState 600
state
quit
CMDS
)" || fail "the first run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$first"
[ "${#answers[@]}" -eq 12 ] || fail "12 answers expected, got ${#answers[@]}: $first"
check 2 '"ok":true'
check 4 '"window":"AuthenticationWindow"'
check 4 '"authWindow":{"buttons":true}'
check 4 '"auth":null'
check 5 '"ok":true'
check 6 '"ok":true'
check 7 '"ok":true'
check 8 '"auth":"Guest"'
check 8 '"lastSound":"ButtonClick"'
check 8 '"loadingBar":'
check 9 '"ok":true'
check 10 '"state":"LobbyState"'
check 10 '"loading":1.0'
check 10 '"panels":[]'
check 10 '"bombs":3'
check 10 '"hints":3'
first_user="$(user_of 10)"
[ -n "$first_user" ] || fail "no player id in the lobby: ${answers[10]}"
grep -q "All data is received" "$data/log" || fail "the start-up chain did not finish"

# 2. Returning launch: title only, the login starts by itself after 500 ms.
second="$(drive <<CMDS
until state=AuthState 60
state
frames 20
state
until state=LoadingState 120
until state=LobbyState 600
state
quit
CMDS
)" || fail "the second run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$second"
[ "${#answers[@]}" -eq 8 ] || fail "8 answers expected, got ${#answers[@]}: $second"
check 1 '"auth":"Guest"'
check 3 '"authWindow":{"buttons":false}'
check 3 '"state":"AuthState"'
lacks 3 '"userId"'  # no login has answered yet
check 4 '"ok":true'
waited=$(( $(frame_of 4) - $(frame_of 0) ))
[ "$waited" -ge 29 ] && [ "$waited" -le 90 ] || fail "the stored login took $waited frames, 30 (500 ms) expected"
check 5 '"ok":true'
check 6 '"state":"LobbyState"'
[ "$(user_of 6)" = "$first_user" ] || fail "the returning player is not the first one: ${answers[6]}"

# 3. The stored login is rejected: forgotten, the buttons and the message show.
third="$(QUILTORA_BACKEND_FAIL=LoginWithDeviceId drive <<CMDS
until state=AuthState 60
until object=GuestButton 200
state
until panel=NotificationPanel 30
screenshot $data/rejected.png
quit
CMDS
)" || fail "the third run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$third"
check 1 '"ok":true'
check 2 '"auth":null'
check 2 '"authWindow":{"buttons":true}'
check 2 '"state":"AuthState"'
check 3 '"ok":true'
grep -q "Authenticate Fail! Error code - 503" "$data/log" || fail "the failed login was not logged"
[ -s "$data/rejected.png" ] || fail "no screenshot of the rejected login"

# ... and the next launch offers the buttons again (nothing logs in by itself);
# Facebook is not on the desktop: its message shows, the buttons stay.
fourth="$(drive <<CMDS
until object=GuestButton 120
frames 60
state
tap FacebookButton
until panel=NotificationPanel 60
until gone=PendingPanel 60
state
tap GuestButton
until state=LobbyState 600
state
quit
CMDS
)" || fail "the fourth run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$fourth"
check 0 '"ok":true'
check 2 '"state":"AuthState"'
check 2 '"auth":null'
check 4 '"ok":true'
check 5 '"ok":true'
check 6 '"state":"AuthState"'
check 6 '"auth":null'
check 7 '"ok":true'
check 8 '"ok":true'
[ "$(user_of 9)" = "$first_user" ] || fail "the guest login found another player: ${answers[9]}"
grep -q "Facebook login is not available on this device" "$data/log" || fail "the Facebook failure was not logged"
echo "login flow: ok"
