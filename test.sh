#!/usr/bin/env bash
# Installs what is missing, builds, times the 100,000-record benchmark, and runs every test
# (headless).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
echo "== Benchmark: 100,000 measured-value records =="
build/tools/bench_datasets
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600
