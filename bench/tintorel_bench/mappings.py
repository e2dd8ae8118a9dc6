"""A process's private bytes by mapping (Private_Clean + Private_Dirty of each mapping in
/proc/PID/smaps), grouped as a reader looks for them: each DLL, .so or program by its file name, the
C heap, the stacks, the snapshot's DIB section, and the other anonymous memory."""

import os
import re

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$")
C_HEAP = "[heap]: the C heap (malloc's, for Wine's Unix side and its libraries)"
SNAPSHOT = "anonymous: the mapping that holds the snapshot's DIB section"
ANONYMOUS = "anonymous: Windows heaps, thread stacks, Wine's own memory"


def read_mappings(pid):
    """[(path or "", size in KiB, private KiB)] of every mapping of the process, in address order."""
    mappings = []
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            header = HEADER.match(line)
            if header:
                mappings.append([header.group(1).strip(), 0, 0])
            elif line.startswith("Size:"):
                mappings[-1][1] = int(line.split()[1])
            elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                mappings[-1][2] += int(line.split()[1])
    return [tuple(mapping) for mapping in mappings]


def group_name(path, folders_named):
    """The group a mapping's bytes count in, by its path (anonymous ones are told apart later): a
    file by its name, with its folder where two files of the same name are mapped (a DLL loaded
    from two places)."""
    if not path:
        return ANONYMOUS
    if path == "[heap]":
        return C_HEAP
    if path.startswith("["):
        return path  # [stack], [vvar], [vdso], [anon:...]
    path = path.removesuffix(" (deleted)")
    name = os.path.basename(path)
    return os.path.join(os.path.basename(os.path.dirname(path)), name) if name in folders_named else name


def private_by_group(pid, snapshot_bytes=0):
    """{group: private KiB}. With `snapshot_bytes`, the smallest anonymous mapping at least that large
    whose private bytes cover most of it is the one that holds the snapshot (the kernel may have
    joined it to anonymous neighbours of the same rights)."""
    mappings = read_mappings(pid)
    holder = None
    if snapshot_bytes:
        wanted_kib = snapshot_bytes // 1024
        candidates = [i for i, (path, size, private) in enumerate(mappings) if not path and private >= wanted_kib * 0.9]
        holder = min(candidates, key=lambda i: mappings[i][1], default=None)
    files = {path.removesuffix(" (deleted)") for path, _, _ in mappings if path.startswith("/")}
    names = [os.path.basename(path) for path in files]
    twice = {name for name in names if names.count(name) > 1}
    groups = {}
    for i, (path, _, private) in enumerate(mappings):
        name = SNAPSHOT if i == holder else group_name(path, twice)
        groups[name] = groups.get(name, 0) + private
    return groups
