// segpack kattis|cms SRC OUT [options]: a folder of instances made into a
// judge-ready package (package_builder.h).

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "run/process_setup.h"
#include "run/tool_command_line.h"
#include "textio/byte_display.h"
#include "textio/exit_codes.h"
#include "tools/out_of_memory.h"
#include "tools/package_builder.h"
#include "tools/package_sources.h"
#include "tools/package_tree.h"
#include "tools/package_zip.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segpack",
    .usage =
        "Usage: segpack kattis SRC OUT [--name NAME] [--samples GLOB] [--zip]\n"
        "  or:  segpack cms SRC OUT [--statement FILE] [--samples GLOB]\n",
    .help =
        "Makes a judge-ready package from the folder SRC of instances: NAME.in for\n"
        "each test and, where the setter has one, NAME.ans. Every instance is checked\n"
        "as segvalidate checks it; a given answer must be accepted by segcheck, a\n"
        "missing one is made by the solver. Any validation error, rejected answer or\n"
        "instance no answer can spell refuses the package: every problem is told and\n"
        "nothing is written. OUT must not exist.\n"
        "\n"
        "kattis writes a Kattis problem package (problemtools, DOMjudge) in the folder\n"
        "OUT, whose name must be lowercase letters and digits: problem.yaml,\n"
        "problem_statement/problem.en.tex (a stub), data/sample/ and data/secret/,\n"
        "input_validators/segvalidate/ and output_validators/segcheck/ (build and run,\n"
        "run being segvalidate-kattis and segcheck-kattis), and\n"
        "submissions/accepted/segment.cpp. With --zip OUT is a zip archive (NAME.zip)\n"
        "holding the same tree, with the Unix modes stored.\n"
        "\n"
        "cms writes a CMS task folder in the Italian YAML layout that cmsImportTask\n"
        "reads: task.yaml, input/inputK.txt, output/outputK.txt, check/checker\n"
        "(segcheck-cms) and statement/statement.pdf.\n"
        "\n"
        "Tests are taken in byte order of their names. Progress (instance k of N) and\n"
        "a summary go to standard error.\n"
        "\n"
        "Options:\n"
        "  --name NAME       kattis: the problem's name (default: OUT's name)\n"
        "  --samples GLOB    instances whose file name, with or without .in, matches\n"
        "                    GLOB are the samples (data/sample/, public_testcases)\n"
        "  --zip             kattis: write the package as the zip archive OUT\n"
        "  --statement FILE  cms: the statement PDF (default: a one-page stub)\n"
        "  --bin DIR         (both) take segcheck-kattis, segvalidate-kattis and\n"
        "                    segcheck-cms from DIR (default: segpack's own folder)\n"
        "  --help            display this help and exit\n"
        "  --version         output version information and exit\n"
        "  --                end of options: a following name may begin with '-'\n"
        "\n"
        "Exit status:\n"
        "  0                 the package was written\n"
        "  1                 the package was refused or could not be written; nothing\n"
        "                    is left behind\n"
        "  2                 wrong usage\n",
};

constexpr segcheck::OptionSpec kOptions[] = {
    {"--name", true}, {"--samples", true}, {"--zip"}, {"--statement", true}, {"--bin", true}};

std::string withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder this executable is in, or "." when the system does not say.
std::string ownFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string self(path, static_cast<std::size_t>(length));
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : self.substr(0, slash);
}

void tell(const std::string& line) {
  std::fputs(("segpack: " + line + "\n").c_str(), stderr);
}

std::string withThousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
    grouped += digits[k];
  }
  return grouped;
}

std::string plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

int runMain(int argc, char** argv) {
  const segcheck::ParsedCommandLine commandLine =
      segcheck::parseToolCommandLine(argc, argv, kOptions);
  if (const std::optional<int> status = segcheck::answerCommandLine(kTool, commandLine)) {
    return *status;
  }
  const auto& operands = commandLine.operands;
  if (operands.empty()) return segcheck::reportUsageError(kTool, "no judge named (kattis or cms)");
  const std::string_view judge = operands[0];
  if (judge != "kattis" && judge != "cms") {
    return segcheck::reportUsageError(
        kTool, "unknown judge '" + segcheck::displayBytes(judge) + "' (kattis or cms)");
  }
  if (operands.size() < 3) return segcheck::reportUsageError(kTool, "SRC and OUT are both needed");
  if (operands.size() > 3) return segcheck::reportUsageError(kTool, "too many arguments");
  const bool kattis = judge == "kattis";
  for (const std::string_view option : {"--name", "--zip"}) {
    if (!kattis && commandLine.has(option)) {
      return segcheck::reportUsageError(kTool, std::string(option) + " is for kattis only");
    }
  }
  if (kattis && commandLine.has("--statement")) {
    return segcheck::reportUsageError(kTool, "--statement is for cms only");
  }
  if (operands[1].empty() || operands[2].empty()) {
    return segcheck::reportUsageError(kTool, "SRC and OUT must not be empty");
  }

  segcheck::PackageRequest request;
  request.layout = kattis ? segcheck::PackageLayout::kKattis : segcheck::PackageLayout::kCms;
  request.source = withoutTrailingSlashes(operands[1]);
  const std::string output = withoutTrailingSlashes(operands[2]);
  const bool zip = commandLine.has("--zip");
  request.shortName = baseName(output);
  if (zip) {
    if (!request.shortName.ends_with(".zip") && !request.shortName.ends_with(".kpp")) {
      return segcheck::reportUsageError(kTool, "with --zip, OUT names the archive: NAME.zip");
    }
    request.shortName.resize(request.shortName.size() - 4);
  }
  if (kattis && !segcheck::isKattisShortName(request.shortName)) {
    return segcheck::reportUsageError(
        kTool, "a Kattis problem's name must be lowercase letters and digits, not '" +
                   segcheck::displayBytes(request.shortName) + "'");
  }
  request.problemName = std::string(commandLine.value("--name").value_or(""));
  request.samplesGlob = std::string(commandLine.value("--samples").value_or(""));
  request.statementFile = std::string(commandLine.value("--statement").value_or(""));
  request.binaryFolder =
      commandLine.has("--bin") ? withoutTrailingSlashes(*commandLine.value("--bin")) : ownFolder();

  segcheck::PackageTree tree;
  segcheck::PackageSummary summary;
  const auto progress = [](int k, int n, std::string_view name) {
    tell("instance " + std::to_string(k) + " of " + std::to_string(n) + ": " +
         segcheck::displayBytes(name));
  };
  std::optional<segcheck::ToolActivity> activity;
  activity.emplace("building the package from '" + segcheck::displayBytes(request.source) + "'");
  const segcheck::ToolError built = segcheck::buildPackage(request, progress, tree, summary);
  activity.reset();
  for (const std::string& warning : summary.warnings) tell("warning: " + warning);
  if (!kattis && !segcheck::isIdentifier(request.shortName)) {
    tell("warning: the CMS task name '" + segcheck::displayBytes(request.shortName) +
         "' is not an identifier (letters, digits and '_', not beginning with a digit): CMS "
         "and the contest's scripts may refuse it");
  }
  if (built) {
    tell(built.reason);
    return segcheck::kPackRefused;
  }
  const segcheck::ToolError written =
      zip ? segcheck::writePackageZip(tree, output) : segcheck::writePackageFolder(tree, output);
  if (written) {
    tell(written.reason + "; nothing written");
    return segcheck::kPackRefused;
  }
  tell("wrote the " + std::string(kattis ? "Kattis package" : "CMS task") + " '" +
       segcheck::displayBytes(output) + "': " + plural(summary.tests, "test", "tests") + " (" +
       plural(summary.samples, "sample", "samples") + "), " +
       plural(summary.answersMade, "answer", "answers") + " made by the solver, " +
       withThousands(summary.bytes) + " bytes");
  return segcheck::kPackWritten;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segpack", segcheck::kPackRefused, [&] { return runMain(argc, argv); });
}
