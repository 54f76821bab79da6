# What the drive tests share (sourced): running the built game in its drive
# mode and checking its answers. The test sets `game` and `data` (a fresh
# folder; the game's data goes under $data/game, its log to $data/log) and
# reads the answers of a run into the array `answers`.

fail() { echo "FAIL: $*" >&2; exit 1; }

# An answer as a failure message shows it; a test may redefine it to cut long answers.
drive_shown() { printf '%s' "$1"; }

# Time limit in seconds, window size; commands on stdin, answers on stdout.
# With DRIVE_FRESH_LOG set, each run starts the log afresh, so that a check of the log sees that run only.
drive_game() {
  [ -z "${DRIVE_FRESH_LOG:-}" ] || : >"$data/log"
  timeout "$1" "$game" --offscreen --drive --data-dir "$data/game" --now 2026-12-25T09:30:00 --size "$2" 2>>"$data/log"
}

check() {  # answer index, text that must be in it
  case "${answers[$1]}" in *"$2"*) ;; *) fail "answer $1 lacks '$2': $(drive_shown "${answers[$1]}")" ;; esac
}
lacks() {  # answer index, text that must not be in it
  case "${answers[$1]}" in *"$2"*) fail "answer $1 has '$2': $(drive_shown "${answers[$1]}")" ;; *) ;; esac
}
