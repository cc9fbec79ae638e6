#include "textio/failure_text.h"

#include <cstring>

#include "textio/exit_codes.h"

namespace segcheck {

namespace {

std::string reasonOf(uint16_t code, int systemError) {
  if (systemError != 0) return describeSystemError(systemError);
  if (code == kDiskFull) return "a write fell short (the medium is full)";
  return {};
}

}  // namespace

std::string describeSystemError(int systemError) {
  return std::strerror(systemError);
}

std::string cannotMessage(std::string_view what, std::string_view name, std::string_view reason,
                          std::string_view unnamed) {
  std::string message = "cannot ";
  message += what;
  if (!name.empty()) {
    message += " '";
    message += name;
    message += "'";
  } else if (!unnamed.empty()) {
    message += " (";
    message += unnamed;
    message += ")";
  }
  if (!reason.empty()) {
    message += ": ";
    message += reason;
  }
  return message;
}

std::string fileFailureMessage(const TextReader& reader, std::string_view what) {
  return cannotMessage(what, reader.name(), reasonOf(reader.errorCode(), reader.systemError()),
                       "standard input");
}

std::string fileFailureMessage(const TextWriter& writer, std::string_view what) {
  return cannotMessage(what, writer.name(), reasonOf(writer.errorCode(), writer.systemError()),
                       "standard output");
}

Failure fileFailure(const TextReader& reader, std::string_view what) {
  if (reader.errorCode() == 0) return {};
  return {reader.errorCode(), fileFailureMessage(reader, what)};
}

Failure fileFailure(const TextWriter& writer, std::string_view what) {
  if (writer.errorCode() == 0) return {};
  return {writer.errorCode(), fileFailureMessage(writer, what)};
}

}  // namespace segcheck
