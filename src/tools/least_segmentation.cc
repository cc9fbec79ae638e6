#include "tools/least_segmentation.h"

#include <algorithm>
#include <vector>

namespace segcheck {
namespace {

// As countMinimalWords: entries past n that start at kUnreachable.
constexpr int kCountsBehindText = 20;

}  // namespace

void countMinimalWordsWithPredecessors(int16_t n, OccurrenceMasks masks, MinWordCounts counts,
                                       Predecessors predecessors) {
  if (n < 0 || n > kMaxTextLength) return;
  for (int p = 2; p <= n + kCountsBehindText; ++p) counts[p] = kUnreachable;
  for (int i = 1; i <= n; ++i) {
    const uint16_t wordsHere = masks[i];
    // An unreachable position offers 40001, which never undercuts an entry.
    const uint16_t offered = static_cast<uint16_t>(counts[i] + 1);
    for (int j = 1; j <= kMaxWordLength; ++j) {
      const bool wordOfLengthJ = (wordsHere >> (j - 1)) & 1u;
      if (wordOfLengthJ && counts[i + j] > offered) {
        counts[i + j] = offered;
        predecessors[i + j] = static_cast<int16_t>(i);
      }
    }
  }
}

std::string formatAnswer(const TextStore& store, int16_t n, MinWordCounts counts,
                         Predecessors predecessors) {
  if (counts[n + 1] == kUnreachable) return "0";
  // Word starts, read backwards from the end of the text.
  std::vector<int> starts;
  for (int end = n + 1; end > 1; end = predecessors[end]) starts.push_back(predecessors[end]);
  std::reverse(starts.begin(), starts.end());

  std::string answer;
  answer.reserve(static_cast<std::size_t>(n) + starts.size() + 1);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const int from = starts[k];
    const int to = k + 1 < starts.size() ? starts[k + 1] : n + 1;
    if (k > 0) answer += ' ';
    answer.append(reinterpret_cast<const char*>(store.at(from)),
                  static_cast<std::size_t>(to - from));
  }
  answer += '.';
  return answer;
}

int findUnspellableByte(const TextStore& store, int16_t n) {
  for (int p = 1; p <= n; ++p) {
    if (store[p] == ' ' || store[p] == '.') return p;
  }
  return 0;
}

}  // namespace segcheck
