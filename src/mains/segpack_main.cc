// segpack kattis|cms SRC OUT [options]: a folder of instances made into a
// judge-ready package (package_builder.h).

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/tool_command_line.h"
#include "cli/tool_statuses.h"
#include "run/process_setup.h"
#include "textio/byte_display.h"
#include "textio/failure_text.h"
#include "tools/out_of_memory.h"
#include "tools/package_builder.h"
#include "tools/package_layout.h"
#include "tools/package_sources.h"
#include "tools/package_tree.h"
#include "tools/package_zip.h"
#include "tools/whole_file.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segpack",
    .usage =
        "Usage: segpack kattis SRC OUT [--format legacy|2023-07] [--name NAME] [--zip]\n"
        "         [--uuid UUID] [--author NAME] [--license LICENSE]\n"
        "         [--rights-owner NAME] [--time-limit SECONDS] [--statement FILE]\n"
        "         [--team-feedback] [--samples GLOB] [--bin DIR] [--allow-skips]\n"
        "  or:  segpack cms SRC OUT [--title TITLE] [--time-limit SECONDS]\n"
        "         [--statement FILE] [--samples GLOB] [--bin DIR] [--allow-skips]\n"
        "  or:  segpack polygon SRC OUT [--time-limit SECONDS] [--samples GLOB]\n"
        "         [--allow-skips]\n",
    .help =
        "Makes a judge-ready package from the folder SRC of instances: NAME.in for\n"
        "each test and, where the setter has one, NAME.ans. Every instance is checked\n"
        "as segvalidate checks it; a given answer must be accepted by segcheck, a\n"
        "missing one is made by the solver. Any validation error, rejected answer or\n"
        "instance no answer can spell refuses the package: every problem is told and\n"
        "nothing is written. OUT must not exist and its folder must be writable; OUT,\n"
        "the options' files and the binaries are checked before any instance.\n"
        "\n"
        "Every entry of SRC that looks like a test or an answer (a name ending in .in\n"
        "or .ans in any letter case) and cannot be used refuses the package, named\n"
        "with its reason: a dangling or looping symbolic link, a folder, a FIFO or a\n"
        "device, a name with no NAME before the ending or with the ending in other\n"
        "letter case (X.IN); an unusable NAME.ans is never replaced by the solver's\n"
        "answer. With --allow-skips these entries are left out and each is named in\n"
        "a warning. An answer without its instance, a --samples pattern that matches\n"
        "nothing and names that differ only in letter case are warnings.\n"
        "\n"
        "kattis writes a Kattis problem package (problemtools, DOMjudge) in the folder\n"
        "OUT, whose name must be lowercase letters and digits: problem.yaml (with a\n"
        "uuid), .timelimit, the statement, data/sample/ and data/secret/, the input\n"
        "validator and the output validator (build and run, run being\n"
        "segvalidate-kattis and segcheck-kattis), submissions/accepted/segment.cpp and\n"
        "three programs in submissions/wrong_answer/. The legacy format (the default,\n"
        "which every judge imports; DOMjudge 8 needs it) has output_validators/segcheck/\n"
        "and problem_statement/; 2023-07 (problemtools' 2023-07-draft) has\n"
        "output_validator/, statement/, credits and limits.time_limit. With --zip OUT\n"
        "is a zip archive (NAME.zip) holding the same tree, with the Unix modes stored.\n"
        "\n"
        "cms writes a CMS task folder in the Italian YAML layout that cmsImportTask\n"
        "reads: task.yaml, input/inputK.txt, output/outputK.txt, check/checker\n"
        "(segcheck-cms), statement/statement.pdf and test_names.txt (which setter's\n"
        "file each inputK.txt is).\n"
        "\n"
        "polygon writes a Polygon problem package: problem.xml, tests/01, tests/01.a,\n"
        "... in the order of the tests, the checker as one testlib source\n"
        "(files/check.cpp, of type cpp.g++17) and solutions/ (the accepted solution\n"
        "tagged main, the three wrong answers tagged wrong-answer). The instances keep\n"
        "their CR LF line ends. See doc/polygon.md for Polygon and Codeforces.\n"
        "\n"
        "Tests are taken in byte order of their names. Progress (instance k of N) and\n"
        "a summary go to standard error.\n"
        "\n"
        "Options:\n"
        "  --format FORMAT      kattis: legacy (default) or 2023-07\n"
        "  --name NAME          kattis: the problem's name (default: OUT's name)\n"
        "  --zip                kattis: write the package as the zip archive OUT\n"
        "  --uuid UUID          kattis: the problem's UUID, kept across rebuilds\n"
        "                       (default: a new random one)\n"
        "  --author NAME        kattis: the author (legacy author, 2023-07 credits)\n"
        "  --license LICENSE    kattis: unknown (default), public domain, cc0, cc by,\n"
        "                       cc by-sa, educational or permission; all but unknown\n"
        "                       and public domain need --author or --rights-owner\n"
        "  --rights-owner NAME  kattis: who holds the rights (not with public domain)\n"
        "  --team-feedback      kattis, legacy: validator_flags team_feedback, so that\n"
        "                       teams see the verdict's message (teammessage.txt)\n"
        "  --title TITLE        cms: the task's title (default: Text segmentation (OUT))\n"
        "  --time-limit SECONDS the time limit, 1.0 by default: kattis .timelimit\n"
        "                       (DOMjudge) and 2023-07's limits.time_limit, cms\n"
        "                       time_limit, polygon problem.xml's time-limit\n"
        "  --statement FILE     a PDF (told by its first bytes; kattis also writes it as\n"
        "                       problem.pdf for DOMjudge), or for kattis a .tex (or with\n"
        "                       2023-07 a .md) statement in the format's place\n"
        "                       (default: a stub)\n"
        "  --samples GLOB       instances whose file name, with or without .in, matches\n"
        "                       GLOB are the samples (data/sample/, public_testcases)\n"
        "  --bin DIR            take segcheck-kattis, segvalidate-kattis and\n"
        "                       segcheck-cms from DIR (default: segpack's own folder)\n"
        "  --allow-skips        leave out the source entries that cannot be used, each\n"
        "                       named in a warning, instead of refusing the package\n"
        "  --help               display this help and exit\n"
        "  --version            output version information and exit\n"
        "  --                   end of options: a following name may begin with '-'\n"
        "\n"
        "Exit status:\n"
        "  0                    the package was written\n"
        "  1                    the package was refused or could not be written;\n"
        "                       nothing is left behind\n"
        "  2                    wrong usage\n",
};

constexpr segcheck::OptionSpec kOptions[] = {
    {"--name", true},         {"--samples", true},    {"--zip"},
    {"--statement", true},    {"--bin", true},        {"--format", true},
    {"--uuid", true},         {"--author", true},     {"--license", true},
    {"--rights-owner", true}, {"--time-limit", true}, {"--team-feedback"},
    {"--title", true},        {"--allow-skips"}};

constexpr std::string_view kKattisOnly[] = {"--name",         "--zip",          "--format",
                                            "--uuid",         "--author",       "--license",
                                            "--rights-owner", "--team-feedback"};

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

// The content options, checked; empty: they are usable, else the reason of
// the usage error.
std::string takeContentOptions(const segcheck::ParsedCommandLine& commandLine, bool kattis,
                               segcheck::PackageContent& content) {
  using segcheck::KattisFormat;
  const auto given = [&](std::string_view name) {
    return std::string(commandLine.value(name).value_or(""));
  };
  content.problemName = given("--name");
  content.title = given("--title");
  content.author = given("--author");
  content.rightsOwner = given("--rights-owner");
  content.teamFeedback = commandLine.has("--team-feedback");
  if (commandLine.has("--format")) {
    const std::string format = given("--format");
    if (format == "2023-07") {
      content.format = KattisFormat::k2023_07;
    } else if (format != "legacy") {
      return "unknown --format '" + segcheck::displayBytes(format) + "' (legacy or 2023-07)";
    }
  }
  if (content.teamFeedback && content.format != KattisFormat::kLegacy) {
    return "--team-feedback is for --format legacy only (the flag is legacy's validator_flags)";
  }
  if (commandLine.has("--time-limit")) {
    content.timeLimit = given("--time-limit");
    if (!segcheck::isTimeLimit(content.timeLimit)) {
      return "--time-limit takes seconds above 0 and at most 3600 (such as 1 or 2.5), not '" +
             segcheck::displayBytes(content.timeLimit) + "'";
    }
  }
  if (!kattis) return "";
  content.uuid = commandLine.has("--uuid") ? given("--uuid") : segcheck::randomUuid();
  if (!segcheck::isUuid(content.uuid)) {
    return "--uuid takes a UUID (8-4-4-4-12 hexadecimal digits), not '" +
           segcheck::displayBytes(content.uuid) + "'";
  }
  for (char& c : content.uuid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (commandLine.has("--license")) content.license = given("--license");
  if (!segcheck::isKattisLicense(content.license)) {
    return "unknown --license '" + segcheck::displayBytes(content.license) +
           "' (unknown, public domain, cc0, cc by, cc by-sa, educational or permission)";
  }
  if (content.license == "public domain" && !content.rightsOwner.empty()) {
    return "--rights-owner does not go with --license 'public domain' (nobody holds its rights)";
  }
  if (content.license != "unknown" && content.license != "public domain" &&
      content.author.empty() && content.rightsOwner.empty()) {
    return "--license '" + content.license +
           "' needs --author or --rights-owner (the format asks who holds the rights)";
  }
  return "";
}

// The statement given with --statement, read and told apart now, before any
// instance is checked; empty: usable, else the reason of the refusal.
std::string takeStatement(const std::string& file, bool kattis, segcheck::PackageContent& content) {
  using segcheck::StatementKind;
  if (const segcheck::Failure error = segcheck::readWholeFile(file, "", content.statement)) {
    return error.reason;
  }
  std::string reason;
  const std::optional<StatementKind> kind =
      segcheck::statementKindOf(file, content.statement, reason);
  const std::string named = "the statement '" + segcheck::displayBytes(file) + "': ";
  if (!kind) return named + reason;
  if (!kattis && *kind != StatementKind::kPdf) return named + "a CMS task takes a PDF only";
  if (*kind == StatementKind::kMarkdown && content.format == segcheck::KattisFormat::kLegacy) {
    return named + "the legacy format takes a .tex statement (a .md one needs --format 2023-07)";
  }
  content.statementKind = *kind;
  return "";
}

// OUT must not exist, and its folder must be one segpack can write into:
// told before any instance is checked. Empty: fine, else the reason.
std::string outputProblem(const std::string& output) {
  struct stat info;
  if (::lstat(output.c_str(), &info) == 0) {
    std::string text = "'";
    text += segcheck::displayBytes(output);
    text += "' exists already; the package is written only under a new name";
    return text;
  }
  const std::size_t slash = output.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : output.substr(0, slash));
  if (::stat(parent.c_str(), &info) != 0) {
    return segcheck::cannotMessage("write into the folder", parent,
                                   segcheck::describeSystemError(errno));
  }
  if (!S_ISDIR(info.st_mode)) {
    return segcheck::cannotMessage("write into the folder", parent,
                                   segcheck::describeSystemError(ENOTDIR));
  }
  if (::access(parent.c_str(), W_OK | X_OK) != 0) {
    return segcheck::cannotMessage("write into the folder", parent,
                                   segcheck::describeSystemError(errno));
  }
  return "";
}

}  // namespace

int runMain(int argc, char** argv) {
  const segcheck::ParsedCommandLine commandLine =
      segcheck::parseToolCommandLine(argc, argv, kOptions);
  if (const std::optional<int> status = segcheck::answerCommandLine(kTool, commandLine)) {
    return *status;
  }
  const auto& operands = commandLine.operands;
  if (operands.empty()) {
    return segcheck::reportUsageError(kTool, "no judge named (kattis, cms or polygon)");
  }
  const std::string_view judge = operands[0];
  if (judge != "kattis" && judge != "cms" && judge != "polygon") {
    return segcheck::reportUsageError(
        kTool, "unknown judge '" + segcheck::displayBytes(judge) + "' (kattis, cms or polygon)");
  }
  const bool polygon = judge == "polygon";
  for (const std::string_view option : {"--title", "--statement", "--bin"}) {
    if (polygon && commandLine.has(option)) {
      return segcheck::reportUsageError(kTool, std::string(option) + " is not for polygon");
    }
  }
  if (operands.size() < 3) return segcheck::reportUsageError(kTool, "SRC and OUT are both needed");
  if (operands.size() > 3) return segcheck::reportUsageError(kTool, "too many arguments");
  const bool kattis = judge == "kattis";
  for (const std::string_view option : kKattisOnly) {
    if (!kattis && commandLine.has(option)) {
      return segcheck::reportUsageError(kTool, std::string(option) + " is for kattis only");
    }
  }
  if (kattis && commandLine.has("--title")) {
    return segcheck::reportUsageError(kTool, "--title is for cms only");
  }
  if (operands[1].empty() || operands[2].empty()) {
    return segcheck::reportUsageError(kTool, "SRC and OUT must not be empty");
  }

  segcheck::PackageRequest request;
  request.layout = kattis    ? segcheck::PackageLayout::kKattis
                   : polygon ? segcheck::PackageLayout::kPolygon
                             : segcheck::PackageLayout::kCms;
  request.source = withoutTrailingSlashes(operands[1]);
  const std::string output = withoutTrailingSlashes(operands[2]);
  const bool zip = commandLine.has("--zip");
  segcheck::PackageContent& content = request.content;
  content.shortName = baseName(output);
  if (zip) {
    if (!content.shortName.ends_with(".zip") && !content.shortName.ends_with(".kpp")) {
      return segcheck::reportUsageError(kTool, "with --zip, OUT names the archive: NAME.zip");
    }
    content.shortName.resize(content.shortName.size() - 4);
  }
  if (kattis && !segcheck::isKattisShortName(content.shortName)) {
    return segcheck::reportUsageError(
        kTool, "a Kattis problem's name must be lowercase letters and digits, not '" +
                   segcheck::displayBytes(content.shortName) + "'");
  }
  if (const std::string reason = takeContentOptions(commandLine, kattis, content);
      !reason.empty()) {
    return segcheck::reportUsageError(kTool, reason);
  }
  request.samplesGlob = std::string(commandLine.value("--samples").value_or(""));
  request.allowSkips = commandLine.has("--allow-skips");
  request.binaryFolder =
      commandLine.has("--bin") ? withoutTrailingSlashes(*commandLine.value("--bin")) : ownFolder();

  if (const std::string problem = outputProblem(output); !problem.empty()) {
    tell(problem + "; nothing written");
    return segcheck::kPackRefused;
  }
  if (const auto statement = commandLine.value("--statement")) {
    if (const std::string problem = takeStatement(std::string(*statement), kattis, content);
        !problem.empty()) {
      tell("nothing written: " + problem);
      return segcheck::kPackRefused;
    }
  }

  segcheck::PackageTree tree;
  segcheck::PackageSummary summary;
  const auto progress = [](int k, int n, std::string_view name) {
    tell("instance " + std::to_string(k) + " of " + std::to_string(n) + ": " +
         segcheck::displayBytes(name));
  };
  std::optional<segcheck::ToolActivity> activity;
  activity.emplace("building the package from '" + segcheck::displayBytes(request.source) + "'");
  const segcheck::Failure built = segcheck::buildPackage(request, progress, tree, summary);
  activity.reset();
  for (const std::string& warning : summary.warnings) tell("warning: " + warning);
  if (request.layout == segcheck::PackageLayout::kCms &&
      !segcheck::isIdentifier(request.content.shortName)) {
    tell("warning: the CMS task name '" + segcheck::displayBytes(request.content.shortName) +
         "' is not an identifier (letters, digits and '_', not beginning with a digit): CMS "
         "and the contest's scripts may refuse it");
  }
  if (built) {
    tell(built.reason);
    return segcheck::kPackRefused;
  }
  const segcheck::Failure written =
      zip ? segcheck::writePackageZip(tree, output) : segcheck::writePackageFolder(tree, output);
  if (written) {
    tell(written.reason + "; nothing written");
    return segcheck::kPackRefused;
  }
  tell("wrote the " +
       std::string(kattis    ? "Kattis package"
                   : polygon ? "Polygon package"
                             : "CMS task") +
       " '" + segcheck::displayBytes(output) + "': " + plural(summary.tests, "test", "tests") +
       " (" + plural(summary.samples, "sample", "samples") + "), " +
       plural(summary.answersMade, "answer", "answers") + " made by the solver, " +
       withThousands(summary.bytes) + " bytes");
  if (kattis) {
    tell("format " +
         std::string(content.format == segcheck::KattisFormat::kLegacy ? "legacy" : "2023-07") +
         ", uuid " + content.uuid + " (--uuid " + content.uuid + " keeps it on a rebuild)");
  }
  // Which setter's file each test is, as test_names.txt has it.
  for (std::size_t at = 0; at < summary.testNames.size();) {
    const std::size_t end = summary.testNames.find('\n', at);
    std::string line = summary.testNames.substr(at, end - at);
    line.replace(line.find('\t'), 1, " is ");
    tell("  " + segcheck::displayBytes(line));
    at = end + 1;
  }
  return segcheck::kPackWritten;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segpack", segcheck::kPackRefused, [&] { return runMain(argc, argv); });
}
