#!/usr/bin/env bash
# Fault soak (not a CI test): builds the program and the soak driver in Release and runs the
# headless program against the faulty simulated transceiver for N minutes (default 10).
#   bench/fault_soak.sh [MINUTES] [SEED]
# See bench/README.md for what it does and reports.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
seed=${2:-1}
build=build/soak
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEP_BUILD_BENCH=ON -DZEP_BUILD_TESTS=OFF \
    -DZEP_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target zep zep_fault_soak
exec "$build/bench/zep_fault_soak" --zep "$build/src/zep" --minutes "$minutes" --seed "$seed"
