#!/usr/bin/env bash
# Compiles every header under src/ on its own (a file that includes only that header), so that each
# header includes what it uses. Prints the errors of each header that does not stand alone and exits
# 1 when there is one.
#   usage: scripts/check-headers.sh [source root, default src] [header paths below the root...]
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/../src}" && pwd)"
shift || true
cxx="${CXX:-c++}"
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -I"$root" -I/usr/include/imgui)
if command -v sdl2-config >/dev/null; then
    read -ra sdl <<<"$(sdl2-config --cflags)"
    flags+=("${sdl[@]}")
fi
export cxx root
export flags_text="${flags[*]}"

check() {
    local header="$1"
    local out
    # shellcheck disable=SC2086
    if ! out=$(printf '#include "%s"\n' "${header#"$root"/}" | "$cxx" $flags_text -x c++ - -o /dev/null 2>&1); then
        printf '%s does not compile alone:\n%s\n' "${header#"$root"/}" "$out"
        return 1
    fi
}
export -f check

list_headers() {
    if [ $# -gt 0 ]; then
        for h in "$@"; do printf '%s/%s\0' "$root" "$h"; done
    else
        find "$root" -name '*.h' -print0 | sort -z
    fi
}

if list_headers "$@" | xargs -0 -n 1 -P "${JOBS:-8}" bash -c 'check "$0"'; then
    echo "every header compiles alone"
else
    exit 1
fi
