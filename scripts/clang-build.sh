#!/usr/bin/env bash
# Builds every target (the program, the tests, the benchmarks) with clang into build-clang/, with
# the project's warnings as errors, and runs nothing: clang warns of what g++ lets pass (a signed
# index or byte converted to unsigned), and the fuzz targets build with clang alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build-clang
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWITH_TESTS=ON -DWITH_BENCHMARKS=ON -DZQ8_WERROR=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
