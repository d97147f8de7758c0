#!/usr/bin/env bash
# Installs what is missing, builds, times the 100,000-record benchmark, runs every test
# (headless), then runs each fuzz target for 20 seconds (fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
echo "== Benchmark: 100,000 measured-value records =="
build/tools/bench_datasets
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
cd ..
bash fuzz/run.sh
