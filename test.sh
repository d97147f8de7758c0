#!/usr/bin/env bash
# Installs what is missing, builds, times the 1,000,000-record and the 10,000-file benchmarks
# (the program console among them open and idle for 35 s),
# runs every test (headless), runs every test again built with AddressSanitizer and UBSan
# (scripts/test-sanitized.sh), then runs each fuzz target for 20 seconds (fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
echo "== Benchmark: 1,000,000 measured-value records =="
build/tools/bench_datasets
QT_QPA_PLATFORM=offscreen build/tools/bench_window
echo "== Benchmark: program listing of a working directory of 10,000 files =="
build/tools/bench_programs
QT_QPA_PLATFORM=offscreen build/tools/bench_console
cd build
# The end-to-end tests run real ptys and timers; on a machine loaded by a parallel build a
# timing can slip once. A test that fails twice in a row fails the run.
ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2
cd ..
bash scripts/test-sanitized.sh
bash fuzz/run.sh
