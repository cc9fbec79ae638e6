// Keeps the numbers of the standard handles reserved for the process.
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

}  // namespace segcheck
