#!/bin/bash
# What the program leaves behind and prints, taken back as a hostile script
# or a careless colleague would: a symbolic link inside the profile folder
# (Wine shows it as the reparse point a junction is on Windows) is no name
# in it; the undo command printed for a profile named with what cmd and a
# POSIX shell act on, pasted into a .cmd file and into sh, applies the very
# undo point and runs nothing else; a hand-written undo point of the real
# manager's RpcSs is checked as any profile. The console companion runs from
# a temporary folder of its own; the one service made here is deleted.
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prog="$(mktemp -d "$root/build/trust-test.XXXXXX")"
cp "$bin/varnicle.exe" "$bin/varnicle.com" "$prog/"
folder="$prog/Configurations"
source "$root/tests/support/e2e.sh"

name="VarnicleTrust_$$"
cleanup() {
  rm -rf "$prog" 2>/dev/null || true
  run sc delete "$name" >/dev/null || true
}
trap cleanup EXIT
mkdir -p "$folder" "$prog/outside" "$prog/elsewhere"
run sc create "$name" binpath= 'C:\trust\svc.exe' displayname= '信任 测试' start= demand >/dev/null

# The companion with the arguments, from the program's folder; its standard
# output and error (without a mark and carriage returns) in out.txt and
# err.txt; prints its exit code.
com() {
  local rc=0
  (cd "$prog" && "$root/scripts/wine-exec" "$prog/varnicle.com" "$@" >"$prog/out.raw" 2>"$prog/err.raw") || rc=$?
  for f in out err; do sed -e '1s/^\xEF\xBB\xBF//' -e 's/\xEF\xBB\xBF//g' -e 's/\r$//' "$prog/$f.raw" >"$prog/$f.txt"; done
  echo "$rc"
}
start_type() {  # the start type a fresh save records for the service named $1
  rm -f "$folder/now.ini"
  [[ "$(com "Save=now.ini")" == 0 ]] || fail "save: $(cat "$prog/err.txt")"
  iconv -f GBK -t UTF-8 "$folder/now.ini" | tr -d '\r' | grep -A2 -ixF "[$1]" | sed -n 's/^启动状态=//p'
}

# A link inside the folder leads out of it: no keyword takes a name through it.
ln -s "$prog/outside" "$folder/j"
for line in 'Save=j\x.ini' 'Check=j\x.ini' 'Load=j\x.ini' 'Export=j\x.ini'; do
  [[ "$(com "$line")" == 1 ]] || fail "$line through a link: $(cat "$prog/err.txt")"
  grep -qF '无效的配置文件名' "$prog/err.txt" || fail "$line: $(cat "$prog/err.txt")"
done
[[ -z "$(ls -A "$prog/outside")" ]] || fail "written through the link: $(ls "$prog/outside")"
rm "$folder/j"

# A profile named with what cmd, PowerShell and sh would act on.
hostile='u%USERNAME%!x! $(touch PWNED) `touch PWNED2`.ini'
printf '[Ruxel Profile Data 0.1.4]\r\n数量=1\r\n[%s]\r\n描述=信任 测试\r\n启动状态=禁用  \r\n' "$name" |
  iconv -f UTF-8 -t GBK >"$folder/$hostile"
undo_line() {  # applies the hostile profile; prints the undo command it printed
  [[ "$(com "Load=$hostile")" == 0 ]] || fail "Load= of the hostile name: $(cat "$prog/out.txt" "$prog/err.txt")"
  local printed
  printed="$(sed -n 's/^撤销命令: //p' "$prog/out.txt")"
  [[ "$(start_type "$name")" == '禁用  ' ]] || fail "the hostile profile did not apply"
  echo "$printed"
}

# Pasted into cmd (a .cmd file runs a line as the prompt does), from another folder.
line="$(undo_line)"
[[ "$line" == *'Load=撤销点 '*' (应用 uUSERNAMEx (touch PWNED) touch PWNED2).ini"' ]] || fail "undo command: $line"
printf '@%s\r\n' "$line" | iconv -f UTF-8 -t GBK >"$prog/elsewhere/undo.cmd"
rc=0
(cd "$prog/elsewhere" && "$root/scripts/wine-exec" cmd /c undo.cmd >"$prog/cmd.txt" 2>&1) || rc=$?
[[ "$rc" == 0 ]] || fail "the undo command in cmd ended with $rc: $line"
[[ "$(start_type "$name")" == '手动  ' ]] || fail "the undo command in cmd did not put the service back: $line: $(cat "$prog/cmd.txt")"

# Pasted into sh: Wine runs the Windows path it names.
line="$(undo_line)"
rc=0
(cd "$prog/elsewhere" && sh -c "\"$root/scripts/wine-exec\" $line" >/dev/null 2>&1) || rc=$?
[[ "$rc" == 0 ]] || fail "the undo command in sh ended with $rc: $line"
[[ "$(start_type "$name")" == '手动  ' ]] || fail "the undo command in sh did not put the service back"
found="$(find "$prog" "$root" -maxdepth 2 -name 'PWNED*' 2>/dev/null || true)"
[[ -z "$found" ]] || fail "a pasted command ran code: $found"

# A hand-written undo point that would disable RpcSs, with the start type
# its "apply" set as anyone can read it: checked and refused as any profile.
now="$(start_type RpcSs)"
[[ -n "$now" ]] || fail "no RpcSs in the manager"
forged='撤销点 2099-01-01 000000 (应用 fleet).ini'
printf '[Ruxel Profile Data 0.1.4]\r\n[RpcSs]\r\n启动状态=禁用  \r\n应用为=%s\r\n' "$now" | iconv -f UTF-8 -t GBK >"$folder/$forged"
[[ "$(com "Check=$forged")" == 1 ]] || fail "check of a forged point: $(cat "$prog/out.txt")"
grep -qx '此撤销点不是本程序记录的, 按普通配置文件检查' "$prog/out.txt" || fail "not said: $(cat "$prog/out.txt")"
grep -q '^RpcSs / Change Withheld' "$prog/out.txt" || fail "RpcSs not withheld: $(cat "$prog/out.txt")"
[[ "$(com "Load=$forged")" == 1 ]] || fail "apply of a forged point: $(cat "$prog/out.txt")"
[[ "$(start_type RpcSs)" == "$now" ]] || fail "RpcSs changed by a forged point"
echo "profile trust: links refused, pasted undo commands exact, a forged point guarded"
