#!/bin/bash
# Export= of the real program, judged by Ansible: the worked example of the
# profile format, a profile saved from Wine's manager with 500 more services
# and a profile of hostile names and descriptions are exported and each
# playbook goes to tests/e2e/ansible_judge.py (PyYAML, ansible-doc,
# ansible-playbook --syntax-check). Then the failures: a missing or
# unreadable profile, command lines not understood. The program runs from a
# temporary folder of its own; every service made here is deleted.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
prog="$(mktemp -d "$root/build/export-test.XXXXXX")"
cp "$bin/varnicle.exe" "$prog/"
folder="$prog/Configurations"
mkdir -p "$folder"
source "$root/tests/support/e2e.sh"
# The Python of Debian's ansible and python3-yaml packages, whatever else
# is first on the PATH.
py=/usr/bin/python3

fleet="VarnicleFleet$$_"
# KEEP=1 leaves the program folder and its playbooks for a look.
cleanup() {
  run "$bin/varnicle_fleet.exe" delete "$fleet" >/dev/null || true
  [[ -n "${KEEP:-}" ]] || rm -rf "$prog" 2>/dev/null || true
}
trap cleanup EXIT

gbk() { iconv -f UTF-8 -t GBK > "$folder/$1"; }
machine="$(run cmd /c echo %COMPUTERNAME%)"
[[ -n "$machine" ]] || fail "no computer name"

judge() {
  local name="$1" base="${1%.*}"
  [[ "$(program "Export=$name")" == 0 ]] || fail "Export=$name did not end with 0"
  [[ -f "$folder/$base.yml" ]] || fail "Export=$name wrote no $base.yml"
  "$py" "$here/ansible_judge.py" "$folder/$base.yml" "$folder/$name" "$machine" || fail "the playbook of $name"
  echo "judged $base.yml"
}

# The worked example of the profile format.
printf '[Ruxel Profile Data 0.1.4]\r\n日期=05-17-2010\r\n时间=09:30:00\r\n数量=2\r\n属性=全部服务 - 全部状态\r\n[AlphaSvc]\r\n描述=Alpha example service\r\n启动状态=自动  \r\n[BetaDrv]\r\n描述=Beta example driver\r\n启动状态=禁用  \r\n' | gbk example.ini
judge example.ini

# A profile of no service still makes a playbook Ansible runs (it does nothing).
printf '[Ruxel Profile Data 0.1.4]\r\n数量=0\r\n' | gbk empty.ini
judge empty.ini

# Names and descriptions that YAML or Ansible's templating would take for
# something else; boot and system start; a start type not recognised.
cat <<'PROFILE' | sed 's/$/\r/' | gbk hostile.ini
[Ruxel Profile Data 0.1.4]
数量=12
[Quote"Svc']
描述=He said "hi" and 'bye'
启动状态=自动  
[Colon: Svc]
描述=key: value # not a comment
启动状态=manual
[#Hash]
描述=# a comment?
启动状态=禁用  
[Tmpl{{ x }}]
描述={{ lookup('env', 'HOME') }}
启动状态=AUTOMATIC
[-Dash]
描述=- item
启动状态=手动  
[中文服务]
描述=中文描述：冒号 "引号"
启动状态=系统  
[Boot{% raw %}]
描述="  leading blanks {# note #}"
启动状态=boot
[Yes]
描述=yes
启动状态=disabled
[Anchor&a]
描述=*alias !tag @at `tick` %pct |pipe >fold ~
启动状态=手动  
[NoDescription]
启动状态=手动  
[Backslash\Svc]
描述=C:\path\{{x}}\
启动状态=自动  
[Unknown]
描述=Unknown start
启动状态=未知  
PROFILE
judge hostile.ini
grep -qF '!unsafe' "$folder/hostile.yml" || fail "no text was marked for Ansible as plain"

# Delayed automatic starts and the per-user instances of another machine, as
# a save on newer Windows writes them.
cat <<'PROFILE' | sed 's/$/\r/' | gbk delayed.ini
[Ruxel Profile Data 0.1.4]
数量=5
[Schedule]
描述=Task Scheduler
启动状态=自动  
延迟启动=1
[Dhcp]
描述=DHCP Client
启动状态=自动  
延迟启动=0
[CDPUserSvc]
描述=Connected Devices Platform User Service
启动状态=自动  
[CDPUserSvc_18f113]
描述=Connected Devices Platform User Service
启动状态=自动  
[wuauserv]
描述=Windows Update
启动状态=手动  
PROFILE
judge delayed.ini
grep -q 'start_mode: delayed' "$folder/delayed.yml" || fail "delayed.yml does not say delayed"

# Profiles named to run commands where the run line at the top is pasted
# (the judge runs it through sh and bash); their entries lower the start of
# boot drivers of every Windows, which Wine lacks: the export cannot know
# them, so each host's own state decides (the judge evaluates each task's
# condition on hosts where they are boot drivers).
guarded='[Ruxel Profile Data 0.1.4]\r\n数量=4\r\n[disk]\r\n描述=Disk Driver\r\n启动状态=禁用  \r\n[storahci]\r\n描述=Microsoft Standard SATA AHCI Driver\r\n启动状态=手动  \r\n[Spooler]\r\n描述=Print Spooler\r\n启动状态=自动  \r\n[EventLog]\r\n描述=Windows Event Log\r\n启动状态=禁用  \r\n'
for name in "fleet \$(touch PWNED) \`touch PWNED2\` 'q' %X% !y!.ini" "-e@x \$(touch PWNED3).ini" $'line\xe2\x80\xa8sep.ini'; do
  printf "$guarded" | gbk "$name"
  judge "$name"
  yml="$folder/${name%.*}.yml"
  grep -qF 'name: "disk"' "$yml" && grep -qF 'name: "storahci"' "$yml" || fail "the boot drivers Wine lacks are not exported in $yml"
  grep -q '^#   "EventLog": "禁用 *", 系统必需的服务$' "$yml" || fail "the essential service is not withheld in $yml"
  grep -q '^#   "disk": disabled$' "$yml" && grep -q '^#   "storahci": manual$' "$yml" \
    || fail "the conditioned tasks are not named at the top of $yml"
done
for made in PWNED PWNED2 PWNED3; do
  [[ ! -e "$folder/$made" && ! -e "$prog/$made" && ! -e "$made" ]] || fail "a run line ran a command ($made)"
done

# 500 more services in Wine's manager, saved by the program, exported.
run "$bin/varnicle_fleet.exe" create "$fleet" 500 || fail "could not create the services"
rc="$(program "Save=fleet.ini")"
[[ "$rc" == 0 ]] || fail "Save=fleet.ini exited with $rc"
# A save that says it wrote must have written: say what the folder holds if not.
[[ -f "$folder/fleet.ini" ]] || fail "Save=fleet.ini exited with 0 but wrote no file; the folder holds: $(ls -la "$folder" | tr '\n' ' ')"
run "$bin/varnicle_fleet.exe" delete "$fleet" >/dev/null
sections=$(grep -c '^\[' "$folder/fleet.ini")
((sections > 500)) || fail "fleet.ini holds $sections sections"
grep -qF "[${fleet}boot]" "$folder/fleet.ini" || fail "the boot driver was not saved"
judge fleet.ini

# Exported again from the command line: replaced without a question.
[[ "$(program "Export=example.ini")" == 0 ]] || fail "a second export"

# A profile that cannot be read: a clear message, exit code 1, nothing written.
out="$(answered '导出为 Ansible playbook' "Export=missing.ini")"
grep -qF '无法读取配置文件: ' <<<"$out" && grep -qF 'missing.ini' <<<"$out" || fail "missing profile: $out"
grep -qx 'exit=1' <<<"$out" || fail "exit code of a missing profile: $out"
mkdir "$folder/folder.ini"
out="$(answered '导出为 Ansible playbook' "Export=folder.ini")"
grep -qF '无法读取配置文件: ' <<<"$out" || fail "unreadable profile: $out"
grep -qx 'exit=1' <<<"$out" || fail "exit code of an unreadable profile: $out"
[[ ! -e "$folder/missing.yml" && ! -e "$folder/folder.yml" ]] || fail "a playbook of nothing was written"

# Export= stands alone: with Check= or with nothing behind it the line is not
# understood.
for line in "Export=" "Export=example.ini Check=example.ini"; do
  read -r -a words <<<"$line"  # one argument each: a keyword inside one argument is part of its name
  out="$(answered Varnicle "${words[@]}")"
  grep -qF 'Export=名称' <<<"$out" || fail "usage box for '$line': $out"
  grep -qx 'exit=2' <<<"$out" || fail "exit code for '$line': $out"
done
echo "export to Ansible: all cases passed"
