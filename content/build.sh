#!/usr/bin/env bash
# Builds the content pack: the library pictures, the title-data catalogue, the cross-promotion
# banners, the credits and a contact sheet, from the openly licensed art of the npm packages in
# content/package.json. Quick and silent-ish when the pack is already built from the same inputs.
#
#   content/build.sh [--small] [--out DIR]
#
# --small   builds two pictures of every category (for tests); the shape of the pack stays whole.
# --out DIR where the pack goes (default content/out). DIR must be missing, empty or an earlier pack.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
out="$here/out"
small=0

usage() { sed -n '2,9s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
while [ $# -gt 0 ]; do
  case "$1" in
    --small) small=1 ;;
    --out)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "content: --out needs a folder" >&2; exit 2; }
      out="$2"; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "content: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
out="${out%/}"

for tool in node npm rsvg-convert montage fc-match flock sha256sum; do
  command -v "$tool" >/dev/null 2>&1 || { echo "content: '$tool' is missing; run scripts/setup.sh" >&2; exit 1; }
done
# The real ImageMagick binary, where a wrapper of the same name stands first on the path.
QUILTORA_CONVERT="$(command -v convert-im6.q16 || command -v convert || true)"
[ -n "$QUILTORA_CONVERT" ] || { echo "content: ImageMagick's convert is missing; run scripts/setup.sh" >&2; exit 1; }
export QUILTORA_CONVERT

version="$(sed -n 's/^project(Quiltora VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "content: no project(Quiltora VERSION ...) in CMakeLists.txt" >&2; exit 1; }

# The stamp names everything the pack is made from; the same stamp means the same pack.
stamp="$( {
  echo "version $version small $small"
  cd "$here" && sha256sum build.sh compose.mjs library.json package.json package-lock.json CREDITS.md
} | sha256sum | cut -d' ' -f1)"
if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ]; then
  echo "content: pack in $out is up to date"
  exit 0
fi

if [ -e "$out" ] && [ ! -f "$out/.stamp" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ]; then
  echo "content: $out holds other files and is not a content pack; not touching it" >&2
  exit 1
fi

# The art packages, pinned by package-lock.json, are installed once and shared by every build
# (a small build reuses what a full one fetched). Their install scripts never run.
lockSum="$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)"
installed="$here/node_modules/.quiltora-lock"
exec 9>"$here/.npm-install.lock"
flock 9
if [ ! -f "$installed" ] || [ "$(cat "$installed")" != "$lockSum" ]; then
  echo "content: installing the art packages"
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null) ||
    { echo "content: npm could not install the art packages (is the npm registry reachable?)" >&2; exit 1; }
  echo "$lockSum" >"$installed"
fi
flock -u 9

# Build beside the target, then swap it in whole, so a broken build never leaves half a pack.
mkdir -p "$(dirname "$out")"
partial="$(mktemp -d "$out.partial.XXXXXX")"
chmod 755 "$partial"
trap 'rm -rf "$partial" "$out.old.$$"' EXIT
args=(--out "$partial" --version "$version")
[ "$small" = 1 ] && args+=(--small)
node "$here/compose.mjs" "${args[@]}"
echo "$stamp" >"$partial/.stamp"

if [ -e "$out" ]; then mv "$out" "$out.old.$$"; fi
mv "$partial" "$out"
echo "content: pack written to $out"
