// What every tool of this project sets up before it reads or writes a file:
// the standard handles kept reserved, and the signals that would end the
// process silently turned into failures it reports.
#pragma once

namespace segcheck {

// A harness may start the checker with standard input, output or error
// closed. The first file the checker opened would then receive that number,
// and a line meant for standard output could land in the verdict file. Each
// closed standard handle is therefore taken by /dev/null opened the other way
// round (write-only for input, read-only for output and error), so that
// using it still fails with "invalid handle" as it would have, while no file
// of the run can take its number.
void reserveStandardHandles();

// reserveStandardHandles, and SIGPIPE and SIGXFSZ ignored: a write to a
// closed pipe then fails with EPIPE, a write beyond the file-size limit with
// EFBIG, and the tool reports either like any other failed write instead of
// being killed without a word.
void prepareProcess();

}  // namespace segcheck
