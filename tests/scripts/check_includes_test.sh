#!/usr/bin/env bash
# The floor-plan check on small trees: a tree that keeps the plan passes; an include that points up a floor,
# one that crosses to a neighbour on the same floor, and a file that is on no floor each fail, naming the line.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check="$repo/scripts/check_includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/docs" "$tree/engine/core" "$tree/engine/data" "$tree/engine/nav" "$tree/src/save" "$tree/src/ui"
cp "$repo/docs/architecture.md" "$tree/docs/"
printf '#pragma once\n' > "$tree/engine/core/object.h"
printf '#include "engine/core/object.h"\n' > "$tree/engine/data/store.h"
printf '#pragma once\n' > "$tree/engine/nav/mesh.h"
printf '#include "engine/data/store.h"\n#include "src/save/profile.h"\n' > "$tree/src/ui/hud.h"
printf '#include "engine/data/store.h"\n' > "$tree/src/save/profile.h"

fail() { echo "FAIL: $*"; exit 1; }
expect_pass() { out=$(bash "$check" "$tree") || fail "a tree on the plan was refused: $out"; }
# expect_refusal WHAT NEEDLE: the check fails and its report holds NEEDLE.
expect_refusal() {
  if out=$(bash "$check" "$tree"); then fail "$1 passed"; fi
  grep -qF -- "$2" <<<"$out" || fail "$1: the report lacks \"$2\": $out"
}

expect_pass

printf '#include "src/ui/hud.h"\n' > "$tree/src/save/up.cpp"
expect_refusal "an upward include" 'src/save/up.cpp:1: #include "src/ui/hud.h" points up'
rm "$tree/src/save/up.cpp"

printf '#include "engine/nav/mesh.h"\n' > "$tree/engine/data/side.cpp"
expect_refusal "a neighbour on the same floor" 'engine/data/side.cpp:1: #include "engine/nav/mesh.h" crosses to a neighbour'
rm "$tree/engine/data/side.cpp"

mkdir -p "$tree/engine/stray"
printf '#pragma once\n' > "$tree/engine/stray/x.h"
expect_refusal "a file on no floor" 'engine/stray/x.h: not on the floor plan'
rm -r "$tree/engine/stray"

expect_pass
echo "check_includes: plan kept and breaches refused"
