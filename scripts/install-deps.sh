#!/usr/bin/env bash
# Installs, quietly, the Debian packages that the build and the tests need and that this machine
# lacks. Safe to run again: it installs nothing that is already there. The i386 build takes
# GoogleTest and zlib from Debian's i386 architecture, which it adds when missing. With --fuzz,
# also clang with its runtime libraries (libFuzzer), for scripts/fuzz.sh.
set -euo pipefail

packages=(cmake ninja-build g++ g++-multilib qemu-user binutils libgtest-dev libgtest-dev:i386
  zlib1g-dev zlib1g-dev:i386)
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-dev); fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
echo "installing: ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq >/dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
