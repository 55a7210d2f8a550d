#!/usr/bin/env python3
"""The core's rooms include one way: failures/ <- files/ <- names/ <- proof/ <- recovery/ <- jobs/. A room
includes its own headers and those of the rooms before it, never one after it, and the core
includes nothing of the settings, the windows, the terminal or Qt.
    rooms.py SOURCE_FOLDER"""
import pathlib
import re
import sys

CORE = ["failures", "files", "names", "proof", "recovery", "jobs"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def faults(src):
    for rank, room in enumerate(CORE):
        for path in sorted((src / room).iterdir()):
            for bracket, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if bracket == "<":
                    if name.startswith("Q"):
                        yield f"{room}/{path.name} includes Qt's <{name}>"
                    continue
                target = name.split("/")[0] if "/" in name else room
                if target not in CORE:
                    yield f"{room}/{path.name} includes \"{name}\", outside the core"
                elif CORE.index(target) > rank:
                    yield f"{room}/{path.name} includes \"{name}\" of a later room"


def main():
    found = list(faults(pathlib.Path(sys.argv[1])))
    for fault in found:
        print(fault)
    if not found:
        print("every include of the core points one way")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
