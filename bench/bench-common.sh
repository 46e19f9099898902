# What the bench scripts share; sourced by them, never run alone.

# Nanoseconds of the wall clock.
now() { date +%s%N; }

# The median of the numbers given (the mean of the middle two for an even count).
median() {
    printf '%s\n' "$@" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Reads the options --runs N and --models N into runs and models (set to their defaults beforehand); any
# other word prints the usage and ends the script.
read_runs_and_models() {
    while [ $# -gt 0 ]; do
        case "$1" in
        --runs) runs=${2:?}; shift 2 ;;
        --models) models=${2:?}; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--models N]" >&2; exit 2 ;;
        esac
    done
}

# The program to time: $QARVEX, else the build's; ends the script when there is none.
qarvex_program() {
    local program=${QARVEX:-$1/build/src/app/qarvex}
    [ -x "$program" ] || { echo "$0: no program $program (build it, or set QARVEX)" >&2; exit 2; }
    echo "$program"
}
