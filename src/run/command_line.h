// The command tail and its words.
//
// A word is a maximal run of bytes 33..255; bytes 0..32 separate words, any
// number of them counting as one, and leading ones are skipped. There is no
// quoting: a quotation mark or a backslash is an ordinary byte.
#pragma once

#include <string>
#include <string_view>

namespace segcheck {

// The program's arguments (argv[1..argc-1]) joined by single spaces.
std::string commandTail(int argc, const char* const* argv);

// Word k (1 or more) of the tail; empty when the tail holds fewer words.
std::string_view commandArgument(std::string_view tail, int k);

}  // namespace segcheck
