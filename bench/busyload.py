"""Busy processes for the benchmarks' rows "under load": one shell loop each, started before the
block and ended after it by their process ids, so that nothing else on the machine is touched."""

import contextlib
import os
import subprocess
import time


def cores():
    return len(os.sched_getaffinity(0))


@contextlib.contextmanager
def busy_processes(count):
    loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]
    try:
        time.sleep(0.2)  # for the scheduler to spread them over the cores
        yield
    finally:
        for loop in loops:
            loop.kill()
        for loop in loops:
            loop.wait()


def one_core():
    """The last core the benchmark may run on: the one-core yardstick is held to it."""
    return max(os.sched_getaffinity(0))
