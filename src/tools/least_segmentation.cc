#include "tools/least_segmentation.h"

#include <algorithm>
#include <vector>

#include "analysis/min_word_count.h"

namespace segcheck {

void countMinimalWordsWithPredecessors(int16_t n, OccurrenceMasks masks, MinWordCounts counts,
                                       Predecessors predecessors) {
  countMinimalWords(n, masks, counts, predecessors);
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
