#!/bin/bash
# The exported list read back by a real CSV reader (Python's csv module, as
# a spreadsheet's import reads it): the window test that loads display names
# of formulas, tabs and line breaks and exports the list hands the file over.
# Every row has its six cells; a cell a spreadsheet would take for a formula
# reads as that text behind an apostrophe; every other cell as it is.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$(mktemp -d "$root/build/csv-list.XXXXXX")"
trap 'rm -rf "$out"' EXIT
source "$root/tests/support/e2e.sh"

VARNICLE_CSV_OUT="$("$root/scripts/wine-exec" winepath -w "$out" 2>/dev/null | tr -d '\r')" \
  "$root/scripts/wine-exec" "$bin/test_mainwindow.exe" \
  --gtest_filter='CopyRowsTest.HostileDisplayNamesStayInTheirCells' \
  || fail "the window test that exports the list failed"
[[ -f "$out/list.csv" ]] || fail "no list was handed over"

/usr/bin/python3 - "$out/list.csv" <<'PY' || fail "the list read back"
import csv
import sys

# The display names of CopyRowsTest.HostileDisplayNamesStayInTheirCells.
names = ["=1+2", "+SUM(A1:A2)", "-3", '@HYPERLINK("http://x")', "\tTabbed", "\rReturn", "tab\tinside",
         "two\r\nlines", "line\nfeed", "=cmd|' /C calc'!A0", 'a,b "c"', "plain"]
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
problems = []
if rows[0] != ["服务类型", "服务名称", "服务描述", "服务路径", "服务状态", "服务启动"]:
    problems.append(f"headers {rows[0]!r}")
if len(rows) != len(names) + 1:
    problems.append(f"{len(rows)} rows for {len(names)} services and the headers")
for row in rows:
    if len(row) != 6:
        problems.append(f"a row of {len(row)} cells: {row!r}")
    for cell in row:
        if cell[:1] in ("=", "+", "-", "@", "\t", "\r"):
            problems.append(f"a cell a spreadsheet takes for a formula: {cell!r}")
described = sorted(row[2] for row in rows[1:])
wanted = sorted(("'" + name if name[:1] in "=+-@\t\r" else name) for name in names)
if described != wanted:
    problems.append(f"the display names read back as {described!r}, not {wanted!r}")
for p in problems:
    print("FAIL:", p)
sys.exit(1 if problems else 0)
PY
echo "the exported list reads back cell by cell"
