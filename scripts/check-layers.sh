#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file includes across the layers: the model (halvora_core) never
# includes a window, control or Qt header, and only the shell (its code, its
# tests and the start-up benchmark) sees the main window's header.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT/src"
status=0
for folder in util storage content pages net platform app; do
  if grep -nE '#include +["<](desktop/|controls/|tools/|shell/|Q[A-Za-z]+>|.*_ui\.h")' -r "$folder"; then
    echo "check-layers: $folder/ is the model and includes the window layer (above)" >&2
    status=1
  fi
done
if grep -rn '#include "shell/mainform_ui.h"' "$ROOT/src" "$ROOT/tests" "$ROOT/bench" |
  grep -vE "^$ROOT/(src/shell/|tests/shell/|bench/bench_mainform_ui.cpp)"; then
  echo "check-layers: only the shell includes the main window's header (above)" >&2
  status=1
fi
for folder in desktop controls; do
  if grep -nE '#include +"(tools/|shell/)' -r "$folder"; then
    echo "check-layers: $folder/ is below the windows and includes one (above)" >&2
    status=1
  fi
done
exit $status
