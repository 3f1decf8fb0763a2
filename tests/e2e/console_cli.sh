#!/bin/bash
# The console companion varnicle.com as scripts run it: typed as "varnicle"
# at cmd (which finds .com before .exe) and in a .cmd file, with the exit
# code read back by cmd; its boxes as lines on standard error answered at
# once; what a reader of its output decodes (under a console the console's
# code page, with no console UTF-8 with its mark); a profile folder this
# user may not write to. Wine gives a program a console when it runs on a
# terminal: `script` gives it one. The programs run from a temporary folder
# of their own; the one service made here is deleted.
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prog="$(mktemp -d "$root/build/console-test.XXXXXX")"
cp "$bin/varnicle.exe" "$bin/varnicle.com" "$prog/"
folder="$prog/Configurations"
run() { "$root/scripts/wine-exec" "$@" 2>/dev/null | tr -d '\r'; }
fail() { echo "FAIL: $*"; exit 1; }
# Bytes as hex, and a file's first bytes for a failure's message: od is
# in coreutils, on every machine.
hex() { od -An -tx1 -v | tr -d ' \n'; }
dump() { od -An -c "$1" | head -8; }

name="VarnicleCon_$$"
tag="con_$$"
cleanup() {
  mountpoint -q "$folder" 2>/dev/null && umount "$folder"
  rm -rf "$prog" 2>/dev/null || true
  run sc delete "$name" >/dev/null || true
}
trap cleanup EXIT
mkdir -p "$folder"
run sc create "$name" binpath= 'C:\con\svc.exe' displayname= '控制台 测试' start= demand >/dev/null

# Runs `cmd /c LINE` in the program's folder on a terminal of its own (wide
# enough that no line wraps); prints what the terminal showed, without its
# control sequences, and then "exit=" cmd's exit code.
console() {
  local rc=0 shown
  shown="$(cd "$prog" && script -qec "stty cols 2000 rows 200; $root/scripts/wine-exec cmd /c $1" /dev/null)" || rc=$?
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' <<<"$shown"
  echo "exit=$rc"
}
# The same with no console at all: the companion alone, its standard output
# into FILE; prints its exit code.
no_console() {
  local out="$1" rc=0; shift
  (cd "$prog" && "$root/scripts/wine-exec" "$prog/varnicle.com" "$@" >"$out" 2>/dev/null) || rc=$?
  echo "$rc"
}
header='[Ruxel Profile Data 0.1.4]\r\n数量=1\r\n'
profile_of() {  # NAME START: a profile of this test's service alone
  printf "$header"'[%s]\r\n描述=控制台 测试\r\n启动状态=%s\r\n' "$name" "$2" | iconv -f UTF-8 -t GBK > "$folder/$1"
}

# A save at the prompt: done, 0, nothing waited for.
out="$(console "varnicle Save=${tag}_all.ini")"
grep -qx 'exit=0' <<<"$out" || fail "save at the prompt: $out"
[[ -f "$folder/${tag}_all.ini" ]] || fail "the save wrote nothing"
profile_of "${tag}_same.ini" '手动  '
profile_of "${tag}_off.ini" '禁用  '
printf 'no profile at all\r\n' > "$folder/${tag}_junk.ini"

# Check= prints its report in the console; 0, 3 and 1 for a match, a drift
# and a file that is no profile.
out="$(console "varnicle Check=${tag}_same.ini")"
grep -qx 'exit=0' <<<"$out" && grep -q '^建立: 1/' <<<"$out" || fail "check of a match: $out"
out="$(console "varnicle Check=${tag}_off.ini")"
grep -qx 'exit=3' <<<"$out" || fail "check of a drift: $out"
grep -qx "$name / Would Change State - 手动   To 禁用" <<<"$out" || fail "the drift's line: $out"
out="$(console "varnicle Check=${tag}_junk.ini")"
grep -qx 'exit=1' <<<"$out" && grep -q '不是配置文件' <<<"$out" || fail "check of no profile: $out"

# A box becomes lines on standard error with its default answer, at once:
# the usage (2), the overwrite question (No: 1, the file untouched).
started=$SECONDS
out="$(console "varnicle /x")"
grep -qx 'exit=2' <<<"$out" || fail "usage exit code: $out"
grep -qF 'Save=名称' <<<"$out" && grep -qF 'Check=名称' <<<"$out" || fail "usage text: $out"
cp "$folder/${tag}_same.ini" "$folder/${tag}_kept.ini"
out="$(console "varnicle Save=${tag}_kept.ini")"
grep -qx 'exit=1' <<<"$out" || fail "declined overwrite: $out"
grep -qF "文件 '${tag}_kept.ini' 已经存在" <<<"$out" && grep -qF '(无人应答, 按默认回答: 否)' <<<"$out" ||
  fail "the overwrite question's lines: $out"
cmp -s "$folder/${tag}_same.ini" "$folder/${tag}_kept.ini" || fail "a declined save wrote"
(( SECONDS - started < 25 )) || fail "the boxes waited: $((SECONDS - started)) s"

# Export= writes the playbook, 0.
out="$(console "varnicle Export=${tag}_off.ini")"
grep -qx 'exit=0' <<<"$out" && [[ -f "$folder/${tag}_off.yml" ]] || fail "export: $out"

# Load= applies, prints its report (the undo point first) and exits 0; the
# undo point's command puts the service back.
out="$(console "varnicle Load=${tag}_off.ini")"
grep -qx 'exit=0' <<<"$out" || fail "apply: $out"
grep -qx "$name / Changed State - 手动   To 禁用" <<<"$out" || fail "apply report: $out"
undo="$(sed -n 's/^撤销点: \(撤销点 .* (应用 '"${tag}"'_off).ini\)$/\1/p' <<<"$out")"
[[ -n "$undo" ]] || fail "no undo point line: $out"
out="$(console "varnicle Check=${tag}_off.ini")"
grep -qx 'exit=0' <<<"$out" || fail "the apply did not take: $out"
printf '@echo off\r\nvarnicle "Load=%s"\r\n' "$undo" | iconv -f UTF-8 -t GBK > "$prog/undo.cmd"
out="$(console undo.cmd)"
grep -qx 'exit=0' <<<"$out" || fail "undo: $out"
out="$(console "varnicle Check=${tag}_same.ini")"
grep -qx 'exit=0' <<<"$out" || fail "the undo point did not restore: $out"

# A .cmd file reads each code back from %ERRORLEVEL%.
cat > "$prog/codes.cmd" <<EOF
@echo off
varnicle Check=${tag}_same.ini >nul
echo match=%ERRORLEVEL%
varnicle Check=${tag}_off.ini >nul
echo drift=%ERRORLEVEL%
varnicle Check=${tag}_junk.ini >nul
echo junk=%ERRORLEVEL%
varnicle Save=${tag}_kept.ini 2>nul
echo declined=%ERRORLEVEL%
varnicle Export=${tag}_same.ini
echo export=%ERRORLEVEL%
varnicle /? 2>nul
echo usage=%ERRORLEVEL%
EOF
sed -i 's/$/\r/' "$prog/codes.cmd"
out="$(console codes.cmd)"
for expected in match=0 drift=3 junk=1 declined=1 export=0 usage=2; do
  grep -qx "$expected" <<<"$out" || fail "%ERRORLEVEL% $expected: $out"
done

# Redirected under a console: the console's code page (936 here), no mark;
# what cmd's type shows again in the console.
out="$(console "varnicle Check=${tag}_off.ini > redirected.txt 2> errors.txt")"
grep -qx 'exit=3' <<<"$out" || fail "redirected check: $out"
[[ "$(head -c 3 "$prog/redirected.txt" | hex)" != efbbbf ]] || fail "a mark under a console"
iconv -f UTF-8 -t UTF-8 "$prog/redirected.txt" >/dev/null 2>&1 && fail "redirected output is not in code page 936"
iconv -f GBK -t UTF-8 "$prog/redirected.txt" | tr -d '\r' | grep -qx "$name / Would Change State - 手动   To 禁用" ||
  fail "redirected output does not decode with code page 936: $(dump "$prog/redirected.txt")"
out="$(console "varnicle /x 2> usage.txt")"
grep -qx 'exit=2' <<<"$out" || fail "redirected usage: $out"
iconv -f GBK -t UTF-8 "$prog/usage.txt" | grep -qF 'Save=名称' || fail "redirected usage does not decode: $(dump "$prog/usage.txt")"
out="$(console "type redirected.txt")"
grep -qx "$name / Would Change State - 手动   To 禁用" <<<"$out" || fail "type of the redirected output: $out"

# No console at all: UTF-8 with its mark, once, at the start.
[[ "$(no_console "$prog/plain.txt" "Check=${tag}_off.ini")" == 3 ]] || fail "check with no console"
[[ "$(head -c 3 "$prog/plain.txt" | hex)" == efbbbf ]] || fail "no mark: $(dump "$prog/plain.txt")"
[[ "$(grep -c $'\xEF\xBB\xBF' "$prog/plain.txt")" == 1 ]] || fail "more than one mark"
tail -c +4 "$prog/plain.txt" | iconv -f UTF-8 -t UTF-8 | tr -d '\r' |
  grep -qx "$name / Would Change State - 手动   To 禁用" || fail "output with no console: $(dump "$prog/plain.txt")"

# A profile folder this user may not write to (a read-only mount stands for
# one under Program Files): the message names the folder, exit 1, the old
# profile untouched. Needs the right to mount: skipped, and said, without.
if mount --bind -o ro "$folder" "$folder" 2>/dev/null; then
  windows_folder="$(run winepath -w "$folder")"
  out="$(console "varnicle Save=${tag}_new.ini")"
  grep -qx 'exit=1' <<<"$out" || fail "save into a read-only folder: $out"
  grep -qF '不能写入配置文件夹' <<<"$out" && grep -qxF "$windows_folder" <<<"$out" ||
    fail "the message does not name the folder $windows_folder: $out"
  grep -qF '当前用户没有在这个文件夹中写入文件的权限' <<<"$out" || fail "no reason: $out"
  out="$(console "varnicle Check=${tag}_same.ini")"
  grep -qx 'exit=0' <<<"$out" || fail "a check in a read-only folder: $out"
  umount "$folder"
  [[ -e "$folder/${tag}_new.ini" ]] && fail "a save into a read-only folder left a file"
else
  echo "SKIPPED: a read-only folder (no right to mount here)"
fi
# With no console, a pipe carries no mark: not at its start, not where
# standard error joins it (2>&1), as PowerShell and `findstr /b` read it.
# A file both streams go to is marked once, at its start.
piped_rc=0
(cd "$prog" && "$root/scripts/wine-exec" "$prog/varnicle.com" "Load=${tag}_junk.ini" 2>&1 | cat > "$prog/piped.txt") ||
  piped_rc=$?
grep -qF '不是配置文件' "$prog/piped.txt" && grep -qF "Load=${tag}_junk.ini" "$prog/piped.txt" ||
  fail "both streams on the pipe: $(od -c "$prog/piped.txt" | head)"
[[ "$(grep -c $'\xEF\xBB\xBF' "$prog/piped.txt")" == 0 ]] || fail "a mark on a pipe: $(od -c "$prog/piped.txt" | head -3)"
rc=0
(cd "$prog" && "$root/scripts/wine-exec" "$prog/varnicle.com" "Load=${tag}_junk.ini" >"$prog/both.txt" 2>&1) || rc=$?
[[ "$rc" == 1 ]] || fail "junk with both streams in one file: exit $rc"
[[ "$(head -c 3 "$prog/both.txt" | od -An -tx1 | tr -d ' \n')" == efbbbf ]] || fail "no mark at the file's start"
[[ "$(grep -c $'\xEF\xBB\xBF' "$prog/both.txt")" == 1 ]] || fail "a second mark in the file: $(od -c "$prog/both.txt" | head)"

# A console of code page 437 (an English Windows) cannot hold the Chinese
# of redirected output: it becomes "?", and standard error says so once,
# with the commands that fix it; after chcp 65001 the same output is UTF-8,
# unmarked.
printf '@echo off\r\nchcp 437 >nul\r\nvarnicle Check=%s_off.ini > cp437.txt 2> cp437-errors.txt\r\necho rc=%%ERRORLEVEL%%\r\nchcp 65001 >nul\r\nvarnicle Check=%s_off.ini > cp65001.txt 2> cp65001-errors.txt\r\n' \
  "$tag" "$tag" > "$prog/pages.cmd"
out="$(console pages.cmd)"
grep -qx 'rc=3' <<<"$out" || fail "check under code page 437: $out"
grep -qF "$name / Would Change State - ??   To ??" "$prog/cp437.txt" ||
  fail "code page 437 output: $(od -c "$prog/cp437.txt" | head)"
[[ "$(grep -c 'chcp 65001' "$prog/cp437-errors.txt")" == 1 ]] &&
  grep -qF '[Console]::OutputEncoding = [Text.Encoding]::UTF8' "$prog/cp437-errors.txt" &&
  grep -qF 'code page 437 cannot hold this text' "$prog/cp437-errors.txt" ||
  fail "no word of the lost text: $(cat "$prog/cp437-errors.txt")"
tr -d '\r' < "$prog/cp65001.txt" | grep -qx "$name / Would Change State - 手动   To 禁用" ||
  fail "code page 65001 output: $(od -c "$prog/cp65001.txt" | head)"
[[ "$(head -c 3 "$prog/cp65001.txt" | od -An -tx1 | tr -d ' \n')" != efbbbf ]] || fail "a mark under chcp 65001"
[[ ! -s "$prog/cp65001-errors.txt" ]] || fail "a word under 65001: $(cat "$prog/cp65001-errors.txt")"

# Started alone on a console of its own (as Explorer starts it; Wine gives
# a program started straight from a terminal one), the companion lets go
# of it: the usage shows in a box, as varnicle.exe shows it, which closes
# by itself; nothing is written to the console; exit 2.
started=$SECONDS
(cd "$prog" && script -qec "$root/scripts/wine-exec $prog/varnicle.com /x; echo exit=\$?" /dev/null) > "$prog/alone.txt" 2>&1 &
alone=$!
boxed=""
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Varnicle"'; then boxed=yes; break; fi
  sleep 0.2
done
wait "$alone" || true
shown="$(sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$prog/alone.txt")"
grep -qx 'exit=2' <<<"$shown" || fail "alone on its console: $shown"
[[ -n "$boxed" ]] || fail "no box shown once the console was let go of"
grep -qF 'Save=名称' <<<"$shown" && fail "the usage went to the console it let go of: $shown"
(( SECONDS - started >= 25 )) || fail "the box did not wait as varnicle.exe's does: $((SECONDS - started)) s"

echo "console companion: all cases passed"
