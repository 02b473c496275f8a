#!/usr/bin/env bash
# Builds the release zip: dist/Quorvel-<version>.zip with the tool, the practice client and a
# players' README (Chinese first, English below). The version is the one in the exe's resources
# (the project version).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/mingw-x86
version=$(sed -n 's/^#define QUORVEL_VERSION_TEXT "\(.*\)"$/\1/p' "$build/version.h")
[ -n "$version" ] || { echo "package: no version in $build/version.h" >&2; exit 1; }
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
name="Quorvel-$version"
mkdir -p "$staging/$name" dist
for program in Quorvel.exe QuorvelPractice.exe; do
    [ -f "$build/$program" ] || { echo "package: $build/$program is not built" >&2; exit 1; }
    cp "$build/$program" "$staging/$name/"
done
# UTF-8 with a byte-order mark, which Notepad on Windows 7 needs to read the Chinese; Windows line ends.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' docs/players-readme.txt; } > "$staging/$name/README.txt"
rm -f "dist/$name.zip"
(cd "$staging" && cmake -E tar cf "$OLDPWD/dist/$name.zip" --format=zip "$name")
echo "dist/$name.zip"
