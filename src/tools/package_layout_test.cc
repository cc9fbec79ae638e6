#include "tools/package_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace segcheck {
namespace {

TEST(PackageLayoutTest, TellsTheOptionsValuesApart) {
  EXPECT_TRUE(isUuid("0f3c2a4e-8b1d-4c7a-9e2f-5a6b7c8d9e0f"));
  EXPECT_TRUE(isUuid("0F3C2A4E-8B1D-4C7A-9E2F-5A6B7C8D9E0F"));
  EXPECT_FALSE(isUuid("0f3c2a4e-8b1d-4c7a-9e2f-5a6b7c8d9e0"));
  EXPECT_FALSE(isUuid("0f3c2a4e08b1d-4c7a-9e2f-5a6b7c8d9e0f"));
  EXPECT_FALSE(isUuid("0f3c2a4e-8b1d-4c7a-9e2f-5a6b7c8d9e0g"));
  for (const char* license :
       {"unknown", "public domain", "cc0", "cc by", "cc by-sa", "educational", "permission"}) {
    EXPECT_TRUE(isKattisLicense(license)) << license;
  }
  EXPECT_FALSE(isKattisLicense("CC BY"));
  EXPECT_FALSE(isKattisLicense("mit"));
  for (const char* seconds : {"1", "2.5", "0.25", "3600"}) EXPECT_TRUE(isTimeLimit(seconds));
  for (const char* seconds :
       {"0", "0.0", "", ".5", "1.", "-1", "1e3", "3600.5", "1,5", "10000000"}) {
    EXPECT_FALSE(isTimeLimit(seconds)) << seconds;
  }
}

TEST(PackageLayoutTest, RandomUuidsAreVersion4AndDiffer) {
  std::set<std::string> seen;
  for (int k = 0; k < 50; ++k) {
    const std::string uuid = randomUuid();
    EXPECT_TRUE(isUuid(uuid)) << uuid;
    EXPECT_EQ(uuid[14], '4') << uuid;
    EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
    EXPECT_EQ(uuid.find_first_of("ABCDEF"), std::string::npos) << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(PackageLayoutTest, StatementKindByBytesThenName) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<StatementKind> kind;
  };
  const std::vector<Case> cases = {
      {"enunt.pdf", "%PDF-1.4\n", StatementKind::kPdf},
      {"enunt", "%PDF-1.7 no extension", StatementKind::kPdf},
      {"problem.tex", "\\problemname{x}", StatementKind::kTex},
      {"problem.md", "# x", StatementKind::kMarkdown},
      {"fake.pdf", "%PS-Adobe", std::nullopt},
      {"notes.txt", "x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_EQ(statementKindOf(c.name, c.bytes, reason), c.kind);
    EXPECT_EQ(reason.empty(), c.kind.has_value()) << reason;
  }
}

const PackageFile* fileIn(const PackageTree& tree, const std::string& path) {
  for (const PackageFile& file : tree.files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

TEST(PackageLayoutTest, YamlValuesAreQuotedAndEscaped) {
  PackageContent content;
  content.shortName = "segment";
  content.problemName = "Seg \"x\"\\y\n";
  content.uuid = "0f3c2a4e-8b1d-4c7a-9e2f-5a6b7c8d9e0f";
  PackageTree tree;
  addKattisPackage(content, {}, "v", "c", tree);
  const PackageFile* yaml = fileIn(tree, "problem.yaml");
  ASSERT_NE(yaml, nullptr);
  EXPECT_NE(yaml->content.bytes.find("\nname: \"Seg \\\"x\\\"\\\\y\\x0a\"\n"), std::string::npos)
      << yaml->content.bytes;
  const PackageFile* stub = fileIn(tree, "problem_statement/problem.en.tex");
  ASSERT_NE(stub, nullptr);
  EXPECT_TRUE(stub->content.bytes.starts_with("\\problemname{Seg \"x\"\\textbackslash{}y\n}"))
      << stub->content.bytes;
  ASSERT_NE(fileIn(tree, "output_validators/segcheck/run"), nullptr);
  EXPECT_TRUE(fileIn(tree, "output_validators/segcheck/run")->executable);
}

TEST(PackageLayoutTest, CmsTestNamesMapEachInputToItsSource) {
  const std::vector<PackagedTest> tests = {{"abc", false, {}, {}}, {"sample 1", true, {}, {}}};
  EXPECT_EQ(cmsTestNames(tests), "input0.txt\tabc.in\ninput1.txt\tsample 1.in\n");
  PackageContent content;
  content.shortName = "segment";
  PackageTree tree;
  addCmsTask(content, tests, "checker", tree);
  ASSERT_NE(fileIn(tree, "test_names.txt"), nullptr);
  EXPECT_EQ(fileIn(tree, "test_names.txt")->content.bytes, cmsTestNames(tests));
  EXPECT_NE(fileIn(tree, "task.yaml")->content.bytes.find("\npublic_testcases: \"1\"\n"),
            std::string::npos);
}

}  // namespace
}  // namespace segcheck
