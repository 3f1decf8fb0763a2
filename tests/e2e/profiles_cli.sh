#!/bin/bash
# The command-line mode of the real program: saves, applies and checks
# profiles in the profile folder beside it with no main window, the usage box
# and exit codes. The program runs from a temporary folder of its own, so
# nothing a user keeps beside the built program is read or touched.
set -euo pipefail
bin="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prog="$(mktemp -d "$root/build/cli-test.XXXXXX")"
cp "$bin/varnicle.exe" "$prog/"
folder="$prog/Configurations"
source "$root/tests/support/e2e.sh"

# The program's path as Windows names it (a report's undo command names it).
progw="Z:${prog//\//\\}\\varnicle.exe"
name="VarnicleCli_$$"
tag="cli_$$"
cleanup() {
  rm -rf "$prog" 2>/dev/null || true
  run sc delete "$name" >/dev/null || true
}
trap cleanup EXIT
mkdir -p "$folder"

profile() { iconv -f GBK -t UTF-8 "$folder/$1" | tr -d '\r'; }
section_of() { profile "$1" | grep -A2 -xF "[$name]"; }

run sc create "$name" binpath= 'C:\cli\svc.exe' displayname= '命令行 测试' start= demand >/dev/null

# Saves, keyword in any case, the name as typed.
n=0
for keyword in Save save SAVE; do
  n=$((n + 1))
  file="${tag}_$n.ini"
  [[ "$(program "$keyword=$file")" == 0 ]] || fail "$keyword= did not end with 0"
  [[ -f "$folder/$file" ]] || fail "$keyword= wrote no $file"
done
[[ "$(program "Save=${tag}_abc")" == 0 ]] || fail "Save=abc exit code"
[[ -f "$folder/${tag}_abc" ]] || fail "Save=abc did not write the name as typed"
[[ -f "$folder/${tag}_abc.ini" ]] && fail "Save=abc added .ini"
expected=$(printf '[%s]\n描述=命令行 测试\n启动状态=手动  ' "$name")
[[ "$(section_of "${tag}_1.ini")" == "$expected" ]] || fail "section of $name: $(section_of "${tag}_1.ini")"
profile "${tag}_1.ini" | grep -qx '属性=全部服务 - 全部状态' || fail "filters not recorded"

# Not understood: the usage box, exit code 2.
for line in "Load=" "Save=" "/x"; do
  out="$(answered Varnicle "$line")"
  grep -qF 'Save=名称' <<<"$out" && grep -qF 'Load=名称' <<<"$out" || fail "usage box for '$line': $out"
  grep -qx 'exit=2' <<<"$out" || fail "exit code for '$line': $out"
done

# Everything behind the keyword is the name: "x.ini /x" is no name of a file
# in the profile folder (its part "x.ini " would lose its blank), and the box
# says so.
out="$(answered 提示1.5 "Load=${tag}_1.ini /x")"
grep -qF "无效的配置文件名: ${tag}_1.ini /x" <<<"$out" || fail "Load= with trailing text: $out"
grep -qx 'exit=1' <<<"$out" || fail "exit code of an apply of nothing: $out"
out="$(answered 系统服务配置 "Load=${tag}_typo.ini")"
grep -q '^无法读取配置文件: .*'"${tag}_typo.ini"' (' <<<"$out" || fail "Load= of a missing profile: $out"
grep -qx 'exit=1' <<<"$out" || fail "exit code of an apply of nothing: $out"

# An apply that changes the real service, then ends when its report closes.
header='[Ruxel Profile Data 0.1.4]\r\n数量=1\r\n'
printf "$header"'[%s]\r\n描述=命令行 测试\r\n启动状态=禁用  \r\n' "$name" | iconv -f UTF-8 -t GBK > "$folder/${tag}_disable.ini"
out="$(answered 系统服务配置 "Load=${tag}_disable.ini")"
grep -qx "$name / Changed State - 手动   To 禁用" <<<"$out" || fail "apply report: $out"
undo="$(sed -n 's/^撤销点: \(撤销点 .* (应用 '"${tag}"'_disable).ini\)$/\1/p' <<<"$out")"
[[ -n "$undo" ]] || fail "undo point line: $out"
# The way back opens the report, with the command line that takes it.
[[ "$(grep -m1 -E '^(撤销点|撤销命令|建立): ' <<<"$out")" == "撤销点: $undo" ]] || fail "the undo point is not first: $out"
# From any folder: the command names the program by its full path.
grep -qxF "撤销命令: \"$progw\" \"Load=$undo\"" <<<"$out" || fail "undo command line (want $progw): $out"
grep -qx 'exit=0' <<<"$out" || fail "exit code after the report: $out"
[[ "$(program "Save=${tag}_after.ini")" == 0 ]] || fail "save after apply"
section_of "${tag}_after.ini" | grep -qx '启动状态=禁用  ' || fail "start type not changed: $(section_of "${tag}_after.ini")"

# A check changes nothing; its report goes to standard output.
checked() {
  local rc=0
  "$root/scripts/wine-exec" "$prog/varnicle.exe" "$@" 2>/dev/null | tr -d '\r' || rc=$?
  echo "exit=$rc"
}
out="$(checked "Check=${tag}_after.ini")"
grep -qx 'exit=0' <<<"$out" || fail "check of a matching profile: $out"
out="$(checked "Check=${tag}_1.ini")"
grep -qx "$name / Would Change State - 禁用   To 手动" <<<"$out" || fail "check report: $out"
grep -qx 'exit=3' <<<"$out" || fail "check of a drifted machine: $out"
[[ "$(program "Save=${tag}_again.ini")" == 0 ]] || fail "save after check"
section_of "${tag}_again.ini" | grep -qx '启动状态=禁用  ' || fail "a check changed the service"

# Overwrite declined: exit code 1, the file untouched.
printf 'keep' > "$folder/${tag}_keep.ini"
out="$(answered 提示1.5 "Save=${tag}_keep.ini")"
grep -qF "文件 '${tag}_keep.ini' 已经存在" <<<"$out" || fail "overwrite question: $out"
grep -qx 'exit=1' <<<"$out" || fail "exit code of a declined save: $out"
[[ "$(cat "$folder/${tag}_keep.ini")" == keep ]] || fail "declined save wrote"
# Names as Windows passes them: cmd, PowerShell and the Task Scheduler quote
# a name with blanks, the whole argument or the name alone. The driver hands
# the program these command lines exactly as written here.
raw() {
  local rc=0
  "$root/scripts/wine-exec" "$bin/varnicle_driver.exe" run "$progw" "$1" >/dev/null 2>&1 || rc=$?
  echo "$rc"
}
# Starts the program with a raw command line, answers the window titled $1
# and prints what it showed and the exit code.
raw_answered() { answering "$1" "$bin/varnicle_driver.exe" run "$progw" "$2"; }
spaced="${tag} a b"
for form in "\"Save=$spaced.ini\"" "Save=\"$spaced.ini\"" "Save=$spaced.ini"; do
  rm -f "$folder/$spaced.ini"
  [[ "$(raw "$form")" == 0 ]] || fail "$form did not end with 0"
  [[ -f "$folder/$spaced.ini" ]] || fail "$form wrote no '$spaced.ini': $(ls "$folder")"
done
ls "$folder" | grep -q '"' && fail "a name kept its quotes: $(ls "$folder")"
for form in "\"Check=$spaced.ini\"" "Check=\"$spaced.ini\"" "Check=$spaced.ini"; do
  [[ "$(raw "$form")" == 0 ]] || fail "$form: the profile just saved does not match"
done
for form in "\"Export=$spaced.ini\"" "Export=\"$spaced.ini\"" "Export=$spaced.ini"; do
  rm -f "$folder/$spaced.yml"
  [[ "$(raw "$form")" == 0 ]] || fail "$form did not end with 0"
  [[ -f "$folder/$spaced.yml" ]] || fail "$form wrote no playbook"
done
printf "$header"'[%s]\r\n描述=命令行 测试\r\n启动状态=自动  \r\n' "$name" | iconv -f UTF-8 -t GBK > "$folder/$spaced.ini"
for form in "\"Load=$spaced.ini\"" "Load=\"$spaced.ini\"" "Load=$spaced.ini"; do
  out="$(raw_answered 系统服务配置 "$form")"
  grep -qx 'exit=0' <<<"$out" || fail "$form: $out"
  grep -q "^$name / \(Changed\|Matched Current\) State" <<<"$out" || fail "$form did not apply: $out"
done
# The undo point of the first apply, from its quoted name, puts back what
# that apply changed (the service was 手动 before it).
out="$(raw_answered 系统服务配置 "\"Load=$undo\"")"
grep -qx 'exit=0' <<<"$out" || fail "undo from its quoted name: $out"
[[ "$(program "Save=${tag}_undone.ini")" == 0 ]] || fail "save after the undo"
section_of "${tag}_undone.ini" | grep -qx '启动状态=手动  ' || fail "undo did not restore: $(section_of "${tag}_undone.ini")"

# A profile that disables everything (as one carried from another machine
# would): what the system needs keeps its start type, the report lists it and
# the run exits 1. Built from a save of this machine; only the sections of
# what the system needs and of this test's own service are kept, so that the
# rest of the prefix stays as it is should the protection fail.
[[ "$(program "Save=${tag}_all.ini")" == 0 ]] || fail "save of every service"
keep_only() {
  python3 - "$folder/$1" "$folder/$2" "$name" <<'PY'
import re, sys
source, target, own = sys.argv[1:]
text = open(source, encoding='gbk', newline='').read()
parts = re.split(r'(?m)^(?=\[)', text)
kept = [parts[0]] if not parts[0].startswith('[') else []
for part in parts:
    m = re.match(r'\[(.*)\]', part)
    if not m:
        continue
    section = m.group(1)
    start = re.search(r'(?m)^启动状态=(.*?)\r?$', part)
    system_driver = start and start.group(1).strip() in ('引导', '系统')
    if section.startswith('Ruxel') or section.lower() in ('rpcss', 'plugplay', 'eventlog', own.lower()) or system_driver:
        kept.append(re.sub(r'(?m)^启动状态=.*?(\r?)$', r'启动状态=禁用  \1', part))
open(target, 'w', encoding='gbk', newline='').write(''.join(kept))
PY
}
keep_only "${tag}_all.ini" "${tag}_off.ini"
start_of() { profile "$1" | grep -A2 -ixF "[$2]" | sed -n 's/^启动状态=//p'; }
out="$(answered 系统服务配置 "Load=${tag}_off.ini")"
grep -qx 'exit=1' <<<"$out" || fail "an apply that withholds changes: $out"
grep -q '^为保护系统未更改: ' <<<"$out" || fail "no withheld list: $out"
grep -qx "$name / Changed State - 手动   To 禁用" <<<"$out" || fail "the ordinary service was not changed: $out"
[[ "$(program "Save=${tag}_after_off.ini")" == 0 ]] || fail "save after the apply"
for needed in RpcSs PlugPlay EventLog; do
  grep -qi "^$needed / Change Withheld" <<<"$out" || fail "$needed not listed as withheld: $out"
  [[ "$(start_of "${tag}_after_off.ini" "$needed")" == "$(start_of "${tag}_all.ini" "$needed")" ]] ||
    fail "$needed changed: $(start_of "${tag}_after_off.ini" "$needed")"
done
[[ "$(start_of "${tag}_after_off.ini" "$name")" == "禁用  " ]] || fail "$name not disabled"

# Only profiles are profiles: an empty file, random bytes and a text file of
# another kind are refused by every keyword with exit 1.
: > "$folder/${tag}_empty.ini"
head -c 200000 /dev/urandom > "$folder/${tag}_random.ini"
printf -- '- hosts: all\n  tasks: []\n' > "$folder/${tag}_other.ini"
# (Random bytes are neither UTF-8 nor GBK text, and say so.)
for bad in empty random other; do
  said='不是配置文件'
  [[ $bad == random ]] && said='既不是 UTF-8 也不是 GBK'
  out="$(checked "Check=${tag}_$bad.ini")"
  grep -q "$said" <<<"$out" || fail "check of $bad: $out"
  grep -qx 'exit=1' <<<"$out" || fail "check of $bad exit code: $out"
  out="$(answered '导出为 Ansible playbook' "Export=${tag}_$bad.ini")"
  grep -q "$said" <<<"$out" && grep -qx 'exit=1' <<<"$out" || fail "export of $bad: $out"
  [[ -f "$folder/${tag}_$bad.yml" ]] && fail "export of $bad wrote a playbook"
  out="$(answered 系统服务配置 "Load=${tag}_$bad.ini")"
  grep -q "$said" <<<"$out" && grep -qx 'exit=1' <<<"$out" || fail "apply of $bad: $out"
done
# A service this machine lacks is drift, and named.
printf "$header"'[VarnicleNoSuch_%s]\r\n描述=不存在\r\n启动状态=手动  \r\n' "$$" | iconv -f UTF-8 -t GBK > "$folder/${tag}_absent.ini"
out="$(checked "Check=${tag}_absent.ini")"
grep -q "VarnicleNoSuch_$$" <<<"$out" || fail "the absent service is not listed: $out"
grep -qx 'exit=3' <<<"$out" || fail "check with an absent service: $out"

# Keywords count only where an argument begins with one: a check changes
# nothing whatever its name holds, and stands alone.
printf "$header"'[%s]\r\n描述=命令行 测试\r\n启动状态=自动  \r\n' "$name" | iconv -f UTF-8 -t GBK > "$folder/${tag}_auto.ini"
cp "$folder/${tag}_auto.ini" "$folder/autoload=${tag}_auto.ini"
points_before=$(ls "$folder" | grep -c '^撤销点 ' || true)
before="$(start_of "${tag}_after_off.ini" "$name")"
while IFS='|' read -r line want; do
  read -r -a words <<<"$line"  # one argument each, as a shell passes them
  if [[ $want == 2 ]]; then
    out="$(answered Varnicle "${words[@]}")"
    grep -qF 'Save=名称' <<<"$out" || fail "usage box for '$line': $out"
    grep -qx 'exit=2' <<<"$out" || fail "exit code for '$line': $out"
  else
    out="$(checked "${words[@]}")"
    grep -qx "exit=$want" <<<"$out" || fail "exit code for '$line' (want $want): $out"
  fi
done <<EOF_CASES
Check=autoload=${tag}_auto.ini|3
Check=autosave=${tag}_k.ini|1
Check=${tag}_auto.ini Load=${tag}_auto.ini|2
Load=${tag}_auto.ini Check=${tag}_auto.ini|2
Export=${tag}_auto.ini Save=${tag}_k.ini|2
Load=${tag}_auto.ini Load=${tag}_auto.ini|2
EOF_CASES
[[ "$(program "Save=${tag}_kw.ini")" == 0 ]] || fail "save after the keyword cases"
[[ "$(start_of "${tag}_kw.ini" "$name")" == "$before" ]] || fail "a keyword case changed $name"
[[ "$(ls "$folder" | grep -c '^撤销点 ' || true)" == "$points_before" ]] || fail "a keyword case made an undo point"
ls "$folder" | grep -q "${tag}_k\.\|${tag}_auto\.yml" && fail "a keyword case wrote: $(ls "$folder")"

# A save declined before an apply: nothing applied, exit 1, and said on
# standard error with the box's question and its answer.
printf 'keep' > "$folder/${tag}_keep.ini"
errors="$prog/stderr.txt"
"$root/scripts/wine-exec" "$prog/varnicle.exe" "Save=${tag}_keep.ini" "Load=${tag}_auto.ini" >/dev/null 2>"$errors" &
pid=$!
driver window 提示1.5 >/dev/null || { kill "$pid" 2>/dev/null; fail "no overwrite question before an apply"; }
rc=0; wait "$pid" || rc=$?
[[ $rc == 1 ]] || fail "a declined save before an apply ended with $rc"
[[ "$(cat "$folder/${tag}_keep.ini")" == keep ]] || fail "declined save wrote"
err="$(sed '1s/^\xEF\xBB\xBF//' "$errors" | tr -d '\r')"
grep -qF "文件 '${tag}_keep.ini' 已经存在" <<<"$err" || fail "the question is not on standard error: $err"
grep -qx "Load=${tag}_auto.ini: 没有应用, 因为没有保存" <<<"$err" || fail "the skipped apply is not said: $err"
[[ "$(program "Save=${tag}_kw2.ini")" == 0 ]] || fail "save after the declined save"
[[ "$(start_of "${tag}_kw2.ini" "$name")" == "$before" ]] || fail "the apply behind a declined save was made"

# Names stay in the profile folder: "..", a drive, a device and a name
# beyond the path limit are refused by every keyword before anything is
# read or written (the box says so; so does standard error), exit 1.
long="$(printf 'n%.0s' $(seq 300))"
for keyword in Save Load Check Export; do
  for bad in "..\\${tag}_escape.ini" "..\\..\\..\\${tag}_escape.ini" "C:\\${tag}_abs.ini" CON "$long.ini"; do
    out="$(answered 提示1.5 "$keyword=$bad")"
    grep -qF '无效的配置文件名' <<<"$out" || fail "$keyword=${bad:0:40} not refused: $out"
    grep -qx 'exit=1' <<<"$out" || fail "$keyword=${bad:0:40} exit code: $out"
  done
done
[[ "$(ls -A "$prog")" == "$(printf 'Configurations\nstderr.txt\nvarnicle.exe')" ]] || fail "written beside the folder: $(ls -A "$prog")"
ls "$folder" | grep -q "${tag}_escape\.\|${tag}_abs\.ini" && fail "a refused name was written: $(ls "$folder")"
[[ -e "$root/${tag}_escape.ini" || -e "$root/build/wineprefix/drive_c/${tag}_abs.ini" ]] && fail "written outside"
"$root/scripts/wine-exec" "$prog/varnicle.exe" "Check=..\\${tag}_escape.ini" >/dev/null 2>"$errors" &
pid=$!
driver window 提示1.5 >/dev/null || { kill "$pid" 2>/dev/null; fail "no box for a refused name"; }
wait "$pid" || true
grep -qF "提示1.5: 无效的配置文件名: ..\\${tag}_escape.ini" <<<"$(tr -d '\r' < "$errors")" || fail "refusal not on standard error: $(cat "$errors")"

# A profile saved again as UTF-8 without a byte-order mark (as many editors
# do) is compared and applied as the GBK one.
[[ "$(start_of "${tag}_kw2.ini" "$name")" == "禁用  " ]] || fail "$name is not disabled before the UTF-8 case"
printf "$header"'[%s]\r\n描述=命令行 测试\r\n启动状态=手动  \r\n' "$name" > "$folder/${tag}_utf8.ini"
head -c 3 "$folder/${tag}_utf8.ini" | grep -q $'\xEF\xBB\xBF' && fail "the UTF-8 profile has a mark"
out="$(checked "Check=${tag}_utf8.ini")"
grep -qx "$name / Would Change State - 禁用   To 手动" <<<"$out" && grep -qx 'exit=3' <<<"$out" || fail "check of the UTF-8 profile: $out"
out="$(answered 系统服务配置 "Load=${tag}_utf8.ini")"
grep -qx "$name / Changed State - 禁用   To 手动" <<<"$out" && grep -qx 'exit=0' <<<"$out" || fail "apply of the UTF-8 profile: $out"
out="$(checked "Check=${tag}_utf8.ini")"
grep -qx 'exit=0' <<<"$out" || fail "check after the UTF-8 apply: $out"
iconv -f UTF-8 -t GBK "$folder/${tag}_utf8.ini" > "$folder/${tag}_gbk.ini"
out="$(checked "Check=${tag}_gbk.ini")"
grep -qx 'exit=0' <<<"$out" || fail "the GBK profile does not match what the UTF-8 one set: $out"

# Load= on the command line: its report on standard output (the undo point
# first), its failure on standard error; four at once keep four undo points.
# "manual" sets the start type the service has: every apply makes a change,
# and an undo point, whatever the others did meanwhile.
printf "$header"'[%s]\r\n描述=命令行 测试\r\n启动状态=manual\r\n' "$name" | iconv -f UTF-8 -t GBK > "$folder/${tag}_same.ini"
pids=()
for n in 1 2 3 4; do
  "$root/scripts/wine-exec" "$prog/varnicle.exe" "Load=${tag}_same.ini" >"$prog/out$n.txt" 2>/dev/null &
  pids+=($!)
done
for n in 1 2 3 4; do driver window 系统服务配置 >/dev/null || fail "report window $n of the concurrent applies"; done
for pid in "${pids[@]}"; do wait "$pid" || fail "a concurrent apply did not end with 0"; done
named=()
for n in 1 2 3 4; do
  # Written to a file with no console: UTF-8 behind its byte-order mark.
  report="$(sed '1s/^\xEF\xBB\xBF//' "$prog/out$n.txt" | tr -d '\r')"
  grep -q "^$name / Changed State - 手动   To manual" <<<"$report" || fail "concurrent apply $n on standard output: $report"
  point="$(sed -n 's/^撤销点: //p' <<<"$report")"
  [[ -n "$point" && -f "$folder/$point" ]] || fail "concurrent apply $n names no undo point file: $report"
  grep -qxF "撤销命令: \"$progw\" \"Load=$point\"" <<<"$report" || fail "undo command on standard output: $report"
  named+=("$point")
done
[[ "$(printf '%s\n' "${named[@]}" | sort -u | wc -l)" == 4 ]] || fail "four applies, undo points: ${named[*]}"
[[ "$(ls "$folder" | grep -c "(应用 ${tag}_same)")" == 4 ]] || fail "undo point files: $(ls "$folder")"
rm -f "$prog"/out?.txt
"$root/scripts/wine-exec" "$prog/varnicle.exe" "Load=${tag}_off.ini" >/dev/null 2>"$errors" &
pid=$!
driver window 系统服务配置 >/dev/null || { kill "$pid" 2>/dev/null; fail "no report of the withheld apply"; }
wait "$pid" && fail "an apply that withheld changes ended with 0"
err="$(sed '1s/^\xEF\xBB\xBF//' "$errors" | tr -d '\r')"
grep -qx "Load=${tag}_off.ini: 退出代码 1" <<<"$err" && grep -q '^为保护系统未更改: ' <<<"$err" ||
  fail "the failed apply is not said on standard error: $err"
rm -f "$errors"

# Nobody there: the overwrite question answers itself with its default, No.
printf 'keep' > "$folder/${tag}_keep.ini"
started=$SECONDS
[[ "$(program "Save=${tag}_keep.ini")" == 1 ]] || fail "unattended overwrite did not end with 1"
[[ "$(cat "$folder/${tag}_keep.ini")" == keep ]] || fail "unattended overwrite wrote"
(( SECONDS - started < 60 )) || fail "the question waited $((SECONDS - started)) s"
# A missing profile folder is made by a save.
rm -rf "$folder"
[[ "$(program "Save=${tag}_first.ini")" == 0 ]] || fail "save into a missing folder"
[[ -f "$folder/${tag}_first.ini" ]] || fail "the folder was not made"
echo "command-line mode: all cases passed"
