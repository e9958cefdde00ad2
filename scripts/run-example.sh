#!/usr/bin/env bash
# The main job: build Tavlen and convert examples/hello.pb into a web application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
example=${1:-examples/hello.pb}
./build/app/Tavlen "$example" </dev/null
