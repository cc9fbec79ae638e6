// What goes into a judge package: the files of a Kattis problem package
// (legacy or 2023-07 format) or of a CMS task folder, made from tests that
// have already passed and the programs to ship. Nothing here reads or
// writes a file (a setter's file is only referred to); the tree is written whole by package_tree or
// package_zip.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/package_tree.h"

namespace segcheck {

// The Kattis problem package format. Legacy is what every judge imports
// today (DOMjudge 8 needs it); 2023-07 is problemtools' 2023-07-draft.
enum class KattisFormat { kLegacy, k2023_07 };

enum class StatementKind { kStub, kPdf, kTex, kMarkdown };

struct PackageContent {
  // The Kattis problem's folder name, the CMS task's name.
  std::string shortName;
  // Kattis: the problem's name in problem.yaml and the statement stub;
  // empty: the short name.
  std::string problemName;
  // CMS: the task's title; empty: "Text segmentation (SHORT_NAME)".
  std::string title;
  KattisFormat format = KattisFormat::kLegacy;
  // Kattis: the problem's UUID (isUuid).
  std::string uuid;
  // Kattis: legacy's author, 2023-07's credits; empty: none.
  std::string author;
  // Kattis: one of the format's licence names (isKattisLicense).
  std::string license = "unknown";
  std::string rightsOwner;
  // Seconds, as isTimeLimit takes them: .timelimit and 2023-07's
  // limits.time_limit for Kattis, task.yaml's time_limit for CMS.
  std::string timeLimit = "1.0";
  // Kattis legacy: validator_flags asks segcheck-kattis for teammessage.txt.
  bool teamFeedback = false;
  StatementKind statementKind = StatementKind::kStub;
  // The statement's bytes (kPdf, kTex, kMarkdown).
  std::string statement;
};

struct PackagedTest {
  std::string name;  // the source's file name without ".in"
  bool sample = false;
  // The setter's instance file; the setter's answer file, or the solver's
  // answer as bytes.
  FileContent instance;
  FileContent answer;
};

// Adds the Kattis problem package: problem.yaml, .timelimit, the statement,
// data/sample and data/secret, the input validator and the output
// validator (each a folder with `build` and the prebuilt `run`), the
// accepted solution and the three wrong answers.
void addKattisPackage(const PackageContent& content, const std::vector<PackagedTest>& tests,
                      std::string inputValidator, std::string outputValidator, PackageTree& tree);

// Adds the CMS task folder: task.yaml, input/inputK.txt, output/outputK.txt,
// check/checker, statement/statement.pdf and test_names.txt (cmsTestNames).
void addCmsTask(const PackageContent& content, const std::vector<PackagedTest>& tests,
                std::string checker, PackageTree& tree);

// test_names.txt of a CMS task: one line per test, "inputK.txt", a tab and
// the setter's file name (NAME.in), LF.
std::string cmsTestNames(const std::vector<PackagedTest>& tests);

// The licence names of the Kattis format: unknown, public domain, cc0,
// cc by, cc by-sa, educational, permission.
bool isKattisLicense(std::string_view license);

// 8-4-4-4-12 hexadecimal digits.
bool isUuid(std::string_view uuid);

// A random (version 4) UUID in lower case.
std::string randomUuid();

// A number of seconds: digits, optionally "." and digits, above 0 and at
// most 3600.
bool isTimeLimit(std::string_view seconds);

// The kind of a statement file, from its bytes (a PDF begins with "%PDF-")
// and its name (".tex", ".md"); nullopt when it is none of these, with the
// reason.
std::optional<StatementKind> statementKindOf(std::string_view name, std::string_view bytes,
                                             std::string& reason);

}  // namespace segcheck
