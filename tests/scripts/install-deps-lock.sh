#!/usr/bin/env bash
# scripts/install-deps.sh waits while another apt holds the package lists' lock, and fails at once on any
# other failure of apt-get update. apt-get and sleep are stand-ins on PATH (no package is installed, no
# time passes): tests/scripts/install-deps-lock.sh SOURCE_DIR
set -euo pipefail
fail() { echo "install-deps-lock: $*" >&2 && exit 1; }
source_dir=$1 work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
# apt-get update fails as apt does while the lists are locked, for as many calls as $work/locked says.
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_LOG"
for arg in "$@"; do
    if [ "$arg" = update ]; then
        left=$(cat "$FAKE_APT_LOCKED")
        if [ "$left" = broken ]; then
            echo "E: The repository 'http://deb.example.org stable Release' does not have a Release file." >&2
            exit 100
        fi
        if [ "$left" -gt 0 ]; then
            echo $((left - 1)) >"$FAKE_APT_LOCKED"
            echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
            echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
            exit 100
        fi
        exit 0
    fi
done
exit 0
FAKE
printf '#!/bin/sh\necho "sleep $*" >>"$FAKE_APT_LOG"\n' >"$work/bin/sleep"
chmod +x "$work/bin/apt-get" "$work/bin/sleep"
# As root, so that no sudo is asked for (id is asked for the user).
printf '#!/bin/sh\n[ "$1" = -u ] && echo 0 || exec /usr/bin/id "$@"\n' >"$work/bin/id"
chmod +x "$work/bin/id"

export FAKE_APT_LOG=$work/log FAKE_APT_LOCKED=$work/locked
run() {
    : >"$FAKE_APT_LOG"
    echo "$1" >"$FAKE_APT_LOCKED"
    PATH=$work/bin:$PATH bash "$source_dir/scripts/install-deps.sh" qarvex-test-no-such-package \
        >"$work/out" 2>&1
}

# Locked for the first two tries: waited for, then installed.
run 2 || fail "gave up while the lists were locked: $(cat "$work/out")"
[ "$(grep -c ' update' "$FAKE_APT_LOG")" = 3 ] || fail "update not tried three times: $(cat "$FAKE_APT_LOG")"
[ "$(grep -c '^sleep 5' "$FAKE_APT_LOG")" = 2 ] || fail "no wait between the tries: $(cat "$FAKE_APT_LOG")"
grep -q 'install .*qarvex-test-no-such-package' "$FAKE_APT_LOG" || fail "nothing installed after the wait"
[ "$(grep -c 'waiting' "$work/out")" = 1 ] || fail "the wait not told once: $(cat "$work/out")"

# Any other failure of update: at once, with apt's words, nothing installed.
if run broken; then
    fail "a broken repository was not a failure"
fi
grep -q 'does not have a Release file' "$work/out" || fail "apt's message lost: $(cat "$work/out")"
! grep -q '^sleep' "$FAKE_APT_LOG" || fail "waited on a failure that is no lock"
! grep -q 'install' "$FAKE_APT_LOG" || fail "installed after update failed"
echo "install-deps-lock: ok"
