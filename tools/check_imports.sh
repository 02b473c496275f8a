#!/usr/bin/env bash
# Checks what Quorvel.exe and SkinH_EL.dll import against tools/imports.txt: each DLL and function
# that a build imports must be listed there, each DLL with why it is needed, and nothing listed may
# be gone. Reads the import tables with objdump; runs no program. Usage: check_imports.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR}"
list="$(dirname "$0")/imports.txt"
objdump="$(command -v i686-w64-mingw32-objdump || command -v objdump)"

# "module DLL function" for every function a module imports (by ordinal when it has no name).
imported() {
    "$objdump" -p "$build/$1" | awk -v module="$1" '
        /^The Import Tables/ { inside = 1; next }
        /^The / { inside = 0 }
        inside && /DLL Name:/ { dll = $3; next }
        inside && dll != "" && /^\t[0-9a-f]+\t/ { print module, dll, (NF >= 3 ? $3 : "ordinal:" $2) }'
}

# The same lines from the list; a DLL listed without why, or without a function, is an error.
listed() {
    awk '
        /^[ \t]*(#|$)/ { next }
        /^[^ \t]/ {
            if (dll != "" && !functions) { print FILENAME ":" header ": no function listed" > "/dev/stderr"; bad = 1 }
            header = FNR; module = $1; dll = $2; functions = 0
            if (dll !~ /:$/ || NF < 3) { print FILENAME ":" FNR ": want \"module DLL: why it is needed\"" > "/dev/stderr"; bad = 1 }
            sub(/:$/, "", dll)
            next
        }
        { print module, dll, $1; functions++ }
        END {
            if (dll != "" && !functions) { print FILENAME ":" header ": no function listed" > "/dev/stderr"; bad = 1 }
            exit bad
        }' "$list"
}

actual="$(mktemp)" expected="$(mktemp)"
trap 'rm -f "$actual" "$expected"' EXIT
{ imported Quorvel.exe; imported SkinH_EL.dll; } | LC_ALL=C sort -u >"$actual"
listed | LC_ALL=C sort -u >"$expected"
[ -s "$actual" ] || { echo "$0: no imports read from $build" >&2; exit 1; }
added="$(LC_ALL=C comm -13 "$expected" "$actual")"
gone="$(LC_ALL=C comm -23 "$expected" "$actual")"
if [ -n "$added" ] || [ -n "$gone" ]; then
    echo "What the build imports differs from $list: add each new one there, under its DLL with why" >&2
    echo "that DLL is needed, and take out what is gone." >&2
    [ -z "$added" ] || sed 's/^/  imported, not listed: /' <<<"$added" >&2
    [ -z "$gone" ] || sed 's/^/  listed, not imported: /' <<<"$gone" >&2
    exit 1
fi
echo "Imports as listed in $list: $(wc -l <"$actual") functions of $(cut -d' ' -f1,2 "$actual" | sort -u | wc -l) DLLs in Quorvel.exe and SkinH_EL.dll"
