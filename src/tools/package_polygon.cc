#include "tools/package_polygon.h"

#include <cstdlib>
#include <string>

#include "segcheck/check_source.h"
#include "segcheck/pack_templates.h"

namespace segcheck {

namespace {

// The solutions, each with its tag in problem.xml.
struct PolygonSolution {
  const char* path;
  const char* tag;
  std::string_view source;
};

const PolygonSolution kSolutions[] = {
    {"solutions/segment.cpp", "main", kSolutionSource},
    {"solutions/not_least.cpp", "wrong-answer", kWrongNotLeastSource},
    {"solutions/changed_byte.cpp", "wrong-answer", kWrongChangedByteSource},
    {"solutions/no_full_stop.cpp", "wrong-answer", kWrongNoFullStopSource},
};

// An attribute's value with the characters XML reserves written as entities.
std::string xmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// "1.5" seconds as "1500" milliseconds (isTimeLimit has checked the form).
std::string milliseconds(const std::string& seconds) {
  return std::to_string(static_cast<long>(std::strtod(seconds.c_str(), nullptr) * 1000 + 0.5));
}

}  // namespace

std::string polygonTestName(int number) {
  std::string name = std::to_string(number);
  return name.size() < 2 ? "0" + name : name;
}

std::string polygonProblemXml(const PackageContent& content,
                              const std::vector<PackagedTest>& tests) {
  const std::string name = content.problemName.empty() ? content.shortName : content.problemName;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
  xml += "<problem revision=\"1\" short-name=\"" + xmlEscaped(content.shortName) + "\">\n";
  xml += "  <names>\n    <name language=\"english\" value=\"" + xmlEscaped(name) + "\"/>\n";
  xml += "  </names>\n";
  // Standard input and output.
  xml += "  <judging input-file=\"\" output-file=\"\">\n    <testset name=\"tests\">\n";
  xml += "      <time-limit>" + milliseconds(content.timeLimit) + "</time-limit>\n";
  xml += "      <memory-limit>268435456</memory-limit>\n";
  xml += "      <test-count>" + std::to_string(tests.size()) + "</test-count>\n";
  xml += "      <input-path-pattern>tests/%02d</input-path-pattern>\n";
  xml += "      <answer-path-pattern>tests/%02d.a</answer-path-pattern>\n      <tests>\n";
  for (const PackagedTest& test : tests) {
    xml += test.sample ? "        <test method=\"manual\" sample=\"true\"/>\n"
                       : "        <test method=\"manual\"/>\n";
  }
  xml += "      </tests>\n    </testset>\n  </judging>\n";
  xml += "  <assets>\n    <checker type=\"testlib\">\n";
  xml += "      <source path=\"files/check.cpp\" type=\"cpp.g++17\"/>\n";
  xml += "      <copy path=\"check.cpp\"/>\n    </checker>\n    <solutions>\n";
  for (const PolygonSolution& solution : kSolutions) {
    xml += "      <solution tag=\"" + std::string(solution.tag) + "\">\n";
    xml += "        <source path=\"" + std::string(solution.path) + "\" type=\"cpp.g++17\"/>\n";
    xml += "      </solution>\n";
  }
  xml += "    </solutions>\n  </assets>\n</problem>\n";
  return xml;
}

void addPolygonPackage(const PackageContent& content, const std::vector<PackagedTest>& tests,
                       PackageTree& tree) {
  tree.add("problem.xml", polygonProblemXml(content, tests));
  for (std::size_t k = 0; k < tests.size(); ++k) {
    const std::string name = "tests/" + polygonTestName(static_cast<int>(k) + 1);
    tree.add(name, tests[k].instance);
    tree.add(name + ".a", tests[k].answer);
  }
  // Both places a Polygon package holds the checker: files/ for the
  // problem's files, check.cpp at the top as the checker's copy.
  tree.add("files/check.cpp", std::string(kCheckSource));
  tree.add("check.cpp", std::string(kCheckSource));
  for (const PolygonSolution& solution : kSolutions) {
    tree.add(solution.path, std::string(solution.source));
  }
}

}  // namespace segcheck
