"""What the benchmarks share: one measured run of a command, and the directory a benchmark works in."""

import os
import re
import shutil
import subprocess
import tempfile
import time


def timed(command):
    """Wall and processor seconds, peak resident kilobytes, exit status and what it printed, of one run.

    The command runs under /usr/bin/time -v (Debian package time); the processor time is its user and
    system time, the steadier figure on a busy machine."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report, \
            tempfile.TemporaryFile("w+") as printed:
        start = time.monotonic()
        status = subprocess.run(["/usr/bin/time", "-v", "-o", report.name] + command, stdout=printed,
                                stderr=subprocess.STDOUT).returncode
        wall = time.monotonic() - start
        text = report.read()
        field = lambda name: re.search(name + r": ([\d.]+)", text).group(1)
        cpu = float(field(r"User time \(seconds\)")) + float(field(r"System time \(seconds\)"))
        peak = int(field(r"Maximum resident set size \(kbytes\)"))
        printed.seek(0)
        return wall, cpu, peak, status, printed.read(2000)


def in_work_directory(work, prefix, bench):
    """Runs bench(directory) in `work`, or in a temporary directory that is removed afterwards."""
    directory = work or tempfile.mkdtemp(prefix=prefix)
    os.makedirs(directory, exist_ok=True)
    try:
        bench(directory)
    finally:
        if not work:
            shutil.rmtree(directory, ignore_errors=True)
