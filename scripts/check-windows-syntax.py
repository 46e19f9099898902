#!/usr/bin/env python3
"""Compiles every source file under src/ for 64-bit Windows with MinGW-w64, syntax only:
scripts/check-windows-syntax.py COMPILE_COMMANDS SOURCE_ROOT [JOBS]

COMPILE_COMMANDS is the compile_commands.json of a Linux configure of the whole program (the build's own
defines and include paths, Debian's Qt 6 headers among them); each file's command is run with the MinGW-w64
compiler, -fsyntax-only and the defines Qt's Windows platform target gives a MinGW build. No moc, no
linking: the Windows branches must compile without an error or a warning. A source file under src/ that the
configure does not compile fails too. Prints each failure and the count of files that pass; the status is
1 when one fails."""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

COMPILER = os.environ.get("MINGW_CXX", "x86_64-w64-mingw32-g++-posix")
WINDOWS_DEFINES = ["-DUNICODE", "-D_UNICODE", "-DWIN32", "-DWIN64", "-D_ENABLE_EXTENDED_ALIGNED_STORAGE",
                   "-DMINGW_HAS_SECURE_API=1"]
# Flags of the Linux build that take an argument or make no sense for a syntax check.
SKIP_WITH_ARGUMENT = {"-o", "-c", "-MF", "-MT", "-MQ"}
# The X11 parts of the Linux build (xcb) have no Windows form.
SKIP = {"-fPIC", "-fPIE", "-MD", "-MMD", "-DQARVEX_HAVE_XCB=1", "-DQARVEX_HAVE_FONTCONFIG=1"}


def windows_command(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = [COMPILER, "-fsyntax-only"] + WINDOWS_DEFINES
    skip_next = False
    for arg in args[1:]:
        if skip_next:
            skip_next = False
        elif arg in SKIP_WITH_ARGUMENT:
            skip_next = True
        elif arg not in SKIP and arg != entry["file"]:
            out.append(arg)
    return out + [entry["file"]]


def check(entry):
    done = subprocess.run(windows_command(entry), cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], done.returncode == 0 and not done.stderr.strip(), done.stderr


def main():
    database, root = sys.argv[1], os.path.realpath(sys.argv[2])
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count() or 1
    src = os.path.join(root, "src") + os.sep
    entries = {}
    for entry in json.load(open(database, encoding="utf-8")):
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if path.startswith(src):
            entries[path] = dict(entry, file=path)
    sources = sorted(os.path.join(folder, name) for folder, _, names in os.walk(src) for name in names
                     if name.endswith(".cpp"))
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(check, [entries[path] for path in sources if path in entries]))
    passed = 0
    for path, ok, errors in results:
        if ok:
            passed += 1
        else:
            print(f"-- {os.path.relpath(path, root)} does not compile for Windows:\n{errors}")
    for path in sources:
        if path not in entries:
            print(f"-- {os.path.relpath(path, root)} is compiled by no target of the configure")
    print(f"{passed} of {len(sources)} source files under src/ compile for Windows (syntax only)")
    return 0 if passed == len(sources) else 1


if __name__ == "__main__":
    sys.exit(main())
