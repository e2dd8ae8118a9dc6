"""The figures kept as information that are not a size's: the core lens render against a plain copy
(Google Benchmark), and the executable's size and imports."""

import re
import subprocess

from .settings import NATIVE_BUILD


def lens_render_words(min_time):
    """What lens_bench says of the core lens render against a plain 64 x 64 x 3 copy."""
    done = subprocess.run(
        [str(NATIVE_BUILD / "bench" / "lens_bench"), f"--benchmark_min_time={min_time}"],
        capture_output=True,
        text=True,
    )
    found = re.search(r"lens render[^:]*: ([0-9.]+) x\s+\((.*?); goal", done.stdout)
    if not found:
        return f"not measured: lens_bench printed {done.stdout.strip()[-200:]!r}"
    return f"{float(found.group(1)):.2f}× a plain copy of the same bytes ({found.group(2)})"


def executable(exe, system32):
    """The executable's bytes, the DLLs it imports, and those of them the system does not provide."""
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(exe)], capture_output=True, text=True).stdout
    imports = sorted(set(re.findall(r"DLL Name: (\S+)", dump)))
    # Wine puts a file in the prefix's system32 for each DLL of the system it provides.
    present = {path.name.lower() for path in system32.iterdir()}
    return {
        "exe_bytes": exe.stat().st_size,
        "imports": imports,
        "not_system": [name for name in imports if name.lower() not in present],
    }
