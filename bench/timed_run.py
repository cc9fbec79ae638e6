"""One timed run of a command, as the bench scripts take it: spawned with
its standard output and error on /dev/null, timed from the spawn to its
end. Python 3 standard library only."""

import os
import time


def run(argv):
    """Wall seconds and exit status of one run of argv (argv[0] a path)."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status = os.waitpid(pid, 0)
    return time.perf_counter() - start, os.waitstatus_to_exitcode(status)
