#!/usr/bin/env bash
# qarvex sync against git pull and git push of the same repository run by hand:
#   bench/team-sync.sh [--runs N] [--brands B] [--qarvex PATH]   (default 11 runs, 2000 brands × 10 models)
# A bare remote and two clones of a generated library in a temporary folder. Each round, the other
# laptop pushes one changed model and this one commits one changed model; then either `qarvex sync` or
# `git pull --no-edit && git push` runs in this laptop's folder (the rounds alternate), and only that is
# timed (the round's set-up is not). Prints the medians and the ratio sync / (pull + push).
#   bench/team-sync.sh --setup DIR      makes the repositories in DIR and exits;
#   bench/team-sync.sh --round DIR tool|git   one round as one process (for an outside timer: the
#                                             set-up of the round is the same for both).
#   bench/team-sync.sh --count [--brands B]  one untimed round of each, counting the git processes of the
#                                             step: those it starts (a stand-in git first on PATH logs
#                                             each and runs the real one) and all of them (git's trace).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qarvex=${QARVEX:-$root/build/src/app/qarvex}
runs=11
brands=2000
mode=all
dir=
what=
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=${2:?}; shift 2 ;;
    --brands) brands=${2:?}; shift 2 ;;
    --qarvex) qarvex=${2:?}; shift 2 ;;
    --setup) mode=setup; dir=${2:?}; shift 2 ;;
    --round) mode=round; dir=${2:?}; what=${3:?}; shift 3 ;;
    --count) mode=count; shift ;;
    *) echo "usage: $0 [--runs N] [--brands B] [--qarvex PATH] | --setup DIR | --round DIR tool|git | --count" >&2; exit 2 ;;
    esac
done

setup() {
    local d=$1
    mkdir -p "$d/home" "$d/lib/232Code" "$d/lib/Config"
    export HOME=$d/home GIT_CONFIG_NOSYSTEM=1
    git config --global user.name bench
    git config --global user.email bench@example.com
    git config --global init.defaultBranch main
    printf 'BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n' >"$d/lib/Config/template.ini"
    local b m
    for ((b = 0; b < brands; b++)); do
        mkdir "$d/lib/232Code/Brand$b"
        for ((m = 0; m < 10; m++)); do
            printf 'BaudRate=9600\r\nParity=0\r\nOpen=02 00 00 00 00 02\r\nClose=02 01 00 00 00 03\r\nRgb=02 03 00 00 02 01 01 09\r\nDefine=02 03 00 00 02 01 1A 22\r\n' \
                >"$d/lib/232Code/Brand$b/Model$m.ini"
        done
    done
    git init -q --bare "$d/remote.git"
    (cd "$d/lib" && "$qarvex" team init --remote "file://$d/remote.git" >/dev/null && "$qarvex" sync >/dev/null)
    git clone -q "file://$d/remote.git" "$d/other"
    echo 0 >"$d/round"
}

# The other laptop pushes one change, this one commits one; then the timed step.
round() {
    local d=$1 step=$2 n
    export HOME=$d/home GIT_CONFIG_NOSYSTEM=1
    n=$(($(cat "$d/round") + 1))
    echo "$n" >"$d/round"
    printf '; other %s\r\n' "$n" >>"$d/other/232Code/Brand$((n % brands))/Model1.ini"
    git -C "$d/other" commit -qam "other $n"
    git -C "$d/other" pull -q --no-edit --no-rebase
    git -C "$d/other" push -q
    printf '; this %s\r\n' "$n" >>"$d/lib/232Code/Brand$((n % brands))/Model2.ini"
    git -C "$d/lib" commit -qam "this $n"
    local start end
    # Counting: the step's git processes through the stand-in and git's trace (see count below).
    local with=()
    if [ -n "${COUNT:-}" ]; then
        : >"$d/started"
        : >"$d/trace"
        with=(env "PATH=$d/stand-in:$PATH" "GIT_TRACE=$d/trace")
    fi
    start=$(date +%s%N)
    if [ "$step" = tool ]; then
        (cd "$d/lib" && "${with[@]}" "$qarvex" sync >/dev/null)
    else
        "${with[@]}" git -C "$d/lib" pull -q --no-edit --no-rebase &&
            "${with[@]}" git -C "$d/lib" push -q origin HEAD:main
    fi
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# One round of each with its git processes counted.
count() {
    local d=$1 step
    mkdir -p "$d/stand-in"
    printf '#!/bin/sh\necho "$*" >>"%s"\nexec "%s" "$@"\n' "$d/started" "$(command -v git)" >"$d/stand-in/git"
    chmod +x "$d/stand-in/git"
    for step in tool git; do
        COUNT=1 round "$d" "$step" >/dev/null
        printf '%-20s %2d git processes started by the step, %2d in all\n' \
            "$([ "$step" = tool ] && echo "qarvex sync:" || echo "git pull + git push:")" \
            "$(wc -l <"$d/started")" "$(grep -c 'trace: built-in' "$d/trace")"
    done
}

case "$mode" in
setup) setup "$dir" ;;
count)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    setup "$work"
    round "$work" tool >/dev/null # warm-up
    round "$work" git >/dev/null
    count "$work"
    ;;
round) round "$dir" "$what" >/dev/null ;;
all)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    echo "library: $brands brands x 10 models; $runs rounds each"
    setup "$work"
    round "$work" tool >/dev/null # warm-up
    round "$work" git >/dev/null
    for ((i = 0; i < runs; i++)); do
        round "$work" tool >>"$work/tool.us"
        round "$work" git >>"$work/git.us"
    done
    tool=$(median <"$work/tool.us")
    byhand=$(median <"$work/git.us")
    echo "qarvex sync:         $((tool / 1000)) ms (median)"
    echo "git pull + git push: $((byhand / 1000)) ms (median)"
    awk -v a="$tool" -v b="$byhand" 'BEGIN {printf "ratio: %.2f\n", a / b}'
    ;;
esac
