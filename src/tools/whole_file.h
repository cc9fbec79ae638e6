// A file's content for the tools: whole in memory (segmake's lists, segpack's
// files), or handed over in blocks of a fixed size (the validator).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "textio/failure.h"

namespace segcheck {

// Reads the file `path` whole into `bytes`. A failure carries the file
// layer's code and "cannot open|read|close <what> '<path>': <reason>", with
// <what> ("text file", "word list") left out when it is empty. The path is
// shown by displayBytes, or as it is when `pathAsIs` (for a caller that
// shows the whole message so).
Failure readWholeFile(const std::string& path, std::string_view what, std::string& bytes,
                      bool pathAsIs = false);

// Hands the file `path` to take(block) front to back, one block of at most
// 64 KiB at a time, through one buffer: a pipe or a FIFO as well as a
// regular file, whatever its size. Failures as readWholeFile's.
using BlockTaker = std::function<void(std::string_view block)>;
Failure readInBlocks(const std::string& path, std::string_view what, const BlockTaker& take,
                     bool pathAsIs = false);

// The same from an open handle, which is left open; a failure is "cannot read
// (<unnamed>): <reason>".
Failure readHandleInBlocks(int handle, std::string_view unnamed, const BlockTaker& take);

}  // namespace segcheck
