#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang + libFuzzer) and runs each one for a bounded time.
#   fuzz/run.sh [seconds-per-target]   (default 20)
# The seed corpus of a target is fuzz/corpus/<target> (the source file's name, without "fuzz_"), when there
# is one; what the fuzzer adds is kept in build/fuzz/corpus/<target>. A finding is written to
# build/fuzz/findings/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-20}
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [seconds-per-target]" >&2; exit 2 ;; esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j4

status=0
mkdir -p build/fuzz/findings
for target in build/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$root/build/fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=()
    [ -d "$root/fuzz/corpus/${name#fuzz_}" ] && seeds=("$root/fuzz/corpus/${name#fuzz_}")
    echo "== $name: ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$root/build/fuzz/findings/$name-" "$corpus" "${seeds[@]}" >build/fuzz/"$name".log 2>&1; then
        echo "$name found a problem; see build/fuzz/$name.log and build/fuzz/findings/" >&2
        tail -n 30 build/fuzz/"$name".log >&2
        status=1
    else
        tail -n 1 build/fuzz/"$name".log
    fi
done
exit $status
