#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails, naming the file
# and line, on each kind of fault planted in a copy of it.
set -euo pipefail
ROOT="$1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

bash "$ROOT/scripts/check-layers" "$ROOT/src"

expect_failure() {  # description, expected message (LINE: the planted line), file, planted line
  rm -rf "$WORK/src" && cp -r "$ROOT/src" "$WORK/src"
  mkdir -p "$(dirname "$WORK/src/$3")"
  echo "$4" >>"$WORK/src/$3"
  local line
  line=$(wc -l <"$WORK/src/$3")
  if out=$(bash "$ROOT/scripts/check-layers" "$WORK/src" 2>&1); then
    echo "FAIL: $1 passed the check" >&2
    exit 1
  fi
  local expected="src/$3${2//LINE/$line}"
  if ! grep -qF "$expected" <<<"$out"; then
    echo "FAIL: $1: expected '$expected' in:" >&2
    echo "$out" >&2
    exit 1
  fi
}

expect_failure "an upward include" ":LINE: assets/ includes ui/, a layer above it" assets/picture.cpp '#include "ui/screens.h"'
expect_failure "SDL in the renderer" ":LINE: renderer/ must not include SDL" renderer/frame.cpp '#include <SDL3/SDL.h>'
expect_failure "SDL in a base header" ":LINE: base/ must not include SDL" base/fatal.h '#include <SDL3/SDL_stdinc.h>'
expect_failure "an unknown folder" ": folder 'extra' has no place in the layer order" extra/thing.cpp '#include "base/fatal.h"'
echo "check_layers_test: passed"
