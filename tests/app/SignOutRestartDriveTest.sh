#!/usr/bin/env bash
# Signing out through the settings window restarts the game cleanly:
#  1. a guest opens the settings: sign out is hidden, the Facebook login
#     shown; pressing it forgets the stored way, reloads the first scene, the
#     consent gate passes at once (policy stored) and the login buttons show;
#  2. twenty such restarts in a row (guest login, lobby, settings, Facebook
#     login) keep the process's threads and open files flat, leave no tween,
#     timer or routine of an old scene running, and add no memory beyond what
#     the same number of frames adds without a restart.
#   SignOutRestartDriveTest.sh path/to/quiltora [RESTARTS]
set -euo pipefail
game="$1"
restarts="${2:-20}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

drive() {  # commands on stdin; answers on stdout
  timeout 900 "$game" --offscreen --drive --data-dir "$data/game" --now 2026-12-25T09:30:00 --size 540x960 2>>"$data/log"
}
ok() { [ "$(jq -r '.ok' <<<"${answers[$1]}")" = true ] || fail "answer $1 failed: ${answers[$1]}"; }
expect() {  # answer index, jq filter, expected compact JSON
  local got
  got="$(jq -c "$2" <<<"${answers[$1]}")"
  [ "$got" = "$3" ] || fail "answer $1: $2 is $got, $3 expected: ${answers[$1]}"
}

# One restart from the login buttons: in as a guest, past the daily reward,
# the settings, the Facebook login; back at the login buttons; the figures.
cycle() {
  cat <<CMDS
tap GuestButton
until state=LobbyState 900
until window=DailyRewardWindow 120
frames 20
tap CloseButton
until gone=DailyRewardWindow 120
frames 30
tap SettingsButton
until window=SettingsWindow 120
frames 30
tap FacebookLoginButton
until object=GuestButton 600
frames 90
process
CMDS
}
{
  cat <<CMDS
until object=GDRPView 30
tap AcceptButton
until object=GuestButton 120
frames 60
tap GuestButton
until state=LobbyState 900
until window=DailyRewardWindow 120
frames 20
tap CloseButton
until gone=DailyRewardWindow 120
frames 30
tap SettingsButton
until window=SettingsWindow 120
frames 30
state
screenshot $data/settings.png
tap FacebookLoginButton
frames 1
state
until object=GuestButton 600
frames 90
state
process
CMDS
  for _ in $(seq "$restarts"); do cycle; done
  echo quit
} >"$data/commands"
out="$(drive <"$data/commands")" || fail "the run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$out"
expected=$((24 + 14 * restarts))
[ "${#answers[@]}" -eq "$expected" ] || fail "$expected answers expected, got ${#answers[@]}"
for i in $(seq 0 $((expected - 1))); do ok "$i"; done

# 1. A guest's settings, and the restart they lead to.
expect 14 '.settingsWindow.signOut' 'false'
expect 14 '.settingsWindow.facebookLogin' 'true'
expect 14 '.settingsWindow.appleLogin' 'false'
expect 14 '.auth' '"Guest"'
[ -s "$data/settings.png" ] || fail "no screenshot of the settings"
expect 18 '.auth' 'null'  # forgotten before the reload
expect 21 '.scene' '"Game"'
expect 21 '.consent' 'false'
expect 21 '.state' '"AuthState"'
expect 21 '.window' '"AuthenticationWindow"'
expect 21 '.authWindow.buttons' 'true'
expect 21 '.auth' 'null'
expect 21 '.settingsWindow' 'null'
expect 21 '.daily' 'null'
[ -e "$data/game/prefs_auth_type.bytes" ] && fail "auth_type is still stored after the sign out"
[ "$(grep -c 'Enter AuthState' "$data/log")" -eq $((restarts + 2)) ] || fail "not every restart entered AuthState"

# 2. The figures after each restart: flat from the second one on (the first
#    fills the caches: fonts, glyphs, templates, the pictures on disk).
figures() { jq -r "[.rssKb, .threads, .fds, .tweens, .timers] | @tsv" <<<"${answers[$1]}"; }
read -r rss0 threads0 fds0 tweens0 timers0 < <(figures 22)
first=$((23 + 14 * 2 - 1))   # the process answer after the second restart of the loop
last=$((expected - 2))
read -r rss1 threads1 fds1 tweens1 timers1 < <(figures "$first")
read -r rss2 threads2 fds2 tweens2 timers2 < <(figures "$last")
echo "restarts: $((restarts + 1)); resident memory ${rss0} kB after the first, ${rss1} kB after the third, ${rss2} kB after the last;" \
     "threads $threads0/$threads1/$threads2; open files $fds0/$fds1/$fds2; tweens $tweens0/$tweens1/$tweens2;" \
     "timers $timers0/$timers1/$timers2"
# One file may be open for a moment (a preference or the backend's journal being written); a file
# kept by every restart would show as one more a restart.
[ "$fds2" -le $((fds1 + 1)) ] || fail "open files grew from $fds1 to $fds2 over $((restarts - 2)) restarts"
[ "$threads2" -le "$threads1" ] || fail "threads grew from $threads1 to $threads2"
# Nothing of an old scene keeps running: at the login buttons every launch has the same work alive.
[ "$tweens2" -eq "$tweens0" ] || fail "tweens alive at the login buttons: $tweens0 after the first restart, $tweens2 after the last"
[ "$timers2" -eq "$timers0" ] || fail "timers alive at the login buttons: $timers0 after the first restart, $timers2 after the last"
[ "$(jq -r .routines <<<"${answers[$last]}")" = false ] || fail "a routine of an old scene still runs"
# Memory: the frames drawn add memory of their own (the renderer's share under
# the software GL driver), so the restarts are set against a control: the same
# number of frames at the login buttons without a restart, in a second launch.
frame_of() { jq -r '.frame' <<<"${answers[$1]}"; }
span=$(( $(frame_of $((last - 1))) - $(frame_of $((first - 1))) ))  # the "frames" answers before them
control="$(drive <<CMDS
until object=GuestButton 600
frames 90
process
frames $span
process
quit
CMDS
)" || fail "the control run failed: $(tail -5 "$data/log")"
mapfile -t answers <<<"$control"
read -r rss3 _ fds3 _ _ < <(figures 2)
read -r rss4 _ fds4 _ _ < <(figures 4)
growth=$((rss2 - rss1))
idle=$((rss4 - rss3))
echo "memory over $((restarts - 2)) restarts ($span frames): +$growth kB; the same frames without restarts: +$idle kB"
# Under 1 MB a restart above the frames' own share (the allocator keeps some of what it freed).
[ "$growth" -le $((idle + 1024 * (restarts - 2))) ] ||
  fail "resident memory grew by $growth kB over $((restarts - 2)) restarts, $idle kB without them"
echo "sign-out restarts: ok"
