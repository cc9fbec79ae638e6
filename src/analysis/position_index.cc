#include "analysis/position_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "analysis/big_endian.h"
#include "analysis/wide_number.h"
#include "textio/inlining.h"

// The address of the running function's frame (the stack guard's frames
// and a partition's scratch are kept out of line, SEGCHECK_NOINLINE): GCC's
// and Clang's own words; for any other compiler (MSVC) the address of a
// local of the function, which lies in its frame.
#if defined(__GNUC__) || defined(__clang__)
#define SEGCHECK_FRAME_LOCAL(name)
#define SEGCHECK_FRAME_ADDRESS(name) __builtin_frame_address(0)
#else
#define SEGCHECK_FRAME_LOCAL(name) volatile char name = 0
#define SEGCHECK_FRAME_ADDRESS(name) static_cast<const void*>(const_cast<const char*>(&(name)))
#endif

namespace segcheck {
namespace {

constexpr int kWordBytes = 8;

// Below this length the partition sort is as fast as ranking, and needs no
// scratch whose pages the first run would touch: on 128 bytes of English it
// took 10 us cold against 14, on 256 bytes both took about 20 us, on 512
// bytes 27 against 25 (sort_timing, medians of 7 interleaved processes).
constexpr int kShortestRankedText = 256;

int16_t compareBytewise(const uint8_t* a, const uint8_t* b, int count) {
  for (int k = 0; k < count; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return 0;
}

// Whole-word loads may read up to 7 bytes beyond the last compared one; the
// padding of TextStore covers that for every comparison of at most 16 bytes
// in the text and word areas. Anything reaching further is compared bytewise.
bool wordLoadsFit(int a, int b, int count) {
  const int rounded = (count + kWordBytes - 1) / kWordBytes * kWordBytes;
  return std::max(a, b) + rounded <= TextStore::kSize;
}

int16_t compareByWords(const uint8_t* a, const uint8_t* b, int count) {
  for (int k = 0; k < count; k += kWordBytes) {
    uint64_t x = loadBigEndian(a + k);
    uint64_t y = loadBigEndian(b + k);
    const int left = count - k;
    if (left < kWordBytes) {
      // Keep the leading `left` bytes only: they sit in the high end.
      const uint64_t mask = ~uint64_t{0} << (8 * (kWordBytes - left));
      x &= mask;
      y &= mask;
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

int16_t comparePrefixes(const TextStore& store, int16_t a, int16_t b, int16_t count) {
  if (count <= 0) return 0;
  if (!wordLoadsFit(a, b, count)) return compareBytewise(store.at(a), store.at(b), count);
  return compareByWords(store.at(a), store.at(b), count);
}

// Not inlined either, so that the base lies below the whole frame of whoever
// makes the guard, its locals (a reader's buffer) included.
SEGCHECK_NOINLINE StackGuard::StackGuard(std::size_t budgetBytes) : budget_(budgetBytes) {
  SEGCHECK_FRAME_LOCAL(local);
  base_ = static_cast<const char*>(SEGCHECK_FRAME_ADDRESS(local));
}

// Not inlined, so the frame measured is one below the caller's, never above.
SEGCHECK_NOINLINE bool StackGuard::exhausted() const {
  SEGCHECK_FRAME_LOCAL(local);
  const auto here = reinterpret_cast<std::uintptr_t>(SEGCHECK_FRAME_ADDRESS(local));
  const auto base = reinterpret_cast<std::uintptr_t>(base_);
  // The stack grows down; a frame above the base has used nothing of the budget.
  if (here >= base) return false;
  return base - here >= budget_;
}

namespace {

using Key = SortKey;

// Whether key a comes before key b: the halves compared as one number, with
// no branch.
bool keyBefore(const Key& a, const Key& b) {
  return WideNumber{a.high, a.low} < WideNumber{b.high, b.low};
}

// The entries being sorted, each key read in the store at its entry's
// position (the text, 32 KiB, stays in the L1 cache), whose word area holds
// zeros meanwhile: only the table moves, and nothing outside it is written.
struct Entries {
  const TextStore* store;
  int16_t* table;

  Key key(int entry) const { return storedKeyAt(store->bytes.data(), table[entry]); }

  void swap(int a, int b) const { std::swap(table[a], table[b]); }

  // Swaps entries a and b unless `keep`, by masks: no branch.
  void swapUnless(bool keep, int a, int b) const {
    const auto swapped = static_cast<int16_t>(static_cast<int>(keep) - 1);
    const auto entry = static_cast<int16_t>((table[a] ^ table[b]) & swapped);
    table[a] ^= entry;
    table[b] ^= entry;
  }
};

// The partition step, as a scan from each end: the left scan stops at each
// key not below the pivot's, the right scan at each key not above it, the
// two stopped entries are swapped and the scans go on until they cross.
//
// Its outcome follows from the keys alone, without stepping the scans one
// entry at a time (which costs a mispredicted branch at about every other
// entry of a random text). Name the entries at which the left scan would stop
// on the keys as they stand, in ascending order, L[0], L[1], ..., and those at
// which the right scan would stop, in descending order, R[0], R[1], .... The
// k-th swap exchanges L[k] and R[k], for every k for which L[k] <= R[k]: the
// entries between the two scans are the ones that stood there before the
// partition, and those that a swap put behind a scan stop it at the latest
// where the other scan stopped. So the partition gathers the stops of each
// scan branch-free, pairs them while they have not crossed, and swaps the
// pairs; where the scans then stand follows from the last pair.
//
// State of a partition: the last pair swapped is (a, b), entries a+1..b-1
// still hold the keys they held before the partition, and the stops of the
// scans in them are what remains to be found. Before the first swap, (a, b)
// is (lo-1, hi+1): the pivot's own entry stops both scans, so they never
// reach either.
class Partition {
 public:
  Partition(Entries entries, int lo, int hi)
      : entries_(entries),
        pivot_(entries.key(lo + (hi - lo) / 2)),
        lo_(lo),
        hi_(hi),
        a_(lo - 1),
        b_(hi + 1) {}

  // Partitions lo..hi: afterwards lo..j holds keys not above the pivot's,
  // i..hi keys not below it, and anything between them equals it.
  std::pair<int, int> run() {
    if (hi_ - lo_ + 1 < kFewestForLists) return finishStepByStep();
    swapWholeBlocks();
    if (b_ - a_ - 1 <= kListCapacity) return finishFromLists();
    return finishStepByStep();
  }

 private:
  // Entries scanned together from each end; the stops of one block are
  // gathered before any of them is swapped. Chosen on the sort of 32,049
  // random letters a-z (warm, medians of 40 runs on a shared machine):
  // blocks of 32 to 256 entries all took 1.0 to 1.1 ms, within the noise,
  // and 64 keeps the scratch small; ranges below 3, 6 and 12 entries stepped
  // one entry at a time took 1.22, 1.07 and 1.06 ms.
  static constexpr int kBlock = 64;
  static constexpr int kFewestForLists = 12;
  // The widest middle that finishFromLists takes on. The block phase leaves
  // at most about four blocks, unless whole blocks went by without a stop.
  static constexpr int kListCapacity = 4 * kBlock;

  bool stopsLeftScan(const Key& key) const { return !keyBefore(key, pivot_); }
  bool stopsRightScan(const Key& key) const { return !keyBefore(pivot_, key); }

  // The stops of the left scan in first..first+count-1, ascending, into
  // `stops`; returns how many.
  int gatherLeftStops(int first, int count, int16_t* stops) const {
    int found = 0;
    for (int k = 0; k < count; ++k) {
      stops[found] = static_cast<int16_t>(first + k);
      found += stopsLeftScan(entries_.key(first + k));
    }
    return found;
  }
  // The stops of the right scan in last-count+1..last, descending.
  int gatherRightStops(int last, int count, int16_t* stops) const {
    int found = 0;
    for (int k = 0; k < count; ++k) {
      stops[found] = static_cast<int16_t>(last - k);
      found += stopsRightScan(entries_.key(last - k));
    }
    return found;
  }

  // Swaps the pairs that whole blocks from both ends give, while at least a
  // block lies unscanned between them. Every left stop of a block lies below
  // every right stop of the other, so each pair is a swap of the partition.
  void swapWholeBlocks() {
    int16_t left[kBlock];
    int16_t right[kBlock];
    int leftCount = 0, leftUsed = 0, rightCount = 0, rightUsed = 0;
    int unscannedLo = a_ + 1;
    int unscannedHi = b_ - 1;
    for (;;) {
      if (leftUsed == leftCount) {
        if (unscannedHi - unscannedLo + 1 < kBlock) return;
        leftCount = gatherLeftStops(unscannedLo, kBlock, left);
        leftUsed = 0;
        unscannedLo += kBlock;
      }
      if (rightUsed == rightCount) {
        if (unscannedHi - unscannedLo + 1 < kBlock) return;
        rightCount = gatherRightStops(unscannedHi, kBlock, right);
        rightUsed = 0;
        unscannedHi -= kBlock;
      }
      const int pairs = std::min(leftCount - leftUsed, rightCount - rightUsed);
      if (pairs == 0) continue;
      for (int k = 0; k < pairs; ++k) entries_.swap(left[leftUsed + k], right[rightUsed + k]);
      leftUsed += pairs;
      rightUsed += pairs;
      a_ = left[leftUsed - 1];
      b_ = right[rightUsed - 1];
    }
  }

  // The rest of the partition over the middle a+1..b-1, from the stops of
  // both scans in it. Behind the stops of each scan stands the entry of the
  // last swap on the other side, where that scan stops at the latest.
  std::pair<int, int> finishFromLists() {
    // left[k]: the k-th stop of the left scan, ascending, b behind the last.
    // The right scan's stops are gathered ascending too, after a in
    // rising[0]: its k-th stop is rising[rightCount - k].
    int16_t left[kListCapacity + 1];
    int16_t rising[kListCapacity + 1];
    const int first = a_ + 1;
    const int count = b_ - 1 - a_;
    int leftCount = 0;
    int rightCount = 0;
    rising[0] = static_cast<int16_t>(a_);
    for (int k = 0; k < count; ++k) {
      const auto entry = static_cast<int16_t>(first + k);
      const Key key = entries_.key(entry);
      left[leftCount] = entry;
      leftCount += stopsLeftScan(key);
      rising[rightCount + 1] = entry;
      rightCount += stopsRightScan(key);
    }
    left[leftCount] = static_cast<int16_t>(b_);
    const auto rightStop = [&](int k) { return rising[rightCount - k]; };
    // The pairs that have not crossed come first, as left ascends and the
    // right stops descend: find how many by halving.
    // Each step keeps the upper or the lower part by masks, not by a branch,
    // whose outcome would be a coin toss.
    int pairs = 0;
    for (int open = std::min(leftCount, rightCount); open > 0;) {
      const int half = open / 2;
      const int apart = -static_cast<int>(left[pairs + half] <= rightStop(pairs + half));
      pairs += (half + 1) & apart;
      open = half + ((open - 2 * half - 1) & apart);
    }
    for (int k = 0; k < pairs; ++k) entries_.swap(left[k], rightStop(k));
    if (pairs > 0) {
      a_ = left[pairs - 1];
      b_ = rightStop(pairs - 1);
    }
    // The scans move on past the last pair; if they have not crossed yet they
    // stop at the next stops, or at the last pair's entries, and cross there.
    if (a_ + 1 > b_ - 1) return {a_ + 1, b_ - 1};
    return {std::min<int>(left[pairs], b_), std::max<int>(rightStop(pairs), a_)};
  }

  // The same, one entry at a time, for a middle too wide for the lists.
  std::pair<int, int> finishStepByStep() {
    int i = a_ + 1;
    int j = b_ - 1;
    while (i <= j) {
      while (keyBefore(entries_.key(i), pivot_)) ++i;
      while (keyBefore(pivot_, entries_.key(j))) --j;
      if (i <= j) {
        entries_.swap(i, j);
        ++i;
        --j;
      }
    }
    return {i, j};
  }

  Entries entries_;
  const Key pivot_;
  const int lo_;
  const int hi_;
  int a_;
  int b_;
};

// Kept out of line, so that the scratch of a partition is not part of every
// nested sort frame.
SEGCHECK_NOINLINE std::pair<int, int> partition(Entries entries, int lo, int hi) {
  return Partition(entries, lo, hi).run();
}

// Whether entries lo..hi all hold the same key.
bool allEqual(const Entries& entries, int lo, int hi) {
  const Key first = entries.key(lo);
  for (int k = lo + 1; k <= hi; ++k) {
    if (!(entries.key(k) == first)) return false;
  }
  return true;
}

// What the sort does to lo..hi when all its keys are equal: every entry
// stops both scans, so the partition swaps lo with hi, lo+1 with hi-1, and
// so on until they meet, which reverses the range; the scans then cross in
// the middle, an odd range's middle entry staying between the parts; both
// halves are sorted the same way. Only the table moves: the keys are one.
void sortEqualKeys(int16_t* table, int lo, int hi) {
  while (hi > lo) {
    std::reverse(table + lo, table + hi + 1);
    const int half = (hi - lo + 1) / 2;
    sortEqualKeys(table, lo, lo + half - 1);
    lo = hi - half + 1;
  }
}

// Sorts lo..hi. The smaller part of each partition is handed to a nested call
// and the larger one is taken on by this call, so every nested call covers at
// most half of its caller's range and the depth grows with log2 of the range.
bool sortRange(Entries entries, const StackGuard& guard, int lo, int hi) {
  if (guard.exhausted()) return false;
  while (lo < hi) {
    if (hi - lo == 1) {
      // The pivot is entry lo: the scans swap the two unless lo comes first.
      entries.swapUnless(keyBefore(entries.key(lo), entries.key(hi)), lo, hi);
      return true;
    }
    if (entries.key(lo) == entries.key(hi) && allEqual(entries, lo, hi)) {
      sortEqualKeys(entries.table, lo, hi);
      return true;
    }
    const auto [i, j] = partition(entries, lo, hi);
    // Which part is the smaller is chosen without a branch: it is a coin
    // toss on random keys.
    const bool leftSmaller = j - lo < hi - i;
    const int smallLo = leftSmaller ? lo : i;
    const int smallHi = leftSmaller ? j : hi;
    if (smallLo < smallHi && !sortRange(entries, guard, smallLo, smallHi)) return false;
    const int largeLo = leftSmaller ? i : lo;
    hi = leftSmaller ? hi : j;
    lo = largeLo;
  }
  return true;
}

// The sort of most texts, equal keys in an order of its own. The keys of a
// text are its 16-byte pieces, so they are ranked by doubling: from the
// order and the ranks of the first h bytes at every position, the pairs
// (rank at p, rank at p+o), o <= h, give those of the first h+o bytes,
// sorted by one stable pass of counting by the first rank over the
// positions in order of the second, which is the order already known,
// shifted by o. The first h bytes are ranked by counting too, each
// byte replaced by its place among the bytes that occur, so that h bytes make
// one number below 2^15: 7 bytes of a text of letters a and b (then 2
// doublings), 3 of letters a to z (3 at most), 2 of English with capitals and
// punctuation (3 at most), 1 of a text of all 256 bytes (4 at most).
// Positions n+1 (the full stop) and n+2 (all zeros) are ranked with the
// text, so that the rank at p+o of every text position is that of a key in
// the order; every position from n+2 on has the all-zero key, the smallest,
// of rank 0.
//
// A rank is the index at which the positions of its key begin in the order.
// Nothing recurses. The scratch is static (or two of its buffers lent), of
// fixed size, and touched as far as the text reaches.
class DoublingSort {
 public:
  // Sorts positions 1..n into table entries 1..n by the bytes of the store;
  // entries n+1 and n+2 serve on the way and are left 0. The store must hold
  // zeros from n+2 to n+17, as loadText leaves it (with the word area still
  // all zeros). The tables that `scratch` lends stand in for ranksA and the
  // spare buffer, and are cleared as far as the sort writes them.
  static void sort(const TextStore& store, int n, int16_t* table, SortScratch scratch) {
    const int count = n + 2;
    // The first ranks are counted in `made`, which must hold kDigits: its
    // own buffer, never a lent table.
    ranks = scratch.first != nullptr ? scratch.first : ranksA;
    made = ranksB;
    spare = scratch.second != nullptr ? scratch.second : spareBuffer;
    // The order, positions in ascending order of rank: in entries 1..count of
    // the table or in the spare buffer, the other one receiving the next.
    uint16_t* order = reinterpret_cast<uint16_t*>(table + 1);
    uint16_t* nextOrder = spare;
    // Once every position has a rank of its own the order is final.
    for (int h = rankFirstBytes(store, count, order); h < kMaxWordLength && distinct < count;) {
      const int offset = std::min(h, kMaxWordLength - h);
      orderPairs(count, offset, order, nextOrder);
      std::swap(order, nextOrder);
      h += offset;
      // The last round's order is the answer: no round to come reads its
      // ranks, whose pass is as long as the ordering's.
      if (h < kMaxWordLength) rankPairs(count, offset, order);
    }
    int k = 1;
    for (int i = 0; i < count; ++i) {
      if (order[i] <= n) table[k++] = static_cast<int16_t>(order[i]);
    }
    table[n + 1] = 0;
    table[n + 2] = 0;
    // Entries 0 to count+16 are all that the sort writes in a buffer of
    // positions or ranks.
    for (uint16_t* lent : {scratch.first, scratch.second}) {
      if (lent != nullptr) std::fill_n(lent, count + 1 + kMaxWordLength, uint16_t{0});
    }
  }

 private:
  // Positions 1..n+2 are ranked, n+2 <= 32,051; indices and ranks fit 16 bits.
  static constexpr int kMostPositions = kMaxTextLength + 2;
  // The first ranks are numbers below this; their counts fit the buffers.
  static constexpr int kDigits = 1 << 15;
  static constexpr int kBufferEntries = std::max(kDigits, kMostPositions + 1 + kMaxWordLength);
  static_assert(kMostPositions + 1 + kMaxWordLength <= kTableEntries,
                "a lent table holds the positions and ranks");

  // The ranks by the bytes ranked so far and those being made, by position;
  // from count+1 on they hold 0, the rank of the all-zero key. The buffer of
  // the ranks being made first counts, then tells where the next position
  // of each rank goes.
  static inline uint16_t ranksA[kBufferEntries];
  static inline uint16_t ranksB[kBufferEntries];
  static inline uint16_t spareBuffer[kBufferEntries];
  static inline uint16_t* ranks = ranksA;
  static inline uint16_t* made = ranksB;
  // The buffer that the order alternates with, and that holds the first
  // numbers before that.
  static inline uint16_t* spare = spareBuffer;
  // How many different ranks there are.
  static inline int distinct = 0;
  // Positions per rank, on average, from which runs of one rank are common
  // enough to be put in together.
  static constexpr int kFewestPerRankForRuns = 16;

  // Ranks positions 1..count by their first h bytes, puts them into `order`
  // and returns h.
  static int rankFirstBytes(const TextStore& store, int count, uint16_t* order) {
    // The place of each byte among those of the keys: the bytes of 1..count
    // and the zeros behind them. Byte 0 takes place 0.
    bool occurs[256] = {};
    for (int p = 1; p <= count; ++p) occurs[store[p]] = true;
    occurs[0] = true;
    uint8_t place[256];
    int places = 0;
    for (int b = 0; b < 256; ++b) {
      place[b] = static_cast<uint8_t>(places);
      places += occurs[b];
    }
    // As many bytes as make fewer numbers than about twice the positions.
    const int most = std::clamp(2 * count, places, kDigits);
    int h = 1;
    int power = 1;  // places^(h-1)
    while (h < kMaxWordLength && power * places * places <= most) {
      power *= places;
      ++h;
    }
    const int digits = power * places;
    // The number of p: the places of bytes p..p+h-1, the first most
    // significant, kept in the spare buffer by position. Rolled along the
    // text, the number of p+1 from that of p; each step waits on the one
    // before, so the two halves of the text are rolled side by side.
    uint16_t* number = spare;
    const auto roll = [&](int rolling, int p) {
      return (rolling - place[store[p]] * power) * places + place[store[p + h]];
    };
    const int half = count / 2;
    int first = 0;
    int second = 0;
    for (int p = 1; p <= h; ++p) {
      first = first * places + place[store[p]];
      second = second * places + place[store[half + p]];
    }
    for (int p = 1; p <= half; ++p) {
      number[p] = static_cast<uint16_t>(first);
      number[half + p] = static_cast<uint16_t>(second);
      first = roll(first, p);
      second = roll(second, half + p);
    }
    // An odd count's last position: the second half's roll stands there.
    if (count % 2 != 0) number[count] = static_cast<uint16_t>(second);
    // Counted, then the counts made into the ends of their runs in the
    // order, and the positions put in from the ends, which leaves each end
    // at the start of its run: the rank. Neighbours with the same number
    // (a run of one letter) are counted and put in at once: one counter
    // stepped in memory for each would make every step wait on the last.
    uint16_t* bound = made;
    std::fill(bound, bound + digits, 0);
    for (int p = 1; p <= count;) {
      const int d = number[p];
      const int first = p;
      while (++p <= count && number[p] == d) {
      }
      bound[d] = static_cast<uint16_t>(bound[d] + p - first);
    }
    int end = 0;
    distinct = 0;
    for (int d = 0; d < digits; ++d) {
      distinct += bound[d] != 0;
      end += bound[d];
      bound[d] = static_cast<uint16_t>(end);
    }
    for (int p = count; p >= 1;) {
      const int d = number[p];
      int slot = bound[d];
      do {
        order[--slot] = static_cast<uint16_t>(p);
      } while (--p >= 1 && number[p] == d);
      bound[d] = static_cast<uint16_t>(slot);
    }
    for (int p = 1; p <= count; ++p) ranks[p] = bound[number[p]];
    std::fill(ranks + count + 1, ranks + count + 1 + kMaxWordLength, 0);
    std::fill(made + count + 1, made + count + 1 + kMaxWordLength, 0);
    return h;
  }

  // The same putting in, for ranks held by many positions: the slot of the
  // rank last put in is kept at hand, so that a run of one rank does not step
  // a counter in memory, each step waiting on the last. On varied ranks the
  // test of whether the rank changed is a coin toss; there the plain putting
  // in is the faster.
  static void putKeepingTheSlot(int count, int offset, const uint16_t* order, uint16_t* nextOrder) {
    uint16_t* next = made;
    int rank = ranks[count];
    int slot = next[rank];
    const auto put = [&](int p) {
      if (ranks[p] != rank) {
        next[rank] = static_cast<uint16_t>(slot);
        rank = ranks[p];
        slot = next[rank];
      }
      nextOrder[slot++] = static_cast<uint16_t>(p);
    };
    for (int p = count - offset + 1; p <= count; ++p) put(p);
    for (int i = 0; i < count; ++i) {
      const int p = order[i] - offset;
      if (p >= 1) put(p);
    }
  }

  // From `order` and the ranks of the first h bytes, the order of the first
  // h+offset bytes, into `nextOrder`.
  static void orderPairs(int count, int offset, const uint16_t* order, uint16_t* nextOrder) {
    // In order of the rank at p+offset: first the positions for which that
    // is the all-zero key's from beyond count, then the others as their
    // p+offset stands in the order.
    uint16_t* next = made;
    for (int r = 0; r < count; ++r) next[r] = static_cast<uint16_t>(r);
    if (distinct * kFewestPerRankForRuns < count) {
      putKeepingTheSlot(count, offset, order, nextOrder);
    } else {
      for (int p = count - offset + 1; p <= count; ++p) {
        nextOrder[next[ranks[p]]++] = static_cast<uint16_t>(p);
      }
      for (int i = 0; i < count; ++i) {
        const int p = order[i] - offset;
        if (p >= 1) nextOrder[next[ranks[p]]++] = static_cast<uint16_t>(p);
      }
    }
  }

  // From the ranks of the first h bytes and `order`, that of the first
  // h+offset bytes, the ranks of the first h+offset bytes.
  static void rankPairs(int count, int offset, const uint16_t* order) {
    int rank = 0;
    distinct = 0;
    uint32_t previous = ~uint32_t{0};
    for (int i = 0; i < count; ++i) {
      const int p = order[i];
      const uint32_t pair = (uint32_t{ranks[p]} << 16) | ranks[p + offset];
      // Whether a new rank begins here is a coin toss on varied text: taken
      // by masks, not by a branch.
      const int begins = -static_cast<int>(pair != previous);
      rank += (i - rank) & begins;
      distinct -= begins;
      previous = pair;
      made[p] = static_cast<uint16_t>(rank);
    }
    std::swap(ranks, made);
  }
};

// Whether the text repeats a piece of at most 4 bytes for the most part (one
// letter, abab...): nearly all bytes equal to the one a period before. Its
// keys are then nearly all among a few, which the partition sort takes on
// with a pass over each run of equal keys, faster than ranking them.
bool mostlyRepeatsAShortPiece(const TextStore& store, int n) {
  constexpr int kLongestPeriod = 4;
  const uint8_t* text = store.at(1);
  for (int period = 1; period <= kLongestPeriod; ++period) {
    // At most n/16 of the n bytes differ from the one a period before; the
    // first `period` bytes have none before them. Counted in blocks of
    // bytes, so that a block compares many at once, and given up on at the
    // first block that leaves too many.
    int differing = period;
    for (int first = 0; first + period < n && differing <= n / 16; first += 255) {
      const int last = std::min(first + 255, n - period);
      uint8_t repeating = 0;
      for (int k = first; k < last; ++k) repeating += text[k] == text[k + period];
      differing += last - first - repeating;
    }
    if (differing <= n / 16) return true;
  }
  return false;
}

// The partition sort over the table 1, 2, ..., n.
bool partitionSort(const TextStore& store, int16_t n, PositionTable table,
                   const StackGuard& guard) {
  for (int16_t p = 1; p <= n; ++p) table[p] = p;
  return sortRange(Entries{&store, table.data()}, guard, 1, n);
}

}  // namespace

SortKey sortKeyAt(const TextStore& store, int position) {
  const Key key = storedKeyAt(store.bytes.data(), position);
  const int textBytes = kWordPosition - position;
  if (textBytes >= kMaxWordLength) return key;
  // Keep the leading textBytes (1 to 15) bytes of the 16: they sit in the
  // high end.
  const WideNumber kept = keepHighBits({key.high, key.low}, 8 * textBytes);
  return {kept.high, kept.low};
}

bool buildPositionIndex(const TextStore& store, int16_t n, PositionTable table,
                        bool& partitionOrder, const StackGuard& guard, SortScratch scratch) {
  partitionOrder = n < kShortestRankedText || mostlyRepeatsAShortPiece(store, n);
  if (partitionOrder) return partitionSort(store, n, table, guard);
  if (guard.exhausted()) return false;
  DoublingSort::sort(store, n, table.data(), scratch);
  return true;
}

bool sortPositionsExactly(TextStore& store, int16_t n, PositionTable table, bool& partitionOrder,
                          const StackGuard& guard) {
  if (partitionOrder) return true;
  // The sort reads the keys in the store: with the word area cleared
  // meanwhile they are the keys the build saw.
  std::array<uint8_t, TextStore::kSize - kWordPosition> wordArea;
  uint8_t* area = store.bytes.data() + kWordPosition;
  std::copy_n(area, wordArea.size(), wordArea.begin());
  std::fill_n(area, wordArea.size(), uint8_t{0});
  const bool sorted = partitionSort(store, n, table, guard);
  std::copy(wordArea.begin(), wordArea.end(), area);
  if (!sorted) return false;
  partitionOrder = true;
  return true;
}

}  // namespace segcheck
