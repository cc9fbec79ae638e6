// What the single-source checker (check.cpp) needs of its file layer beyond
// os_file.h, whose services portable_file.cc gives over the C++ standard
// library alone: std::FILE in binary mode, so that no byte is translated.
//
// Handles are small numbers into a table of open files: 0, 1 and 2 are the
// standard input, output and error, the others are given out by
// openExisting, createOrTruncate and openDiscard.
//
// What the standard library cannot tell, and so differs from os_file.cc: a
// missing file is code 2 whether or not its folder exists (never 3), and
// isCharacterDevice is true for a discarding handle only.
#pragma once

#include <string>

namespace segcheck {

// The name of the system's null device: "NUL" on Windows, else "/dev/null".
const char* nullDeviceName();

// Whether openExisting would open the named file: opened and closed again.
bool opensForReading(const std::string& path);

}  // namespace segcheck
