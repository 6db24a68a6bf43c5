#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz, each for a bounded time, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and prints libFuzzer's
# figures (runs, coverage, corpus) for each. Not a test: run it by hand.
#
# usage: bench/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 60, all targets;
#        a target is named without its fuzz_ prefix: likematch, content, tips,
#        soundcommand, smf, settings, databuilder)
# Needs clang with its runtime libraries (Debian: clang, libclang-rt-14-dev);
# the ordinary build does not. Builds in build-fuzz/ beside the sources (or in
# $YZ_FUZZ_BUILD) and keeps the corpus there, so later runs go on from it.
# A crash leaves its input in that folder and ends the script with status 1.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${YZ_FUZZ_BUILD:-$src/build-fuzz}

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang++ is needed (apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi
if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DYZ_FUZZ=ON "${launcher[@]}" >/dev/null
fi
targets=(likematch content tips soundcommand smf settings databuilder)
[ $# -ge 2 ] && targets=("${@:2}")
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# Seeds: what the program really reads, where there is such a thing.
seeds_for() {
    case $1 in
    content | databuilder) echo "$src/content/yzdata $src/content/yzdata1 $src/content/yzdata2" ;;
    tips) echo "$src/content/tipofday.dat $src/dist/readme.txt" ;;
    settings) echo "$src/dist/yanzhou.ini" ;;
    smf) [ -d "$src/build/generated/sound" ] && echo "$src/build/generated/sound" ;;
    esac
}
dict_for() {
    case $1 in
    likematch) echo "$src/tests/fuzz/like.dict" ;;
    content | databuilder) echo "$src/tests/fuzz/content.dict" ;;
    soundcommand) echo "$src/tests/fuzz/soundcommand.dict" ;;
    settings) echo "$src/tests/fuzz/settings.dict" ;;
    esac
}

status=0
for target in "${targets[@]}"; do
    corpus=$build/fuzz-corpus/$target
    mkdir -p "$corpus" "$build/fuzz-crashes"
    read -r -a found <<<"$(seeds_for "$target")"
    # libFuzzer takes folders: a seed that is a file is copied into the corpus.
    seeds=()
    for seed in "${found[@]}"; do
        if [ -f "$seed" ]; then cp -n "$seed" "$corpus/"; else seeds+=("$seed"); fi
    done
    dict=$(dict_for "$target")
    options=(-max_total_time="$seconds" -print_final_stats=1 -max_len=4096
        -artifact_prefix="$build/fuzz-crashes/$target-")
    [ -n "$dict" ] && options+=(-dict="$dict")
    echo "== fuzz_$target, ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/fuzz_$target" "${options[@]}" \
        "$corpus" "${seeds[@]}" 2>"$build/fuzz-$target.log"; then
        status=1
        tail -40 "$build/fuzz-$target.log"
    fi
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)|cov:" "$build/fuzz-$target.log" | tail -5 || true
done
exit $status
