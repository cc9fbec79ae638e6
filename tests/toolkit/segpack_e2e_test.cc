// segpack run as a setter runs it, and the packages it writes used as the
// judges use them: the tree and its modes (in the folder and inside the zip
// archive), the packaged input validator, output validator and CMS checker
// run on the packaged tests, and the packaged C++ solution compiled and
// judged. A refused package leaves nothing behind.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "adapters/judge_statuses.h"
#include "cli/tool_statuses.h"
#include "support/checker_case.h"
#include "support/process.h"
#include "textio/byte_display.h"
#include "tools/package_builder.h"
#include "tools/package_layout.h"

namespace segcheck::test {
namespace {

// Text abc: the setter's answer is given.
const std::string kAbcInstance = lines({"abc.", "a", "b", "c", "ab", "bc"});
const std::string kAbcAnswer = "ab c.\r\n";
// Text hello, a sample without an answer: the solver makes "he llo.".
const std::string kHelloInstance = lines({"hello.", "he", "llo", "hell", "o"});
// Text xab, no segmentation: the solver makes "0".
const std::string kXabInstance = lines({"xab.", "ab", "b"});
// Romanian letters: "z\xc4\x83pad\xc4\x83" and "culeag\xc4\x83".
const std::string kRomanianInstance =
    lines({"z\xc4\x83pad\xc4\x83"
           "culeag\xc4\x83.",
           "z\xc4\x83pad\xc4\x83", "culeag\xc4\x83", "z\xc4\x83", "pad\xc4\x83"});

// The source folder of a setter: four instances, one with its answer.
std::string writeSource(const ScratchDir& dir) {
  const std::string source = dir.file("tests");
  mkdir(source.c_str(), 0755);
  writeFile(source + "/abc.in", kAbcInstance);
  writeFile(source + "/abc.ans", kAbcAnswer);
  writeFile(source + "/sample1.in", kHelloInstance);
  writeFile(source + "/xab.in", kXabInstance);
  writeFile(source + "/zapada.in", kRomanianInstance);
  // Not instances: skipped.
  writeFile(source + "/notes.txt", "x");
  writeFile(source + "/orphan.ans", "a.");
  return source;
}

// What writeSource's orphan.ans gives.
const std::string kOrphanWarning =
    "segpack: warning: 'orphan.ans' has no 'orphan.in' beside it: it is left out\n";

ProcessResult segpack(const std::vector<std::string>& arguments) {
  return runProcess(toolPath("segpack"), arguments);
}

// Every entry below `root`: relative path, then its mode as "%o".
std::map<std::string, unsigned> treeOf(const std::string& root, const std::string& prefix = "") {
  std::map<std::string, unsigned> tree;
  DIR* directory = opendir((root + "/" + prefix).c_str());
  if (directory == nullptr) return tree;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string relative = prefix.empty() ? name : prefix + "/" + name;
    struct stat info;
    lstat((root + "/" + relative).c_str(), &info);
    tree[relative] = info.st_mode & 07777;
    if (S_ISDIR(info.st_mode)) tree.merge(treeOf(root, relative));
  }
  closedir(directory);
  return tree;
}

const std::map<std::string, unsigned> kKattisTree = {
    {"problem.yaml", 0644},
    {".timelimit", 0644},
    {"problem_statement", 0755},
    {"problem_statement/problem.en.tex", 0644},
    {"data", 0755},
    {"data/sample", 0755},
    {"data/sample/sample1.in", 0644},
    {"data/sample/sample1.ans", 0644},
    {"data/secret", 0755},
    {"data/secret/abc.in", 0644},
    {"data/secret/abc.ans", 0644},
    {"data/secret/xab.in", 0644},
    {"data/secret/xab.ans", 0644},
    {"data/secret/zapada.in", 0644},
    {"data/secret/zapada.ans", 0644},
    {"input_validators", 0755},
    {"input_validators/segvalidate", 0755},
    {"input_validators/segvalidate/build", 0755},
    {"input_validators/segvalidate/run", 0755},
    {"output_validators", 0755},
    {"output_validators/segcheck", 0755},
    {"output_validators/segcheck/build", 0755},
    {"output_validators/segcheck/run", 0755},
    {"submissions", 0755},
    {"submissions/accepted", 0755},
    {"submissions/accepted/segment.cpp", 0644},
    {"submissions/wrong_answer", 0755},
    {"submissions/wrong_answer/changed_byte.cpp", 0644},
    {"submissions/wrong_answer/no_full_stop.cpp", 0644},
    {"submissions/wrong_answer/not_least.cpp", 0644},
};

const std::string kUuid = "0f3c2a4e-8b1d-4c7a-9e2f-5a6b7c8d9e0f";

const std::string kProgress =
    "segpack: instance 1 of 4: abc\n"
    "segpack: instance 2 of 4: sample1\n"
    "segpack: instance 3 of 4: xab\n"
    "segpack: instance 4 of 4: zapada\n";

// The warnings segpack gives for the binaries it packages: one for each
// that is dynamically linked (as in a sanitizer build).
std::string binaryWarnings(const std::vector<std::string>& binaries) {
  std::string warnings;
  for (const std::string& binary : binaries) {
    if (!isDynamicallyLinked(readFile(toolPath(binary)).value_or(""))) continue;
    warnings += "segpack: warning: '" + toolPath(binary) +
                "' is dynamically linked; a judge host may lack its libraries (a Release build "
                "links the tools statically)\n";
  }
  return warnings;
}

// The package folder's file, read whole ("" when missing).
std::string packaged(const std::string& package, const std::string& path) {
  return readFile(package + "/" + path).value_or("");
}

// A program folder run as problemtools runs it: "./build" in the folder,
// then "run".
ProcessResult buildThenRun(const std::string& folder, const std::vector<std::string>& arguments,
                           const std::string& input) {
  ProcessOptions build;
  build.workingDirectory = folder;
  const ProcessResult built = runProcess(folder + "/build", {}, build);
  EXPECT_EQ(built.exitStatus, 0) << folder << ": " << built.standardError;
  ProcessOptions options;
  options.standardInput = input;
  return runProcess(folder + "/run", arguments, options);
}

std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

TEST(SegpackKattis, WritesTheProblemPackage) {
  ScratchDir dir;
  const std::string source = writeSource(dir);
  const std::string package = dir.file("segment");
  const ProcessResult run = segpack(
      {"kattis", source, package, "--samples", "sample*", "--name", "Segmentare", "--uuid", kUuid});
  EXPECT_EQ(run.exitStatus, kPackWritten);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_TRUE(run.standardError.starts_with(
      kProgress + kOrphanWarning + binaryWarnings({"segvalidate-kattis", "segcheck-kattis"}) +
      "segpack: wrote the Kattis package '" + package +
      "': 4 tests (1 sample), 3 answers made by the solver, "))
      << run.standardError;
  EXPECT_TRUE(run.standardError.ends_with(" bytes\nsegpack: format legacy, uuid " + kUuid +
                                          " (--uuid " + kUuid + " keeps it on a rebuild)\n"))
      << run.standardError;

  EXPECT_EQ(treeOf(package), kKattisTree);
  EXPECT_EQ(packaged(package, "problem.yaml"),
            "# Written by segpack 1.1.0.\nname: \"Segmentare\"\n"
            "uuid: " +
                kUuid + "\nlicense: \"unknown\"\nvalidation: custom\n");
  EXPECT_EQ(packaged(package, ".timelimit"), "1.0\n");
  EXPECT_TRUE(packaged(package, "problem_statement/problem.en.tex")
                  .starts_with("\\problemname{Segmentare}\n"));
  // Instances and given answers byte for byte; made answers end with LF.
  EXPECT_EQ(packaged(package, "data/secret/abc.in"), kAbcInstance);
  EXPECT_EQ(packaged(package, "data/secret/abc.ans"), kAbcAnswer);
  EXPECT_EQ(packaged(package, "data/sample/sample1.in"), kHelloInstance);
  EXPECT_EQ(packaged(package, "data/sample/sample1.ans"), "he llo.\n");
  EXPECT_EQ(packaged(package, "data/secret/xab.ans"), "0\n");
  EXPECT_EQ(packaged(package, "data/secret/zapada.ans"), "z\xc4\x83pad\xc4\x83 culeag\xc4\x83.\n");
  EXPECT_EQ(packaged(package, "output_validators/segcheck/run"),
            readFile(toolPath("segcheck-kattis")).value_or("?"));
  EXPECT_EQ(packaged(package, "input_validators/segvalidate/run"),
            readFile(toolPath("segvalidate-kattis")).value_or("?"));
  EXPECT_EQ(packaged(package, "submissions/accepted/segment.cpp"),
            readFile(std::string(SEGCHECK_SOURCE_DIR) + "/src/tools/pack_templates/solution.cpp")
                .value_or("?"));
}

TEST(SegpackKattis, PackagedValidatorsJudgeThePackagedTests) {
  ScratchDir dir;
  const std::string package = dir.file("segment");
  ASSERT_EQ(segpack({"kattis", writeSource(dir), package, "--samples", "sample1"}).exitStatus,
            kPackWritten);
  const std::string inputValidator = package + "/input_validators/segvalidate";
  const std::string outputValidator = package + "/output_validators/segcheck";
  for (const std::string test :
       {"data/sample/sample1", "data/secret/abc", "data/secret/xab", "data/secret/zapada"}) {
    SCOPED_TRACE(test);
    const std::string in = package + "/" + test + ".in";
    const std::string ans = package + "/" + test + ".ans";
    const ProcessResult valid = buildThenRun(inputValidator, {}, packaged(package, test + ".in"));
    EXPECT_EQ(valid.exitStatus, kKattisInputValid) << valid.standardOutput;
    // The jury answer, judged as a contestant's output, is accepted.
    const std::string feedback = dir.file("feedback-" + std::to_string(test.size()));
    mkdir(feedback.c_str(), 0755);
    const ProcessResult accepted =
        buildThenRun(outputValidator, {in, ans, feedback}, packaged(package, test + ".ans"));
    EXPECT_EQ(accepted.exitStatus, kKattisAccepted) << accepted.standardError;
  }
  // A wrong output is rejected with the checker's message and its place.
  const std::string feedback = dir.file("feedback");
  mkdir(feedback.c_str(), 0755);
  const ProcessResult rejected = buildThenRun(
      outputValidator,
      {package + "/data/secret/zapada.in", package + "/data/secret/zapada.ans", feedback + "/"},
      "z\xc4\x83pad\xc4\x83 culeaga.");
  EXPECT_EQ(rejected.exitStatus, kKattisRejected);
  EXPECT_EQ(readFile(feedback + "/judgemessage.txt"),
            "Caracter incorect : \"a\" in loc de \"\\xc4\"\n"
            "at answer byte 16 (word 2), text byte 15: \xe2\x80\xa6pad\xc4\x83"
            "culeag|\xc4\x83|.\n");
  // The input validator refuses what segcheck would refuse, and tells why.
  const ProcessResult invalid = buildThenRun(inputValidator, {}, "abc.\na\n");
  EXPECT_EQ(invalid.exitStatus, kKattisInputInvalid);
  EXPECT_NE(invalid.standardOutput.find("standard input:1:5: error: "), std::string::npos)
      << invalid.standardOutput;
  EXPECT_EQ(buildThenRun(inputValidator, {}, "").exitStatus, kKattisInputInvalid);
  // problemtools hands the instance over as a file on standard input (not a
  // pipe): it is read from there, twice, and flags are ignored.
  const ProcessResult fromFile =
      runProcess("/bin/sh", {"-c", "exec \"$0\" --flag < \"$1\"", inputValidator + "/run",
                             package + "/data/secret/zapada.in"});
  EXPECT_EQ(fromFile.exitStatus, kKattisInputValid) << fromFile.standardOutput;
  EXPECT_NE(fromFile.standardOutput.find(
                "standard input: text 16 bytes (13 letters), 4 dictionary lines"),
            std::string::npos)
      << fromFile.standardOutput;
}

TEST(SegpackKattis, PackagedSolutionCompilesAndIsAccepted) {
  const std::string compiler = findOnPath("g++");
  if (compiler.empty()) GTEST_SKIP() << "no g++ on PATH to compile the packaged solution";
  ScratchDir dir;
  const std::string package = dir.file("segment");
  ASSERT_EQ(segpack({"kattis", writeSource(dir), package}).exitStatus, kPackWritten);
  const std::string binary = dir.file("segment-solution");
  const ProcessResult compiled =
      runProcess(compiler, {"-O2", "-std=gnu++17", "-Wall", "-Wextra", "-o", binary,
                            package + "/submissions/accepted/segment.cpp"});
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.standardError;
  EXPECT_EQ(compiled.standardError, "");
  const std::string feedback = dir.file("feedback");
  mkdir(feedback.c_str(), 0755);
  for (const std::string test : {"abc", "sample1", "xab", "zapada"}) {
    SCOPED_TRACE(test);
    const std::string in = package + "/data/secret/" + test + ".in";
    ProcessOptions options;
    options.standardInput = readFile(in).value_or("");
    const ProcessResult solved = runProcess(binary, {}, options);
    ASSERT_EQ(solved.exitStatus, 0);
    ProcessOptions judged;
    judged.standardInput = solved.standardOutput;
    const ProcessResult verdict =
        runProcess(package + "/output_validators/segcheck/run",
                   {in, package + "/data/secret/" + test + ".ans", feedback}, judged);
    EXPECT_EQ(verdict.exitStatus, kKattisAccepted)
        << solved.standardOutput << readFile(feedback + "/judgemessage.txt").value_or("");
  }
}

// The entries of a zip archive, read with libzip: name and Unix mode.
std::map<std::string, unsigned> zipTreeOf(const std::string& archivePath) {
  std::map<std::string, unsigned> tree;
  int error = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return tree;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t k = 0; k < count; ++k) {
    std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(k), 0);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(k), 0, &system,
                                     &attributes);
    if (name.ends_with("/")) name.pop_back();
    tree[name] = system == ZIP_OPSYS_UNIX ? (attributes >> 16) & 07777 : 01000000;
  }
  zip_discard(archive);
  return tree;
}

TEST(SegpackKattis, ZipArchiveKeepsTheModes) {
  ScratchDir dir;
  const std::string archive = dir.file("segment.zip");
  const ProcessResult run =
      segpack({"kattis", writeSource(dir), archive, "--samples", "sample*.in", "--zip"});
  ASSERT_EQ(run.exitStatus, kPackWritten) << run.standardError;
  EXPECT_EQ(zipTreeOf(archive), kKattisTree);
  // Unpacked as a judge's importer or a setter unpacks it.
  const std::string unzip = findOnPath("unzip");
  if (unzip.empty()) GTEST_SKIP() << "no unzip on PATH to unpack the archive";
  const std::string unpacked = dir.file("unpacked");
  const ProcessResult unpacking = runProcess(unzip, {"-q", archive, "-d", unpacked});
  ASSERT_EQ(unpacking.exitStatus, 0) << unpacking.standardError;
  const std::map<std::string, unsigned> tree = treeOf(unpacked);
  for (const std::string program :
       {"input_validators/segvalidate/run", "input_validators/segvalidate/build",
        "output_validators/segcheck/run", "output_validators/segcheck/build"}) {
    ASSERT_TRUE(tree.contains(program)) << program;
    EXPECT_EQ(tree.at(program) & 0111, 0111u) << program;
  }
  EXPECT_EQ(readFile(unpacked + "/data/sample/sample1.ans"), "he llo.\n");
  // The setter's files, which libzip reads from the source folder, byte for
  // byte with their CR LF.
  EXPECT_EQ(readFile(unpacked + "/data/secret/abc.in"), kAbcInstance);
  EXPECT_EQ(readFile(unpacked + "/data/secret/abc.ans"), kAbcAnswer);
  EXPECT_EQ(readFile(unpacked + "/data/secret/zapada.in"), kRomanianInstance);
}

// The Polygon package: its tree, problem.xml whole, the tests' bytes (CR LF
// kept) in the setter's order, files/check.cpp as the build wrote it; and
// with testlib.h at hand, the packaged checker compiled as Polygon compiles
// it and run on every packaged test as a testlib judge runs it.
TEST(SegpackPolygon, WritesTheProblemPackage) {
  ScratchDir dir;
  const std::string package = dir.file("segment");
  const ProcessResult run =
      segpack({"polygon", writeSource(dir), package, "--samples", "[as]*", "--time-limit", "2.5"});
  EXPECT_EQ(run.exitStatus, kPackWritten);
  EXPECT_TRUE(run.standardError.starts_with(kProgress + kOrphanWarning +
                                            "segpack: wrote the Polygon package '" + package +
                                            "': 4 tests (2 samples), 3 answers made by the "
                                            "solver, "))
      << run.standardError;
  const std::map<std::string, unsigned> expected = {
      {"problem.xml", 0644},
      {"check.cpp", 0644},
      {"files", 0755},
      {"files/check.cpp", 0644},
      {"tests", 0755},
      {"tests/01", 0644},
      {"tests/01.a", 0644},
      {"tests/02", 0644},
      {"tests/02.a", 0644},
      {"tests/03", 0644},
      {"tests/03.a", 0644},
      {"tests/04", 0644},
      {"tests/04.a", 0644},
      {"solutions", 0755},
      {"solutions/segment.cpp", 0644},
      {"solutions/not_least.cpp", 0644},
      {"solutions/changed_byte.cpp", 0644},
      {"solutions/no_full_stop.cpp", 0644},
  };
  EXPECT_EQ(treeOf(package), expected);
  EXPECT_EQ(packaged(package, "problem.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
            "<problem revision=\"1\" short-name=\"segment\">\n"
            "  <names>\n"
            "    <name language=\"english\" value=\"segment\"/>\n"
            "  </names>\n"
            "  <judging input-file=\"\" output-file=\"\">\n"
            "    <testset name=\"tests\">\n"
            "      <time-limit>2500</time-limit>\n"
            "      <memory-limit>268435456</memory-limit>\n"
            "      <test-count>4</test-count>\n"
            "      <input-path-pattern>tests/%02d</input-path-pattern>\n"
            "      <answer-path-pattern>tests/%02d.a</answer-path-pattern>\n"
            "      <tests>\n"
            "        <test method=\"manual\" sample=\"true\"/>\n"
            "        <test method=\"manual\" sample=\"true\"/>\n"
            "        <test method=\"manual\"/>\n"
            "        <test method=\"manual\"/>\n"
            "      </tests>\n"
            "    </testset>\n"
            "  </judging>\n"
            "  <assets>\n"
            "    <checker type=\"testlib\">\n"
            "      <source path=\"files/check.cpp\" type=\"cpp.g++17\"/>\n"
            "      <copy path=\"check.cpp\"/>\n"
            "    </checker>\n"
            "    <solutions>\n"
            "      <solution tag=\"main\">\n"
            "        <source path=\"solutions/segment.cpp\" type=\"cpp.g++17\"/>\n"
            "      </solution>\n"
            "      <solution tag=\"wrong-answer\">\n"
            "        <source path=\"solutions/not_least.cpp\" type=\"cpp.g++17\"/>\n"
            "      </solution>\n"
            "      <solution tag=\"wrong-answer\">\n"
            "        <source path=\"solutions/changed_byte.cpp\" type=\"cpp.g++17\"/>\n"
            "      </solution>\n"
            "      <solution tag=\"wrong-answer\">\n"
            "        <source path=\"solutions/no_full_stop.cpp\" type=\"cpp.g++17\"/>\n"
            "      </solution>\n"
            "    </solutions>\n"
            "  </assets>\n"
            "</problem>\n");
  EXPECT_EQ(packaged(package, "tests/01"), kAbcInstance);
  EXPECT_EQ(packaged(package, "tests/01.a"), kAbcAnswer);
  EXPECT_EQ(packaged(package, "tests/02"), kHelloInstance);
  EXPECT_EQ(packaged(package, "tests/02.a"), "he llo.\n");
  EXPECT_EQ(packaged(package, "tests/03"), kXabInstance);
  EXPECT_EQ(packaged(package, "tests/03.a"), "0\n");
  EXPECT_EQ(packaged(package, "tests/04"), kRomanianInstance);
  const std::string checkSource = readFile(toolPath("check.cpp")).value_or("(none)");
  EXPECT_EQ(packaged(package, "files/check.cpp"), checkSource);
  EXPECT_EQ(packaged(package, "check.cpp"), checkSource);

  const std::string testlib = SEGCHECK_TESTLIB_DIR;
  if (testlib.empty()) GTEST_SKIP() << "no testlib.h: the packaged checker is not compiled";
  const std::string checker = dir.file("check");
  const ProcessResult compiled = runProcess(
      "/usr/bin/g++",
      {"-std=c++17", "-O1", "-isystem", testlib, package + "/files/check.cpp", "-o", checker});
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.standardError;
  for (const std::string test : {"01", "02", "03", "04"}) {
    SCOPED_TRACE(test);
    const std::string input = package + "/tests/" + test;
    const ProcessResult judged =
        runProcess(checker, {input, input + ".a", input + ".a", dir.file("report")});
    EXPECT_EQ(judged.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("report")).value_or(""), "accepted");
  }
  const std::string wrong = dir.write("wrong.txt", "a b c.");
  const ProcessResult rejected = runProcess(
      checker, {package + "/tests/01", wrong, package + "/tests/01.a", dir.file("report")});
  EXPECT_EQ(rejected.exitStatus, 1);
  EXPECT_EQ(readFile(dir.file("report")).value_or(""),
            "Numarul de cuvinte nu e minim \nat answer byte 6 (after word 3), the closing \".\"; "
            "the answer uses 3 words where 2 are enough");
}

TEST(SegpackCms, WritesTheTaskFolder) {
  ScratchDir dir;
  const std::string task = dir.file("segment");
  const ProcessResult run = segpack({"cms", writeSource(dir), task, "--samples", "[as]*"});
  EXPECT_EQ(run.exitStatus, kPackWritten);
  EXPECT_TRUE(
      run.standardError.starts_with(kProgress + kOrphanWarning + binaryWarnings({"segcheck-cms"}) +
                                    "segpack: wrote the CMS task '" + task +
                                    "': 4 tests (2 samples), 3 answers made by the solver, "))
      << run.standardError;
  const std::map<std::string, unsigned> expected = {
      {"task.yaml", 0644},
      {"input", 0755},
      {"input/input0.txt", 0644},
      {"input/input1.txt", 0644},
      {"input/input2.txt", 0644},
      {"input/input3.txt", 0644},
      {"output", 0755},
      {"output/output0.txt", 0644},
      {"output/output1.txt", 0644},
      {"output/output2.txt", 0644},
      {"output/output3.txt", 0644},
      {"check", 0755},
      {"check/checker", 0755},
      {"statement", 0755},
      {"statement/statement.pdf", 0644},
      {"test_names.txt", 0644},
  };
  EXPECT_EQ(treeOf(task), expected);
  EXPECT_EQ(
      packaged(task, "test_names.txt"),
      "input0.txt\tabc.in\ninput1.txt\tsample1.in\ninput2.txt\txab.in\ninput3.txt\tzapada.in\n");
  EXPECT_TRUE(
      run.standardError.ends_with(" bytes\n"
                                  "segpack:   input0.txt is abc.in\n"
                                  "segpack:   input1.txt is sample1.in\n"
                                  "segpack:   input2.txt is xab.in\n"
                                  "segpack:   input3.txt is zapada.in\n"))
      << run.standardError;
  EXPECT_EQ(packaged(task, "task.yaml"),
            "# Written by segpack 1.1.0. Import with: cmsImportTask PATH_TO_THIS_FOLDER\n"
            "name: \"segment\"\n"
            "title: \"Text segmentation (segment)\"\n"
            "time_limit: 1.0\n"
            "memory_limit: 256\n"
            "n_input: 4\n"
            "infile: \"\"\n"
            "outfile: \"\"\n"
            "public_testcases: \"0,1\"\n"
            "token_mode: disabled\n"
            "primary_language: en\n");
  EXPECT_EQ(packaged(task, "input/input0.txt"), kAbcInstance);
  EXPECT_EQ(packaged(task, "output/output0.txt"), kAbcAnswer);
  EXPECT_EQ(packaged(task, "input/input3.txt"), kRomanianInstance);
  EXPECT_TRUE(packaged(task, "statement/statement.pdf").starts_with("%PDF-1.4\n"));
  // The checker as CMS calls it: input, correct output, contestant output.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::string number = std::to_string(k);
    const std::string output = task + "/output/output" + number + ".txt";
    const ProcessResult judged = runProcess(
        task + "/check/checker", {task + "/input/input" + number + ".txt", output, output});
    EXPECT_EQ(judged.exitStatus, kCmsJudged);
    EXPECT_EQ(judged.standardOutput, "1.0\n");
    EXPECT_EQ(judged.standardError, "translate:success\n");
  }
  const std::string wrong = dir.write("wrong.txt", "a b c.");
  const ProcessResult rejected = runProcess(
      task + "/check/checker", {task + "/input/input0.txt", task + "/output/output0.txt", wrong});
  EXPECT_EQ(rejected.standardOutput, "0.0\n");
  EXPECT_EQ(rejected.standardError,
            "Numarul de cuvinte nu e minim \nADMIN_MESSAGE: at answer byte 6 (after word 3), the "
            "closing \".\"; "
            "the answer uses 3 words where 2 are enough\n");
}

TEST(SegpackCms, TakesTheSettersStatement) {
  ScratchDir dir;
  const std::string statement = dir.write("enunt.pdf", "%PDF-1.7 the setter's own\n");
  const std::string task = dir.file("segment");
  ASSERT_EQ(segpack({"cms", writeSource(dir), task, "--statement", statement, "--title",
                     "Segmentare \"text\"", "--time-limit", "0.5"})
                .exitStatus,
            kPackWritten);
  EXPECT_EQ(packaged(task, "statement/statement.pdf"), "%PDF-1.7 the setter's own\n");
  const std::string yaml = packaged(task, "task.yaml");
  EXPECT_NE(yaml.find("\ntitle: \"Segmentare \\\"text\\\"\"\ntime_limit: 0.5\n"), std::string::npos)
      << yaml;
  EXPECT_NE(yaml.find("public_testcases: \"\"\n"), std::string::npos) << yaml;
}

// Every name in `folder`, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& [name, mode] : treeOf(folder)) {
    if (name.find('/') == std::string::npos) names.push_back(name);
  }
  return names;
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;  // "{src}" and "{out}" substituted
  // Written into the source folder besides the good instances.
  std::map<std::string, std::string> extraFiles;
  std::string lastLines;  // the end of standard error, "{src}" and "{out}" substituted
};

const std::vector<RefusalCase> kRefusals = {
    {"an instance segcheck refuses",
     {"kattis", "{src}", "{out}"},
     {{"broken.in", "abc\r\na\r\n"}},
     "segpack: nothing written: 1 problem\n"
     "  broken.in:1:4: error: line 1 does not end with '.': the text must be closed by '.' "
     "directly before its CR LF; segcheck stops with run-time error 100\n"},
    {"a given answer segcheck rejects",
     {"cms", "{src}", "{out}"},
     {{"wrong.in", kAbcInstance}, {"wrong.ans", "a b c.\r\n"}},
     "segpack: nothing written: 1 problem\n"
     "  wrong.ans: the checker rejects the jury answer '{src}/wrong.ans' on the instance "
     "'{src}/wrong.in': Numarul de cuvinte nu e minim \n"},
    {"a text no answer can spell",
     {"kattis", "{src}", "{out}", "--zip"},
     {{"dot.in", lines({"a.b.", "a", ".", "b"})}},
     "segpack: nothing written: 1 problem\n"
     "  dot.in:1:2: error: text byte 2 is '.', which no answer word can hold (the answer format "
     "separates words by spaces and ends at '.'): segcheck accepts no answer\n"},
    {"a name a Kattis package cannot hold",
     {"kattis", "{src}", "{out}"},
     {{"_x.in", kAbcInstance}},
     "segpack: nothing written: 1 problem\n"
     "  _x.in: not a name a Kattis package may hold (letters, digits, '.', '_' and '-', "
     "beginning and ending with a letter or digit)\n"},
    {"binaries not in the folder named",
     {"cms", "{src}", "{out}", "--bin", "{src}"},
     {},
     "segpack: nothing written: 1 problem\n"
     "  cannot open '{src}/segcheck-cms': No such file or directory (segpack takes "
     "segcheck-cms from its own folder, or from --bin DIR)\n"},
};

std::string substituted(std::string text, const std::string& source, const std::string& out) {
  for (const auto& [marker, value] :
       {std::pair<std::string, std::string>{"{src}", source}, {"{out}", out}}) {
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
      text.replace(at, marker.size(), value);
    }
  }
  return text;
}

TEST(SegpackRefuses, NothingIsWritten) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string source = writeSource(dir);
    for (const auto& [name, bytes] : c.extraFiles) writeFile(source + "/" + name, bytes);
    const bool zip =
        std::find(c.arguments.begin(), c.arguments.end(), "--zip") != c.arguments.end();
    const std::string out = dir.file(zip ? "segment.zip" : "segment");
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(substituted(a, source, out));
    const std::vector<std::string> before = namesIn(dir.path());
    const ProcessResult run = segpack(arguments);
    EXPECT_EQ(run.exitStatus, kPackRefused);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_TRUE(run.standardError.ends_with(substituted(c.lastLines, source, out)))
        << run.standardError;
    // Not the package, and no partial folder or archive beside it.
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

// Six entries named as instances, three of them no file: the package is
// refused, and each of the three is named with its reason.
TEST(SegpackRefuses, EntriesItCannotUse) {
  ScratchDir dir;
  const std::string source = dir.file("src");
  mkdir(source.c_str(), 0755);
  for (const char* name : {"a.in", "b.in", "c.in"}) writeFile(source + "/" + name, kAbcInstance);
  symlink("nothing", (source + "/d.in").c_str());
  mkdir((source + "/e.in").c_str(), 0755);
  mkfifo((source + "/f.in").c_str(), 0644);
  const ProcessResult run = segpack({"kattis", source, dir.file("pk")});
  EXPECT_EQ(run.exitStatus, kPackRefused);
  EXPECT_TRUE(
      run.standardError.ends_with("segpack: nothing written: 3 problems\n"
                                  "  'd.in': is a symbolic link to nothing\n"
                                  "  'e.in': is a folder, not a file\n"
                                  "  'f.in': is a FIFO, not a file\n"))
      << run.standardError;
  EXPECT_FALSE(fileExists(dir.file("pk")));

  // --allow-skips: the same entries are left out, each still named.
  const ProcessResult skipping = segpack({"kattis", source, dir.file("pk"), "--allow-skips"});
  EXPECT_EQ(skipping.exitStatus, kPackWritten) << skipping.standardError;
  for (const char* line : {"segpack: warning: left out (--allow-skips): 'd.in': is a symbolic "
                           "link to nothing\n",
                           "segpack: warning: left out (--allow-skips): 'e.in': is a folder, not "
                           "a file\n",
                           "segpack: warning: left out (--allow-skips): 'f.in': is a FIFO, not a "
                           "file\n",
                           "segpack: wrote the Kattis package '"}) {
    EXPECT_NE(skipping.standardError.find(line), std::string::npos) << line;
  }
  EXPECT_NE(skipping.standardError.find(": 3 tests (0 samples)"), std::string::npos)
      << skipping.standardError;
  EXPECT_TRUE(fileExists(dir.file("pk") + "/data/secret/c.in"));
  EXPECT_FALSE(fileExists(dir.file("pk") + "/data/secret/d.in"));
}

TEST(SegpackCms, WarnsOfATaskNameThatIsNoIdentifier) {
  ScratchDir dir;
  const std::string source = dir.file("src");
  mkdir(source.c_str(), 0755);
  writeFile(source + "/abc.in", kAbcInstance);
  const ProcessResult run = segpack({"cms", source, dir.file("my task")});
  EXPECT_EQ(run.exitStatus, kPackWritten) << run.standardError;
  EXPECT_NE(run.standardError.find(
                "segpack: warning: the CMS task name 'my task' is not an identifier (letters, "
                "digits and '_', not beginning with a digit): CMS and the contest's scripts may "
                "refuse it\n"),
            std::string::npos)
      << run.standardError;
}

TEST(SegpackRefuses, AnExistingOutputIsLeftAsItWas) {
  ScratchDir dir;
  const std::string source = writeSource(dir);
  const std::string out = dir.write("segment", "keep me");
  const ProcessResult run = segpack({"kattis", source, out});
  EXPECT_EQ(run.exitStatus, kPackRefused);
  EXPECT_TRUE(run.standardError.ends_with(
      "segpack: '" + out +
      "' exists already; the package is written only under a new name; nothing written\n"))
      << run.standardError;
  EXPECT_EQ(readFile(out), "keep me");
}

struct UsageCase {
  std::vector<std::string> arguments;
  std::string firstLine;
};

TEST(SegpackUsage, WrongUsageIsOneLineThenTheUsage) {
  const std::vector<UsageCase> cases = {
      {{}, "segpack: no judge named (kattis, cms or polygon)"},
      {{"icpc", "a", "b"}, "segpack: unknown judge 'icpc' (kattis, cms or polygon)"},
      {{"polygon", "a", "b", "--title", "t"}, "segpack: --title is not for polygon"},
      {{"kattis", "a"}, "segpack: SRC and OUT are both needed"},
      {{"kattis", "a", "b", "c"}, "segpack: too many arguments"},
      {{"kattis", "a", "Segment"},
       "segpack: a Kattis problem's name must be lowercase letters and digits, not 'Segment'"},
      {{"kattis", "a", "segment", "--zip"}, "segpack: with --zip, OUT names the archive: NAME.zip"},
      {{"cms", "a", "b", "--zip"}, "segpack: --zip is for kattis only"},
      {{"cms", "a", "b", "--name", "x"}, "segpack: --name is for kattis only"},
      {{"cms", "a", "b", "--uuid", kUuid}, "segpack: --uuid is for kattis only"},
      {{"cms", "a", "b", "--format", "legacy"}, "segpack: --format is for kattis only"},
      {{"cms", "a", "b", "--team-feedback"}, "segpack: --team-feedback is for kattis only"},
      {{"kattis", "a", "b", "--title", "x"}, "segpack: --title is for cms only"},
      {{"kattis", "a", "b", "--format", "2024"},
       "segpack: unknown --format '2024' (legacy or 2023-07)"},
      {{"kattis", "a", "b", "--uuid", "0f3c2a4e-8b1d"},
       "segpack: --uuid takes a UUID (8-4-4-4-12 hexadecimal digits), not '0f3c2a4e-8b1d'"},
      {{"kattis", "a", "b", "--license", "mit"},
       "segpack: unknown --license 'mit' (unknown, public domain, cc0, cc by, cc by-sa, "
       "educational or permission)"},
      {{"kattis", "a", "b", "--license", "cc by"},
       "segpack: --license 'cc by' needs --author or --rights-owner (the format asks who holds "
       "the rights)"},
      {{"kattis", "a", "b", "--license", "public domain", "--rights-owner", "X"},
       "segpack: --rights-owner does not go with --license 'public domain' (nobody holds its "
       "rights)"},
      {{"kattis", "a", "b", "--format", "2023-07", "--team-feedback"},
       "segpack: --team-feedback is for --format legacy only (the flag is legacy's "
       "validator_flags)"},
      {{"cms", "a", "b", "--time-limit", "0"},
       "segpack: --time-limit takes seconds above 0 and at most 3600 (such as 1 or 2.5), not '0'"},
      {{"kattis", "a", "b", "--time-limit", "1e3"},
       "segpack: --time-limit takes seconds above 0 and at most 3600 (such as 1 or 2.5), not "
       "'1e3'"},
      {{"kattis", "a", "b", "--samples"}, "segpack: option '--samples' needs a value"},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.firstLine);
    const ProcessResult run = segpack(c.arguments);
    EXPECT_EQ(run.exitStatus, kUsageErrorStatus);
    EXPECT_EQ(run.standardError.substr(0, run.standardError.find('\n')), c.firstLine);
    EXPECT_NE(run.standardError.find("\nUsage: segpack kattis SRC OUT"), std::string::npos);
  }
}

// Early refusals: OUT, its folder and the options' files are checked before
// any instance is (the source holds an instance segcheck refuses, which
// would be told if it were checked); the whole standard error is the one
// line.
struct EarlyRefusal {
  const char* name;
  std::vector<std::string> arguments;  // "{dir}" substituted
  std::string standardError;
};

TEST(SegpackRefuses, BeforeAnyInstanceIsChecked) {
  const std::vector<EarlyRefusal> cases = {
      {"OUT's folder missing",
       {"kattis", "{dir}/tests", "{dir}/missing/segment"},
       "segpack: cannot write into the folder '{dir}/missing': No such file or directory; "
       "nothing written\n"},
      {"OUT's folder a file",
       {"cms", "{dir}/tests", "{dir}/file/segment"},
       "segpack: cannot write into the folder '{dir}/file': Not a directory; nothing written\n"},
      {"statement missing",
       {"kattis", "{dir}/tests", "{dir}/segment", "--statement", "{dir}/none.pdf"},
       "segpack: nothing written: cannot open '{dir}/none.pdf': No such file or directory\n"},
      {"statement named .pdf but no PDF",
       {"cms", "{dir}/tests", "{dir}/segment", "--statement", "{dir}/fake.pdf"},
       "segpack: nothing written: the statement '{dir}/fake.pdf': it is named .pdf but is no PDF "
       "(a PDF begins with \"%PDF-\")\n"},
      {"CMS takes a PDF only",
       {"cms", "{dir}/tests", "{dir}/segment", "--statement", "{dir}/problem.tex"},
       "segpack: nothing written: the statement '{dir}/problem.tex': a CMS task takes a PDF "
       "only\n"},
      {"legacy takes no Markdown",
       {"kattis", "{dir}/tests", "{dir}/segment", "--statement", "{dir}/problem.md"},
       "segpack: nothing written: the statement '{dir}/problem.md': the legacy format takes a "
       ".tex statement (a .md one needs --format 2023-07)\n"},
      {"statement of no known kind",
       {"kattis", "{dir}/tests", "{dir}/segment", "--statement", "{dir}/file"},
       "segpack: nothing written: the statement '{dir}/file': it is neither a PDF (which begins "
       "with \"%PDF-\") nor a .tex or .md file\n"},
      {"binaries missing",
       {"kattis", "{dir}/tests", "{dir}/segment", "--bin", "{dir}/tests"},
       "segpack: nothing written: 2 problems\n"
       "  cannot open '{dir}/tests/segvalidate-kattis': No such file or directory (segpack takes "
       "segvalidate-kattis from its own folder, or from --bin DIR)\n"
       "  cannot open '{dir}/tests/segcheck-kattis': No such file or directory (segpack takes "
       "segcheck-kattis from its own folder, or from --bin DIR)\n"},
  };
  for (const EarlyRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeFile(writeSource(dir) + "/broken.in", "abc\r\na\r\n");
    dir.write("file", "x");
    dir.write("fake.pdf", "%PS-Adobe\n");
    dir.write("problem.tex", "\\problemname{x}\n");
    dir.write("problem.md", "# x\n");
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(substituted(a, dir.path(), ""));
    for (std::string& a : arguments) a = substituteDir(a, dir.path());
    const std::vector<std::string> before = namesIn(dir.path());
    const ProcessResult run = segpack(arguments);
    EXPECT_EQ(run.exitStatus, kPackRefused);
    EXPECT_EQ(run.standardError, substituteDir(c.standardError, dir.path()));
    EXPECT_EQ(namesIn(dir.path()), before);
  }
}

TEST(SegpackKattis, MetadataAndStatementOptions) {
  ScratchDir dir;
  const std::string source = writeSource(dir);
  const std::string pdf = dir.write("enunt.pdf", "%PDF-1.7 the setter's own\n");
  const std::string tex = dir.write("enunt.tex", "\\problemname{Segmentare}\nText.\n");
  const std::string markdown = dir.write("enunt.md", "# Segmentare\n");

  const std::string legacy = dir.file("legacy");
  ASSERT_EQ(
      segpack({"kattis", source, legacy, "--uuid", "0F3C2A4E-8B1D-4C7A-9E2F-5A6B7C8D9E0F",
               "--author", "Ana Pop", "--license", "cc by-sa", "--rights-owner", "Olimpiada \"X\"",
               "--time-limit", "2.5", "--team-feedback", "--statement", pdf})
          .exitStatus,
      kPackWritten);
  EXPECT_EQ(
      packaged(legacy, "problem.yaml"),
      "# Written by segpack 1.1.0.\nname: \"legacy\"\nuuid: " + kUuid +
          "\nauthor: \"Ana Pop\"\nlicense: \"cc by-sa\"\nrights_owner: \"Olimpiada \\\"X\\\"\"\n"
          "validation: custom\nvalidator_flags: team_feedback\n");
  EXPECT_EQ(packaged(legacy, ".timelimit"), "2.5\n");
  EXPECT_EQ(packaged(legacy, "problem_statement/problem.pdf"), "%PDF-1.7 the setter's own\n");
  EXPECT_TRUE(
      packaged(legacy, "problem_statement/problem.en.tex").starts_with("\\problemname{legacy}\n"));

  const std::string legacyTex = dir.file("legacytex");
  ASSERT_EQ(segpack({"kattis", source, legacyTex, "--statement", tex}).exitStatus, kPackWritten);
  EXPECT_EQ(packaged(legacyTex, "problem_statement/problem.en.tex"),
            "\\problemname{Segmentare}\nText.\n");
  EXPECT_FALSE(fileExists(legacyTex + "/problem_statement/problem.pdf"));

  const std::string draft = dir.file("draft");
  ASSERT_EQ(segpack({"kattis", source, draft, "--samples", "sample*", "--format", "2023-07",
                     "--uuid", kUuid, "--author", "Ana Pop", "--license", "cc0", "--time-limit",
                     "3", "--statement", markdown})
                .exitStatus,
            kPackWritten);
  EXPECT_EQ(packaged(draft, "problem.yaml"),
            "# Written by segpack 1.1.0.\nproblem_format_version: 2023-07-draft\nname: "
            "\"draft\"\nuuid: " +
                kUuid + "\ncredits: \"Ana Pop\"\nlicense: \"cc0\"\nlimits:\n  time_limit: 3\n");
  EXPECT_EQ(packaged(draft, ".timelimit"), "3\n");
  std::map<std::string, unsigned> expected;
  for (const auto& [original, mode] : kKattisTree) {
    std::string path = original;
    if (path.starts_with("problem_statement")) path.replace(0, 17, "statement");
    if (path.starts_with("output_validators")) path.replace(0, 17, "output_validator");
    if (path == "statement/problem.en.tex") path = "statement/problem.en.md";
    expected[path] = mode;
  }
  EXPECT_EQ(treeOf(draft), expected);
  EXPECT_EQ(packaged(draft, "statement/problem.en.md"), "# Segmentare\n");
}

// The UUID line of a package's problem.yaml.
std::string uuidOf(const std::string& package) {
  const std::string yaml = packaged(package, "problem.yaml");
  const std::size_t at = yaml.find("\nuuid: ");
  return at == std::string::npos ? "" : yaml.substr(at + 7, 36);
}

TEST(SegpackKattis, EachPackageGetsARandomUuid) {
  ScratchDir dir;
  const std::string source = writeSource(dir);
  ASSERT_EQ(segpack({"kattis", source, dir.file("one")}).exitStatus, kPackWritten);
  ASSERT_EQ(segpack({"kattis", source, dir.file("two")}).exitStatus, kPackWritten);
  const std::string one = uuidOf(dir.file("one"));
  const std::string two = uuidOf(dir.file("two"));
  EXPECT_TRUE(isUuid(one)) << one;
  EXPECT_NE(one, two);
  // Version 4, the RFC's variant.
  EXPECT_EQ(one[14], '4');
  EXPECT_NE(std::string("89ab").find(one[19]), std::string::npos) << one;
}

// The packaged wrong answers, compiled as the judges compile them, run on
// every packaged test and judged by the packaged output validator (with the
// validator flags of problem.yaml): each is rejected where its fault shows
// and never makes the validator fail.
TEST(SegpackKattis, WrongAnswersCompileAndAreRejected) {
  const std::string compiler = findOnPath("g++");
  if (compiler.empty()) GTEST_SKIP() << "no g++ on PATH to compile the wrong answers";
  struct Expected {
    const char* program;
    // The exit status on abc, sample1, xab and zapada.
    std::vector<int> statuses;
    // The team's message on abc.
    std::string abcMessage;
  };
  const std::vector<Expected> programs = {
      {"not_least", {43, 42, 42, 43}, "Numarul de cuvinte nu e minim \n"},
      {"changed_byte", {43, 43, 43, 43}, "Caracter incorect : \"b\" in loc de \"a\"\n"},
      {"no_full_stop", {43, 43, 43, 43}, "Caracter incorect : \"\\x1a\" in loc de \".\"\n"},
  };
  const std::vector<std::string> tests = {"secret/abc", "sample/sample1", "secret/xab",
                                          "secret/zapada"};
  for (const char* format : {"legacy", "2023-07"}) {
    SCOPED_TRACE(format);
    ScratchDir dir;
    const std::string package = dir.file("segment");
    std::vector<std::string> arguments = {"kattis",  writeSource(dir), package, "--samples",
                                          "sample*", "--format",       format};
    const bool legacy = std::string(format) == "legacy";
    if (legacy) arguments.push_back("--team-feedback");
    ASSERT_EQ(segpack(arguments).exitStatus, kPackWritten);
    const std::string validator =
        package + (legacy ? "/output_validators/segcheck/run" : "/output_validator/segcheck/run");
    for (const Expected& e : programs) {
      SCOPED_TRACE(e.program);
      const std::string binary = dir.file(e.program);
      const ProcessResult compiled =
          runProcess(compiler, {"-O2", "-std=gnu++17", "-Wall", "-Wextra", "-o", binary,
                                package + "/submissions/wrong_answer/" + e.program + ".cpp"});
      ASSERT_EQ(compiled.exitStatus, 0) << compiled.standardError;
      EXPECT_EQ(compiled.standardError, "");
      for (std::size_t k = 0; k < tests.size(); ++k) {
        SCOPED_TRACE(tests[k]);
        const std::string in = package + "/data/" + tests[k] + ".in";
        ProcessOptions run;
        run.standardInput = readFile(in).value_or("");
        const ProcessResult output = runProcess(binary, {}, run);
        ASSERT_EQ(output.exitStatus, 0);
        const std::string feedback =
            dir.file("feedback-" + std::string(e.program) + "-" + std::to_string(k) + "/");
        mkdir(feedback.c_str(), 0755);
        ProcessOptions judged;
        judged.standardInput = output.standardOutput;
        std::vector<std::string> call = {in, package + "/data/" + tests[k] + ".ans", feedback};
        if (legacy) call.push_back("team_feedback");
        const ProcessResult verdict = runProcess(validator, call, judged);
        EXPECT_EQ(verdict.exitStatus, e.statuses[k])
            << displayBytes(output.standardOutput) << verdict.standardError;
        if (k == 0) {
          EXPECT_EQ(readFile(feedback + "teammessage.txt"),
                    legacy ? std::optional<std::string>(e.abcMessage) : std::nullopt);
        }
      }
    }
  }
}

}  // namespace
}  // namespace segcheck::test
