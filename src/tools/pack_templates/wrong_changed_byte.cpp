// A wrong answer of the text segmentation task, for the judge's own runs:
// the least segmentation with its first byte changed ("Caracter incorect"),
// or "1" in place of the no-solution mark 0 ("Pentru cazul dat nu exista
// solutie"). The judge rejects it on every test.
//
// The instance: the text on the first line, closed by "." right before the
// line's CR LF; then the dictionary, one word per line, read as the checker
// reads it (see the accepted solution).
//
// Self-contained, C++17, standard library only.

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const int kMaxWordLength = 16;
const std::size_t kMaxChunk = 255;
const unsigned char kEndOfData = 26;
const int kUnreachable = -1;

bool isBlank(unsigned char c) {
  return c <= 32 && c != kEndOfData;
}

std::string readAll(std::FILE* in) {
  std::string bytes;
  char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) bytes.append(block, got);
  const std::size_t end = bytes.find(static_cast<char>(kEndOfData));
  if (end != std::string::npos) bytes.resize(end);
  return bytes;
}

// Moves `at` past the next CR and one LF right behind it.
void skipLine(const std::string& bytes, std::size_t& at) {
  while (at < bytes.size() && bytes[at] != '\r') ++at;
  if (at < bytes.size()) ++at;
  if (at < bytes.size() && bytes[at] == '\n') ++at;
}

struct Instance {
  std::string text;
  // words[L] holds the dictionary words of length L.
  std::vector<std::unordered_set<std::string>> words;
};

Instance readInstance(const std::string& bytes) {
  Instance instance;
  instance.words.resize(kMaxWordLength + 1);
  std::size_t at = bytes.find('\r');
  if (at == std::string::npos) at = bytes.size();
  instance.text = bytes.substr(0, at);
  if (!instance.text.empty() && instance.text.back() == '.') instance.text.pop_back();
  skipLine(bytes, at);
  while (at < bytes.size()) {
    while (at < bytes.size() && isBlank(static_cast<unsigned char>(bytes[at]))) ++at;
    if (at >= bytes.size()) break;
    const std::size_t start = at;
    while (at < bytes.size() && bytes[at] != '\r' && at - start < kMaxChunk) ++at;
    const std::size_t length = at - start;
    if (length <= static_cast<std::size_t>(kMaxWordLength)) {
      instance.words[length].insert(bytes.substr(start, length));
    }
    skipLine(bytes, at);
  }
  return instance;
}

// The least segmentation by dynamic programming over the text positions:
// least[i] is the fewest words that spell the first i bytes. False when no
// sequence of dictionary words spells the text.
bool leastWords(const Instance& instance, std::vector<std::string>& words) {
  const std::string& text = instance.text;
  const int n = static_cast<int>(text.size());
  std::vector<int> least(n + 1, kUnreachable);
  std::vector<int> from(n + 1, 0);
  least[0] = 0;
  for (int i = 0; i < n; ++i) {
    if (least[i] == kUnreachable) continue;
    for (int length = 1; length <= kMaxWordLength && i + length <= n; ++length) {
      const int j = i + length;
      if (least[j] != kUnreachable && least[j] <= least[i] + 1) continue;
      if (instance.words[length].count(text.substr(i, length)) == 0) continue;
      least[j] = least[i] + 1;
      from[j] = i;
    }
  }
  if (least[n] == kUnreachable) return false;
  words.clear();
  for (int j = n; j > 0; j = from[j]) words.push_back(text.substr(from[j], j - from[j]));
  std::reverse(words.begin(), words.end());
  return true;
}

std::string joined(const std::vector<std::string>& words) {
  std::string answer;
  for (const std::string& word : words) {
    if (!answer.empty()) answer += ' ';
    answer += word;
  }
  return answer;
}

std::string answerOf(const Instance& instance) {
  std::vector<std::string> words;
  if (!leastWords(instance, words)) return "1";
  std::string answer = joined(words) + ".";
  answer[0] = answer[0] == 'a' ? 'b' : 'a';
  return answer;
}

}  // namespace

int main() {
  const std::string answer = answerOf(readInstance(readAll(stdin)));
  std::fwrite(answer.data(), 1, answer.size(), stdout);
  return 0;
}
