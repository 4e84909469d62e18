#!/usr/bin/env python3
"""The rooms depend one way: every #include of a project file goes down the
order of rooms below, or stays in its own room. Prints that order, or each
include going up with the two rooms it ties together; exits 1 then, and when
a source file sits in a folder that is no room. Tests, benchmarks and build
folders are not rooms.

    room_check.py [REPO]
"""
import os
import re
import sys

# Ground first; the README's layout table lists them in this order.
ROOMS = [
    "keys",
    "shared",
    "client/sprites",
    "client/state",
    "client/world",
    "client/graphics",
    "client/link",
    "client/play",
    "client/scene",
    "client/script",
    "client/windows",
    "client/game",
    "client",
    "launcher/core",
    "launcher/ui",
    "launcher",
]
TOP = ("shared", "client", "keys", "launcher")
SOURCES = (".h", ".hpp", ".cpp", ".cc")
# Headers the build writes: the key file is included through the one that
# names the file chosen at configure time.
GENERATED = {"qm_keys.h": "keys"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def room_of(rel):
    """The room a repository-relative path belongs to, None outside them."""
    parts = rel.split("/")
    if parts[0] not in TOP:
        return None
    # A file directly in a top folder belongs to that folder's room; one in a
    # subfolder to the subfolder's (shared and keys have none).
    if len(parts) <= 2 or parts[0] in ("shared", "keys"):
        return parts[0]
    return parts[0] + "/" + parts[1]


def source_files(repo):
    files = {}
    for top in TOP:
        for folder, dirs, names in os.walk(os.path.join(repo, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(names):
                if name.endswith(SOURCES):
                    rel = os.path.relpath(os.path.join(folder, name), repo).replace(os.sep, "/")
                    files[rel] = room_of(rel)
    return files


def check(repo):
    rank = {room: i for i, room in enumerate(ROOMS)}
    files = source_files(repo)
    faults = []
    for rel, room in sorted(files.items()):
        if room not in rank:
            faults.append("%s: %s is not in the order of rooms" % (rel, room))
            continue
        with open(os.path.join(repo, rel), encoding="latin-1") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            # Includes name a file from the repository root, or beside the includer.
            target = inc if inc in files else os.path.normpath(
                os.path.join(os.path.dirname(rel), inc)).replace(os.sep, "/")
            other = files.get(target, GENERATED.get(inc))
            if other is None or other == room or other not in rank:
                continue
            if rank[other] > rank[room]:
                faults.append("an include going up ties %s and %s: %s -> %s"
                              % (room, other, rel, target))
    return faults


def main(argv):
    repo = argv[1] if len(argv) > 1 else "."
    if not os.path.isdir(repo):
        print("no such folder: %s" % repo, file=sys.stderr)
        return 2
    faults = check(repo)
    for line in faults:
        print(line)
    if faults:
        return 1
    print("one way, ground first: " + " < ".join(ROOMS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
