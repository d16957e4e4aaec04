#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz and runs them side by side for FUZZ_SECONDS each
# (default 60) on a working corpus seeded from fuzz/corpus. Prints the inputs each tried and
# its executions per second; fails when one found a fault (the input is kept in
# build/fuzz/artifacts, the log beside it).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD:-$here/build/fuzz}"
cxx="${FUZZ_CXX:-clang++}"

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz: skipped: $cxx is not installed (scripts/setup.sh installs clang)"
  exit 0
fi
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>"$probe/err"; then
  echo "fuzz: skipped: $cxx cannot link libFuzzer (scripts/setup.sh installs libclang-rt-14-dev):"
  head -3 "$probe/err" | sed 's/^/  /'
  exit 0
fi

cmake -S "$here" -B "$build" -G Ninja -DKW_FUZZ=ON -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

mkdir -p "$build/artifacts"
names=()
pids=()
for src in "$here"/fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  [ -x "$build/$name" ] || continue
  corpus="${name%_fuzz}"
  mkdir -p "$build/corpus/$corpus" "$here/fuzz/corpus/$corpus"
  "$build/$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$name-" "$build/corpus/$corpus" "$here/fuzz/corpus/$corpus" \
    >"$build/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no targets were built"
  exit 1
fi

failed=()
for i in "${!names[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done

stat() { awk -v k="stat::$2:" '$1 == k { print $2 }' "$build/$1.log"; }
printf '%-22s %14s %10s\n' "target (${seconds} s)" "inputs tried" "exec/s"
for name in "${names[@]}"; do
  printf '%-22s %14s %10s\n' "$name" "$(stat "$name" number_of_executed_units)" "$(stat "$name" average_exec_per_sec)"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "fuzz: $name found a fault; its log is $build/$name.log:"
    grep -E "fuzz check failed|ERROR|runtime error|SUMMARY|Test unit written" "$build/$name.log" | head -8 | sed 's/^/  /'
  done
  exit 1
fi
