#!/bin/sh
# Builds the libFuzzer targets (clang, with ASan and UBSan) and runs each for SECONDS (default 20)
# on its corpus, seeded from the shipped data. Inputs that crash, leak or time out are written to
# build/fuzz/artifacts/; the corpus grows in build/fuzz/corpus/<target>/ and is kept between runs.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      targets: fuzz_data_file fuzz_template fuzz_save_file
#                                              (default: all)
#   FUZZ_IF_PRESENT=1 scripts/fuzz.sh 20       does nothing (and succeeds) when clang cannot fuzz
#
# For a long run of one target in the background:
#   nohup scripts/fuzz.sh 1800 fuzz_template > fuzz_template.log 2>&1 &
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-20}"
[ $# -gt 0 ] && shift
TARGETS="${*:-fuzz_data_file fuzz_template fuzz_save_file}"

can_fuzz() {
    command -v clang++ >/dev/null || return 1
    probe="$(mktemp -d)"
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        > "$probe/probe.cpp"
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
    status=$?
    rm -rf "$probe"
    return $status
}

if [ -n "${FUZZ_IF_PRESENT:-}" ]; then
    if ! can_fuzz; then
        echo "fuzz: clang with libFuzzer is not installed; skipped (scripts/install-deps.sh --fuzz)"
        exit 0
    fi
else
    scripts/install-deps.sh --fuzz
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Seeds: the shipped files a target reads, or for the save reader the saves it writes itself.
seed() {
    target="$1"
    corpus="$2"
    case "$target" in
    fuzz_data_file) folder=data/defs ;;
    fuzz_template) folder=data/templates ;;
    fuzz_save_file) FUZZ_WRITE_SEEDS="$corpus" "build/fuzz/fuzz/$target"; return ;;
    *) echo "fuzz: unknown target $target" >&2; exit 2 ;;
    esac
    # Named by their path, so that a later run adds none twice.
    find "$folder" -name '*.json' | while read -r f; do
        cp -n "$f" "$corpus/seed_$(echo "$f" | tr '/' '_')"
    done
}

mkdir -p build/fuzz/artifacts
for target in $TARGETS; do
    corpus="build/fuzz/corpus/$target"
    mkdir -p "$corpus"
    seed "$target" "$corpus"
    echo "fuzz: $target for ${SECONDS_PER_TARGET}s"
    WAVECITY_DATA="$PWD/data" "build/fuzz/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$target-" "$corpus"
done
