#!/usr/bin/env python3
"""Holds every include of the source tree to the layers the build declares.

Each library is built from one folder and links the libraries below it; the
build writes them out as "folder: folders it links" lines. A quoted include
may name a file of its own folder or of a folder that its folder links,
directly or through others; anything else reaches up or sideways and fails,
as does a loop among the links themselves or a source folder that belongs to
no library.

A library with public headers (the game's C library) has a line
"headers FOLDER: LIBRARY FOLDER": the files under FOLDER belong to the library,
and an include that names one from there, <xal/records.h> or "xal/records.h",
is an include of that library. Test folders are not layers and are left out.

Usage: check_layers.py --root REPOSITORY --layers LAYERS_FILE
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+(?:"([^"]+)"|<([^>]+)>)', re.M)
SOURCE_SUFFIXES = (".c", ".cc", ".h")
SKIPPED_FOLDERS = {"build", "node_modules", ".git", "tests"}
HEADERS = "headers "


def read_layers(path):
    """{folder: set of folders it links} and {header folder: its library's
    folder}, from the build's lines."""
    layers = {}
    headers = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            folder, sep, below = line.partition(":")
            if not sep:
                sys.exit("%s:%d: not a 'folder: folders' line" % (path, number))
            if folder.startswith(HEADERS):
                owner = below.split()
                if len(owner) != 1:
                    sys.exit("%s:%d: not a 'headers folder: library folder' line" % (path, number))
                headers[folder[len(HEADERS):].strip()] = owner[0]
                continue
            layers.setdefault(folder.strip(), set()).update(below.split())
    for folder in layers:
        layers[folder].discard(folder)
    return layers, headers


def find_loop(layers):
    """One loop among the links, as a list of folders, or None."""
    state = {}
    trail = []

    def visit(folder):
        state[folder] = "open"
        trail.append(folder)
        for below in sorted(layers.get(folder, ())):
            if state.get(below) == "open":
                return trail[trail.index(below):] + [below]
            if below not in state:
                loop = visit(below)
                if loop:
                    return loop
        trail.pop()
        state[folder] = "done"
        return None

    for folder in sorted(layers):
        if folder not in state:
            loop = visit(folder)
            if loop:
                return loop
    return None


def reachable(layers):
    """{folder: every folder below it, through any number of links}."""
    closure = {}

    def below(folder):
        if folder not in closure:
            closure[folder] = set()
            for linked in layers.get(folder, ()):
                closure[folder] |= {linked} | below(linked)
        return closure[folder]

    for folder in layers:
        below(folder)
    return closure


def source_files(root, tops):
    for top in sorted(tops):
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(s for s in subfolders if s not in SKIPPED_FOLDERS)
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def library_of(folder, layers, headers):
    """The library folder that a source folder belongs to, or None."""
    if folder in layers:
        return folder
    for top, owner in headers.items():
        if folder == top or folder.startswith(top + "/"):
            return owner
    return None


def included_folder(root, name, quoted, layers, headers):
    """The library folder of the file an include names, its own folder when it
    belongs to none, or None for a generated or system header."""
    if quoted and os.path.isfile(os.path.join(root, name)):
        folder = os.path.dirname(name)
        return library_of(folder, layers, headers) or folder
    for top in sorted(headers):
        if os.path.isfile(os.path.join(root, top, name)):
            return headers[top]
    return None


def check(root, layers, headers):
    """The faults found, one message each."""
    faults = []
    loop = find_loop(layers)
    if loop:
        faults.append("the layers link in a loop: " + " -> ".join(loop))
    closure = reachable(layers)
    tops = {folder.split("/")[0] for folder in list(layers) + list(headers)}
    for path in source_files(root, tops):
        folder = library_of(os.path.dirname(path), layers, headers)
        if folder is None:
            faults.append("%s: its folder %s belongs to no library" % (path, os.path.dirname(path)))
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            quoted = match.group(1) is not None
            name = match.group(1) if quoted else match.group(2)
            line = text.count("\n", 0, match.start()) + 1
            target = included_folder(root, name, quoted, layers, headers)
            if target is None:
                continue  # a generated header, or the standard library's
            if target == folder or target in closure[folder]:
                continue
            if target not in layers:
                faults.append("%s:%d: includes %s, which belongs to no library" % (path, line, name))
            elif folder in closure.get(target, ()):
                faults.append("%s:%d: includes %s, but %s lies below %s: a loop" % (path, line, name, folder, target))
            else:
                faults.append("%s:%d: includes %s, but %s does not link %s" % (path, line, name, folder, target))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--layers", required=True)
    args = parser.parse_args()
    layers, headers = read_layers(args.layers)
    faults = check(args.root, layers, headers)
    for fault in faults:
        print(fault)
    if faults:
        print("layers: %d faults" % len(faults))
        return 1
    print("layers: %d folders, every include on a link, no loop" % len(layers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
