// The whole content of a file, for the tools that work on files in memory
// (the validator, segmake, segpack).
#pragma once

#include <string>
#include <string_view>

#include "tools/instance_loading.h"

namespace segcheck {

// Reads the file `path` whole into `bytes`. A failure carries the file
// layer's code and "cannot open|read|close <what> '<path>': <reason>", with
// <what> ("text file", "word list") left out when it is empty. The path is
// shown by displayBytes, or as it is when `pathAsIs` (for a caller that
// shows the whole message so).
ToolError readWholeFile(const std::string& path, std::string_view what, std::string& bytes,
                        bool pathAsIs = false);

}  // namespace segcheck
