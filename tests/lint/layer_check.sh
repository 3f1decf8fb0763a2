#!/bin/bash
# scripts/check-layers on a tiny tree of its own: the clean tree passes, and
# each way an include can leave its layer (up, sideways, through "..", in
# angle brackets, from a header) fails naming the file, the line and both
# layers; so does a table that is not whole.
set -euo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The clean tree: four layers, ui beside service and profiles above platform.
clean_tree() {
  local src="$1"
  mkdir -p "$src"/{platform,service,profiles,ui}
  cat >"$src/layers.txt" <<'TABLE'
# folder   what it sees
platform   platform
service    service platform
profiles   profiles service platform
ui         ui platform
TABLE
  printf '#pragma once\n#include <windows.h>\n' >"$src/platform/Handles.h"
  printf '#pragma once\n#include "platform/Handles.h"\n' >"$src/service/Scm.h"
  printf '#include "service/Scm.h"\n\n#include "Local.h"\n// #include "profiles/Ini.h" is only a comment\n' >"$src/service/Scm.cpp"
  printf '#pragma once\n' >"$src/service/Local.h"
  printf '#pragma once\n#include "service/Scm.h"\n' >"$src/profiles/Ini.h"
  printf '#include "profiles/Ini.h"\n#include "platform/Handles.h"\n' >"$src/profiles/Ini.cpp"
  printf '#include "platform/Handles.h"\n#  include "ui/Control.h"\n' >"$src/ui/Control.cpp"
  printf '#pragma once\n' >"$src/ui/Control.h"
}

# case <name> <command that spoils the tree in $src, or ":"> <expected exit>
#      <texts the output must hold>...
case_() {
  local name="$1" spoil="$2" expected="$3"
  shift 3
  local src="$work/$name/src"
  clean_tree "$src"
  (cd "$src" && eval "$spoil")
  local out rc=0
  out="$(python3 "$check" "$src" 2>&1)" || rc=$?
  [[ $rc -eq $expected ]] || fail "$name: exit $rc, expected $expected; output: $out"
  for text in "$@"; do
    [[ "$out" == *"$text"* ]] || fail "$name: output lacks [$text]; output: $out"
  done
  if [[ $expected -eq 0 && -n "$out" ]]; then fail "$name: a clean tree printed: $out"; fi
}

case_ clean ':' 0
case_ up 'printf "#include \"profiles/Ini.h\"\n" >>service/Scm.cpp' 1 \
  "service/Scm.cpp:5: service includes profiles (profiles/Ini.h)"
case_ sideways 'printf "#include \"service/Scm.h\"\n" >>ui/Control.cpp' 1 \
  "ui/Control.cpp:3: ui includes service (service/Scm.h)"
case_ through_dotdot 'printf "#include \"../profiles/Ini.h\"\n" >>service/Scm.cpp' 1 \
  "service/Scm.cpp:5: service includes profiles (../profiles/Ini.h)"
case_ named_then_up 'printf "#include \"service/../../profiles/profiles/Ini.h\"\n" >>service/Scm.cpp' 1 \
  "service/Scm.cpp:5: service includes profiles (service/../../profiles/profiles/Ini.h)"
case_ named_then_up_within_its_own 'printf "#include \"service/../service/Local.h\"\n" >>service/Scm.cpp' 0
case_ angle_brackets_from_a_header 'printf "#include <ui/Control.h>\n" >>platform/Handles.h' 1 \
  "platform/Handles.h:3: platform includes ui (ui/Control.h)"
case_ every_fault_said 'printf "#include \"ui/Control.h\"\n" >>service/Scm.h; printf "#include \"ui/Control.h\"\n" >>profiles/Ini.cpp' 1 \
  "service/Scm.h:3: service includes ui" "profiles/Ini.cpp:3: profiles includes ui" "2 include(s)"
case_ table_not_whole 'sed -i "s/^profiles .*/profiles profiles service/" layers.txt' 1 \
  "profiles sees service, which sees platform, but profiles does not see platform"
case_ folder_without_line 'mkdir listpaint && printf "#include \"ui/Control.h\"\n" >listpaint/Paint.cpp' 1 \
  "no line for the folder listpaint"
case_ layer_without_line 'sed -i "s/^ui .*/ui ui platform widgets/" layers.txt' 1 \
  "ui sees widgets, which has no line"

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the layer check passed the clean tree and failed every spoiled one"
