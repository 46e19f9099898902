#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed time: fuzz/run-fuzzers.sh [seconds] [target...]
#
# Each target starts from a copy of its committed seeds and regression inputs in a temporary folder, so
# the committed corpus stays small and every kept regression input is replayed first. A crash, a failed
# check, a leak or a hang fails the script; the input that did it is copied to fuzz/regressions/<target>/
# and its path printed, ready to be committed as a regression case. The build goes to ./build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_model_file fuzz_code_text fuzz_config_image fuzz_sender fuzz_share_csv)
fi

declare -A max_len=([fuzz_model_file]=8192 [fuzz_code_text]=1024 [fuzz_config_image]=4096 [fuzz_sender]=512 [fuzz_share_csv]=4096)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DQARVEX_CORE_ONLY=ON -DQARVEX_BUILD_TESTS=OFF -DQARVEX_BUILD_BENCH=OFF -DQARVEX_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
for target in "${targets[@]}"; do
    echo "== $target: ${seconds} s =="
    corpus="$work/$target/corpus"
    artifacts="$work/$target/artifacts"
    mkdir -p "$corpus" "$artifacts"
    cp fuzz/corpus/"$target"/* "$corpus"/
    if [ -d fuzz/regressions/"$target" ]; then
        cp fuzz/regressions/"$target"/* "$corpus"/ 2>/dev/null || true
    fi
    status=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        build-fuzz/fuzz/"$target" "$corpus" \
        -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 \
        -len_control=10 -dict=fuzz/dict/"$target".dict -artifact_prefix="$artifacts"/ -print_final_stats=1 \
        >"$work/$target/log" 2>&1 || status=$?
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::average_exec_per_sec|stat::peak_rss_mb)' "$work/$target/log" || true
    kept=()
    for artifact in "$artifacts"/*; do
        [ -e "$artifact" ] || continue
        mkdir -p fuzz/regressions/"$target"
        cp "$artifact" fuzz/regressions/"$target"/
        kept+=("fuzz/regressions/$target/$(basename "$artifact")")
    done
    if [ "$status" -ne 0 ] || [ ${#kept[@]} -ne 0 ]; then
        tail -n 60 "$work/$target/log"
        echo "!! $target failed (status $status); input kept:"
        printf '   %s\n' "${kept[@]}"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing failed: ${failed[*]}"
    exit 1
fi
echo "fuzzing clean: ${targets[*]}"
