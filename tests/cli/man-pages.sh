#!/usr/bin/env bash
# The manual pages read cleanly: groff with every warning (on the terminal devices man uses: utf8 in a
# UTF-8 locale, ascii in the C and POSIX locales, where the Chinese names give way to their English ones)
# and mandoc's lint (style notes included) say nothing, and each page names its coding, so man-db's
# preconv reads its text the same on any locale.
# Usage: man-pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
    if ! head -n 1 "$page" | grep -q -- '-\*- coding: utf-8 -\*-'; then
        echo "$page: the first line does not name the coding" >&2
        status=1
    fi
    for device in utf8 ascii; do
        groff_out=$(preconv "$page" | groff -ww -z -man -T"$device" 2>&1)
        if [ -n "$groff_out" ]; then
            printf '%s: groff -ww -T%s:\n%s\n' "$page" "$device" "$groff_out" >&2
            status=1
        fi
    done
    mandoc_out=$(mandoc -Tlint -W style "$page" 2>&1 || true)
    if [ -n "$mandoc_out" ]; then
        printf '%s: mandoc -Tlint:\n%s\n' "$page" "$mandoc_out" >&2
        status=1
    fi
done
exit "$status"
