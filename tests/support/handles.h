// Handles for the text-file tests: whether one is open, and a pipe whose
// ends are closed at the end of the scope.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace segcheck::test {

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

}  // namespace segcheck::test
