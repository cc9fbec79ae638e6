#include "textio/text_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/handles.h"
#include "support/process.h"
#include "textio/exit_codes.h"

namespace segcheck {
namespace {

using test::Pipe;
using test::ScratchDir;
using test::writeFile;

const std::string kCr = "\r";
const std::string kLf = "\n";
const std::string kEof = "\x1a";

// One reader operation of a script, and how its result is written down:
//   'C' readChunk(255) -> the chunk     'c' readChunk(3) -> the chunk
//   'S' skipLine       -> ""            'B' endAfterBlanks -> "true"/"false"
//   'R' readChar       -> the byte
std::string runStep(TextReader& reader, char step) {
  switch (step) {
    case 'C':
      return std::string(reader.readChunk(kChunkLength));
    case 'c':
      return std::string(reader.readChunk(3));
    case 'S':
      reader.skipLine();
      return "";
    case 'B':
      return reader.endAfterBlanks() ? "true" : "false";
    case 'R':
      return std::string(1, static_cast<char>(reader.readChar()));
  }
  ADD_FAILURE() << "unknown step " << step;
  return "";
}

struct ScriptCase {
  const char* name;
  std::string input;
  const char* steps;
  std::vector<std::string> results;
  // What readChar delivers after the script, up to the end of the data.
  std::string rest;
};

std::string digits(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('0' + i % 10);
  return bytes;
}

std::vector<ScriptCase> scriptCases() {
  const std::string a255(255, 'a');
  const std::string line300 = digits(300);
  return {
      {"line of exactly 255 bytes stops at its CR",
       a255 + kCr + kLf + "z",
       "CCSC",
       {a255, "", "", "z"},
       ""},
      {"line of 300 bytes comes as 255 then 45",
       line300 + kCr,
       "CCC",
       {line300.substr(0, 255), line300.substr(255), ""},
       kCr},
      {"chunk at a CR is empty and stays", kCr + "ab", "CC", {"", ""}, kCr + "ab"},
      {"chunk at a 26 is empty and stays", kEof + "ab", "CC", {"", ""}, kEof + "ab"},
      {"chunk at the end of the data is empty", "", "CC", {"", ""}, ""},
      {"chunk of the asked length", "abcdefg" + kCr, "cccc", {"abc", "def", "g", ""}, kCr},
      {"chunk keeps a lone LF", "ab" + kLf + "cd" + kCr + kLf + "ef", "CS", {"ab\ncd", ""}, "ef"},
      {"chunk stops at a 26 inside the line",
       "ab" + kEof + "cd" + kCr,
       "C",
       {"ab"},
       kEof + "cd" + kCr},
      {"skipLine passes a lone LF", "x" + kLf + "y" + kCr + kLf + "z", "S", {""}, "z"},
      {"skipLine swallows one LF only", "x" + kCr + kLf + kLf + "y", "S", {""}, kLf + "y"},
      {"skipLine leaves a second CR", "x" + kCr + kCr + kLf, "S", {""}, kCr + kLf},
      {"skipLine leaves a 26 behind the CR", "x" + kCr + kEof, "S", {""}, kEof},
      {"skipLine stops before a 26", "x" + kEof + "y", "SB", {"", "true"}, kEof + "y"},
      {"skipLine consumes a final CR", "x" + kCr, "SCB", {"", "", "true"}, ""},
      {"skipLine runs to the end without a CR", "abc", "S", {""}, ""},
      {"skipLine at the end of the data", "", "SS", {"", ""}, ""},
      {"blanks up to a word", " \t\r\n\r\n  \x01\x7fw rest\r\n", "B", {"false"}, "\x7fw rest\r\n"},
      {"blanks then the word begins the chunk",
       "\r\n \t w rest\r\n",
       "BC",
       {"false", "w rest"},
       "\r\n"},
      {"blanks on an empty file", "", "BB", {"true", "true"}, ""},
      {"blanks behind the last line end", "word\r\n", "CSB", {"word", "", "true"}, ""},
      {"blanks up to a 26 leave it", "  \r\n" + kEof + "  x", "B", {"true"}, kEof + "  x"},
      {"bytes 0 and 32 are blanks, 33 is not", std::string("\0 !", 3), "B", {"false"}, "!"},
      {"a byte above 127 is no blank", "\x80x", "B", {"false"}, "\x80x"},
      {"readChar delivers CR and LF", kCr + kLf, "RRRR", {kCr, kLf, kEof, kEof}, ""},
      {"readChar delivers a stored 26 and goes on", kEof + "q", "RRR", {kEof, "q", kEof}, ""},
      {"readChar at the end of the data", "", "RR", {kEof, kEof}, ""},
  };
}

// Runs the script, checking that every step leaves errorCode 0, then reads
// what is left with readChar.
void expectScript(TextReader& reader, const ScriptCase& test) {
  std::vector<std::string> results;
  for (const char* step = test.steps; *step; ++step) {
    results.push_back(runStep(reader, *step));
    EXPECT_EQ(reader.errorCode(), 0) << "after step " << (step - test.steps);
  }
  EXPECT_EQ(results, test.results);
  std::string rest;
  for (std::size_t i = 0; i < test.rest.size(); ++i) rest += static_cast<char>(reader.readChar());
  EXPECT_EQ(rest, test.rest);
  EXPECT_EQ(reader.readChar(), kEofMark) << "data go on past the expected rest";
  EXPECT_EQ(reader.errorCode(), 0);
}

TEST(TextReaderScriptTest, FromFile) {
  ScratchDir dir;
  for (const ScriptCase& test : scriptCases()) {
    SCOPED_TRACE(test.name);
    std::string path = dir.file("input.txt");
    writeFile(path, test.input);
    TextReader reader;
    reader.openForReading(path);
    ASSERT_EQ(reader.errorCode(), 0);
    expectScript(reader, test);
    reader.close();
    EXPECT_EQ(reader.errorCode(), 0);
  }
}

TEST(TextReaderScriptTest, FromStandardInputPipe) {
  for (const ScriptCase& test : scriptCases()) {
    SCOPED_TRACE(test.name);
    Pipe input;
    input.put(test.input);
    input.closeWrite();
    TextReader reader(input.readEnd);
    reader.openForReading("");
    ASSERT_EQ(reader.errorCode(), 0);
    expectScript(reader, test);
  }
}

// Lines of many lengths (some longer than a chunk), holding every byte but
// CR and 26, with one line end placed so that its CR is the last byte of the
// first block and its LF the first byte of the second.
struct BigInput {
  std::string bytes;
  std::vector<std::string> lines;
};

std::string lineContent(std::size_t index, std::size_t length) {
  std::string line;
  for (std::size_t i = 0; i < length; ++i) {
    uint8_t byte = static_cast<uint8_t>((index * 31 + i * 7) % 256);
    if (byte == kCarriageReturn || byte == kEofMark) byte = 'q';
    line += static_cast<char>(byte);
  }
  return line;
}

BigInput makeBigInput() {
  BigInput input;
  const std::size_t block = TextReader::kBlockSize;
  bool splitPlaced = false;
  for (std::size_t index = 0; input.bytes.size() < 200 * 1024; ++index) {
    std::size_t length = (index * 37) % 400;
    if (!splitPlaced && input.bytes.size() + length + 2 > block) {
      length = block - 1 - input.bytes.size();
      splitPlaced = true;
    }
    input.lines.push_back(lineContent(index, length));
    input.bytes += input.lines.back() + "\r\n";
  }
  return input;
}

// A reader on a file of makeBigInput's bytes, opened by open() (after
// whatever the test sets up on the reader first).
class TextReaderOnBigInput : public testing::Test {
 protected:
  void open() {
    const std::string path = dir_.file("big.txt");
    writeFile(path, input.bytes);
    reader.openForReading(path);
    ASSERT_EQ(reader.errorCode(), 0);
  }
  BigInput input = makeBigInput();
  TextReader reader;

 private:
  ScratchDir dir_;
};

TEST_F(TextReaderOnBigInput, LinesAcrossBlocks) {
  ASSERT_EQ(input.bytes[TextReader::kBlockSize - 1], '\r');
  ASSERT_EQ(input.bytes[TextReader::kBlockSize], '\n');
  ASSERT_NO_FATAL_FAILURE(open());
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < input.lines.size(); ++i) {
    std::string line;
    for (;;) {
      std::string_view chunk = reader.readChunk(kChunkLength);
      ASSERT_EQ(reader.errorCode(), 0);
      if (chunk.empty()) break;
      ASSERT_LE(chunk.size(), static_cast<std::size_t>(kChunkLength));
      line += chunk;
    }
    reader.skipLine();
    ASSERT_EQ(reader.errorCode(), 0);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, input.lines);
  EXPECT_TRUE(reader.endAfterBlanks());
  EXPECT_EQ(reader.readChar(), kEofMark);
  EXPECT_EQ(reader.errorCode(), 0);
}

// The reading rules, one byte at a time over the whole data: what the reader
// must do, however it scans its blocks.
struct ByteByByteReader {
  std::string data;
  std::size_t at = 0;

  bool atStop() const { return data[at] == '\r' || data[at] == static_cast<char>(kEofMark); }
  std::string readChunk(int maxCount) {
    std::string chunk;
    while (chunk.size() < static_cast<std::size_t>(maxCount) && at < data.size() && !atStop()) {
      chunk += data[at++];
    }
    return chunk;
  }
  void skipLine() {
    while (at < data.size()) {
      const char byte = data[at];
      if (byte == static_cast<char>(kEofMark)) return;
      ++at;
      if (byte != '\r') continue;
      if (at < data.size() && data[at] == '\n') ++at;
      return;
    }
  }
  bool endAfterBlanks() {
    for (; at < data.size(); ++at) {
      const uint8_t byte = static_cast<uint8_t>(data[at]);
      if (byte == kEofMark) return true;
      if (byte > 32) return false;
    }
    return true;
  }
  uint8_t readChar() { return at < data.size() ? static_cast<uint8_t>(data[at++]) : kEofMark; }
};

TEST(TextReaderTest, AgreesWithAByteByByteReaderOnRandomData) {
  std::mt19937 random(77);
  // Line stops, blanks and ordinary bytes, often enough that every offset of
  // an eight-byte step and of a block meets a stop.
  const std::string alphabet("\r\r\n\x1a \tab\xff\x0d\x1b", 11);
  ScratchDir dir;
  std::size_t served = 0;
  for (int round = 0; round < 6; ++round) {
    ByteByByteReader model;
    const std::size_t size = 3 * TextReader::kBlockSize + random() % 5000;
    for (std::size_t k = 0; k < size; ++k) {
      // Runs of letters make lines of every length up to beyond a chunk.
      model.data += random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'a' + random() % 3;
      if (random() % 2000 == 0) model.data += std::string(random() % 400, 'z');
    }
    const std::string path = dir.file("random" + std::to_string(round));
    writeFile(path, model.data);
    TextReader reader;
    reader.openForReading(path);
    ASSERT_EQ(reader.errorCode(), 0);
    for (int step = 0; model.at < model.data.size() || step < 10; ++step) {
      const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step) +
                                " at " + std::to_string(model.at);
      switch (random() % 8) {
        case 0:
          ASSERT_EQ(reader.readChar(), model.readChar()) << where;
          break;
        case 1: {
          const int count = 1 + static_cast<int>(random() % kChunkLength);
          ASSERT_EQ(reader.readChunk(count), model.readChunk(count)) << where;
          break;
        }
        case 2: {
          // Short lines served in one run: each as a dictionary word below.
          std::vector<std::string> lines;
          reader.readShortLines([&lines](std::string_view line) { lines.emplace_back(line); });
          served += lines.size();
          for (const std::string& line : lines) {
            ASSERT_FALSE(model.endAfterBlanks()) << where;
            ASSERT_EQ(model.readChunk(kChunkLength), line) << where;
            model.skipLine();
          }
          break;
        }
        default:
          // A dictionary word: blanks, a chunk, the rest of the line.
          ASSERT_EQ(reader.endAfterBlanks(), model.endAfterBlanks()) << where;
          ASSERT_EQ(reader.readChunk(kChunkLength), model.readChunk(kChunkLength)) << where;
          reader.skipLine();
          model.skipLine();
          break;
      }
      ASSERT_EQ(reader.errorCode(), 0) << where;
    }
    EXPECT_EQ(reader.readChar(), kEofMark);
  }
  // The runs of short lines were met, not only the lines that stop them.
  EXPECT_GT(served, 1000u);
}

TEST_F(TextReaderOnBigInput, ReadCharDeliversEveryByteAcrossBlocks) {
  ASSERT_NO_FATAL_FAILURE(open());
  std::string bytes;
  for (std::size_t i = 0; i < input.bytes.size(); ++i) {
    bytes += static_cast<char>(reader.readChar());
  }
  EXPECT_EQ(bytes, input.bytes);
  EXPECT_EQ(reader.readChar(), kEofMark);
  EXPECT_EQ(reader.errorCode(), 0);
}

// The bytes read ahead are what the next reads consume, and looking at them
// consumes nothing: none before the first fetch, the rest of the block after
// each read, none once the data are exhausted or the reader is closed.
TEST_F(TextReaderOnBigInput, ReadAheadShowsTheBlocksRestWithoutConsumingIt) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_TRUE(reader.readAhead().empty());
  std::size_t consumed = 0;
  const std::size_t block = TextReader::kBlockSize;
  while (consumed < input.bytes.size()) {
    reader.readChar();
    ++consumed;
    // Around each block's end, and here and there in between.
    const std::size_t inBlock = consumed % block;
    if (inBlock > 2 && inBlock < block - 2 && consumed % 997 != 0) continue;
    const std::string_view ahead = reader.readAhead();
    const std::size_t blockEnd =
        std::min((consumed + block - 1) / block * block, input.bytes.size());
    ASSERT_EQ(ahead, std::string_view(input.bytes).substr(consumed, blockEnd - consumed))
        << "after " << consumed << " bytes";
    ASSERT_EQ(reader.readAhead(), ahead);
  }
  EXPECT_EQ(reader.readChar(), kEofMark);
  EXPECT_TRUE(reader.readAhead().empty());
  reader.close();
  EXPECT_TRUE(reader.readAhead().empty());
}

// Records the blocks the reader fetches and how often it found the end.
class FetchRecorder final : public TextReader::BlockObserver {
 public:
  void fetched(std::string_view block) override {
    blocks.emplace_back(block);
    if (block.empty()) ++ends;
  }
  std::vector<std::string> blocks;
  int ends = 0;
};

TEST_F(TextReaderOnBigInput, AnObserverSeesEveryFetchedBlockOnce) {
  FetchRecorder recorder;
  reader.observeBlocks(&recorder);
  ASSERT_NO_FATAL_FAILURE(open());
  // Lines, skipped blanks and single bytes: every byte is seen once, in
  // order, whatever the operations that consume it.
  std::size_t lines = 0;
  while (!reader.endAfterBlanks()) {
    reader.readChunk(kChunkLength);
    reader.skipLine();
    if (++lines % 7 == 0) reader.readChar();
  }
  ASSERT_EQ(reader.errorCode(), 0);
  std::string seen;
  for (const std::string& block : recorder.blocks) seen += block;
  EXPECT_EQ(seen, input.bytes);
  ASSERT_GE(recorder.blocks.size(), 3u);
  EXPECT_EQ(recorder.blocks.front().size(), TextReader::kBlockSize);
  EXPECT_TRUE(recorder.blocks.back().empty());
  EXPECT_EQ(recorder.ends, 1);
  // At the end each fetch finds the end again, and says so.
  EXPECT_EQ(reader.readChar(), kEofMark);
  EXPECT_EQ(recorder.ends, 2);
  reader.close();
}

TEST(TextReaderTest, BlanksAcrossBlocks) {
  const std::size_t block = TextReader::kBlockSize;
  std::string bytes = "start\r\n" + std::string(2 * block, ' ') + "\r\n\t" + "word\r\n";
  ScratchDir dir;
  std::string path = dir.file("blanks.txt");
  writeFile(path, bytes);

  TextReader reader;
  reader.openForReading(path);
  EXPECT_EQ(reader.readChunk(kChunkLength), "start");
  reader.skipLine();
  EXPECT_FALSE(reader.endAfterBlanks());
  EXPECT_EQ(reader.readChunk(kChunkLength), "word");
  EXPECT_EQ(reader.errorCode(), 0);
}

TEST(TextReaderTest, StandardInputReadFromWhereItStandsAndNotClosed) {
  Pipe input;
  input.put("skipped:line one\r\nline two\r\n");
  input.closeWrite();
  char skipped[8];
  ASSERT_EQ(read(input.readEnd, skipped, sizeof skipped), 8);

  TextReader reader(input.readEnd);
  reader.openForReading("");
  ASSERT_EQ(reader.errorCode(), 0);
  EXPECT_TRUE(reader.isOpen());
  EXPECT_EQ(reader.readChunk(kChunkLength), "line one");
  reader.close();
  EXPECT_EQ(reader.errorCode(), 0);
  EXPECT_FALSE(reader.isOpen());
  EXPECT_TRUE(test::isOpenHandle(input.readEnd));

  // Reopening the standard input does not close it either.
  reader.openForReading("");
  reader.openForReading("");
  reader.close();
  EXPECT_EQ(reader.errorCode(), 0);
  EXPECT_TRUE(test::isOpenHandle(input.readEnd));
}

// The size is asked of the handle being read, not of the name: a file
// renamed or replaced after the open still tells its own size.
TEST(TextReaderTest, SizeInBytesOfARegularFileOnly) {
  ScratchDir dir;
  const std::string path = dir.file("sized");
  writeFile(path, std::string(70000, 'x') + "\r\n");
  TextReader reader;
  EXPECT_EQ(reader.sizeInBytes(), -1);  // never opened
  reader.openForReading(path);
  ASSERT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.readChunk(3), "xxx");
  writeFile(dir.file("other"), "tiny");
  ASSERT_EQ(rename(dir.file("other").c_str(), path.c_str()), 0);
  EXPECT_EQ(reader.sizeInBytes(), 70002);
  reader.close();
  EXPECT_EQ(reader.sizeInBytes(), -1);

  reader.openForReading("/dev/null");
  ASSERT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.sizeInBytes(), -1);

  Pipe input;
  input.put("abc\r\n");
  input.closeWrite();
  TextReader fromPipe(input.readEnd);
  fromPipe.openForReading("");
  ASSERT_EQ(fromPipe.errorCode(), 0);
  EXPECT_EQ(fromPipe.sizeInBytes(), -1);
  EXPECT_EQ(fromPipe.readChunk(kChunkLength), "abc");
}

TEST(TextReaderTest, ReopeningSwitchesFiles) {
  ScratchDir dir;
  writeFile(dir.file("first"), "first\r\n");
  writeFile(dir.file("second"), "second\r\n");
  TextReader reader;
  reader.openForReading(dir.file("first"));
  EXPECT_EQ(reader.readChunk(3), "fir");
  reader.openForReading(dir.file("second"));
  ASSERT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.name(), dir.file("second"));
  EXPECT_EQ(reader.readChunk(kChunkLength), "second");
}

TEST(TextReaderTest, LongNameIsUsedWhole) {
  ScratchDir dir;
  std::string name = dir.file(std::string(120, 'n'));
  ASSERT_GT(name.size(), 100u);
  writeFile(name, "whole name\r\n");
  ASSERT_FALSE(test::fileExists(name.substr(0, 79)));

  TextReader reader;
  reader.openForReading(name);
  ASSERT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.name(), name);
  EXPECT_EQ(reader.readChunk(kChunkLength), "whole name");
}

struct OpenFailureCase {
  const char* name;
  std::string relativePath;  // Under a scratch dir holding "file" and "dir/".
  uint16_t code;
};

TEST(TextReaderTest, OpenFailuresLeaveTheReaderClosed) {
  const std::vector<OpenFailureCase> cases = {
      {"missing file", "missing.txt", kFileNotFound},
      {"missing file in a directory", "dir/missing.txt", kFileNotFound},
      {"missing directory", "nodir/file.txt", kPathNotFound},
      {"file in place of a directory", "file/inner.txt", kPathNotFound},
      {"directory", "dir", kAccessDenied},
      {"symbolic link loop", "loop", kPathNotFound},
  };
  ScratchDir dir;
  writeFile(dir.file("file"), "x");
  ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
  for (const OpenFailureCase& test : cases) {
    SCOPED_TRACE(test.name);
    TextReader reader;
    reader.openForReading(dir.file(test.relativePath));
    EXPECT_EQ(reader.errorCode(), test.code);
    EXPECT_NE(reader.systemError(), 0);
    EXPECT_FALSE(reader.isOpen());
  }
}

TEST(TextReaderTest, OpenWithNoFreeHandleGives4) {
  int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  TextReader reader;
  reader.openForReading("/dev/null");
  uint16_t code = reader.errorCode();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(code, kTooManyOpenFiles);
  EXPECT_FALSE(reader.isOpen());
}

TEST(TextReaderTest, AFailedOpenIsForgottenByTheNextOpen) {
  ScratchDir dir;
  writeFile(dir.file("present"), "here");
  TextReader reader;
  reader.openForReading(dir.file("absent"));
  ASSERT_EQ(reader.errorCode(), kFileNotFound);
  reader.openForReading(dir.file("present"));
  EXPECT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.systemError(), 0);
  EXPECT_EQ(reader.readChunk(kChunkLength), "here");
}

// A fetch from a handle that cannot be read sets the system's code, and from
// then on every reading operation does nothing.
struct FetchFailureCase {
  const char* name;
  const char* step;  // The failing step, as in the scripts.
  std::string result;
};

TEST(TextReaderTest, FetchFailureIsPendingForLaterOperations) {
  const std::vector<FetchFailureCase> cases = {
      {"readChunk", "C", ""},
      {"skipLine", "S", ""},
      {"readChar", "R", kEof},
      {"endAfterBlanks", "B", "true"},
  };
  for (const FetchFailureCase& test : cases) {
    SCOPED_TRACE(test.name);
    Pipe input;
    input.put("data\r\n");
    // The write end of a pipe cannot be read: EBADF.
    TextReader reader(input.writeEnd);
    reader.openForReading("");
    ASSERT_EQ(reader.errorCode(), 0);
    EXPECT_EQ(runStep(reader, test.step[0]), test.result);
    EXPECT_EQ(reader.errorCode(), kInvalidHandle);
    EXPECT_EQ(reader.systemError(), EBADF);
    EXPECT_EQ(runStep(reader, 'C'), "");
    EXPECT_EQ(runStep(reader, 'R'), kEof);
    EXPECT_EQ(runStep(reader, 'B'), "true");
    reader.close();
    EXPECT_EQ(reader.errorCode(), kInvalidHandle);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(test::isOpenHandle(input.writeEnd));
  }
}

TEST(TextReaderTest, FetchFromADirectoryGives5) {
  ScratchDir dir;
  int handle = open(dir.path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(handle, 0);
  TextReader reader(handle);
  reader.openForReading("");
  EXPECT_EQ(reader.readChunk(kChunkLength), "");
  EXPECT_EQ(reader.errorCode(), kAccessDenied);
  close(handle);
}

struct WrongStateCase {
  const char* name;
  char step;
  std::string result;
  uint16_t code;
};

TEST(TextReaderTest, OperationsOnAClosedReader) {
  const std::vector<WrongStateCase> cases = {
      {"readChunk", 'C', "", kNotOpenForReading},
      {"skipLine", 'S', "", kNotOpenForReading},
      {"readChar", 'R', kEof, kNotOpenForReading},
      {"endAfterBlanks", 'B', "true", kNotOpenForReading},
  };
  for (const WrongStateCase& test : cases) {
    SCOPED_TRACE(test.name);
    TextReader reader;
    EXPECT_EQ(runStep(reader, test.step), test.result);
    EXPECT_EQ(reader.errorCode(), test.code);
    // The code stays pending: a close does not replace it with 103.
    reader.close();
    EXPECT_EQ(reader.errorCode(), test.code);
  }
  TextReader reader;
  reader.close();
  EXPECT_EQ(reader.errorCode(), kFileNotOpen);
}

TEST(TextReaderTest, CloseDropsReadAheadAndTheReaderIsClosed) {
  ScratchDir dir;
  writeFile(dir.file("f"), "abc\r\ndef\r\n");
  TextReader reader;
  reader.openForReading(dir.file("f"));
  EXPECT_EQ(reader.readChar(), 'a');
  reader.close();
  EXPECT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.readChar(), kEofMark);
  EXPECT_EQ(reader.errorCode(), kNotOpenForReading);
}

}  // namespace
}  // namespace segcheck
