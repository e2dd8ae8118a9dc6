"""A process's private bytes, in all and by mapping, from /proc/PID/smaps: what the process alone
holds, grouped as a reader looks for it (each DLL, .so or program by its file name, the C heap, the
stacks, the snapshot's DIB section, the other anonymous memory).

What counts is what the process holds that no other process shares and the system cannot drop and
read again: every dirty private page (the heaps, the snapshot, the pages of a DLL that its loading
wrote), and anonymous memory. A clean page of a mapped file (the code of a DLL) is not counted: the
kernel calls it private only while no other process maps the same page, so the same program would
hold more or less of it depending on what else runs on the machine (comctl32's pages count as 1.3
MiB of Tintorel's "private" memory alone, and as nothing while the same-UI floor runs beside it).
Such pages are shown apart."""

import dataclasses
import os

import psutil

C_HEAP = "[heap]: the C heap (malloc's, for Wine's Unix side and its libraries)"
SNAPSHOT = "anonymous: the mapping that holds the snapshot's DIB section"
ANONYMOUS = "anonymous: Windows heaps, thread stacks, Wine's own memory"
FILE_PAGES = "not counted: clean pages of mapped files that no other process maps now"


@dataclasses.dataclass
class Mapping:
    path: str  # "" for anonymous memory
    size_kib: int = 0
    clean_kib: int = 0  # Private_Clean
    dirty_kib: int = 0  # Private_Dirty

    @property
    def of_file(self):
        return self.path.startswith("/")

    @property
    def held_kib(self):
        """What the process alone holds of this mapping (the module's first lines say why)."""
        return self.dirty_kib + (0 if self.of_file else self.clean_kib)


def read_mappings(pid):
    """Every mapping of the process, in address order (psutil's reading of /proc/PID/smaps)."""
    return [
        # psutil names anonymous memory "[anon]"; the groups below call it by no path.
        Mapping("" if m.path == "[anon]" else m.path, m.size // 1024, m.private_clean // 1024, m.private_dirty // 1024)
        for m in psutil.Process(pid).memory_maps(grouped=False)
    ]


def private_kib(pid):
    """The private memory the process holds, in KiB."""
    return sum(mapping.held_kib for mapping in read_mappings(pid))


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
    """{group: KiB held}, and under FILE_PAGES the clean file pages that are not counted. With
    `snapshot_bytes`, the smallest anonymous mapping at least that large whose bytes cover most of
    it is the one that holds the snapshot (the kernel may have joined it to anonymous neighbours of
    the same rights)."""
    mappings = read_mappings(pid)
    holder = None
    if snapshot_bytes:
        wanted_kib = snapshot_bytes // 1024
        candidates = [m for m in mappings if not m.path and m.held_kib >= wanted_kib * 0.9]
        holder = min(candidates, key=lambda m: m.size_kib, default=None)
    files = {m.path.removesuffix(" (deleted)") for m in mappings if m.of_file}
    names = [os.path.basename(path) for path in files]
    twice = {name for name in names if names.count(name) > 1}
    groups = {FILE_PAGES: 0}
    for mapping in mappings:
        name = SNAPSHOT if mapping is holder else group_name(mapping.path, twice)
        groups[name] = groups.get(name, 0) + mapping.held_kib
        if mapping.of_file:
            groups[FILE_PAGES] += mapping.clean_kib
    return groups
