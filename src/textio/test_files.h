// Helpers for the text-file tests: a fresh scratch directory removed with
// everything in it, whole-file reads and writes, and pipes.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/process.h"

namespace segcheck::textio_test {

// The suite's scratch directory: removed with everything in it.
using ScratchDir = segtest::ScratchDir;

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

inline bool isOpenHandle(int handle) {
  return fcntl(handle, F_GETFD) != -1;
}

// Both ends of a pipe, closed when still open at the end of the scope.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  Pipe() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    readEnd = ends[0];
    writeEnd = ends[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void closeRead() {
    if (readEnd >= 0) ::close(readEnd);
    readEnd = -1;
  }
  void closeWrite() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
  }
  // Writes the bytes in full (they must fit the pipe's buffer).
  void put(const std::string& bytes) {
    if (::write(writeEnd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("short pipe write");
    }
  }
  // Whatever the pipe holds, up to `limit` bytes; the write end must be closed.
  std::string drain(std::size_t limit = 1 << 16) {
    std::string bytes(limit, '\0');
    std::size_t total = 0;
    while (total < limit) {
      ssize_t count = ::read(readEnd, bytes.data() + total, limit - total);
      if (count <= 0) break;
      total += static_cast<std::size_t>(count);
    }
    bytes.resize(total);
    return bytes;
  }
};

}  // namespace segcheck::textio_test
