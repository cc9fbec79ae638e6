// segmake TEXT WORDLIST... [-o INSTANCE]: makes an instance file from a text
// and word lists, and says on standard error what it did.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/constants.h"
#include "cli/tool_command_line.h"
#include "cli/tool_statuses.h"
#include "run/process_setup.h"
#include "textio/byte_display.h"
#include "tools/instance_making.h"
#include "tools/out_of_memory.h"

namespace {

constexpr segcheck::ToolDescription kTool = {
    .name = "segmake",
    .usage = "Usage: segmake [OPTION]... TEXT WORDLIST...\n",
    .help =
        "Makes an instance file for segcheck from the text in TEXT and the words of\n"
        "the WORDLIST files, and reports on standard error what it did: the text's\n"
        "bytes and letters, the words kept and dropped by reason, and whether the\n"
        "text has a segmentation and its least word count (worked out with\n"
        "segcheck's own loading).\n"
        "\n"
        "The text becomes line 1: a UTF-8 byte-order mark is dropped and every line\n"
        "end removed (the lines are joined). Word lists hold one word a line (LF or\n"
        "CR LF), or are hunspell .dic files (recognised by the name ending in .dic\n"
        "and a count line first): the count line is skipped and /FLAGS stripped.\n"
        "The lists are merged; blanks around words (before a word every byte from 0\n"
        "to 32 but 26, as segcheck skips them), empty lines, repeated words and\n"
        "words over 16 bytes (never found by segcheck) are dropped. Every line of\n"
        "the instance ends with CR LF.\n"
        "\n"
        "A text that is over 32,049 bytes after the clean-ups, or holds a space, a\n"
        "'.' or the byte 26 (which no answer can spell), is refused: nothing is\n"
        "written. A letter of UTF-8 takes 1 to 4 bytes: ă, ș and ț take 2.\n"
        "\n"
        "INSTANCE appears whole or not at all: it is written beside its name, synced\n"
        "and moved into place, replacing only the file that stood there when segmake\n"
        "began; a full disk or a signal leaves that file as it was.\n"
        "\n"
        "Options:\n"
        "  -o INSTANCE        write the instance to INSTANCE (standard output when\n"
        "                     missing)\n"
        "  --lower            lower-case the text and the words (A-Z, Latin-1, Latin\n"
        "                     Extended-A, Ș Ț and the other pairs of U+0200-U+0233,\n"
        "                     basic Greek and Cyrillic)\n"
        "  --letters-only     drop spaces, digits, punctuation and symbols from the\n"
        "                     text (ASCII and the common UTF-8 ones), and drop words\n"
        "                     that hold any\n"
        "  --max-bytes=N      cut the text to at most N bytes (0 to 32049), never\n"
        "                     inside a letter\n"
        "  --hunspell         read every word list as hunspell .dic\n"
        "  --field=N          take the N-th field of each word-list line as its word,\n"
        "                     fields separated by spaces and tabs (frequency lists\n"
        "                     such as 'word freq tag': --field=1); lines with fewer\n"
        "                     fields are skipped and counted\n"
        "  --help             display this help and exit\n"
        "  --version          output version information and exit\n"
        "  --                 end of options: a following name may begin with '-'\n"
        "\n"
        "Exit status:\n"
        "  0                  the instance was written\n"
        "  1                  the text was refused, a file could not be read or\n"
        "                     written, INSTANCE is one of the inputs, or memory ran\n"
        "                     out\n"
        "  2                  wrong usage\n",
};

constexpr segcheck::OptionSpec kOptions[] = {{"-o", true},       {"--lower"},
                                             {"--letters-only"}, {"--max-bytes", true},
                                             {"--hunspell"},     {"--field", true}};

// A number of bytes 0..kMaxTextLength written in decimal digits alone.
std::optional<std::size_t> parseMaxBytes(std::string_view value) {
  if (value.empty() || value.size() > 5) return std::nullopt;
  std::size_t number = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (number > static_cast<std::size_t>(segcheck::kMaxTextLength)) return std::nullopt;
  return number;
}

}  // namespace

int runMain(int argc, char** argv) {
  const segcheck::ParsedCommandLine commandLine =
      segcheck::parseToolCommandLine(argc, argv, kOptions);
  if (const std::optional<int> status = segcheck::answerCommandLine(kTool, commandLine)) {
    return *status;
  }
  const std::vector<std::string_view>& names = commandLine.operands;
  if (names.empty()) return segcheck::reportUsageError(kTool, "no TEXT named");
  if (names.size() < 2) return segcheck::reportUsageError(kTool, "no WORDLIST named");
  for (const std::string_view name : names) {
    if (name.empty()) return segcheck::reportUsageError(kTool, "a file name is empty");
  }
  segcheck::MakeRequest request;
  request.textPath = names[0];
  request.wordListPaths.assign(names.begin() + 1, names.end());
  if (const std::optional<std::string_view> output = commandLine.value("-o")) {
    if (output->empty()) return segcheck::reportUsageError(kTool, "the -o name is empty");
    request.outputPath = *output;
  }
  if (const std::optional<std::string_view> value = commandLine.value("--max-bytes")) {
    request.cleaning.maxBytes = parseMaxBytes(*value);
    if (!request.cleaning.maxBytes) {
      return segcheck::reportUsageError(
          kTool,
          "--max-bytes takes a number of bytes from 0 to 32049, not '" + std::string(*value) + "'");
    }
  }
  request.cleaning.lower = request.listOptions.lower = commandLine.has("--lower");
  request.cleaning.lettersOnly = request.listOptions.lettersOnly =
      commandLine.has("--letters-only");
  request.listOptions.hunspell = commandLine.has("--hunspell");
  if (const std::optional<std::string_view> value = commandLine.value("--field")) {
    const std::optional<std::size_t> field = parseMaxBytes(*value);
    if (!field || *field < 1 || *field > 99) {
      return segcheck::reportUsageError(
          kTool, "--field takes a field number from 1 to 99, not '" + std::string(*value) + "'");
    }
    request.listOptions.field = static_cast<int>(*field);
  }

  segcheck::MadeInstance made;
  if (const segcheck::Failure error = segcheck::makeInstance(request, made)) {
    std::fprintf(stderr, "segmake: %s\n", error.reason.c_str());
    return segcheck::kInstanceNotMade;
  }
  const std::string summary = segcheck::formatMakeSummary(request, made);
  std::fwrite(summary.data(), 1, summary.size(), stderr);
  return made.refusal.empty() ? segcheck::kInstanceMade : segcheck::kInstanceNotMade;
}

int main(int argc, char** argv) {
  segcheck::prepareProcess();
  return segcheck::runTool("segmake", segcheck::kInstanceNotMade,
                           [&] { return runMain(argc, argv); });
}
