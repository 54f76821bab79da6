#!/usr/bin/env bash
# The daily reward through the game, on the embedded backend:
#  1. first launch: consent, guest login, and on the first lobby visit the
#     daily reward window opens by itself on day 1 (nothing taken); the claim
#     closes it, and the profile's bombs and hints grow by day 1's gift; the
#     reminder "Wow!" waits a day ahead; the window is not offered again;
#  2. a day later, a new launch: the reward waits on day 2 (day 1 taken);
#  3. two days skipped, a new launch: the streak starts over on day 1.
#   DailyRewardDriveTest.sh path/to/quiltora
set -euo pipefail
game="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

drive() {  # commands on stdin; answers on stdout
  timeout 240 "$game" --offscreen --drive --data-dir "$data/game" --now 2026-12-25T09:30:00 --size 540x960 2>>"$data/log"
}
ok() {  # answer index: the command succeeded
  [ "$(jq -r '.ok' <<<"${answers[$1]}")" = true ] || fail "answer $1 failed: ${answers[$1]}"
}
value() {  # answer index, jq filter
  jq -c "$2" <<<"${answers[$1]}"
}
expect() {  # answer index, jq filter, expected compact JSON
  local got
  got="$(value "$1" "$2")"
  [ "$got" = "$3" ] || fail "answer $1: $2 is $got, $3 expected: ${answers[$1]}"
}

out="$(drive <<CMDS
until object=GDRPView 30
tap AcceptButton
until object=GuestButton 120
frames 60
tap GuestButton
until state=LobbyState 900
until window=DailyRewardWindow 120
frames 30
state
screenshot $data/daily.png
tap ClaimButton
until gone=DailyRewardWindow 120
frames 30
state
clock +86400
relaunch
until state=LobbyState 900
until window=DailyRewardWindow 120
frames 30
state
frames 300
tap AdsButton
until object=RewardedAd 600
state
until gone=DailyRewardWindow 1500
tap AdCloseButton
frames 30
state
clock +259200
relaunch
until state=LobbyState 900
until window=DailyRewardWindow 120
frames 30
state
quit
CMDS
)" || fail "the run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$out"
[ "${#answers[@]}" -eq 35 ] || fail "35 answers expected, got ${#answers[@]}: $out"
for i in $(seq 0 34); do ok "$i"; done

# 1. Day 1 of a new streak.
expect 8 '.popup' '"DailyRewardWindow"'
expect 8 '.daily.days' '[false,false,false,false,false,false,false]'
expect 8 '.daily.canClaim' 'true'
expect 8 '.profile.daysInRow' '1'
expect 8 '.profile.haveDailyReward' 'true'
bombs0="$(value 8 '.profile.bombs')"; hints0="$(value 8 '.profile.hints')"
gift_bombs="$(value 8 '.daily.rewards[0].bombs')"; gift_hints="$(value 8 '.daily.rewards[0].hints')"
[ "$gift_bombs" -gt 0 ] && [ "$gift_hints" -gt 0 ] || fail "day 1 gives nothing: ${answers[8]}"
[ -s "$data/daily.png" ] || fail "no screenshot of the daily reward window"
expect 13 '.daily' 'null'
expect 13 '.profile.bombs' "$((bombs0 + gift_bombs))"
expect 13 '.profile.hints' "$((hints0 + gift_hints))"
expect 13 '.profile.haveDailyReward' 'false'
expect 13 '[.notifications[] | select(.title == "Wow!")] | length' '1'
expect 13 '[.notifications[] | select(.title == "Wow!")][0].delivery[0:13]' '"2026-12-26T09"'  # a day after the claim

# 2. The next day: day 1 taken, day 2 waits; claimed after the ad, twice the
#    gift; the window stays open while the ad plays (once the house ad has
#    loaded: a press before that shows nothing).
expect 19 '.daily.days' '[true,false,false,false,false,false,false]'
expect 19 '.daily.canClaim' 'true'
expect 19 '.profile.daysInRow' '2'
bombs1="$(value 19 '.profile.bombs')"; hints1="$(value 19 '.profile.hints')"
[ "$bombs1" -eq "$((bombs0 + gift_bombs))" ] || fail "the relaunch lost the claimed bombs: ${answers[19]}"
expect 23 '.ads.showing' '"rewarded"'
expect 23 '.popup' '"DailyRewardWindow"'
expect 23 '.profile.bombs' "$bombs1"
gift2_bombs="$(value 19 '.daily.rewards[1].bombs')"; gift2_hints="$(value 19 '.daily.rewards[1].hints')"
expect 27 '.profile.bombs' "$((bombs1 + 2 * gift2_bombs))"
expect 27 '.profile.hints' "$((hints1 + 2 * gift2_hints))"
expect 27 '.profile.haveDailyReward' 'false'

# 3. Two days skipped: day 1 again.
expect 33 '.daily.days' '[false,false,false,false,false,false,false]'
expect 33 '.daily.canClaim' 'true'
expect 33 '.profile.daysInRow' '1'
echo "daily reward flow: ok"
