// The checker a setter writes without segcheck, kept as the benchmark's
// yardstick: the dictionary in a hash set, the least word count by dynamic
// programming, both files read whole. It takes segcheck's command line
// (INSTANCE x ANSWER x VERDICT) and writes the same verdict line for the
// well-formed instances of the benchmark. Not part of the product.
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeVerdict(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::binary);
  out << line << "\r\n";
}

std::string judge(const std::string& instance, const std::string& answer) {
  const std::size_t stop = instance.find(".\r\n");
  if (stop == std::string::npos) return "PCT=0 bad instance";
  const std::string text = instance.substr(0, stop);

  std::unordered_set<std::string> dictionary;
  const std::string_view all(instance);
  std::size_t at = stop + 3;
  while (at < all.size()) {
    std::size_t end = all.find("\r\n", at);
    if (end == std::string_view::npos) end = all.size();
    std::string_view word = all.substr(at, end - at);
    const std::size_t first = word.find_first_not_of(" \t");
    if (first != std::string_view::npos && word.size() - first <= 16) {
      dictionary.insert(std::string(word.substr(first)));
    }
    at = end + 2;
  }

  const int n = static_cast<int>(text.size());
  const int unreachable = std::numeric_limits<int>::max();
  std::vector<int> least(n + 1, unreachable);
  least[0] = 0;
  for (int i = 0; i < n; ++i) {
    if (least[i] == unreachable) continue;
    for (int length = 1; length <= 16 && i + length <= n; ++length) {
      if (dictionary.count(text.substr(i, length)) && least[i] + 1 < least[i + length]) {
        least[i + length] = least[i] + 1;
      }
    }
  }

  if (least[n] == unreachable) {
    return !answer.empty() && answer[0] == '0' ? "PCT=10 OK"
                                               : "PCT=0 Pentru cazul dat nu exista solutie";
  }
  const std::size_t full = answer.find('.');
  if (full == std::string::npos) return "PCT=0 Sirul s-a terminat prea repede";
  std::istringstream words(answer.substr(0, full));
  std::string word;
  std::string spelled;
  int count = 0;
  while (words >> word) {
    if (!dictionary.count(word)) return "PCT=0 Cuvantul : " + word + " nu exista in dictionar";
    spelled += word;
    ++count;
  }
  if (spelled != text) return "PCT=0 Sirul s-a terminat prea repede";
  if (count > least[n]) return "PCT=0 Numarul de cuvinte nu e minim ";
  return "PCT=10 OK";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: baseline_checker INSTANCE x ANSWER x VERDICT\n");
    return 2;
  }
  writeVerdict(argv[5], judge(readWhole(argv[1]), readWhole(argv[3])));
  return 0;
}
