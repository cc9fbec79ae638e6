#include "tools/package_polygon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace segcheck {
namespace {

TEST(PolygonTestName, HasTwoDigitsAtLeast) {
  EXPECT_EQ(polygonTestName(1), "01");
  EXPECT_EQ(polygonTestName(9), "09");
  EXPECT_EQ(polygonTestName(10), "10");
  EXPECT_EQ(polygonTestName(100), "100");
}

TEST(PolygonProblemXml, TellsTheNameAndTheLimitsAsPolygonHasThem) {
  PackageContent content;
  content.shortName = "segment";
  content.problemName = "Text & \"words\" <1>";
  const struct {
    const char* seconds;
    const char* milliseconds;
  } kLimits[] = {
      {"1", "1000"}, {"1.0", "1000"}, {"2.5", "2500"}, {"0.001", "1"}, {"3600", "3600000"}};
  for (const auto& limit : kLimits) {
    SCOPED_TRACE(limit.seconds);
    content.timeLimit = limit.seconds;
    const std::string xml = polygonProblemXml(content, {});
    EXPECT_NE(xml.find("<time-limit>" + std::string(limit.milliseconds) + "</time-limit>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<name language=\"english\" value=\"Text &amp; &quot;words&quot; "
                       "&lt;1&gt;\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<test-count>0</test-count>"), std::string::npos);
  }
}

TEST(AddPolygonPackage, NumbersTheTestsInTheirOrderAndKeepsTheirBytes) {
  PackageContent content;
  content.shortName = "segment";
  std::vector<PackagedTest> tests;
  for (int k = 0; k < 12; ++k) {
    // Appended, not "x" + to_string(k): GCC 12 warns falsely (-Wrestrict) on that.
    const std::string number = std::to_string(k);
    PackagedTest test;
    test.name.append("t").append(number);
    test.sample = k == 0;
    test.instance.bytes.append("x").append(number).append(".\r\nx\r\n");
    test.answer.bytes.append("a").append(number);
    tests.push_back(test);
  }
  PackageTree tree;
  addPolygonPackage(content, tests, tree);
  std::vector<std::string> paths;
  for (const PackageFile& file : tree.files) {
    if (file.path.rfind("tests/", 0) == 0) paths.push_back(file.path + "=" + file.content.bytes);
    EXPECT_FALSE(file.executable) << file.path;
  }
  ASSERT_EQ(paths.size(), 24u);
  EXPECT_EQ(paths[0], "tests/01=x0.\r\nx\r\n");
  EXPECT_EQ(paths[1], "tests/01.a=a0");
  EXPECT_EQ(paths[22], "tests/12=x11.\r\nx\r\n");
  EXPECT_EQ(paths[23], "tests/12.a=a11");
}

}  // namespace
}  // namespace segcheck
