#!/usr/bin/env bash
# The game in a real X window (Xvfb), played with real X pointer events (xdotool):
# consent -> guest login -> lobby (the daily reward claimed) -> a pattern -> pattern
# settings -> play -> one stroke -> back -> lobby, and the stroke's cells in Progress.json.
#
# The positions come from a drive-mode run of the same flow at the same window size
# on a fresh data folder of its own (the names of each screen, the cells of the
# stroke); the window then replays it from a fresh folder too, and both folders must
# end with the same Progress.json cells. Without Xvfb or xdotool this fails.
#   RealWindowTest.sh path/to/quiltora [WORK_DIR]
set -euo pipefail
game="$1"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
size_w=540 size_h=960
now=2026-12-25T09:30:00
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${2:-}" ] || [ -n "${KEEP_WORK:-}" ] || rm -rf "$work/a" "$work/b"
}
trap cleanup EXIT

# --- 1. The drive run: the same flow, answering where each press goes. ---
rm -rf "$work/a" "$work/b"
coproc DRIVE { exec "$game" --offscreen --drive --data-dir "$work/a" --now "$now" --size "${size_w}x${size_h}" 2>"$work/drive.log"; }
pids+=("$DRIVE_PID")
ask() {  # one command; its answer in $answer
  echo "$*" >&"${DRIVE[1]}"
  IFS= read -r -t 120 answer <&"${DRIVE[0]}" || fail "no answer to '$*': $(tail -5 "$work/drive.log")"
}
must() { ask "$@"; case "$answer" in *'"ok":true'*) ;; *) fail "'$*' answered $answer" ;; esac; }
frame() { sed -n 's/.*"frame":\([0-9]*\).*/\1/p' <<<"$answer"; }
where() {  # NAME -> "X Y", the centre of the topmost object of that name on screen
  ask names
  python3 - "$1" "$answer" <<'PY'
import json, sys
for n in json.loads(sys.argv[2])["names"]:
    if n["name"] == sys.argv[1]:
        print(n["x"] + n["w"] // 2, n["y"] + n["h"] // 2); break
PY
}

# The plan the window replays: "click X Y WAIT STATE" or "drag X1 Y1 X2 Y2 WAIT STATE"; WAIT in frames
# since the previous step, STATE the flow state the press belongs to (the window waits for its log line).
plan="$work/plan.txt"
: >"$plan"
last_frame=0
step() {  # kind, coordinates..., state
  ask state
  local f; f="$(frame)"
  local state; state="$(sed -n 's/.*"state":"\([A-Za-z]*\)".*/\1/p' <<<"$answer")"
  local kind="$1"; shift
  echo "$kind $* $((f - last_frame)) ${state:-none}" >>"$plan"
  last_frame="$f"
}
tap_named() {  # NAME: finds it, records the click, taps it in the drive run
  local xy; xy="$(where "$1")"
  [ -n "$xy" ] || fail "no $1 on screen in the drive run: $answer"
  step click $xy
  must tap-at $xy
}

must until object=GDRPView 60
must frames 30
tap_named AcceptButton
must until object=GuestButton 300
must frames 90
tap_named GuestButton
must until state=LobbyState 900
must until gone=PendingPanel 900
must until window=DailyRewardWindow 300
must frames 60
tap_named ClaimButton
must until gone=DailyRewardWindow 300
must frames 90
tap_named Item_1
must until window=PatternSettingsWindow 300
must frames 60
tap_named PlayButton
must until window=GameWindow 600
must frames 30
ask until object=AdCloseButton 900
if [[ "$answer" == *'"ok":true'* ]]; then
  must frames 30
  tap_named AdCloseButton
  must frames 60
fi
must frames 60
ask stroke-cells 6
cells="$(python3 -c 'import json,sys; c=json.loads(sys.argv[1])["cells"]; print(len(c), *c[0], *c[-1]) if c else print(0)' "$answer")"
read -r stroke_len x1 y1 x2 y2 <<<"$cells"
[ "${stroke_len:-0}" -ge 2 ] || fail "no row of cells to stroke: $answer"
step drag "$x1" "$y1" "$x2" "$y2"
must drag "$x1" "$y1" "$x2" "$y2" 20
must frames 30
tap_named BackButton
must until state=LobbyState 600
ask until object=AdCloseButton 300
if [[ "$answer" == *'"ok":true'* ]]; then
  must frames 30
  tap_named AdCloseButton
fi
must frames 60
must quit
wait "$DRIVE_PID" || fail "the drive run ended badly: $(tail -5 "$work/drive.log")"

progress() {  # data folder -> the painted cells of pattern 1, "index:colour ..."
  python3 - "$1/Patterns/1/Progress.json" <<'PY'
import json, sys
pixels = json.load(open(sys.argv[1]))["Pixels"]
print(" ".join(f"{i}:{p}" for i, p in enumerate(pixels) if p != -1))
PY
}
[ -s "$work/a/Patterns/1/Progress.json" ] || fail "the drive run saved no progress"
expected="$(progress "$work/a")"
painted=$(wc -w <<<"$expected")
[ "$painted" -ge "$stroke_len" ] || fail "the drive run's stroke painted $painted cells, $stroke_len expected"

# --- 2. The real window: Xvfb, the game, the plan replayed with xdotool. ---
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=("$!")
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
unset SDL_VIDEODRIVER
# The desktop bus library SDL loads for X keeps one buffer for good; it is not ours to free.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$game" --data-dir "$work/b" --now "$now" --size "${size_w}x${size_h}" >"$work/game.out" 2>"$work/game.log" &
game_pid=$!
pids+=("$game_pid")
window="$(timeout 60 xdotool search --sync --onlyvisible --pid "$game_pid" | head -1)" || true
[ -n "$window" ] || fail "the game opened no window: $(tail -5 "$work/game.log")"
read -r ww wh < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ "$ww" = "$size_w" ] && [ "$wh" = "$size_h" ] || fail "the window is ${ww}x${wh}, ${size_w}x${size_h} expected"

wait_state() {  # STATE: its "Enter STATE" line in the game's log (at most 60 s)
  [ "$1" = none ] && return 0
  for _ in $(seq 600); do
    grep -q "Enter $1" "$work/game.log" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(tail -5 "$work/game.log")"
    sleep 0.1
  done
  fail "the window never entered $1: $(tail -5 "$work/game.log")"
}
pause_for() {  # frames of the drive run -> real seconds, with room for a slower machine
  python3 -c "print($1 / 60 * 1.5 + 0.5)"
}
shot=0
# Pictures of the window before each press, for a look when it fails.
snap() { shot=$((shot + 1)); import -window "$window" "$work/window-$shot.png" 2>/dev/null || true; }
while read -r kind rest; do
  read -r -a f <<<"$rest"
  if [ "$kind" = click ]; then
    wait_state "${f[3]}"; sleep "$(pause_for "${f[2]}")"; snap
    xdotool mousemove --window "$window" "${f[0]}" "${f[1]}" sleep 0.05 click 1
  else
    wait_state "${f[5]}"; sleep "$(pause_for "${f[4]}")"; snap
    # The press rests before the move, so even a slow frame takes it on the first cell.
    xdotool mousemove --window "$window" "${f[0]}" "${f[1]}" sleep 0.05 mousedown 1 sleep 0.3
    for i in $(seq 1 10); do
      xdotool mousemove --window "$window" \
        $(( f[0] + (f[2] - f[0]) * i / 10 )) $(( f[1] + (f[3] - f[1]) * i / 10 )) sleep 0.05
    done
    # Held on the last cell for a few frames, so a slow frame still sees the pointer there before the release.
    sleep 0.3
    xdotool mouseup 1
  fi
done <"$plan"
sleep 3
snap
grep -c "Enter LobbyState" "$work/game.log" | grep -q '^[2-9]' || fail "the window did not come back to the lobby: $(tail -5 "$work/game.log")"
# A quit request (SDL makes SIGTERM one, as a window manager's close) ends the game cleanly.
kill -TERM "$game_pid"
status=0
timeout 20 tail --pid="$game_pid" -f /dev/null || fail "the game did not end when its window closed"
wait "$game_pid" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with $status: $(tail -8 "$work/game.log")"

[ -s "$work/b/Patterns/1/Progress.json" ] || fail "the window's stroke saved no progress"
got="$(progress "$work/b")"
[ "$got" = "$expected" ] || fail "the window's Progress.json cells differ from the drive run's: got '$got', expected '$expected'"
echo "real window: ok ($painted cells painted by one stroke of $stroke_len)"
