#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_WERROR=ON
cmake --build build -j "$jobs"

# ThreadSanitizer over the tests that run real threads (the timer loops, concurrent posting, the recogniser's
# lock, the engine's threads meeting its reloads): built with clang into its own folder, only the base and
# runtime tests, at -O1 with line tables only (enough for readable reports), to keep this stage short.
CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
    -DFW_WERROR=ON -DFW_SANITIZE=thread -DFW_BUILD_BENCH=OFF -DFW_BUILD_FUZZ=OFF
cmake --build build-tsan -j "$jobs" --target fw_base_tests fw_runtime_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure --timeout 300 -R 'ThreadTimerLoop|Concurrent|RecognizerThreads'

# The whole suite last, so its summary closes the run.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$jobs"
