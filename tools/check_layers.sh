#!/usr/bin/env bash
# The order of the layers, checked: a file under src/ includes only headers
# of its own layer or of the layers below it. From the bottom up:
#
#   1 engine/    the 2D engine
#   2 gex/       the UI framework
#   3 app/       the services the game calls: sound, the bridge, the navigator
#   4 data/      configuration and the player's state
#   5 board/     the puzzle
#   6 game/ meta/   the screens; two neighbours that never include each other
#   7 app/AppDelegate, app/Navigator.cpp   the shell that starts the game and
#                knows every screen
#   8 hosts/     start the app, own the window (may include anything)
#
# An exception that is kept stands in tools/layers.allow with its reason.
# Usage: tools/check_layers.sh [ROOT]   (ROOT defaults to the checkout)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
allow=tools/layers.allow

# layer_of PATH -> "NUMBER NAME"; PATH is relative to src/.
layer_of() {
  case "$1" in
    engine/*) echo "1 engine" ;;
    gex/*) echo "2 gex" ;;
    app/AppDelegate.* | app/Navigator.cpp) echo "7 shell" ;;
    app/*) echo "3 app" ;;
    data/*) echo "4 data" ;;
    board/*) echo "5 board" ;;
    game/*) echo "6 game" ;;
    meta/*) echo "6 meta" ;;
    hosts/*) echo "8 hosts" ;;
    *) echo "0 unknown" ;;
  esac
}

# Lines of the allow-list: "FROM -> TO  # reason", FROM and TO paths under
# src/ that may hold * wildcards.
allow_from=() allow_to=()
if [ -f "$allow" ]; then
  while read -r f arrow t _; do
    [ "$arrow" = "->" ] || continue
    allow_from+=("$f") allow_to+=("$t")
  done < <(grep -vE '^[[:space:]]*(#|$)' "$allow")
fi
allowed() {  # allowed FROM TO
  local i
  for i in "${!allow_from[@]}"; do
    # shellcheck disable=SC2053  # the patterns are globs on purpose
    [[ "$1" == ${allow_from[$i]} && "$2" == ${allow_to[$i]} ]] && return 0
  done
  return 1
}

fail=0
while IFS= read -r -d '' file; do
  from=${file#src/}
  read -r from_n from_name < <(layer_of "$from")
  [ "$from_name" = hosts ] && continue
  while IFS= read -r inc; do
    read -r to_n to_name < <(layer_of "$inc")
    [ "$to_name" = unknown ] && continue
    if [ "$to_n" -gt "$from_n" ] || { [ "$to_n" -eq "$from_n" ] && [ "$to_name" != "$from_name" ]; }; then
      allowed "$from" "$inc" && continue
      echo "check_layers: $file ($from_name) includes $inc ($to_name), a layer above or beside it" >&2
      fail=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+\/[^"]+)".*/\1/p' "$file")
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
if [ $fail -ne 0 ]; then
  echo "check_layers: include downward only (see the top of tools/check_layers.sh), or list a kept exception with its reason in $allow" >&2
fi
exit $fail
