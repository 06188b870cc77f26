#!/usr/bin/env bash
# The layer check on small trees: each case writes one include into a file
# and expects the check to pass or fail. Usage: check_layers_test.sh SOURCE_DIR
set -uo pipefail
src_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case: FILE (under src/) | INCLUDE | expected (pass/fail) | allow-list line
cases=(
  "engine/base/A.h|engine/core/B.h|pass|"
  "game/GameLayer.cpp|board/StarMatrix.h|pass|"
  "hosts/sdl/main.cpp|meta/MenuScene.h|pass|"
  "app/AppDelegate.cpp|meta/MenuScene.h|pass|"
  "engine/core/Director.cpp|gex/Form.h|fail|"
  "gex/Form.cpp|app/Audio.h|fail|"
  "data/GAMEDATA.cpp|game/GameLayer.h|fail|"
  "board/StarMatrix.cpp|app/Navigator.h|pass|"
  "meta/MenuLayer.cpp|app/AppDelegate.h|fail|"
  "game/PauseLayer.cpp|meta/TaskLayer.h|fail|"
  "meta/MenuLayer.cpp|game/GameScene.h|fail|"
  "board/Star.cpp|game/GameDelegate.h|pass|board/* -> game/GameDelegate.h  # kept"
  "board/Star.cpp|game/GameLayer.h|fail|board/* -> game/GameDelegate.h  # kept"
)
failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r file inc expect allowline <<<"$c"
  tree="$work/t"
  rm -rf "$tree"
  mkdir -p "$tree/tools" "$tree/src/$(dirname "$file")"
  cp "$src_dir/tools/check_layers.sh" "$tree/tools/"
  [ -n "$allowline" ] && echo "$allowline" >"$tree/tools/layers.allow"
  printf '#pragma once\n#include "%s"\n' "$inc" >"$tree/src/$file"
  if bash "$tree/tools/check_layers.sh" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "FAIL: $file including $inc: expected $expect, got $got"
    failures=$((failures + 1))
  fi
done
# The project itself keeps its layers.
if ! bash "$src_dir/tools/check_layers.sh" "$src_dir"; then
  echo "FAIL: the project's own tree breaks the layer order"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "all ${#cases[@]} layer cases and the project's tree hold"
exit $((failures > 0))
