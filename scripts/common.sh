# Shared steps of scripts/run and scripts/test: install what is missing,
# build, prepare the Wine prefix, find or start an X display.
# Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml="

PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
          locales xvfb x11-utils xauth fonts-wqy-microhei imagemagick googletest cppcheck ansible python3-yaml)

# Every command a build step or a test calls, with the package that brings
# it: a machine that lacks one is told which before anything runs (a tool
# that happens to be installed here would otherwise hide the gap).
TOOLS=(cmake:cmake ninja:ninja-build x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix
       wine:wine wineserver:wine Xvfb:xvfb xdpyinfo:x11-utils import:imagemagick cppcheck:cppcheck
       ansible-playbook:ansible python3:python3-yaml localedef:locales iconv:libc-bin
       script:bsdutils mountpoint:util-linux mount:mount od:coreutils mktemp:coreutils)

require_tools() {
  local missing=()
  for entry in "${TOOLS[@]}"; do
    command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry%%:*} (package ${entry#*:})")
  done
  if ((${#missing[@]})); then
    log "missing tools, nothing was run:"
    printf '   %s\n' "${missing[@]}" >&2
    return 1
  fi
}

# Code page 936 for Wine: it reads the raw variable, no glibc locale needed.
# Set per command so that bash itself does not complain about the locale.
wine_env() { env LC_ALL=zh_CN.UTF-8 "$@"; }

log() { printf '== %s\n' "$*" >&2; }

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Wine takes the Unix side's character set from the C library's locale: without
# a real zh_CN.UTF-8 locale, Chinese command-line arguments reach programs
# garbled (the Windows side still gets code page 936 from the name alone).
ensure_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
    log "generating the zh_CN.UTF-8 locale"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
  fi
}

build_all() {
  log "building"
  # A compiler cache, where one is installed, shares objects between checkouts.
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$ROOT"
  fi
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" >/dev/null
  cmake --build "$BUILD" -j"$(nproc)"
}

STARTED_XVFB=""
STARTED_WINESERVER=""

ensure_display() {
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    log "using display $DISPLAY"
    return
  fi
  local n=90
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  STARTED_XVFB=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { log "Xvfb did not start"; return 1; }
  log "started Xvfb on $DISPLAY"
}

ensure_prefix() {
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    log "creating Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine_env wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  # One server for the whole run: each Wine process then starts quickly.
  # A server that already runs for this prefix (a program left running by
  # scripts/run) is used as it is and left alone at the end.
  if wineserver -p 2>/dev/null; then
    STARTED_WINESERVER=1
  fi
  # The first window process of a fresh server starts Wine's desktop. When
  # two test programs race to do that, one of them can hang for a long time,
  # so the desktop is started here, before tests run side by side.
  local t0=$SECONDS
  if [[ -x "$BUILD/bin/varnicle_driver.exe" ]]; then
    wine_env wine "$BUILD/bin/varnicle_driver.exe" desktop >/dev/null 2>&1 || true
  else
    wine_env wine cmd /c exit >/dev/null 2>&1 || true
  fi
  log "starting Wine's desktop took $((SECONDS - t0)) s"
}

# Whether Wine lets a window manager manage its windows. Without a window
# manager (Xvfb) a managed window takes Wine two seconds to destroy, waiting
# for a withdrawal that never comes; tests and Xvfb runs use unmanaged ones.
set_window_management() {
  wine_env wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
}

stop_started() {
  if [[ -n "$STARTED_WINESERVER" ]]; then
    wineserver -k >/dev/null 2>&1 || true
    STARTED_WINESERVER=""
  fi
  if [[ -n "$STARTED_XVFB" ]]; then
    kill "$STARTED_XVFB" >/dev/null 2>&1 || true
    wait "$STARTED_XVFB" 2>/dev/null || true
    STARTED_XVFB=""
  fi
}
