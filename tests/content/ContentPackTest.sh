#!/usr/bin/env bash
# Builds a small content pack into a temporary folder and checks it: the catalogue's records, a
# picture for every item, credits, contact sheet; then that a second run leaves it alone and that
# the script keeps away from folders that are not packs.
#   tests/content/ContentPackTest.sh SOURCE_DIR
set -uo pipefail
src="$(cd "${1:?source folder}" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL $*"; failed=$((failed + 1)); }

if "$src/content/build.sh" --small --out "$tmp/pack"; then
  node "$src/tests/content/CheckPack.mjs" "$tmp/pack" "$src" --small || fail "the small pack does not hold"

  before="$(stat -c "%i %Y" "$tmp/pack/.stamp" "$tmp/pack/Pictures/1.jpg")"
  again="$("$src/content/build.sh" --small --out "$tmp/pack")" || fail "a second build failed"
  [[ "$again" == *"up to date"* ]] || fail "a second build did not find the pack up to date: $again"
  after="$(stat -c "%i %Y" "$tmp/pack/.stamp" "$tmp/pack/Pictures/1.jpg")"
  [ "$before" = "$after" ] || fail "a second build rewrote the pack"
else
  fail "content/build.sh --small failed"
fi

mkdir -p "$tmp/other" && echo keep >"$tmp/other/notes.txt"
if "$src/content/build.sh" --small --out "$tmp/other" 2>"$tmp/err"; then
  fail "build.sh wrote into a folder that is not a pack"
fi
[ "$(cat "$tmp/other/notes.txt")" = keep ] && [ "$(ls "$tmp/other")" = notes.txt ] ||
  fail "a foreign folder was changed"
grep -q "not a content pack" "$tmp/err" || fail "no clear message for a foreign folder: $(cat "$tmp/err")"

"$src/content/build.sh" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown argument does not exit with 2"

[ "$failed" -eq 0 ] && echo "content pack: every check holds" || echo "content pack: $failed check(s) failed"
exit $((failed == 0 ? 0 : 1))
