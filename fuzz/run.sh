#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer + UBSan) into build-fuzz/ and runs each for
# a while, as many at once as the machine has cores. Fails when any target finds a fault; its
# log and the input that found it are printed. test.sh runs every target for 20 seconds.
#
#   fuzz/run.sh [-t SECONDS] [TARGET...]
#
# Without clang the fuzzing is skipped (scripts/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
while getopts "t:" opt; do
    case $opt in
        t) seconds=$OPTARG ;;
        *) echo "usage: fuzz/run.sh [-t SECONDS] [TARGET...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cxx" ]; then
    echo "== Fuzzing skipped: clang is not installed"
    exit 0
fi

build=build-fuzz
echo "== Fuzz targets: building with $(basename "$cxx") into $build/"
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
if ! cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    exit 1
fi

declare -A options
while read -r name opts; do
    [ -n "$name" ] && options[$name]="$opts"
done < "$build/targets.txt"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && mapfile -t targets < <(cut -d' ' -f1 "$build/targets.txt" | grep .)
for t in "${targets[@]}"; do
    [ -n "${options[$t]+set}" ] || { echo "No fuzz target $t (see fuzz/CMakeLists.txt)" >&2; exit 2; }
done

results=$build/results
rm -rf "$results"
mkdir -p "$results" "$build/findings"
export LC_ALL=C.UTF-8
export UBSAN_OPTIONS=print_stacktrace=1

# Runs one target; new inputs go to its corpus in build-fuzz/ (the first folder), never into the
# seeds of the source tree.
run_target() {
    local name=$1 corpus=$build/corpus/$1 log=$results/$1.log dict=()
    mkdir -p "$corpus"
    [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
    # shellcheck disable=SC2086  # the options are words
    if "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" "${dict[@]}" ${options[$name]} \
        "$corpus" "fuzz/seeds/$name" >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "   $name: ${runs:-?} inputs, no finding"
    else
        echo "   $name: FINDING"
        touch "$results/$name.failed"
    fi
}

echo "== Fuzzing ${#targets[@]} targets for ${seconds} s each, $(nproc) at a time"
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n || true
    done
    run_target "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
    [ -f "$results/$t.failed" ] || continue
    failed=$((failed + 1))
    echo "== $t found a fault; the end of its log ($results/$t.log):"
    tail -n 60 "$results/$t.log"
    echo "== Replay: $build/bin/fuzz_$t <the input file named above>"
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
