#include "tools/package_builder.h"

#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "adapters/judging.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "textio/failure_text.h"
#include "tools/instance_validator.h"
#include "tools/package_polygon.h"
#include "tools/package_sources.h"
#include "tools/solver.h"
#include "tools/whole_file.h"

namespace segcheck {

namespace {

// The instance's validation errors, one line each; empty when it has none.
std::vector<std::string> validationProblems(const SourceInstance& instance) {
  const std::string file = displayBytes(instance.name + ".in");
  ValidationReport report;
  // Only the errors are told, and each kind of error is found at most once
  // (a count in its message tells how often): the first few of each kind,
  // what is kept without keepAll, are all of them, and the warnings and
  // notes of a large dictionary are only counted.
  if (const Failure error = validateInstance(instance.instancePath, report, {.keepAll = false})) {
    return {file + ": " + error.reason};
  }
  std::vector<std::string> problems;
  for (const Finding& finding : report.findings) {
    if (finding.severity != Severity::kError) continue;
    std::string line = formatFinding(file, finding, false);
    if (line.ends_with('\n')) line.pop_back();
    problems.push_back(std::move(line));
  }
  return problems;
}

// The answer of the test: the setter's file, once segcheck accepts it, or
// the solver's, with a line end. Empty problems: `answer` is set.
std::vector<std::string> answerOf(const SourceInstance& instance, FileContent& answer, bool& made) {
  made = instance.answerPath.empty();
  if (made) {
    if (const Failure error = leastAnswer(instance.instancePath, answer.bytes)) {
      return {displayBytes(instance.name + ".in") + ": no answer can be made: " + error.reason};
    }
    answer.bytes += '\n';
    return {};
  }
  // Identified before it is judged: the bytes packaged are the ones judged.
  if (const Failure error = identifySourceFile(instance.answerPath, answer.source)) {
    return {error.reason};
  }
  Submission submission;
  submission.instance = instance.instancePath;
  submission.juryAnswer = instance.answerPath;
  submission.contestantOutput = instance.answerPath;
  const Judgement judgement = judgeSubmission(submission);
  if (judgement.kind != Judgement::Kind::kAccepted) {
    return {displayBytes(instance.name + ".ans") + ": " + judgement.message};
  }
  return {};
}

// Reads a binary to be packaged from the binary folder.
bool readBinary(const PackageRequest& request, const std::string& name, std::string& bytes,
                std::vector<std::string>& problems, PackageSummary& summary) {
  const std::string path = request.binaryFolder + "/" + name;
  if (const Failure error = readWholeFile(path, "", bytes)) {
    problems.push_back(error.reason + " (segpack takes " + name +
                       " from its own folder, or from --bin DIR)");
    return false;
  }
  if (isDynamicallyLinked(bytes)) {
    summary.warnings.push_back("'" + path +
                               "' is dynamically linked; a judge host may lack its libraries "
                               "(a Release build links the tools statically)");
  }
  return true;
}

Failure refusal(const std::vector<std::string>& problems) {
  std::string reason = "nothing written: " + std::to_string(problems.size()) +
                       (problems.size() == 1 ? " problem" : " problems");
  for (const std::string& problem : problems) reason += "\n  " + problem;
  return {kGeneralFailure, reason};
}

}  // namespace

bool isKattisFileName(std::string_view name) {
  if (name.size() < 2) return false;
  const auto inner = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
  };
  const auto edge = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  return edge(name.front()) && edge(name.back()) && std::all_of(name.begin(), name.end(), inner);
}

bool isKattisShortName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

Failure listSourceInstances(const std::string& folder, const std::string& samplesGlob,
                            std::vector<SourceInstance>& instances) {
  SourceScan scan;
  if (Failure error = scanSourceFolder(folder, samplesGlob, scan)) return error;
  instances = std::move(scan.instances);
  return {};
}

Failure buildPackage(const PackageRequest& request, const PackageProgress& progress,
                     PackageTree& tree, PackageSummary& summary) {
  SourceScan scan;
  if (Failure error = scanSourceFolder(request.source, request.samplesGlob, scan)) return error;
  const std::vector<SourceInstance>& instances = scan.instances;
  if (instances.empty() && (scan.refusals.empty() || request.allowSkips)) {
    return {kFileNotFound, "no instance (NAME.in) in '" + request.source + "'"};
  }
  const bool kattis = request.layout == PackageLayout::kKattis;
  std::vector<std::string> problems;
  std::vector<PackagedTest> tests;
  summary = PackageSummary{};
  std::string first;
  std::string second;
  if (kattis) {
    readBinary(request, "segvalidate-kattis", first, problems, summary);
    readBinary(request, "segcheck-kattis", second, problems, summary);
  } else if (request.layout == PackageLayout::kCms) {
    readBinary(request, "segcheck-cms", first, problems, summary);
  }
  if (!problems.empty()) return refusal(problems);
  // The source folder's warnings before the binaries'.
  summary.warnings.insert(summary.warnings.begin(), scan.warnings.begin(), scan.warnings.end());
  // Every entry that looks like a test or an answer and cannot be used.
  for (const std::string& refusal : scan.refusals) {
    if (request.allowSkips) {
      summary.warnings.push_back("left out (--allow-skips): " + refusal);
    } else {
      problems.push_back(refusal);
    }
  }
  const int count = static_cast<int>(instances.size());
  for (int k = 0; k < count; ++k) {
    const SourceInstance& instance = instances[k];
    if (progress) progress(k + 1, count, instance.name);
    if (kattis && !isKattisFileName(instance.name + ".in")) {
      problems.push_back(displayBytes(instance.name + ".in") +
                         ": not a name a Kattis package may hold (letters, digits, '.', '_' "
                         "and '-', beginning and ending with a letter or digit)");
      continue;
    }
    PackagedTest test{instance.name, instance.sample, {}, {}};
    // Identified before it is validated: the bytes packaged are the ones
    // checked, or the package is not written.
    std::vector<std::string> found;
    if (const Failure error = identifySourceFile(instance.instancePath, test.instance.source)) {
      found.push_back(error.reason);
    }
    if (found.empty()) found = validationProblems(instance);
    bool made = false;
    if (found.empty()) found = answerOf(instance, test.answer, made);
    if (!found.empty()) {
      problems.insert(problems.end(), found.begin(), found.end());
      continue;
    }
    summary.answersMade += made ? 1 : 0;
    summary.samples += instance.sample ? 1 : 0;
    tests.push_back(std::move(test));
  }
  if (!problems.empty()) return refusal(problems);
  tree = PackageTree{};
  if (kattis) {
    addKattisPackage(request.content, tests, std::move(first), std::move(second), tree);
  } else if (request.layout == PackageLayout::kCms) {
    addCmsTask(request.content, tests, std::move(first), tree);
    summary.testNames = cmsTestNames(tests);
  } else {
    addPolygonPackage(request.content, tests, tree);
  }
  summary.tests = static_cast<int>(tests.size());
  summary.bytes = tree.totalBytes();
  return {};
}

bool isDynamicallyLinked(std::string_view executable) {
  Elf64_Ehdr header;
  if (executable.size() < sizeof header) return false;
  std::memcpy(&header, executable.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    return false;
  }
  for (int k = 0; k < header.e_phnum; ++k) {
    const std::size_t at = header.e_phoff + static_cast<std::size_t>(k) * header.e_phentsize;
    Elf64_Phdr program;
    if (at + sizeof program > executable.size()) return false;
    std::memcpy(&program, executable.data() + at, sizeof program);
    if (program.p_type == PT_INTERP) return true;
  }
  return false;
}

}  // namespace segcheck
