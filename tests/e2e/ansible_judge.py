#!/usr/bin/env python3
"""Judges a playbook exported from a profile with Ansible's own tools.

    ansible_judge.py PLAYBOOK PROFILE MACHINE

PLAYBOOK is read back with a real YAML parser (PyYAML) and with Ansible's
own loader; `ansible-playbook --syntax-check` must accept it; every task's
arguments must be options of its module, with a value among the module's
choices, as `ansible-doc -j` documents them; every text must reach Ansible
untemplated; and the start modes must be the profile's start types, service
by service, in the profile's order. PROFILE is read here on its own (code
page 936, first section and key of a name win, one pair of quotes dropped).
Prints what is wrong and exits 1, or exits 0.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import yaml

WIN_SERVICE = "ansible.windows.win_service"
WIN_SERVICE_INFO = "ansible.windows.win_service_info"
WIN_REGEDIT = "ansible.windows.win_regedit"
WIN_REG_STAT = "ansible.windows.win_reg_stat"
TASK_KEYWORDS = {"name", "vars", "when", "register"}
HOSTS = "{{ target | default('windows') }}"
SERVICES_KEY = "HKLM:\\SYSTEM\\CurrentControlSet\\Services\\"
HEADER = "ruxel profile data 0.1.4"
# What a stored start type asks for: win_service's mode, or the registry's
# The services every Windows needs running from its start (the guard's list).
ESSENTIAL = {name.lower() for name in ("RpcSs", "RpcEptMapper", "DcomLaunch", "PlugPlay", "Power", "LSM", "SamSs",
                                       "EventLog", "BrokerInfrastructure", "Winmgmt")}

# Start value for the types only drivers take.
START_TYPES = {
    "自动": "auto", "automatic": "auto",
    "手动": "manual", "manual": "manual",
    "禁用": "disabled", "disabled": "disabled",
    "引导": 0, "boot": 0,
    "系统": 1, "system": 1,
}

problems = []


def problem(text):
    problems.append(text)


class Unsafe(str):
    """A text tagged !unsafe: plain text to Ansible."""


def unsafe(loader, node):
    return Unsafe(loader.construct_scalar(node))


yaml.SafeLoader.add_constructor("!unsafe", unsafe)


def read_profile(path):
    """[(name, description or None, start type text, delayed-start text or None)] in file order."""
    with open(path, "rb") as f:
        text = f.read().decode("gb18030")
    sections = []  # [name, {key: value}]
    for line in re.split(r"[\r\n]+", text):
        line = line.strip()
        if not line:
            continue
        if line.startswith("[") and "]" in line:
            sections.append((line[1:line.rindex("]")].strip(), {}))
        elif sections and "=" in line:
            key, value = line.split("=", 1)
            value = value.strip()
            if len(value) >= 2 and value[0] in "\"'" and value[-1] == value[0]:
                value = value[1:-1]
            sections[-1][1].setdefault(key.strip().lower(), value)
    services, seen = [], {HEADER}
    for name, keys in sections:
        if name.lower() in seen or not name:
            continue
        seen.add(name.lower())
        services.append((name, keys.get("描述"), keys.get("启动状态", "0"), keys.get("延迟启动")))
    return services


def module_docs():
    out = subprocess.run(["ansible-doc", "-j", WIN_SERVICE, WIN_SERVICE_INFO, WIN_REGEDIT, WIN_REG_STAT], check=True,
                         capture_output=True, text=True).stdout
    return {name: entry["doc"]["options"] for name, entry in json.loads(out).items()}


TYPES = {"str": str, "int": int, "bool": bool, "path": str, "list": list, "dict": dict}


def check_arguments(where, module, args, docs):
    options = docs[module]
    args = args or {}
    for option, value in args.items():
        if option not in options:
            problem(f"{where}: {module} has no option '{option}'")
            continue
        doc = options[option]
        if "choices" in doc and value not in doc["choices"]:
            problem(f"{where}: {option}={value!r} is not one of {doc['choices']}")
        expected = TYPES.get(doc.get("type", "str"))
        if expected and not isinstance(value, expected):
            problem(f"{where}: {option}={value!r} is not of type {doc.get('type', 'str')}")
    for option, doc in options.items():
        if doc.get("required") and option not in args:
            problem(f"{where}: required option '{option}' missing")


def condition_holds(condition, variables):
    """What Ansible's own conditional makes of a task's `when` with these variables."""
    from ansible.parsing.dataloader import DataLoader
    from ansible.playbook.conditional import Conditional
    from ansible.template import Templar

    loader = DataLoader()
    conditional = Conditional(loader=loader)
    conditional.when = [condition]
    return conditional.evaluate_conditional(Templar(loader=loader, variables=variables), variables)


def check_condition(where, condition, service, mode):
    """The task runs exactly where its service is installed and the host's own
    state lets the system guard make the change: never where it is missing,
    never on a driver that starts with the system there, a start lowered to
    manual or disabled never on a service there that starts automatically and
    whose failure restarts the system; an automatic start is met by a delayed
    one."""
    from ansible.utils.unsafe_proxy import wrap_var

    # As Ansible holds them: a text the playbook tagged !unsafe, and what a
    # module reports of the machine, are never templated.
    name = wrap_var(str(service)) if isinstance(service, Unsafe) else service
    others = [{"name": "Other", "start_mode": "manual", "error_control": "critical"},
              {"name": str(service) + "x", "start_mode": "boot", "error_control": "critical"}]
    for installed_mode in (None, "boot", "system", "auto", "delayed", "manual", "disabled"):
        for error_control in ("normal", "critical"):
            entry = {"name": str(service), "start_mode": installed_mode, "error_control": error_control,
                     "service_type": "kernel_driver" if installed_mode in ("boot", "system") else "win32_own_process"}
            services = others + ([entry] if installed_mode else [])
            variables = {"varnicle_installed": wrap_var({"services": services}), "varnicle_service": name}
            expected = (installed_mode is not None and installed_mode not in ("boot", "system")
                        and not (mode == "auto" and installed_mode == "delayed")
                        and not (mode in ("manual", "disabled") and installed_mode in ("auto", "delayed")
                                 and error_control == "critical"))
            try:
                holds = condition_holds(condition, variables)
            except Exception as error:  # noqa: BLE001 - any failure of the expression is the finding
                problem(f"{where}: when {condition!r} fails: {error}")
                return
            if holds != expected:
                problem(f"{where}: when {condition!r} is {holds} on a host where the service is {installed_mode}, "
                        f"error control {error_control}")


def check_run_line(comment, playbook_path):
    """The run line at the top, pasted into sh or bash in the playbook's folder,
    runs ansible-playbook on exactly this playbook and nothing else: run here
    with a stand-in ansible-playbook that records its arguments."""
    lines = [line for line in comment.split("\n") if line.startswith("# 运行: ")]
    if len(lines) != 1:
        problem(f"the top has {len(lines)} run lines")
        return
    command = lines[0][len("# 运行: "):]
    folder = os.path.dirname(os.path.abspath(playbook_path))
    with tempfile.TemporaryDirectory() as work:
        stub = os.path.join(work, "ansible-playbook")
        record = os.path.join(work, "arguments")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do printf \'%s\\0\' "$a"; done > "$VARNICLE_RECORD"\n')
        os.chmod(stub, 0o755)
        for shell in ("/bin/sh", "/bin/bash"):
            before = sorted(os.listdir(folder))
            if os.path.exists(record):
                os.remove(record)
            env = dict(os.environ, PATH=work + ":/usr/bin:/bin", VARNICLE_RECORD=record)
            run = subprocess.run([shell, "-c", command], cwd=folder, env=env, capture_output=True)
            if run.returncode != 0:
                problem(f"{shell} -c {command!r}: {run.returncode} {run.stderr!r}")
            if sorted(os.listdir(folder)) != before:
                problem(f"{shell} -c {command!r} changed the folder: {sorted(set(os.listdir(folder)) ^ set(before))}")
            if not os.path.exists(record):
                problem(f"{shell} -c {command!r} did not run ansible-playbook")
                continue
            with open(record, "rb") as f:
                arguments = [os.fsdecode(a) for a in f.read().split(b"\0")[:-1]]
            if len(arguments) != 3 or arguments[:2] != ["-i", "hosts"] or arguments[2].startswith("-") \
                    or not os.path.exists(os.path.join(folder, arguments[2])) \
                    or not os.path.samefile(os.path.join(folder, arguments[2]), playbook_path):
                problem(f"{shell} -c {command!r} ran ansible-playbook with {arguments!r}, not this playbook")


def untemplated(path):
    """Every task name and argument, as Ansible's templating leaves it."""
    from ansible.parsing.dataloader import DataLoader
    from ansible.template import Templar

    loader = DataLoader()
    templar = Templar(loader=loader, variables={})
    texts = []
    for play in loader.load_from_file(path):
        for task in play.get("tasks") or []:
            for key, value in task.items():
                if key == "name":
                    texts.append(("name", value, templar.template(value)))
                elif isinstance(value, dict):
                    for option, argument in value.items():
                        if isinstance(argument, str):
                            texts.append((option, argument, templar.template(argument)))
    return texts


def main():
    playbook_path, profile_path, machine = sys.argv[1:4]
    with open(playbook_path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # raises on anything but UTF-8
    plays = yaml.safe_load(text)
    profile = read_profile(profile_path)
    profile_name = os.path.basename(profile_path)

    # Header: which profile, when, where; what was left out.
    top = text.split("\n---\n", 1)[0].splitlines()
    if not all(line.startswith("#") for line in top):
        problem("the playbook does not open with comment lines only")
    comment = "\n".join(top)
    named = [yaml.safe_load(line[len("# 配置文件: "):]) for line in top if line.startswith("# 配置文件: ")]
    if named != [profile_name]:
        problem(f"the header does not name the profile {profile_name!r}: {named!r}")
    if not re.search(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}", comment):
        problem("the header has no date")
    if machine not in comment:
        problem(f"the header does not name the machine {machine}")
    check_run_line(comment, playbook_path)

    # Structure.
    if not isinstance(plays, list) or not 1 <= len(plays) <= 2:
        problem(f"expected one or two plays, got {plays!r:.200}")
        return
    for play in plays:
        if play.get("hosts") != HOSTS or play.get("gather_facts") is not False:
            problem(f"play {play.get('name')!r}: hosts {play.get('hosts')!r}, gather_facts {play.get('gather_facts')!r}")

    # Against the module documentation.
    docs = module_docs()
    services_done, drivers_done = [], []
    for p, play in enumerate(plays):
        is_driver_play = p == 1
        if is_driver_play:
            tags = play.get("tags")
            if tags != "drivers" and tags != ["drivers"]:
                problem(f"the second play is not tagged drivers: {tags!r}")
        tasks = play.get("tasks") or []
        if not is_driver_play and tasks:
            # First what the machine has, for the tasks' conditions.
            first = tasks[0]
            if WIN_SERVICE_INFO not in first or first.get("register") != "varnicle_installed":
                problem(f"play 1 does not read the machine's services first: {first!r:.200}")
            else:
                check_arguments("play 1 task 1", WIN_SERVICE_INFO, first[WIN_SERVICE_INFO], docs)
                tasks = tasks[1:]
        stat = None
        for t, task in enumerate(tasks):
            where = f"play {p + 1} task {t + 1}"
            modules = [key for key in task if key not in TASK_KEYWORDS]
            wanted = (WIN_REG_STAT if stat is None else WIN_REGEDIT) if is_driver_play else WIN_SERVICE
            if len(modules) != 1 or modules[0] != wanted:
                problem(f"{where}: modules {modules}, expected {wanted}")
                continue
            args = task[modules[0]]
            check_arguments(where, modules[0], args, docs)
            if is_driver_play and stat is None:
                # The key is looked at first; the write happens only where it exists.
                stat = (args.get("path"), task.get("register"))
                if not stat[1] or not re.fullmatch(r"varnicle_key_\d+", stat[1]):
                    problem(f"{where}: the key's look-up registers {stat[1]!r}")
                continue
            if is_driver_play:
                if not str(args.get("path", "")).startswith(SERVICES_KEY) or args.get("name") != "Start" \
                        or args.get("type") != "dword":
                    problem(f"{where}: not the service key's Start value: {args}")
                if args.get("path") != stat[0] or task.get("when") != f"{stat[1]}.exists":
                    problem(f"{where}: written without its key's look-up: {task.get('when')!r}")
                drivers_done.append((task.get("name"), args["path"][len(SERVICES_KEY):], args.get("data")))
                stat = None
            else:
                service = (task.get("vars") or {}).get("varnicle_service")
                if service != args.get("name"):
                    problem(f"{where}: the condition's service {service!r} is not the task's {args.get('name')!r}")
                check_condition(where, task.get("when"), args.get("name"), args.get("start_mode"))
                services_done.append((task.get("name"), args.get("name"), args.get("start_mode")))
        if stat is not None:
            problem(f"play {p + 1}: a key looked up and never written")
    if len(plays) == 2 and "下次启动" not in text.split("\n- name:")[-2]:
        problem("no comment says that the drivers' start types take effect at the next start")

    # Against the profile, service by service.
    want_services, want_drivers, left_out, instances = [], [], [], []
    sections = {name.lower() for name, *_ in profile}
    # What the system guard left out, as the top of the playbook names it:
    # never exported. An essential service set off automatic must be there.
    withheld = set()
    guard_heading = comment.find("为保护系统")
    if guard_heading >= 0:
        for line in comment[guard_heading:].split("\n")[1:]:
            found = re.match(r'#   (".*?")(: |$)', line)
            if not found:
                break
            withheld.add(json.loads(found.group(1)).lower())
    for name, description, stored, delayed in profile:
        wanted = START_TYPES.get(stored.rstrip(" ").lower())
        if name.lower() in ESSENTIAL and wanted not in (None, "auto", "delayed") and name.lower() not in withheld:
            problem(f"the essential service {name!r} is set to {wanted!r} and not withheld")
    for name, description, stored, delayed in profile:
        if name.lower() in withheld:
            continue
        # A per-user instance ("<template>_<hex suffix>" beside its template)
        # goes with its template's task, and the header names it.
        if re.fullmatch(r"(.+)_[0-9a-fA-F]{4,16}", name) and name.rsplit("_", 1)[0].lower() in sections:
            instances.append(name)
            continue
        wanted = START_TYPES.get(stored.rstrip(" ").lower())
        if wanted == "auto" and (delayed or "").strip() == "1":
            wanted = "delayed"
        task_name = description if description else name
        # A name with a path separator is no service's: left out, listed.
        if wanted is None or "\\" in name or "/" in name:
            left_out.append(name)
        elif isinstance(wanted, int):
            want_drivers.append((task_name, name, wanted))
        else:
            want_services.append((task_name, name, wanted))
    for label, want, got in (("services", want_services, services_done), ("drivers", want_drivers, drivers_done)):
        if want != got:
            diff = [(w, g) for w, g in zip(want, got) if w != g][:5]
            problem(f"{label}: {len(want)} expected, {len(got)} exported; first differences {diff}")
    for name in left_out:
        if json.dumps(name, ensure_ascii=False) not in comment:
            problem(f"left-out service {name!r} is not listed at the top")
    for name in instances:
        if json.dumps(name, ensure_ascii=False) not in comment:
            problem(f"per-user instance {name!r} is not named at the top beside its template")
    # Every task that lowers a start is named at the top, under the words that
    # say each host's own state decides.
    conditioned = set()
    heading = comment.find("改为手动或禁用")
    if heading >= 0:
        for line in comment[heading:].split("\n")[2:]:
            found = re.match(r'#   (".*?"): (manual|disabled)$', line)
            if not found:
                break
            conditioned.add((yaml.safe_load(found.group(1)), found.group(2)))
    lowered = {(name, mode) for _, name, mode in services_done if mode in ("manual", "disabled")}
    if lowered != conditioned:
        problem(f"the top names {sorted(conditioned)[:5]} as conditioned, the tasks lower {sorted(lowered)[:5]}")
    if services_done and "引导或系统启动的驱动程序时不执行" not in comment:
        problem("the top does not say that a host's boot and system drivers are spared")
    if len(plays) == 2 and not want_drivers:
        problem("a drivers play without drivers")

    # Ansible's own loader and templating leave every text as it is.
    for option, loaded, templated in untemplated(playbook_path):
        if templated != loaded:
            problem(f"{option}: {loaded!r} templated to {templated!r}")

    # Ansible accepts the playbook.
    with tempfile.TemporaryDirectory() as work:
        inventory = os.path.join(work, "hosts")
        with open(inventory, "w") as f:
            f.write("[windows]\nwin1 ansible_connection=winrm\n")
        run = subprocess.run(["ansible-playbook", "--syntax-check", "-i", inventory, playbook_path],
                             capture_output=True, text=True, env=dict(os.environ, ANSIBLE_NOCOLOR="1"))
        if run.returncode != 0:
            problem(f"ansible-playbook --syntax-check: {run.returncode}\n{run.stdout}{run.stderr}")
        # And lists its tasks as the plays hold them, each play under its hosts.
        run = subprocess.run(["ansible-playbook", "--list-tasks", "-i", inventory, playbook_path],
                             capture_output=True, text=True, env=dict(os.environ, ANSIBLE_NOCOLOR="1"))
        if run.returncode != 0:
            problem(f"ansible-playbook --list-tasks: {run.returncode}\n{run.stdout}{run.stderr}")
        else:
            listed = run.stdout.count("\tTAGS: ") - len(plays)
            held = sum(len(play.get("tasks") or []) for play in plays)
            if listed != held:
                problem(f"ansible-playbook --list-tasks lists {listed} tasks, the plays hold {held}:\n{run.stdout[:2000]}")


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # a playbook that cannot even be read
        problem(f"{type(error).__name__}: {error}")
    for line in problems:
        print("FAIL:", line)
    sys.exit(1 if problems else 0)
