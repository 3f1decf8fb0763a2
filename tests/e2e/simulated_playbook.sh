#!/bin/bash
# The playbook of a profile saved on the simulated Windows machine (delayed
# automatic starts, per-user instances), judged by Ansible as every exported
# playbook is: the window test that saves and exports it hands both files
# over, and tests/e2e/ansible_judge.py reads them.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$(mktemp -d "$root/build/simulated-playbook.XXXXXX")"
trap 'rm -rf "$out"' EXIT
source "$root/tests/support/e2e.sh"

VARNICLE_PLAYBOOK_OUT="$("$root/scripts/wine-exec" winepath -w "$out" 2>/dev/null | tr -d '\r')" \
  "$root/scripts/wine-exec" "$bin/test_mainwindow.exe" \
  --gtest_filter='SimulatedWindowsProfiles.ThePlaybookSaysDelayedAndExportsInstancesThroughTheirTemplates' \
  || fail "the window test that saves and exports failed"
[[ -f "$out/machine.yml" && -f "$out/machine.ini" ]] || fail "no profile and playbook were handed over"
grep -q 'start_mode: delayed' "$out/machine.yml" || fail "no delayed start in the playbook"
# (grep reads to the end: leaving early would fail iconv's write, and the pipe with it.)
iconv -f GBK -t UTF-8 "$out/machine.ini" | grep '延迟启动=1' >/dev/null || fail "no delayed start in the profile"
# The fake environment's computer name.
/usr/bin/python3 "$here/ansible_judge.py" "$out/machine.yml" "$out/machine.ini" TESTPC || fail "the judge"
echo "the simulated machine's playbook passed the judge"
