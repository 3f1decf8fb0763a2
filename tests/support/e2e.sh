# Shell helpers of the end-to-end tests, sourced by their scripts after they
# have set `root` (the checkout), `bin` (the built programs) and, for runs of
# the program from a folder of its own, `prog` (that folder).

# Runs a Windows program under Wine; prints its output without carriage returns.
run() { "$root/scripts/wine-exec" "$@" 2>/dev/null | tr -d '\r'; }
# The driver that works the program's windows from outside (tests/e2e/Driver.cpp).
driver() { run "$bin/varnicle_driver.exe" "$@"; }
fail() { echo "FAIL: $*"; exit 1; }

# Runs the program with the arguments; prints its exit code.
program() {
  local rc=0
  "$root/scripts/wine-exec" "$prog/varnicle.exe" "$@" >/dev/null 2>&1 || rc=$?
  echo "$rc"
}
# Starts the command (a Windows program and its arguments), answers the
# window titled $1 and prints what it showed and then the command's exit code.
answering() {
  local title="$1"; shift
  "$root/scripts/wine-exec" "$@" >/dev/null 2>&1 &
  local pid=$! rc=0
  driver window "$title" || { kill "$pid" 2>/dev/null; fail "no window '$title' for $*"; }
  wait "$pid" || rc=$?
  echo "exit=$rc"
}
# The same for the program with the arguments.
answered() {
  local title="$1"; shift
  answering "$title" "$prog/varnicle.exe" "$@"
}
