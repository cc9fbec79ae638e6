#include "tools/package_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

#include "segcheck/pack_templates.h"
#include "segcheck/version.h"

namespace segcheck {

namespace {

// The memory limit a CMS task is given; the checker and a solution by
// dynamic programming need a small part of it.
constexpr std::string_view kCmsMemoryLimit = "256";

// The flag segcheck-kattis reads (judge_conventions.h's kTeamFeedbackFlag);
// spelled here too, so that the package content needs no adapter.
constexpr std::string_view kTeamFeedbackFlag = "team_feedback";

std::string yamlQuoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 32 || byte == 127) {
      static const char kHex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string latexEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\textbackslash{}";
        break;
      case '~':
        escaped += "\\textasciitilde{}";
        break;
      case '^':
        escaped += "\\textasciicircum{}";
        break;
      case '{':
      case '}':
      case '$':
      case '&':
      case '#':
      case '_':
      case '%':
        escaped += '\\';
        escaped += c;
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string replaced(std::string_view text, std::string_view marker, std::string_view with) {
  std::string result(text);
  for (std::size_t at = result.find(marker); at != std::string::npos;
       at = result.find(marker, at + with.size())) {
    result.replace(at, marker.size(), with);
  }
  return result;
}

// A program folder as problemtools and DOMjudge take it: "run" is the
// prebuilt program, and "build" (which problemtools needs to see the folder
// as a program at all) only checks that "run" is still executable.
void addProgramFolder(PackageTree& tree, const std::string& folder, std::string program,
                      std::string_view what) {
  tree.add(folder + "/build",
           "#!/bin/sh\n# run is " + std::string(what) +
               ", prebuilt and statically linked by segpack: nothing to build.\ntest -x run\n",
           true);
  tree.add(folder + "/run", std::move(program), true);
}

std::string problemNameOf(const PackageContent& content) {
  return content.problemName.empty() ? content.shortName : content.problemName;
}

std::string problemYaml(const PackageContent& content) {
  const bool legacy = content.format == KattisFormat::kLegacy;
  std::string yaml = "# Written by segpack " + std::string(kVersion) + ".\n";
  if (!legacy) yaml += "problem_format_version: 2023-07-draft\n";
  yaml += "name: " + yamlQuoted(problemNameOf(content)) + "\n";
  yaml += "uuid: " + content.uuid + "\n";
  if (!content.author.empty()) {
    yaml += (legacy ? "author: " : "credits: ") + yamlQuoted(content.author) + "\n";
  }
  yaml += "license: " + yamlQuoted(content.license) + "\n";
  if (!content.rightsOwner.empty()) {
    yaml += "rights_owner: " + yamlQuoted(content.rightsOwner) + "\n";
  }
  if (legacy) {
    // The legacy format has no key for the time limit (.timelimit has it).
    yaml += "validation: custom\n";
    if (content.teamFeedback) yaml += "validator_flags: " + std::string(kTeamFeedbackFlag) + "\n";
  } else {
    yaml += "limits:\n  time_limit: " + content.timeLimit + "\n";
  }
  return yaml;
}

void addStatement(const PackageContent& content, PackageTree& tree) {
  const bool legacy = content.format == KattisFormat::kLegacy;
  const std::string folder = legacy ? "problem_statement/" : "statement/";
  const std::string stub =
      replaced(kStatementStubTex, "@NAME@", latexEscaped(problemNameOf(content)));
  switch (content.statementKind) {
    case StatementKind::kStub:
      tree.add(folder + "problem.en.tex", stub);
      return;
    case StatementKind::kTex:
      tree.add(folder + "problem.en.tex", content.statement);
      return;
    case StatementKind::kMarkdown:
      tree.add(folder + "problem.en.md", content.statement);
      return;
    case StatementKind::kPdf:
      // The format asks for a statement source beside it; DOMjudge shows
      // problem.pdf to the teams.
      tree.add(folder + "problem.en.tex", stub);
      tree.add(folder + (legacy ? "problem.pdf" : "problem.en.pdf"), content.statement);
      return;
  }
}

}  // namespace

void addKattisPackage(const PackageContent& content, const std::vector<PackagedTest>& tests,
                      std::string inputValidator, std::string outputValidator, PackageTree& tree) {
  const bool legacy = content.format == KattisFormat::kLegacy;
  tree.add("problem.yaml", problemYaml(content));
  // DOMjudge 8 and 9 take the time limit from here alone.
  tree.add(".timelimit", content.timeLimit + "\n");
  addStatement(content, tree);
  for (const PackagedTest& test : tests) {
    const std::string folder = test.sample ? "data/sample/" : "data/secret/";
    tree.add(folder + test.name + ".in", test.instance);
    tree.add(folder + test.name + ".ans", test.answer);
  }
  addProgramFolder(tree, "input_validators/segvalidate", std::move(inputValidator),
                   "segvalidate-kattis");
  addProgramFolder(tree, legacy ? "output_validators/segcheck" : "output_validator/segcheck",
                   std::move(outputValidator), "segcheck-kattis");
  tree.add("submissions/accepted/segment.cpp", std::string(kSolutionSource));
  tree.add("submissions/wrong_answer/not_least.cpp", std::string(kWrongNotLeastSource));
  tree.add("submissions/wrong_answer/changed_byte.cpp", std::string(kWrongChangedByteSource));
  tree.add("submissions/wrong_answer/no_full_stop.cpp", std::string(kWrongNoFullStopSource));
}

std::string cmsTestNames(const std::vector<PackagedTest>& tests) {
  std::string names;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    names += "input" + std::to_string(k) + ".txt\t" + tests[k].name + ".in\n";
  }
  return names;
}

void addCmsTask(const PackageContent& content, const std::vector<PackagedTest>& tests,
                std::string checker, PackageTree& tree) {
  std::string samples;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    if (!tests[k].sample) continue;
    if (!samples.empty()) samples += ",";
    samples += std::to_string(k);
  }
  const std::string title =
      content.title.empty() ? "Text segmentation (" + content.shortName + ")" : content.title;
  tree.add("task.yaml", "# Written by segpack " + std::string(kVersion) +
                            ". Import with: cmsImportTask PATH_TO_THIS_FOLDER\n"
                            "name: " +
                            yamlQuoted(content.shortName) + "\ntitle: " + yamlQuoted(title) +
                            "\ntime_limit: " + content.timeLimit +
                            "\nmemory_limit: " + std::string(kCmsMemoryLimit) +
                            "\nn_input: " + std::to_string(tests.size()) +
                            "\ninfile: \"\"\noutfile: \"\"\npublic_testcases: " +
                            yamlQuoted(samples) + "\ntoken_mode: disabled\nprimary_language: en\n");
  for (std::size_t k = 0; k < tests.size(); ++k) {
    tree.add("input/input" + std::to_string(k) + ".txt", tests[k].instance);
    tree.add("output/output" + std::to_string(k) + ".txt", tests[k].answer);
  }
  tree.add("check/checker", std::move(checker), true);
  tree.add("statement/statement.pdf", content.statementKind == StatementKind::kPdf
                                          ? content.statement
                                          : std::string(kStatementStubPdf));
  tree.add("test_names.txt", cmsTestNames(tests));
}

bool isKattisLicense(std::string_view license) {
  static constexpr std::array<std::string_view, 7> kLicenses = {
      "unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission"};
  return std::find(kLicenses.begin(), kLicenses.end(), license) != kLicenses.end();
}

bool isUuid(std::string_view uuid) {
  if (uuid.size() != 36) return false;
  for (std::size_t k = 0; k < uuid.size(); ++k) {
    const bool dash = k == 8 || k == 13 || k == 18 || k == 23;
    if (dash ? uuid[k] != '-' : !std::isxdigit(static_cast<unsigned char>(uuid[k]))) return false;
  }
  return true;
}

std::string randomUuid() {
  std::random_device device;
  std::array<unsigned char, 16> bytes;
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device() & 0xFF);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC's variant
  static const char kHex[] = "0123456789abcdef";
  std::string uuid;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (k == 4 || k == 6 || k == 8 || k == 10) uuid += '-';
    uuid += kHex[bytes[k] >> 4];
    uuid += kHex[bytes[k] & 15];
  }
  return uuid;
}

bool isTimeLimit(std::string_view seconds) {
  const std::size_t dot = seconds.find('.');
  const std::string_view whole = seconds.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : seconds.substr(dot + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 6 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || (dot != std::string_view::npos && !digits(fraction))) return false;
  const double value = std::stod(std::string(seconds));
  return value > 0 && value <= 3600;
}

std::optional<StatementKind> statementKindOf(std::string_view name, std::string_view bytes,
                                             std::string& reason) {
  if (bytes.starts_with("%PDF-")) return StatementKind::kPdf;
  if (name.ends_with(".pdf")) {
    reason = "it is named .pdf but is no PDF (a PDF begins with \"%PDF-\")";
    return std::nullopt;
  }
  if (name.ends_with(".tex")) return StatementKind::kTex;
  if (name.ends_with(".md")) return StatementKind::kMarkdown;
  reason = "it is neither a PDF (which begins with \"%PDF-\") nor a .tex or .md file";
  return std::nullopt;
}

}  // namespace segcheck
