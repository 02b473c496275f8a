#!/usr/bin/env bash
# The soak on a screen of its own: Quorvel.exe for a long run against the practice client, sampling
# its memory, handles, GUI objects and threads (see bench/soak.cpp).
# Usage: bench/soak.sh [minutes]   (default 10). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
./tools/setup.sh
unset DISPLAY  # a screen of its own: the soak moves the focus and presses keys
source tools/wine-env.sh
trap quorvel_stop_screen EXIT
cmake --preset mingw-x86 >/dev/null
cmake --build --preset mingw-x86 >/dev/null
quorvel_keep_desktop
# Under Wine's heap checks; what would fail a test (an error message, a heap warning) is counted.
log="$(mktemp)"
status=0
WINEDEBUG=err+all,warn+heap,fixme-all wine build/mingw-x86/bench_soak.exe --minutes "$minutes" \
    2> >(tee "$log" >&2) || status=$?
echo "Wine error messages and heap warnings during the soak: $(grep -cE '[0-9a-f]+:(err|warn:heap):' "$log" || true)"
rm -f "$log"
exit "$status"
