#include "tools/package_sources.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"

namespace segcheck {

namespace {

std::string quoted(const std::string& name) {
  std::string text = "'";
  text += displayBytes(name);
  text += '\'';
  return text;
}

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool matchesGlob(const std::string& glob, const std::string& name) {
  return !glob.empty() && (::fnmatch(glob.c_str(), name.c_str(), 0) == 0 ||
                           ::fnmatch(glob.c_str(), (name + ".in").c_str(), 0) == 0);
}

// Why the entry cannot be read as a file; empty when it can.
std::string unusable(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return "cannot be examined: " + describeSystemError(errno);
  const bool link = S_ISLNK(info.st_mode);
  if (link && ::stat(path.c_str(), &info) != 0) {
    if (errno == ELOOP) return "is a symbolic link in a loop";
    if (errno == ENOENT) return "is a symbolic link to nothing";
    return "is a symbolic link that cannot be followed: " + describeSystemError(errno);
  }
  const std::string what = link ? "is a symbolic link to " : "is ";
  if (S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return what + "a folder, not a file";
  if (S_ISFIFO(info.st_mode)) return what + "a FIFO, not a file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return what + "a device, not a file";
  if (S_ISSOCK(info.st_mode)) return what + "a socket, not a file";
  return what + "not a regular file";
}

enum class Ending { kNone, kInstance, kAnswer };

// ".in" or ".ans" in any letter case; `exact` tells whether in lower case.
Ending endingOf(const std::string& file, bool& exact) {
  const std::string lower = lowerAscii(file);
  exact = false;
  if (lower.ends_with(".in")) {
    exact = file.ends_with(".in");
    return Ending::kInstance;
  }
  if (lower.ends_with(".ans")) {
    exact = file.ends_with(".ans");
    return Ending::kAnswer;
  }
  return Ending::kNone;
}

}  // namespace

bool isIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

Failure scanSourceFolder(const std::string& folder, const std::string& samplesGlob,
                         SourceScan& scan) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) {
    return {kPathNotFound, cannotMessage("read the folder", folder, describeSystemError(errno))};
  }
  std::vector<std::string> files;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string file = entry->d_name;
    if (file != "." && file != "..") files.push_back(file);
  }
  ::closedir(directory);
  std::sort(files.begin(), files.end());

  scan = SourceScan{};
  std::map<std::string, std::string> answers;  // NAME -> NAME.ans, usable ones
  std::map<std::string, std::string> byLowerName;
  for (const std::string& file : files) {
    bool exact = false;
    const Ending ending = endingOf(file, exact);
    if (ending == Ending::kNone) continue;
    const std::string suffix = ending == Ending::kInstance ? ".in" : ".ans";
    const std::string name = file.substr(0, file.size() - suffix.size());
    if (!exact) {
      scan.refusals.push_back(quoted(file) + ": segpack takes NAME" + suffix + " with '" + suffix +
                              "' in lower case; rename it");
      continue;
    }
    if (name.empty()) {
      scan.refusals.push_back(quoted(file) + ": no NAME before '" + suffix + "'");
      continue;
    }
    const std::string path = folder + "/" + file;
    if (const std::string why = unusable(path); !why.empty()) {
      scan.refusals.push_back(quoted(file) + ": " + why +
                              (ending == Ending::kAnswer
                                   ? " (its test is not given the solver's answer instead)"
                                   : ""));
      continue;
    }
    const auto [other, fresh] = byLowerName.emplace(lowerAscii(file), file);
    if (!fresh) {
      scan.warnings.push_back(quoted(other->second) + " and " + quoted(file) +
                              " differ only in letter case: they collide where the package is "
                              "unpacked on a file system that ignores case");
    }
    if (ending == Ending::kAnswer) {
      answers[name] = path;
      continue;
    }
    SourceInstance instance;
    instance.name = name;
    instance.instancePath = path;
    instance.sample = matchesGlob(samplesGlob, name);
    scan.instances.push_back(std::move(instance));
  }
  for (SourceInstance& instance : scan.instances) {
    const auto answer = answers.find(instance.name);
    if (answer == answers.end()) continue;
    instance.answerPath = answer->second;
    answers.erase(answer);
  }
  for (const auto& [name, path] : answers) {
    scan.warnings.push_back(quoted(name + ".ans") + " has no " + quoted(name + ".in") +
                            " beside it: it is left out");
  }
  const bool anySample = std::any_of(scan.instances.begin(), scan.instances.end(),
                                     [](const SourceInstance& i) { return i.sample; });
  if (!samplesGlob.empty() && !anySample) {
    scan.warnings.push_back("--samples " + quoted(samplesGlob) + " matches no instance");
  }
  return {};
}

}  // namespace segcheck
