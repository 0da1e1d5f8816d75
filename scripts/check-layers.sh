#!/usr/bin/env bash
# Refuses an include against the layer order: every folder under src/ may include only itself and
# the folders listed for it below (the order drawn in docs/ARCHITECTURE.md). Engine modules are
# folders of their own (engine/scene, engine/render...). Prints each wrong include as
# file:line: include, and exits 1 when there is one.
#   usage: scripts/check-layers.sh [source root, default src]
set -euo pipefail
root="${1:-$(dirname "$0")/../src}"

declare -A allowed
e_base="engine/math engine/core"
e_scene="$e_base engine/scene"
e_assets="$e_scene engine/assets"
allowed[engine/math]=""
allowed[engine/core]="engine/math"
allowed[engine/platform]="$e_base"
allowed[engine/scene]="$e_base"
allowed[engine/assets]="$e_scene"
allowed[engine/physics]="$e_assets"
allowed[engine/render]="$e_assets"
allowed[engine/input]="$e_scene"
allowed[engine/audio]="$e_scene"
allowed[engine/ui]="$e_assets engine/render engine/input"
engine_all="$e_assets engine/platform engine/physics engine/render engine/input engine/audio engine/ui engine/app"
allowed[engine/app]="$engine_all"
allowed[engine/sdl]="$engine_all"
allowed[toolkit]="$engine_all"
allowed[publisher]="$engine_all toolkit"
allowed[gamecore]="${allowed[publisher]} publisher"
allowed[stats]="${allowed[gamecore]} gamecore"
allowed[health]="${allowed[stats]} stats"
allowed[enemies]="${allowed[health]} health"
allowed[levelgen]="${allowed[health]} health"
allowed[weapons]="${allowed[enemies]} enemies"
allowed[player]="${allowed[weapons]} weapons levelgen"
allowed[run]="${allowed[player]} player"
allowed[meta]="${allowed[run]} run"
allowed[city]="${allowed[meta]} meta"
allowed[ui]="${allowed[run]} run meta city"
allowed[app]="${allowed[ui]} ui engine/sdl"

# The layer of a path below src/: engine/<module> for the engine, else the first folder.
layer_of() {
    local path="$1"
    case "$path" in
    engine/*) path="${path#engine/}"; echo "engine/${path%%/*}" ;;
    */*) echo "${path%%/*}" ;;
    *) echo "" ;;
    esac
}

failures=0
while IFS= read -r -d '' file; do
    rel="${file#"$root"/}"
    from="$(layer_of "$rel")"
    [[ -z "$from" ]] && continue
    if [[ ! -v allowed[$from] ]]; then
        echo "$rel: the folder '$from' has no place in the layer order (scripts/check-layers.sh)"
        failures=$((failures + 1))
        continue
    fi
    while IFS=: read -r line include; do
        target="$(layer_of "$include")"
        [[ -z "$target" || "$target" == "$from" ]] && continue
        [[ -v allowed[$target] ]] || continue # not one of ours (a system or third-party header)
        if [[ " ${allowed[$from]} " != *" $target "* ]]; then
            echo "$rel:$line: includes \"$include\", but $from may not use $target"
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p;t;s/.*//p' "$file" |
        awk 'length($0) { print NR ":" $0 }')
done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((failures)); then
    echo "$failures include(s) against the layer order"
    exit 1
fi
echo "layer order: no include against it"
