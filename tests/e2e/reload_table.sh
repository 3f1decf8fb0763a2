#!/bin/bash
# Starts the program, presses "读取服务" from another process and checks the
# table: the row count in the button's caption, a service created for the
# test with its six cells, every row six cells. Leaves a screenshot of the
# filled table in the screenshots folder.
set -euo pipefail
bin="$1"
shots="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tests/support/e2e.sh"

name="VarnicleE2E_$$"
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && { driver close || true; wait "$program_pid" 2>/dev/null || true; }
  run sc delete "$name" >/dev/null || true
}
trap cleanup EXIT

run sc create "$name" binpath= 'C:\e2e\svc.exe --flag' displayname= '端到端 测试' start= demand >/dev/null
"$root/scripts/wine-exec" "$bin/varnicle.exe" >/dev/null 2>&1 &
program_pid=$!
driver wait

before="$(driver caption '读取服务')"
[[ "$before" == "读取服务(&R)" ]] || { echo "unexpected caption before reload: $before"; exit 1; }
[[ -z "$(driver dump)" ]] || { echo "table not empty before reload"; exit 1; }

driver click '读取服务'
caption="$(driver caption '服务数量')"
table="$(driver dump)"
rows=$(printf '%s\n' "$table" | grep -c .)
echo "caption: $caption, rows: $rows"
[[ "$caption" == "服务数量  ($rows 个)(&R)" ]] || { echo "caption does not match $rows rows"; exit 1; }
(( rows > 5 )) || { echo "too few services listed"; exit 1; }

expected=$(printf 'Win32 进程     \t%s\t端到端 测试\tC:\\e2e\\svc.exe --flag\t停止  \t手动  ' "$name")
if ! printf '%s\n' "$table" | grep -qxF -- "$expected"; then
  echo "row of $name missing or wrong:"; printf '%s\n' "$table" | grep -F "$name" || true
  exit 1
fi
bad=$(printf '%s\n' "$table" | awk -F'\t' 'NF != 6' | wc -l)
(( bad == 0 )) || { echo "$bad rows without six cells"; exit 1; }

mkdir -p "$shots"
if command -v import >/dev/null && [[ -n "${DISPLAY:-}" ]]; then
  import -window root "$shots/main-table.png" && echo "screenshot: $shots/main-table.png"
fi
