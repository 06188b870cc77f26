#!/usr/bin/env bash
# Checks for the Debian packages the build needs and installs the missing
# ones. When it cannot install (not root and no sudo), it prints the exact
# apt-get line and fails.
set -euo pipefail

# What building and running the desktop game needs: `make run` installs
# only these.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  rapidjson-dev libstb-dev zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev libx11-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
)
# Extra groups asked for by other targets: test (every build and check of
# make test: the test and benchmark libraries, the JDK of the JNI test, clang
# for the fuzzers and the format check, a virtual display with a window manager, driven by xdotool), web (make web
# and the browser test), assets (make assets).
for group in "$@"; do
  case "$group" in
    test) PACKAGES+=(clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
                     openjdk-17-jdk-headless xvfb xauth xdotool x11-utils openbox python3) ;;
    assets) PACKAGES+=(python3 python3-pil vorbis-tools lame fonts-dejavu-core fonts-comfortaa) ;;
    web) PACKAGES+=(emscripten nodejs npm chromium python3 gzip brotli) ;;
    balance) PACKAGES+=(python3 python3-matplotlib) ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

# Names provided by installed packages count as installed: some machines
# carry a nodejs build that provides npm itself and conflicts with the npm
# package, so asking for that package would only fail.
provided=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  awk -F'|' '/^ii/ { n = split($2, a, ","); for (i = 1; i <= n; i++) { split(a[i], w, " "); if (w[1] != "") printf "%s ", w[1] } }') "
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" &&
     [[ "$provided" != *" $p "* ]]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo"
  else
    echo "deps: cannot install as $(id -un). Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# A freshly booted machine often has its daily apt job holding the lock:
# wait for it instead of failing.
APT=(apt-get -o DPkg::Lock::Timeout=300)
# dpkg's unpacking and set-up chatter runs to thousands of lines on a fresh
# machine and would bury the build's own output: it goes to a log that is
# shown only when the install fails.
log=$(mktemp "${TMPDIR:-/tmp}/gleamdrop-deps.XXXXXX")
if ! { $SUDO "${APT[@]}" update -qq && $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "deps: installing failed (full log: $log). Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
rm -f "$log"
