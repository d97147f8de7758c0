#!/usr/bin/env bash
# Builds the tests for debugging with AddressSanitizer and UBSan into build-asan/ (the tests, their
# support and the meter simulator; no editions, no benchmarks) and runs them with ctest. Fails when
# a test fails and when any sanitizer reported, also where the report left a test's exit code
# alone (a child process, say); each report is printed at the end. test.sh runs it after the
# normal tests.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
sanitize="-fsanitize=address,undefined"
echo "== Tests built with AddressSanitizer and UBSan: building into $build/"
SECONDS=0
# Debug keeps Qt's own checks in its headers (a slot called on an object whose destructor has
# run). -g1 writes line tables only: every report still has file and line.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="$sanitize -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
if ! cmake --build "$build" --target kolvar_tests -j "$(nproc)" >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    exit 1
fi

logs=$PWD/$build/sanitizer-logs
rm -rf "$logs"
mkdir -p "$logs"
# intercept_tls_get_addr=0: the leak check of this GCC's runtime reads a wrong range for the
# thread-local storage of a library loaded at run time (Qt's image format plug-ins) and crashes
# in its own tracer; without the interception that storage is not scanned, the rest is.
# AddressSanitizer and LeakSanitizer write each report to a file of the logs folder, also that of
# a process whose output nobody reads; UBSan (in GCC's runtime) writes to the test's output
# whatever log_path says, and ctest's log keeps all of every test's output.
export ASAN_OPTIONS="log_path=$logs/asan:intercept_tls_get_addr=0:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "== Tests built with AddressSanitizer and UBSan: built in $SECONDS s, running"
SECONDS=0
status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2 \
    --test-output-size-passed 10000000 --test-output-size-failed 10000000) || status=$?

echo "== Tests built with AddressSanitizer and UBSan: ran in $SECONDS s"

# A report fails the run whatever the exit code of its test was.
found=0
for r in "$logs"/*; do
    [ -e "$r" ] || continue
    echo "== Sanitizer report: $r"
    cat "$r"
    found=1
done
pattern="runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|Sanitizer has encountered"
if grep -q -E "$pattern" "$build/Testing/Temporary/LastTest.log"; then
    echo "== Sanitizer report in $build/Testing/Temporary/LastTest.log:"
    grep -n -E -A 30 "$pattern" "$build/Testing/Temporary/LastTest.log"
    found=1
fi
if [ "$found" -ne 0 ]; then
    echo "== Tests built with AddressSanitizer and UBSan: a sanitizer reported" >&2
    exit 1
fi
exit "$status"
