// The package maker's rules that are not seen end to end: which names a
// Kattis package may hold, and how a dynamically linked binary is told from
// a static one.

#include "tools/package_builder.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/process.h"

namespace segcheck {
namespace {

TEST(KattisNames, FileNamesAsTheFormatAllows) {
  struct Case {
    const char* name;
    bool allowed;
  };
  const Case cases[] = {
      {"t1.in", true},  {"a-b_c.ans", true}, {"01.in", true},   {"ab", true},
      {"a", false},     {"", false},         {"_a.in", false},  {"a.in_", false},
      {".in", false},   {"a b.in", false},   {"a+b.in", false}, {"\xc4\x83.in", false},
      {"-x.in", false}, {"x.in.", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isKattisFileName(c.name), c.allowed) << "'" << c.name << "'";
  }
}

TEST(KattisNames, ShortNamesAreLowercaseLettersAndDigits) {
  EXPECT_TRUE(isKattisShortName("segment"));
  EXPECT_TRUE(isKattisShortName("seg2026"));
  EXPECT_FALSE(isKattisShortName(""));
  EXPECT_FALSE(isKattisShortName("Segment"));
  EXPECT_FALSE(isKattisShortName("seg-ment"));
  EXPECT_FALSE(isKattisShortName("seg_ment"));
}

// A 64-bit ELF header with one program header of `type`.
std::string elfWith(uint32_t type) {
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_phoff = sizeof header;
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = 1;
  Elf64_Phdr program{};
  program.p_type = type;
  std::string bytes(sizeof header + sizeof program, '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, &program, sizeof program);
  return bytes;
}

TEST(DynamicLinking, TheProgramInterpreterTellsIt) {
  EXPECT_TRUE(isDynamicallyLinked(elfWith(PT_INTERP)));
  EXPECT_FALSE(isDynamicallyLinked(elfWith(PT_LOAD)));
  // Not an ELF file, or one cut short: nothing to tell.
  EXPECT_FALSE(isDynamicallyLinked("#!/bin/sh\n"));
  EXPECT_FALSE(isDynamicallyLinked(elfWith(PT_INTERP).substr(0, sizeof(Elf64_Ehdr) + 4)));
  // The test executable itself is linked dynamically (with GoogleTest).
  EXPECT_TRUE(isDynamicallyLinked(test::readFile("/proc/self/exe").value_or("")));
}

}  // namespace
}  // namespace segcheck
