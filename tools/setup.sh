#!/usr/bin/env bash
# Installs what building and running Quorvel under Wine needs. Idempotent and quick when all is present.
set -euo pipefail

# clang, lld and llvm-14 (its windres): the second compiler that ./test builds with.
packages=(cmake g++ g++-mingw-w64-i686-posix clang lld llvm llvm-14 wine wine32:i386 xvfb xdotool googletest fonts-wqy-microhei imagemagick locales)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Quorvel set-up: these packages are missing: ${missing[*]}" >&2
    echo "Install them as root (dpkg --add-architecture i386; apt-get update; apt-get install ${missing[*]}) and try again." >&2
    exit 1
fi

echo "Quorvel set-up: installing ${missing[*]}" >&2
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
